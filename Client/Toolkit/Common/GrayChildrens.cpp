#include "Client/Toolkit/Common/GrayChildrens.h"

#include "Platform/Base/Console.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"

namespace Client {

void GrayChildrens::Reflect(plat::TypeBuilder<GrayChildrens>& t) {
  t.Method("Gray", &GrayChildrens::Gray)
      .Method("Normal", &GrayChildrens::Normal)
      .Method("GraySpriteRender", &GrayChildrens::GraySpriteRender)
      .Method("NormalSpriteRender", &GrayChildrens::NormalSpriteRender)
      .Method("GraySkeletonUI", &GrayChildrens::GraySkeletonUI)
      .Method("NormalSkeletonUI", &GrayChildrens::NormalSkeletonUI);
}

void GrayChildrens::Awake() {
  Load(nullptr);
  CollectImages();
  plat::GameObject* go = gameObject();
  if (auto* sr = go->GetComponentInChildren<plat::SpriteRenderer>(true)) {
    spriteRenderer = plat::MakeWeak(sr);
    defaultMaterial = sr->material;
  }
  if (auto* sk = go->GetComponentInChildren<plat::SkeletonGraphic>(true)) skeletonUI = plat::MakeWeak(sk);
}

void GrayChildrens::CollectImages() {
  allChildren.clear();
  for (plat::Image* img : gameObject()->GetComponentsInChildren<plat::Image>(true))
    allChildren.push_back(plat::MakeWeak(img));
}

// Each load ends in the same way (material or warning, then the flag), then its continuation.
// A failed load is not retried; without an asset service it counts as failed.
void GrayChildrens::Load(std::function<void(GrayChildrens&)> then) {
  auto finish = [](GrayChildrens& me, plat::Material* m, const std::shared_ptr<Tavorine::IAsset>& handle,
                   const std::function<void(GrayChildrens&)>& next) {
    if (m) {
      me.gray_material = std::shared_ptr<plat::Material>(handle, m);
    } else {
      me.gray_material = nullptr;
      plat::Console::Warning("UI_GrayWithMask Load Fail");
    }
    me.m_isLoadGrayMaterial = true;
    if (next) next(me);
  };
  std::shared_ptr<Tavorine::IAssetService> assets = Tavorine::CoreUtils::assetService();
  if (!assets) {
    finish(*this, nullptr, nullptr, then);
    return;
  }
  plat::Weak<GrayChildrens> self = plat::MakeWeak(this);
  assets->LoadAssetAsync<plat::Material>(
      kMaterialName,
      [self, finish, then = std::move(then)](const std::shared_ptr<Tavorine::IAsset>& handle) {
        GrayChildrens* me = self.get();
        if (!me) return;  // the object went before its material came
        finish(*me, handle ? handle->asset<plat::Material>() : nullptr, handle, then);
      },
      gameObject());
}

void GrayChildrens::Gray() {
  IsNormal = false;
  CollectImages();
  if (!m_isLoadGrayMaterial) {
    Load([](GrayChildrens& me) {
      if (!me.IsNormal) me.Gray();
    });
    return;
  }
  if (!gray_material) return;
  for (const auto& w : allChildren)
    if (plat::Image* img = w.get()) img->material = gray_material;
}

void GrayChildrens::Normal() {
  IsNormal = true;
  CollectImages();
  for (const auto& w : allChildren)
    if (plat::Image* img = w.get()) img->material = nullptr;
}

void GrayChildrens::GraySpriteRender() {
  IsNormal = false;
  plat::SpriteRenderer* sr = spriteRenderer.get();
  if (!sr) return;
  if (!m_isLoadGrayMaterial) {
    Load([](GrayChildrens& me) {
      if (!me.IsNormal) me.GraySpriteRender();
    });
    return;
  }
  if (gray_material) sr->material = gray_material;
}

// A normal request is the last request too: a grey one still waiting for its load is dropped.
void GrayChildrens::NormalSpriteRender() {
  IsNormal = true;
  if (plat::SpriteRenderer* sr = spriteRenderer.get()) sr->material = defaultMaterial;
}

void GrayChildrens::GraySkeletonUI() {
  IsNormal = false;
  plat::SkeletonGraphic* sk = skeletonUI.get();
  if (!sk) return;
  if (!m_isLoadGrayMaterial) {
    Load([](GrayChildrens& me) {
      if (!me.IsNormal) me.GraySkeletonUI();
    });
    return;
  }
  if (gray_material) sk->material = gray_material;
}

// The skeletal graphic gets the sprite renderer's saved material; without a sprite renderer it
// keeps what it has.
void GrayChildrens::NormalSkeletonUI() {
  IsNormal = true;
  plat::SkeletonGraphic* sk = skeletonUI.get();
  if (sk && spriteRenderer) sk->material = defaultMaterial;
}

}  // namespace Client
