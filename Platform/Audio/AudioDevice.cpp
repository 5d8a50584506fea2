/*
 * Owns the process's one OpenAL device and context, and hands out buffers and voices as plain
 * numbers. Open turns the output setting into a backend, has Configure set OpenAL up for it, then
 * makes a context current for the other methods to work on. Callers store the generation beside
 * each number and pass it back on deletion, so a number from a closed device is not applied to a
 * later one, where it could name something else. Without a device the Make methods return 0 and
 * the Delete methods do nothing.
 */
#include "Platform/Audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Platform/Base/Console.h"

namespace plat {

namespace {

// Between calls device and context are either both set or both null, so testing device is enough.
struct DeviceState {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::string output = "none";
  std::string backend;  // the backend OpenAL was configured with in this process
  // Starts at 1, so a holder whose stored generation is still 0 matches no device.
  std::uint64_t generation = 1;
  bool floatFormats = false;
};

DeviceState& S() {
  static DeviceState s;
  return s;
}

// OpenAL Soft takes its backend and the wave writer's file from its configuration file, read at
// its first use; ALSOFT_CONF points it at one of ours.
bool Configure(const std::string& backend, const std::string& waveFile) {
  DeviceState& s = S();
  if (!s.backend.empty()) {
    // The wave backend warns even when it is asked for again, because the file path is fixed too:
    // after "wave:a.wav", opening "wave:b.wav" still uses the configuration that names a.wav.
    if (s.backend != backend || backend == "wave")
      Console::Warning("AudioDevice: OpenAL was configured for \"" + s.backend +
                       "\" earlier in this process; that configuration stays");
    return true;
  }
  s.backend = backend;
  // No configuration is written here, which leaves the choice of driver to OpenAL.
  if (backend == "device") return true;
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  if (ec) dir = "/tmp";
  // The process id keeps two running processes from overwriting each other's configuration.
  const std::filesystem::path conf = dir / ("tav-openal-" + std::to_string(::getpid()) + ".conf");
  {
    // The enclosing block ends the stream, so the file is flushed and closed before OpenAL reads
    // it.
    std::ofstream out(conf, std::ios::trunc);
    out << "[general]\ndrivers = " << backend << "\n";
    if (!waveFile.empty()) out << "[wave]\nfile = " << waveFile << "\n";
    if (!out) {
      Console::Error("AudioDevice: cannot write the OpenAL configuration " + conf.string());
      return false;
    }
  }
  ::setenv("ALSOFT_CONF", conf.c_str(), 1);
  ::setenv("ALSOFT_DRIVERS", backend.c_str(), 1);
  return true;
}

}  // namespace

bool AudioDevice::Open(std::string_view output) {
  // Closing comes before the setting is looked at, so a rejected setting also leaves the process
  // without a device.
  Close();
  DeviceState& s = S();
  std::string backend, file;
  if (output == "none") return true;
  if (output == "null") {
    backend = "null";
  } else if (output == "device") {
    // A bare "wave:" has no path and falls through to the unknown-output error.
    backend = "device";
  } else if (output.starts_with("wave:") && output.size() > 5) {
    backend = "wave";
    file = std::string(output.substr(5));
    // The path is written into a line-based configuration file, where a line break would start
    // another setting.
    if (file.find_first_of("\r\n") != std::string::npos) {
      Console::Error("AudioDevice: the wave file path holds a line break");
      return false;
    }
  } else {
    Console::Error("AudioDevice: unknown output \"" + std::string(output) +
                   "\" (none, null, wave:PATH or device); no sound device");
    return false;
  }
  if (!Configure(backend, file)) return false;
  s.device = alcOpenDevice(nullptr);
  if (!s.device) {
    Console::Error("AudioDevice: OpenAL could not open the \"" + backend + "\" output; no sound device");
    return false;
  }
  s.context = alcCreateContext(s.device, nullptr);
  if (!s.context || !alcMakeContextCurrent(s.context)) {
    Console::Error("AudioDevice: OpenAL could not create a context; no sound device");
    // The context goes before its device, and both fields are cleared so that IsOpen stays false.
    if (s.context) alcDestroyContext(s.context);
    alcCloseDevice(s.device);
    s.device = nullptr;
    s.context = nullptr;
    return false;
  }
  // Extension queries and the distance model need a current context, so they come after
  // alcMakeContextCurrent.
  s.floatFormats = alIsExtensionPresent("AL_EXT_FLOAT32");
  // Sources attenuate by their own rolloff (AudioSource), so OpenAL only pans.
  alDistanceModel(AL_NONE);
  s.output = std::string(output);
  // Reopening over an open device moves the number twice, once in Close and once here: 5 becomes
  // 7.
  ++s.generation;
  return true;
}

void AudioDevice::Close() {
  DeviceState& s = S();
  if (!s.device) return;
  // The order matters: a context must not be current when it is destroyed, and a device cannot be
  // closed while it still has contexts.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(s.context);
  alcCloseDevice(s.device);
  s.device = nullptr;
  s.context = nullptr;
  s.output = "none";
  ++s.generation;
}

bool AudioDevice::IsOpen() { return S().device != nullptr; }
const std::string& AudioDevice::Output() { return S().output; }
std::uint64_t AudioDevice::Generation() { return S().generation; }

std::uint32_t AudioDevice::MakeBuffer(std::span<const float> data, int channels, int frequency) {
  DeviceState& s = S();
  if (!s.device) return 0;
  ALuint b = 0;
  // Clears any older error, which the check below would otherwise blame on alGenBuffers.
  alGetError();
  alGenBuffers(1, &b);
  if (alGetError() != AL_NO_ERROR) return 0;
  if (s.floatFormats) {
    alBufferData(b, channels == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, data.data(),
                 ALsizei(data.size() * sizeof(float)), frequency);
  } else {
    std::vector<std::int16_t> pcm(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
      // Clamped first, as a value beyond the 16-bit range cannot be converted: 1.5 becomes 1.0 and
      // then 32767, while 0.5 gives 16383.
      float v = data[i] < -1.0f ? -1.0f : data[i] > 1.0f ? 1.0f : data[i];
      pcm[i] = std::int16_t(v * 32767.0f);
    }
    alBufferData(b, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 ALsizei(pcm.size() * sizeof(std::int16_t)), frequency);
  }
  if (alGetError() != AL_NO_ERROR) {
    // The name already exists when the upload fails, so it is released before 0 is returned.
    alDeleteBuffers(1, &b);
    return 0;
  }
  return b;
}

void AudioDevice::DeleteBuffer(std::uint32_t buffer, std::uint64_t generation) {
  if (buffer && S().device && generation == S().generation) {
    ALuint b = buffer;
    alDeleteBuffers(1, &b);
  }
}

std::uint32_t AudioDevice::MakeVoice() {
  if (!S().device) return 0;
  ALuint v = 0;
  alGetError();
  alGenSources(1, &v);
  if (alGetError() != AL_NO_ERROR) return 0;
  return v;
}

void AudioDevice::DeleteVoice(std::uint32_t voice, std::uint64_t generation) {
  if (voice && S().device && generation == S().generation) {
    ALuint v = voice;
    // A playing source refuses a buffer change, so it is stopped first. Detaching the buffer lets
    // the clip delete it later.
    alSourceStop(v);
    alSourcei(v, AL_BUFFER, 0);
    alDeleteSources(1, &v);
  }
}

void AudioDevice::SetMasterGain(float gain) {
  if (S().device) alListenerf(AL_GAIN, gain);
}

}  // namespace plat
