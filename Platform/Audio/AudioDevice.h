#pragma once
// The sound output: one OpenAL Soft device for the process, or none. Without a device every
// source still keeps its state and its playback clock (the frame clock drives them), nothing is
// heard. Main thread only.
//
// Output settings (Open):
//   "none"        no device
//   "null"        OpenAL's null output: mixed, then dropped
//   "wave:PATH"   OpenAL's wave-file writer: the mix goes to the WAV file PATH, in real time
//   "device"      the system's default output device
// OpenAL reads its configuration once per process, at its first use: a later Open with another
// backend than the first gets the first one (logged).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace plat {

class AudioDevice {
 public:
  // Closes any open device first. False (with an error line) when the output cannot be opened
  // or the setting is not one of the above; the sources then run without a device.
  static bool Open(std::string_view output);
  static void Close();
  static bool IsOpen();
  // The current output setting ("none" when closed).
  static const std::string& Output();
  // Changes with every Open and Close, so device objects made for an earlier device are known.
  static std::uint64_t Generation();

  // ---- for the sources and clips of this layer ----
  static std::uint32_t MakeBuffer(std::span<const float> interleaved, int channels, int frequency);
  static void DeleteBuffer(std::uint32_t buffer, std::uint64_t generation);
  // 0 when none can be made (device closed, or all voices taken).
  static std::uint32_t MakeVoice();
  static void DeleteVoice(std::uint32_t voice, std::uint64_t generation);
  // The mixer's master gain (the listener's volume).
  static void SetMasterGain(float gain);
};

}  // namespace plat
