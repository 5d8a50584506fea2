/*
 * Holds an object's components in one owning list whose first entry is the transform, and reaches
 * parent and children through that transform. Added components pass through Attach, which sets
 * owner and hook mask before Runtime::Refresh takes them up. Activation and destruction also set
 * state first and leave the follow-up to Runtime. Callbacks may add or destroy components in the
 * middle of a loop, so the message loops go by index and test each entry just before calling it.
 */
#include "Platform/Scene/GameObject.h"

#include <string>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Platform/Runtime/ValueTraits.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/Scene/Find.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Scene/detail/Runtime.h"

namespace plat {

void GameObject::Reflect(TypeBuilder<GameObject>& t) {
  t.PropertyFn("name", [](GameObject& g) { return g.name(); })
      .PropertyFn("transform", [](GameObject& g) { return MakeWeak(&g.transform()); })
      .PropertyFn("activeSelf", [](GameObject& g) { return g.activeSelf(); })
      .Method("SetActive", &GameObject::SetActive)
      // By the component type's registered full name; nil when the object has none.
      .MethodFn("GetComponent", [](GameObject& g, const std::string& type) {
        // A handle is returned instead of a pointer, so the value tests empty once the component
        // is destroyed; null becomes an empty handle.
        return MakeWeak(g.GetComponent(std::string_view(type)));
      });
}

using detail::LifecycleAccess;
using detail::Runtime;

GameObject::GameObject(detail::ObjectKey, std::string name, std::unique_ptr<Transform> transform)
    : EngineObject(std::move(name)) {
  // The raw pointer is taken before ownership moves into components_. As the first entry, the
  // transform is the last one the destructor pops.
  transform_ = transform.get();
  transform_->owner_ = this;
  transform_->hooks_ = 0;
  components_.push_back(std::move(transform));
}

// Last component first, the transform (and with it the children) last.
GameObject::~GameObject() {
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return CreateIn(std::move(name), parent, std::make_unique<Transform>());
}

GameObject* GameObject::CreateIn(std::string name, Transform* parent, std::unique_ptr<Transform> t) {
  // Tested before the object is made, so a refusal leaves nothing to undo; the unused transform is
  // freed on return.
  if (parent && parent->gameObject()->IsDestroyed()) {
    Console::Error("Cannot create '" + name + "' under a destroyed parent");
    return nullptr;
  }
  return LifecycleAccess::Place(LifecycleAccess::NewObject(std::move(name), std::move(t)), parent);
}

bool GameObject::Live() const { return !IsDestroyed() && activeInHierarchy_ && scene_ && scene_->isLoaded(); }

const std::vector<std::unique_ptr<GameObject>>& GameObject::Children() const { return transform_->children_; }

const GameObject* GameObject::ParentObject() const {
  return transform_->parent_ ? transform_->parent_->gameObject() : nullptr;
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Console::Error("A game object's layer must be in 0..31, not " + std::to_string(layer));
    return;
  }
  layer_ = layer;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  const GameObject* p = ParentObject();
  // Switching on an object under an inactive parent gives false here, the same as
  // activeInHierarchy_, so only activeSelf_ changes and no refresh runs. The stored flag counts
  // later, when the parent becomes active.
  const bool now = on && (!p || p->activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  Runtime::Get().RefreshTree(*this);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, std::uint8_t hooks) {
  // The parameter owns the component until push_back, so each refusal below also deletes it.
  if (!c) return nullptr;
  if (IsDestroyed()) {
    Console::Error("AddComponent: '" + name() + "' is destroyed");
    return nullptr;
  }
  if (dynamic_cast<Transform*>(c.get())) {
    Console::Error("AddComponent: an object has exactly one transform");
    return nullptr;
  }
  if (c->owner_ || c->IsDestroyed()) {
    Console::Error("AddComponent: the component is destroyed or belongs to another object");
    return nullptr;
  }
  c->owner_ = this;
  c->hooks_ = hooks;
  Component* p = c.get();
  components_.push_back(std::move(c));
  // Owner and hook mask must be set by now, since Refresh works from them and may run callbacks.
  // One of those can destroy the component, hence the test on the next line, which keeps the
  // caller from getting a dead one.
  Runtime::Get().Refresh(*p);
  return p->IsDestroyed() ? nullptr : p;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
  // Read into a local first: in a single call, the argument that moves c could be evaluated before
  // the one that reads the mask.
  const std::uint8_t hooks = c ? c->hooks_ : kAllHooks;
  return Attach(std::move(c), hooks);
}

Component* GameObject::AddComponent(std::string_view typeFullName) {
  const Type* type = TypeRegistry::Get().Find(typeFullName);
  const ComponentTypes::Entry* e = type ? ComponentTypes::Find(*type) : nullptr;
  if (!e || !e->create) {
    Console::Error("AddComponent: no component type can be created as '" + std::string(typeFullName) + "'");
    return nullptr;
  }
  return Attach(e->create(), e->hooks);
}

Component* GameObject::GetComponent(const Type& type) const {
  // IsA lets a subclass match, and the earliest attached match wins. Destroyed components can stay
  // in the list until their teardown, so they are skipped.
  for (const auto& c : components_)
    if (c && !c->IsDestroyed() && c->GetType().IsA(type)) return c.get();
  return nullptr;
}

Component* GameObject::GetComponent(std::string_view typeFullName) const {
  const Type* type = TypeRegistry::Get().Find(typeFullName);
  return type ? GetComponent(*type) : nullptr;
}

std::size_t GameObject::componentCount() const {
  std::size_t n = 0;
  for (const auto& c : components_)
    if (c && !c->IsDestroyed()) ++n;
  return n;
}

Component* GameObject::GetComponentAt(std::size_t i) const {
  // i counts down on live components only. With i = 1 and a list of transform, destroyed, X, the
  // transform lowers i to 0, the destroyed entry leaves it alone, and X is returned.
  for (const auto& c : components_)
    if (c && !c->IsDestroyed() && i-- == 0) return c.get();
  return nullptr;
}

bool GameObject::SendMessage(std::string_view message, bool requireReceiver) {
  Runtime& rt = Runtime::Get();
  bool handled = false;
  // The size is read again on each pass, so a component added by a handler gets the message too.
  // Activity isn't tested: inactive objects and disabled components also receive it.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c || c->IsDestroyed()) continue;
    // OnMessage stands left of the || so that it is still called after an earlier component has
    // handled the message.
    rt.Guard(*c, "OnMessage", [&] { handled = c->OnMessage(message) || handled; });
  }
  if (!handled && requireReceiver) Console::Error("SendMessage " + std::string(message) + " has no receiver!");
  return handled;
}

bool GameObject::BroadcastMessage(std::string_view message, bool requireReceiver) {
  Runtime& rt = Runtime::Get();
  bool handled = false;
  // The walk stack is shared through Runtime. A handler that broadcasts again pushes above this
  // call's entries and stops at its own base, say 3 when three entries are waiting, so those three
  // remain for the outer loop.
  const std::size_t base = rt.walk.size();
  rt.walk.push_back(this);
  while (rt.walk.size() > base) {
    GameObject* g = rt.walk.back();
    rt.walk.pop_back();
    // Skipping a destroyed object skips its whole subtree, because its children are never pushed.
    if (g->IsDestroyed()) continue;
    handled = g->SendMessage(message) || handled;
    auto& ch = g->transform_->children_;
    // Children are read after the object's own handlers ran, so changes they made count. Pushing
    // in reverse gives pre-order: for children A and B, B goes in first, then A is popped and its
    // subtree finished before B.
    for (std::size_t i = ch.size(); i-- > 0;) rt.walk.push_back(ch[i].get());
  }
  if (!handled && requireReceiver) Console::Error("BroadcastMessage " + std::string(message) + " has no receiver!");
  return handled;
}

void GameObject::NotifyVisibility(bool visible) {
  Runtime& rt = Runtime::Get();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // Tested per component at its turn, so one that an earlier handler disabled or destroyed is
    // passed over.
    if (!c || !c->isActiveAndEnabled()) continue;
    if (visible)
      rt.Guard(*c, "OnBecameVisible", [&] { c->OnBecameVisible(); });
    else
      rt.Guard(*c, "OnBecameInvisible", [&] { c->OnBecameInvisible(); });
  }
}

void GameObject::RequestDestroy(bool immediate) {
  Runtime& rt = Runtime::Get();
  // The tree is marked before either path below, so it already counts as destroyed when teardown
  // callbacks run.
  rt.MarkTree(*this);
  // Outside every scene nothing can be called back, and the owner may free it any time.
  if (immediate || !scene_)
    rt.TearDown(*this);
  else
    rt.deferred.push_back(this);
}

void GameObject::RequestTearDown() { Runtime::Get().TearDown(*this); }

namespace {

// For "A/B" the object must be named B and its parent A, with anything above A accepted; "/A/B"
// also needs A to be a root. Segments never contain a slash, so an object with one in its name
// can't be found this way.
bool NameMatches(const GameObject& g, std::string_view path) {
  // The last segment names g; each earlier one names the next ancestor up.
  const bool absolute = !path.empty() && path.front() == '/';
  if (absolute) path.remove_prefix(1);
  const GameObject* cur = &g;
  for (;;) {
    const std::size_t slash = path.rfind('/');
    const std::string_view seg = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!cur || cur->name() != seg) return false;
    const Transform* p = cur->transform().parent();
    // The first segment has matched, so a relative path is done, while an absolute one also
    // requires that no parent is left.
    if (slash == std::string_view::npos) return !absolute || !p;
    path = path.substr(0, slash);
    cur = p ? p->gameObject() : nullptr;
  }
}

}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  struct Ctx {
    std::string_view path;
    const GameObject* found;
  } ctx{nameOrPath, nullptr};
  // Passing false leaves out objects inactive in the hierarchy. When several objects match, the
  // first in walk order is returned.
  detail::VisitLoadedObjects(
      false,
      [](void* p, const GameObject& g) {
        auto& c = *static_cast<Ctx*>(p);
        if (!NameMatches(g, c.path)) return false;
        c.found = &g;
        return true;
      },
      &ctx);
  return const_cast<GameObject*>(ctx.found);
}

}  // namespace plat
