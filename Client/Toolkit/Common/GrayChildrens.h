#pragma once
// Greys the interface images below its object (and optionally a sprite renderer and a skeletal
// graphic) with the shared grey material "UI_GrayWithMask", loaded through the asset service
// when it wakes. A grey request made before the material is there waits for its own load.
#include <functional>
#include <memory>
#include <vector>

#include "Platform/Animation/Skeleton.h"
#include "Platform/Render/Material.h"
#include "Platform/Render/SpriteRenderer.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/UI/Image.h"

namespace Tavorine {
class IAsset;
}

namespace Client {

class GrayChildrens : public plat::Behaviour {
  PLAT_COMPONENT(GrayChildrens, plat::Behaviour, "Client.GrayChildrens")

 public:
  static void Reflect(plat::TypeBuilder<GrayChildrens>& t);
  static constexpr const char* kMaterialName = "UI_GrayWithMask";
  GrayChildrens() = default;
  GrayChildrens(const GrayChildrens& o) : plat::Behaviour(o) {}

  std::shared_ptr<plat::Material> gray_material;  // holds its load while the object lives
  bool m_isLoadGrayMaterial = false;
  std::vector<plat::Weak<plat::Image>> allChildren;
  plat::Weak<plat::SpriteRenderer> spriteRenderer;
  std::shared_ptr<plat::Material> defaultMaterial;  // null: the sprite renderer's default
  plat::Weak<plat::SkeletonGraphic> skeletonUI;
  bool IsNormal = false;

  void Awake() override;
  void Gray();
  void Normal();
  void GraySpriteRender();
  void NormalSpriteRender();
  void GraySkeletonUI();
  void NormalSkeletonUI();

 private:
  void Load(std::function<void(GrayChildrens&)> then);
  void CollectImages();
};

}  // namespace Client
