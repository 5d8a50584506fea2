// links: client_world tav_alloc_counter
// A world camera with 2,000 level-of-detail components registered: the cost of a camera drag
// frame, and of a zoom step's dispatch per handler against a bare loop of virtual calls over the
// same components. Printed first: medians of alternating repetitions after a warm-up, the ratio,
// and allocations per frame (which must be 0); then the Google Benchmark cases.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "Client/World/ClientUtils.h"
#include "Client/World/LevelDetailBase.h"
#include "Client/World/LevelDetailManager.h"
#include "Client/World/WorldCamera.h"
#include "Platform/Base/Console.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Physics/RaycastHit.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/Engine.h"
#include "Support/AllocationCounter.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IInputManager.h"
#include "Tavorine/Core/Plugin/Module.h"

namespace {

constexpr int kHandlers = 2000;

// What a cheap override does: test for a crossed threshold and do nothing when there is none.
class Handler final : public Client::LevelDetailBase {
  PLAT_COMPONENT(Handler, Client::LevelDetailBase, "Bench.LodHandler")

 public:
  Handler() { m_lod_array = std::vector<float>{200, 250, 2000}; }
  Handler(const Handler&) = default;
  long changes = 0;
  void UpdateLod() override {
    if (IsLodChanged()) ++changes;
  }
};

class Input final : public Tavorine::Module, public Tavorine::IInputManager {
  PLAT_TYPE(Input, Tavorine::Module, "Bench.Input")

 public:
  static void Reflect(plat::TypeBuilder<Input>& t) { t.Implements<Tavorine::IInputManager>(); }
  Tavorine::TouchEvent began, moved, ended;
  bool IsTouchedUI() override { return false; }
  bool IsTouchUIGiven(const std::vector<plat::Weak<plat::GameObject>>&) override { return false; }
  void SetIgnoreUITouchPanels(const std::vector<std::string>&) override {}
  std::int32_t GetTouchCount() override { return 1; }
  void AddTouchEvent(Tavorine::TouchEvent, Tavorine::TouchEvent, Tavorine::TouchEvent) override {}
  void RemoveTouchEvent(Tavorine::TouchEvent, Tavorine::TouchEvent, Tavorine::TouchEvent) override {}
  void AddTouch2DEvent(Tavorine::TouchEvent b, Tavorine::TouchEvent m, Tavorine::TouchEvent e) override {
    began = b, moved = m, ended = e;
  }
  void RemoveTouch2DEvent(Tavorine::TouchEvent, Tavorine::TouchEvent, Tavorine::TouchEvent) override {}
  void SetTouchZoomEvent(Tavorine::TouchEvent, Tavorine::TouchZoomEvent) override {}
  void SetTouch3DEvent(Tavorine::Touch3DEvent, Tavorine::Touch3DEvent, Tavorine::Touch3DEvent,
                       Tavorine::Touch3DEvent) override {}
  std::vector<plat::RaycastHit> RayCashHit3D(int, int, std::int32_t& n) override {
    n = -1;
    return {};
  }
};

struct World {
  std::shared_ptr<Input> input = std::make_shared<Input>();
  plat::Camera* cam = nullptr;
  Client::WorldCamera* wc = nullptr;
  std::vector<Client::LevelDetailBase*> handlers;
  int step = 0;

  World() {
    plat::Console::SetEcho(false);
    plat::PlayerLoop::Reset();
    Tavorine::CoreUtils::inputManager(input);
    plat::GameObject* go = plat::GameObject::Create("WorldCamera");
    go->transform().SetEulerAngles({45, 0, 0});
    go->transform().SetPosition(plat::Vector3(500, 0, 500) - go->transform().forward() * 15.47f);
    cam = go->AddComponent<plat::Camera>();
    cam->fieldOfView = 5.33f;
    wc = go->AddComponent<Client::WorldCamera>();
    wc->worldMaxX = wc->worldMaxY = 1000;
    wc->SetCameraDxf(3000, Client::WorldCamera::INVALID_FLOAT_VALUE, nullptr);
    for (int i = 0; i < kHandlers; ++i) handlers.push_back(plat::GameObject::Create("h")->AddComponent<Handler>());
    plat::PlayerLoop::Step(0.016f);  // they start and register
    input->began(960, 540);
  }
  ~World() {
    plat::PlayerLoop::Reset();
    Tavorine::CoreUtils::ClearCore();
  }
  // One drag frame: a finger move and the frame that follows.
  void DragFrame() {
    const int dx = (step++ % 2) ? 6 : -6;
    input->moved(960 + dx, 540);
    plat::PlayerLoop::Step(0.016f);
  }
  // One zoom step's report, crossing no threshold.
  void Dispatch() {
    Client::ClientUtils::lodManager()->UpdateLodDistance(cam, (step++ % 2) ? 300.0f / cam->fieldOfView : 310.0f / cam->fieldOfView);
  }
  void Bare() {
    for (Client::LevelDetailBase* h : handlers) h->UpdateLod();
  }
};

template <class F>
double NsPer(F&& f, int times) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < times; ++i) f();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / times;
}
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void PrintRatios() {
  World w;
  constexpr int kReps = 21, kTimes = 200;
  for (int i = 0; i < 200; ++i) w.DragFrame(), w.Dispatch(), w.Bare();  // warm-up
  std::vector<double> drag, dispatch, bare;
  for (int r = 0; r < kReps; ++r) {
    drag.push_back(NsPer([&] { w.DragFrame(); }, kTimes));
    dispatch.push_back(NsPer([&] { w.Dispatch(); }, kTimes));
    bare.push_back(NsPer([&] { w.Bare(); }, kTimes));
  }
  testsupport::StartCountingAllocations();
  for (int i = 0; i < 100; ++i) w.DragFrame();
  const long dragAllocs = testsupport::StopCountingAllocations();
  testsupport::StartCountingAllocations();
  for (int i = 0; i < 100; ++i) w.Dispatch();
  const long dispatchAllocs = testsupport::StopCountingAllocations();
  const double perHandler = Median(dispatch) / kHandlers, barePerHandler = Median(bare) / kHandlers;
  std::printf("world_lod_dispatch: %d handlers\n", kHandlers);
  std::printf("  drag frame            %10.1f us   allocs/frame %.2f\n", Median(drag) / 1000, dragAllocs / 100.0);
  std::printf("  dispatch per handler  %10.2f ns   allocs/report %.2f\n", perHandler, dispatchAllocs / 100.0);
  std::printf("  bare virtual loop     %10.2f ns per handler\n", barePerHandler);
  std::printf("  ratio dispatch/bare   %10.2f\n\n", perHandler / barePerHandler);
}

void DragFrame(benchmark::State& state) {
  World w;
  for (auto _ : state) w.DragFrame();
}
BENCHMARK(DragFrame)->Unit(benchmark::kMicrosecond);

void ZoomDispatch(benchmark::State& state) {
  World w;
  for (auto _ : state) w.Dispatch();
  state.counters["ns/handler"] = benchmark::Counter(double(state.iterations()) * kHandlers,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ZoomDispatch)->Unit(benchmark::kMicrosecond);

void BareVirtualLoop(benchmark::State& state) {
  World w;
  for (auto _ : state) w.Bare();
  state.counters["ns/handler"] = benchmark::Counter(double(state.iterations()) * kHandlers,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BareVirtualLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  PrintRatios();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
