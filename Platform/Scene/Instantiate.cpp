/*
 * Cloning has two phases: a detached copy of the tree is built first, then linked into a
 * hierarchy. CloneTree copies objects and components depth first and records each original with
 * its copy in one CloneMap, and RemapTree then walks the finished copy with that map. Both
 * Instantiate overloads set the root's local placement before Place links it. Until then a
 * unique_ptr owns the whole copy, so a component that cannot be cloned unwinds without touching
 * any scene.
 */
#include "Platform/Scene/Instantiate.h"

#include <stdexcept>
#include <typeinfo>

#include "Platform/Base/Console.h"
#include "Platform/Scene/CloneMap.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Scene/detail/Runtime.h"

namespace plat {
namespace detail {

std::unique_ptr<GameObject> LifecycleAccess::NewObject(std::string name, std::unique_ptr<Transform> t) {
  return std::make_unique<GameObject>(ObjectKey{}, std::move(name), std::move(t));
}

void LifecycleAccess::SetSceneTree(GameObject& g, Scene* s) {
  g.scene_ = s;
  for (auto& ch : g.transform_->children_) SetSceneTree(*ch, s);
}

GameObject* LifecycleAccess::Place(std::unique_ptr<GameObject> tree, Transform* parent) {
  GameObject* g = tree.get();
  // A parent outside every scene passes on its null scene; only a tree without a parent needs a
  // creation scene.
  Scene* s = parent ? parent->gameObject()->scene_ : Runtime::Get().CreationScene();
  if (!parent && !s) {
    Console::Error("'" + g->name() + "' cannot be created: the runtime is shutting down");
    return nullptr;
  }
  if (parent) {
    g->transform_->parent_ = parent;
    parent->children_.push_back(std::move(tree));
  } else {
    Roots(*s).push_back(std::move(tree));
  }
  // The whole tree must know its scene before the refresh, which can run code that looks at any
  // object in it.
  SetSceneTree(*g, s);
  Runtime::Get().RefreshTree(*g);
  return g;
}

std::unique_ptr<GameObject> LifecycleAccess::CloneTree(const GameObject& src, CloneMap& map) {
  auto cloneOf = [](const Component& c) {
    std::unique_ptr<Component> cc = c.CloneComponent();
    // A subclass without its own PLAT_COMPONENT would be cloned as its base.
    if (!cc || typeid(*cc) != typeid(c))
      throw std::logic_error(std::string("component type ") + typeid(c).name() +
                             " cannot be cloned: declare it with PLAT_COMPONENT");
    return cc;
  };
  std::unique_ptr<Component> t = cloneOf(*src.transform_);
  // The typeid check in cloneOf proved that the copy has the source transform's exact type, so
  // this downcast holds.
  std::unique_ptr<Transform> tt(static_cast<Transform*>(t.release()));
  auto g = NewObject(src.name(), std::move(tt));
  g->layer_ = src.layer_;
  g->activeSelf_ = src.activeSelf_;
  // The source's ancestors do not count for a detached copy, so its own flag stands in until Place
  // refreshes the tree.
  g->activeInHierarchy_ = src.activeSelf_;
  map.Add(&src, g.get());
  map.Add(src.transform_, g->transform_);
  // Slot 0 is the transform, already cloned and handed to the new object above.
  for (std::size_t i = 1; i < src.components_.size(); ++i) {
    const Component* c = src.components_[i].get();
    if (!c || c->IsDestroyed()) continue;
    std::unique_ptr<Component> cc = cloneOf(*c);
    cc->owner_ = g.get();
    map.Add(c, cc.get());
    g->components_.push_back(std::move(cc));
  }
  for (const auto& ch : src.transform_->children_) {
    if (ch->IsDestroyed()) continue;
    auto cc = CloneTree(*ch, map);
    cc->transform_->parent_ = g->transform_;
    g->transform_->children_.push_back(std::move(cc));
  }
  return g;
}

// Runs only once the full tree is cloned, because a component may refer to an object that is
// copied after it.
void LifecycleAccess::RemapTree(GameObject& g, const CloneMap& map) {
  Runtime& rt = Runtime::Get();
  for (auto& c : g.components_)
    if (c) rt.Guard(*c, "RemapReferences", [&] { c->RemapReferences(map); });
  for (auto& ch : g.transform_->children_) RemapTree(*ch, map);
}

}  // namespace detail

using detail::LifecycleAccess;

namespace {

bool Refuse(const GameObject& original, Transform* parent) {
  if (original.IsDestroyed()) {
    Console::Error("Instantiate: the object to clone is destroyed");
    return true;
  }
  if (parent && parent->gameObject()->IsDestroyed()) {
    Console::Error("Instantiate: the parent is destroyed");
    return true;
  }
  return false;
}

// Clone, name, remap; placement is left to the caller.
std::unique_ptr<GameObject> Build(const GameObject& original) {
  CloneMap map;
  std::unique_ptr<GameObject> root = LifecycleAccess::CloneTree(original, map);
  root->SetName(original.name() + "(Clone)");
  map.Seal();
  LifecycleAccess::RemapTree(*root, map);
  return root;
}

// Creation callbacks run by Place may destroy the new object; callers then get null.
GameObject* Finish(GameObject* g) { return (g && !g->IsDestroyed()) ? g : nullptr; }

}  // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent, bool instantiateInWorldSpace) {
  if (Refuse(original, parent)) return nullptr;
  // Without a parent the world pose is kept: an original at local x 2 under an unrotated, unscaled
  // parent at x 10 gives a root clone at x 12.
  const bool world = instantiateInWorldSpace || !parent;
  const Vector3 wp = original.transform().position();
  const Quaternion wr = original.transform().rotation();
  std::unique_ptr<GameObject> root = Build(original);
  if (world) {
    // Placed before it joins the hierarchy so that its creation callbacks see the final placement.
    Transform& t = root->transform();
    if (parent) {
      // World values become local to the new parent: world x 12 under an unrotated, unscaled
      // parent at x 5 gives local x 7. The local scale stays as copied.
      const Matrix4x4 toLocal = parent->worldToLocalMatrix();
      t.SetLocalPosition(toLocal.MultiplyPoint3x4(wp));
      t.SetLocalRotation(Quaternion::Inverse(parent->rotation()) * wr);
    } else {
      t.SetLocalPosition(wp);
      t.SetLocalRotation(wr);
    }
  }
  return Finish(LifecycleAccess::Place(std::move(root), parent));
}

// Position and rotation are world values even when a parent is given.
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  if (Refuse(original, parent)) return nullptr;
  std::unique_ptr<GameObject> root = Build(original);
  Transform& t = root->transform();
  if (parent) {
    t.SetLocalPosition(parent->worldToLocalMatrix().MultiplyPoint3x4(position));
    t.SetLocalRotation(Quaternion::Inverse(parent->rotation()) * rotation);
  } else {
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
  }
  return Finish(LifecycleAccess::Place(std::move(root), parent));
}

}  // namespace plat
