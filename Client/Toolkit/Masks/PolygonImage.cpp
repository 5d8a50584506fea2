/*
 * Sends sprite requests through one loader shared by all images, and gives masked images a private
 * material. UpdateLanguageImage turns an id into an asset name, and LoadSprite hands it to the
 * installed loader. In PolygonImageMask the methods point material and cloneMaterial at the same
 * copy, so the mask texture written to it does not reach other images using the source material.
 */
#include "Client/Toolkit/Masks/PolygonImage.h"

#include "Client/Toolkit/Language/LanguageUtils.h"
#include "Platform/Base/Console.h"
#include "Platform/Runtime/Delegate.h"

namespace Client {

namespace {
PolygonImage::SpriteLoader& Loader() {
  // Built on first use, so a library may install its loader during static initialisation, whatever
  // the order.
  static PolygonImage::SpriteLoader loader;
  return loader;
}

// A copy of the material in use; the default material (none, or not a material) copies as a
// fresh one.
std::shared_ptr<plat::Material> CopyOf(const std::shared_ptr<plat::Object>& m) {
  if (auto* mat = dynamic_cast<plat::Material*>(m.get())) return std::make_shared<plat::Material>(*mat);
  return std::make_shared<plat::Material>("Default UI Material");
}
}  // namespace

void PolygonImage::SetSpriteLoader(SpriteLoader loader) { Loader() = std::move(loader); }

void PolygonImage::LoadSprite(PolygonImage* image, const std::string& assetname, bool isNativeSize,
                              std::function<void()> callback) {
  // Without a loader the callback is dropped as well and never runs.
  if (!Loader()) {
    plat::Console::Error("PolygonImage: no sprite loader for " + assetname);
    return;
  }
  Loader()(image, assetname, isNativeSize, std::move(callback));
}

void PolygonImage::UpdateLanguageImage(int id, bool size, std::function<void()> callback) {
  if (id == -1) return;
  LoadSprite(this, AtlasUtil::getLanguageImage(id), size, std::move(callback));
}

void PolygonImage::Reflect(plat::TypeBuilder<PolygonImage>& t) {
  t.Field("assetName", &PolygonImage::assetName)
      .MethodFn("UpdateLanguageImage", [](PolygonImage& self, int id, bool size, plat::Delegate<void()> cb) {
        // The delegate is captured by value because loading may finish after this call has
        // returned; an empty one is skipped.
        self.UpdateLanguageImage(id, size, [cb] {
          if (cb) cb();
        });
      });
}

void PolygonImageMask::SetMaterial(const std::shared_ptr<plat::Material>& m) {
  if (!m || m == cloneMaterial) return;
  // Later changes to the caller's material do not show here, as the copy is taken once.
  cloneMaterial = std::make_shared<plat::Material>(*m);
  material = cloneMaterial;
  SetMaterialDirty();
}

void PolygonImageMask::Start() {
  // The material may already be a private copy made by SetMaterial or UpdateMaterial; copying it
  // again carries its settings over.
  cloneMaterial = CopyOf(material);
  material = cloneMaterial;
  SetMaterialDirty();
}

void PolygonImageMask::UpdateMaterial() {
  if (isActiveAndEnabled()) {
    // Covers an update that comes before Start, when there is no private copy yet to take the mask
    // texture.
    if (!cloneMaterial) cloneMaterial = CopyOf(material), material = cloneMaterial;
    canvasRenderer().materials.assign(1, cloneMaterial);
    canvasRenderer().texture = mainTexture();
    // The mask is required; without one the image is drawn unmasked rather than not at all.
    if (maskSprite)
      cloneMaterial->SetTexture("_MaskTex", maskSprite->texture);
    else
      plat::Console::Error("PolygonImageMask " + (gameObject() ? gameObject()->name() : std::string()) +
                           ": no mask sprite");
  }
  PolygonImage::UpdateMaterial();
}

void PolygonImageMask::Reflect(plat::TypeBuilder<PolygonImageMask>& t) {
  t.Field("maskSprite", &PolygonImageMask::maskSprite)
      .Field("cloneMaterial", &PolygonImageMask::cloneMaterial)
      .MethodFn("SetMaterial", [](PolygonImageMask& self, std::shared_ptr<plat::Material> m) { self.SetMaterial(m); });
}

}  // namespace Client
