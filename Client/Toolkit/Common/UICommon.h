#pragma once
// Interface functions shared by the toolkit's components, the world map and the game-rules
// module.
#include <string>
#include <vector>

#include "Platform/Math/Color.h"
#include "Platform/Runtime/Object.h"

namespace plat {
class GameObject;
class RectTransform;
}  // namespace plat

namespace Client {

class UICommon : public plat::Object {
  PLAT_TYPE(UICommon, plat::Object, "Client.UICommon")

 public:
  static void Reflect(plat::TypeBuilder<UICommon>& t);

  // Rewinds the named clip of the object's clip animation to its start pose and stops it.
  static void ResetAnimation(plat::GameObject* go, const std::string& ani_name);
  // RRGGBB; anything unreadable is opaque white. Characters after the sixth are ignored.
  static plat::Color HexRGBToColor(const std::string& hex);
  static void SetLocalEulerAngles(plat::GameObject* go, float z);
  static void SetRectTransformSizeDelta(plat::RectTransform* rt, float x, float y);
  // The world point through the world camera, in units of `go_canvas`'s rectangle from its
  // bottom-left corner. False (rx = ry = 0) without a world camera.
  static bool WorldToUIPos(plat::GameObject* go_canvas, float x, float y, float z, float& rx, float& ry);
  static std::vector<float> WorldToUIPosList(plat::GameObject* go_canvas, float x, float y, float z);
};

}  // namespace Client
