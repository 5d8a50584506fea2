#pragma once
// The sound service: named sounds from the sound configuration, two master volumes, background
// music with cross-fades, playlists, play limits, group ducking and muting, channels, the
// listener's volume, and the ambient emitters. Every play call ends, before it returns, by
// calling its callback once with no handler; a sound that starts later calls it again with its
// handler. Main thread only. The module is Tavorine::AudioService
// (Tavorine/Services/Audio/AudioService.h).
#include <memory>
#include <string>
#include <vector>

#include "Platform/Math/Vector3.h"
#include "Platform/Runtime/Delegate.h"
#include "Tavorine/Core/Plugin/IModule.h"

namespace plat {
class GameObject;
}

namespace Tavorine {

class AudioHandler;
class EnvSoundHandler;
using AudioHandlerPtr = std::shared_ptr<AudioHandler>;
using AudioHandlerCallback = plat::Delegate<void(AudioHandlerPtr)>;
using AudioTimeCallback = plat::Delegate<void(float)>;

class IAudioService : public virtual IModule {
  PLAT_INTERFACE(IAudioService, "Tavorine.IAudioService")

 public:
  virtual float GetSfxVolume() = 0;
  virtual void SetSfxVolume(float v) = 0;
  virtual float GetMusicVolume() = 0;
  virtual void SetMusicVolume(float v) = 0;
  virtual void Enable3DSound(bool enable) = 0;
  virtual bool IsEnabled3DSound() = 0;
  virtual std::string GetCurBgmName() = 0;
  virtual void PlayBgm(const std::string& name) = 0;
  virtual void GetSfxTime(const std::string& name, AudioTimeCallback callback) = 0;
  virtual void PlayOneShot(const std::string& name, AudioHandlerCallback callback) = 0;
  virtual void PlayOneShot3D(const std::string& name, plat::GameObject* obj, AudioHandlerCallback callback) = 0;
  virtual void PlayOneShotAtPos(const std::string& name, plat::Vector3 pos, AudioHandlerCallback callback) = 0;
  virtual void PlayLoop(const std::string& name, AudioHandlerCallback callback) = 0;
  virtual void PlayLoop2D(const std::string& name, plat::GameObject* obj, AudioHandlerCallback callback) = 0;
  virtual void PlayLoop3D(const std::string& name, plat::GameObject* obj, AudioHandlerCallback callback) = 0;
  virtual void PlayLoopAtPos(const std::string& name, plat::Vector3 pos, AudioHandlerCallback callback) = 0;
  virtual void SetHandlerVolume(AudioHandlerPtr handler, float volume) = 0;
  virtual void FadeHandlerVolume(AudioHandlerPtr handler, float toVolume, float speed, bool destroyWhenDone) = 0;
  virtual AudioHandlerPtr FadeToStop(AudioHandlerPtr handler, float speed, bool isDetach) = 0;
  virtual void StopByHandler(AudioHandlerPtr handler) = 0;
  virtual void StopByName(const std::string& name) = 0;
  virtual void StopAllByName(const std::string& name) = 0;
  virtual bool IsHandlerNull(AudioHandlerPtr handler) = 0;
  virtual AudioHandlerPtr GetHandlerByName(const std::string& name) = 0;
  virtual std::vector<AudioHandlerPtr> GetHandlersByName(const std::string& name) = 0;
  virtual void OnGamePause(bool isPause) = 0;
  virtual void FadeAudioListener(float toVolume, float speed) = 0;
  virtual int GetChannel(const std::string& key) = 0;
  virtual void SetChannel(const std::string& key, int channel) = 0;
  virtual void Clear() = 0;
  virtual void AddHandler(AudioHandlerPtr handler) = 0;
  virtual void OnHandlerDestroy(AudioHandlerPtr handler) = 0;
  virtual void StopGroupByName(const std::string& groupName) = 0;
  virtual void MuteGroup(const std::string& groupName, bool mute) = 0;
  virtual void SetEnvSoundMinUpdateCamDist(float value) = 0;
  virtual void SetEnvSoundMaxPlayCount(int maxCount) = 0;
  virtual void SetEnvSoundLodDistance(float lodDistance) = 0;
  virtual void SetLodDistance(float lodDistance) = 0;
  virtual void Register(EnvSoundHandler* comp) = 0;
  virtual void UnRegister(EnvSoundHandler* comp) = 0;
};

}  // namespace Tavorine
