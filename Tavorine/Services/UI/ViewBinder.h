#pragma once
// The component on every window object: the window's callbacks, its closing-animation flag,
// sorting arguments and the views hosted on the object. Create(assetName, view, done) loads a
// template through the asset module, copies it and binds the copy to the view.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Tavorine/Core/Scene/BehaviourBinder.h"
#include "Tavorine/Core/Plugin/IModule.h"
#include "Tavorine/Services/UI/UIEnums.h"

namespace Tavorine {

class GameView;

class ViewBinder : public BehaviourBinder {
  PLAT_COMPONENT(ViewBinder, BehaviourBinder, "Tavorine.ViewBinder")

 public:
  static void Reflect(plat::TypeBuilder<ViewBinder>& t);

  ViewBinder() = default;
  // A copy keeps the sorting arguments; callbacks and hosted views stay with the original.
  ViewBinder(const ViewBinder& o)
      : BehaviourBinder(o), hasSortingOrder_(o.hasSortingOrder_), sortingOrder_(o.sortingOrder_), layer_(o.layer_) {}

  Action openAniEndCallback;
  Action onWinCloseCallback;
  Action onWinFocusCallback;
  Action onPrewarmCallback;
  plat::Delegate<bool()> onMenuBackCallback;
  Action onCloseAnimatorCallback;
  bool IsAniCloseing = false;
  bool hasSortingOrder_ = false;
  std::int32_t sortingOrder_ = 0;
  UILayer layer_ = UILayer::HUDLayer;
  // Spelt as the module spells it.
  std::vector<std::shared_ptr<GameView>> m_hotfixViewComps;

  // Loads the template `assetName` (owner form, no owner), copies it, binds the copy's binder
  // to `view` and runs `cbAction`. A load that gives no scene object logs
  // "not find asset name: [assetName]" and runs nothing.
  static void Create(const std::string& assetName, std::shared_ptr<GameView> view, Action cbAction);
  // The object's binder, added when missing, enabled. Null for a null object.
  static ViewBinder* Create(plat::GameObject* obj);
  static plat::Weak<ViewBinder> CreateOn(plat::GameObject* obj) { return plat::MakeWeak(Create(obj)); }

  // Told when Create could not load a view's template (the window manager drops the window).
  using LoadFailed = plat::Delegate<void(std::shared_ptr<GameView>, const std::string&)>;
  static plat::DelegateList<void(std::shared_ptr<GameView>, const std::string&)>& LoadFailedListeners();

  std::shared_ptr<GameView> AddHotFixViewComponent(std::shared_ptr<GameView> view);
  void RemoveHotFixViewComponent(const std::shared_ptr<GameView>& view);
  // The first hosted view whose text form, cut after its last '.', is the type's short name.
  std::shared_ptr<GameView> GetHotFixViewComponent(const plat::Type* type) const;

  void OnWinClose();
  void OnWinPrewarm();
  void OnWinFocus();
  void RunDefaultAni();
  // False without a callback.
  bool OnMenuBack();
  // Raises onCloseAnimatorCallback, then clears IsAniCloseing.
  void CloseAnimatorCallback();
  void SetSortingArg(UILayer layer, bool hasSortingOrder, std::int32_t sortingOrder);
  bool HasSortingOrder() const { return hasSortingOrder_; }
  std::int32_t SortingOrder() const { return sortingOrder_; }

  // The BehaviourBinder handling, then every hosted view loses its object and the list empties.
  void OnDestroy() override;
  // Animation events: "CloseAnimatorCallback", "RunDefaultAni", "OnWinPrewarm".
  bool OnMessage(std::string_view message) override;
};

}  // namespace Tavorine
