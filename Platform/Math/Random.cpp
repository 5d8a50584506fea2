/*
 * Turns the generator's uniform floats into random points and rotations, and owns the process-wide
 * generator. Samplers take several draws per call, so changing how many one uses alters everything
 * a seeded stream yields afterwards.
 */
#include "Platform/Math/Random.h"

#include <random>

namespace plat {

Vector2 RandomGenerator::insideUnitCircle() {
  float angle = value() * 2.0f * Mathf::PI;
  // Area grows with r squared, so the root keeps density even: a draw of 0.25 gives r = 0.5,
  // enclosing a quarter of the disc.
  float r = std::sqrt(value());
  return {r * std::cos(angle), r * std::sin(angle)};
}

Vector3 RandomGenerator::onUnitSphere() {
  float z = Range(-1.0f, 1.0f);
  float angle = value() * 2.0f * Mathf::PI;
  float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 RandomGenerator::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

Quaternion RandomGenerator::rotation() {
  // Shoemake's uniform unit quaternion.
  float u1 = value(), u2 = value() * 2.0f * Mathf::PI, u3 = value() * 2.0f * Mathf::PI;
  float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  return Quaternion::Normalize({a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)});
}

RandomGenerator& Random::Global() {
  static RandomGenerator g(std::random_device{}());
  return g;
}

}  // namespace plat
