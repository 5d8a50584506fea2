#pragma once
// Cloning object trees. The clone's root is named after the original with "(Clone)"; names,
// layers, active flags, local placements and components (through CloneComponent) are copied;
// references inside the tree are remapped through RemapReferences; the creation callbacks run
// after the whole clone exists. Placed under `parent` (local placement kept, unless
// `instantiateInWorldSpace`), or at the root of the scene being loaded or the active scene.
// Null (and logged) for a destroyed original or parent; std::logic_error when a component
// cannot be cloned (nothing is created then).
#include <type_traits>

#include "Platform/Math/Quaternion.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"

namespace plat {

GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                        bool instantiateInWorldSpace = false);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
inline GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr) {
  return Instantiate(prefab.root(), parent);
}

// Clones the component's object; returns the clone's matching component.
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T& original, Transform* parent = nullptr) {
  const GameObject* g = original.gameObject();
  if (!g) return nullptr;
  std::size_t index = 0;
  while (index < g->componentCount() && g->GetComponentAt(index) != &original) ++index;
  GameObject* clone = Instantiate(*g, parent);
  return clone ? dynamic_cast<T*>(clone->GetComponentAt(index)) : nullptr;
}

}  // namespace plat
