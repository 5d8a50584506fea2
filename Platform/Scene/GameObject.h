#pragma once
// Game objects: a name, a layer, an active flag, a transform and an ordered list of components.
// The scene (or the parent's transform) owns them; code keeps Weak<GameObject> or raw pointers
// only for the duration of a call.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Base/CrossCast.h"
#include "Platform/Scene/Component.h"

namespace plat {

class Scene;
class Transform;
class Type;

class GameObject final : public EngineObject {
  PLAT_TYPE(GameObject, EngineObject, "Platform.GameObject")

 public:
  // What a game-rules module reaches by name: its name, transform, activity and components.
  static void Reflect(TypeBuilder<GameObject>& t);
  // Made only by the library (the key cannot be constructed elsewhere): use Create.
  GameObject(detail::ObjectKey, std::string name, std::unique_ptr<Transform> transform);
  ~GameObject() override;

  // A new object under `parent`, or at the root of the scene being loaded or else the active
  // scene. Null (and logged) when the parent is destroyed.
  static GameObject* Create(std::string name = "New Game Object", Transform* parent = nullptr);
  // The same with another transform type (the widget toolkit's rect transform).
  template <class TTransform>
  static GameObject* CreateWith(std::string name, Transform* parent = nullptr);

  Transform& transform() const { return *transform_; }
  // Null for an object outside every scene (a prefab or a tree being cloned).
  Scene* scene() const { return scene_; }

  int layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31; anything else is logged and ignored

  bool activeSelf() const { return activeSelf_; }
  // Active itself and every ancestor active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  // ---- components ----
  // Awake and OnEnable run inside the call when the object is active in a loaded scene.
  // Null when this object is destroyed or the component was destroyed by its own callbacks.
  template <class T, class... A>
  T* AddComponent(A&&... args);
  // A component created by its registered full name; null (and logged) when none is registered.
  Component* AddComponent(std::string_view typeFullName);
  // Takes an unattached component; every per-frame callback is considered implemented.
  Component* AddComponent(std::unique_ptr<Component> c);

  // Components that are destroyed (already or pending teardown) are never returned.
  template <class T>
  T* GetComponent() const;
  Component* GetComponent(const Type& type) const;
  Component* GetComponent(std::string_view typeFullName) const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  std::size_t componentCount() const;  // the transform included
  Component* GetComponentAt(std::size_t i) const;

  // OnMessage on every component, enabled or not; true when one handled it. With
  // `requireReceiver` an unhandled message is logged as an error.
  bool SendMessage(std::string_view message, bool requireReceiver = false);
  // The same for this object and all its descendants.
  bool BroadcastMessage(std::string_view message, bool requireReceiver = false);
  // OnBecameVisible / OnBecameInvisible on the active components (sent by renderers).
  void NotifyVisibility(bool visible);

  // First object active in hierarchy with that name in the loaded scenes. A name with '/' is a
  // path: "a/b/c" ends at c whose parent is b whose parent is a; "/a/b" starts at a root.
  static GameObject* Find(std::string_view nameOrPath);

  // Pre-order over this object and its descendants in hierarchy order, skipping inactive
  // subtrees unless asked; stops when fn(const GameObject&) returns true (and returns true).
  // fn must not change the hierarchy.
  template <class Fn>
  bool VisitTree(bool includeInactive, Fn& fn) const;

 private:
  friend class Transform;
  friend class Scene;
  friend class Prefab;
  friend class Component;
  friend struct detail::Runtime;
  friend class detail::LifecycleAccess;

  static GameObject* CreateIn(std::string name, Transform* parent, std::unique_ptr<Transform> t);
  Component* Attach(std::unique_ptr<Component> c, std::uint8_t hooks);
  bool Live() const;  // active in a loaded scene and not destroyed
  // Here rather than through Transform so that the templates below need only this header.
  const std::vector<std::unique_ptr<GameObject>>& Children() const;
  const GameObject* ParentObject() const;
  template <class T>
  static T* Cast(Component* c) {
    return (c && !c->IsDestroyed()) ? CachedCast<T>(c) : nullptr;
  }


  void RequestDestroy(bool immediate) override;
  void RequestTearDown() override;

  Transform* transform_ = nullptr;  // components_[0]
  Scene* scene_ = nullptr;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool tornDown_ = false;
  bool hasHoles_ = false;  // destroyed components left null slots
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace plat

#include "Platform/Scene/Transform.h"

namespace plat {

template <class TTransform>
GameObject* GameObject::CreateWith(std::string name, Transform* parent) {
  static_assert(std::is_base_of_v<Transform, TTransform>);
  return CreateIn(std::move(name), parent, std::make_unique<TTransform>());
}

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from plat::Component");
  static_assert(!std::is_base_of_v<Transform, T>, "an object has exactly one transform");
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  T* p = c.get();
  return Attach(std::move(c), detail::HookMaskOf<T>()) ? p : nullptr;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (T* t = Cast<T>(c.get())) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : components_)
    if (T* t = Cast<T>(c.get())) out.push_back(t);
}

template <class Fn>
bool GameObject::VisitTree(bool includeInactive, Fn& fn) const {
  if (IsDestroyed() || (!includeInactive && !activeInHierarchy_)) return false;
  if (fn(*this)) return true;
  for (const auto& child : Children())
    if (child->VisitTree(includeInactive, fn)) return true;
  return false;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  auto fn = [&](const GameObject& g) { return (found = g.GetComponent<T>()) != nullptr; };
  VisitTree(includeInactive, fn);
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  auto fn = [&](const GameObject& g) {
    g.GetComponents<T>(out);
    return false;
  };
  VisitTree(includeInactive, fn);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* g = this; g; g = g->ParentObject()) {
    if (!includeInactive && !g->activeInHierarchy_) continue;
    if (T* c = g->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace plat
