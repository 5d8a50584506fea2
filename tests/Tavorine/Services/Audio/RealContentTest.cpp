// The sound service over the real catalog asset module: sound files in the content catalog are
// decoded when a sound starts; an undecodable or empty file gives a clear line and silence for
// that sound while the others play.
#include "Tavorine/Services/Assets/AssetFixture.h"
#include "AudioFixture.h"

namespace audiotest {
namespace {

// Three sounds named good, broken and empty are set up over the asset fixture, so one run can show
// that a bad file silences only its own sound.
struct RealContentTest : assettest::AssetTest {
  void SetUp() override {
    assettest::AssetTest::SetUp();
    plat::MainThread::Bind();
    data = std::make_shared<FakeData>();
    auto g = data->Add<Tavorine::AudioGroupInfoDefine>();
    g->name = "Ui";
    g->baseVolume = 1;
    g->maxCount = -1;
    for (const char* n : {"good", "broken", "empty"}) {
      auto s = data->Add<Tavorine::AudioInfoDefine>();
      s->name = n;
      s->group = 1;
      s->maxCount = -1;
    }
    audio = std::make_shared<Tavorine::AudioService>();
    audio->output = "none";
    Tavorine::CoreUtils::dataService(data);
    Tavorine::CoreUtils::audioService(audio);
  }
  void TearDown() override {
    // The sound service shuts down before the base TearDown runs, so it is gone by the time the
    // asset fixture under it is taken apart.
    audio->Shut();
    audio.reset();
    assettest::AssetTest::TearDown();
  }
  std::shared_ptr<FakeData> data;
  std::shared_ptr<Tavorine::AudioService> audio;
};

TEST_F(RealContentTest, UndecodableAndEmptyClipsAreLoggedAndSilentTheRestPlays) {
  // The broken file opens with RIFF and WAVE marks but has no valid content after them, while the
  // empty one has no bytes at all. The curve template gives the single entry expected in
  // AllAudioCurves.
  Content({{"good.wav", WavBytes(1.5f)},
           {"broken.wav", "RIFF....WAVEnot really"},
           {"empty.wav", ""},
           {"CustomAudioCurves.template.json",
            assettest::Tpl("CustomAudioCurves",
                           R"({"type": "Tavorine.AudioAnimCurve", "fields": {"keys": ["k"], "curves": [[0, 1, 0, 0]]}})")}});
  ASSERT_NO_FATAL_FAILURE(Start());
  data->Init();
  audio->Init();
  ASSERT_TRUE(WaitFor([&] { return audio->Initialized(); }));
  EXPECT_EQ(audio->AllAudioCurves.size(), 1u);

  std::map<std::string, Tavorine::AudioHandlerPtr> got;
  for (const char* n : {"broken", "empty", "good"})
    audio->PlayOneShot(n, [&got, n](Tavorine::AudioHandlerPtr h) {
      // The callback can also arrive with a null handler, so only real handlers are recorded;
      // otherwise the size check below would count silent sounds too.
      if (h) got[n] = h;
    });
  ASSERT_TRUE(WaitFor([&] { return got.contains("good"); }));
  // The wait ends as soon as "good" has a handler. These extra frames give a late handler for the
  // other two time to appear and fail the count.
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(got.size(), 1u);
  EXPECT_FLOAT_EQ(got["good"]->audioSource_->clip()->length(), 1.5f);
  EXPECT_TRUE(got["good"]->audioSource_->isPlaying());
  for (const char* n : {"broken", "empty"}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(Logged(std::string("no sound clip \"") + n + "\""));
  }
  EXPECT_TRUE(Logged("the file is empty"));
}

}  // namespace
}  // namespace audiotest
