#pragma once
// Ambient emitters: map scenery marked with EnvSoundHandler sounds a named sound while the
// camera is near and the view is zoomed in far enough. Whenever the main camera has moved at
// least MinUpdateCamDist, the emitters are ordered by distance from a listening point on the
// ground in front of the camera and the nearest get sounds, up to the play limit and within each
// emitter's zoom limit; emitters that fall out park their handler in a cache by sound name, from
// which a later emitter of that name takes it back instead of loading the clip again.
//
// The count of emitters holding a sound rises when a handler reaches its emitter and falls when
// a live handler is parked or its emitter leaves; a one-shot that ended keeps its count until its
// emitter leaves, and over the limit the nearest emitters are silenced first.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Base/Lifetime.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Tavorine/Core/Interfaces/IAudioService.h"
#include "Tavorine/Services/Audio/AudioHandler.h"

namespace Tavorine {

class EnvSoundHandler;

class EnvSoundMgr {
 public:
  struct EnvSoundObj {
    EnvSoundHandler* key = nullptr;
    plat::Weak<EnvSoundHandler> EnvHandler;
    AudioHandlerPtr AudioHandler;
    bool tookOver = false;  // AudioHandler was taken from a farther emitter
  };

  EnvSoundMgr();
  ~EnvSoundMgr();

  float LodDistance = 0;
  bool IsActive = false;
  float MinUpdateCamDist = 5;
  std::int32_t MaxPlayCount = 3;
  plat::Vector3 lastCameraPos_{};
  float lastUpdateTime_ = 0;
  std::int32_t curPlayCount_ = 0;
  std::vector<EnvSoundObj> allHandlers_;  // registration order
  std::map<std::string, std::vector<AudioHandlerPtr>, std::less<>> audioHanders_;

  // An emitter registered twice is refused with an error line.
  void Register(EnvSoundHandler* comp);
  void UnRegister(EnvSoundHandler* comp);
  void Update();
  bool IsRegistered(const EnvSoundHandler* comp) const;
  const EnvSoundObj* Find(const EnvSoundHandler* comp) const;

 private:
  EnvSoundObj* FindObj(const EnvSoundHandler* comp);
  void UpdateSound(const plat::Vector3& listen);
  void PutToCache(const AudioHandlerPtr& h);
  AudioHandlerPtr GetFromCache(const std::string& name);

  struct Ranked {
    float dist;
    std::size_t index;
  };
  std::vector<Ranked> order_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Marks a point of the world that sounds `m_name`. Registers with the sound service when it
// starts, or, on a pooled object, on every spawn (and unregisters on despawn).
class EnvSoundHandler : public plat::Behaviour {
  PLAT_COMPONENT(EnvSoundHandler, plat::Behaviour, "Tavorine.EnvSoundHandler")

 public:
  static void Reflect(plat::TypeBuilder<EnvSoundHandler>& t);
  EnvSoundHandler() = default;
  EnvSoundHandler(const EnvSoundHandler& o) : Behaviour(o), m_name(o.m_name), m_maxDxf(o.m_maxDxf) {}

  bool isPoolItem_ = false;
  bool isRegistered_ = false;
  // m_name and m_maxDxf: spelt as the stored templates and the module spell them.
  std::string m_name;
  float m_maxDxf = 8000;

  static void SetName(EnvSoundHandler* self, const std::string& name);
  static std::string GetName(EnvSoundHandler* self);
  static void SetMaxDxf(EnvSoundHandler* self, float dxf);
  static float GetMaxDxf(EnvSoundHandler* self);

  void RegisterSelf();
  void UnRegisterSelf();
  void OnSpawn();
  void OnDespawn();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  bool OnMessage(std::string_view message) override;
};

// Plays `m_audio_name` once each time its pooled object is spawned.
class AudioAutoPlay : public plat::Behaviour {
  PLAT_COMPONENT(AudioAutoPlay, plat::Behaviour, "Tavorine.AudioAutoPlay")

 public:
  static void Reflect(plat::TypeBuilder<AudioAutoPlay>& t);
  AudioAutoPlay() = default;
  AudioAutoPlay(const AudioAutoPlay&) = default;
  // Spelt as the stored templates and the module spell it.
  std::string m_audio_name;
  void OnSpawn();
  bool OnMessage(std::string_view message) override;
};

// The framework's listener marker of the content: it has no behaviour.
class AudioListener : public plat::Behaviour {
  PLAT_COMPONENT(AudioListener, plat::Behaviour, "Tavorine.AudioListener")

 public:
  static void Reflect(plat::TypeBuilder<AudioListener>& t);
  AudioListener() = default;
  AudioListener(const AudioListener&) = default;
  float predis = 0;
  plat::Vector3 viewcenter3d{};
};

}  // namespace Tavorine
