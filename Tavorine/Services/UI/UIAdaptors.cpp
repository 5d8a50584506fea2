#include "Tavorine/Services/UI/UIAdaptors.h"

#include "Platform/Runtime/Type.h"

namespace Tavorine {

bool detail::CallModuleMethod(const plat::Type& moduleType, const plat::Value& script, std::string_view method,
                              std::span<const plat::Value> args, plat::Value& result) {
  const plat::Method* m = moduleType.FindMethod(method, args.size());
  // A method the framework declares would come back here through the bridge.
  if (!m || !m->declaringType || !m->declaringType->IsModule() || script.IsNull()) return false;
  result = m->Invoke(script, args);
  return true;
}

bool GameViewAdaptor::Call(std::string_view method, std::span<const plat::Value> args) {
  if (!moduleType_ || !script_) return false;
  plat::Value result;
  return detail::CallModuleMethod(*moduleType_, script_(), method, args, result);
}

void GameViewAdaptor::LoadUI(Action action) {
  const plat::Value a[] = {plat::Value(action)};
  if (!Call("LoadUI", a)) GameView::LoadUI(std::move(action));
}

void GameViewAdaptor::BindUI() {
  if (!Call("BindUI", {})) GameView::BindUI();
}

void GameViewAdaptor::BindSingleUI(plat::GameObject* obj) {
  const plat::Value a[] = {plat::Value(plat::MakeWeak(obj))};
  if (!Call("BindSingleUI", a)) GameView::BindSingleUI(obj);
}

void GameViewAdaptor::OnViewStart() {
  if (!Call("OnViewStart", {})) GameView::OnViewStart();
}

void GameViewAdaptor::OnViewDestroy() {
  if (!Call("OnViewDestroy", {})) GameView::OnViewDestroy();
}

std::string GameViewAdaptor::ToString() const {
  if (script_)
    if (plat::Value s = script_(); !s.IsNull()) return s.ToString();
  return moduleType_ ? moduleType_->FullName() : GameView::ToString();
}

bool UIPopValueAdaptor::InvokePopMethod() {
  if (!moduleType_ || !script_) return false;
  plat::Value result;
  if (!detail::CallModuleMethod(*moduleType_, script_(), "InvokePopMethod", {}, result)) return false;
  return !result.IsNull() && result.As<bool>();
}

}  // namespace Tavorine
