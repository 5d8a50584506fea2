/*
 * Builds the "UIRoot" prefab in code, without loading an asset. Build puts a canvas on the
 * prefab's root, hangs the camera and the container under it, then gives the container one
 * stretched child per UILayer value, in enum order.
 */
#include "Tavorine/Services/UI/UIRootTemplate.h"

#include <string>

#include "Platform/Physics/Camera.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Layers.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/RectTransform.h"
#include "Tavorine/Services/UI/UIEnums.h"

namespace Tavorine::UIRootTemplate {
namespace {

plat::GameObject* Stretched(const std::string& name, plat::Transform* parent) {
  plat::GameObject* g = plat::GameObject::CreateWith<plat::RectTransform>(name, parent);
  // The cast holds because CreateWith was asked for a RectTransform. Anchors on the parent's
  // corners with a zero sizeDelta make the rect follow the parent's size.
  auto& rt = static_cast<plat::RectTransform&>(g->transform());
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.sizeDelta = {0, 0};
  g->SetLayer(plat::Layers::NameToLayer("UI"));
  return g;
}

}  // namespace

plat::Prefab Build() {
  plat::Prefab p{"UIRoot"};
  plat::GameObject& root = p.root();
  root.SetLayer(plat::Layers::NameToLayer("UI"));
  root.AddComponent<plat::Canvas>();
  plat::GameObject* cam = plat::GameObject::Create("UICamera", &root.transform());
  cam->AddComponent<plat::Camera>();
  plat::GameObject* container = Stretched("Container", &root.transform());
  // These names must match the "Container/<layer name>" paths the window manager looks up.
  for (int i = 0; i < kUILayerCount; ++i)
    Stretched(std::string(UILayerName(static_cast<UILayer>(i))), &container->transform());
  return p;
}

}  // namespace Tavorine::UIRootTemplate
