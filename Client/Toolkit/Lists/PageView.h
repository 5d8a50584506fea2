/*
 * Declares a list that builds on the drag chains it inherits from ScrollBaseView. The caller hands
 * over named templates and a table of callbacks through SetInitData, and a list length through
 * FillContent. Each ListItem is shared, while links to scene objects are weak, so the view never
 * keeps a scene object alive by itself. The container, the ScrollRects, the templates and the
 * pooled objects can therefore vanish under it and need a test before use.
 */
#pragma once
// A list whose items are pages: after a drag it snaps the scroll area to a page chosen from
// where the drag ended and which way it went, never more than one page from where it began.
// It keeps its own, smaller copy of the list machinery (no caller data, no sound, no inserts):
// pages are few, so every move tests every page.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Client/Toolkit/Lists/ListView.h"
#include "Client/Toolkit/Lists/ScrollBaseView.h"

namespace Tavorine {

class PageView : public ScrollBaseView {
  PLAT_COMPONENT(PageView, ScrollBaseView, "Tavorine.PageView")

 public:
  using ListViewLayoutType = ListView::ListViewLayoutType;

  // Handed around as a shared Item, so a caller's copy stays valid after the list drops it. The
  // scene object does not share that lifetime: HasGameObject can turn false while the record lives
  // on.
  class ListItem : public plat::Object {
    PLAT_TYPE(ListItem, plat::Object, "Tavorine.PageView+ListItem")

   public:
    static void Reflect(plat::TypeBuilder<ListItem>& t);
    plat::Weak<plat::GameObject> go;
    std::string tag;
    std::string prefabName;
    std::int32_t index = 0;
    float startPos = 0;
    float endPos = 0;
    bool isInit = false;
    bool HasGameObject() const { return bool(go); }
    void ExportItem() const {}
  };
  using Item = std::shared_ptr<ListItem>;

  class FuncTab : public plat::Object {
    PLAT_TYPE(FuncTab, plat::Object, "Tavorine.PageView+FuncTab")

   public:
    using ReturnFloat = plat::Delegate<float(Item)>;
    using ReturnString = plat::Delegate<std::string(Item)>;
    using ItemAction = plat::Delegate<void(Item)>;
    static void Reflect(plat::TypeBuilder<FuncTab>& t);
    static std::shared_ptr<FuncTab> Create() { return std::make_shared<FuncTab>(); }
    ReturnFloat GetItemSize;
    ReturnString GetItemTag;
    ReturnString GetItemPrefabName;
    ItemAction ItemEnter;
    ItemAction ItemRemove;  // never raised
  };

  static void Reflect(plat::TypeBuilder<PageView>& t);

  PageView() = default;
  // Written by hand, so a field added to this class is not copied until the definition of this
  // constructor names it.
  PageView(const PageView& o);

  ListViewLayoutType layoutType = ListViewLayoutType::TopToBottom;
  std::vector<std::string> ItemPrefabDataList;
  plat::Weak<plat::RectTransform> listContainer;
  float offset = 0;
  float spacing = 0;
  float cacheSize = 0;
  float autoScrollTime = 0.2f;
  bool isVertical = true;
  std::map<std::string, float> prefabSizeMap;
  std::string defaultPrefabName;
  std::vector<Item> itemList;
  float totalSize = 0;
  float viewSize = 0;
  float viewStartPos = 0, viewEndPos = 0;
  float containerLastPos = 0;
  plat::Weak<plat::ScrollRect> parentScrollRect;
  bool parentScrollEnable = false;
  bool autoScroll = false;
  float autoScrollParam[4] = {0, 0, 0, 0};
  // Weak values: this map does not keep the templates alive, so something else must own them for
  // as long as pages may be copied from them.
  std::map<std::string, plat::Weak<plat::GameObject>> assetObjectDic;
  bool m_isPositive = false;
  std::shared_ptr<FuncTab> m_funcTab;
  bool isDrag = false;
  bool stopMove = true;
  float smooting = 4;
  float startTime = 0;
  plat::Weak<plat::ScrollRect> rect;
  std::vector<float> posList;
  float startDragHorizontal = 0;
  float targethorizontal = 0;
  float sensitivity = 0.2f;
  // Several objects may wait under one key. An entry goes empty when its object is destroyed
  // elsewhere, so finding an entry does not prove there is an object to reuse.
  std::unordered_map<std::string, std::vector<plat::Weak<plat::GameObject>>> mItemPoolDict;
  bool m_isInitDragHandle = false;

  void SetInitData(const std::map<std::string, plat::Weak<plat::GameObject>>& prefabDic, std::shared_ptr<FuncTab> funcObj);
  void FillContent(std::int32_t listLength);
  void ScrollPanelToItemIndex(std::int32_t index);
  // Stores the link only; parentScrollEnable is not changed here.
  void SetParent(plat::ScrollRect* parent) { parentScrollRect = plat::MakeWeak(parent); }
  void RemoveAt(std::int32_t index);
  void RefreshItem(std::int32_t index);
  void ForceRefresh();
  // Resets the remembered position only; the container itself does not move.
  void ClearPostion() { containerLastPos = 0; }
  void ShowContentAt(float pos);
  Item GetItemByIndex(std::int32_t index) const;
  Item GetItemByTag(const std::string& tag) const;
  void ScrollToPos(float dest);
  void MovePanelToItemIndex(std::int32_t index);
  void Clear();
  void SetContainerPos(float pos);
  float GetContainerPos() const;

  // These three do not override OnBeginDrag, OnDrag and OnEndDrag, which run the inherited chains.
  // They take the same event argument as a DragHandler, so they can be bound into those chains.
  void BeginDrag(plat::PointerEventData& e);
  void Draging(plat::PointerEventData& e);
  void EndDrag(plat::PointerEventData& e);
  // The page a drag ends on (Algorithm of the drag target), from the current position.
  std::int32_t DragTargetPage(float current) const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnValueChanged(plat::Vector2);

 private:
  float GetItemSize(const Item& item) const;
  void SetHorzontalPosition(std::int32_t listLength);
  void SetViewRect(float pos);
  bool ItemVisible(const ListItem& item) const;
  bool ShowItem(const Item& item, bool force);
  void OnItemEnter(const Item& item, bool force);
  void Recycle(const Item& item);
  void Position(ListItem& item) const;
  const plat::Vector2* Preset() const;
  float Normalized() const;
  void SetNormalized(float v);
  // A factor for the direction along the axis: 1 when m_isPositive is set, otherwise -1, which is
  // also the result for a fresh view.
  float Sign() const { return m_isPositive ? 1.0f : -1.0f; }
  // With three items 0 to 2 pass, while -1 and 3 fail; an empty list refuses every index.
  // Negatives are turned away before the cast to an unsigned type.
  bool Valid(std::int32_t i) const { return i >= 0 && std::size_t(i) < itemList.size(); }
};

}  // namespace Tavorine
