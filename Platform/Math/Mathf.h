#pragma once
// Scalar helpers with the engine's edge semantics (float throughout, no fast-math assumptions).
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace plat {

struct Mathf {
  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // The smallest positive float (a subnormal), as the engine defines it.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

  static inline float Sin(float f) { return std::sin(f); }
  static inline float Cos(float f) { return std::cos(f); }
  static inline float Tan(float f) { return std::tan(f); }
  static inline float Asin(float f) { return std::asin(f); }
  static inline float Acos(float f) { return std::acos(f); }
  static inline float Atan(float f) { return std::atan(f); }
  static inline float Atan2(float y, float x) { return std::atan2(y, x); }
  static inline float Sqrt(float f) { return std::sqrt(f); }
  static inline float Pow(float f, float p) { return std::pow(f, p); }
  static inline float Exp(float f) { return std::exp(f); }
  static inline float Log(float f) { return std::log(f); }
  static inline float Log10(float f) { return std::log10(f); }
  static constexpr float Abs(float f) { return f < 0.0f ? -f : f; }
  static constexpr int Abs(int v) { return v < 0 ? -v : v; }
  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  static constexpr int Min(int a, int b) { return a < b ? a : b; }
  static constexpr int Max(int a, int b) { return a > b ? a : b; }

  // 1 for zero and positive values, -1 for negative ones.
  static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

  static inline float Floor(float f) { return std::floor(f); }
  static inline float Ceil(float f) { return std::ceil(f); }
  // Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
  static inline float Round(float f) { return std::nearbyint(f); }
  static inline int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
  static inline int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
  static inline int RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }

  static constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static constexpr float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // 0 when a == b.
  static constexpr float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
  static constexpr float MoveTowards(float current, float target, float maxDelta) {
    return Abs(target - current) <= maxDelta ? target : current + Sign(target - current) * maxDelta;
  }

  // Relative tolerance of 1e-6, with a floor of a few subnormals for values near zero.
  static constexpr bool Approximately(float a, float b) {
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
  }

  // t wrapped into [0, length].
  static inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
  // t bounced between 0 and length.
  static inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
  }
  // Shortest signed difference between two angles in degrees, in (-180, 180].
  static inline float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
  }
  static inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
  static inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return MoveTowards(current, current + d, maxDelta);
  }

  static constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }

  // Critically damped spring towards target; never overshoots it.
  static inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                                 float maxSpeed = Infinity) {
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    if ((original - current > 0.0f) == (out > original)) {
      out = original;
      velocity = deltaTime > 0.0f ? (out - original) / deltaTime : 0.0f;
    }
    return out;
  }

  static constexpr bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
  // Smallest power of two >= v; 0 for v <= 0 and for v above 2^30 (no int power of two fits).
  static constexpr int NextPowerOfTwo(int v) {
    if (v <= 0 || v > (1 << 30)) return 0;
    return static_cast<int>(std::bit_ceil(static_cast<unsigned>(v)));
  }
  // The nearer of the powers of two around v (the larger one on a tie).
  static constexpr int ClosestPowerOfTwo(int v) {
    if (v <= 1) return 1;
    if (v >= (1 << 30)) return 1 << 30;
    int hi = NextPowerOfTwo(v);
    int lo = hi >> 1;
    return (v - lo) < (hi - v) ? lo : hi;
  }
};

}  // namespace plat
