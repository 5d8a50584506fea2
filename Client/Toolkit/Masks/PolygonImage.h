#pragma once
// The toolkit's image that remembers the name of the sprite asset last asked for it (the world
// map's sprite loader compares and sets `assetName`, so a later request wins over an earlier one
// still loading), and can show a localised image by text id.
#include <functional>
#include <memory>
#include <string>

#include "Platform/Render/Material.h"
#include "Platform/UI/Image.h"

namespace Client {

class PolygonImage : public plat::Image, public plat::IMeshModifier {
  PLAT_COMPONENT(PolygonImage, plat::Image, "Client.PolygonImage")

 public:
  static void Reflect(plat::TypeBuilder<PolygonImage>& t);
  PolygonImage() = default;
  PolygonImage(const PolygonImage&) = default;

  std::string assetName;

  // The image's mesh stays as the image made it.
  void ModifyMesh(plat::VertexHelper&) override {}

  // Loads the localised image of text id `id` into this image through the sprite loader, with
  // `size` as its native-size flag; -1 does nothing.
  void UpdateLanguageImage(int id, bool size, std::function<void()> callback);

  // The sprite loader of the world map: (image, asset name, native size, completion). The world
  // library installs it when it is linked; without one a request is logged and dropped.
  using SpriteLoader = std::function<void(PolygonImage*, const std::string&, bool, std::function<void()>)>;
  static void SetSpriteLoader(SpriteLoader loader);
  static void LoadSprite(PolygonImage* image, const std::string& assetname, bool isNativeSize,
                         std::function<void()> callback);
};

// A polygon image drawn with a private copy of its material, which masks it with the texture of
// `maskSprite` ("_MaskTex").
class PolygonImageMask : public PolygonImage {
  PLAT_COMPONENT(PolygonImageMask, PolygonImage, "Client.PolygonImageMask")

 public:
  static void Reflect(plat::TypeBuilder<PolygonImageMask>& t);
  PolygonImageMask() = default;
  // A copy starts without a private material of its own: it makes one when it starts.
  PolygonImageMask(const PolygonImageMask& o) : PolygonImage(o), maskSprite(o.maskSprite) {}

  std::shared_ptr<plat::Sprite> maskSprite;
  std::shared_ptr<plat::Material> cloneMaterial;

  // A copy of `m` becomes the private material, unless `m` is missing or already that material.
  void SetMaterial(const std::shared_ptr<plat::Material>& m);

  void Start() override;
  void UpdateMaterial() override;
};

}  // namespace Client
