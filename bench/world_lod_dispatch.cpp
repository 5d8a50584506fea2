// links: client_world tav_alloc_counter
// A world camera with 2,000 level-of-detail components registered: the cost of a camera drag
// frame, and of a zoom step's dispatch per handler against a bare loop of virtual calls over the
// same components through the shared alternating pair runner, with allocations per drag frame and
// per report (which must be 0).
#include <benchmark/benchmark.h>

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
#include "bench/PairRatio.h"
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

// A zoom step's report to every handler against the bare virtual loop; "ratio" is per handler too.
void DispatchAgainstBareLoop(benchmark::State& state) {
  World w;
  for (int i = 0; i < 200; ++i) w.DragFrame();  // warm-up: every handler placed once
  benchpair::Run(state, [&] { w.Dispatch(); }, [&] { w.Bare(); });
  testsupport::StartCountingAllocations();
  for (int i = 0; i < 100; ++i) w.DragFrame();
  state.counters["allocs/drag_frame"] = double(testsupport::StopCountingAllocations()) / 100.0;
  testsupport::StartCountingAllocations();
  for (int i = 0; i < 100; ++i) w.Dispatch();
  state.counters["allocs/report"] = double(testsupport::StopCountingAllocations()) / 100.0;
  state.counters["handlers"] = kHandlers;
}
BENCHMARK(DispatchAgainstBareLoop)->Iterations(1);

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
