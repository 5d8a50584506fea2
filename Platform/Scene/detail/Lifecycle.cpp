// Activation, enabling, marking and teardown of components and objects.
#include <algorithm>

#include "Platform/Scene/Transform.h"
#include "Platform/Scene/detail/Runtime.h"

namespace plat::detail {

// A component with a Start hook that has not started enters list 0 alone. Once started_ is set,
// enabling it again leads straight to the frame lists.
void Runtime::Join(Component& c) {
  if (!c.started_) {
    if (c.hooks_ & kHookStart) {
      lists[0].Add(c);
      return;
    }
    c.started_ = true;  // nothing to call: straight to the frame passes
  }
  JoinFrame(c);
}

// Bit i of hooks_ selects list i: bits 1 and 3 set means lists 1 and 3.
void Runtime::JoinFrame(Component& c) {
  for (int i = 1; i < kHookListCount; ++i)
    if (c.hooks_ & (1u << i)) lists[i].Add(c);
}

void Runtime::Leave(Component& c) {
  for (auto& l : lists) l.Remove(c);
}

// Compares the wanted state with live_ and calls only what the difference asks for, so repeating
// it without a change does nothing. Awake depends on the object being live, not on enabled_, so a
// disabled component still gets it.
void Runtime::Refresh(Component& c) {
  if (c.tornDown_ || c.IsDestroyed()) return;
  GameObject* g = c.owner_;
  bool objLive = g && g->Live();
  if (!objLive && c.routines_) routines.StopAll(&c);
  if (objLive && !c.awoken_) {
    // Set before the call, so a nested Refresh from inside Awake cannot run it twice.
    c.awoken_ = true;
    Guard(c, "Awake", [&] { c.Awake(); });
    if (c.IsDestroyed()) return;
    objLive = g->Live();
  }
  const bool want = objLive && c.enabled_ && c.awoken_;
  if (want && !c.live_) {
    c.live_ = true;
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
    // OnEnable may have disabled or destroyed the component, which must then stay out of the
    // lists.
    if (c.live_ && !c.IsDestroyed()) Join(c);
  } else if (!want && c.live_) {
    c.live_ = false;
    Leave(c);
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void Runtime::UpdateActiveFlags(GameObject& g) {
  const GameObject* p = g.ParentObject();
  g.activeInHierarchy_ = g.activeSelf_ && (!p || p->activeInHierarchy_);
  for (auto& ch : g.transform_->children_) UpdateActiveFlags(*ch);
}

// Flags of the whole tree first, so that callbacks see a consistent hierarchy; then the
// callbacks, pre-order, on an explicit stack because they may reshape the tree.
void Runtime::RefreshTree(GameObject& root) {
  UpdateActiveFlags(root);
  // A callback may start another RefreshTree on the same stack; the base keeps each run to its own
  // entries.
  const std::size_t base = walk.size();
  walk.push_back(&root);
  while (walk.size() > base) {
    GameObject* g = walk.back();
    walk.pop_back();
    if (g->tornDown_) continue;
    const GameObject* p = g->ParentObject();
    // Computed again because callbacks run earlier in this walk may have changed the parent or the
    // flags.
    g->activeInHierarchy_ = g->activeSelf_ && (!p || p->activeInHierarchy_);
    for (std::size_t i = 1; i < g->components_.size(); ++i)
      if (Component* c = g->components_[i].get()) Refresh(*c);
    auto& ch = g->transform_->children_;
    // Pushed in reverse so that the first child is popped first.
    for (std::size_t i = ch.size(); i-- > 0;) walk.push_back(ch[i].get());
  }
}

// live_ is left as it is, which tells TearDown that OnDisable is still owed.
void Runtime::MarkComponent(Component& c) {
  if (c.IsDestroyed()) return;
  c.EndLifetime();
  Leave(c);
  if (c.routines_) routines.StopAll(&c);
}

void Runtime::MarkTree(GameObject& g) {
  if (g.IsDestroyed()) return;
  g.EndLifetime();
  for (auto& c : g.components_)
    if (c) MarkComponent(*c);
  for (auto& ch : g.transform_->children_) MarkTree(*ch);
}

void Runtime::TearDown(Component& c) {
  if (c.tornDown_) return;
  MarkComponent(c);
  c.tornDown_ = true;
  if (c.live_) {
    c.live_ = false;
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
  }
  if (c.awoken_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
  GameObject* g = c.owner_;
  if (!g || g->tornDown_) return;  // freed with its object
  // Moving the pointer out leaves a null slot, so loops running over the components by index keep
  // their place. hasHoles_ keeps the object from entering holey twice.
  for (auto& slot : g->components_) {
    if (slot.get() != &c) continue;
    graveyard.push_back(std::move(slot));
    if (!g->hasHoles_) {
      g->hasHoles_ = true;
      holey.push_back(g);
    }
    break;
  }
}

// Works in passes over the whole tree: mark, collect, OnDisable, then OnDestroy, so no OnDestroy
// from this call runs before the tree's OnDisable calls are done. Objects get tornDown_ first,
// which makes a component TearDown called from a callback leave the component in its slot.
void Runtime::TearDown(GameObject& root) {
  if (!root.tornDown_) {
    MarkTree(root);
    std::vector<GameObject*> objs;
    auto collect = [&objs](auto& self, GameObject& g) -> void {
      if (g.tornDown_) return;
      g.tornDown_ = true;
      objs.push_back(&g);
      for (auto& ch : g.transform_->children_) self(self, *ch);
    };
    collect(collect, root);
    for (GameObject* g : objs)
      for (std::size_t i = 0; i < g->components_.size(); ++i) {
        Component* c = g->components_[i].get();
        if (!c || c->tornDown_ || !c->live_) continue;
        c->live_ = false;
        Guard(*c, "OnDisable", [&] { c->OnDisable(); });
      }
    for (GameObject* g : objs)
      for (std::size_t i = 0; i < g->components_.size(); ++i) {
        Component* c = g->components_[i].get();
        if (!c || c->tornDown_) continue;
        c->tornDown_ = true;
        if (c->awoken_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
      }
  }
  if (auto up = root.transform_->Detach()) graveyard.push_back(std::move(up));
}

void Runtime::Unload(std::unique_ptr<Scene> scene) {
  auto& roots = LifecycleAccess::Roots(*scene);
  // All roots are marked before the first callback, so callbacks of one root already see the
  // others as destroyed.
  for (auto& r : roots) MarkTree(*r);
  while (!roots.empty()) {
    GameObject& r = *roots.front();
    TearDown(r);
    // TearDown normally detaches the root itself. If it still stands in front it is moved out
    // here, so the loop does not meet the same root again.
    if (!roots.empty() && roots.front().get() == &r) graveyard.push_back(std::move(roots.front())), roots.erase(roots.begin());
  }
  LifecycleAccess::Loaded(*scene) = false;
  LifecycleAccess::EndScene(*scene);
  deadScenes.push_back(std::move(scene));
}

Scene& Runtime::Kept() {
  if (!kept) {
    kept = std::make_unique<Scene>("DontDestroyOnLoad");
    LifecycleAccess::Loaded(*kept) = true;
  }
  return *kept;
}

}  // namespace plat::detail
