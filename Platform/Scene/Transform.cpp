/*
 * Keeps the object tree and converts between local and world placement. Each owned object sits in
 * one vector, its parent's children or its scene's roots, and re-parenting moves the owning
 * pointer between them while parent_ and the scene pointer follow. World values are not cached:
 * getters work up the parent chain, and world setters convert back to local values before storing.
 */
#include "Platform/Scene/Transform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/ValueTraits.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Scene/detail/Runtime.h"

namespace plat {

void Transform::Reflect(TypeBuilder<Transform>& t) {
  t.PropertyFn("gameObject", [](Transform& x) { return MakeWeak(x.gameObject()); })
      .PropertyFn("childCount", [](Transform& x) { return static_cast<int>(x.childCount()); })
      // A child by name or a path of names; nil when there is none.
      .MethodFn("Find", [](Transform& x, const std::string& path) { return MakeWeak(x.Find(path)); });
}

using detail::LifecycleAccess;

Transform::~Transform() = default;

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// Null when there is neither a parent nor a scene, so callers must check before use.
std::vector<std::unique_ptr<GameObject>>* Transform::Siblings() const {
  if (parent_) return &parent_->children_;
  GameObject* g = gameObject();
  if (g && g->scene_) return &LifecycleAccess::Roots(*g->scene_);
  return nullptr;
}

// The caller receives ownership of the whole subtree, since the children stay attached to this
// transform; dropping the result destroys them all. Null means that no sibling list held the
// object, and nothing has changed.
std::unique_ptr<GameObject> Transform::Detach() {
  auto* sib = Siblings();
  if (!sib) return nullptr;
  GameObject* g = gameObject();
  auto it = std::find_if(sib->begin(), sib->end(), [g](const auto& p) { return p.get() == g; });
  if (it == sib->end()) return nullptr;
  // The pointer leaves the slot before the erase, which would otherwise destroy the object.
  std::unique_ptr<GameObject> up = std::move(*it);
  sib->erase(it);
  parent_ = nullptr;
  LifecycleAccess::SetSceneTree(*g, nullptr);
  return up;
}

bool Transform::SetParent(Transform* p, bool worldPositionStays) {
  GameObject* g = gameObject();
  if (!g) return false;
  // This comes before the other checks, so asking for the current parent succeeds without a log
  // entry, even for a destroyed object.
  if (p == parent_) return true;
  if (g->IsDestroyed() || (p && p->gameObject()->IsDestroyed())) {
    Console::Error("SetParent: '" + g->name() + "' or its new parent is destroyed");
    return false;
  }
  // IsChildOf is also true for the transform itself, so one test covers both cases. A cycle would
  // make root() and the world getters run without end.
  if (p && p->IsChildOf(this)) {
    Console::Error("SetParent: '" + g->name() + "' cannot become a child of itself or of its own descendant '" +
                   p->gameObject()->name() + "'");
    return false;
  }
  Scene* oldScene = g->scene_;
  if (!p && !oldScene) {
    Console::Error("SetParent: '" + g->name() + "' is outside every scene and needs a parent");
    return false;
  }
  // Without a sibling list there is no owning pointer to move, and Detach would hand back null to
  // be stored in the new list.
  if (!Siblings()) {
    Console::Error("SetParent: the root of a prefab cannot be re-parented");
    return false;
  }
  Vector3 wp, ls;
  Quaternion wr;
  // World values must be read before Detach clears parent_, because they are derived from the old
  // chain.
  if (worldPositionStays) wp = position(), wr = rotation(), ls = lossyScale();
  const bool wasLive = g->Live();

  std::unique_ptr<GameObject> up = Detach();
  Scene* target = p ? p->gameObject()->scene_ : oldScene;
  if (p) {
    parent_ = p;
    p->children_.push_back(std::move(up));
  } else {
    LifecycleAccess::Roots(*target).push_back(std::move(up));
  }
  LifecycleAccess::SetSceneTree(*g, target);

  if (worldPositionStays) {
    SetRotation(wr);
    SetPosition(wp);
    const Vector3 ps = p ? p->lossyScale() : Vector3::one;
    // World scale 6 under a parent of world scale 2 gives local scale 3. An axis where the
    // parent's scale is 0 keeps its old local value instead of dividing by zero.
    auto div = [](float a, float b, float keep) { return b != 0.0f ? a / b : keep; };
    localScale_ = {div(ls.x, ps.x, localScale_.x), div(ls.y, ps.y, localScale_.y), div(ls.z, ps.z, localScale_.z)};
  }
  const GameObject* np = p ? p->gameObject() : nullptr;
  const bool nowActive = g->activeSelf_ && (!np || np->activeInHierarchy_);
  // activeInHierarchy_ still holds the value from before the move. The second test catches an
  // active object that goes between a loaded scene and one that is not loaded, where the flag
  // alone would show no change. Only a change needs the callbacks of RefreshTree.
  if (nowActive != g->activeInHierarchy_ || wasLive != (nowActive && target && target->isLoaded()))
    detail::Runtime::Get().RefreshTree(*g);
  else
    detail::Runtime::UpdateActiveFlags(*g);
  return true;
}

Transform* Transform::GetChild(std::size_t index) const {
  if (index >= children_.size())
    throw std::out_of_range("Transform child out of bounds: " + std::to_string(index) + " of " +
                            std::to_string(children_.size()));
  return &children_[index]->transform();
}

// Resolves one name per pass: for "a/b" it finds child "a", drops "a/" and then looks for "b"
// below it. The first living child with a matching name is taken, with no return to a later
// sibling of the same name if the rest of the path fails.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (t) {
    const std::size_t slash = path.find('/');
    const std::string_view seg = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const auto& ch : t->children_)
      if (!ch->IsDestroyed() && ch->name() == seg) {
        next = &ch->transform();
        break;
      }
    if (!next || slash == std::string_view::npos) return const_cast<Transform*>(next);
    t = next;
    path.remove_prefix(slash + 1);
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  if (!ancestor) return false;
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

// Also 0 when there is no sibling list, so 0 alone does not prove that the object is listed.
int Transform::GetSiblingIndex() const {
  auto* sib = Siblings();
  if (!sib) return 0;
  const GameObject* g = gameObject();
  for (std::size_t i = 0; i < sib->size(); ++i)
    if ((*sib)[i].get() == g) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  auto* sib = Siblings();
  // An empty list would give std::clamp an upper bound of -1, below its lower bound, which is
  // undefined.
  if (!sib || sib->empty()) return;
  const std::size_t from = static_cast<std::size_t>(GetSiblingIndex());
  const std::size_t to = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(sib->size()) - 1));
  // Rotating shifts only the entries between the two places and keeps the order of the others. In
  // A B C D, moving A to 2 gives B C A D, and moving D to 1 gives A D B C.
  if (from < to)
    std::rotate(sib->begin() + from, sib->begin() + from + 1, sib->begin() + to + 1);
  else if (to < from)
    std::rotate(sib->begin() + to, sib->begin() + from, sib->begin() + from + 1);
}

void Transform::SetAsLastSibling() {
  auto* sib = Siblings();
  if (sib) SetSiblingIndex(static_cast<int>(sib->size()) - 1);
}

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
  localPosition_ = p;
  SetLocalRotation(q);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

// Only the parent's matrix is needed, as an object's own rotation and scale do not move its
// origin.
Vector3 Transform::position() const {
  return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

// Under an unrotated parent at x = 10 with scale 2, world x = 14 is stored as local x = 2.
void Transform::SetPosition(const Vector3& p) {
  localPosition_ = parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(p) : p;
}

Quaternion Transform::rotation() const {
  return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

// World rotation is parent * local, so the parent's inverse goes on the left to solve for local.
void Transform::SetRotation(const Quaternion& q) {
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

// The scale left after taking the world rotation out of the world matrix.
Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  // With no skew the product is a pure scale matrix, and its diagonal is the result. Rotated
  // non-uniform parents leave off-diagonal terms, which are dropped here.
  const Matrix4x4 rs = Matrix4x4::Rotate(Quaternion::Inverse(rotation())) * localToWorldMatrix();
  return {rs.m00, rs.m11, rs.m22};
}

// Self only turns v and does not scale it, so a step of length 1 stays 1 world unit under a scaled
// parent.
void Transform::Translate(const Vector3& v, Space relativeTo) {
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(v) : v));
}

void Transform::Rotate(const Vector3& eulerDeg, Space relativeTo) {
  const Quaternion q = Quaternion::Euler(eulerDeg);
  // Multiplying on the right turns about the object's own axes, on the left about the world axes.
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angleDeg, Space relativeTo) {
  const Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
  SetRotation(Quaternion::LookRotation(worldTarget - position(), worldUp));
}

}  // namespace plat
