#pragma once
// Images: a sprite (a named part of a texture) or a raw texture drawn in the rectangle. Only the
// state is kept; the mesh follows the fill settings so filled bars can be checked.
#include <memory>
#include <string>

#include "Platform/Math/Rect.h"
#include "Platform/Math/Vector4.h"
#include "Platform/Scene/EngineObject.h"
#include "Platform/UI/Graphic.h"

namespace plat {

class Sprite final : public EngineObject {
  PLAT_TYPE(Sprite, EngineObject, "Platform.Sprite")

 public:
  Sprite() = default;
  explicit Sprite(std::string name, Rect rect = {0, 0, 100, 100}, float pixelsPerUnit = 100.0f)
      : EngineObject(std::move(name)), rect(rect), pixelsPerUnit(pixelsPerUnit) {}

  Rect rect;
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;
  Vector4 border;
  std::shared_ptr<Object> texture;  // the renderer layer's texture object, when there is one
};

class Image : public MaskableGraphic {
  PLAT_COMPONENT(Image, MaskableGraphic, "Platform.Image")

 public:
  static void Reflect(TypeBuilder<Image>& t);
  Image() = default;
  Image(const Image&) = default;

  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

  std::shared_ptr<Sprite> sprite;
  std::shared_ptr<Sprite> overrideSprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.0f;  // 0..1
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Pixels with alpha below this do not catch ray casts (kept; there are no pixels to test).
  float alphaHitTestMinimumThreshold = 0.0f;

  const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
  std::shared_ptr<Object> mainTexture() const override {
    return activeSprite() ? activeSprite()->texture : nullptr;
  }
  void SetFillAmount(float v);
  // The rectangle's size becomes the sprite's pixel size.
  void SetNativeSize();

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
};

class RawImage : public MaskableGraphic {
  PLAT_COMPONENT(RawImage, MaskableGraphic, "Platform.RawImage")

 public:
  RawImage() = default;
  RawImage(const RawImage&) = default;

  std::shared_ptr<Object> texture;
  Rect uvRect{0, 0, 1, 1};
};

}  // namespace plat
