/*
 * Applies fixed or given angles and directions to a placed object's transform or shader; the two
 * shader setters do nothing without a mesh renderer.
 */
#include "Client/World/TileComponents.h"

#include "Platform/Render/Material.h"
#include "Platform/Scene/Transform.h"

namespace Client {

void LockAngle45::LockAngle() { transform()->SetEulerAngles({45.0f, 0.0f, 0.0f}); }

void LockRotate180::UpdateRotation(float euler) {
  if (auto* r = GetComponent<plat::MeshRenderer>())
    if (auto m = r->material()) m->SetFloat("_TreeRot", euler * 3.1415927f / 180.0f);
}

void FlowDirection::SetFlowDirection(float direction) {
  plat::GameObject* plane = m_plane ? m_plane.get() : gameObject();
  if (auto* r = plane->GetComponent<plat::MeshRenderer>()) {
    // The block overrides the value for this renderer only, so others sharing the material keep
    // theirs.
    plat::MaterialPropertyBlock block;
    block.SetFloat("_FlowDirection", direction);
    r->SetPropertyBlock(block);
  }
}

}  // namespace Client
