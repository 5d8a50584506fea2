/*
 * Gives the input tests a complete small world in which a scripted finger or mouse state goes in
 * and a list of text lines comes out. Frame() and MouseFrame() queue one state and call Pass(),
 * which steps the player loop and then the manager; the callbacks set by Listen() append to log,
 * and Take() hands over and empties it. Much of the state is global to the process, so SetUp()
 * resets it before building and TearDown() clears it again. A derived fixture that overrides
 * SetUp() has to call this one first.
 */
#pragma once
// A headless 800 x 600 screen with scripted input, an event system, an interface root with the
// background catcher behind everything, the input module initialised, and callbacks that write
// what they receive into one log ("every.begin 10,20", "2d.end 5,6", "zoom 400,300 1.5" ...).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Input/Input.h"
#include "Platform/Input/ScriptedInputSource.h"
#include "Platform/Scene/Layers.h"
#include "Platform/Scene/PlayerLoop.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Graphic.h"
#include "Platform/UI/RectTransform.h"
#include "Support/ConsoleCapture.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Input/InputHandler.h"
#include "Tavorine/Core/Input/InputManager.h"
#include "Tavorine/Core/Plugin/PluginManager.h"

namespace inputtest {

using Log = std::vector<std::string>;
using Finger = plat::ScriptedInputSource::Finger;

class InputTest : public ::testing::Test {
 protected:
  // Tests put colliders on this number; SetUp() gives it the name "RaycastCollider".
  static constexpr int kColliderLayer = 8;

  void SetUp() override {
    console_.emplace();
    plat::AppSettings s;
    s.screenWidth = 800;
    s.screenHeight = 600;
    plat::Application::Configure(s);
    plat::PlayerLoop::Reset();
    plat::Layers::ResetNames();
    plat::Layers::SetName(kColliderLayer, "RaycastCollider");
    script = &plat::Input::SetSource(std::make_unique<plat::ScriptedInputSource>());
    // A static flag, so a value left by an earlier test would carry over into this one.
    Tavorine::InputManager::IsBgActived = false;
    plat::GameObject::Create("EventSystem")->AddComponent<plat::EventSystem>();
    root = plat::GameObject::Create("UIRoot");
    root->AddComponent<plat::Canvas>();
    // Made as the root's first child, so that rectangles added later lie in front of it, and
    // before Init(), which makes a catcher itself, with a warning, when it finds none.
    if (WithCatcher()) {
      catcher = Rect("InputBg", root, 0, 0, 800, 600);
      catcher->AddComponent<Tavorine::InputHandler>();
    }
    mgr = std::make_shared<Tavorine::InputManager>();
    mgr->Init();
    Listen();
  }
  // The manager goes first, while the platform around it still stands, and the console capture
  // last, so that messages logged during the teardown are still caught.
  void TearDown() override {
    mgr.reset();
    if (auto m = Tavorine::PluginManager::Current()) m->Shut();
    Tavorine::CoreUtils::ClearCore();
    plat::PlayerLoop::Reset();
    plat::Layers::ResetNames();
    plat::Input::ResetSource();
    plat::Application::Reset();
    console_.reset();
  }
  // Called from SetUp(), so an override takes effect before the scene is built. When it returns
  // false, catcher stays null.
  virtual bool WithCatcher() const { return true; }

  // One frame: the scripted state, the loop's frame (interface events), then the module's pass.
  void Frame(std::vector<Finger> fingers) {
    script->PushTouches(std::move(fingers));
    Pass();
  }
  void Touch(float x, float y) { Frame({{0, {x, y}}}); }
  void Lift() { Frame({}); }
  void MouseFrame(float x, float y, bool held) {
    script->PushMouse({x, y}, held);
    Pass();
  }
  void Pass() {
    // The loop steps first so that the interface events of the queued state, such as a press on
    // the catcher, are delivered before Update() looks at them.
    plat::PlayerLoop::Step(1.0f / 60.0f);
    mgr->Update();
  }

  // An interface rectangle in the parent's pixels (pivot bottom-left), with a graphic.
  static plat::GameObject* Rect(const std::string& name, plat::GameObject* parent, float x, float y, float w,
                                float h) {
    plat::GameObject* g = plat::GameObject::CreateWith<plat::RectTransform>(name, &parent->transform());
    auto& rt = static_cast<plat::RectTransform&>(g->transform());
    rt.pivot = {0, 0};
    // Equal anchors make sizeDelta the size itself, and the zero pivot makes (x, y) the lower left
    // corner.
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = {x, y};
    rt.sizeDelta = {w, h};
    g->AddComponent<plat::Graphic>();
    return g;
  }

  void Listen() {
    mgr->AddTouchEvent(Note("every.begin"), Note("every.move"), Note("every.end"));
    mgr->AddTouch2DEvent(Note("2d.begin"), Note("2d.move"), Note("2d.end"));
    mgr->SetTouchZoomEvent(Note("zoom.begin"), [this](int x, int y, float r) {
      char buf[64];
      // Four significant digits without trailing zeros: a ratio of 0.5 is written "0.5" and 1 as
      // "1".
      std::snprintf(buf, sizeof buf, "zoom %d,%d %.4g", x, y, r);
      log.push_back(buf);
    });
    mgr->SetTouch3DEvent(Note3D("3d.begin"), Note3D("3d.hit"), Note3D("3d.end"), Note3D("3d.outside"));
  }
  Tavorine::TouchEvent Note(std::string what) {
    return [this, what](int x, int y) { log.push_back(what + " " + std::to_string(x) + "," + std::to_string(y)); };
  }
  Tavorine::Touch3DEvent Note3D(std::string what) {
    // The slash is written even when a name is empty: a release outside reads "Army1/", one over
    // nothing "/".
    return [this, what](int x, int y, const std::string& parent, const std::string& collider) {
      log.push_back(what + " " + std::to_string(x) + "," + std::to_string(y) + " " + parent + "/" + collider);
    };
  }
  // The log since the last call.
  Log Take() {
    Log l;
    l.swap(log);
    return l;
  }
  int Logged(plat::LogType type, std::string_view part) { return console_->Count(type, part); }

  // Not owned: the platform's input holds the source until it is replaced or reset.
  plat::ScriptedInputSource* script = nullptr;
  plat::GameObject* root = nullptr;
  plat::GameObject* catcher = nullptr;
  std::shared_ptr<Tavorine::InputManager> mgr;
  Log log;

 private:
  std::optional<testsupport::ConsoleCapture> console_;
};

}  // namespace inputtest
