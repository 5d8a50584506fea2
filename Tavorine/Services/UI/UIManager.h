#pragma once
// The window-manager module behind Tavorine.IUIManager.
//
// Init finds the scene's "UIRoot" (or copies the built-in one), its canvas, camera and the 13
// layer containers "Container/<layer name>", and sets the pointer drag threshold from the
// screen density. ShowUI creates the window's view through the hot-fix host (or the type
// registry for framework views), lets it load its object, places the object on its layer,
// adds the touch mask, keeps the window stack and tells the show listeners; CloseUI plays the
// object's "Close" animator state when it has an animator, then removes, hides or keeps the
// window as its close mode says and re-shows the stack below it. Update acts on the back key.
//
// Changes from the plain bookkeeping, for safety: a window that fails to load (missing
// template, a view class the module lacks, a view that throws) is dropped with an error line
// instead of staying "loading" for ever; a stacked window joins the stack when it has loaded;
// closing a window that is still loading drops it (its object is destroyed when it arrives);
// only positive ids are kept by id.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Runtime/Delegate.h"
#include "Platform/Scene/GameObject.h"
#include "Tavorine/Core/Interfaces/IUIManager.h"
#include "Tavorine/Core/Plugin/Module.h"
#include "Tavorine/Services/UI/UIInfo.h"

namespace plat {
class Camera;
class Canvas;
class Transform;
}  // namespace plat

namespace Tavorine {

class IAssetService;
class GameView;
class LuaDomain;
class UIPopValue;

class UIManager : public Module, public IUIManager {
  PLAT_TYPE(UIManager, Module, "Tavorine.UIManager")

 public:
  static void Reflect(plat::TypeBuilder<UIManager>& t);
  UIManager();
  ~UIManager() override;

  // ---- module passes ----
  void BeforeInit() override;
  // Builds the root and completes at once.
  void Init() override;
  // The back key (see PopLastWindowView).
  void Update() override;

  // ---- IUIManager ----
  void SetExitGame(Action action) override { gameExit_ = std::move(action); }
  void AddShowUIListener(UIListener l) override { onShowUIEvent_.Add(std::move(l)); }
  void RemoveShowUIListener(UIListener l) override { onShowUIEvent_.Remove(l); }
  void AddCloseUIListener(UIListener l) override { onCloseUIEvent_.Add(std::move(l)); }
  void RemoveCloseUIListener(UIListener l) override { onCloseUIEvent_.Remove(l); }
  void OpenUIByID(std::int32_t uiid, Action callback, plat::Value data) override;
  void ShowUI(std::shared_ptr<UIInfo> uiInfo, Action callback, plat::Value data) override;
  void HideUI(std::shared_ptr<UIInfo> uiInfo) override;
  void CloseUI(std::shared_ptr<UIInfo> uiInfo, bool IsManual, bool IsForceClose, bool returnToLogin) override;
  void CloseAll(bool isForceClose, bool returnToLogin) override;
  void CloseLayerUI(UILayer uiLayer, bool isForceClose, bool returnToLogin) override;
  void CloseGroupUI(std::int32_t group, bool isForceClose, bool returnToLogin) override;
  bool ExistUI(const std::shared_ptr<UIInfo>& uiInfo) override;
  bool ExistUI(std::int32_t uiId) override;
  std::int32_t LayerCount(UILayer layer) override;
  std::shared_ptr<UIInfo> GetUI(std::int32_t uiId) override;
  plat::Canvas* GetCanvas() override { return canvas.get(); }
  plat::Camera* GetUICamera() override { return uicamera.get(); }
  plat::Transform* GetUILayer(std::int32_t layerIndex) override;
  bool IsHasPopView() override { return HasPopView; }
  // The back key's window rule: false with an empty stack; the top window consumes the key when
  // it may not go back or its binder's OnMenuBack says so; on the window, pop-up, tip and
  // browser layers it is closed (forced); on other layers the key is not used (false).
  bool PopLastWindowView() override;
  void SetGuideStatus(bool isGuide) override { isGuideStatus_ = isGuide; }
  void AddUIPopStack(std::shared_ptr<UIPopValue> handler) override;
  void RemoveUIPopStack(std::shared_ptr<UIPopValue> handler) override;
  void ClearUIPopStack() override { uiPopStack_.clear(); }

  // ---- state (the module's fields) ----
  std::shared_ptr<IAssetService> assetService_;
  float screenScale = 1.0f;
  plat::Weak<plat::GameObject> uiRoot;
  plat::Weak<plat::Canvas> canvas;
  plat::Weak<plat::Transform> trans;
  plat::Weak<plat::Camera> uicamera;
  std::map<std::int32_t, plat::Weak<plat::Transform>> layers;
  std::vector<std::shared_ptr<UIInfo>> uiStack;
  std::map<const plat::Type*, std::shared_ptr<UIInfo>> uiCache;
  std::map<std::int32_t, std::vector<std::shared_ptr<UIInfo>>> layerStacks;
  std::map<std::int32_t, std::shared_ptr<UIInfo>> uiIdDic;
  std::shared_ptr<UIInfo> lastClosedUI;
  std::shared_ptr<UIInfo> currentLoadingUI;
  std::vector<std::shared_ptr<UIInfo>> infoList;
  std::vector<std::shared_ptr<UIInfo>> tempStackUIList_;
  plat::DelegateList<void(std::shared_ptr<UIInfo>)> onShowUIEvent_;
  plat::DelegateList<void(std::shared_ptr<UIInfo>)> onCloseUIEvent_;
  Action gameExit_;
  bool HasPopView = false;
  bool isGuideStatus_ = false;
  std::vector<std::shared_ptr<UIPopValue>> uiPopStack_;

  // The platforms whose Escape key is the back key: Android, the editor on macOS and Windows,
  // and a Windows desktop build.
  static bool BackKeyPlatform();

 private:
  void InitUIRoot();
  void BridgeViews();
  void LoadUIAsync(const std::shared_ptr<UIInfo>& info, Action callback, plat::Value data);
  void OnLoaded(const std::shared_ptr<UIInfo>& info, const std::shared_ptr<GameView>& view, Action callback,
                plat::Value data);
  void DropLoading(const std::shared_ptr<UIInfo>& info, const std::string& why);
  void OnLoadFailed(std::shared_ptr<GameView> view, const std::string& assetName);
  void LinkUIHandle(const std::shared_ptr<UIInfo>& info, Action done);
  void AddMask(const std::shared_ptr<UIInfo>& info);
  void ShowLastMask();
  void AddToLayer(const std::shared_ptr<UIInfo>& info, plat::GameObject& obj);
  void PlaceChild(const std::shared_ptr<UIInfo>& child, const std::shared_ptr<UIInfo>& parent);
  void CloseAnimatorUI(const std::shared_ptr<UIInfo>& info, bool IsManual, bool IsForceClose);
  void OnCloseUI(const std::shared_ptr<UIInfo>& info, bool IsManual, bool IsForceClose);
  void RemoveViewFromLayer(const std::shared_ptr<UIInfo>& info);
  void AddCloseButtonEvent(const std::shared_ptr<UIInfo>& info);
  void UpdatePopView(const UIInfo& info);
  void RecomputePopView();
  void BulkClose(bool (*match)(const UIInfo&, std::int32_t), std::int32_t arg, bool force, bool returnToLogin);
  void Tell(const plat::DelegateList<void(std::shared_ptr<UIInfo>)>& list, const std::shared_ptr<UIInfo>& info,
            const char* what);
  plat::Transform* LayerContainer(UILayer layer);
  static bool Stacks(const UIInfo& info);
  bool Loading(const UIInfo& info) const;

  // Views being loaded, for the load-failure notice.
  std::map<const GameView*, std::weak_ptr<UIInfo>> loadingViews_;
  plat::Delegate<void(std::shared_ptr<GameView>, const std::string&)> failHook_;
  std::weak_ptr<LuaDomain> bridged_;  // the interpreter domain that has the view bridges
};

}  // namespace Tavorine
