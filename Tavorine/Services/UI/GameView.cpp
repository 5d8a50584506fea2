/*
 * Publishes the view base's fields and overridable methods to the runtime's type system under
 * fixed names, and supplies its binder set-up and object look-up. FindObject does the search that
 * the FindUI template builds on.
 */
#include "Tavorine/Services/UI/GameView.h"

#include "Platform/Runtime/TypeBuilder.h"
#include "Tavorine/Services/UI/ViewBinder.h"

namespace Tavorine {

void GameView::Reflect(plat::TypeBuilder<GameView>& t) {
  t.Field("data", &GameView::data)
      .Field("vb", &GameView::vb)
      .Field("gameObject", &GameView::gameObject)
      .Field("IsAllowClickMaskClose", &GameView::IsAllowClickMaskClose);
  PLAT_METHOD(t, LoadUI);
  PLAT_METHOD(t, BindUI);
  PLAT_METHOD(t, BindSingleUI);
  PLAT_METHOD(t, OnViewStart);
  PLAT_METHOD(t, OnViewDestroy);
  t.Constructor<>();
}

// Both members are weak, so the view does not keep its object or binder alive.
GameView::GameView(plat::GameObject* obj) : vb(plat::MakeWeak(ViewBinder::Create(obj))), gameObject(plat::MakeWeak(obj)) {}

plat::GameObject* GameView::FindObject(plat::GameObject* root, std::string_view path) {
  // A null root takes the same path as a missing child: logged, then null.
  plat::Transform* t = root ? root->transform().Find(path) : nullptr;
  if (!t) {
    plat::Console::Info("can't not find " + std::string(path));
    return nullptr;
  }
  return t->gameObject();
}

void UIPopValue::Reflect(plat::TypeBuilder<UIPopValue>& t) { t.Method("InvokePopMethod", &UIPopValue::InvokePopMethod); }

}  // namespace Tavorine
