/*
 * Keeps keys sorted by time, one per time, and interpolates between them. The editing methods
 * preserve that order because Evaluate's binary search depends on it. Evaluate wraps an outside
 * time into the key range, answers the ends directly and leaves times between two keys to Hermite.
 * The factories shape their curves through the tangents of two keys.
 */
#include "Platform/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "Platform/Math/Mathf.h"

namespace plat {
namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// With keys from 1 to 3, time 3.5 is 2.5 past the start: Loop gives 1 + 0.5 = 1.5, PingPong runs
// back to 1 + 1.5 = 2.5, and the other modes give 3.
float Wrap(float t, float start, float end, WrapMode mode) {
  float len = end - start;
  switch (mode) {
    case WrapMode::Loop:
      return start + Mathf::Repeat(t - start, len);
    case WrapMode::PingPong:
      return start + Mathf::PingPong(t - start, len);
    default:
      return Mathf::Clamp(t, start, end);
  }
}

float Hermite(const Keyframe& a, const Keyframe& b, float t) {
  float dt = b.time - a.time;
  if (dt <= 0.0f) return b.value;
  // Must come before the tangents are used: an infinite one times a zero weight would give NaN.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  float s = (t - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  // Tangents are per unit of time while `s` runs from 0 to 1, so a slope of 3 over a segment of
  // length 2 becomes 6.
  float m0 = a.outTangent * dt, m1 = b.inTangent * dt;
  return (2.0f * s3 - 3.0f * s2 + 1.0f) * a.value + (s3 - 2.0f * s2 + s) * m0 + (-2.0f * s3 + 3.0f * s2) * b.value +
         (s3 - s2) * m1;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  // The stable sort leaves keys of equal time in the order given, so `unique` keeps the first of
  // them.
  std::stable_sort(keys.begin(), keys.end(), ByTime);
  keys.erase(
      std::unique(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
      keys.end());
  keys_ = std::move(keys);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  const Keyframe& first = keys_.front();
  const Keyframe& last = keys_.back();
  if (keys_.size() == 1) return first.value;
  if (time < first.time)
    time = Wrap(time, first.time, last.time, preWrapMode);
  else if (time > last.time)
    time = Wrap(time, first.time, last.time, postWrapMode);
  // A time exactly at the last key is not wrapped, so even a looping curve gives its end value
  // there.
  if (time >= last.time) return last.value;
  if (!(time > first.time)) return first.value;  // also NaN (a NaN time, or an infinite one looped)
  // First key strictly after `time`; its left neighbour starts the segment.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  // `time` lies strictly between the first and last keys here, so both neighbours exist.
  return Hermite(*(it - 1), *it, time);
}

int AnimationCurve::AddKey(const Keyframe& key) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
  if (it != keys_.end() && it->time == key.time) return -1;
  it = keys_.insert(it, key);
  return static_cast<int>(it - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= length()) return -1;
  // Clashes are looked for before the erase, so a refused move loses no key. The key itself is
  // skipped, as it may keep its time.
  for (int i = 0; i < length(); ++i)
    if (i != index && keys_[static_cast<std::size_t>(i)].time == key.time) return -1;
  keys_.erase(keys_.begin() + index);
  return AddKey(key);
}

bool AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) return false;
  keys_.erase(keys_.begin() + index);
  return true;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero below; the single key holds v0, and v1 is dropped.
  if (t0 == t1) return AnimationCurve({Keyframe{t0, v0}});
  float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({Keyframe{t0, v0}});
  // Flat tangents give an S-shape: from 0 to 1, a quarter of the way in time yields 0.15625, and
  // halfway yields 0.5.
  return AnimationCurve({Keyframe{t0, v0}, Keyframe{t1, v1}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  if (t0 == t1) return AnimationCurve({Keyframe{t0, value}});
  return AnimationCurve({Keyframe{t0, value}, Keyframe{t1, value}});
}

}  // namespace plat
