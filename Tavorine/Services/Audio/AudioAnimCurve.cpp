/*
 * Keeps named curves as a list of pairs, the form in which content is read and written, and finds
 * them through a map built from that list. The setters change only the list and clear built_, so
 * the next lookup rebuilds the map; code that edits curveArray_ directly after a build gets no
 * such refresh. Pointers from Curves and GetCurve last only until the next build.
 */
#include "Tavorine/Services/Audio/AudioAnimCurve.h"

#include <stdexcept>

#include "Tavorine/Core/Errors.h"

namespace Tavorine {

void AudioAnimCurve::Reflect(plat::TypeBuilder<AudioAnimCurve>& t) {
  t.Property("keys", &AudioAnimCurve::keys, &AudioAnimCurve::SetKeys)
      .Property("curves", &AudioAnimCurve::curves, &AudioAnimCurve::SetCurves)
      .Method("Evaluate", &AudioAnimCurve::Evaluate);
}

void AudioAnimCurve::Awake() { Build(); }

void AudioAnimCurve::Build() {
  // Set even when there are no pairs, so an empty list is not built again on every lookup.
  built_ = true;
  if (curveArray_.empty()) {
    curves_.reset();
    return;
  }
  curves_.emplace();
  for (const CurvePair& p : curveArray_) (*curves_)[p.Key] = p.Curve;
}

const CurveMap* AudioAnimCurve::Curves() {
  if (!built_) Build();
  return curves_ ? &*curves_ : nullptr;
}

const plat::AnimationCurve* AudioAnimCurve::GetCurve(std::string_view key) {
  const CurveMap* m = Curves();
  if (!m) return nullptr;
  auto it = m->find(key);
  return it == m->end() ? nullptr : &it->second;
}

float AudioAnimCurve::Evaluate(const std::string& key, float t) {
  const plat::AnimationCurve* c = GetCurve(key);
  return c ? c->Evaluate(t) : 0.0f;
}

std::vector<std::string> AudioAnimCurve::keys() const {
  std::vector<std::string> out;
  for (const CurvePair& p : curveArray_) out.push_back(p.Key);
  return out;
}

void AudioAnimCurve::SetKeys(std::vector<std::string> keys) {
  // Existing pairs keep their curves, so keys may be set after curves as well as before; pairs
  // beyond the last key are dropped.
  curveArray_.resize(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) curveArray_[i].Key = std::move(keys[i]);
  built_ = false;
}

std::vector<std::vector<float>> AudioAnimCurve::curves() const {
  std::vector<std::vector<float>> out;
  for (const CurvePair& p : curveArray_) {
    std::vector<float>& f = out.emplace_back();
    for (const plat::Keyframe& k : p.Curve.keys()) f.insert(f.end(), {k.time, k.value, k.inTangent, k.outTangent});
  }
  return out;
}

void AudioAnimCurve::SetCurves(std::vector<std::vector<float>> curves) {
  if (curves.size() > curveArray_.size()) curveArray_.resize(curves.size());
  for (size_t i = 0; i < curves.size(); ++i) {
    const auto& f = curves[i];
    // Eight numbers make two keyframes, an empty list makes a curve with none, and six are
    // refused.
    if (f.size() % 4 != 0) throw ArgumentError("AudioAnimCurve: a curve is not whole keyframes of 4 numbers");
    std::vector<plat::Keyframe> k;
    for (size_t j = 0; j < f.size(); j += 4) k.emplace_back(f[j], f[j + 1], f[j + 2], f[j + 3]);
    curveArray_[i].Curve = plat::AnimationCurve(std::move(k));
  }
  built_ = false;
}

}  // namespace Tavorine
