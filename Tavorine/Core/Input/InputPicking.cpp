// The 3D picks of the input module: objects on the layer "RaycastCollider" under the pointer.
#include <string>

#include "Platform/Base/Console.h"
#include "Platform/Math/Mathf.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/LayerMask.h"
#include "Platform/Physics/Physics.h"
#include "Tavorine/Core/Input/InputManager.h"
#include "Tavorine/Core/Input/detail/FireList.h"

namespace Tavorine {
namespace {

// Null for an object at the root of the scene; the begin and end checks both pass over such
// objects.
const plat::GameObject* ParentOf(const plat::GameObject& g) {
  const plat::Transform* p = g.transform().parent();
  return p ? p->gameObject() : nullptr;
}

std::string ColliderName(const plat::RaycastHit& h) {
  const plat::Collider* c = h.collider();
  return c ? c->name() : std::string();
}

}  // namespace

// Returns every hit and sets nIndex to the one whose transform is highest in world y, not the one
// nearest the camera. Equal heights keep the earlier hit: heights 1, 3, 3 give index 1. nIndex
// stays -1 without a camera, a hit or a transform, so test it before indexing.
std::vector<plat::RaycastHit> InputManager::RayCashHit3D(int x, int y, std::int32_t& nIndex) {
  nIndex = -1;
  plat::Camera* cam = plat::Camera::main();
  if (!cam) {
    plat::Console::Warning("RayCashHit3D: there is no main camera");
    return {};
  }
  const plat::Ray ray = cam->ScreenPointToRay({static_cast<float>(x), static_cast<float>(y), 0.0f});
  std::vector<plat::RaycastHit> hits =
      plat::Physics::RaycastAll(ray, plat::Mathf::Infinity, plat::LayerMask::GetMask(kRaycastLayer));
  float top = 0.0f;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    const plat::Transform* t = hits[i].transform();
    if (!t) continue;
    const float h = t->position().y;
    if (nIndex < 0 || h > top) {
      nIndex = static_cast<std::int32_t>(i);
      top = h;
    }
  }
  return hits;
}

bool InputManager::Begin3DCheck(int x, int y) {
  // Testing the camera here avoids the warning RayCashHit3D would log on each press in a scene
  // without one.
  if (IsTouchedUI() || !plat::Camera::main()) return false;
  std::int32_t index = -1;
  const std::vector<plat::RaycastHit> hits = RayCashHit3D(x, y, index);
  if (index >= 0) {
    const plat::RaycastHit& hit = hits[static_cast<std::size_t>(index)];
    plat::GameObject* go = hit.gameObject();
    // A pick needs a parent, since its name is what callbacks receive. Without one, control falls
    // through to the clearing below, so no earlier pick is left for the release.
    if (const plat::GameObject* parent = go ? ParentOf(*go) : nullptr) {
      touch3DParent_ = parent->name();
      touch3DCollider_ = plat::MakeWeak(go);
      // Local copies, because FireList passes references and a callback could change
      // touch3DParent_ while the list is firing.
      const std::string parentName = touch3DParent_, collider = ColliderName(hit);
      detail::FireList(onTouchBegan3DCheckAction_, x, y, parentName, collider);
      return true;
    }
  }
  touch3DParent_.clear();
  touch3DCollider_ = {};
  return false;
}

bool InputManager::End3DCheck(int x, int y) {
  // Without the checks the picked object stays remembered.
  if (IsTouchedUI() || !plat::Camera::main()) return false;
  std::int32_t index = -1;
  const std::vector<plat::RaycastHit> hits = RayCashHit3D(x, y, index);
  // Null if nothing was picked or the object has since been destroyed; then no hit can match and
  // release outside is not fired.
  const plat::GameObject* picked = touch3DCollider_.get();
  std::string parentName;  // of the last hit looked at
  for (const plat::RaycastHit& hit : hits) {
    const plat::GameObject* go = hit.gameObject();
    const plat::GameObject* parent = go ? ParentOf(*go) : nullptr;
    if (!parent) continue;
    parentName = parent->name();
    // Looks through all hits, not just the highest, so the release still counts when another
    // object now lies above the picked one.
    if (go != picked) continue;
    const std::string collider = ColliderName(hit);
    // Forgotten before firing, so callbacks that start another check find no old pick.
    touch3DParent_.clear();
    touch3DCollider_ = {};
    detail::FireList(on3DCheckAction_, x, y, parentName, collider);
    detail::FireList(onTouchEnded3DCheckAction_, x, y, parentName, collider);
    return true;
  }
  const std::string none;
  if (picked) {
    const std::string pickedParent = touch3DParent_;
    detail::FireList(onTouch3DReleaseOutside_, x, y, pickedParent, none);
  }
  touch3DParent_.clear();
  touch3DCollider_ = {};
  // Fires even when nothing was picked. The collider name is empty, and the parent name is that of
  // the last hit with a parent, or empty.
  detail::FireList(onTouchEnded3DCheckAction_, x, y, parentName, none);
  return false;
}

}  // namespace Tavorine
