#pragma once
// A drawable interface element: the base of images and texts. A graphic under an enabled canvas
// takes part in the event system's ray casts while it is a raycast target.
#include "Platform/Math/Color.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"

namespace plat {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
  PLAT_COMPONENT(Graphic, Behaviour, "Platform.Graphic")

 public:
  Graphic() = default;
  Graphic(const Graphic&) = default;

  Color color = Color::white;
  bool raycastTarget = true;

  // Null when the object has a plain transform.
  RectTransform* rectTransform() const;
  // The nearest enabled canvas on the object or above it.
  Canvas* canvas() const;
};

}  // namespace plat
