#pragma once
// The window manager: the game-rules module registers windows as UIInfo records and asks the
// manager to show, hide and close them; world widgets read its canvas, camera and layers. The
// implementation and the record types are in Tavorine/Services/UI (UIManager, UIInfo). Main
// thread only.
#include <cstdint>
#include <memory>

#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/Value.h"
#include "Tavorine/Core/Plugin/IModule.h"

namespace plat {
class Camera;
class Canvas;
class Transform;
}  // namespace plat

namespace Tavorine {

class UIInfo;
class UIPopValue;
enum class UILayer : std::int32_t;

class IUIManager : public virtual IModule {
  PLAT_INTERFACE(IUIManager, "Tavorine.IUIManager")

 public:
  using UIListener = plat::Delegate<void(std::shared_ptr<UIInfo>)>;

  virtual void SetExitGame(Action action) = 0;
  virtual void AddShowUIListener(UIListener listener) = 0;
  virtual void RemoveShowUIListener(UIListener listener) = 0;
  virtual void AddCloseUIListener(UIListener listener) = 0;
  virtual void RemoveCloseUIListener(UIListener listener) = 0;
  virtual void OpenUIByID(std::int32_t uiid, Action callback, plat::Value data) = 0;
  virtual void ShowUI(std::shared_ptr<UIInfo> uiInfo, Action callback, plat::Value data) = 0;
  virtual void HideUI(std::shared_ptr<UIInfo> uiInfo) = 0;
  virtual void CloseUI(std::shared_ptr<UIInfo> uiInfo, bool IsManual, bool IsForceClose, bool returnToLogin) = 0;
  virtual void CloseAll(bool isForceClose, bool returnToLogin) = 0;
  virtual void CloseLayerUI(UILayer uiLayer, bool isForceClose, bool returnToLogin) = 0;
  virtual void CloseGroupUI(std::int32_t group, bool isForceClose, bool returnToLogin) = 0;
  virtual bool ExistUI(const std::shared_ptr<UIInfo>& uiInfo) = 0;
  virtual bool ExistUI(std::int32_t uiId) = 0;
  virtual std::int32_t LayerCount(UILayer layer) = 0;
  virtual std::shared_ptr<UIInfo> GetUI(std::int32_t uiId) = 0;
  virtual plat::Canvas* GetCanvas() = 0;
  virtual plat::Camera* GetUICamera() = 0;
  virtual plat::Transform* GetUILayer(std::int32_t layerIndex) = 0;
  virtual bool IsHasPopView() = 0;
  virtual bool PopLastWindowView() = 0;
  virtual void SetGuideStatus(bool isGuide) = 0;
  virtual void AddUIPopStack(std::shared_ptr<UIPopValue> handler) = 0;
  virtual void RemoveUIPopStack(std::shared_ptr<UIPopValue> handler) = 0;
  virtual void ClearUIPopStack() = 0;
};

}  // namespace Tavorine
