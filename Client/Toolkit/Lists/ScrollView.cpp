/*
 * Runs a scrolling list that keeps a light record for each item and gives a scene object only to
 * items near the visible part. SetInitData comes first: it supplies the template and callbacks and
 * settles the axis. Adding, inserting and removing then update positions, indices and the
 * container length together. RefreshShowRect turns the container's position into a window, and
 * RefreshItemShow compares the items with it, taking objects from a pool and handing them back.
 * Vertical positions grow more negative down the list, horizontal ones more positive. List order
 * can differ from index order, so lookups use the index an item carries.
 */
#include "Client/Toolkit/Lists/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Client/Toolkit/Lists/ListCommon.h"
#include "Platform/Base/Console.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Runtime/CallbackShapes.h"
#include "Platform/Scene/Instantiate.h"
#include "Platform/Scene/Time.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/ScrollRect.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"

namespace Tavorine {
namespace {
// The shape of the item callbacks a module hands this list, for the interpreter set-up.
[[maybe_unused]] const bool kCallbackShapes = plat::DeclareShape<void(ScrollView::Item)>("ScrollView.ScrollItem");
}  // namespace

using plat::Console;
using plat::GameObject;
using plat::RectTransform;
using plat::Vector2;
using plat::Vector3;

void ScrollView::ItemObject::Reflect(plat::TypeBuilder<ItemObject>& t) {
  t.Field("itemObject", &ItemObject::itemObject)
      .Field("bUsed", &ItemObject::bUsed)
      .Field("isInit", &ItemObject::isInit)
      .Method("SetItemShow", &ItemObject::SetItemShow);
}

// bUsed follows the request even if the scene object is gone; FreeObject reads this flag to decide
// whether the entry can be handed out again.
void ScrollView::ItemObject::SetItemShow(bool bShow) {
  if (RectTransform* rt = itemObject.get()) rt->gameObject()->SetActive(bShow);
  bUsed = bShow;
}

void ScrollView::ScrollItem::Reflect(plat::TypeBuilder<ScrollItem>& t) {
  t.Field("position", &ScrollItem::position)
      .Field("itemObject", &ScrollItem::itemObject)
      .Field("tag", &ScrollItem::tag)
      .Field("index", &ScrollItem::index)
      .Field("height", &ScrollItem::height)
      .Method("GetGameObject", &ScrollItem::GetGameObject);
}

// Empty while the item holds no pool entry, as is usual outside the window. Ask again each time
// instead of keeping the result, since the same object may later serve another item.
plat::Weak<GameObject> ScrollView::ScrollItem::GetGameObject() const {
  RectTransform* rt = itemObject ? itemObject->itemObject.get() : nullptr;
  return plat::MakeWeak(rt ? rt->gameObject() : nullptr);
}

void ScrollView::FuncTab::Reflect(plat::TypeBuilder<FuncTab>& t) {
  t.Field("ItemEnter", &FuncTab::ItemEnter)
      .Field("ItemRemove", &FuncTab::ItemRemove)
      .Static("Create", &FuncTab::Create)
      .Constructor<>();
}

// Lookups through this table go by these strings, so a name must be used exactly as spelled here,
// ScrollPanelToItemInidex included. ForceRefresh, ScrollToPos and GetItemByTag are not registered.
void ScrollView::Reflect(plat::TypeBuilder<ScrollView>& t) {
  t.Field("ItemPrefabDataList", &ScrollView::ItemPrefabDataList)
      .Field("scrollItemList", &ScrollView::scrollItemList, plat::MemberFlags::ReadOnly)
      .Method("SetInitData", &ScrollView::SetInitData)
      .Method("AddItem", &ScrollView::AddItem)
      .Method("InsertItem", &ScrollView::InsertItem)
      .Method("RemoveItem", &ScrollView::RemoveItem)
      .Method("Clear", &ScrollView::Clear)
      .Method("GetItemByIndex", &ScrollView::GetItemByIndex)
      .Method("RefreshShowRect", &ScrollView::RefreshShowRect)
      .Method("LocateItemPosition", &ScrollView::LocateItemPosition)
      .Method("MovePanelToItemIndex", &ScrollView::MovePanelToItemIndex)
      .Method("ScrollPanelToItemInidex", &ScrollView::ScrollPanelToItemInidex);
}

// Copies the settings only. Items, pool, template and callbacks are not taken over, so a copy
// needs its own SetInitData before it can show anything.
ScrollView::ScrollView(const ScrollView& o)
    : plat::Behaviour(o),
      layoutType(o.layoutType),
      ItemPrefabDataList(o.ItemPrefabDataList),
      listContainer(o.listContainer),
      offset(o.offset),
      spacing(o.spacing),
      dontNeedPool(o.dontNeedPool),
      autoScrollTime(o.autoScrollTime) {}

// Length of the view itself along the scroll axis, or 0 when it has no RectTransform.
float ScrollView::Panel() const {
  auto* own = gameObject() ? dynamic_cast<RectTransform*>(&gameObject()->transform()) : nullptr;
  if (!own) return 0;
  return isVertical ? own->rect().height : own->rect().width;
}

void ScrollView::SetContainerPos(float pos) { ListCommon::SetContainerPos(listContainer.get(), isVertical, pos); }

float ScrollView::GetContainerPos() const { return ListCommon::ContainerPos(listContainer.get(), isVertical); }

// Changes the size along the scroll axis only; the other component is carried over.
void ScrollView::SetContainerLength(float h) {
  RectTransform* c = listContainer.get();
  if (!c) return;
  c->sizeDelta = isVertical ? Vector2{c->sizeDelta.x, h} : Vector2{h, c->sizeDelta.y};
}

// Stores where the view starts and ends, measured from the container's position. A container at 0
// in a panel of 1000 gives (0, -1000) when vertical and (0, 1000) when horizontal.
// LocateItemPosition uses the end value to line an item up with the far edge.
void ScrollView::RecordViewRect() {
  const float c = GetContainerPos(), P = Panel();
  m_viewRect = isVertical ? Vector2{c, c - P} : Vector2{c, c + P};
}

void ScrollView::SetInitData(GameObject* prefab, std::shared_ptr<FuncTab> funcTab) {
  // Without a template nothing is changed, so an earlier set-up stays in force.
  if (!prefab) {
    Console::Error("ScrollView " + name() + ": SetInitData without a template");
    return;
  }
  m_perfabName = prefab->name();
  m_funcTab = std::move(funcTab);
  assetObjectDic.clear();
  assetObjectDic[m_perfabName] = plat::MakeWeak(prefab);
  Init(prefab);
  // Equal ends mean no view of any length has been recorded yet. Later calls keep the first
  // record, because by then the container may be scrolled and its position would no longer be the
  // resting one.
  if (m_viewRect.x == m_viewRect.y) RecordViewRect();
}

void ScrollView::Init(GameObject* tmpl) {
  itemTemplate = plat::MakeWeak(tmpl);
  // The axis is read from layoutType here; changing layoutType later has no effect on the layout
  // until Init runs again, and positions already stored are not converted.
  isVertical = layoutType == ScrollViewLayoutType::Vertical;
  if (auto* scroll = GetComponent<plat::ScrollRect>()) {
    scroll->vertical = isVertical;
    scroll->horizontal = !isVertical;
    // Once per view, however often the set-up runs.
    const auto listener = plat::Delegate<void(Vector2)>::Bind(this, &ScrollView::OnValueChanged);
    scroll->onValueChanged.RemoveListener(listener);
    scroll->onValueChanged.AddListener(listener);
  }
}

// Counts the leading offset before there are items. AddItem does not build on this value: it works
// the total out again from m_curItemUsedY, which takes in the offset with the first item.
void ScrollView::Start() { m_totalItemHeight += offset; }

// Works out the range of item positions that deserve an object, with a margin on both sides so
// objects are ready before they scroll into view. For a vertical panel of 1000 scrolled by 300 the
// window runs from 200 down to -1500: half a panel before the visible start and a fifth past its
// end.
void ScrollView::RefreshShowRect() {
  const float P = Panel();
  RectTransform* c = listContainer.get();
  const Vector2 a = c ? c->anchoredPosition : Vector2{};
  if (isVertical) {
    CurShowTopY = 0.5f * P - a.y;
    CurShowBottomY = -(a.y + 1.2f * P);
  } else {
    // Mirror image for a horizontal list, whose container moves to negative x: at -300 with a
    // panel of 1000 the window runs from -200 to 1500.
    CurShowTopY = -0.5f * P - a.x;
    CurShowBottomY = 1.2f * P - a.x;
  }
}

// Returns the first idle pool entry, or copies the template and adds a new one. The entry is not
// marked as used here; the caller must do that through SetItemShow before anything else asks for
// an object, or two items could share it. Throws when the template is gone or cannot be copied.
std::shared_ptr<ScrollView::ItemObject> ScrollView::FreeObject() {
  for (const auto& o : itemObjectPool)
    if (!o->bUsed) return o;
  GameObject* tmpl = itemTemplate.get();
  if (!tmpl) throw std::logic_error("ScrollView " + name() + ": no template");
  std::shared_ptr<IAssetService> assets = CoreUtils::assetService();
  GameObject* g = assets ? assets->Instantiate(*tmpl) : plat::Instantiate(*tmpl);
  if (!g) throw std::runtime_error("ScrollView " + name() + ": cannot copy the template");
  g->transform().SetParent(listContainer.get(), false);
  auto* rt = dynamic_cast<RectTransform*>(&g->transform());
  if (rt) rt->SetAnchoredPosition3D({});
  g->transform().SetLocalScale({1, 1, 1});
  auto o = std::make_shared<ItemObject>();
  o->itemObject = plat::MakeWeak(rt);
  itemObjectPool.push_back(o);
  return o;
}

// Brings objects in line with the window. An item is judged by its start position alone, not its
// length. One that enters gets an object and ItemEnter, one that leaves raises ItemRemove and
// gives its object back, and one that stays is left alone unless its refresh flag is set.
void ScrollView::RefreshItemShow() {
  for (std::size_t i = 0; i < scrollItemList.size(); ++i) {
    // A shared copy, not a reference: the callbacks below may change the list, and the item must
    // outlive its own removal. The loop also reads the size again on each pass for that reason.
    const Item item = scrollItemList[i];
    const float y = Coord(*item);
    const bool inside = isVertical ? (CurShowTopY >= y && y >= CurShowBottomY) : (CurShowTopY <= y && y <= CurShowBottomY);
    if (inside && !item->itemObject) {
      auto o = FreeObject();
      o->SetItemShow(true);
      if (RectTransform* rt = o->itemObject.get()) rt->SetAnchoredPosition3D(item->position);
      // Linked before ItemEnter is raised, so the callback can reach the object through the item,
      // and a refresh started from inside it does not give this item a second one.
      item->itemObject = o;
      if (m_funcTab && m_funcTab->ItemEnter) m_funcTab->ItemEnter(item);
    } else if (inside && item->bForceRefresh) {
      // The item already has its object, so it is only moved to its new place and filled again;
      // ItemEnter comes here without an ItemRemove before it.
      if (RectTransform* rt = item->itemObject->itemObject.get()) rt->SetAnchoredPosition3D(item->position);
      if (m_funcTab && m_funcTab->ItemEnter) m_funcTab->ItemEnter(item);
    } else if (!inside && item->itemObject && !dontNeedPool) {
      // Raised while the object is still attached, so the callback can clean it up. The link is
      // tested again afterwards because the callback may have cleared it. With dontNeedPool set,
      // this branch is skipped and items keep their objects outside the window.
      if (m_funcTab && m_funcTab->ItemRemove) m_funcTab->ItemRemove(item);
      if (item->itemObject) item->itemObject->SetItemShow(false);
      item->itemObject = nullptr;
    }
    item->bForceRefresh = false;
  }
}

void ScrollView::OnValueChanged(Vector2) { Refresh(); }

// Positive d pushes the item towards the end of the list on either axis, negative d pulls it back:
// with d = 105 a vertical item at -15 goes to -120.
void ScrollView::Move(ScrollItem& item, float d) const {
  if (isVertical)
    item.position.y -= d;
  else
    item.position.x += d;
}

// Appends at the running end m_curItemUsedY, which is signed along the axis. With offset 10 and
// spacing 5, vertical items of 100 and 50 land at -15 and -120; the running end is then -170 and
// the total 175, as one spacing is added after the last item.
ScrollView::Item ScrollView::AddItem(float itemHeight, const std::string& tag) {
  // A NaN or infinite length would enter the running end and spoil the position of each item added
  // after it.
  if (!std::isfinite(itemHeight) || itemHeight < 0) {
    Console::Warning("ScrollView " + name() + ": item length " + std::to_string(itemHeight) + " is not a length; 0 is used");
    itemHeight = 0;
  }
  const float g = isVertical ? -1.0f : 1.0f;
  ++ItemTotalNum;
  auto item = std::make_shared<ScrollItem>();
  item->tag = tag;
  item->index = ItemTotalNum - 1;
  item->height = itemHeight;
  // The count has already been raised, so 1 means this is the first item, the only one that brings
  // in the offset.
  if (ItemTotalNum == 1) m_curItemUsedY += g * offset;
  m_curItemUsedY += g * spacing;
  item->position = isVertical ? Vector3{0, m_curItemUsedY, 0} : Vector3{m_curItemUsedY, 0, 0};
  m_curItemUsedY += g * itemHeight;
  m_totalItemHeight = std::fabs(m_curItemUsedY) + spacing;
  scrollItemList.push_back(item);
  SetContainerLength(m_totalItemHeight);
  Refresh();
  return item;
}

// Places an item at a given index and shifts those from that index on. With offset 10, spacing 5
// and a first item of 100, inserting at index 1 puts the new item 10 + 5 + 105 = 120 from the
// start, the same place AddItem would choose.
ScrollView::Item ScrollView::InsertItem(std::int32_t index, float itemHeight, const std::string& tag) {
  // An index equal to the count is allowed and puts the item after all others.
  if (index > ItemTotalNum || index < 0) {
    Console::Warning("Insert item failed! Index more than the ItemTotalNum.");
    return nullptr;
  }
  if (!std::isfinite(itemHeight) || itemHeight < 0) itemHeight = 0;
  auto item = std::make_shared<ScrollItem>();
  item->tag = tag;
  item->index = index;
  item->height = itemHeight;
  float S = 0;
  const std::size_t n = std::min(scrollItemList.size(), std::size_t(ItemTotalNum));
  for (std::size_t i = 0; i < n; ++i) {
    ScrollItem& other = *scrollItemList[i];
    // Items before the new one add to its distance from the start. The rest move up one index and
    // along by its length plus spacing, and are flagged so that those on show are placed and
    // filled again with their new index.
    if (other.index < index) {
      S += other.height + spacing;
    } else {
      other.index += 1;
      Move(other, itemHeight + spacing);
      other.bForceRefresh = true;
    }
  }
  item->position = At(offset + spacing + S);
  // Stored at the back whatever its index, so a slot in scrollItemList is not an item's index
  // after this; use ItemCarrying to find one.
  scrollItemList.push_back(item);
  ++ItemTotalNum;
  const float g = isVertical ? -1.0f : 1.0f;
  m_curItemUsedY += g * (spacing + itemHeight);
  m_totalItemHeight += spacing + itemHeight;
  SetContainerLength(m_totalItemHeight);
  Refresh();
  return item;
}

// Takes an item out and closes the gap. Removing one of 100 with spacing 5 moves a following
// vertical item from -120 to -15. A null item or a negative index is ignored, and an item not in
// the view only gives a warning.
void ScrollView::RemoveItem(const Item& item) {
  if (!item || item->index < 0) return;
  auto at = std::find(scrollItemList.begin(), scrollItemList.end(), item);
  if (at == scrollItemList.end()) {
    Console::Warning("ScrollView " + name() + ": RemoveItem of an item that is not in the view");
    return;
  }
  const float d = item->height + spacing;
  const std::size_t n = std::min(scrollItemList.size(), std::size_t(ItemTotalNum));
  for (std::size_t i = 0; i < n; ++i) {
    ScrollItem& other = *scrollItemList[i];
    // Compared by carried index, since items behind this one in the list may come before it on
    // screen.
    if (other.index > item->index) {
      other.index -= 1;
      Move(other, -d);
      other.bForceRefresh = true;
    }
  }
  // The callback runs before the object is hidden and unlinked, so it can still use it. It is
  // raised even for an item that has no object at the moment.
  if (m_funcTab && m_funcTab->ItemRemove) m_funcTab->ItemRemove(item);
  if (item->itemObject) item->itemObject->SetItemShow(false);
  item->itemObject = nullptr;
  at = std::find(scrollItemList.begin(), scrollItemList.end(), item);  // the callback may have changed the list
  if (at != scrollItemList.end()) scrollItemList.erase(at);
  --ItemTotalNum;
  m_totalItemHeight -= d;
  // Undoes the signed advance made when the item went in, so the next AddItem continues from the
  // new end.
  m_curItemUsedY -= (isVertical ? -1.0f : 1.0f) * d;
  SetContainerLength(m_totalItemHeight);
  Refresh();
}

// Removes the item at the back of the list, and only while it holds an object; otherwise nothing
// happens. The remaining items keep their indices and positions.
void ScrollView::RemoveItemFromBehind() {
  if (scrollItemList.empty()) return;
  const Item item = scrollItemList.back();
  if (!item->itemObject) return;
  if (m_funcTab && m_funcTab->ItemRemove) m_funcTab->ItemRemove(item);
  if (item->itemObject) item->itemObject->SetItemShow(false);
  item->itemObject = nullptr;
  // Checked again because the ItemRemove callback may already have changed the list.
  if (!scrollItemList.empty() && scrollItemList.back() == item) scrollItemList.pop_back();
  const float d = item->height + spacing;
  --ItemTotalNum;
  m_totalItemHeight -= d;
  m_curItemUsedY -= (isVertical ? -1.0f : 1.0f) * d;
  SetContainerLength(m_totalItemHeight);
  Refresh();
}

// Lays the items out afresh in list order. With spacing 5 and lengths 100 and 50 they are placed
// at distances 5 and 110, and the total becomes 160. The flag makes items on show take their new
// place and be filled again.
void ScrollView::RefreshAllItemPos(bool bForceRefresh) {
  float r = 0;
  const std::size_t n = std::min(scrollItemList.size(), std::size_t(ItemTotalNum));
  for (std::size_t i = 0; i < n; ++i) {
    ScrollItem& item = *scrollItemList[i];
    item.position = At(r + spacing);
    r += item.height + spacing;
    if (bForceRefresh) item.bForceRefresh = true;
  }
  m_curItemUsedY = isVertical ? -r : r;
  m_totalItemHeight = r;
  SetContainerLength(r);
  Refresh();
}

// Empties the list without raising ItemRemove, so callers must drop their own per-item state.
// Objects normally go back to the pool, hidden, for the next fill; with completed set they are
// destroyed and the pool is emptied as well.
void ScrollView::Clear(bool completed) {
  for (const Item& item : scrollItemList)
    if (item->itemObject) {
      item->itemObject->SetItemShow(false);
      item->itemObject = nullptr;
    }
  scrollItemList.clear();
  if (completed) {
    std::shared_ptr<IAssetService> assets = CoreUtils::assetService();
    for (const auto& o : itemObjectPool)
      if (RectTransform* rt = o->itemObject.get()) {
        // Uses the same choice as FreeObject: the asset service when there is one, otherwise the
        // platform call.
        if (assets)
          assets->Destroy(rt->gameObject());
        else
          plat::DestroyImmediate(rt->gameObject());
      }
    itemObjectPool.clear();
  }
  ItemTotalNum = 0;
  m_curItemUsedY = 0;
  m_totalItemHeight = offset;
  if (RectTransform* c = listContainer.get()) {
    if (isVertical)
      c->anchoredPosition.y = 0;
    else
      c->anchoredPosition.x = 0;
  }
}

// Searches by the index stored in the item, because InsertItem adds at the back and list slots
// then stop matching indices. Null when no item carries it.
ScrollView::Item ScrollView::ItemCarrying(std::int32_t index) const {
  for (const Item& i : scrollItemList)
    if (i->index == index) return i;
  return nullptr;
}

ScrollView::Item ScrollView::GetItemByIndex(std::int32_t index) const { return ItemCarrying(index); }

// Tags need not be unique: the first match in list order wins, and null means there is none.
ScrollView::Item ScrollView::GetItemByTag(const std::string& tag) const {
  for (const Item& i : scrollItemList)
    if (i->tag == tag) return i;
  return nullptr;
}

// Makes items that are on show get ItemEnter again, without an ItemRemove first, so the callback
// must cope with an object it has already filled.
void ScrollView::ForceRefresh() {
  for (const Item& i : scrollItemList) i->bForceRefresh = true;
  Refresh();
}

// Jumps so that the item's start meets the start of the view. The sign flips because the container
// moves against the items: a vertical item at -120 needs the container at 120.
void ScrollView::MovePanelToItemIndex(std::int32_t index) {
  if (index < 0 || std::size_t(index) >= scrollItemList.size()) return;
  const Item item = ItemCarrying(index);
  if (!item) {
    Console::Warning("ScrollView " + name() + ": no item carries index " + std::to_string(index));
    return;
  }
  SetContainerPos(-Coord(*item));
}

// Sets up a timed move from the present position; Update then carries it out, and the two share
// autoScroll and autoScrollParam. A new call replaces the values of a move still under way.
void ScrollView::ScrollToPos(float dest) {
  ListCommon::Start(autoScroll, autoScrollParam, autoScrollTime, GetContainerPos(), dest);
}

// Same target as MovePanelToItemIndex, reached over autoScrollTime instead of at once.
void ScrollView::ScrollPanelToItemInidex(std::int32_t index) {
  if (index < 0 || std::size_t(index) >= scrollItemList.size()) return;
  const Item item = ItemCarrying(index);
  if (!item) {
    Console::Warning("ScrollView " + name() + ": no item carries index " + std::to_string(index));
    return;
  }
  ScrollToPos(-Coord(*item));
}

void ScrollView::Update() {
  if (!autoScroll) return;
  SetContainerPos(ListCommon::Step(autoScroll, autoScrollParam, GetContainerPos(), plat::Time::deltaTime()));
}

// Lines the item's end up with the far edge of the view, unlike MovePanelToItemIndex, which uses
// its start. With a recorded end of -1000, a vertical item of 100 at -2000 puts the container at
// -1000 + 100 + 2000 = 1100, so the view covers 1100 to 2100. Content shorter than the panel is
// left where it is.
void ScrollView::LocateItemPosition(std::int32_t index) {
  if (m_totalItemHeight < Panel()) return;
  // -1 stands for the item with the highest index.
  if (index == -1) index = ItemTotalNum - 1;
  const Item item = ItemCarrying(index);
  if (!item) {
    Console::Warning("ScrollView " + name() + ": no item carries index " + std::to_string(index));
    return;
  }
  RectTransform* c = listContainer.get();
  if (!c) return;
  if (isVertical)
    c->anchoredPosition.y = m_viewRect.y + item->height - item->position.y;
  else
    c->anchoredPosition.x = m_viewRect.y - item->height - item->position.x;
  Refresh();
}

// Shortens the view by the height of the on-screen keyboard, given in screen units, then shows the
// last item above it. Without the camera nothing changes.
void ScrollView::UpdateKeyboradHeight(float height) {
  GameObject* canvas = GameObject::Find("Canvas");
  GameObject* camObj = canvas ? GameObject::Find("Canvas/Camera") : nullptr;
  plat::Camera* cam = camObj ? camObj->GetComponent<plat::Camera>() : nullptr;
  if (!cam) {
    Console::Warning("ScrollView " + name() + ": no camera under \"Canvas\" for the keyboard height");
    return;
  }
  plat::Transform* parent = transform()->parent();
  // Our interface camera is a perspective one: at depth 0 every screen point is the camera
  // itself, so both points are taken on its near plane.
  const float z = cam->nearClipPlane;
  const Vector3 top = cam->ScreenToWorldPoint({0, height, z});
  const Vector3 bottom = cam->ScreenToWorldPoint({0, 0, z});
  const Vector3 a = parent ? parent->InverseTransformDirection(top) : top;
  const Vector3 b = parent ? parent->InverseTransformDirection(bottom) : bottom;
  // Only the distance between the two points counts, so where the camera stands cancels out.
  const float k = std::fabs(a.y - b.y);
  // Applies just the change since the last call: going from 0 to 300 shortens the view by 300, a
  // repeated 300 does nothing, and a return to 0 restores the length.
  if (auto* own = dynamic_cast<RectTransform*>(transform()))
    own->sizeDelta = {own->sizeDelta.x, own->sizeDelta.y - (k - m_keyboardHeight)};
  m_keyboardHeight = k;
  // The view's length changed; its start stays where the container rested when first recorded
  // (recording from the current, scrolled position would push the content further each time).
  const float P = Panel();
  m_viewRect = isVertical ? Vector2{m_viewRect.x, m_viewRect.x - P} : Vector2{m_viewRect.x, m_viewRect.x + P};
  // Must follow the update of m_viewRect, whose end value decides where the last item comes to
  // rest.
  LocateItemPosition(-1);
}

// The ScrollRect holds a delegate bound to this view, so it is taken off before the view goes;
// otherwise a later scroll could call into a destroyed object.
void ScrollView::OnDestroy() {
  if (auto* scroll = GetComponent<plat::ScrollRect>())
    scroll->onValueChanged.RemoveListener(plat::Delegate<void(Vector2)>::Bind(this, &ScrollView::OnValueChanged));
}

}  // namespace Tavorine
