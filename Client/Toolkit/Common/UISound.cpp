#include "Client/Toolkit/Common/UISound.h"

namespace Tavorine::Toolkit {

namespace {
std::shared_ptr<IUISoundPlayer>& Player() {
  static std::shared_ptr<IUISoundPlayer> p;
  return p;
}
}  // namespace

void UISound::SetPlayer(std::shared_ptr<IUISoundPlayer> player) { Player() = std::move(player); }
IUISoundPlayer* UISound::player() { return Player().get(); }

void UISound::PlayOneShot(std::string_view assetName, const std::function<void(AudioHandler)>& onHandler) {
  if (IUISoundPlayer* p = player()) p->PlayOneShot(assetName, onHandler);
}

void UISound::StopByHandler(const AudioHandler& handler) {
  if (IUISoundPlayer* p = player(); p && handler) p->StopByHandler(handler);
}

}  // namespace Tavorine::Toolkit
