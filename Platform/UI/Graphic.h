#pragma once
// A drawable interface element: the base of images, texts and custom-drawn graphics. A graphic
// under an enabled canvas takes part in the event system's ray casts while it is a raycast
// target and every raycast filter on it and above it lets the point through. Nothing is drawn;
// the mesh a graphic generates is kept for checks (PopulateMesh).
#include <memory>
#include <vector>

#include "Platform/Math/Color.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Render/Material.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/UI/VertexHelper.h"

namespace plat {

class Camera;
class Canvas;
class RectTransform;

// A component that decides whether a screen point counts as a hit on its object's graphics
// (and those of its children).
class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) = 0;
};

// A component that changes the mesh of the graphic on its object after it was generated.
class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

class Graphic : public Behaviour {
  PLAT_COMPONENT(Graphic, Behaviour, "Platform.Graphic")

 public:
  static void Reflect(TypeBuilder<Graphic>& t);

  Graphic() = default;
  Graphic(const Graphic&) = default;

  Color color = Color::white;
  bool raycastTarget = true;
  // Null means the default material.
  std::shared_ptr<Material> material;

  // Null when the object has a plain transform.
  RectTransform* rectTransform() const;
  // The nearest enabled canvas on the object or above it.
  Canvas* canvas() const;
  // Under an enabled canvas, and the object active.
  bool IsActive() const { return isActiveAndEnabled(); }

  // Whether the point hits this graphic, given that it lies inside its rectangle: the filters on
  // the object and its ancestors (up to the root canvas) must all let it through.
  virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera);

  // Rebuilds the mesh: OnPopulateMesh, then every mesh modifier on the object in order.
  void PopulateMesh(VertexHelper& vh);
  void SetVerticesDirty() { verticesDirty_ = true; }
  void SetMaterialDirty() { materialDirty_ = true; }
  void SetLayoutDirty() { layoutDirty_ = true; }
  void SetAllDirty() { verticesDirty_ = materialDirty_ = layoutDirty_ = true; }
  // What the graphic is drawn with, as handed to its canvas renderer by UpdateMaterial.
  struct RendererState {
    std::vector<std::shared_ptr<Object>> materials;
    std::shared_ptr<Object> texture;
  };
  const RendererState& canvasRenderer() const { return renderer_; }
  RendererState& canvasRenderer() { return renderer_; }
  // The texture the graphic draws (images: their sprite's); null for none.
  virtual std::shared_ptr<Object> mainTexture() const { return nullptr; }
  // Hands `material` and mainTexture() to the canvas renderer and clears the material flag.
  virtual void UpdateMaterial();
  bool verticesDirty() const { return verticesDirty_; }
  bool materialDirty() const { return materialDirty_; }
  bool layoutDirty() const { return layoutDirty_; }

 protected:
  // The default: one quad over the rectangle in the graphic's colour.
  virtual void OnPopulateMesh(VertexHelper& vh);

 private:
  bool verticesDirty_ = true, materialDirty_ = true, layoutDirty_ = true;
  RendererState renderer_;
};

// A graphic that masks and can be masked (images, texts, raw images).
class MaskableGraphic : public Graphic {
  PLAT_COMPONENT(MaskableGraphic, Graphic, "Platform.MaskableGraphic")

 public:
  MaskableGraphic() = default;
  MaskableGraphic(const MaskableGraphic&) = default;
  bool maskable = true;
};

}  // namespace plat
