/*
 * Drives a real AudioService one frame at a time between two fakes registered in CoreUtils. A test
 * adds rows with Group and Sound and clips with Clip, calls Boot, and from then on moves time with
 * Frame. A load request queues its completion, the next Frame delivers it, and the service's
 * Update then runs on the result. Rows have to be in place before Boot, because the tables are
 * read there. SetUp and TearDown also reset the loop, the queue and the listener volume, which are
 * shared by the whole process.
 */
#pragma once
// The sound service over an in-memory data service (the three sound tables as records) and an
// asset service serving real decoded WAV clips and the curve asset, every load completing in a
// later frame through the main-thread queue, as the catalog does.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Audio/AudioSource.h"
#include "Platform/Base/MainThread.h"
#include "Platform/Math/Random.h"
#include "Platform/Scene/PlayerLoop.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/Scene/Time.h"
#include "Support/ConsoleCapture.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Interfaces/IDataService.h"
#include "Tavorine/Core/Plugin/Module.h"
#include "Tavorine/Core/Plugin/PluginManager.h"
#include "Tavorine/Services/Audio/AudioAnimCurve.h"
#include "Tavorine/Services/Audio/AudioRecords.h"
#include "Tavorine/Services/Audio/AudioService.h"
#include "Tavorine/Services/Audio/EnvSoundMgr.h"

namespace audiotest {

using Tavorine::AudioHandlerPtr;

// A mono WAV file of `seconds` of a 440 Hz tone, as libsndfile writes it.
inline std::string WavBytes(float seconds, int rate = 8000) {
  // The process id and this counter keep names apart between parallel test runs and between calls.
  static int n = 0;
  const auto p = std::filesystem::temp_directory_path() /
                 ("tav-audiotest-" + std::to_string(::getpid()) + "-" + std::to_string(n++) + ".wav");
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
  // One sample is one frame in mono, so 0.5 s at 8000 Hz is 4000 for both the vector size and the
  // frame count written below.
  std::vector<float> s(size_t(seconds * float(rate)));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(6.2831853f * 440.0f * float(i) / float(rate));
  sf_writef_float(f, s.data(), sf_count_t(s.size()));
  // Closing completes the header and flushes the data, so it has to come before the file is read
  // back.
  sf_close(f);
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::filesystem::remove(p);
  return ss.str();
}

class FakeTable : public Tavorine::ITable {
 public:
  // Lookup by id finds nothing here; the rows are served only as a whole list.
  plat::Value QueryRecord(std::int32_t) override { return {}; }
  const std::vector<plat::Value>& QueryRecords() override { return rows; }
  std::vector<plat::Value> rows;
};

class FakeData : public Tavorine::Module, public Tavorine::IDataService {
  PLAT_TYPE(FakeData, Tavorine::Module, "Tests.Audio.FakeData")
 public:
  Tavorine::DataMode GetDataMode() override { return Tavorine::DataMode::Binary; }
  // Indexing the map creates an empty table for a type that has no rows, so an unused table reads
  // as empty and is no error. References stay valid when other tables are added.
  Tavorine::ITable& QueryTable(const plat::Type& type) override { return tables[type.FullName()]; }
  template <class R>
  std::shared_ptr<R> Add() {
    // The row and the caller share one record, which is why tests can fill in fields after adding
    // it.
    auto r = std::make_shared<R>();
    tables[R::StaticType().FullName()].rows.push_back(plat::Value(r));
    return r;
  }
  std::map<std::string, FakeTable> tables;
};

class FakeAsset : public Tavorine::IAsset {
 public:
  const std::string& assetName() const override { return name; }
  plat::Scene* scene() const override { return nullptr; }
  void UnloadScene() override {}
  // The requested type picks the content. A handle that found neither clip nor prefab returns null
  // for both, and this is how missing content looks to the service.
  void* asset(const std::type_info& t) const override {
    if (released) return nullptr;
    if (clip && t == typeid(plat::AudioClip)) return clip.get();
    if (prefab && t == typeid(plat::GameObject)) return &prefab->root();
    return nullptr;
  }
  void Attack(plat::EngineObject*) override {}
  // There is no reference count: the first Release makes asset return null for good, and Retain
  // does not delay that.
  void Release() override { released = true; }
  void Retain() override {}
  int Process() override { return 0; }
  std::string name;
  std::shared_ptr<plat::AudioClip> clip;
  std::shared_ptr<plat::Prefab> prefab;
  bool released = false;
};

class FakeAssets : public Tavorine::Module, public Tavorine::IAssetService {
  PLAT_TYPE(FakeAssets, Tavorine::Module, "Tests.Audio.FakeAssets")
 public:
  std::shared_ptr<Tavorine::IAsset> LoadAssetAsync(std::string_view key, const Tavorine::AssetType& type,
                                                   AssetCallback done) override {
    // A handle is created even for an unknown key, so a missing asset shows up in the callback's
    // handle and not as a null return.
    auto a = std::make_shared<FakeAsset>();
    a->name = std::string(key);
    if (type.sceneObject) {
      if (auto it = prefabs.find(a->name); it != prefabs.end()) a->prefab = it->second;
    } else if (auto it = clips.find(a->name); it != clips.end()) {
      a->clip = it->second;
    }
    // Requests for missing assets are recorded too. Tests compare the size of this list to prove
    // that a call started no load.
    loads.push_back(a->name);
    handles.push_back(a);
    // The completion is queued, so the caller has its handle before the callback can run.
    plat::MainThread::Post([a, done = std::move(done)] { done(a); });
    return a;
  }
  std::shared_ptr<Tavorine::IAsset> LoadAssetAsync(std::string_view key, const Tavorine::AssetType& type,
                                                   AssetCallback done, plat::EngineObject*) override {
    // The owner object is ignored, so destroying it does not end the load or release the asset.
    return LoadAssetAsync(key, type, std::move(done));
  }
  void SetOBBPath(std::string_view) override {}
  void Clip(const std::string& name, float seconds) { clips[name] = plat::AudioClip::Decode(WavBytes(seconds), name); }

  std::map<std::string, std::shared_ptr<plat::AudioClip>> clips;
  std::map<std::string, std::shared_ptr<plat::Prefab>> prefabs;
  std::vector<std::string> loads;
  std::vector<std::shared_ptr<FakeAsset>> handles;
};

class AudioTest : public ::testing::Test {
 public:
  void SetUp() override {
    plat::PlayerLoop::Reset();
    plat::MainThread::Clear();
    plat::MainThread::Bind();
    plat::AudioListener::SetVolume(1.0f);
    // A fixed seed makes random picks and pauses the same in each run.
    plat::Random::InitState(7);
    data = std::make_shared<FakeData>();
    assets = std::make_shared<FakeAssets>();
    svc = std::make_shared<Tavorine::AudioService>();
    svc->output = "none";
    Tavorine::CoreUtils::dataService(data);
    Tavorine::CoreUtils::assetService(assets);
    Tavorine::CoreUtils::audioService(svc);
    auto curves = std::make_shared<plat::Prefab>(std::string(Tavorine::AudioService::kCurveAsset));
    auto* c = curves->root().AddComponent<Tavorine::AudioAnimCurve>();
    c->SetKeys({"Soft"});
    // Two keys of four numbers each: value 1 at position 0 and value 0.5 at position 1. A custom
    // rolloff therefore ends at half volume at the maximum distance.
    c->SetCurves({{0, 1, 0, 0, 1, 0.5f, 0, 0}});
    assets->prefabs[Tavorine::AudioService::kCurveAsset] = curves;
  }
  void TearDown() override {
    // The service shuts down while the data and asset services are still registered. ClearCore
    // follows.
    if (svc) svc->Shut();
    svc.reset();
    Tavorine::CoreUtils::ClearCore();
    if (auto m = Tavorine::PluginManager::Current()) m->Shut();
    plat::PlayerLoop::Reset();
    plat::MainThread::Clear();
    plat::AudioListener::SetVolume(1.0f);
  }

  // The default tables: groups Music (row 1), Ui (row 2, at most 2, stop previous), Voice (row 3,
  // scales Music and Ui by 0.3); sounds by the clips below.
  void DefaultTables() {
    Group("Music", 0.8f, 1, 1, true);
    Group("Ui", 1.0f, 2, 1);
    auto v = Group("Voice", 1.0f, -1, 0);
    // Both lists have two entries, since a link without a factor is a configuration error. The
    // numbers are the rows made by the two calls above.
    v->modifyGroup = {1, 2};
    v->modifyVolume = {0.3f, 0.3f};
    Sound("click", 2, 0, -1, 0);
    Sound("once", 2, 0, 1, 0);        // one at a time, the second refused
    Sound("replace", 2, 0, 1, 1);     // one at a time, the second replaces
    Sound("talk", 3, 0, -1, 0);
    Sound("theme", 1, 0, -1, 0);
    Sound("battle", 1, 0, -1, 0);
    Sound("fadein", 2, 0, -1, 0)->fadeTime = 2.0f;
    for (const char* c : {"click", "once", "replace", "theme", "battle", "fadein"}) assets->Clip(c, 3.0f);
    // This clip is short so that a test can let it end, while the 3 s clips above keep playing.
    assets->Clip("talk", 1.0f);
    assets->Clip("free", 1.0f);  // a clip with no configuration
  }
  std::shared_ptr<Tavorine::AudioGroupInfoDefine> Group(const std::string& name, float base, int max, int action,
                                                        bool bgm = false) {
    auto g = data->Add<Tavorine::AudioGroupInfoDefine>();
    // The count is taken after the row is added, so row 1 gets ID 10 and row 2 gets ID 20. An ID
    // used in place of a row position would miss.
    g->ID = int(data->tables[Tavorine::AudioGroupInfoDefine::StaticType().FullName()].rows.size()) * 10;
    g->name = name;
    g->baseVolume = base;
    g->maxCount = max;
    g->maxCountAction = action;
    g->bgm = bgm ? 1 : 0;
    return g;
  }
  // The group is a row position counted from 1. Mode 0 plays one clip, 1 a list in order, 2 a
  // random pick. A maximum of -1 means no limit; at the limit, action 0 refuses the new sound and
  // 1 stops the oldest. Without audios, the clip with the sound's own name is played.
  std::shared_ptr<Tavorine::AudioInfoDefine> Sound(const std::string& name, int group, int mode, int max, int action,
                                                   std::vector<std::string> audios = {}) {
    auto s = data->Add<Tavorine::AudioInfoDefine>();
    s->name = name;
    s->group = group;
    s->mode = mode;
    s->maxCount = max;
    s->maxCountAction = action;
    s->audios = std::move(audios);
    return s;
  }

  // Init: the data module is ready at once; the curve asset arrives in the next frame.
  void Boot() {
    assets->Init();
    data->Init();
    svc->Init();
    Frame();
    ASSERT_TRUE(svc->Initialized());
    // AfterInit comes only once the curve asset has arrived and the module has completed.
    svc->AfterInit();
  }
  // One frame: the loop (audio clocks, completions), then the module's pass when initialised.
  void Frame(float dt = 0.0f) {
    // The step runs first, so clips that arrive in this frame are already playing when Update
    // makes its pass. With the default dt of 0, completions are delivered but no clock moves.
    plat::PlayerLoop::Step(dt);
    if (svc->Initialized()) svc->Update();
  }
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  // Plays and returns the handler that arrives (null when none did within two frames).
  template <class PlayFn>
  AudioHandlerPtr Started(PlayFn play) {
    AudioHandlerPtr got;
    play([&got](AudioHandlerPtr h) {
      // The first call, made before the play method returns, carries no handler and is skipped.
      if (h) got = h;
    });
    Frame();
    return got;
  }
  AudioHandlerPtr OneShot(const std::string& name) {
    return Started([&](auto cb) { svc->PlayOneShot(name, cb); });
  }
  AudioHandlerPtr Loop(const std::string& name) {
    return Started([&](auto cb) { svc->PlayLoop(name, cb); });
  }

  testsupport::ConsoleCapture console;
  std::shared_ptr<FakeData> data;
  std::shared_ptr<FakeAssets> assets;
  std::shared_ptr<Tavorine::AudioService> svc;
};

}  // namespace audiotest
