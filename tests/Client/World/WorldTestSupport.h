/*
 * Gives each test its own engine state on top of runtime objects that are global to the process.
 * The player loop, application settings and core services are reset both before and after a test,
 * so nothing passes from one test to the next. In between, a test builds its scene, moves time on
 * with Step and asks the console capture what was logged. The Near helpers compare vectors and
 * print both sides when they differ.
 */
#pragma once
// Shared by the world-map tests: a fresh scene runtime on the manual clock, default application
// settings, captured console lines, and a perspective camera looking down at the ground.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string_view>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Scene/Engine.h"
#include "Support/ConsoleCapture.h"
#include "Tavorine/Core/CoreUtils.h"

namespace worldtest {

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::Console::SetEcho(false);
    plat::PlayerLoop::Reset();
    plat::Application::Reset();
    Tavorine::CoreUtils::ClearCore();
    console.emplace();
  }
  void TearDown() override {
    // Echo is off during a test, so the captured lines are printed here when it failed. This has
    // to come before the capture is destroyed below.
    if (HasFailure())
      for (const auto& l : console->Lines()) std::fprintf(stderr, "console: %s\n", l.text.c_str());
    console.reset();
    plat::PlayerLoop::Reset();
    plat::Application::Reset();
    Tavorine::CoreUtils::ClearCore();
    plat::Console::SetEcho(true);
  }
  static void Step(int frames = 1, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) plat::PlayerLoop::Step(dt);
  }
  int Logged(plat::LogType type, std::string_view part) { return console->Count(type, part); }
  int Logged(std::string_view part) { return console->Count(part); }

  // A main camera at `pos` looking along (0, -0.7, 0.7) (45 degrees down, toward +z).
  static plat::Camera* MakeCamera(plat::Vector3 pos, float fov = 30.0f, const char* name = "WorldCamera") {
    plat::GameObject* go = plat::GameObject::Create(name);
    go->transform().SetPosition(pos);
    go->transform().SetEulerAngles({45.0f, 0.0f, 0.0f});
    auto* cam = go->AddComponent<plat::Camera>();
    cam->fieldOfView = fov;
    cam->isMainCamera = true;
    return cam;
  }

  // Optional so that capturing starts at the end of SetUp, after the resets, and ends in TearDown
  // before the next ones.
  std::optional<testsupport::ConsoleCapture> console;
};

// The tolerance applies to the length of the difference, not to each axis. A NaN component fails
// the comparison, since NaN <= eps is false.
inline ::testing::AssertionResult Near(plat::Vector3 a, plat::Vector3 b, float eps = 1e-3f) {
  if ((a - b).magnitude() <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}
inline ::testing::AssertionResult Near(plat::Vector2 a, plat::Vector2 b, float eps = 1e-3f) {
  if ((a - b).magnitude() <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

}  // namespace worldtest
