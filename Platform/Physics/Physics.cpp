/*
 * Runs three kinds of ray query over one shared filter. Cast walks the enabled colliders, drops
 * those excluded by state, trigger setting or layer, and hands each hit within range to a
 * callback; the callbacks differ only in keeping the nearest, collecting all, or filling a fixed
 * buffer.
 */
#include "Platform/Physics/Physics.h"

#include <algorithm>

#include "Platform/Physics/Collider.h"

namespace plat {
namespace {

// fn(collider, distance, normal) for each hit, in the order the colliders were enabled.
template <class Fn>
void Cast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction q, Fn&& fn) {
  // Negated so that NaN, which fails the comparison, returns here as well.
  if (!(maxDistance >= 0.0f)) return;
  const bool triggers =
      q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
  const auto mask = static_cast<unsigned>(layerMask);
  detail::EnabledColliders().ForEach([&](Collider* c) {
    // Destroyed ones stay listed until their teardown at the end of the frame.
    if (!c->isActiveAndEnabled() || (c->isTrigger && !triggers)) return;
    // For layer 2, DefaultRaycastLayers has bit 2 clear, so the result is 0 and the collider is
    // skipped.
    if (!((mask >> c->gameObject()->layer()) & 1u)) return;
    float d = 0.0f;
    Vector3 n;
    if (c->Intersect(ray, d, n) && d <= maxDistance) fn(*c, d, n);
  });
}

}  // namespace

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask,
                                           QueryTriggerInteraction q) {
  const Collider* best = nullptr;
  float bestD = 0.0f;
  Vector3 bestN;
  Cast(ray, maxDistance, layerMask, q, [&](const Collider& c, float d, const Vector3& n) {
    // Using >= lets the collider enabled earlier win a tie.
    if (best && d >= bestD) return;
    best = &c;
    bestD = d;
    bestN = n;
  });
  if (!best) return std::nullopt;
  return RaycastHit(*best, ray, bestD, bestN);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction q) {
  std::vector<RaycastHit> hits;
  Cast(ray, maxDistance, layerMask, q,
       [&](const Collider& c, float d, const Vector3& n) { hits.emplace_back(c, ray, d, n); });
  // Must be stable, or equal distances could lose their enabling order.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int layerMask,
                             QueryTriggerInteraction q) {
  const std::size_t cap = results.size();
  std::size_t n = 0;
  Cast(ray, maxDistance, layerMask, q, [&](const Collider& c, float d, const Vector3& nrm) {
    // After every kept hit that is not farther, so that ties keep their order.
    std::size_t pos = n;
    while (pos > 0 && results[pos - 1].distance > d) --pos;
    // Reached when the buffer is full of hits at least as near. It also catches an empty buffer
    // before cap - 1 could wrap around.
    if (pos >= cap) return;
    // Shifts from the back. With distances 1, 4, 6 in a buffer of 3, a hit at 3 gets pos 1: 4
    // overwrites 6, then 3 takes its place.
    for (std::size_t i = std::min(n, cap - 1); i > pos; --i) results[i] = std::move(results[i - 1]);
    results[pos] = RaycastHit(c, ray, d, nrm);
    if (n < cap) ++n;
  });
  return static_cast<int>(n);
}

}  // namespace plat
