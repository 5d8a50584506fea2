#pragma once
// A decoded sound: interleaved float samples at a sample rate. Clips come from sound files
// (WAV, FLAC, Ogg Vorbis... whatever libsndfile reads) or from samples made in code. A clip is
// immutable once made, so one clip may play on any number of sources. Clips are always owned by
// shared pointers (Decode, Create), so a source can share one it was handed by pointer.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Scene/EngineObject.h"

namespace plat {

// The bytes are no sound file libsndfile can read, or hold no samples.
class AudioDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AudioClip : public EngineObject, public std::enable_shared_from_this<AudioClip> {
  PLAT_TYPE(AudioClip, EngineObject, "Platform.AudioClip")

 public:
  // Refuses files over this many frames per channel (about 10 minutes at 48 kHz).
  static constexpr std::int64_t kMaxFrames = std::int64_t(48000) * 600;

  // Throws AudioDecodeError naming `name` and the reason.
  static std::shared_ptr<AudioClip> Decode(std::string_view bytes, std::string name);
  // Samples interleaved by channel; `frequency` > 0, `channels` 1 or 2, at least one frame.
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels, int frequency);

  AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);
  ~AudioClip() override;

  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Frames per channel.
  std::int64_t samples() const { return frames_; }
  // Seconds.
  float length() const { return static_cast<float>(double(frames_) / frequency_); }
  std::span<const float> data() const { return data_; }

  // The device buffer holding this clip (made on first use while a device is open); 0 without one.
  std::uint32_t DeviceBuffer() const;

 private:
  std::vector<float> data_;
  int channels_ = 1, frequency_ = 44100;
  std::int64_t frames_ = 0;
  mutable std::uint32_t buffer_ = 0;
  mutable std::uint64_t bufferDevice_ = 0;  // the device generation the buffer belongs to
};

}  // namespace plat
