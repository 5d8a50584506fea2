#pragma once
// What ListView, PageView and ScrollView share: the container's position along the list's
// axis, the timed scroll that ScrollToPos starts and Update steps, and (ListView and PageView)
// taking in an item template. The state stays in each list's own fields (`autoScroll`,
// `autoScrollParam`: speed, time left, destination, start; the template maps), which the
// lists' users read.
#include <map>
#include <string>

#include "Platform/Base/Console.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/RectTransform.h"

namespace Tavorine::ListCommon {

inline float ContainerPos(const plat::RectTransform* container, bool vertical) {
  return !container ? 0 : vertical ? container->anchoredPosition.y : container->anchoredPosition.x;
}

inline void SetContainerPos(plat::RectTransform* container, bool vertical, float pos) {
  if (container) container->anchoredPosition = vertical ? plat::Vector2{0, pos} : plat::Vector2{pos, 0};
}

// From `from` to `dest` in `duration` seconds; a zero duration lands on the next step.
inline void Start(bool& active, float (&param)[4], float duration, float from, float dest) {
  active = true;
  param[0] = duration > 0 ? (dest - from) / duration : 0;
  param[1] = duration;
  param[2] = dest;
  param[3] = from;
}

// The position of a running scroll after a frame of `dt` seconds from `current`. It ends
// (`active` false) on the destination when its time is up or when it would pass it.
inline float Step(bool& active, float (&param)[4], float current, float dt) {
  const float dest = param[2];
  if (!(param[1] > 0)) {
    active = false;
    return dest;
  }
  float p = current + param[0] * dt;
  param[1] -= dt;
  const float start = param[3];
  if ((start < dest && dest < p) || (p < dest && dest < start)) {
    p = dest;
    active = false;
  }
  return p;
}

// Template `prefab` of `prefabDic` joins `list`: its size along the axis, an empty pool, and it
// becomes the default. False, after an error line, when `prefabDic` has no such template.
template <class List>
bool AddTemplate(List& list, const std::map<std::string, plat::Weak<plat::GameObject>>& prefabDic,
                 const std::string& prefab) {
  auto it = prefabDic.find(prefab);
  if (it == prefabDic.end() || !it->second) {
    plat::Console::Error("List not find Item Prefab:" + prefab);
    return false;
  }
  list.assetObjectDic[prefab] = it->second;
  float size = 0;
  if (auto* rt = dynamic_cast<plat::RectTransform*>(&it->second->transform()))
    size = list.isVertical ? rt->rect().height : rt->rect().width;
  list.prefabSizeMap[prefab] = size;
  list.mItemPoolDict[prefab].clear();
  list.defaultPrefabName = prefab;
  return true;
}

}  // namespace Tavorine::ListCommon
