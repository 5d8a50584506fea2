#pragma once
// The sound module behind Tavorine.IAudioService. Sounds are asked for by name; the name's
// configuration (AudioConfig.h) says which clip or clips play, in which group, with which limits,
// fade-in and 3D preset. Each start loads its clip through the asset service and completes in a
// later frame; the started sound is an AudioHandler the caller may keep. The per-frame pass (on
// unscaled time) ends finished sounds, moves playlists on, runs fades, ducks the groups that
// playing groups scale, selects ambient emitters and fades the listener.
//
// Output: Init opens the sound device named by `output` (AudioDevice.h: "none", "null",
// "wave:PATH", "device"); an empty setting takes the environment variable TAV_AUDIO_OUTPUT, else
// "none". Without a device everything runs the same and nothing is heard.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Base/Lifetime.h"
#include "Tavorine/Core/Interfaces/IAudioService.h"
#include "Tavorine/Core/Plugin/Module.h"
#include "Tavorine/Services/Audio/AudioConfig.h"
#include "Tavorine/Services/Audio/AudioHandler.h"

namespace Tavorine {

class EnvSoundMgr;

class AudioService : public Module, public IAudioService {
  PLAT_TYPE(AudioService, Module, "Tavorine.AudioService")

 public:
  static void Reflect(plat::TypeBuilder<AudioService>& t);
  static constexpr const char* kHolderName = "2DAudioHandler";
  static constexpr const char* kCurveAsset = "CustomAudioCurves";

  AudioService();
  ~AudioService() override;

  std::string output;

  // ---- lifecycle ----
  void Init() override;
  void AfterInit() override;
  void Update() override;
  void Shut() override;
  // Loads the configuration: the curve asset and the three tables, in either order.
  void LoadConfig();
  // The same configuration from the XML document (AudioConfig.h), for a developer who wires it:
  // the module completes once the curves are in too. An empty document is a fatal log line.
  void LoadXmlConfig(std::string_view utf8);

  // ---- IAudioService ----
  float GetSfxVolume() override { return sfxVolume_; }
  void SetSfxVolume(float v) override;
  float GetMusicVolume() override { return musicVolume_; }
  void SetMusicVolume(float v) override;
  void Enable3DSound(bool enable) override { isEnabled3DSound_ = enable; }
  bool IsEnabled3DSound() override { return isEnabled3DSound_; }
  std::string GetCurBgmName() override { return curBgmName_; }
  void PlayBgm(const std::string& name) override;
  void GetSfxTime(const std::string& name, AudioTimeCallback callback) override;
  void PlayOneShot(const std::string& name, AudioHandlerCallback callback) override;
  void PlayOneShot3D(const std::string& name, plat::GameObject* obj, AudioHandlerCallback callback) override;
  void PlayOneShotAtPos(const std::string& name, plat::Vector3 pos, AudioHandlerCallback callback) override;
  void PlayLoop(const std::string& name, AudioHandlerCallback callback) override;
  void PlayLoop2D(const std::string& name, plat::GameObject* obj, AudioHandlerCallback callback) override;
  void PlayLoop3D(const std::string& name, plat::GameObject* obj, AudioHandlerCallback callback) override;
  void PlayLoopAtPos(const std::string& name, plat::Vector3 pos, AudioHandlerCallback callback) override;
  void SetHandlerVolume(AudioHandlerPtr handler, float volume) override;
  void FadeHandlerVolume(AudioHandlerPtr handler, float toVolume, float speed, bool destroyWhenDone) override;
  AudioHandlerPtr FadeToStop(AudioHandlerPtr handler, float speed, bool isDetach) override;
  void StopByHandler(AudioHandlerPtr handler) override;
  void StopByName(const std::string& name) override;
  void StopAllByName(const std::string& name) override;
  bool IsHandlerNull(AudioHandlerPtr handler) override { return !handler || handler->IsDestroyed; }
  AudioHandlerPtr GetHandlerByName(const std::string& name) override;
  std::vector<AudioHandlerPtr> GetHandlersByName(const std::string& name) override;
  void OnGamePause(bool isPause) override;
  void FadeAudioListener(float toVolume, float speed) override;
  int GetChannel(const std::string& key) override;
  void SetChannel(const std::string& key, int channel) override;
  void Clear() override;
  void AddHandler(AudioHandlerPtr handler) override;
  void OnHandlerDestroy(AudioHandlerPtr handler) override;
  void StopGroupByName(const std::string& groupName) override;
  void MuteGroup(const std::string& groupName, bool mute) override;
  void SetEnvSoundMinUpdateCamDist(float value) override;
  void SetEnvSoundMaxPlayCount(int maxCount) override;
  void SetEnvSoundLodDistance(float lodDistance) override;
  void SetLodDistance(float lodDistance) override { SetEnvSoundLodDistance(lodDistance); }
  void Register(EnvSoundHandler* comp) override;
  void UnRegister(EnvSoundHandler* comp) override;

  // ---- state ----
  bool isFadingAudioListener_ = false;
  float fadingAudioListenerVolume_ = 1, fadingAudioListenerSpeed_ = 0;
  plat::Weak<plat::GameObject> handlerObj_;
  AudioHandlerPtr simple2dHandler_;
  std::vector<AudioHandlerPtr> AllHandlers;
  std::map<std::string, Audio3DConfig, std::less<>> All3DConfigs;
  std::map<std::string, std::shared_ptr<const AudioConfig>, std::less<>> AllConfigs;
  std::map<std::string, std::shared_ptr<AudioGroup>, std::less<>> AllGroups;
  std::map<std::string, std::shared_ptr<const AudioGroupConfig>, std::less<>> AllGroupConfigs;
  std::map<std::string, AudioPlayInfo, std::less<>> AllAudioPlayInfos;
  CurveMap AllAudioCurves;
  std::map<std::string, int, std::less<>> AllChannels;
  std::map<std::string, std::string, std::less<>> RefusedSounds;  // unusable rows: silent
  float sfxVolume_ = 1, musicVolume_ = 1;
  bool isEnabled3DSound_ = true;
  std::string curBgmName_;
  AudioHandlerPtr curBgmHandler_;
  bool loadedConfig_ = false, loadedCurves_ = false;
  std::unique_ptr<EnvSoundMgr> envSoundMgr_;

  EnvSoundMgr* envSoundMgr() const { return envSoundMgr_.get(); }
  // The group volume of a handler (its base volume, muting, the scaling of playing groups).
  float GroupVolume(const AudioHandler& h) const;

 private:
  enum class Where { Holder, Given, AtPos };
  struct Start {
    Where where;
    bool loop, is3D, isSfx = true;
  };
  void Play(const std::string& name, plat::GameObject* obj, plat::Vector3 pos, Start how,
            AudioHandlerCallback callback);
  // Loads `clip` for a new handler; steps a to j when it arrives. `onStarted` runs after the
  // handler is tracked.
  void StartHandler(AudioHandlerPtr h, std::shared_ptr<const AudioConfig> cfg, std::string clip, Start how,
                    std::function<void(const AudioHandlerPtr&)> onStarted);
  bool Begin(const AudioHandlerPtr& h, const std::shared_ptr<const AudioConfig>& cfg, plat::AudioClip* clip,
             Start how);
  void LoadClip(const std::string& clip, std::function<void(plat::AudioClip*)> done);
  std::string ChooseClip(const std::string& name, const AudioConfig* cfg);
  const std::vector<std::string>* ClipList(const AudioConfig& cfg);
  void ApplyVolume(AudioHandler& h) const;
  void Apply3D(plat::AudioSource& s, const Audio3DConfig& c) const;
  void PlayNext(const AudioHandlerPtr& h);
  void DiscardHandler(const AudioHandlerPtr& h);
  void Fade(AudioHandler& h, float to, float speed, bool destroy);
  plat::GameObject* Holder();
  AudioHandler& SimpleHandler();
  void ReapplyVolumes();
  void CompleteIfLoaded();
  void SwitchBgmChannel(int old, int channel);
  void SwitchChannel(const std::string& key, int old, int channel);

  void RequestCurves();
  void Fatal(const std::string& m);
  void TakeTables(AudioTables t);

  std::uint64_t curveLoad_ = 0, curveAsked_ = 0;
};

}  // namespace Tavorine
