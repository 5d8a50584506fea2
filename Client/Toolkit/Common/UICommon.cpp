#include "Client/Toolkit/Common/UICommon.h"

#include <tuple>

#include "Client/World/WorldCamera.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Animation/Animation.h"
#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/UI/RectTransform.h"

namespace Client {

void UICommon::Reflect(plat::TypeBuilder<UICommon>& t) {
  t.Static("ResetAnimation", &UICommon::ResetAnimation)
      .Static("HexRGBToColor", &UICommon::HexRGBToColor)
      .Static("SetLocalEulerAngles", &UICommon::SetLocalEulerAngles)
      .Static("SetRectTransformSizeDelta", &UICommon::SetRectTransformSizeDelta);
  // The module gets the two results as a list {rx, ry}.
  t.Static("WorldToUIPos", &UICommon::WorldToUIPosList);
}

std::vector<float> UICommon::WorldToUIPosList(plat::GameObject* go_canvas, float x, float y, float z) {
  float rx = 0, ry = 0;
  WorldToUIPos(go_canvas, x, y, z, rx, ry);
  return {rx, ry};
}

void UICommon::ResetAnimation(plat::GameObject* go, const std::string& ani_name) {
  if (!go) return;
  auto* ani = go->GetComponent<plat::Animation>();
  if (!ani) return;
  plat::AnimationState* s = ani->state(ani_name);
  if (!s) return;
  s->time = 0;
  ani->Sample();
  ani->Stop(ani_name);
}

// The first six characters as RRGGBB; white when there are fewer or they are not hex digits.
plat::Color UICommon::HexRGBToColor(const std::string& hex) {
  if (hex.size() < 6) return {1, 1, 1, 1};
  const std::optional<plat::Color32> c = plat::ParseHexColor(std::string_view(hex).substr(0, 6));
  return c ? plat::Color(*c) : plat::Color{1, 1, 1, 1};
}

void UICommon::SetLocalEulerAngles(plat::GameObject* go, float z) {
  if (go) go->transform().SetLocalEulerAngles({0, 0, z});
}

void UICommon::SetRectTransformSizeDelta(plat::RectTransform* rt, float x, float y) {
  if (rt) rt->sizeDelta = {x, y};
}

bool UICommon::WorldToUIPos(plat::GameObject* go_canvas, float x, float y, float z, float& rx, float& ry) {
  rx = ry = 0;
  // The world camera of the scene (made on first use; without its camera there is no projection).
  WorldCamera* wc = WorldCamera::Instance();
  plat::Camera* cam = wc ? wc->m_Camera.get() : nullptr;
  auto* rt = go_canvas ? dynamic_cast<plat::RectTransform*>(&go_canvas->transform()) : nullptr;
  if (!cam || !rt) {
    plat::Console::Warning("UICommon.WorldToUIPos: no world camera or canvas rectangle");
    return false;
  }
  const plat::Vector3 screen = cam->WorldToScreenPoint({x, y, z});
  rx = screen.x * (rt->sizeDelta.x / float(plat::Application::screenWidth()));
  ry = screen.y * (rt->sizeDelta.y / float(plat::Application::screenHeight()));
  return true;
}

}  // namespace Client
