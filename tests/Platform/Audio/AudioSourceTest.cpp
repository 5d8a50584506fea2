// Sources on the frame clock: play, loop, end, one-shots, rolloff, activation; decoding real
// sound files; the wave-file output rendering a mix that is heard while a sound plays and is
// silent after it stops.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/PlayerLoop.h"
#include "Support/AllocationCounter.h"
#include "Support/ConsoleCapture.h"
#include "Support/TempDir.h"

namespace {

using plat::AudioClip;
using plat::AudioSource;

// Makes a mono 440 Hz sine; the factor 6.2831853 is two pi. The sample count is seconds times
// rate, so one second at the default rate is 8000 samples.
std::shared_ptr<AudioClip> Tone(float seconds, int rate = 8000, float amp = 0.5f) {
  std::vector<float> s(size_t(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = amp * std::sin(6.2831853f * 440.0f * float(i) / float(rate));
  return AudioClip::Create("tone", std::move(s), 1, rate);
}

// A WAV file's bytes written by libsndfile.
std::string WavBytes(int frames, int rate, int channels) {
  // The process id keeps test processes running at the same time from writing the same file; the
  // file is removed again before returning.
  const std::filesystem::path p = std::filesystem::temp_directory_path() /
                                  ("tav-audio-" + std::to_string(::getpid()) + "-" + std::to_string(frames) + ".wav");
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  // Samples are stored as 16-bit integers, so 0.25 comes back slightly rounded and the decoding
  // test compares with a tolerance.
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
  EXPECT_NE(f, nullptr);
  // A frame holds one sample per channel, so the buffer needs frames x channels values, while
  // sf_writef_float below counts in frames.
  std::vector<float> data(size_t(frames) * size_t(channels), 0.25f);
  sf_writef_float(f, data.data(), frames);
  // Closing completes the header and writes out what is buffered, so it must come before the file
  // is read back.
  sf_close(f);
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::filesystem::remove(p);
  return ss.str();
}

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::PlayerLoop::Reset();
    // The listener volume is static and the rolloff test lowers it to 0.5, so it is set back
    // before each test.
    plat::AudioListener::SetVolume(1.0f);
    go = plat::GameObject::Create("speaker");
    src = go->AddComponent<AudioSource>();
  }
  void TearDown() override { plat::PlayerLoop::Reset(); }
  // Time moves only through these steps, never by the real clock, so five default frames are
  // always half a second.
  static void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) plat::PlayerLoop::Step(dt);
  }
  // The scene owns both objects. After the object is destroyed these pointers must not be used
  // again.
  plat::GameObject* go = nullptr;
  AudioSource* src = nullptr;
  testsupport::ConsoleCapture console;
};

TEST_F(AudioSourceTest, DecodesSoundFilesAndRefusesWhatIsNoSound) {
  auto clip = AudioClip::Decode(WavBytes(22050, 44100, 2), "half");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 44100);
  // Counts samples per channel: 22050 stereo frames are 44100 values but still 22050 here, and
  // 22050 / 44100 gives the length of 0.5 s.
  EXPECT_EQ(clip->samples(), 22050);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_NEAR(clip->data()[0], 0.25f, 1e-3f);

  // `says` only labels the case when it fails. What is checked is the exception type and that its
  // message names the sound, so a bad asset can be found.
  struct Bad {
    std::string bytes;
    const char* says;
  } cases[] = {
      {"", "empty"},
      {"not a sound file at all, just text", "bad"},
      {WavBytes(0, 8000, 1), "bad"},
      {WavBytes(100, 8000, 1).substr(0, 30), "bad"},  // a cut header
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.says);
    try {
      AudioClip::Decode(c.bytes, "x");
      ADD_FAILURE() << "decoded";
    } catch (const plat::AudioDecodeError& e) {
      EXPECT_NE(std::string(e.what()).find("sound \"x\""), std::string::npos) << e.what();
    }
  }
}

TEST_F(AudioSourceTest, PlaysOnTheFrameClockAndStopsOrWrapsAtTheEnd) {
  src->SetClip(Tone(1.0f));
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  Frames(5);
  EXPECT_NEAR(src->time(), 0.5f, 1e-4f);
  // Half a second at 8000 samples a second.
  EXPECT_EQ(src->timeSamples(), 4000);
  Frames(5);
  // Reaching the end without looping stops the source and takes its time back to zero, so the next
  // Play starts from the beginning.
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->time(), 0.0f);

  src->loop = true;
  src->pitch = 2.0f;
  src->Play();
  Frames(6);  // 1.2 s of a 1 s clip at double speed
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.2f, 1e-4f);

  src->SetTime(0.75f);
  EXPECT_NEAR(src->time(), 0.75f, 1e-6f);
  src->SetTime(5.0f);  // clamped to the clip
  EXPECT_NEAR(src->time(), 1.0f, 1e-6f);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(plat::AudioSystem::BusyCount(), 0);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndOnTheirOwn) {
  src->PlayOneShot(Tone(0.3f));
  src->PlayOneShot(Tone(0.6f));
  EXPECT_TRUE(src->isPlaying());
  // After 0.4 s the first one-shot (0.3 s) is over but the second (0.6 s) still sounds, so
  // isPlaying must cover both. At 0.7 s both have ended.
  Frames(4);
  EXPECT_TRUE(src->isPlaying());
  Frames(3);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, DeactivationStopsAndPlayOnAwakeStartsAgain) {
  src->SetClip(Tone(1.0f));
  src->Play();
  Frames(3);
  go->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  src->Play();  // refused while inactive
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(console.Has("inactive or disabled"));
  go->SetActive(true);
  EXPECT_TRUE(src->isPlaying());
  // Activation starts the clip afresh: the 0.3 s played before deactivation are not resumed. The
  // test never sets play-on-awake, so it is on by default.
  EXPECT_EQ(src->time(), 0.0f);
  // Destroying an object whose source is playing must free its place in the audio system. TearDown
  // doesn't touch `go`, so the pointer left behind does no harm.
  plat::GameObject::DestroyImmediate(go);
  EXPECT_EQ(plat::AudioSystem::BusyCount(), 0);
}

TEST_F(AudioSourceTest, RolloffByDistanceMixedBySpatialBlend) {
  src->SetClip(Tone(2.0f));
  src->minDistance = 2;
  src->maxDistance = 10;
  // Logarithmic is minDistance / distance with the distance held between 2 and 10: 2 / 4 = 0.5,
  // and 20 counts as 10, giving 0.2. Linear falls from 1 at 2 to 0 at 10, so 6 gives (10 - 6) / 8
  // = 0.5.
  struct Case {
    plat::AudioRolloffMode mode;
    float distance, expect;
  } cases[] = {
      {plat::AudioRolloffMode::Logarithmic, 1, 1},    {plat::AudioRolloffMode::Logarithmic, 4, 0.5f},
      {plat::AudioRolloffMode::Logarithmic, 20, 0.2f}, {plat::AudioRolloffMode::Linear, 2, 1},
      {plat::AudioRolloffMode::Linear, 6, 0.5f},       {plat::AudioRolloffMode::Linear, 12, 0},
      {plat::AudioRolloffMode::Custom, 5, 0.5f},
  };
  // The custom curve is read at distance / maxDistance: 5 / 10 = 0.5, halfway between 0.75 and
  // 0.25.
  src->SetCustomRolloff(plat::AnimationCurve::Linear(0, 0.75f, 1, 0.25f));
  for (const Case& c : cases) {
    src->rolloffMode = c.mode;
    EXPECT_NEAR(src->Attenuation(c.distance), c.expect, 1e-5f) << int(c.mode) << " at " << c.distance;
  }
  src->rolloffMode = plat::AudioRolloffMode::Linear;
  go->transform().SetPosition({6, 0, 0});
  src->volume = 0.8f;
  src->Play();
  EXPECT_NEAR(src->HeardVolume(), 0.8f, 1e-5f);  // 2D: no rolloff
  src->spatialBlend = 1;
  // Fully 3D at distance 6 the linear rolloff is 0.5, so 0.8 x 0.5 = 0.4.
  EXPECT_NEAR(src->HeardVolume(), 0.4f, 1e-5f);
  src->spatialBlend = 0.5f;
  // The blend mixes "no rolloff" with the rolloff: halfway between 1 and 0.5 is 0.75, and 0.8 x
  // 0.75 = 0.6. The listener volume then halves that to 0.3.
  EXPECT_NEAR(src->HeardVolume(), 0.6f, 1e-5f);
  plat::AudioListener::SetVolume(0.5f);
  EXPECT_NEAR(src->HeardVolume(), 0.3f, 1e-5f);
  src->mute = true;
  EXPECT_EQ(src->HeardVolume(), 0.0f);
}

TEST_F(AudioSourceTest, AFrameOfPlayingSourcesAllocatesNothing) {
  std::vector<AudioSource*> all{src};
  for (int i = 0; i < 31; ++i) all.push_back(plat::GameObject::Create("s")->AddComponent<AudioSource>());
  // All 32 sources share one clip, long enough that none ends or wraps while allocations are
  // counted.
  auto clip = Tone(30.0f);
  for (AudioSource* s : all) {
    s->SetClip(clip);
    s->loop = true;
    s->Play();
  }
  // Warm-up frames: buffers that are set up on first use are allocated before the counting starts.
  Frames(2);
  testsupport::StartCountingAllocations();
  Frames(10);
  EXPECT_EQ(testsupport::StopCountingAllocations(), 0);
}

// "none" is a valid choice that succeeds without opening a device, so a true result from Open
// doesn't mean IsOpen is true.
TEST(AudioDeviceTest, AnUnknownOutputIsRefusedAndNoneRunsWithoutADevice) {
  testsupport::ConsoleCapture console;
  EXPECT_FALSE(plat::AudioDevice::Open("speakers"));
  EXPECT_TRUE(console.Has("unknown output"));
  EXPECT_FALSE(plat::AudioDevice::IsOpen());
  EXPECT_TRUE(plat::AudioDevice::Open("none"));
  EXPECT_FALSE(plat::AudioDevice::IsOpen());
  EXPECT_EQ(plat::AudioDevice::Output(), "none");
}

// The mix of the wave-file writer (each test runs in its own process, so this one configures
// OpenAL first).
TEST(AudioDeviceTest, TheWaveOutputHearsAPlayingSoundAndSilenceAfterItStops) {
  testsupport::ConsoleCapture console;
  testsupport::TempDir dir;
  const std::filesystem::path wav = dir.path() / "mix.wav";
  ASSERT_TRUE(plat::AudioDevice::Open("wave:" + wav.string()));
  plat::PlayerLoop::Reset();
  auto* go = plat::GameObject::Create("speaker");
  auto* s = go->AddComponent<AudioSource>();
  s->SetClip(Tone(5.0f, 44100, 0.8f));
  s->loop = true;
  s->Play();
  // The output renders in real time, so each 0.02 s step is matched by a 20 ms sleep. Stepping
  // without waiting would finish before much sound had been written.
  const auto frame = std::chrono::milliseconds(20);
  for (int i = 0; i < 20; ++i) {  // 0.4 s heard
    plat::PlayerLoop::Step(0.02f);
    std::this_thread::sleep_for(frame);
  }
  s->Stop();
  for (int i = 0; i < 30; ++i) {  // then 0.6 s of silence
    plat::PlayerLoop::Step(0.02f);
    std::this_thread::sleep_for(frame);
  }
  // The device must be closed before the file is opened for reading, so that all rendered sound
  // and the final header are in it.
  plat::AudioDevice::Close();
  plat::PlayerLoop::Reset();

  SF_INFO info{};
  SNDFILE* f = sf_open(wav.c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  std::vector<float> data(size_t(info.frames) * size_t(info.channels));
  sf_readf_float(f, data.data(), info.frames);
  sf_close(f);
  // About one second is expected; asking for half leaves room for a slow machine. It also
  // guarantees more data than the 200 ms tail, whose start is found by subtracting from the size.
  ASSERT_GT(info.frames, info.samplerate / 2);
  // Windows of 50 ms: the loudest is clearly heard, the last 200 ms are silent.
  const size_t win = size_t(info.samplerate / 20) * size_t(info.channels);
  float loudest = 0;
  for (size_t at = 0; at + win <= data.size(); at += win) {
    double sum = 0;
    // Takes the root mean square of the window over all channels. A sine of amplitude 0.8 has
    // about 0.57, well above the 0.1 asked for, and a single click would not pass as easily as it
    // would with a peak.
    for (size_t i = at; i < at + win; ++i) sum += double(data[i]) * data[i];
    loudest = std::max(loudest, float(std::sqrt(sum / double(win))));
  }
  EXPECT_GT(loudest, 0.1f);
  // A fifth of a second. The source was stopped about 0.6 s before the end, so this stretch lies
  // well inside the silence even with some output delay.
  const size_t tail = size_t(info.samplerate / 5) * size_t(info.channels);
  float tailPeak = 0;
  for (size_t i = data.size() - tail; i < data.size(); ++i) tailPeak = std::max(tailPeak, std::fabs(data[i]));
  EXPECT_LT(tailPeak, 1e-3f);
}

}  // namespace
