#pragma once
// The simpler virtualised list: one template, items added, inserted and removed one by one with
// their lengths, and pooled objects bound to the items whose start edge lies in the shown window
// (from half a panel before the view to a fifth of a panel after it). It can shrink its own
// area when the on-screen keyboard rises and keep the last item at the view's end: a chat list.
//
// Items keep the order in which they were added; an inserted item goes to the end of that order
// with its index among the others, which the relayout and "remove from behind" follow.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/Enum.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/UI/EventHandlers.h"

namespace plat {
class RectTransform;
class ScrollRect;
}  // namespace plat

namespace Tavorine {

class ScrollView : public plat::Behaviour, public plat::IPointerDownHandler, public plat::IPointerUpHandler {
  PLAT_COMPONENT(ScrollView, plat::Behaviour, "Tavorine.ScrollView")

 public:
  enum class ScrollViewLayoutType : std::int32_t { Horizontal = 0, Vertical = 1 };
  PLAT_NESTED_ENUM(ScrollViewLayoutType, "Tavorine.ScrollView+ScrollViewLayoutType", Horizontal, Vertical)

  class ItemObject : public plat::Object {
    PLAT_TYPE(ItemObject, plat::Object, "Tavorine.ScrollView+ItemObject")

   public:
    static void Reflect(plat::TypeBuilder<ItemObject>& t);
    plat::Weak<plat::RectTransform> itemObject;
    bool bUsed = false;
    bool isInit = false;
    void SetItemShow(bool bShow);
  };

  class ScrollItem : public plat::Object {
    PLAT_TYPE(ScrollItem, plat::Object, "Tavorine.ScrollView+ScrollItem")

   public:
    static void Reflect(plat::TypeBuilder<ScrollItem>& t);
    plat::Vector3 position;
    std::shared_ptr<ItemObject> itemObject;
    std::string tag;
    std::int32_t index = 0;
    bool bForceRefresh = false;
    float height = 0;
    plat::Weak<plat::GameObject> GetGameObject() const;
  };
  using Item = std::shared_ptr<ScrollItem>;

  class FuncTab : public plat::Object {
    PLAT_TYPE(FuncTab, plat::Object, "Tavorine.ScrollView+FuncTab")

   public:
    static void Reflect(plat::TypeBuilder<FuncTab>& t);
    static std::shared_ptr<FuncTab> Create() { return std::make_shared<FuncTab>(); }
    plat::Delegate<void(Item)> ItemEnter;
    plat::Delegate<void(Item)> ItemRemove;
  };

  static void Reflect(plat::TypeBuilder<ScrollView>& t);
  ScrollView() = default;
  ScrollView(const ScrollView& o);

  ScrollViewLayoutType layoutType = ScrollViewLayoutType::Horizontal;
  std::vector<std::string> ItemPrefabDataList;
  plat::Weak<plat::RectTransform> listContainer;
  float offset = 0;
  float spacing = 0;
  bool dontNeedPool = false;
  plat::Weak<plat::GameObject> itemTemplate;
  std::vector<Item> scrollItemList;
  std::vector<std::shared_ptr<ItemObject>> itemObjectPool;
  std::int32_t ItemTotalNum = 0;
  float CurShowTopY = 0, CurShowBottomY = 0;
  float m_curItemUsedY = 0;
  float m_totalItemHeight = 0;
  plat::Vector2 m_viewRect;
  float m_keyboardHeight = 0;
  float autoScrollTime = 0.2f;
  bool autoScroll = false;
  float autoScrollParam[4] = {0, 0, 0, 0};
  bool isVertical = false;
  std::string m_perfabName;
  std::map<std::string, plat::Weak<plat::GameObject>> assetObjectDic;
  std::shared_ptr<FuncTab> m_funcTab;

  // ---- called by the game-rules module ----
  void SetInitData(plat::GameObject* prefab, std::shared_ptr<FuncTab> funcTab);
  Item AddItem(float itemHeight, const std::string& tag);
  Item InsertItem(std::int32_t index, float itemHeight, const std::string& tag);
  void RemoveItem(const Item& item);
  void Clear(bool completed);
  Item GetItemByIndex(std::int32_t index) const;
  void RefreshShowRect();
  void LocateItemPosition(std::int32_t index);
  void MovePanelToItemIndex(std::int32_t index);
  void ScrollPanelToItemInidex(std::int32_t index);

  // ---- public without a binding ----
  void RemoveItemFromBehind();
  void RefreshAllItemPos(bool bForceRefresh);
  Item GetItemByTag(const std::string& tag) const;
  void ForceRefresh();
  void ScrollToPos(float dest);
  void OnBeginDrag(plat::PointerEventData&) { autoScroll = false; }
  void UpdateKeyboradHeight(float height);
  plat::GameObject* GetTemplateObject() const { return itemTemplate.get(); }
  void SetContainerPos(float pos);
  float GetContainerPos() const;

  void OnPointerDown(plat::PointerEventData&) override {}
  void OnPointerUp(plat::PointerEventData&) override {}
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnValueChanged(plat::Vector2);
  void RefreshItemShow();

 private:
  void Init(plat::GameObject* tmpl);
  std::shared_ptr<ItemObject> FreeObject();
  // Moves an item by `d` in the growth direction.
  void Move(ScrollItem& item, float d) const;
  float Coord(const ScrollItem& item) const { return isVertical ? item.position.y : item.position.x; }
  plat::Vector3 At(float distance) const {
    return isVertical ? plat::Vector3{0, -distance, 0} : plat::Vector3{distance, 0, 0};
  }
  float Panel() const;
  void RecordViewRect();
  void SetContainerLength(float h);
  void Refresh() {
    RefreshShowRect();
    RefreshItemShow();
  }
  Item ItemCarrying(std::int32_t index) const;
};

}  // namespace Tavorine
