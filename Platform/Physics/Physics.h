#pragma once
// Ray casts against the enabled colliders on active objects, filtered by their object's layer.
// Hits are ordered by distance; equal distances keep the order the colliders were enabled in.
// A hit counts when its distance is at most maxDistance (a negative or NaN one finds nothing).
#include <optional>
#include <span>
#include <vector>

#include "Platform/Math/Mathf.h"
#include "Platform/Math/Ray.h"
#include "Platform/Physics/RaycastHit.h"

namespace plat {

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;
  // What UseGlobal means.
  static inline bool queriesHitTriggers = true;

  // The nearest hit.
  static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = Mathf::Infinity,
                                           int layerMask = DefaultRaycastLayers,
                                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Every hit, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                            int layerMask = DefaultRaycastLayers,
                                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // The nearest results.size() hits, nearest first, without allocating; returns how many.
  static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = Mathf::Infinity,
                             int layerMask = DefaultRaycastLayers,
                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
};

}  // namespace plat
