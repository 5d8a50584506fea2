/*
 * Gives the math tests tolerant comparisons and conversions between the plat types and glm, so
 * that glm can act as the reference. The comparisons return an AssertionResult, which lets
 * EXPECT_TRUE print both values on failure.
 */
#pragma once
#define GLM_ENABLE_EXPERIMENTAL
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Platform/Math/Matrix4x4.h"

namespace mathtest {

// The tolerance is absolute and applies per component, so large coordinates need a larger tol. A
// NaN component fails, because its comparison is false.
inline ::testing::AssertionResult Near(const plat::Vector3& a, const plat::Vector3& b, float tol = 1e-4f) {
  if (std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// Same rotation (q or -q).
inline ::testing::AssertionResult SameRotation(const plat::Quaternion& a, const plat::Quaternion& b,
                                               float tol = 1e-4f) {
  // For unit quaternions the dot product is the cosine of half the angle between them. The default
  // 1e-4 therefore lets about 1.6 degrees through; pass a smaller tol for a strict check.
  if (std::abs(std::abs(plat::Quaternion::Dot(a, b)) - 1.0f) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                       << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

// The tolerance grows with the expected element once that exceeds 1. glm indexes by column first,
// hence g[c][r] against a(r, c).
inline ::testing::AssertionResult Near(const plat::Matrix4x4& a, const glm::mat4& g, float tol = 1e-4f) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::abs(a(r, c) - g[c][r]) > tol * std::max(1.0f, std::abs(g[c][r])))
        return ::testing::AssertionFailure() << "element (" << r << ", " << c << "): " << a(r, c) << " vs " << g[c][r];
  return ::testing::AssertionSuccess();
}

inline glm::vec3 G(const plat::Vector3& v) { return {v.x, v.y, v.z}; }
inline plat::Vector3 P(const glm::vec3& v) { return {v.x, v.y, v.z}; }
// glm's constructor takes w first, while plat::Quaternion lists it last.
inline glm::quat G(const plat::Quaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }
inline plat::Quaternion P(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace mathtest
