/*
 * Sends each play or stop request to the installed player if there is one, otherwise to the sound
 * service, and drops it when neither exists.
 */
#include "Client/Toolkit/Common/UISound.h"

#include <string>

#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAudioService.h"
#include "Tavorine/Services/Audio/AudioHandler.h"

namespace Tavorine::Toolkit {

namespace {
// A function-local static is built on first use, so it does not depend on the initialization order
// of other files.
std::shared_ptr<IUISoundPlayer>& Player() {
  static std::shared_ptr<IUISoundPlayer> p;
  return p;
}
}  // namespace

void UISound::SetPlayer(std::shared_ptr<IUISoundPlayer> player) { Player() = std::move(player); }
IUISoundPlayer* UISound::player() { return Player().get(); }
bool UISound::available() { return player() || CoreUtils::audioService(); }

void UISound::PlayOneShot(std::string_view assetName, const std::function<void(AudioHandler)>& onHandler) {
  if (IUISoundPlayer* p = player()) {
    p->PlayOneShot(assetName, onHandler);
    return;
  }
  if (std::shared_ptr<IAudioService> audio = CoreUtils::audioService()) {
    AudioHandlerCallback cb;
    // The wrapper holds its own copy of the callback, since the service may call it after the
    // reference has ended. An empty callback is not wrapped, because calling it would throw.
    if (onHandler) cb = [onHandler](AudioHandlerPtr h) { onHandler(std::move(h)); };
    audio->PlayOneShot(std::string(assetName), std::move(cb));
  }
}

void UISound::StopByHandler(const AudioHandler& handler) {
  if (!handler) return;
  if (IUISoundPlayer* p = player()) {
    p->StopByHandler(handler);
    return;
  }
  // Without a player of their own, handlers came from the sound service.
  if (std::shared_ptr<IAudioService> audio = CoreUtils::audioService())
    audio->StopByHandler(std::static_pointer_cast<::Tavorine::AudioHandler>(handler));
}

}  // namespace Tavorine::Toolkit
