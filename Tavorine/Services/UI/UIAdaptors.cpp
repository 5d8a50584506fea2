/*
 * Each override offers its call to the linked module class through BridgeLink::Forward, with a
 * slot and the method name; when Forward returns false, the framework's own behaviour runs
 * instead.
 */
#include "Tavorine/Services/UI/UIAdaptors.h"

namespace Tavorine {

void GameViewAdaptor::Adaptor::LoadUI(Action action) {
  // Built from action as an lvalue, so the fallback below can still move the original.
  const plat::Value a[] = {plat::Value(action)};
  if (!link.Forward(mLoadUI, "LoadUI", a, nullptr)) GameView::LoadUI(std::move(action));
}

void GameViewAdaptor::Adaptor::BindUI() {
  if (!link.Forward(mBindUI, "BindUI", {}, nullptr)) GameView::BindUI();
}

void GameViewAdaptor::Adaptor::BindSingleUI(plat::GameObject* obj) {
  const plat::Value a[] = {plat::Value(plat::MakeWeak(obj))};
  if (!link.Forward(mBindSingleUI, "BindSingleUI", a, nullptr)) GameView::BindSingleUI(obj);
}

void GameViewAdaptor::Adaptor::OnViewStart() {
  if (!link.Forward(mOnViewStart, "OnViewStart", {}, nullptr)) GameView::OnViewStart();
}

void GameViewAdaptor::Adaptor::OnViewDestroy() {
  if (!link.Forward(mOnViewDestroy, "OnViewDestroy", {}, nullptr)) GameView::OnViewDestroy();
}

bool UIPopValueAdaptor::Adaptor::InvokePopMethod() {
  plat::Value result;
  if (!link.Forward(mInvokePopMethod, "InvokePopMethod", {}, &result, false)) return false;
  // A module method that returns nothing counts as false; the null test comes before the
  // conversion to bool.
  return !result.IsNull() && result.As<bool>();
}

}  // namespace Tavorine
