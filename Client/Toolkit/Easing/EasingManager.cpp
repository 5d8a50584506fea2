/*
 * Computes eased values by plain arithmetic on (t, b, c, d), without stored state. The In, Out and
 * InOut curves are written out, while the OutIn forms are generated from each family's Out and In.
 * A table in enumeration order leads from an EasingEquation to its curve, and the public lookups
 * fall back to linear for values outside it. The duration must not be 0, since the curves divide
 * by it.
 */
#include "Client/Toolkit/Easing/EasingManager.h"

#include <cmath>
#include <numbers>

namespace Client {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float Pow2(float x) { return std::exp2(x); }

// One bounce arc set: the Out form on which In and InOut are built.
float BounceOut(float t, float b, float c, float d) {
  // Four parabolas of the same steepness, 7.5625 being 2.75 squared. The first reaches c at x =
  // 1/2.75; the next dips to 0.75c at 1.5/2.75 and is back at c at 2/2.75, so the arcs join
  // without a jump.
  float x = t / d;
  if (x < 1.0f / 2.75f) return c * (7.5625f * x * x) + b;
  if (x < 2.0f / 2.75f) {
    x -= 1.5f / 2.75f;
    return c * (7.5625f * x * x + 0.75f) + b;
  }
  if (x < 2.5f / 2.75f) {
    x -= 2.25f / 2.75f;
    return c * (7.5625f * x * x + 0.9375f) + b;
  }
  x -= 2.625f / 2.75f;
  return c * (7.5625f * x * x + 0.984375f) + b;
}

// The Out form run backwards and turned over: at t = 0 it takes BounceOut at d, which is c, and so
// gives b.
float BounceIn(float t, float b, float c, float d) { return c - BounceOut(d - t, 0, c, d) + b; }

// The OutIn form of a family from its Out and In forms.
template <EasingManager::Curve Out, EasingManager::Curve In>
float OutIn(float t, float b, float c, float d) {
  // Each half runs a whole curve at double speed over half the change, and both give b + c/2 in
  // the middle. For Quad with b = 0, c = 1, d = 1, t = 0.25 becomes Out at 0.5 over 0.5, which is
  // 0.375.
  if (t < d / 2) return Out(t * 2, b, c / 2, d);
  return In(t * 2 - d, b + c / 2, c / 2, d);
}

}  // namespace

float EasingManager::Linear(float t, float b, float c, float d) { return c * t / d + b; }

// Quad, Cubic, Quart, Quint.
float EasingManager::QuadEaseIn(float t, float b, float c, float d) {
  t /= d;
  return c * t * t + b;
}
float EasingManager::QuadEaseOut(float t, float b, float c, float d) {
  t /= d;
  return -c * t * (t - 2) + b;
}
float EasingManager::QuadEaseInOut(float t, float b, float c, float d) {
  // In the InOut forms t now runs from 0 to 2, so 1 marks the middle, where both branches give b +
  // c/2.
  t /= d / 2;
  if (t < 1) return c / 2 * t * t + b;
  return -c / 2 * ((t - 1) * (t - 3) - 1) + b;
}
float EasingManager::CubicEaseIn(float t, float b, float c, float d) {
  t /= d;
  return c * t * t * t + b;
}
float EasingManager::CubicEaseOut(float t, float b, float c, float d) {
  // t now runs from -1 to 0, so the cube rises from -1 to 0 and adding 1 gives the progress.
  t = t / d - 1;
  return c * (t * t * t + 1) + b;
}
float EasingManager::CubicEaseInOut(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return c / 2 * t * t * t + b;
  t -= 2;
  return c / 2 * (t * t * t + 2) + b;
}
float EasingManager::QuartEaseIn(float t, float b, float c, float d) {
  t /= d;
  return c * t * t * t * t + b;
}
float EasingManager::QuartEaseOut(float t, float b, float c, float d) {
  t = t / d - 1;
  // An even power of the shifted t is positive, so unlike in Cubic and Quint the sign is turned:
  // the power falls from 1 to 0 while the result rises from b to b + c.
  return -c * (t * t * t * t - 1) + b;
}
float EasingManager::QuartEaseInOut(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return c / 2 * t * t * t * t + b;
  t -= 2;
  return -c / 2 * (t * t * t * t - 2) + b;
}
float EasingManager::QuintEaseIn(float t, float b, float c, float d) {
  t /= d;
  return c * t * t * t * t * t + b;
}
float EasingManager::QuintEaseOut(float t, float b, float c, float d) {
  t = t / d - 1;
  return c * (t * t * t * t * t + 1) + b;
}
float EasingManager::QuintEaseInOut(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return c / 2 * t * t * t * t * t + b;
  t -= 2;
  return c / 2 * (t * t * t * t * t + 2) + b;
}

// Expo: exact ends, since 2^(-10) is not 0.
float EasingManager::ExpoEaseIn(float t, float b, float c, float d) {
  return t == 0 ? b : c * Pow2(10 * (t / d - 1)) + b;
}
float EasingManager::ExpoEaseOut(float t, float b, float c, float d) {
  return t == d ? b + c : c * (1 - Pow2(-10 * t / d)) + b;
}
float EasingManager::ExpoEaseInOut(float t, float b, float c, float d) {
  if (t == 0) return b;
  if (t == d) return b + c;
  t /= d / 2;
  if (t < 1) return c / 2 * Pow2(10 * (t - 1)) + b;
  return c / 2 * (2 - Pow2(-10 * (t - 1))) + b;
}

float EasingManager::CircEaseIn(float t, float b, float c, float d) {
  t /= d;
  // The root needs t/d between -1 and 1; beyond the duration the result is NaN, so callers must
  // not let the time run past d.
  return -c * (std::sqrt(1 - t * t) - 1) + b;
}
float EasingManager::CircEaseOut(float t, float b, float c, float d) {
  t = t / d - 1;
  return c * std::sqrt(1 - t * t) + b;
}
float EasingManager::CircEaseInOut(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
  t -= 2;
  return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
}

float EasingManager::SineEaseIn(float t, float b, float c, float d) {
  // The cosine falls from 1 to 0 over the duration, so -c * cos + c rises from 0 to c.
  return -c * std::cos(t / d * (kPi / 2)) + c + b;
}
float EasingManager::SineEaseOut(float t, float b, float c, float d) { return c * std::sin(t / d * (kPi / 2)) + b; }
float EasingManager::SineEaseInOut(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return c / 2 * std::sin(kPi * t / 2) + b;
  return -c / 2 * (std::cos(kPi * (t - 1) / 2) - 2) + b;
}

// Elastic: amplitude c, so the phase shift is a quarter period.
float EasingManager::ElasticEaseIn(float t, float b, float c, float d) {
  t /= d;
  if (t == 1) return b + c;
  // The period is 0.3 of the duration, and s moves the sine back by a quarter of it. The exact end
  // is returned above; at t = 0 the value is only close to b, as 2^(-10) leaves a small rest.
  const float p = d * 0.3f, s = p / 4;
  t -= 1;
  return -(c * Pow2(10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
}
float EasingManager::ElasticEaseOut(float t, float b, float c, float d) {
  t /= d;
  if (t == 1) return b + c;
  const float p = d * 0.3f, s = p / 4;
  // At t = 0 the shifted sine is -1, so -c + c + b gives exactly b. The swings then shrink around
  // b + c, which means the value passes the end before settling.
  return c * Pow2(-10 * t) * std::sin((t * d - s) * (2 * kPi) / p) + c + b;
}
float EasingManager::ElasticEaseInOut(float t, float b, float c, float d) {
  t /= d / 2;
  if (t == 2) return b + c;
  const float p = d * (0.3f * 1.5f), s = p / 4;
  // v runs from -1 to 1 around the middle. At v = 0 the sine is -1 and both branches give b + c/2.
  const float v = t - 1;
  if (t < 1) return -0.5f * (c * Pow2(10 * v) * std::sin((v * d - s) * (2 * kPi) / p)) + b;
  return c * Pow2(-10 * v) * std::sin((v * d - s) * (2 * kPi) / p) * 0.5f + c + b;
}

float EasingManager::BounceEaseOut(float t, float b, float c, float d) { return BounceOut(t, b, c, d); }
float EasingManager::BounceEaseIn(float t, float b, float c, float d) { return BounceIn(t, b, c, d); }
float EasingManager::BounceEaseInOut(float t, float b, float c, float d) {
  if (t < d / 2) return BounceIn(t * 2, 0, c, d) * 0.5f + b;
  // With b = 0, c = 1, d = 1, t = 0.75 takes BounceOut at 0.5, which is 0.765625, and gives
  // 0.8828125.
  return BounceOut(t * 2 - d, 0, c, d) * 0.5f + c * 0.5f + b;
}

float EasingManager::BackEaseIn(float t, float b, float c, float d) {
  const float s = 1.70158f;
  t /= d;
  // The bracket is negative until t reaches s / (s + 1), about 0.63, so the value first runs
  // backwards past b, by about a tenth of c. Callers must accept results outside the range from b
  // to b + c.
  return c * t * t * ((s + 1) * t - s) + b;
}
float EasingManager::BackEaseOut(float t, float b, float c, float d) {
  const float s = 1.70158f;
  t = t / d - 1;
  return c * (t * t * ((s + 1) * t + s) + 1) + b;
}
float EasingManager::BackEaseInOut(float t, float b, float c, float d) {
  // Each half covers only c/2, so the larger s keeps the overshoot at about a tenth of the whole
  // c.
  const float s = 1.70158f * 1.525f;
  t /= d / 2;
  if (t < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
  t -= 2;
  return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
}

#define CLIENT_EASING_OUTIN_(F)                                             \
  float EasingManager::F##EaseOutIn(float t, float b, float c, float d) {  \
    return OutIn<&EasingManager::F##EaseOut, &EasingManager::F##EaseIn>(t, b, c, d); \
  }
CLIENT_EASING_FAMILIES(CLIENT_EASING_OUTIN_)
#undef CLIENT_EASING_OUTIN_

namespace {

// Indexed by the enumeration's value, so the order Out, In, InOut, OutIn must match the
// enumeration. Both expand the same family list; a new family also needs a higher
// kEasingEquationCount.
constexpr EasingManager::Curve kCurves[kEasingEquationCount] = {
    &EasingManager::Linear,
#define CLIENT_EASING_ROW_(F) \
  &EasingManager::F##EaseOut, &EasingManager::F##EaseIn, &EasingManager::F##EaseInOut, &EasingManager::F##EaseOutIn,
    CLIENT_EASING_FAMILIES(CLIENT_EASING_ROW_)
#undef CLIENT_EASING_ROW_
};

// Linear, value 0, is deliberately not counted, so callers handle it together with unknown values.
bool IsCurve(EasingEquation e) {
  const auto v = static_cast<std::int32_t>(e);
  return v >= 1 && v < kEasingEquationCount;
}

}  // namespace

EasingManager::Curve EasingManager::CurveOf(EasingEquation e) {
  return IsCurve(e) ? kCurves[static_cast<std::int32_t>(e)] : &EasingManager::Linear;
}

float EasingManager::GetEaseProgress(EasingEquation easeType, float linearProgress) {
  if (!IsCurve(easeType)) return linearProgress;
  return kCurves[static_cast<std::int32_t>(easeType)](linearProgress, 0, 1, 1);
}

float EasingManager::GetEaseProgress(EasingEquation easeType, float currentTime, float fistValue, float finalValue,
                                     float duration) {
  return CurveOf(easeType)(currentTime, fistValue, finalValue, duration);
}

EasingEquation EasingManager::GetEaseTypeOpposite(EasingEquation easeType) {
  if (!IsCurve(easeType)) return EasingEquation::Linear;
  const std::int32_t v = static_cast<std::int32_t>(easeType) - 1;
  static constexpr std::int32_t kOpposite[4] = {1, 0, 3, 2};  // Out, In, InOut, OutIn
  // ExpoEaseIn is 6, so v is 5: its family starts at 4, form 1 turns into form 0, and 1 + 4 + 0 =
  // 5 is ExpoEaseOut.
  return static_cast<EasingEquation>(1 + v / 4 * 4 + kOpposite[v % 4]);
}

void EasingManager::Reflect(plat::TypeBuilder<EasingManager>& t) {
  t.Constructor<>();
  t.Method("Linear", &EasingManager::Call<&EasingManager::Linear>);
#define CLIENT_EASING_REFLECT_(F)                                                  \
  t.Method(#F "EaseOut", &EasingManager::Call<&EasingManager::F##EaseOut>);       \
  t.Method(#F "EaseIn", &EasingManager::Call<&EasingManager::F##EaseIn>);         \
  t.Method(#F "EaseInOut", &EasingManager::Call<&EasingManager::F##EaseInOut>);   \
  t.Method(#F "EaseOutIn", &EasingManager::Call<&EasingManager::F##EaseOutIn>);
  CLIENT_EASING_FAMILIES(CLIENT_EASING_REFLECT_)
#undef CLIENT_EASING_REFLECT_
  t.Method("GetEaseProgress", &EasingManager::Progress1);
  t.Method("GetEaseProgress", &EasingManager::Progress5);
  t.Method("GetEaseTypeOpposite", &EasingManager::Opposite);
}

}  // namespace Client
