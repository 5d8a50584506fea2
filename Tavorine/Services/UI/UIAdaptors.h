#pragma once
// The cross-binding adaptors of the window views and back-key handlers: each nested Adaptor is
// the bridge of a game-rules module class deriving from GameView or UIPopValue. Its virtuals run
// the module class's method of the same name and parameter count when the module class declares
// one (BridgeLink), else the framework's own body (views) or false (back-key handlers). The view
// operations carry re-entry marks, so an override that calls hotfix.base(self):BindUI() runs the
// framework's BindUI once.
#include "Tavorine/Hotfix/Lua/BridgeLink.h"
#include "Tavorine/Services/UI/GameView.h"

namespace Tavorine {

struct GameViewAdaptor {
  static const plat::Type& BaseType() { return GameView::StaticType(); }

  class Adaptor final : public GameView {
    PLAT_TYPE(Adaptor, GameView, "Tavorine.GameViewAdaptor+Adaptor")

   public:
    Adaptor() = default;
    BridgeLink link;

    void LoadUI(Action action) override;
    void BindUI() override;
    void BindSingleUI(plat::GameObject* obj) override;
    void OnViewStart() override;
    void OnViewDestroy() override;
    std::string ToString() const override { return link.Linked() ? link.Text() : GameView::ToString(); }

   private:
    BridgeLink::Slot mLoadUI, mBindUI, mBindSingleUI, mOnViewStart, mOnViewDestroy;
  };
};

struct UIPopValueAdaptor {
  static const plat::Type& BaseType() { return UIPopValue::StaticType(); }

  class Adaptor final : public UIPopValue {
    PLAT_TYPE(Adaptor, UIPopValue, "Tavorine.UIPopValueAdaptor+Adaptor")

   public:
    Adaptor() = default;
    BridgeLink link;
    // False when the module class has no InvokePopMethod.
    bool InvokePopMethod() override;
    std::string ToString() const override { return link.Linked() ? link.Text() : UIPopValue::ToString(); }

   private:
    BridgeLink::Slot mInvokePopMethod;
  };
};

}  // namespace Tavorine
