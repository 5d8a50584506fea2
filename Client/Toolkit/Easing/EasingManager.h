#pragma once
// Penner's easing equations: linear and ten curve families in the Out, In, InOut and OutIn forms.
// Every curve takes (t, b, c, d): elapsed time, start value, total change, duration.
#include <cstdint>

#include "Platform/Runtime/Enum.h"
#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/TypeBuilder.h"

namespace Client {

// Family f (Quad = 0 ... Back = 9) and form k (Out, In, InOut, OutIn) have the value 1 + 4f + k.
#define CLIENT_EASING_FAMILIES(X) X(Quad) X(Expo) X(Cubic) X(Quart) X(Quint) X(Circ) X(Sine) X(Elastic) X(Bounce) X(Back)

enum class EasingEquation : std::int32_t {
  Linear = 0,
#define CLIENT_EASING_ENUM_(F) F##EaseOut, F##EaseIn, F##EaseInOut, F##EaseOutIn,
  CLIENT_EASING_FAMILIES(CLIENT_EASING_ENUM_)
#undef CLIENT_EASING_ENUM_
};
PLAT_ENUM(EasingEquation, "Client.EasingEquation", Linear, QuadEaseOut, QuadEaseIn, QuadEaseInOut, QuadEaseOutIn,
          ExpoEaseOut, ExpoEaseIn, ExpoEaseInOut, ExpoEaseOutIn, CubicEaseOut, CubicEaseIn, CubicEaseInOut,
          CubicEaseOutIn, QuartEaseOut, QuartEaseIn, QuartEaseInOut, QuartEaseOutIn, QuintEaseOut, QuintEaseIn,
          QuintEaseInOut, QuintEaseOutIn, CircEaseOut, CircEaseIn, CircEaseInOut, CircEaseOutIn, SineEaseOut,
          SineEaseIn, SineEaseInOut, SineEaseOutIn, ElasticEaseOut, ElasticEaseIn, ElasticEaseInOut,
          ElasticEaseOutIn, BounceEaseOut, BounceEaseIn, BounceEaseInOut, BounceEaseOutIn, BackEaseOut, BackEaseIn,
          BackEaseInOut, BackEaseOutIn)

inline constexpr int kEasingEquationCount = 41;

class EasingManager : public plat::Object {
  PLAT_TYPE(EasingManager, plat::Object, "Client.EasingManager")

 public:
  using Curve = float (*)(float t, float b, float c, float d);

  static void Reflect(plat::TypeBuilder<EasingManager>& t);

  static float Linear(float t, float b, float c, float d);
#define CLIENT_EASING_DECL_(F)                               \
  static float F##EaseOut(float t, float b, float c, float d);   \
  static float F##EaseIn(float t, float b, float c, float d);    \
  static float F##EaseInOut(float t, float b, float c, float d); \
  static float F##EaseOutIn(float t, float b, float c, float d);
  CLIENT_EASING_FAMILIES(CLIENT_EASING_DECL_)
#undef CLIENT_EASING_DECL_

  // The curve of a value; Linear for values outside the enumeration.
  static Curve CurveOf(EasingEquation e);

  // The curve at t = linearProgress with b = 0, c = 1, d = 1; Linear and values outside 1..40
  // give linearProgress unchanged.
  static float GetEaseProgress(EasingEquation easeType, float linearProgress);
  // The curve with b = fistValue and c = finalValue (a total change, not an end value).
  static float GetEaseProgress(EasingEquation easeType, float currentTime, float fistValue, float finalValue,
                               float duration);
  // Out <-> In and InOut <-> OutIn within the family; Linear for Linear and unknown values.
  static EasingEquation GetEaseTypeOpposite(EasingEquation easeType);

 private:
  // The module calls the curves on an instance (the constructor does nothing).
  template <Curve F>
  float Call(float t, float b, float c, float d) const {
    return F(t, b, c, d);
  }
  float Progress1(EasingEquation e, float p) const { return GetEaseProgress(e, p); }
  float Progress5(EasingEquation e, float t, float b, float c, float d) const { return GetEaseProgress(e, t, b, c, d); }
  EasingEquation Opposite(EasingEquation e) const { return GetEaseTypeOpposite(e); }
};

}  // namespace Client
