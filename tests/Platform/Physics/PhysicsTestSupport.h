#pragma once
// Shared by the camera and ray cast tests: a fresh scene runtime and default application settings
// per test, and vector comparisons with a tolerance.
#include <gtest/gtest.h>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Scene/Engine.h"

namespace phystest {

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::Console::SetEcho(false);
    plat::PlayerLoop::Reset();
    plat::Application::Reset();
    plat::Physics::queriesHitTriggers = true;
  }
  void TearDown() override {
    plat::PlayerLoop::Reset();
    plat::Application::Reset();
    plat::Physics::queriesHitTriggers = true;
    plat::Console::SetEcho(true);
  }
};

inline ::testing::AssertionResult Near(const plat::Vector3& a, const plat::Vector3& b, float eps = 1e-4f) {
  const float d = (a - b).magnitude();
  if (d <= eps * plat::Mathf::Max(1.0f, b.magnitude())) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

}  // namespace phystest
