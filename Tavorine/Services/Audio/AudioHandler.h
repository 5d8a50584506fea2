#pragma once
// One prepared or playing sound of the sound service. Callers keep it to change its volume, fade
// or stop it; the service tracks it from the moment it starts until it is discarded, and a
// discarded handler is never used again (IAudioService::IsHandlerNull).
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Audio/AudioSource.h"
#include "Platform/Base/Lifetime.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/GameObject.h"
#include "Tavorine/Services/Audio/AudioConfig.h"

namespace Tavorine {

struct AudioGroup;

class AudioHandler : public plat::Object, public std::enable_shared_from_this<AudioHandler> {
  PLAT_TYPE(AudioHandler, plat::Object, "Tavorine.AudioHandler")

 public:
  static void Reflect(plat::TypeBuilder<AudioHandler>& t);

  AudioHandler() = default;
  explicit AudioHandler(plat::GameObject* obj) : gameObject(plat::MakeWeak(obj)) {}
  static std::shared_ptr<AudioHandler> GetHandler(plat::GameObject* obj) { return std::make_shared<AudioHandler>(obj); }

  bool isSelfCreated_ = false;
  plat::Weak<plat::AudioSource> audioSource_;
  plat::Weak<plat::GameObject> gameObject;  // the object carrying the source (may be absent)
  plat::Vector3 pos{};                     // where a 3D sound without an object is created
  std::shared_ptr<const AudioConfig> Config;
  std::shared_ptr<AudioGroup> Group;
  std::shared_ptr<const AudioGroupConfig> GroupConfig;
  std::string AudioName;
  bool IsSfx = true;
  bool IsDestroyObj = false;  // the object was made for this handler and goes with it
  bool IsPlaying = false;
  bool IsLoop = false;
  float Volume = 1;
  std::int32_t AudioIndex = 0;
  float TimeToNext = 0;
  bool IsFading = false;
  bool DestroyWhenDoneFade = false;
  float FadeToVolume = 0;
  float FadeSpeed = 0;
  bool IsDestroyed = false;
  bool NextClipPending = false;  // a playlist's next clip is loading

  // The stored source, or a new one added to the object (null without an object).
  plat::AudioSource* audioSource();
  void SetAudioSource(plat::AudioSource* source);
  const std::string& GetAudioName() const { return AudioName; }
  void FadeVolume(float toVolume, float speed, bool destroyWhenDone);
  // Tells the sound service, destroys a self-made source, marks the handler destroyed. The
  // object stays.
  void Discard();

  // Fading out to be discarded.
  bool FadingOut() const { return IsFading && DestroyWhenDoneFade; }
};

// One group's playing state.
struct AudioGroup {
  std::string GroupId;
  bool Mute = false;
  std::int32_t PlayCount = 0;
  bool IsHasPlayingStateDirty = false;
  std::vector<std::shared_ptr<AudioHandler>> PlayingHandler;  // oldest first
};

// One sound name's counter.
struct AudioPlayInfo {
  std::string AudioName;
  std::int32_t PlayCount = 0;
};

}  // namespace Tavorine
