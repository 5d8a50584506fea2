/*
 * Turns the bytes of a sound file into interleaved float samples and lends them to the sound
 * device on demand. Decode runs libsndfile over the caller's bytes through the memory callbacks,
 * checks the header, and ends in the constructor that Create also uses, so both paths meet the
 * same last checks. DeviceBuffer makes the OpenAL buffer on first need and keeps it with the
 * device generation; the destructor hands back both.
 */
#include "Platform/Audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "Platform/Audio/AudioDevice.h"

namespace plat {

namespace {

// libsndfile reads from memory through these.
struct MemoryFile {
  std::string_view bytes;
  sf_count_t pos = 0;
};

sf_count_t Length(void* u) { return sf_count_t(static_cast<MemoryFile*>(u)->bytes.size()); }
sf_count_t Seek(sf_count_t offset, int whence, void* u) {
  auto* f = static_cast<MemoryFile*>(u);
  sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : sf_count_t(f->bytes.size());
  sf_count_t p = base + offset;
  // The end itself is a valid position, so a seek of 0 from SEEK_END returns the length. A refused
  // seek leaves pos where it was.
  if (p < 0 || p > sf_count_t(f->bytes.size())) return -1;
  f->pos = p;
  return p;
}
sf_count_t Read(void* ptr, sf_count_t count, void* u) {
  auto* f = static_cast<MemoryFile*>(u);
  // A request may run past the end: with 10 bytes and pos at 8, a request for 4 copies 2. At the
  // end the result is 0, which tells libsndfile that the data is over.
  sf_count_t n = std::min(count, sf_count_t(f->bytes.size()) - f->pos);
  if (n <= 0) return 0;
  std::memcpy(ptr, f->bytes.data() + f->pos, size_t(n));
  f->pos += n;
  return n;
}
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* u) { return static_cast<MemoryFile*>(u)->pos; }

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(std::string_view bytes, std::string name) {
  if (bytes.empty()) throw AudioDecodeError("sound \"" + name + "\": the file is empty");
  MemoryFile mf{bytes};
  SF_VIRTUAL_IO io{&Length, &Seek, &Read, &Write, &Tell};
  SF_INFO info{};
  SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, &mf);
  if (!f) throw AudioDecodeError("sound \"" + name + "\": " + sf_strerror(nullptr));
  // Closes the handle on every throw below as well as on return. It is declared after mf, so it is
  // destroyed first and sf_close never sees a dead MemoryFile.
  struct Closer {
    SNDFILE* f;
    ~Closer() { sf_close(f); }
  } closer{f};
  if (info.channels < 1 || info.channels > 2)
    throw AudioDecodeError("sound \"" + name + "\": " + std::to_string(info.channels) + " channels (1 or 2 are played)");
  if (info.samplerate <= 0 || info.samplerate > 384000)
    throw AudioDecodeError("sound \"" + name + "\": sample rate " + std::to_string(info.samplerate));
  if (info.frames <= 0) throw AudioDecodeError("sound \"" + name + "\": no samples");
  // The frame count comes from the header, so it is bounded before it sizes the allocation. At the
  // limit, stereo takes 28,800,000 x 2 floats, about 230 MB.
  if (info.frames > kMaxFrames) throw AudioDecodeError("sound \"" + name + "\": too long");
  std::vector<float> data(size_t(info.frames) * size_t(info.channels));
  const sf_count_t got = sf_readf_float(f, data.data(), info.frames);
  if (got <= 0) throw AudioDecodeError("sound \"" + name + "\": no samples could be read");
  // Fewer frames may arrive than the header promised: 900 stereo frames read out of 1000 cut the
  // vector from 2000 floats to 1800.
  data.resize(size_t(got) * size_t(info.channels));
  return std::make_shared<AudioClip>(std::move(name), std::move(data), info.channels, info.samplerate);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : EngineObject(std::move(name)), data_(std::move(samples)), channels_(channels), frequency_(frequency) {
  if (channels_ < 1 || channels_ > 2) throw std::invalid_argument("AudioClip: 1 or 2 channels");
  if (frequency_ <= 0) throw std::invalid_argument("AudioClip: the frequency must be positive");
  // The division drops an incomplete last frame: 5 floats in stereo give 2 frames, and the resize
  // below keeps 4 floats.
  frames_ = std::int64_t(data_.size()) / channels_;
  if (frames_ == 0) throw std::invalid_argument("AudioClip: no samples");
  data_.resize(size_t(frames_) * size_t(channels_));
}

AudioClip::~AudioClip() {
  if (buffer_) AudioDevice::DeleteBuffer(buffer_, bufferDevice_);
}

std::uint32_t AudioClip::DeviceBuffer() const {
  const std::uint64_t gen = AudioDevice::Generation();
  if (!AudioDevice::IsOpen()) return 0;
  // A buffer from an earlier generation went with its device, so its number is overwritten, not
  // deleted. A failed MakeBuffer stores 0, which makes the next call try again.
  if (buffer_ && bufferDevice_ == gen) return buffer_;
  buffer_ = AudioDevice::MakeBuffer(data_, channels_, frequency_);
  bufferDevice_ = gen;
  return buffer_;
}

}  // namespace plat
