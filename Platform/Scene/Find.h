#pragma once
// Finding components in the loaded scenes (and the scene of kept objects), in load order, roots
// in order, each tree pre-order. Objects inactive in hierarchy are skipped unless asked for;
// destroyed ones always are.
#include <vector>

#include "Platform/Scene/GameObject.h"

namespace plat {

namespace detail {
// Calls visit(ctx, object) until it returns true; returns whether one did.
bool VisitLoadedObjects(bool includeInactive, bool (*visit)(void* ctx, const GameObject& g), void* ctx);
}  // namespace detail

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  detail::VisitLoadedObjects(
      includeInactive,
      [](void* ctx, const GameObject& g) { return (*static_cast<T**>(ctx) = g.GetComponent<T>()) != nullptr; },
      &found);
  return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  detail::VisitLoadedObjects(
      includeInactive,
      [](void* ctx, const GameObject& g) {
        g.GetComponents<T>(*static_cast<std::vector<T*>*>(ctx));
        return false;
      },
      &out);
  return out;
}

// By registered full type name (subclasses included).
Component* FindObjectOfType(std::string_view typeFullName, bool includeInactive = false);

}  // namespace plat
