/*
 * Builds, blends and takes apart rotation quaternions, with degrees at the interface and radians
 * inside. The blends and the basis conversion end in Normalize, which replaces zero-length or
 * non-finite results with identity. LookRotation builds an orthonormal basis for FromBasis, or
 * falls back to FromToRotation when the up vector is no help. The clamped blends and RotateTowards
 * feed the unclamped ones. Since q and -q are the same rotation, Angle and the blends must allow
 * for the sign of the dot product.
 */
#include "Platform/Math/Quaternion.h"

namespace plat {
namespace {

// Rotation matrix (orthonormal columns) to quaternion, picking the best-conditioned branch.
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
  // Row/column naming: m[row][col], columns r, u, f.
  float m00 = r.x, m10 = r.y, m20 = r.z;
  float m01 = u.x, m11 = u.y, m21 = u.z;
  float m02 = f.x, m12 = f.y, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // For a rotation matrix the trace is 4w^2 - 1, so a positive one means |w| is above 0.5 and s,
  // which is 4|w|, is a well-sized divisor.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    // The largest diagonal entry marks the largest of x, y and z, which keeps s away from zero. A
    // half turn about x has diagonal (1, -1, -1), so s is 4 and q is (1, 0, 0, 0).
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

// Angle in [0, 360) degrees; -0 and values that round up to 360 become 0.
float WrapDegrees(double rad) {
  double d = rad * (180.0 / 3.14159265358979323846);
  // One addition is enough because the callers pass asin and atan2 results, which are no lower
  // than -pi.
  if (d < 0.0) d += 360.0;
  float f = static_cast<float>(d);
  if (f >= 360.0f || f <= 0.0f) f = 0.0f;
  return f;
}

}  // namespace

Quaternion Quaternion::Normalize(const Quaternion& q) {
  float n = std::sqrt(Dot(q, q));
  // Components around 1e20 overflow the squared length, so they end up as identity too, as does
  // NaN.
  if (n < Mathf::Epsilon * 8.0f || !std::isfinite(n)) return identity;
  float inv = 1.0f / n;
  return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
  Vector3 a = axis.normalized();
  if (a.sqrMagnitude() == 0.0f) return identity;
  float half = angleDeg * Mathf::Deg2Rad * 0.5f;
  // A quaternion holds the half angle: 90 degrees about y gives about (0, 0.707, 0, 0.707).
  float s = std::sin(half);
  return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  // The sine of the half angle, from w as its cosine; Max absorbs rounding that lifts w * w above
  // 1.
  float s = std::sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
  angleDeg = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  // With almost no sine the axis cannot be recovered, so an arbitrary one is given. The angle
  // stays as computed, and w of -1 reports 360.
  if (s < 1e-6f) {
    axis = Vector3::right;
    return;
  }
  axis = Vector3{q.x / s, q.y / s, q.z / s};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  // Y * X * Z, expanded.
  float hx = x * Mathf::Deg2Rad * 0.5f, hy = y * Mathf::Deg2Rad * 0.5f, hz = z * Mathf::Deg2Rad * 0.5f;
  // Z turns a vector first, then X, then Y; eulerAngles relies on this same order.
  float sx = std::sin(hx), cx = std::cos(hx);
  float sy = std::sin(hy), cy = std::cos(hy);
  float sz = std::sin(hz), cz = std::cos(hz);
  return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
          cy * cx * cz + sy * sx * sz};
}

Vector3 Quaternion::eulerAngles() const {
  // In double: the round trip must hold near the poles, where float loses the small terms.
  double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
  if (n == 0.0) return Vector3::zero;
  double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
  // For R = Ry * Rx * Rz: m12 = -sin(ex), m02/m22 give ey, m10/m11 give ez.
  double m12 = 2.0 * (qy * qz - qw * qx);
  double sx = -m12;
  // Rounding can push the sine just past 1, where asin would return NaN.
  if (sx > 1.0) sx = 1.0;
  if (sx < -1.0) sx = -1.0;
  double ex = std::asin(sx), ey, ez;
  // The limit lies about 0.08 degrees from the poles. Closer in, cos(ex) nears zero and so do both
  // arguments of each atan2 here.
  if (std::abs(sx) < 0.999999) {
    ey = std::atan2(2.0 * (qx * qz + qw * qy), 1.0 - 2.0 * (qx * qx + qy * qy));
    ez = std::atan2(2.0 * (qx * qy + qw * qz), 1.0 - 2.0 * (qx * qx + qz * qz));
  } else {
    // Gimbal lock: only y -/+ z is defined; put it all in y.
    ey = std::atan2(-2.0 * (qx * qz - qw * qy), 1.0 - 2.0 * (qy * qy + qz * qz));
    // With ez at 0 the first column of Ry * Rx is (cos ey, 0, -sin ey), which is why ey is read
    // from m20 and m00.
    ez = 0.0;
  }
  return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity;
  Vector3 r = Vector3::Cross(up, f);
  // An up vector that is zero, very short or parallel to forward defines no right axis, so the
  // shortest turn from +z is used.
  if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward, f);
  r = r.normalized();
  // Rebuilding up makes the basis orthogonal even when the given up is tilted; f and r are
  // perpendicular unit vectors, so u needs no normalizing.
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity;
  float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return identity;
  if (d <= -1.0f + 1e-6f) {
    // Opposite: half turn about any axis perpendicular to `from`.
    Vector3 axis = Vector3::Cross(Vector3::right, a);
    // When `from` lies along x the first cross product vanishes, so up supplies the axis.
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
    axis = axis.normalized();
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  Vector3 c = Vector3::Cross(a, b);
  // This is the wanted quaternion scaled by twice the cosine of the half angle, so normalizing is
  // enough. From x to y it is (0, 0, 1, 1), a 90 degree turn about z.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // Abs treats q and -q as equal and so caps the result at 180 degrees; Min keeps acos in its
  // domain.
  float d = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
  return d > kEqualDot ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  float d = Dot(a, b);
  Quaternion e = b;
  if (d < 0.0f) {  // take the shorter way round
    d = -d;
    e = {-b.x, -b.y, -b.z, -b.w};
  }
  float wa, wb;
  // Below about 3.6 degrees of rotation sin(theta) gets too small to divide by, so linear weights
  // take over.
  if (d > 0.9995f) {
    wa = 1.0f - t;
    wb = t;
  } else {
    float theta = std::acos(d);
    float s = std::sin(theta);
    wa = std::sin((1.0f - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return Normalize({a.x * wa + e.x * wb, a.y * wa + e.y * wb, a.z * wa + e.z * wb, a.w * wa + e.w * wb});
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  // Flipping the sign of b's weight takes the shorter way, as negating b does in SlerpUnclamped.
  float s = Dot(a, b) < 0.0f ? -t : t;
  float u = 1.0f - t;
  return Normalize({a.x * u + b.x * s, a.y * u + b.y * s, a.z * u + b.z * s, a.w * u + b.w * s});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  // The zero test must precede the division below.
  if (angle == 0.0f || maxDegrees >= angle) return to;
  // For rotations 90 degrees apart and a limit of 30, t is 1/3. A negative limit turns away from
  // `to`.
  return SlerpUnclamped(from, to, maxDegrees / angle);
}

}  // namespace plat
