#pragma once
// The framework-side objects that stand for game-rules module classes deriving from GameView or
// UIPopValue (the interpreter's bridges). Each virtual runs the module class's method of the same
// name and parameter count when the module class declares one, else the framework's own body.
// The hot-fix host makes them when it creates such an object and tells each how to reach its
// script object (SetScript), for example:
//
//   domain->AddBridgeFactory(GameView::StaticType(), [w = domain->weak_from_this()](const plat::Type& t) {
//     auto a = std::make_unique<GameViewAdaptor>(t);
//     a->SetScript([w, raw = a.get()] { auto d = w.lock(); return d ? plat::Value(d->InstanceOf(raw)) : plat::Value(); });
//     return a;
//   });
#include <functional>

#include "Platform/Runtime/Value.h"
#include "Tavorine/Services/UI/GameView.h"

namespace Tavorine {

namespace detail {
// Calls the module's own `method` on `script`; false (nothing ran) when the module class does
// not declare it, so the caller runs the framework body.
bool CallModuleMethod(const plat::Type& moduleType, const plat::Value& script, std::string_view method,
                      std::span<const plat::Value> args, plat::Value& result);
}  // namespace detail

class GameViewAdaptor final : public GameView {
  PLAT_TYPE(GameViewAdaptor, GameView, "Tavorine.GameViewAdaptor")

 public:
  GameViewAdaptor() = default;
  explicit GameViewAdaptor(const plat::Type& moduleType) : moduleType_(&moduleType) {}
  void SetScript(std::function<plat::Value()> script) { script_ = std::move(script); }

  void LoadUI(Action action) override;
  void BindUI() override;
  void BindSingleUI(plat::GameObject* obj) override;
  void OnViewStart() override;
  void OnViewDestroy() override;
  std::string ToString() const override;

 private:
  bool Call(std::string_view method, std::span<const plat::Value> args);
  const plat::Type* moduleType_ = nullptr;
  std::function<plat::Value()> script_;
};

class UIPopValueAdaptor final : public UIPopValue {
  PLAT_TYPE(UIPopValueAdaptor, UIPopValue, "Tavorine.UIPopValueAdaptor")

 public:
  UIPopValueAdaptor() = default;
  explicit UIPopValueAdaptor(const plat::Type& moduleType) : moduleType_(&moduleType) {}
  void SetScript(std::function<plat::Value()> script) { script_ = std::move(script); }
  // False when the module class has no InvokePopMethod.
  bool InvokePopMethod() override;

 private:
  const plat::Type* moduleType_ = nullptr;
  std::function<plat::Value()> script_;
};

}  // namespace Tavorine
