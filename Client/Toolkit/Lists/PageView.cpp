/*
 * Pages through a list of items one view at a time, keeping scene objects for the items inside the
 * view window and returning the rest to a pool per template. SetInitData must come first, as it
 * fixes the axis, the view length and the callbacks; FillContent then lays the items out and
 * computes the normalized snap positions. Scrolling reaches ShowContentAt, which moves the window
 * and lets ShowItem fill or recycle each item. A drag records where it began, and on release
 * DragTargetPage picks a snap position that Update eases towards. Container positions run opposite
 * to item positions, so showing an item means moving the container to minus its start.
 */
#include "Client/Toolkit/Lists/PageView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Client/Toolkit/Lists/ListCommon.h"
#include "Platform/Base/Console.h"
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
[[maybe_unused]] const bool kCallbackShapes = plat::DeclareShape<void(PageView::Item)>("PageView.ListItem") &&
                                              plat::DeclareShape<std::string(PageView::Item)>("PageView.ListItem -> text") &&
                                              plat::DeclareShape<float(PageView::Item)>("PageView.ListItem -> float");
}  // namespace

using plat::Console;
using plat::GameObject;
using plat::RectTransform;
using plat::Vector2;

void PageView::ListItem::Reflect(plat::TypeBuilder<ListItem>& t) {
  t.Field("go", &ListItem::go)
      .Field("tag", &ListItem::tag)
      .Field("prefabName", &ListItem::prefabName)
      .Field("index", &ListItem::index)
      .Field("startPos", &ListItem::startPos)
      .Field("endPos", &ListItem::endPos)
      .Field("isInit", &ListItem::isInit)
      .Method("HasGameObject", &ListItem::HasGameObject)
      .Method("ExportItem", &ListItem::ExportItem);
}

void PageView::FuncTab::Reflect(plat::TypeBuilder<FuncTab>& t) {
  t.Field("GetItemSize", &FuncTab::GetItemSize)
      .Field("GetItemTag", &FuncTab::GetItemTag)
      .Field("GetItemPrefabName", &FuncTab::GetItemPrefabName)
      .Field("ItemEnter", &FuncTab::ItemEnter)
      .Field("ItemRemove", &FuncTab::ItemRemove)
      .Static("Create", &FuncTab::Create)
      .Constructor<>();
}

// Page changes go through FillContent for callers that work by name, since itemList is registered
// read-only.
void PageView::Reflect(plat::TypeBuilder<PageView>& t) {
  t.Field("ItemPrefabDataList", &PageView::ItemPrefabDataList)
      .Field("itemList", &PageView::itemList, plat::MemberFlags::ReadOnly)
      .Method("SetInitData", &PageView::SetInitData)
      .Method("FillContent", &PageView::FillContent)
      .Method("ScrollPanelToItemIndex", &PageView::ScrollPanelToItemIndex);
}

// Only settings are named here. The copy needs its own SetInitData and FillContent before it shows
// pages, because the drag handlers and the scroll listener capture the instance they were made
// for.
PageView::PageView(const PageView& o)
    : ScrollBaseView(o),
      layoutType(o.layoutType),
      ItemPrefabDataList(o.ItemPrefabDataList),
      listContainer(o.listContainer),
      offset(o.offset),
      spacing(o.spacing),
      cacheSize(o.cacheSize),
      autoScrollTime(o.autoScrollTime),
      smooting(o.smooting),
      sensitivity(o.sensitivity) {}

void PageView::Awake() { rect = plat::MakeWeak(GetComponent<plat::ScrollRect>()); }

const Vector2* PageView::Preset() const { return ListView::PresetOf(layoutType); }

void PageView::SetContainerPos(float pos) { ListCommon::SetContainerPos(listContainer.get(), isVertical, pos); }

float PageView::GetContainerPos() const { return ListCommon::ContainerPos(listContainer.get(), isVertical); }

float PageView::Normalized() const {
  plat::ScrollRect* s = rect.get();
  return !s ? 0 : isVertical ? s->verticalNormalizedPosition() : s->horizontalNormalizedPosition();
}

// Does nothing without a scroll area, matching Normalized, which then reads 0.
void PageView::SetNormalized(float v) {
  plat::ScrollRect* s = rect.get();
  if (!s) return;
  if (isVertical)
    s->SetVerticalNormalizedPosition(v);
  else
    s->SetHorizontalNormalizedPosition(v);
}

void PageView::SetInitData(const std::map<std::string, plat::Weak<GameObject>>& prefabDic,
                           std::shared_ptr<FuncTab> funcObj) {
  // The handlers are appended, so a second SetInitData without this flag would run each drag step
  // twice.
  if (!m_isInitDragHandle) {
    onBeginDrag.push_back([this](plat::PointerEventData& e) { BeginDrag(e); });
    onDrag.push_back([this](plat::PointerEventData& e) { Draging(e); });
    onEndDrag.push_back([this](plat::PointerEventData& e) { EndDrag(e); });
    m_isInitDragHandle = true;
  }
  // The two vertical layouts have the values 0 and 1, the horizontal ones 2 and 3.
  isVertical = std::int32_t(layoutType) < 2;
  m_isPositive = layoutType == ListViewLayoutType::BottomToTop || layoutType == ListViewLayoutType::LeftToRight;
  // The view length is sampled here and reused by SetViewRect on every scroll.
  if (auto* own = dynamic_cast<RectTransform*>(&gameObject()->transform()))
    viewSize = std::int32_t(layoutType) > 1 ? own->rect().width : own->rect().height;
  assetObjectDic.clear();
  // A missing template is left out; the pages of the others still work.
  for (const std::string& prefab : ItemPrefabDataList) ListCommon::AddTemplate(*this, prefabDic, prefab);
  // Without a container the call ends here, before the new callback table and the scroll listener
  // are taken over.
  if (!listContainer) {
    Console::Error("Please set Container");
    return;
  }
  m_funcTab = std::move(funcObj);
  if (!rect) rect = plat::MakeWeak(GetComponent<plat::ScrollRect>());
  if (plat::ScrollRect* scroll = rect.get()) {
    scroll->vertical = isVertical;
    scroll->horizontal = !isVertical;
    // Clearing first keeps a repeated SetInitData from stacking listeners; it also drops listeners
    // others have added to this scroll area.
    scroll->onValueChanged.RemoveAllListeners();
    scroll->onValueChanged.AddListener(plat::Delegate<void(Vector2)>::Bind(this, &PageView::OnValueChanged));
  }
  // Pivot and both anchors share one preset point. Pages get the same point in OnItemEnter, so
  // their start positions count from the matching edge of the container.
  if (RectTransform* c = listContainer.get(); c && Preset()) c->pivot = c->anchorMin = c->anchorMax = *Preset();
}

// The size callback wins over the size stored for the template. A template with no stored size
// throws, while a negative, infinite or NaN result becomes 0, so one bad page cannot spoil the
// positions of those after it.
float PageView::GetItemSize(const Item& item) const {
  float s;
  if (m_funcTab && m_funcTab->GetItemSize) {
    s = m_funcTab->GetItemSize(item);
  } else {
    auto it = prefabSizeMap.find(item->prefabName);
    if (it == prefabSizeMap.end())
      throw std::out_of_range("PageView " + name() + ": no size for template \"" + item->prefabName + "\"");
    s = it->second;
  }
  if (std::isfinite(s) && s >= 0) return s;
  Console::Warning("PageView " + name() + ": page " + std::to_string(item->index) + " has size " + std::to_string(s) +
                   ", which is not a size; 0 is used");
  return 0;
}

// Lays out pages edge to edge, reusing existing item records. Growing in the positive direction
// with offset 10, spacing 5 and two pages of 100, they span 10 to 110 and 115 to 215, and
// totalSize becomes 220. A negative length counts as 0.
void PageView::FillContent(std::int32_t listLength) {
  stopMove = true;
  if (listLength < 0) listLength = 0;
  const std::size_t n = std::size_t(listLength), k = itemList.size();
  float p = Sign() * offset;
  for (std::size_t i = 0; i < n; ++i) {
    if (i < k) {
      // Must run before prefabName changes below, because Recycle files the object under the
      // item's current template name.
      if (itemList[i]->go) Recycle(itemList[i]);
    } else {
      itemList.push_back(std::make_shared<ListItem>());
    }
    // A copy of the pointer keeps the item alive while the callbacks run. Index and template name
    // are set before the size is asked for, since the size lookup may depend on them.
    const Item item = itemList[i];
    item->index = std::int32_t(i);
    item->prefabName = m_funcTab && m_funcTab->GetItemPrefabName ? m_funcTab->GetItemPrefabName(item) : defaultPrefabName;
    item->tag = m_funcTab && m_funcTab->GetItemTag ? m_funcTab->GetItemTag(item) : std::string();
    const float s = GetItemSize(item);
    item->startPos = p;
    item->endPos = p + Sign() * s;
    p = item->endPos + Sign() * spacing;
  }
  while (itemList.size() > n) {
    if (itemList.back()->go) Recycle(itemList.back());
    itemList.pop_back();
  }
  // The spacing after the last page counts.
  totalSize = std::fabs(p);
  if (RectTransform* c = listContainer.get()) {
    if (isVertical)
      c->sizeDelta = {c->sizeDelta.x, totalSize};
    else
      c->sizeDelta = {totalSize, c->sizeDelta.y};
  }
  // A refill keeps the previous scroll position. The snap positions are computed after the
  // container is resized because they read the content's length.
  SetContainerPos(containerLastPos);
  SetHorzontalPosition(listLength);
  ShowContentAt(containerLastPos);
}

// Fills posList with the normalized scroll position of each page. Four pages of 100 in a view of
// 100 give C = 400 and V = 100, so the entries are 0, 1/3, 2/3 and 1. The first and last entries
// are present even for an empty list.
void PageView::SetHorzontalPosition(std::int32_t listLength) {
  if (!rect) rect = plat::MakeWeak(GetComponent<plat::ScrollRect>());
  float C = 0, V = 0;
  if (plat::ScrollRect* s = rect.get())
    if (s->content) C = isVertical ? s->content->rect().height : s->content->rect().width;
  if (auto* own = dynamic_cast<RectTransform*>(&gameObject()->transform()))
    V = isVertical ? own->rect().height : own->rect().width;
  posList.clear();
  posList.push_back(0);
  // Pages one view long; when nothing is hidden every inner page sits at the start.
  for (std::int32_t i = 1; i <= listLength - 2; ++i) posList.push_back(C > V ? V * float(i) / (C - V) : 0.0f);
  posList.push_back(1);
}

// Chooses the page to snap to from the normalized position at release. With a step of 1/3 and
// sensitivity 0.3, a forward drag from 0 to 0.15 passes the threshold of 0.1 and gives page 1.
// Going back from 2/3, a release at 0.5 gives page 1, but 0.6 is still within the threshold of
// page 2 and returns there.
std::int32_t PageView::DragTargetPage(float a) const {
  const std::int32_t n = std::int32_t(posList.size());
  if (n < 2) return 0;
  const float step = posList[1] - posList[0];
  // Covers content that fits the view, where inner pages all sit at 0 and the step would be a zero
  // divisor; the negated test also catches NaN.
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(a)) return 0;
  const float s0 = startDragHorizontal, sigma = sensitivity;
  const float c = std::floor(a / step);
  // Limited while still a float, as converting an out-of-range float to an integer is undefined.
  std::int32_t d = c < 0 ? 0 : std::int32_t(std::min(c, float(n - 1)));
  if (a - s0 >= 0) {
    if (a - posList[std::size_t(d)] >= step * sigma) d = d + 1;
    d = std::min(d, n - 1);
  } else if (a - posList[std::size_t(d)] > step - step * sigma) {
    d = std::min(d + 1, n - 1);
  }
  const float gf = std::nearbyint(s0 / step);  // halves to the even neighbour
  const std::int32_t g = std::isfinite(gf) ? std::int32_t(std::clamp(gf, -1.0f, float(n))) : 0;
  // One drag turns at most one page: starting on page 0 and releasing near page 3 gives page 1.
  if (std::abs(d - g) >= 2) d = d > g ? g + 1 : g - 1;
  return std::clamp(d, 0, n - 1);
}

// Decides once, from the first movement, whether the drag belongs to the parent scroll area; a
// drag mainly across this list's axis, or exactly diagonal, does. The decision holds until
// EndDrag, so the parent gets matching begin, drag and end calls. Both own axes are locked
// meanwhile.
void PageView::BeginDrag(plat::PointerEventData& e) {
  autoScroll = false;
  const float dx = std::fabs(e.delta.x), dy = std::fabs(e.delta.y);
  parentScrollEnable = isVertical ? dx >= dy : dy >= dx;
  if (plat::ScrollRect* parent = parentScrollRect.get(); parent && parentScrollEnable) {
    parent->OnBeginDrag(e);
    if (plat::ScrollRect* own = rect.get()) own->vertical = own->horizontal = false;
  }
  isDrag = true;
  // DragTargetPage compares the release position with this one to get the drag's direction and
  // starting page.
  startDragHorizontal = Normalized();
}

void PageView::Draging(plat::PointerEventData& e) {
  if (plat::ScrollRect* parent = parentScrollRect.get(); parent && parentScrollEnable) parent->OnDrag(e);
}

// Hands the drag's end to the parent if it had the drag and unlocks the own axis, then sets the
// snap target. The movement itself happens in Update once stopMove is false.
void PageView::EndDrag(plat::PointerEventData& e) {
  if (plat::ScrollRect* parent = parentScrollRect.get(); parent && parentScrollEnable) {
    parent->OnEndDrag(e);
    if (plat::ScrollRect* own = rect.get()) {
      own->vertical = isVertical;
      own->horizontal = !isVertical;
    }
  }
  isDrag = false;
  if (posList.empty()) return;  // nothing laid out: no page to snap to
  targethorizontal = posList[std::size_t(DragTargetPage(Normalized()))];
  startTime = 0;
  stopMove = false;
}

// A programmed scroll takes precedence over snapping. The snap blends from the current position,
// not from the release point, with a weight that grows over time; at weight 1 it lands exactly on
// the target and stops. With smooting 4 that takes a quarter of a second.
void PageView::Update() {
  if (autoScroll) {
    const float p = ListCommon::Step(autoScroll, autoScrollParam, GetContainerPos(), plat::Time::deltaTime());
    SetContainerPos(p);
    ShowContentAt(p);
    return;
  }
  if (isDrag || stopMove) return;
  startTime += plat::Time::deltaTime();
  const float t = startTime * smooting;
  const float from = Normalized();
  SetNormalized(from + (targethorizontal - from) * std::clamp(t, 0.0f, 1.0f));
  if (t >= 1) stopMove = true;
}

// Converts a container position into the window of item positions to keep filled, widened by
// cacheSize at both ends. With view 100 and cache 20, position -200 in a positive layout gives 180
// to 320; position 200 in a negative one gives -180 to -320.
void PageView::SetViewRect(float pos) {
  if (m_isPositive) {
    viewStartPos = -pos - cacheSize;
    viewEndPos = viewStartPos + viewSize + 2 * cacheSize;
  } else {
    viewStartPos = cacheSize - pos;
    viewEndPos = viewStartPos - viewSize - 2 * cacheSize;
  }
}

// Edges that just touch the window count as visible. In negative layouts start is numerically
// above end, hence the reversed comparisons.
bool PageView::ItemVisible(const ListItem& item) const {
  if (m_isPositive) return !(item.endPos < viewStartPos || item.startPos > viewEndPos);
  return !(item.endPos > viewStartPos || item.startPos < viewEndPos);
}

bool PageView::ShowItem(const Item& item, bool force) {
  if (ItemVisible(*item)) {
    OnItemEnter(item, force);
    return true;
  }
  if (item->go) Recycle(item);
  return false;
}

// Restoring the scale matters for pooled objects, which OnItemEnter wakes at scale zero.
void PageView::Position(ListItem& item) const {
  GameObject* g = item.go.get();
  if (!g) return;
  if (auto* rt = dynamic_cast<RectTransform*>(&g->transform()))
    rt->anchoredPosition = isVertical ? Vector2{0, item.startPos} : Vector2{item.startPos, 0};
  g->transform().SetLocalScale({1, 1, 1});
}

// Gives the page an object, from the pool if possible, then places it and calls ItemEnter. A page
// that already has one is left alone unless forced, in which case it is placed and bound again.
void PageView::OnItemEnter(const Item& item, bool force) {
  if (item->go && !force) return;
  if (!item->go) {
    auto pool = mItemPoolDict.find(item->prefabName);
    if (pool == mItemPoolDict.end())
      throw std::out_of_range("PageView " + name() + ": template \"" + item->prefabName + "\" is not registered");
    GameObject* obj = nullptr;
    // Pools hold weak references, so entries whose object has since been destroyed are discarded
    // on the way.
    while (!pool->second.empty() && !obj) {
      obj = pool->second.back().get();
      pool->second.pop_back();
    }
    if (obj) {
      obj->transform().SetLocalScale({0, 0, 0});
      obj->SetActive(true);
      // Tells ItemEnter that the object has been used before; a fresh copy arrives with false.
      item->isInit = true;
    } else {
      auto tmpl = assetObjectDic.find(item->prefabName);
      if (tmpl == assetObjectDic.end() || !tmpl->second)
        throw std::out_of_range("PageView " + name() + ": template \"" + item->prefabName + "\" is not registered");
      std::shared_ptr<IAssetService> assets = CoreUtils::assetService();
      obj = assets ? assets->Instantiate(*tmpl->second) : plat::Instantiate(*tmpl->second);
      if (!obj) throw std::runtime_error("PageView " + name() + ": cannot copy template \"" + item->prefabName + "\"");
      obj->transform().SetParent(listContainer.get(), false);
      item->isInit = false;
    }
    if (!obj->activeSelf()) obj->SetActive(true);
    if (auto* rt = dynamic_cast<RectTransform*>(&obj->transform()); rt && Preset())
      rt->pivot = rt->anchorMin = rt->anchorMax = *Preset();
    // Set before placing and binding, because Position reads the object through the item.
    item->go = plat::MakeWeak(obj);
  }
  Position(*item);
  if (!m_funcTab || !m_funcTab->ItemEnter)
    throw std::logic_error("PageView " + name() + ": the callback table has no ItemEnter");
  m_funcTab->ItemEnter(item);
}

// Objects go on the back of the pool and are taken from the back, so the last one hidden is reused
// first. If the object is already gone, just the reference is cleared.
void PageView::Recycle(const Item& item) {
  if (GameObject* obj = item->go.get()) {
    obj->SetActive(false);
    mItemPoolDict[item->prefabName].push_back(item->go);
  }
  item->go = {};
}

// Checks every page, so the cost grows with the list length.
void PageView::ShowContentAt(float pos) {
  SetViewRect(pos);
  containerLastPos = pos;
  for (std::size_t i = 0; i < itemList.size(); ++i) {
    // ItemEnter may change the list, so the loop works by index, rereads the size and holds its
    // own pointer.
    const Item item = itemList[i];
    ShowItem(item, false);
  }
}

// Uses the window left by the last ShowContentAt, and binds visible pages again even if they
// already have objects.
void PageView::ForceRefresh() {
  for (std::size_t i = 0; i < itemList.size(); ++i) {
    const Item item = itemList[i];
    ShowItem(item, true);
  }
}

// Page edges are in container units, so the position is read from the container instead of the
// normalized argument.
void PageView::OnValueChanged(Vector2) { ShowContentAt(GetContainerPos()); }

// Closes the gap by the page's size plus one spacing. With pages of 100 and spacing 5, removing
// page 1 moves page 2 from 210 to 105 and renumbers it as 1. Each later page is shown or recycled
// at its new place.
void PageView::RemoveAt(std::int32_t index) {
  if (!Valid(index)) return;
  const std::size_t at = std::size_t(index);
  const Item item = itemList[at];
  const float d = std::fabs(item->endPos - item->startPos) + spacing;
  totalSize -= d;
  if (RectTransform* c = listContainer.get()) {
    if (isVertical)
      c->sizeDelta = {c->sizeDelta.x, totalSize};
    else
      c->sizeDelta = {totalSize, c->sizeDelta.y};
  }
  itemList.erase(itemList.begin() + std::ptrdiff_t(at));
  if (item->go) Recycle(item);
  for (std::size_t i = at; i < itemList.size(); ++i) {
    const Item later = itemList[i];
    later->index -= 1;
    later->startPos -= Sign() * d;
    later->endPos -= Sign() * d;
    Position(*later);
    ShowItem(later, false);
  }
}

// Binds the page again before measuring it, so a size that changes during ItemEnter is picked up.
// Later pages then shift by the difference: growing from 100 to 130 moves them 30 further on.
void PageView::RefreshItem(std::int32_t index) {
  if (!Valid(index)) return;
  const Item item = itemList[std::size_t(index)];
  ShowItem(item, true);
  // ItemEnter may have removed or replaced the page, and then the index no longer refers to this
  // item.
  if (!Valid(index) || itemList[std::size_t(index)] != item) return;
  const float size = GetItemSize(item);
  const float diff = size - std::fabs(item->endPos - item->startPos);
  item->endPos = item->startPos + Sign() * size;
  totalSize += diff;
  for (std::size_t i = std::size_t(index) + 1; i < itemList.size(); ++i) {
    const Item later = itemList[i];
    later->startPos += Sign() * diff;
    later->endPos += Sign() * diff;
    Position(*later);
    ShowItem(later, false);
  }
}

PageView::Item PageView::GetItemByIndex(std::int32_t index) const {
  return Valid(index) ? itemList[std::size_t(index)] : nullptr;
}

// Searches in list order; with duplicate tags the first page wins, and no match gives null.
PageView::Item PageView::GetItemByTag(const std::string& tag) const {
  for (const Item& i : itemList)
    if (i->tag == tag) return i;
  return nullptr;
}

// Just starts the scroll; Update moves the container frame by frame. BeginDrag cancels it.
void PageView::ScrollToPos(float dest) {
  ListCommon::Start(autoScroll, autoScrollParam, autoScrollTime, GetContainerPos(), dest);
}

void PageView::ScrollPanelToItemIndex(std::int32_t index) {
  if (!Valid(index)) return;
  ScrollToPos(-itemList[std::size_t(index)]->startPos);
}

// Jumps at once, holding the container within the content. In a positive layout with view 100 and
// total 420, a page starting at 330 gives -320 instead of -330, so the view ends at the content's
// end.
void PageView::MovePanelToItemIndex(std::int32_t index) {
  if (!Valid(index)) return;
  float pos = -itemList[std::size_t(index)]->startPos;
  // std::clamp needs lo <= hi; content shorter than the view pins to the start.
  if (m_isPositive)
    pos = std::min(0.0f, std::max(pos, viewSize - totalSize));
  else
    pos = std::max(0.0f, std::min(pos, totalSize - viewSize));
  SetContainerPos(pos);
  ShowContentAt(pos);
}

void PageView::Clear() {
  std::shared_ptr<IAssetService> assets = CoreUtils::assetService();
  if (!assets) return;  // as the list does: nothing to destroy through
  for (const Item& item : itemList) {
    if (GameObject* obj = item->go.get()) assets->Destroy(obj);
    item->go = {};
  }
  // After this, FillContent throws for lack of a size unless a size callback is set or the sizes
  // are registered again.
  prefabSizeMap.clear();
  containerLastPos = 0;
  itemList.clear();
  // With no snap positions, EndDrag returns before choosing a page.
  posList.clear();
  totalSize = 0;
  if (RectTransform* c = listContainer.get()) {
    if (isVertical)
      c->sizeDelta = {c->sizeDelta.x, 0};
    else
      c->sizeDelta = {0, c->sizeDelta.y};
  }
  if (plat::ScrollRect* s = rect.get()) s->StopMovement();
}

void PageView::OnDestroy() {
  // A failure in Clear is logged so that the listener below, which is bound to this object, is
  // still removed.
  try {
    Clear();
  } catch (const std::exception& e) {
    Console::Exception(std::string("PageView ") + name() + ": " + e.what());
  }
  if (plat::ScrollRect* s = rect.get())
    s->onValueChanged.RemoveListener(plat::Delegate<void(Vector2)>::Bind(this, &PageView::OnValueChanged));
}

}  // namespace Tavorine
