#pragma once
// Placement of an object: local position, rotation and scale relative to its parent, an ordered
// list of children, and the world values derived from them. The transform owns its children.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "Platform/Math/Matrix4x4.h"
#include "Platform/Math/Quaternion.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/Scene/GameObject.h"

namespace plat {

enum class Space { World, Self };

class Transform : public Component {
  PLAT_COMPONENT(Transform, Component, "Platform.Transform")

 public:
  // What a game-rules module reaches by name: its object and children found by path.
  static void Reflect(TypeBuilder<Transform>& t);
  Transform() = default;
  ~Transform() override;

  // ---- hierarchy ----
  Transform* parent() const { return parent_; }
  Transform* root();
  // With `worldPositionStays` the world position, rotation and (as far as it can) scale are kept;
  // otherwise the local values are. Null makes it a root of its scene. Refused (false, logged):
  // a parent that is this transform or one of its descendants, and destroyed objects.
  bool SetParent(Transform* parent, bool worldPositionStays = true);
  std::size_t childCount() const { return children_.size(); }
  // std::out_of_range for a bad index.
  Transform* GetChild(std::size_t index) const;
  // A direct child by name, or a path of names separated by '/'; inactive ones included.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;  // true for itself
  // Position among its siblings (or among the roots of its scene).
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);  // clamped to the valid range
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  // ---- local placement ----
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) { localRotation_ = q.normalized(); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) { localScale_ = s; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& deg) { localRotation_ = Quaternion::Euler(deg); }
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

  // ---- world placement ----
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& deg) { SetRotation(Quaternion::Euler(deg)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  // World scale as far as a scale can express it (exact without rotated non-uniform parents).
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward; }
  Vector3 up() const { return rotation() * Vector3::up; }
  Vector3 right() const { return rotation() * Vector3::right; }
  void SetForward(const Vector3& v) { SetRotation(Quaternion::LookRotation(v)); }
  void SetUp(const Vector3& v) { SetRotation(Quaternion::FromToRotation(Vector3::up, v)); }
  void SetRight(const Vector3& v) { SetRotation(Quaternion::FromToRotation(Vector3::right, v)); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  // Rotation only.
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
  // Rotation and scale.
  Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

  void Translate(const Vector3& v, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulerDeg, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float angleDeg, Space relativeTo = Space::Self);
  // Turns +z towards the target.
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3::up);

  // A copy (for a cloned object) keeps the local placement; the hierarchy is not copied.
  Transform(const Transform& o)
      : Component(o), localPosition_(o.localPosition_), localRotation_(o.localRotation_),
        localScale_(o.localScale_) {}

 private:
  friend class GameObject;
  friend class Scene;
  friend struct detail::Runtime;
  friend class detail::LifecycleAccess;

  // The vector that owns this transform's object: the parent's children or the scene's roots.
  std::vector<std::unique_ptr<GameObject>>* Siblings() const;
  std::unique_ptr<GameObject> Detach();

  Vector3 localPosition_ = Vector3::zero;
  Quaternion localRotation_ = Quaternion::identity;
  Vector3 localScale_ = Vector3::one;
  Transform* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace plat
