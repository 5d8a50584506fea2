/*
 * Implements the vector operations that turn or ease one vector towards another, plus building a
 * perpendicular pair. Turning splits a vector into direction and length, rotates the direction in
 * the plane of both inputs, then puts the length back. Vectors too short to have a direction fall
 * back to straight-line movement.
 */
#include "Platform/Math/Vector3.h"

namespace plat {
namespace {

// A unit vector perpendicular to unit `a`, towards unit `b` when they are not (anti)parallel.
Vector3 PerpendicularTowards(const Vector3& a, const Vector3& b) {
  // Removing b's part along a leaves the perpendicular remainder, which vanishes when they are
  // (anti)parallel.
  Vector3 p = b - a * Vector3::Dot(a, b);
  if (p.sqrMagnitude() > 1e-12f) return p.normalized();
  p = Vector3::Cross(a, Vector3::up);
  // Up fails as a helper axis when a is itself nearly vertical.
  if (p.sqrMagnitude() < 1e-6f) p = Vector3::Cross(a, Vector3::right);
  return p.normalized();
}

// Unit a turned by `angle` radians in the plane of a and perpendicular p.
Vector3 Turn(const Vector3& a, const Vector3& p, float angle) { return a * std::cos(angle) + p * std::sin(angle); }

}  // namespace

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
  float ma = a.magnitude(), mb = b.magnitude();
  if (ma < kNormalizeEpsilon || mb < kNormalizeEpsilon) return LerpUnclamped(a, b, t);
  Vector3 da = a / ma, db = b / mb;
  float theta = std::acos(Mathf::Clamp(Dot(da, db), -1.0f, 1.0f));
  // Length blends separately from angle: (1, 0, 0) to (0, 3, 0) at 0.5 gives length 2 at 45
  // degrees.
  float m = ma + (mb - ma) * t;
  if (theta < 1e-6f) return LerpUnclamped(da, db, t).normalized() * m;
  return Turn(da, PerpendicularTowards(da, db), theta * t) * m;
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadians,
                               float maxMagnitudeDelta) {
  float ma = current.magnitude(), mb = target.magnitude();
  if (ma < kNormalizeEpsilon || mb < kNormalizeEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);
  Vector3 da = current / ma, db = target / mb;
  float theta = std::acos(Mathf::Clamp(Dot(da, db), -1.0f, 1.0f));
  // Turn and length have independent limits, so one may finish first.
  float m = Mathf::MoveTowards(ma, mb, maxMagnitudeDelta);
  if (maxRadians >= theta) return db * m;
  return Turn(da, PerpendicularTowards(da, db), maxRadians) * m;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates exp(-x) for x >= 0: x = 1 gives 1 / 2.715, about 0.368.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  Vector3 goal = current - change;
  Vector3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  Vector3 out = goal + (change + temp) * e;
  // Do not overshoot the original target.
  if (Dot(target - current, out - target) > 0.0f) {
    out = target;
    // Clearing the velocity stops the next call from carrying on past the target.
    velocity = zero;
  }
  return out;
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
  normal = normal.normalized();
  if (normal.sqrMagnitude() == 0.0f) normal = forward;
  tangent = ProjectOnPlane(tangent, normal).normalized();
  // Passing the normal twice leaves no remainder, forcing the helper's cross-product fallback.
  if (tangent.sqrMagnitude() == 0.0f) tangent = PerpendicularTowards(normal, normal);
}

}  // namespace plat
