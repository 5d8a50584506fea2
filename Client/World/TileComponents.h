#pragma once
// Small components on the map's object templates that finish a placed object: a tile decoration
// held at a fixed world angle, a tree's turn handed to its shader, a river's flow reversed, and
// two data-only holders of the content's LOD meshes and materials.
#include <array>
#include <memory>

#include "Platform/Base/Lifetime.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/GameObject.h"

namespace plat {
struct Material;
}

namespace Client {

class LockAngle45 final : public plat::Behaviour {
  PLAT_COMPONENT(LockAngle45, plat::Behaviour, "Client.LockAngle45")

 public:
  LockAngle45() = default;
  LockAngle45(const LockAngle45&) = default;
  // World rotation := euler (45, 0, 0).
  void LockAngle();
};

class LockRotate180 final : public plat::Behaviour {
  PLAT_COMPONENT(LockRotate180, plat::Behaviour, "Client.LockRotate180")

 public:
  LockRotate180() = default;
  LockRotate180(const LockRotate180&) = default;
  // "_TreeRot" := euler in radians, on the mesh renderer's own material instance.
  void UpdateRotation(float euler);
};

class FlowDirection final : public plat::Behaviour {
  PLAT_COMPONENT(FlowDirection, plat::Behaviour, "Client.FlowDirection")

 public:
  FlowDirection() = default;
  FlowDirection(const FlowDirection&) = default;
  // The object with the river's mesh renderer; unset, the component's own object.
  plat::Weak<plat::GameObject> m_plane;
  // A new property block holding "_FlowDirection" := direction replaces the renderer's.
  void SetFlowDirection(float direction);
};

class LodMeshHelper final : public plat::Behaviour {
  PLAT_COMPONENT(LodMeshHelper, plat::Behaviour, "Client.LodMeshHelper")

 public:
  LodMeshHelper() = default;
  LodMeshHelper(const LodMeshHelper&) = default;
  std::array<float, 6> weight{1.0f, 1.0f, 0.15f, 0.12f, 0.06f, 0.02f};
  std::array<bool, 6> keepBorder{true, true, true, true, false, false};
};

class LodTileMaterialHelper final : public plat::Behaviour {
  PLAT_COMPONENT(LodTileMaterialHelper, plat::Behaviour, "Client.LodTileMaterialHelper")

 public:
  LodTileMaterialHelper() = default;
  LodTileMaterialHelper(const LodTileMaterialHelper&) = default;
  std::array<std::shared_ptr<plat::Material>, 9> lod2;
  std::shared_ptr<plat::Material> lod3, lod4, lod5;
};

}  // namespace Client
