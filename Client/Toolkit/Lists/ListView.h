#pragma once
// The virtualised list of the client's windows. It sits on a scroll area whose content is
// `listContainer`, lays `FillContent(n)` items out along one axis and keeps scene objects only
// for the items inside the view plus `cacheSize` on each side; objects of items that leave go
// back to one pool per template (last in, first out), with the caller's data kept per object so
// that the caller binds an object's widgets once.
//
//   list->ItemPrefabDataList = {"Row"};
//   list->SetInitData({{"Row", plat::MakeWeak(rowTemplate)}}, funcs);   // funcs->ItemEnter set
//   list->FillContent(1000);
//
// Item positions are measured from the container's anchor along the axis, growing in the
// layout's direction; the container moves the other way as the list scrolls towards its end.
// While the layout stays as the list made it (sizes and spacing not negative), moving the view
// looks up the visible range by binary search and touches only the items entering or leaving.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Client/Toolkit/Common/UISound.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/Enum.h"
#include "Platform/Scene/CloneMap.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/UI/EventDataRef.h"
#include "Platform/UI/EventHandlers.h"

namespace plat {
class RectTransform;
class ScrollRect;
}  // namespace plat

namespace Tavorine {

class ScrollBaseView;

class ListView : public plat::Behaviour,
                 public plat::IBeginDragHandler,
                 public plat::IDragHandler,
                 public plat::IEndDragHandler {
  PLAT_COMPONENT(ListView, plat::Behaviour, "Tavorine.ListView")

 public:
  enum class ListViewLayoutType : std::int32_t { TopToBottom = 0, BottomToTop = 1, LeftToRight = 2, RightToLeft = 3 };
  PLAT_NESTED_ENUM(ListViewLayoutType, "Tavorine.ListView+ListViewLayoutType", TopToBottom, BottomToTop, LeftToRight,
                   RightToLeft)

  // One logical item; shared with the game-rules module.
  class ListItem : public plat::Object {
    PLAT_TYPE(ListItem, plat::Object, "Tavorine.ListView+ListItem")

   public:
    static void Reflect(plat::TypeBuilder<ListItem>& t);
    plat::Weak<plat::GameObject> go;
    std::string tag;
    std::string prefabName;
    std::int32_t index = 0;
    float startPos = 0;
    float endPos = 0;
    bool isInit = false;
    plat::Value data;

    bool HasGameObject() const { return bool(go); }
    void ExportItem() const {}
  };
  using Item = std::shared_ptr<ListItem>;

  class FuncTab : public plat::Object {
    PLAT_TYPE(FuncTab, plat::Object, "Tavorine.ListView+FuncTab")

   public:
    using ReturnFloat = plat::Delegate<float(Item)>;
    using ReturnString = plat::Delegate<std::string(Item)>;
    using ItemAction = plat::Delegate<void(Item)>;
    static void Reflect(plat::TypeBuilder<FuncTab>& t);
    // How the game-rules module makes one (it cannot call host constructors).
    static std::shared_ptr<FuncTab> Create() { return std::make_shared<FuncTab>(); }
    ReturnFloat GetItemSize;
    ReturnString GetItemTag;
    ReturnString GetItemPrefabName;
    ItemAction ItemEnter;  // required
    ItemAction ItemRemove;
  };

  static void Reflect(plat::TypeBuilder<ListView>& t);
  // The pivot and anchors of the container and the items, per layout type.
  static const plat::Vector2 TopToDownPreset, DownToTopPreset, LeftToRightPreset, RightToLeftPreset;
  static const plat::Vector2* PresetOf(ListViewLayoutType layoutType);

  ListView() = default;
  ListView(const ListView& o);
  // A copy's container and parents inside the copied tree are the copy's own.
  void RemapReferences(const plat::CloneMap& map) override;

  // ---- settings (from the window's template) ----
  bool autoPlaySound = true;
  std::string soundAssetName = "Sound_Ui_CommonScroll";
  Toolkit::AudioHandler m_audioHandler;
  ListViewLayoutType layoutType = ListViewLayoutType::TopToBottom;
  std::vector<std::string> ItemPrefabDataList;
  plat::Weak<plat::RectTransform> listContainer;
  float offset = 0;
  float spacing = 0;
  float cacheSize = 0;
  float autoScrollTime = 0.2f;
  float soundInterval = 1;

  // ---- state ----
  bool isVertical = true;
  std::map<std::string, float> prefabSizeMap;
  std::string defaultPrefabName;
  std::vector<Item> itemList;
  float totalSize = 0;
  float viewSize = 0;
  float viewStartPos = 0, viewEndPos = 0;
  float containerLastPos = 0;
  plat::Weak<plat::ScrollRect> parentScrollRect;
  plat::Weak<ScrollBaseView> parenScrollView;
  plat::Weak<ListView> parentListView;
  bool parentScrollEnable = false;
  bool autoScroll = false;
  float autoScrollParam[4] = {0, 0, 0, 0};  // speed, time left, destination, start
  std::map<std::string, plat::Weak<plat::GameObject>> assetObjectDic;
  bool m_isPositive = false;
  std::shared_ptr<FuncTab> m_funcTab;
  std::unordered_map<std::string, std::vector<plat::Weak<plat::GameObject>>> mItemPoolDict;
  std::unordered_map<const plat::GameObject*, plat::Value> mItemObjectDict;
  plat::Delegate<void()> onDrag;
  plat::Delegate<void(plat::PointerEventData&)> onDragBegin, onDragEnd;
  plat::Delegate<void(float)> onValueChanged;
  float m_lastSoundDelta = 0;

  // ---- called by the game-rules module ----
  void SetInitData(const std::map<std::string, plat::Weak<plat::GameObject>>& prefabDic, std::shared_ptr<FuncTab> funcObj);
  void FillContent(std::int32_t listLength);
  void RefreshAndRestPos(std::int32_t count);
  void Insert(std::int32_t index);
  void RemoveAt(std::int32_t index);
  void UpdateItemSize(std::int32_t index, float size);
  void RefreshItem(std::int32_t index);
  void ForceRefresh();
  void ShowContentAt(float pos);
  void SetContainerPos(float pos);
  float GetContainerPos() const;
  void MovePanelToPos(float pos);
  void MovePanelToItemIndex(std::int32_t index);
  void ScrollList2IdxCenter(std::int32_t index);
  void ScrollToPos(float dest);
  void ScrollPanelToItemIndex(std::int32_t index);
  void SetContainerLayout();
  Item GetItemByIndex(std::int32_t index) const;
  float GetItemSizeByIndex(std::int32_t index) const;
  void SetParent(plat::ScrollRect* parent);
  void SetParentView(ScrollBaseView* parent);
  void SetParentListView(ListView* parent);
  void Clear();
  Item GetItemByTag(const std::string& tag) const;
  void ClearPostion() { containerLastPos = 0; }
  void ResetPosition() {}

  // ---- scene callbacks ----
  void OnBeginDrag(plat::PointerEventData& e) override;
  void OnDrag(plat::PointerEventData& e) override;
  void OnEndDrag(plat::PointerEventData& e) override;
  void Update() override;
  void OnDestroy() override;

  // Scroll-area listeners.
  void OnValueChanged(plat::Vector2 normalized);
  void OnScrollSound(plat::Vector2 normalized);

  // How many objects went to or came from the pools since the list was made (for measuring).
  std::uint64_t recycledCount() const { return recycled_; }

 private:
  float GetItemSize(ListItem& item);
  std::string GetItemTag(const Item& item) const;
  std::string GetItemPrefabName(const Item& item) const;
  void SetContainerSize(float size);
  float GetContainerSize() const;
  void UpdateItemGameObjectPosition(ListItem& item) const;
  void SetViewRect(float pos);
  bool ItemVisible(const ListItem& item) const;
  bool ShowItem(const Item& item, bool force);
  void OnItemEnter(const Item& item, bool force);
  void OnItemLeave(const Item& item);
  void RecycleItem(const Item& item);
  // The item's edges become start and start + size in the growth direction.
  void Place(ListItem& item, float start, float size) const;
  // Moves items from `first` on by `delta` (growth direction positive), renumbering by `shift`.
  void ShiftFrom(std::size_t first, float delta, std::int32_t shift);
  bool Valid(std::int32_t index) const { return index >= 0 && std::size_t(index) < itemList.size(); }
  void ShowRange(std::size_t lo, std::size_t hi);
  // [lo, hi) of the items the current view window holds, by binary search.
  void VisibleRange(std::size_t& lo, std::size_t& hi) const;
  float Sanitized(float size, std::size_t index) const;
  void Changed() { ++generation_; ordered_ = false; }
  const plat::Vector2* Preset() const;
  plat::RectTransform* OwnRect() const;
  plat::ScrollRect* OwnScroll() const;

  float Sign() const { return m_isPositive ? 1.0f : -1.0f; }

  // The range of items that may hold objects when `ordered_`: no item outside it has one.
  std::size_t shownLo_ = 0, shownHi_ = 0;
  bool ordered_ = false;
  std::uint64_t generation_ = 0;
  std::uint64_t recycled_ = 0;
  bool listening_ = false;
  std::function<void(Toolkit::AudioHandler)> keepHandler_;  // made at the first tick
};

}  // namespace Tavorine
