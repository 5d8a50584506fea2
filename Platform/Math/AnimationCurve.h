#pragma once
// Keyframed float curve: cubic Hermite between neighbouring keys, using the left key's outTangent
// and the right key's inTangent (value per unit time) scaled by the segment length. An infinite
// tangent on either side makes the segment a step holding the left value. Outside the key range the
// wrap modes apply. Evaluate does not allocate.
#include <cstddef>
#include <span>
#include <vector>

namespace plat {

enum class WrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct Keyframe {
  float time = 0.0f, value = 0.0f, inTangent = 0.0f, outTangent = 0.0f;

  constexpr Keyframe() = default;
  constexpr Keyframe(float t, float v) : time(t), value(v) {}
  constexpr Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys are sorted by time; of keys sharing a time only the first is kept.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // Once, Clamp, ClampForever and Default hold the end value.
  WrapMode preWrapMode = WrapMode::ClampForever;
  WrapMode postWrapMode = WrapMode::ClampForever;

  // 0 with no keys; the key's value with one.
  float Evaluate(float time) const;

  std::span<const Keyframe> keys() const { return keys_; }
  void SetKeys(std::vector<Keyframe> keys);
  int length() const { return static_cast<int>(keys_.size()); }
  const Keyframe& operator[](int i) const { return keys_[static_cast<std::size_t>(i)]; }

  // Index of the new key, or -1 when a key already sits at that time. The (time, value) form adds
  // flat tangents.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }
  // Replaces key `index` (which may move in time); returns its new index, or -1 when the index is out
  // of range or another key already sits at the new time (the curve is then unchanged).
  int MoveKey(int index, const Keyframe& key);
  // False when the index is out of range.
  bool RemoveKey(int index);

  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Smooth start and end (flat tangents).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace plat
