/*
 * Sets up process-wide state for each interface test and drives it frame by frame. SetUp
 * configures the application, resets the player loop and installs a scripted input source;
 * TearDown resets all three again. A test builds its tree with the Make helpers, queues input
 * through script and runs frames with Step, which is when the queued input takes effect. Under
 * asks the current event system what lies at a point, so MakeEventSystem must have been called
 * before it. Recorder turns pointer events into strings in a Log that the test owns.
 */
#pragma once
// A fresh scene runtime with an 800 x 600 screen, scripted input, captured console lines, and
// builders for interface trees whose rectangles are given in the parent's pixels.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Input/Input.h"
#include "Platform/Input/ScriptedInputSource.h"
#include "Platform/Scene/PlayerLoop.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/ExecuteEvents.h"
#include "Platform/UI/Graphic.h"
#include "Platform/UI/RectTransform.h"
#include "Support/ConsoleCapture.h"

namespace uitest {

using Log = std::vector<std::string>;

class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Capture starts first and ends last, so lines logged while the rest is set up or torn down
    // are caught too.
    console_.emplace();
    plat::AppSettings s;
    s.screenWidth = 800;
    s.screenHeight = 600;
    plat::Application::Configure(s);
    plat::PlayerLoop::Reset();
    // Input takes ownership of the source; script only borrows it, so it is for use between SetUp
    // and TearDown.
    script = &plat::Input::SetSource(std::make_unique<plat::ScriptedInputSource>());
  }
  void TearDown() override {
    // The scene goes first, while the input source and the settings are still in place.
    plat::PlayerLoop::Reset();
    plat::Input::ResetSource();
    plat::Application::Reset();
    console_.reset();
  }

  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) plat::PlayerLoop::Step(1.0f / 60.0f);
  }
  // One frame with the mouse at p, the left button held or not.
  void Mouse(plat::Vector2 p, bool held) {
    // A click takes two calls, one held and one not, since each is a frame of its own.
    script->PushMouse(p, held);
    Step();
  }

  static plat::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0, plat::Transform* parent = nullptr) {
    plat::GameObject* g = plat::GameObject::Create(name, parent);
    g->AddComponent<plat::Canvas>()->sortingOrder = sortingOrder;
    return g;
  }
  // A rectangle at (x, y) of size (w, h) in the parent's rectangle, pivot at its bottom-left.
  static plat::GameObject* MakeRect(const std::string& name, plat::GameObject* parent, float x, float y, float w,
                                    float h, bool graphic = true) {
    plat::GameObject* g = plat::GameObject::CreateWith<plat::RectTransform>(name, &parent->transform());
    auto& rt = static_cast<plat::RectTransform&>(g->transform());
    rt.pivot = {0, 0};
    // Both anchors sit on the parent's bottom-left corner, which makes anchoredPosition the plain
    // offset and sizeDelta the plain size.
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = {x, y};
    rt.sizeDelta = {w, h};
    if (graphic) g->AddComponent<plat::Graphic>();
    return g;
  }
  static plat::GameObject* MakeEventSystem() {
    plat::GameObject* g = plat::GameObject::Create("EventSystem");
    g->AddComponent<plat::EventSystem>();
    return g;
  }
  // Names of the interface objects under p, topmost first.
  static std::vector<std::string> Under(plat::Vector2 p) {
    std::vector<plat::RaycastResult> hits;
    plat::EventSystem::current()->RaycastAll(p, hits);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.gameObject ? h.gameObject->name() : "<gone>");
    return names;
  }
  int Logged(plat::LogType type, std::string_view part) { return console_->Count(type, part); }

  plat::ScriptedInputSource* script = nullptr;

 private:
  std::optional<testsupport::ConsoleCapture> console_;
};

// Writes "<object>.<event>" for every event it receives.
class Recorder : public plat::Behaviour,
                 public plat::IPointerDownHandler,
                 public plat::IPointerUpHandler,
                 public plat::IPointerClickHandler,
                 public plat::IBeginDragHandler,
                 public plat::IDragHandler,
                 public plat::IEndDragHandler,
                 public plat::IInitializePotentialDragHandler {
  PLAT_COMPONENT(Recorder, plat::Behaviour, "Tests.UIRecorder")

 public:
  Recorder() = default;
  // A copy writes to the same Log but gets no onEvent callback.
  Recorder(const Recorder& o) : plat::Behaviour(o), log(o.log) {}
  Log* log = nullptr;
  std::function<void(const std::string&)> onEvent;

  void OnPointerDown(plat::PointerEventData&) override { Note("down"); }
  void OnPointerUp(plat::PointerEventData&) override { Note("up"); }
  void OnPointerClick(plat::PointerEventData&) override { Note("click"); }
  void OnInitializePotentialDrag(plat::PointerEventData&) override { Note("mayDrag"); }
  void OnBeginDrag(plat::PointerEventData&) override { Note("beginDrag"); }
  void OnDrag(plat::PointerEventData&) override { Note("drag"); }
  void OnEndDrag(plat::PointerEventData&) override { Note("endDrag"); }

 private:
  void Note(const std::string& e) {
    // The entry is written before the callback runs, so a callback that reads the log finds it
    // there.
    if (log) log->push_back(name() + "." + e);
    if (onEvent) onEvent(e);
  }
};

}  // namespace uitest
