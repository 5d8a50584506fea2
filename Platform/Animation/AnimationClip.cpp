/*
 * Turns a clip's curves into property writes and its event list into messages. SampleAnimation
 * finds each binding's object by path and hands the evaluated value to Apply, which splits the
 * property text into component type, member and axis. Transforms are written through their own
 * setters first, with reflection as the fallback. FireEvents walks the time-sorted events
 * separately, and WrapClipTime maps a running playback time into the clip.
 */
#include "Platform/Animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "Platform/Base/Console.h"
#include "Platform/Math/Color.h"
#include "Platform/Runtime/Type.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Platform/Runtime/Value.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/RectTransform.h"

namespace plat {
namespace {

// Position and colour letters share indices, so y and g both give 1. Anything else gives -1.
int ComponentIndex(std::string_view c) {
  static constexpr std::string_view kNames[] = {"x", "y", "z", "w"};
  static constexpr std::string_view kColour[] = {"r", "g", "b", "a"};
  for (int i = 0; i < 4; ++i)
    if (c == kNames[i] || c == kColour[i]) return i;
  return -1;
}

bool SetTransformMember(Transform& t, std::string_view member, int axis, float v) {
  // Changes one axis of a copy and leaves the rest: axis 1 with value 3 turns (1, 2, 5) into (1,
  // 3, 5).
  auto setAxis = [&](Vector3 cur) {
    if (axis < 0 || axis > 2) return cur;
    (axis == 0 ? cur.x : axis == 1 ? cur.y : cur.z) = v;
    return cur;
  };
  if (member == "localPosition") return t.SetLocalPosition(setAxis(t.localPosition())), true;
  if (member == "localScale") return t.SetLocalScale(setAxis(t.localScale())), true;
  if (member == "localEulerAngles") return t.SetLocalEulerAngles(setAxis(t.localEulerAngles())), true;
  // These members need an x or y axis. Without one the result is false, and the caller tries
  // reflection.
  if (auto* rt = dynamic_cast<RectTransform*>(&t)) {
    Vector2* p = member == "anchoredPosition" ? &rt->anchoredPosition
                 : member == "sizeDelta"      ? &rt->sizeDelta
                 : member == "pivot"          ? &rt->pivot
                 : member == "anchorMin"      ? &rt->anchorMin
                 : member == "anchorMax"      ? &rt->anchorMax
                                              : nullptr;
    if (p && (axis == 0 || axis == 1)) return (*p)[axis] = v, true;
  }
  return false;
}

bool SetReflected(Component& c, std::string_view member, int axis, float v) {
  const Member* m = c.GetType().FindMember(member);
  if (!m || !m->type) return false;
  const Value self(MakeWeak(&c));
  const Type& t = *m->type;
  // No axis means the member itself is written as a float, such as a canvas group's alpha.
  if (axis < 0) {
    m->Set(self, Value(v));
    return true;
  }
  // A reflected member is read, changed on one axis and written back whole, so its other
  // components survive. An axis the type lacks, such as z on a Vector2, returns false.
  Value cur = m->Get(self);
  if (&t == &TypeOf<Color>()) {
    Color col = cur.As<Color>();
    (axis == 0 ? col.r : axis == 1 ? col.g : axis == 2 ? col.b : col.a) = v;
    m->Set(self, Value(col));
  } else if (&t == &TypeOf<Vector2>() && axis < 2) {
    Vector2 p = cur.As<Vector2>();
    p[axis] = v;
    m->Set(self, Value(p));
  } else if (&t == &TypeOf<Vector3>() && axis < 3) {
    Vector3 p = cur.As<Vector3>();
    (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
    m->Set(self, Value(p));
  } else {
    return false;
  }
  return true;
}

// "Type.Name.member[.c]": the longest prefix naming a registered type is the component.
bool Apply(GameObject& g, std::string_view property, float v) {
  std::size_t dot = property.rfind('.');
  // Shortens the prefix one dot at a time. For "Platform.Image.color.a", "Platform.Image.color" is
  // tried first, then "Platform.Image", leaving "color.a" as the member and axis. Requiring dot >
  // 0 keeps dot - 1 from wrapping round to npos and restarting the search.
  for (; dot != std::string_view::npos && dot > 0; dot = property.rfind('.', dot - 1)) {
    const std::string_view typeName = property.substr(0, dot);
    const Type* type = TypeRegistry::Get().Find(typeName);
    if (!type) continue;
    std::string_view rest = property.substr(dot + 1);
    int axis = -1;
    if (const std::size_t d = rest.rfind('.'); d != std::string_view::npos) {
      axis = ComponentIndex(rest.substr(d + 1));
      if (axis < 0) return false;
      rest = rest.substr(0, d);
    }
    Component* c = g.GetComponent(*type);
    if (!c) return false;
    if (auto* t = dynamic_cast<Transform*>(c); t && SetTransformMember(*t, rest, axis, v)) return true;
    // A standard exception from the reflected access becomes a plain failure, so one bad binding
    // does not stop the rest of the sample.
    try {
      return SetReflected(*c, rest, axis, v);
    } catch (const std::exception&) {
      return false;
    }
  }
  return false;
}

}  // namespace

float WrapClipTime(float time, float length, AnimWrapMode mode) {
  // Also keeps fmod from dividing by zero below.
  if (length <= 0.0f) return 0.0f;
  switch (mode) {
    case AnimWrapMode::Loop: {
      // fmod keeps the sign of the time, hence the correction: with length 2, 2.5 gives 0.5 and
      // -0.5 gives 1.5.
      float t = std::fmod(time, length);
      return t < 0.0f ? t + length : t;
    }
    case AnimWrapMode::PingPong: {
      // One period is there and back. With length 2, time 3 lies on the way back and gives 4 - 3 =
      // 1.
      float t = std::fmod(time, 2.0f * length);
      if (t < 0.0f) t += 2.0f * length;
      return t <= length ? t : 2.0f * length - t;
    }
    default:
      return std::clamp(time, 0.0f, length);
  }
}

// Path and property together form the key, so setting the same pair again replaces its curve.
void AnimationClip::SetCurve(std::string path, std::string property, AnimationCurve curve) {
  for (CurveBinding& b : curves)
    if (b.path == path && b.property == property) {
      b.curve = std::move(curve);
      return;
    }
  curves.push_back({std::move(path), std::move(property), std::move(curve)});
}

void AnimationClip::AddEvent(AnimationEvent e) {
  // upper_bound places an event after those with the same time, so equal times are sent in the
  // order they were added.
  auto at = std::upper_bound(events.begin(), events.end(), e.time,
                             [](float t, const AnimationEvent& x) { return t < x.time; });
  events.insert(at, std::move(e));
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
  for (const CurveBinding& b : curves) {
    GameObject* g = &root;
    if (!b.path.empty()) {
      Transform* t = root.transform().Find(b.path);
      if (!t) continue;
      g = t->gameObject();
    }
    Apply(*g, b.property, b.curve.Evaluate(time));
  }
}

void AnimationClip::FireEvents(GameObject& root, float from, float to) const {
  // Written as a negation so that a NaN bound also sends nothing.
  if (!(to > from)) return;
  // Sent by name; a handler may destroy the object, which ends the walk.
  for (const AnimationEvent& e : events) {
    // The start is exclusive because the preceding range already included it: an event at 0.5
    // belongs to (0.4, 0.5], not to (0.5, 0.6].
    const bool inside = (from < 0.0f ? e.time >= 0.0f : e.time > from) && e.time <= to;
    if (!inside) continue;
    if (root.IsDestroyed()) return;
    root.SendMessage(e.functionName);
  }
}

}  // namespace plat
