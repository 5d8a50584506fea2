#pragma once
// The component of the curve asset "CustomAudioCurves": the custom rolloff curves of the 3D
// presets by key. In content, "keys" names the curves and "curves" gives each one's keyframes as
// a flat list of (time, value, inTangent, outTangent) quadruples at the same position:
//
//   {"type": "Tavorine.AudioAnimCurve",
//    "fields": {"keys": ["RolloffSoft"], "curves": [[0, 1, 0, 0,  1, 0, 0, 0]]}}
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Math/AnimationCurve.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Tavorine/Services/Audio/AudioConfig.h"

namespace Tavorine {

class AudioAnimCurve : public plat::Behaviour {
  PLAT_COMPONENT(AudioAnimCurve, plat::Behaviour, "Tavorine.AudioAnimCurve")

 public:
  static void Reflect(plat::TypeBuilder<AudioAnimCurve>& t);

  struct CurvePair {
    std::string Key;
    plat::AnimationCurve Curve;
  };

  AudioAnimCurve() = default;
  AudioAnimCurve(const AudioAnimCurve&) = default;

  std::vector<CurvePair> curveArray_;
  std::optional<CurveMap> curves_;

  // Builds curves_ from curveArray_ (a later pair with a key replaces an earlier); no array
  // leaves the map absent.
  void Awake() override;
  // Also builds the map when Awake has not run (a template that was never instantiated).
  const CurveMap* Curves();
  const plat::AnimationCurve* GetCurve(std::string_view key);
  // 0 without such a curve.
  float Evaluate(const std::string& key, float t);

  // ---- content ----
  std::vector<std::string> keys() const;
  void SetKeys(std::vector<std::string> keys);
  std::vector<std::vector<float>> curves() const;
  // ArgumentError (std::invalid_argument) when a list is not whole quadruples.
  void SetCurves(std::vector<std::vector<float>> curves);

 private:
  void Build();
  bool built_ = false;
};

}  // namespace Tavorine
