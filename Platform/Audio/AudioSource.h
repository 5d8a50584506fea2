#pragma once
// A sound player on a scene object: a clip, volume, pitch, loop, a playback position, and the
// 3D settings (rolloff by distance from the listener, mixed in by spatialBlend). Playback runs
// on the frame clock: at the start of each frame every playing source moves on by the frame's
// unscaled time times its pitch and, at the clip's end, wraps (loop) or stops; the device, when
// one is open, plays the same sound and follows the source's volume and position. So isPlaying,
// time and what is heard agree with the frames, also without a device.
//
// Playing needs an active, enabled source; deactivating or disabling it stops it. With
// playOnAwake a source starts its clip again each time it becomes active and enabled.
#include <array>
#include <cstdint>
#include <memory>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Math/AnimationCurve.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Runtime/Enum.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"

namespace plat {

enum class AudioRolloffMode : std::int32_t { Logarithmic = 0, Linear = 1, Custom = 2 };
PLAT_ENUM(AudioRolloffMode, "Platform.AudioRolloffMode", Logarithmic, Linear, Custom)

class AudioSource : public Behaviour {
  PLAT_COMPONENT(AudioSource, Behaviour, "Platform.AudioSource")

 public:
  static void Reflect(TypeBuilder<AudioSource>& t);
  static constexpr int kOneShotVoices = 4;

  AudioSource() = default;
  // A copy has the settings and the clip, not the playback.
  AudioSource(const AudioSource& o);
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A new clip stops the current playback.
  void SetClip(std::shared_ptr<AudioClip> c);

  float volume = 1.0f;  // clamped to [0, 1] when heard
  float pitch = 1.0f;   // playback speed; 0 or less holds the position
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;

  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float dopplerLevel = 1.0f;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  float spatialBlend = 0.0f;  // 0: 2D, 1: fully 3D
  float spread = 0.0f;
  const AnimationCurve& customRolloff() const { return customRolloff_; }
  void SetCustomRolloff(AnimationCurve c) { customRolloff_ = std::move(c); }

  // Starts the clip from `time` (0 after a stop or the end). Refused (logged) on an inactive or
  // disabled source; nothing without a clip.
  void Play();
  // Back to the start; one-shots stop too.
  void Stop();
  void Pause();
  void UnPause();
  // The clip, or a one-shot playing on this source.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Plays `c` once over whatever plays, at volume × scale; at most kOneShotVoices at a time (the
  // oldest gives way).
  void PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1.0f);

  // Playback position of the clip, in seconds and in frames; setting it is clamped to the clip.
  float time() const { return time_; }
  void SetTime(float seconds);
  std::int64_t timeSamples() const;
  void SetTimeSamples(std::int64_t frames);

  // 0..1: the share of the volume left at `distance` from the listener by the rolloff.
  float Attenuation(float distance) const;
  // What the listener hears of the clip now: volume, rolloff mixed by spatialBlend, the
  // listener's volume; 0 when not playing or muted.
  float HeardVolume() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    float time = 0, scale = 1;
    std::uint32_t voice = 0;
    std::uint64_t voiceGen = 0;
  };

  float Gain(float scale) const;
  void Advance(float dt);
  void SyncDevice();
  void StartVoice();
  void StopVoice();
  bool Busy() const { return playing_ || oneShots_ > 0; }

  std::shared_ptr<AudioClip> clip_;
  AnimationCurve customRolloff_;
  float time_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  std::uint32_t voice_ = 0;
  std::uint64_t voiceGen_ = 0;
  std::array<OneShot, kOneShotVoices> shots_{};
  int oneShots_ = 0;
  std::int32_t slot_ = -1;  // index in the system's list of busy sources
};

// The engine's listener: where sounds are heard from (the first active listener's position,
// else the origin) and the master volume.
class AudioListener : public Behaviour {
  PLAT_COMPONENT(AudioListener, Behaviour, "Platform.AudioListener")

 public:
  AudioListener() = default;
  AudioListener(const AudioListener&) = default;
  ~AudioListener() override;

  static float volume();
  // Clamped to [0, 1].
  static void SetVolume(float v);
  static Vector3 Position();

  void OnEnable() override;
  void OnDisable() override;
};

class AudioSystem {
 public:
  // Moves every playing source on by `dt` seconds (the frame-start callback does it with the
  // frame's unscaled time), then brings the device in line. Allocates nothing.
  static void Advance(float dt);
  // Sources playing or holding one-shots.
  static int BusyCount();

 private:
  friend class AudioSource;
  static void Add(AudioSource* s);
  static void Remove(AudioSource* s);
  static void Hook();
};

// Catalog entries of type "audio" load as AudioClip (decoded on the catalog's worker). Call once
// at start-up; the sound service does.
void InstallAudioAssets();

}  // namespace plat
