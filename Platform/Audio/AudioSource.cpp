/*
 * Runs sound playback on the frame clock, with OpenAL voices following along. Play and PlayOneShot
 * put a source on the system's busy list; each frame AudioSystem::Advance moves the clocks of the
 * listed sources, drops those that are done and calls SyncDevice on the rest. The clock alone
 * decides when a sound ends, so a source without a voice behaves the same. A voice number counts
 * only while its stored generation equals the device's, and each use of one checks that first. The
 * busy and listener lists hold raw pointers, so sources and listeners take themselves off when
 * destroyed.
 */
#include "Platform/Audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Base/Console.h"
#include "Platform/Catalog/AssetLoaders.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/PlayerLoop.h"
#include "Platform/Scene/Time.h"
#include "Platform/Scene/Transform.h"

namespace plat {

namespace {

struct SystemState {
  std::vector<AudioSource*> busy;
  std::vector<AudioListener*> listeners;
  float listenerVolume = 1.0f;
  FrameStartId hook = 0;
};

SystemState& Sys() {
  static SystemState s;
  return s;
}

// NaN fails both comparisons and ends as 0, so it never reaches a gain.
float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : (std::isnan(v) ? 0.0f : v); }

void FrameStart(void*) { AudioSystem::Advance(Time::unscaledDeltaTime()); }

}  // namespace

// ---- AudioSource ----

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  // Writes to time go through SetTime and its clamping; isPlaying has only a getter.
  t.Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("rolloffMode", &AudioSource::rolloffMode)
      .Field("dopplerLevel", &AudioSource::dopplerLevel)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("spread", &AudioSource::spread)
      .Property("time", &AudioSource::time, &AudioSource::SetTime)
      .Property("isPlaying", &AudioSource::isPlaying)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

// The voice, one-shots and slot_ keep their defaults. Copying them would give two sources the same
// voice and the same place in the busy list.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      mute(o.mute),
      rolloffMode(o.rolloffMode),
      dopplerLevel(o.dopplerLevel),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance),
      spatialBlend(o.spatialBlend),
      spread(o.spread),
      clip_(o.clip_),
      customRolloff_(o.customRolloff_) {}

// Voices go before the clip members are released, because OpenAL does not delete a buffer that is
// still attached to a source.
AudioSource::~AudioSource() {
  StopVoice();
  for (OneShot& s : shots_) AudioDevice::DeleteVoice(s.voice, s.voiceGen);
  if (slot_ >= 0) AudioSystem::Remove(this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
  if (c == clip_) return;
  if (playing_) {
    playing_ = false;
    StopVoice();
  }
  clip_ = std::move(c);
  time_ = 0;
  // One-shots hold their own clips and play on, so the source stays listed while any remain.
  if (!Busy()) AudioSystem::Remove(this);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Console::Warning("AudioSource.Play: the source of \"" + name() + "\" is inactive or disabled");
    return;
  }
  if (!clip_) return;
  // SetTime allows a position right at the clip's end; playing from there would stop at once, so
  // it starts over.
  if (time_ >= clip_->length()) time_ = 0;
  playing_ = true;
  paused_ = false;
  // StartVoice overwrites voice_, so the old voice must be released first or it would leak. The
  // source joins the busy list even when no voice could be made, since the clock needs only the
  // list.
  StopVoice();
  StartVoice();
  AudioSystem::Add(this);
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
  StopVoice();
  for (OneShot& s : shots_) {
    AudioDevice::DeleteVoice(s.voice, s.voiceGen);
    s = OneShot{};
  }
  oneShots_ = 0;
  AudioSystem::Remove(this);
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  // Only the clip's voice pauses. One-shots run on, and isPlaying stays true while there are any.
  if (voice_ && voiceGen_ == AudioDevice::Generation()) alSourcePause(voice_);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  // If the device changed during the pause, the old voice is left alone and SyncDevice starts a
  // new one at time_.
  if (voice_ && voiceGen_ == AudioDevice::Generation()) alSourcePlay(voice_);
}

bool AudioSource::isPlaying() const { return (playing_ && !paused_) || oneShots_ > 0; }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
  if (!c) return;
  if (!isActiveAndEnabled()) {
    Console::Warning("AudioSource.PlayOneShot: the source of \"" + name() + "\" is inactive or disabled");
    return;
  }
  // A free voice, else the one furthest on.
  int pick = 0;
  for (int i = 0; i < kOneShotVoices; ++i) {
    if (!shots_[size_t(i)].clip) {
      pick = i;
      break;
    }
    // When no slot is free this finds the largest time: with 0.2, 0.9, 0.4 and 0.1 seconds, slot 1
    // gives way.
    if (shots_[size_t(i)].time > shots_[size_t(pick)].time) pick = i;
  }
  OneShot& s = shots_[size_t(pick)];
  // Counts only a slot that was free; replacing a running one-shot leaves the count as it is.
  if (!s.clip) ++oneShots_;
  AudioDevice::DeleteVoice(s.voice, s.voiceGen);
  // The old voice was deleted above, before this assignment may drop the last reference to its
  // clip and with it the buffer.
  s = OneShot{std::move(c), 0.0f, Clamp01(volumeScale), 0, 0};
  if (std::uint32_t buf = s.clip->DeviceBuffer()) {
    if ((s.voice = AudioDevice::MakeVoice())) {
      s.voiceGen = AudioDevice::Generation();
      alSourcei(s.voice, AL_BUFFER, ALint(buf));
      alSourcef(s.voice, AL_GAIN, Gain(s.scale));
      alSourcePlay(s.voice);
    }
  }
  AudioSystem::Add(this);
}

void AudioSource::SetTime(float seconds) {
  if (std::isnan(seconds) || seconds < 0) seconds = 0;
  if (clip_) seconds = std::min(seconds, clip_->length());
  time_ = seconds;
  if (voice_ && voiceGen_ == AudioDevice::Generation()) alSourcef(voice_, AL_SEC_OFFSET, time_);
}

std::int64_t AudioSource::timeSamples() const {
  if (!clip_) return 0;
  // The product is taken in double to keep precision: 0.5 s at 44100 Hz gives frame 22050. The
  // minimum keeps rounding from passing the clip's end.
  return std::min<std::int64_t>(std::int64_t(double(time_) * clip_->frequency()), clip_->samples());
}

void AudioSource::SetTimeSamples(std::int64_t frames) {
  if (!clip_) return;
  SetTime(float(double(std::max<std::int64_t>(frames, 0)) / clip_->frequency()));
}

float AudioSource::Attenuation(float d) const {
  if (std::isnan(d) || d < 0) d = 0;
  // Negative distances are raised to 0 and hi is never below lo, whatever the public fields hold.
  const float lo = std::max(minDistance, 0.0f), hi = std::max(maxDistance, lo);
  switch (rolloffMode) {
    case AudioRolloffMode::Logarithmic:
      // With lo at 0 the ratio below would be 0 at any distance, so only a source exactly at the
      // listener is heard in full.
      if (d <= lo || lo <= 0) return lo <= 0 && d > 0 ? 0.0f : 1.0f;
      // With lo 1, distance 4 leaves 0.25. Past hi the value stops falling: with hi 500 it stays
      // at 0.002.
      return Clamp01(lo / std::min(d, hi));
    case AudioRolloffMode::Linear:
      if (d <= lo) return 1.0f;
      if (d >= hi || hi <= lo) return 0.0f;
      // With lo 1 and hi 5, distance 2 leaves 0.75. The line above has already ruled out hi equal
      // to lo, which would divide by zero.
      return Clamp01(1.0f - (d - lo) / (hi - lo));
    case AudioRolloffMode::Custom:
      // The curve's input is the distance as a share of maxDistance: 125 of 500 evaluates it at
      // 0.25.
      return Clamp01(customRolloff_.Evaluate(hi > 0 ? d / hi : 0.0f));
  }
  return 1.0f;
}

float AudioSource::Gain(float scale) const {
  if (mute) return 0.0f;
  float g = Clamp01(volume) * scale;
  const float blend = Clamp01(spatialBlend);
  if (blend > 0 && gameObject()) {
    const float d = (transform()->position() - AudioListener::Position()).magnitude();
    // Blends the flat volume with the attenuated one: volume 0.8, blend 0.5 and attenuation 0.25
    // give 0.8 x (0.5 + 0.125) = 0.5. The listener's volume is left out because the device applies
    // it as master gain.
    g *= (1.0f - blend) + blend * Attenuation(d);
  }
  return g;
}

float AudioSource::HeardVolume() const {
  if (!isPlaying()) return 0.0f;
  return Gain(1.0f) * AudioListener::volume();
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) {
    time_ = 0;
    Play();
  }
}

void AudioSource::OnDisable() {
  // An idle source is skipped, so a position set on it beforehand survives being disabled.
  if (Busy()) Stop();
}

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Advance(float dt) {
  if (playing_ && !paused_ && clip_) {
    if (pitch > 0) time_ += dt * pitch;
    const float len = clip_->length();
    if (time_ >= len) {
      if (loop) {
        // The remainder also covers a step longer than the clip: 4.5 s in a 2 s clip lands at 0.5.
        time_ = std::fmod(time_, len);
      } else {
        playing_ = false;
        time_ = 0;
        StopVoice();
      }
    }
  }
  for (OneShot& s : shots_) {
    if (!s.clip) continue;
    // One-shots ignore pitch here, and their voices are never given one, so clock and sound agree.
    s.time += dt;
    if (s.time >= s.clip->length()) {
      AudioDevice::DeleteVoice(s.voice, s.voiceGen);
      s = OneShot{};
      --oneShots_;
    }
  }
}

void AudioSource::SyncDevice() {
  const std::uint64_t gen = AudioDevice::Generation();
  if (!AudioDevice::IsOpen()) return;
  const bool spatial = spatialBlend > 0 && gameObject();
  Vector3 rel{};
  // The offset from the listener shrinks with the blend: 10 units away at blend 0.5 is placed 5
  // away, and a 2D source sits at the listener.
  if (spatial) rel = (transform()->position() - AudioListener::Position()) * Clamp01(spatialBlend);
  if (voice_ && voiceGen_ == gen) {
    alSourcef(voice_, AL_GAIN, Gain(1.0f));
    // OpenAL accepts only a positive pitch, so a held source gets 0.01 while time_ stands still.
    alSourcef(voice_, AL_PITCH, pitch > 0 ? std::clamp(pitch, 0.01f, 8.0f) : 0.01f);
    alSourcei(voice_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSource3f(voice_, AL_POSITION, rel.x, rel.y, rel.z);
  } else if (playing_ && !paused_) {
    StartVoice();  // a device opened while the source played
  }
  for (OneShot& s : shots_)
    if (s.voice && s.voiceGen == gen) {
      alSourcef(s.voice, AL_GAIN, Gain(s.scale));
      alSource3f(s.voice, AL_POSITION, rel.x, rel.y, rel.z);
    }
}

void AudioSource::StartVoice() {
  if (!clip_) return;
  const std::uint32_t buf = clip_->DeviceBuffer();
  if (!buf) return;
  voice_ = AudioDevice::MakeVoice();
  if (!voice_) return;
  voiceGen_ = AudioDevice::Generation();
  alSourcei(voice_, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcei(voice_, AL_BUFFER, ALint(buf));
  alSourcei(voice_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(voice_, AL_GAIN, Gain(1.0f));
  // The offset is measured in the attached buffer, so it comes after AL_BUFFER, and before the
  // start so that playback begins at time_.
  alSourcef(voice_, AL_SEC_OFFSET, time_);
  alSourcePlay(voice_);
}

void AudioSource::StopVoice() {
  AudioDevice::DeleteVoice(voice_, voiceGen_);
  voice_ = 0;
}

// ---- AudioListener ----

AudioListener::~AudioListener() { OnDisable(); }

float AudioListener::volume() { return Sys().listenerVolume; }

void AudioListener::SetVolume(float v) {
  Sys().listenerVolume = Clamp01(v);
  AudioDevice::SetMasterGain(Sys().listenerVolume);
}

Vector3 AudioListener::Position() {
  // The list is in the order of enabling, so the listener enabled longest ago wins when several
  // are active.
  for (AudioListener* l : Sys().listeners)
    if (l->isActiveAndEnabled()) return l->transform()->position();
  return Vector3{};
}

void AudioListener::OnEnable() {
  auto& v = Sys().listeners;
  if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void AudioListener::OnDisable() {
  auto& v = Sys().listeners;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// ---- AudioSystem ----

void AudioSystem::Hook() {
  SystemState& s = Sys();
  // Registered once, when the first source becomes busy; a hook of 0 means not yet.
  if (!s.hook) s.hook = PlayerLoop::AddFrameStart(&FrameStart, nullptr, PlayerLoop::Keep::AcrossReset);
}

void AudioSystem::Add(AudioSource* src) {
  if (src->slot_ >= 0) return;
  Hook();
  SystemState& s = Sys();
  src->slot_ = std::int32_t(s.busy.size());
  s.busy.push_back(src);
}

void AudioSystem::Remove(AudioSource* src) {
  if (src->slot_ < 0) return;
  SystemState& s = Sys();
  const auto i = size_t(src->slot_);
  // Fills the gap with the last entry, so removal takes constant time but does not keep the order.
  // When src is itself the last entry, its slot_ is rewritten first, which is why the -1 comes at
  // the end.
  s.busy[i] = s.busy.back();
  s.busy[i]->slot_ = std::int32_t(i);
  s.busy.pop_back();
  src->slot_ = -1;
}

void AudioSystem::Advance(float dt) {
  if (std::isnan(dt) || dt < 0) dt = 0;
  SystemState& s = Sys();
  // Backwards, so a source that stops (and leaves the list) does not hide the next.
  for (size_t i = s.busy.size(); i-- > 0;) {
    AudioSource* src = s.busy[i];
    src->Advance(dt);
    if (!src->Busy())
      Remove(src);
    else
      src->SyncDevice();
  }
}

int AudioSystem::BusyCount() { return int(Sys().busy.size()); }

void InstallAudioAssets() {
  // Decode touches no OpenAL state, so it can run on the worker; the device buffer waits until a
  // source plays the clip. The catalog key becomes the clip's name and appears in decoding errors.
  AssetLoaders::Register<AudioClip>(
      "audio", [](const AssetSource& s) { return AudioClip::Decode(s.bytes, s.key); }, LoaderThread::Worker);
}

}  // namespace plat
