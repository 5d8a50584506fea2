// links: tav_audio tav_alloc_counter
// A frame of the sound service with 64 playing handlers: 32 loops of a ducked group fading slowly,
// 16 playlists waiting out their pause on game time, 15 plain loops and the sound that ducks the
// others. The frame is the service's pass plus the audio layer's clock step. The baseline is a
// bare loop doing the same per-handler work (liveness checks, the pause countdown, the fade step,
// the volume write) over plain structs. BM_FrameRatio runs both through the shared alternating
// pair runner and reports the median time per frame of each and their ratio; allocs/frame must
// stay 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Audio/AudioSource.h"
#include "Platform/Base/Console.h"
#include "Platform/Base/MainThread.h"
#include "Platform/Scene/PlayerLoop.h"
#include "Platform/Scene/Time.h"
#include "Support/AllocationCounter.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Interfaces/IDataService.h"
#include "Tavorine/Core/Plugin/Module.h"
#include "Tavorine/Services/Audio/AudioRecords.h"
#include "Tavorine/Services/Audio/AudioService.h"
#include "bench/PairRatio.h"

namespace {

// Must equal the number of sounds World starts (47 + 16 + 1) and the size of Bare's array, because
// both ns/handler counters divide by it.
constexpr int kHandlers = 64;

struct Table : Tavorine::ITable {
  // A lookup by id answers with an empty value; only the full row list from QueryRecords carries
  // data.
  plat::Value QueryRecord(std::int32_t) override { return {}; }
  const std::vector<plat::Value>& QueryRecords() override { return rows; }
  std::vector<plat::Value> rows;
};

class Data : public Tavorine::Module, public Tavorine::IDataService {
  PLAT_TYPE(Data, Tavorine::Module, "Bench.Audio.Data")
 public:
  Tavorine::DataMode GetDataMode() override { return Tavorine::DataMode::Binary; }
  // An unknown type gets an empty table on first query. Map nodes do not move, so returned
  // references survive later insertions.
  Tavorine::ITable& QueryTable(const plat::Type& t) override { return tables[t.FullName()]; }
  template <class R>
  std::shared_ptr<R> Add() {
    // The row is stored before the caller fills in the record's fields, so the row and the
    // returned pointer have to refer to the same object.
    auto r = std::make_shared<R>();
    tables[R::StaticType().FullName()].rows.push_back(plat::Value(r));
    return r;
  }
  std::map<std::string, Table> tables;
};

struct Asset : Tavorine::IAsset {
  const std::string& assetName() const override { return name; }
  plat::Scene* scene() const override { return nullptr; }
  void UnloadScene() override {}
  void* asset(const std::type_info& t) const override {
    // Null for a type other than AudioClip, and also for a key that had no clip registered.
    return clip && t == typeid(plat::AudioClip) ? clip.get() : nullptr;
  }
  void Attack(plat::EngineObject*) override {}
  void Release() override {}
  void Retain() override {}
  int Process() override { return 0; }
  std::string name;
  std::shared_ptr<plat::AudioClip> clip;
};

class Assets : public Tavorine::Module, public Tavorine::IAssetService {
  PLAT_TYPE(Assets, Tavorine::Module, "Bench.Audio.Assets")
 public:
  std::shared_ptr<Tavorine::IAsset> LoadAssetAsync(std::string_view key, const Tavorine::AssetType&,
                                                   AssetCallback done) override {
    auto a = std::make_shared<Asset>();
    a->name = std::string(key);
    if (auto it = clips.find(a->name); it != clips.end()) a->clip = it->second;
    // The callback is queued instead of run here, so the caller has its handle before `done`
    // fires. The capture keeps the handle alive until then.
    plat::MainThread::Post([a, done = std::move(done)] { done(a); });
    return a;
  }
  std::shared_ptr<Tavorine::IAsset> LoadAssetAsync(std::string_view key, const Tavorine::AssetType& t,
                                                   AssetCallback done, plat::EngineObject*) override {
    // The owner is ignored, so a handle's lifetime depends on its shared pointers alone.
    return LoadAssetAsync(key, t, std::move(done));
  }
  void SetOBBPath(std::string_view) override {}
  std::map<std::string, std::shared_ptr<plat::AudioClip>> clips;
};

std::shared_ptr<plat::AudioClip> Clip(const std::string& name, float seconds) {
  // The sample count is seconds times 8000: 600 s gives 4,800,000 samples, 0.01 s gives 80.
  return plat::AudioClip::Create(name, std::vector<float>(size_t(seconds * 8000), 0.1f), 1, 8000);
}

struct World {
  std::shared_ptr<Data> data = std::make_shared<Data>();
  std::shared_ptr<Assets> assets = std::make_shared<Assets>();
  std::shared_ptr<Tavorine::AudioService> svc = std::make_shared<Tavorine::AudioService>();

  World() {
    plat::Console::SetEcho(false);
    plat::PlayerLoop::Reset();
    plat::MainThread::Bind();
    auto group = [&](const char* n) {
      auto g = data->Add<Tavorine::AudioGroupInfoDefine>();
      g->name = n;
      g->baseVolume = 1;
      g->maxCount = -1;
      return g;
    };
    group("Sfx");
    group("Lists");
    auto voice = group("Voice");
    // Group numbers here and in sound() line up with the order of the group() calls, counted from
    // 1: Sfx 1, Lists 2, Voice 3. Voice therefore takes Sfx down to 0.3, and reordering the calls
    // would duck a different group.
    voice->modifyGroup = {1};
    voice->modifyVolume = {0.3f};
    auto sound = [&](const char* n, int g, int mode, std::vector<std::string> audios = {}) {
      auto s = data->Add<Tavorine::AudioInfoDefine>();
      s->name = n;
      s->group = g;
      s->mode = mode;
      s->maxCount = -1;
      s->audios = std::move(audios);
      return s;
    };
    sound("amb", 1, 0);
    // The first clip lasts 0.01 s and the pause after it 1e6 s, about 60 million frames at 1/60 s,
    // so the playlists stay in their pause while being measured.
    sound("list", 2, 1, {"blip", "blop"})->interval = {1e6f};
    sound("talk", 3, 0);
    assets->clips["amb"] = Clip("amb", 600);
    assets->clips["talk"] = Clip("talk", 600);
    assets->clips["blip"] = Clip("blip", 0.01f);
    assets->clips["blop"] = Clip("blop", 0.01f);
    // All three services are registered before any Init, and the audio service is initialised
    // last, after the two it draws its records and clips from.
    Tavorine::CoreUtils::dataService(data);
    Tavorine::CoreUtils::assetService(assets);
    Tavorine::CoreUtils::audioService(svc);
    assets->Init();
    data->Init();
    svc->Init();
    svc->loadedCurves_ = true;  // no curve asset in this set-up
    svc->LoadConfig();
    svc->OnInitialized();

    std::vector<Tavorine::AudioHandlerPtr> ambient;
    // Holds `ambient` by reference, so these callbacks have to arrive before the constructor
    // returns.
    auto keep = [&](Tavorine::AudioHandlerPtr h) {
      if (h && h->AudioName == "amb") ambient.push_back(h);
    };
    for (int i = 0; i < 47; ++i) svc->PlayLoop("amb", keep);
    for (int i = 0; i < 16; ++i) svc->PlayLoop("list", nullptr);
    svc->PlayLoop("talk", nullptr);
    for (int i = 0; i < 3; ++i) Step(0.1f);  // loads arrive, the playlists' first clips end
    // Needs at least 32 entries in `ambient`, hence the steps above that deliver the loads. The
    // other 15 of the 47 loops stay unfaded.
    for (int i = 0; i < 32; ++i) svc->FadeHandlerVolume(ambient[size_t(i)], 0.0f, 1e-6f, false);
    for (int i = 0; i < 5; ++i) Step(1.0f / 60);
  }
  ~World() {
    // The service shuts down while the data and asset services are still registered; ClearCore
    // comes after it.
    svc->Shut();
    Tavorine::CoreUtils::ClearCore();
    plat::PlayerLoop::Reset();
  }
  // Set-up uses this full step because Frame does not run the player loop. Whatever depends on
  // that loop has to be settled before measuring begins.
  void Step(float dt) {
    plat::PlayerLoop::Step(dt);
    svc->Update();
  }
  void Frame() {
    svc->Update();
    plat::AudioSystem::Advance(1.0f / 60);
  }
};

// The same per-handler work on plain data.
struct Bare {
  struct H {
    bool alive = true, active = true, playing = true, loop = true, playlist = false, fading = false;
    float volume = 1, target = 0, speed = 0, timeToNext = 0, heard = 0, time = 0, length = 600;
  };
  std::vector<H> h = std::vector<H>(kHandlers);
  Bare() {
    // Mirrors World's mix: 0 to 31 fade, 32 to 46 are plain loops, 47 to 62 are paused playlists,
    // and 63 stands for the ducking sound.
    for (int i = 0; i < 32; ++i) h[size_t(i)].fading = true, h[size_t(i)].speed = 1e-6f;
    for (int i = 47; i < 63; ++i) h[size_t(i)].playlist = true, h[size_t(i)].playing = false, h[size_t(i)].timeToNext = 1e6f;
  }
  // `d` drives the clip clock and the fades, `scaled` the playlist pause.
  void Frame(float d, float scaled) {
    for (H& x : h) {
      if (!x.alive || !x.active) continue;
      if (x.playing) {
        x.time += d;
        if (x.time >= x.length) x.time -= x.length;
      } else if (x.playlist && x.timeToNext > 0) {
        // At 1e6 neighbouring floats are 0.0625 apart, so taking off 1/60 rounds back to 1e6. The
        // work is done every frame, yet the entry never leaves this branch.
        x.timeToNext -= scaled;
      }
      if (x.fading) {
        // With speed 1e-6 the step is about 1.7e-8, less than half the float spacing just below 1,
        // so the volume stays at 1 and the fade stays active for the whole run.
        const float step = x.speed * d;
        if (x.volume > x.target) {
          x.volume -= step;
          if (x.volume <= x.target) x.volume = x.target, x.fading = false;
        } else {
          // A volume already equal to its target also comes here, and is clamped and finished in
          // the same frame.
          x.volume += step;
          if (x.volume >= x.target) x.volume = x.target, x.fading = false;
        }
        x.heard = x.volume;
      }
    }
    // Makes the array's address escape, so the compiler cannot discard the stores as unused.
    benchmark::DoNotOptimize(h.data());
  }
};

void BM_ServiceFrame64(benchmark::State& state) {
  World w;
  // Counting starts after World is built, which leaves set-up allocations out of allocs/frame.
  testsupport::StartCountingAllocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    w.Frame();
    ++frames;
  }
  const long allocs = testsupport::StopCountingAllocations();
  state.counters["allocs/frame"] = double(allocs) / double(std::max<std::int64_t>(frames, 1));
  // Expected to be 64; with another count, ns/handler would be divided by the wrong number.
  state.counters["tracked"] = double(w.svc->AllHandlers.size());
  // Rate plus invert yields seconds per handler: 1,000 frames in 640 us are 64,000 handler passes,
  // or 10 ns each.
  state.counters["ns/handler"] =
      benchmark::Counter(double(state.iterations()) * kHandlers, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ServiceFrame64);

void BM_BareFrame64(benchmark::State& state) {
  Bare b;
  for (auto _ : state) b.Frame(1.0f / 60, 1.0f / 60);
  state.counters["ns/handler"] =
      benchmark::Counter(double(state.iterations()) * kHandlers, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareFrame64);

// Both through the shared alternating pair runner (one operation is one frame); "ratio" is per
// handler too.
void BM_FrameRatio(benchmark::State& state) {
  World w;
  Bare b;
  benchpair::Run(state, [&] { w.Frame(); }, [&] { b.Frame(1.0f / 60, 1.0f / 60); });
  // Allocations are counted over a separate 2,000 frames, so neither the timed batches nor the
  // runner's own vectors enter the figure.
  testsupport::StartCountingAllocations();
  for (int i = 0; i < 2000; ++i) w.Frame();
  state.counters["allocs/frame"] = double(testsupport::StopCountingAllocations()) / 2000.0;
  state.counters["handlers"] = kHandlers;
}
BENCHMARK(BM_FrameRatio)->Iterations(1);

}  // namespace
