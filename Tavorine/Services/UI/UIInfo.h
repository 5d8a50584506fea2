#pragma once
// The records of the window manager. The game-rules module keeps one UIInfo per window kind and
// reuses it for every opening; the manager fills in the view, binder, object and mask while the
// window exists. A record with a positive id is registered in UIInfoDic by its constructor.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/Object.h"
#include "Platform/Scene/GameObject.h"
#include "Tavorine/Services/UI/UIEnums.h"

namespace Tavorine {

class GameView;
class ViewBinder;

class UIViewInfo final : public plat::Object {
  PLAT_TYPE(UIViewInfo, plat::Object, "Tavorine.UIViewInfo")

 public:
  static void Reflect(plat::TypeBuilder<UIViewInfo>& t);
  UIViewInfo() = default;
  UIViewInfo(UIViewType viewType, UILayer layer, UIAddMode addMode, UICloseMode closeMode)
      : viewType(viewType), layer(layer), addMode(addMode), closeMode(closeMode) {}

  UIViewType viewType = UIViewType::Window;
  UILayer layer = UILayer::WindowLayer;
  UIAddMode addMode = UIAddMode::Replace;
  UICloseMode closeMode = UICloseMode::PopWin;
};

class UIInfo final : public plat::Object, public std::enable_shared_from_this<UIInfo> {
  PLAT_TYPE(UIInfo, plat::Object, "Tavorine.UIInfo")

 public:
  static void Reflect(plat::TypeBuilder<UIInfo>& t);

  // Records with a positive id, by id (the latest record made with an id replaces an earlier one).
  static std::map<std::int32_t, std::shared_ptr<UIInfo>> UIInfoDic;

  // Makes the record and registers a positive id.
  static std::shared_ptr<UIInfo> Make(std::string assetName, const plat::Type* viewClass,
                                      std::shared_ptr<UIViewInfo> info,
                                      EnumMaskStatus maskStatus = EnumMaskStatus::kNone,
                                      std::vector<std::shared_ptr<UIInfo>> uiInfos = {}, std::int32_t uiId = 0,
                                      std::int32_t group = 0, bool isCheckPop = false, bool canAndroidBack = true);
  UIInfo() = default;

  std::string assetName;
  std::shared_ptr<UIViewInfo> info;
  std::int32_t uiId = 0;
  std::int32_t group = 0;
  const plat::Type* viewClass = nullptr;
  std::shared_ptr<GameView> View;
  plat::Weak<ViewBinder> gameView;
  plat::Weak<plat::GameObject> uiObj;
  bool autoPlayUISound = true;
  std::string OpenSound = "Sound_Ui_CommonOpenUi";
  std::string CloseSound = "Sound_Ui_CommonCloseUi";
  plat::Weak<plat::GameObject> maskObj;
  EnumMaskStatus maskStatus = EnumMaskStatus::kNone;
  bool isJumpPopCheck = false;
  std::vector<std::shared_ptr<UIInfo>> linkUI;
  bool CanAndroidBack = true;

  // The parent while this record is shown as a linked child. Held weakly: the parent holds its
  // children in linkUI, and a strong link back would keep both alive for ever.
  std::shared_ptr<UIInfo> ParentUI() const { return parent_.lock(); }
  void SetParentUI(const std::shared_ptr<UIInfo>& p) { parent_ = p; }

  // Replaces each sound name that is not empty; returns the record.
  std::shared_ptr<UIInfo> SetSoundAssetName(const std::string& openSound, const std::string& closeSound);
  // Clears autoPlayUISound; returns the record.
  std::shared_ptr<UIInfo> SetMute();

  UILayer layer() const { return info ? info->layer : UILayer::WindowLayer; }
  UIAddMode addMode() const { return info ? info->addMode : UIAddMode::Replace; }
  UICloseMode closeMode() const { return info ? info->closeMode : UICloseMode::PopWin; }
  // The view class's full name, or "(no view class)".
  std::string ViewClassName() const;
  std::string ToString() const override;

  // ---- the manager's own bookkeeping ----
  bool closeForced = false;  // the flags of a closing animation in progress
  bool closeManual = false;

 private:
  std::weak_ptr<UIInfo> parent_;
};

// Listener shapes.
using OnShowUI = plat::Delegate<void(std::shared_ptr<UIInfo>)>;
using OnCloseUI = plat::Delegate<void(std::shared_ptr<UIInfo>)>;

}  // namespace Tavorine
