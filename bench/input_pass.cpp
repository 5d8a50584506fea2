// links: tav_input plat_ui plat_input
// The interface ray cast over 2,000 graphics (40 panels of 50 items), and the input module's
// whole frame (loop step, interface events, module pass) while two fingers rest on the interface,
// which ray-casts every frame to ask whether a zoom may begin.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Input/Input.h"
#include "Platform/Input/ScriptedInputSource.h"
#include "Platform/Scene/PlayerLoop.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Graphic.h"
#include "Platform/UI/RectTransform.h"
#include "Tavorine/Core/Input/InputHandler.h"
#include "Tavorine/Core/Input/InputManager.h"

namespace {

using namespace plat;

// Pivot and anchors are all zero, so x and y are offsets from the parent's corner to the same
// corner of the new rectangle. Panels and items below are laid out on that basis.
GameObject* Rect(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
  GameObject* g = GameObject::CreateWith<RectTransform>(name, &parent->transform());
  auto& rt = static_cast<RectTransform&>(g->transform());
  rt.pivot = {0, 0};
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.anchoredPosition = {x, y};
  rt.sizeDelta = {w, h};
  g->AddComponent<Graphic>();
  return g;
}

// Sets up process-wide state (application, player loop, input source) and undoes it in the
// destructor, so two Scenes must not be alive together.
struct Scene {
  std::shared_ptr<Tavorine::InputManager> mgr;
  ScriptedInputSource* script = nullptr;

  Scene() {
    Console::SetEcho(false);
    AppSettings s;
    s.screenWidth = 800;
    s.screenHeight = 600;
    Application::Configure(s);
    PlayerLoop::Reset();
    // Input takes ownership of the source; script is a borrowed pointer, good until the destructor
    // resets the source.
    script = &Input::SetSource(std::make_unique<ScriptedInputSource>());
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* root = GameObject::Create("UIRoot");
    root->AddComponent<Canvas>();
    Rect("InputBg", root, 0, 0, 800, 600)->AddComponent<Tavorine::InputHandler>();
    for (int p = 0; p < 40; ++p) {
      // Eight columns of 100 by five rows of 120 fill the 800 x 600 screen. Panel 11 sits at (300,
      // 120), since 11 % 8 is 3 and 11 / 8 is 1.
      GameObject* panel = Rect("Panel" + std::to_string(p), root, float(p % 8) * 100, float(p / 8) * 120, 100, 120);
      // 49 items and their panel make 50 graphics. Seven columns of 14 and seven rows of 17 take
      // 98 x 119, which fits inside the panel.
      for (int i = 0; i < 49; ++i) Rect("Item" + std::to_string(i), panel, float(i % 7) * 14, float(i / 7) * 17, 14, 17);
    }
    mgr = std::make_shared<Tavorine::InputManager>();
    mgr->Init();
  }
  ~Scene() {
    // The manager is released first, while the loop and input source it worked with are still in
    // place.
    mgr.reset();
    PlayerLoop::Reset();
    Input::ResetSource();
    Application::Reset();
  }
};

void BM_UIRaycast(benchmark::State& state) {
  Scene scene;
  std::vector<RaycastResult> hits;
  for (auto _ : state) {
    // The point lies in panel 11, at (33, 102) from its corner.
    EventSystem::current()->RaycastAll({333, 222}, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_UIRaycast);

void BM_InputFramePinchOnInterface(benchmark::State& state) {
  Scene scene;
  scene.script->PushTouches({{0, {333, 222}}, {1, {343, 222}}});  // held from then on
  for (auto _ : state) {
    // The loop step comes before the manager's Update, so the module pass runs after the step
    // within the same frame.
    PlayerLoop::Step(1.0f / 60.0f);
    scene.mgr->Update();
  }
  // Shows the zoom state after the last frame, as a check on what was measured.
  state.counters["zooming"] = scene.mgr->isTwoTouchZooming;
}
BENCHMARK(BM_InputFramePinchOnInterface);

}  // namespace
