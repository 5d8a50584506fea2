/*
 * Shows a long list with few scene objects. SetInitData must come first: it fixes the axis,
 * measures the templates and attaches the scroll listeners. FillContent then gives each item a
 * record with start and end positions, and ShowContentAt hands objects to the records in view,
 * from a pool or as a template copy, and takes them back from the rest. Scrolling, timed moves and
 * single-item edits end in that same show-or-recycle step. Module callbacks run in the middle of
 * it and may change the list, so several loops compare generation_ or walk a copy.
 */
#include "Client/Toolkit/Lists/ListView.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "Client/Toolkit/Lists/ListCommon.h"
#include "Client/Toolkit/Lists/ScrollBaseView.h"
#include "Platform/Base/Console.h"
#include "Platform/Runtime/CallbackShapes.h"
#include "Platform/Scene/Instantiate.h"
#include "Platform/Scene/Time.h"
#include "Platform/UI/ExecuteEvents.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/ScrollRect.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"

namespace Tavorine {
namespace {
// The shapes of the callbacks a module hands this list, for the interpreter set-up.
[[maybe_unused]] const bool kCallbackShapes = plat::DeclareShape<void(ListView::Item)>("ListView.ListItem") &&
                                              plat::DeclareShape<std::string(ListView::Item)>("ListView.ListItem -> text") &&
                                              plat::DeclareShape<float(ListView::Item)>("ListView.ListItem -> float");
}  // namespace

using plat::Console;
using plat::GameObject;
using plat::RectTransform;
using plat::Vector2;

// Each preset serves as pivot and as both anchors, for the container and for its items, so a
// position counts from the edge where the list begins. With TopToDownPreset an item starting at
// -115 lies 115 below the container's top.
const Vector2 ListView::TopToDownPreset{0.5f, 1.0f};
const Vector2 ListView::DownToTopPreset{0.5f, 0.0f};
const Vector2 ListView::LeftToRightPreset{0.0f, 0.5f};
const Vector2 ListView::RightToLeftPreset{1.0f, 0.5f};

void ListView::ListItem::Reflect(plat::TypeBuilder<ListItem>& t) {
  t.Field("go", &ListItem::go)
      .Field("tag", &ListItem::tag)
      .Field("prefabName", &ListItem::prefabName)
      .Field("index", &ListItem::index)
      .Field("startPos", &ListItem::startPos)
      .Field("endPos", &ListItem::endPos)
      .Field("isInit", &ListItem::isInit)
      .Field("data", &ListItem::data)
      .Method("HasGameObject", &ListItem::HasGameObject)
      .Method("ExportItem", &ListItem::ExportItem)
      .Constructor<>();
}

void ListView::FuncTab::Reflect(plat::TypeBuilder<FuncTab>& t) {
  t.Field("GetItemSize", &FuncTab::GetItemSize)
      .Field("GetItemTag", &FuncTab::GetItemTag)
      .Field("GetItemPrefabName", &FuncTab::GetItemPrefabName)
      .Field("ItemEnter", &FuncTab::ItemEnter)
      .Field("ItemRemove", &FuncTab::ItemRemove)
      .Static("Create", &FuncTab::Create)
      .Constructor<>();
}

void ListView::Reflect(plat::TypeBuilder<ListView>& t) {
  t.Field("ItemPrefabDataList", &ListView::ItemPrefabDataList)
      .Field("autoScrollTime", &ListView::autoScrollTime)
      .Field("layoutType", &ListView::layoutType)
      .Field("listContainer", &ListView::listContainer)
      .Field("offset", &ListView::offset)
      .Field("spacing", &ListView::spacing)
      .Field("cacheSize", &ListView::cacheSize)
      .Field("onDragBegin", &ListView::onDragBegin)
      .Field("onDragEnd", &ListView::onDragEnd)
      .Field("itemList", &ListView::itemList, plat::MemberFlags::ReadOnly)
      .Method("SetInitData", &ListView::SetInitData)
      .Method("FillContent", &ListView::FillContent)
      .Method("RefreshAndRestPos", &ListView::RefreshAndRestPos)
      .Method("Insert", &ListView::Insert)
      .Method("RemoveAt", &ListView::RemoveAt)
      .Method("UpdateItemSize", &ListView::UpdateItemSize)
      .Method("RefreshItem", &ListView::RefreshItem)
      .Method("ForceRefresh", &ListView::ForceRefresh)
      .Method("ShowContentAt", &ListView::ShowContentAt)
      .Method("SetContainerPos", &ListView::SetContainerPos)
      .Method("GetContainerPos", &ListView::GetContainerPos)
      .Method("MovePanelToPos", &ListView::MovePanelToPos)
      .Method("MovePanelToItemIndex", &ListView::MovePanelToItemIndex)
      .Method("ScrollList2IdxCenter", &ListView::ScrollList2IdxCenter)
      .Method("ScrollToPos", &ListView::ScrollToPos)
      .Method("ScrollPanelToItemIndex", &ListView::ScrollPanelToItemIndex)
      .Method("SetContainerLayout", &ListView::SetContainerLayout)
      .Method("GetItemByIndex", &ListView::GetItemByIndex)
      .Method("GetItemSizeByIndex", &ListView::GetItemSizeByIndex)
      .Method("SetParent", &ListView::SetParent)
      .Method("SetParentView", &ListView::SetParentView)
      .Method("SetParentListView", &ListView::SetParentListView)
      .Method("Clear", &ListView::Clear);
}

// The copy constructor takes over listContainer as it stands, so without this step a cloned list
// would move the container of the list it was copied from.
void ListView::RemapReferences(const plat::CloneMap& map) {
  listContainer = map.Map(listContainer);
  parentScrollRect = map.Map(parentScrollRect);
  parenScrollView = map.Map(parenScrollView);
  parentListView = map.Map(parentListView);
}

// A copy is the template's settings; records, pools and listeners belong to each list.
ListView::ListView(const ListView& o)
    : plat::Behaviour(o),
      autoPlaySound(o.autoPlaySound),
      soundAssetName(o.soundAssetName),
      layoutType(o.layoutType),
      ItemPrefabDataList(o.ItemPrefabDataList),
      listContainer(o.listContainer),
      offset(o.offset),
      spacing(o.spacing),
      cacheSize(o.cacheSize),
      autoScrollTime(o.autoScrollTime),
      soundInterval(o.soundInterval) {}

// ---------------------------------------------------------------- helpers

RectTransform* ListView::OwnRect() const {
  return gameObject() ? dynamic_cast<RectTransform*>(&gameObject()->transform()) : nullptr;
}

plat::ScrollRect* ListView::OwnScroll() const { return GetComponent<plat::ScrollRect>(); }

const Vector2* ListView::Preset() const { return PresetOf(layoutType); }

const Vector2* ListView::PresetOf(ListViewLayoutType layoutType) {
  switch (layoutType) {
    case ListViewLayoutType::TopToBottom: return &TopToDownPreset;
    case ListViewLayoutType::BottomToTop: return &DownToTopPreset;
    case ListViewLayoutType::LeftToRight: return &LeftToRightPreset;
    case ListViewLayoutType::RightToLeft: return &RightToLeftPreset;
  }
  return nullptr;
}

float ListView::Sanitized(float size, std::size_t index) const {
  // A NaN would spread through the running position into each later item and the total, and a
  // negative size would break the ascending order that VisibleRange searches. Zero keeps both
  // intact.
  if (std::isfinite(size) && size >= 0) return size;
  Console::Warning("ListView " + name() + ": item " + std::to_string(index) + " has size " + std::to_string(size) +
                   ", which is not a size; 0 is used");
  return 0;
}

float ListView::GetItemSize(ListItem& item) {
  // Sources are tried in order: the module's callback, the extent already laid out, the template's
  // own size. The lookup needs item.index to be the record's place in itemList, so a record joins
  // the list before its size is asked for.
  if (m_funcTab && m_funcTab->GetItemSize) {
    // The callback takes the shared record; find it by its index.
    const Item& shared = itemList[std::size_t(item.index)];
    return m_funcTab->GetItemSize(shared);
  }
  // Both edges at 0 mark a record not placed yet. Because a placed record answers with its own
  // extent, refilling a list without a size callback keeps the sizes set through UpdateItemSize.
  if (item.startPos != 0 || item.endPos != 0) return std::fabs(item.startPos - item.endPos);
  auto it = prefabSizeMap.find(item.prefabName);
  if (it == prefabSizeMap.end())
    throw std::out_of_range("ListView " + name() + ": no size for template \"" + item.prefabName + "\"");
  return it->second;
}

std::string ListView::GetItemTag(const Item& item) const {
  return m_funcTab && m_funcTab->GetItemTag ? m_funcTab->GetItemTag(item) : std::string();
}

std::string ListView::GetItemPrefabName(const Item& item) const {
  return m_funcTab && m_funcTab->GetItemPrefabName ? m_funcTab->GetItemPrefabName(item) : defaultPrefabName;
}

void ListView::SetContainerSize(float size) {
  RectTransform* c = listContainer.get();
  if (!c) return;
  if (isVertical)
    c->sizeDelta = {c->sizeDelta.x, size};
  else
    c->sizeDelta = {size, c->sizeDelta.y};
}

float ListView::GetContainerSize() const {
  RectTransform* c = listContainer.get();
  if (!c) return 0;
  return isVertical ? c->rect().height : c->rect().width;
}

void ListView::UpdateItemGameObjectPosition(ListItem& item) const {
  GameObject* g = item.go.get();
  if (!g) return;
  if (auto* rt = dynamic_cast<RectTransform*>(&g->transform()))
    rt->anchoredPosition = isVertical ? Vector2{0, item.startPos} : Vector2{item.startPos, 0};
  g->transform().SetLocalScale({1, 1, 1});
}

void ListView::Place(ListItem& item, float start, float size) const {
  item.startPos = start;
  item.endPos = start + Sign() * size;
}

void ListView::SetContainerPos(float pos) { ListCommon::SetContainerPos(listContainer.get(), isVertical, pos); }

float ListView::GetContainerPos() const { return ListCommon::ContainerPos(listContainer.get(), isVertical); }

void ListView::SetContainerLayout() {
  RectTransform* c = listContainer.get();
  const Vector2* preset = Preset();
  if (!c || !preset) return;
  // The size is read before the anchors move, since for stretched anchors it depends on them. A
  // container stretched to a width of 400 may have sizeDelta 0; with its anchors on one point it
  // needs 400 to keep that width.
  const plat::Rect r = c->rect();
  c->pivot = c->anchorMin = c->anchorMax = *preset;
  c->sizeDelta = {r.width, r.height};
}

// ---------------------------------------------------------------- set-up and filling

void ListView::SetInitData(const std::map<std::string, plat::Weak<GameObject>>& prefabDic,
                           std::shared_ptr<FuncTab> funcObj) {
  // Both tests rely on the vertical layouts being numbered below 2. The axis must be settled
  // before AddTemplate runs, which measures each template along isVertical.
  isVertical = std::int32_t(layoutType) < 2;
  m_isPositive = layoutType == ListViewLayoutType::BottomToTop || layoutType == ListViewLayoutType::LeftToRight;
  if (RectTransform* own = OwnRect()) viewSize = std::int32_t(layoutType) > 1 ? own->rect().width : own->rect().height;
  assetObjectDic.clear();
  for (const std::string& prefab : ItemPrefabDataList)
    if (!ListCommon::AddTemplate(*this, prefabDic, prefab)) return;
  if (!listContainer) {
    Console::Error("Please set Container");
    return;
  }
  m_funcTab = std::move(funcObj);
  plat::ScrollRect* scroll = OwnScroll();
  if (scroll) {
    scroll->vertical = isVertical;
    scroll->horizontal = !isVertical;
    scroll->onValueChanged.RemoveAllListeners();
    scroll->onValueChanged.AddListener(plat::Delegate<void(Vector2)>::Bind(this, &ListView::OnValueChanged));
  }
  SetContainerLayout();
  // Points the drag target at the list's own scroll area, so SetParent has to be called after
  // SetInitData or its choice is overwritten.
  parentScrollRect = plat::MakeWeak(scroll);
  if (scroll) scroll->onValueChanged.AddListener(plat::Delegate<void(Vector2)>::Bind(this, &ListView::OnScrollSound));
  listening_ = scroll != nullptr;
  Changed();
}

void ListView::FillContent(std::int32_t listLength) {
  if (listLength < 0) {
    Console::Warning("ListView " + name() + ": FillContent(" + std::to_string(listLength) + ") is not a length; 0 is used");
    listLength = 0;
  }
  Changed();
  const std::size_t n = std::size_t(listLength);
  const std::size_t k = itemList.size();
  // The running position starts at the offset and goes in the growth direction. TopToBottom with
  // offset 10, spacing 5 and sizes 100 and 50 gives -10 to -110 and then -115 to -165, so the
  // total becomes 165.
  float p = Sign() * offset;
  itemList.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (i < k) {
      // The object leaves while the record still has its old index and template name: ItemRemove
      // is handed the record, and RecycleItem picks the pool by that name.
      if (itemList[i]->go) OnItemLeave(itemList[i]);
    } else {
      itemList.push_back(std::make_shared<ListItem>());
    }
    const Item item = itemList[i];
    item->index = std::int32_t(i);
    item->prefabName = GetItemPrefabName(item);
    item->tag = GetItemTag(item);
    const float s = Sanitized(GetItemSize(*item), i);
    Place(*item, p, s);
    p = item->endPos + Sign() * spacing;
  }
  while (itemList.size() > n) {
    const Item item = itemList.back();
    if (item->go) OnItemLeave(item);
    // A removal callback may have changed the list; only drop what is still surplus.
    if (itemList.size() > n && itemList.back() == item) itemList.pop_back();
  }
  totalSize = itemList.empty() ? std::fabs(offset) : std::fabs(itemList.back()->endPos);
  SetContainerSize(totalSize);
  // The records have given up their objects by now, so the shown range starts empty. The scroll
  // position is kept as it was; RefreshAndRestPos sets it to 0 first.
  shownLo_ = shownHi_ = 0;
  SetContainerPos(containerLastPos);
  ShowContentAt(containerLastPos);
}

void ListView::RefreshAndRestPos(std::int32_t count) {
  // A copy is walked because ItemRemove may change itemList. Dropping the records, which
  // FillContent alone does not do, also drops their extents, so sizes are worked out afresh.
  for (const Item& item : std::vector<Item>(itemList))
    if (item->go) OnItemLeave(item);
  itemList.clear();
  Changed();
  containerLastPos = 0;
  totalSize = 0;
  SetContainerSize(0);
  if (plat::ScrollRect* s = OwnScroll()) s->StopMovement();
  FillContent(count);
}

// ---------------------------------------------------------------- showing and recycling

void ListView::SetViewRect(float pos) {
  // Turns a container position into the window of item positions, widened by cacheSize at both
  // ends. With a view of 500 and a cache of 100, position -300 gives 200 to 900 in a positive
  // layout, and position 300 gives -200 to -900 in the others.
  if (m_isPositive) {
    viewStartPos = -pos - cacheSize;
    viewEndPos = viewStartPos + viewSize + 2 * cacheSize;
  } else {
    viewStartPos = cacheSize - pos;
    viewEndPos = viewStartPos - viewSize - 2 * cacheSize;
  }
}

bool ListView::ItemVisible(const ListItem& item) const {
  // An item that merely touches the window counts as visible. VisibleRange uses the same bounds
  // and must be changed together with this test.
  if (m_isPositive) return !(item.endPos < viewStartPos || item.startPos > viewEndPos);
  return !(item.endPos > viewStartPos || item.startPos < viewEndPos);
}

bool ListView::ShowItem(const Item& item, bool force) {
  if (ItemVisible(*item)) {
    OnItemEnter(item, force);
    return true;
  }
  OnItemLeave(item);
  return false;
}

void ListView::OnItemEnter(const Item& item, bool force) {
  if (item->go && !force) return;
  if (!item->go) {
    GameObject* obj = nullptr;
    auto pool = mItemPoolDict.find(item->prefabName);
    if (pool != mItemPoolDict.end()) {
      auto& objects = pool->second;
      while (!objects.empty() && !obj) {
        obj = objects.back().get();  // a pooled object destroyed by someone else is dropped
        objects.pop_back();
      }
    }
    if (obj) {
      // Scale 0 keeps the object from showing at its former place; UpdateItemGameObjectPosition
      // restores 1 once it is moved. A true isInit tells ItemEnter that the object has been used
      // before, and data brings back what was saved for it.
      obj->transform().SetLocalScale({0, 0, 0});
      obj->SetActive(true);
      item->isInit = true;
      auto saved = mItemObjectDict.find(obj);
      item->data = saved != mItemObjectDict.end() ? saved->second : plat::Value();
      ++recycled_;
    } else {
      auto tmpl = assetObjectDic.find(item->prefabName);
      if (tmpl == assetObjectDic.end() || !tmpl->second)
        throw std::out_of_range("ListView " + name() + ": template \"" + item->prefabName + "\" is not registered");
      RectTransform* parent = listContainer.get();
      if (!parent) throw std::logic_error("ListView " + name() + ": the container is gone");
      obj = plat::Instantiate(*tmpl->second, parent);
      if (!obj) throw std::runtime_error("ListView " + name() + ": cannot copy template \"" + item->prefabName + "\"");
      item->isInit = false;
      item->data = plat::Value();
    }
    if (!obj->activeSelf()) obj->SetActive(true);
    if (auto* rt = dynamic_cast<RectTransform*>(&obj->transform())) {
      const plat::Rect r = rt->rect();
      if (const Vector2* preset = Preset()) rt->pivot = rt->anchorMin = rt->anchorMax = *preset;
      rt->sizeDelta = {r.width, r.height};
    }
    item->go = plat::MakeWeak(obj);
  }
  UpdateItemGameObjectPosition(*item);
  // Unlike the other callbacks, ItemEnter is required; its absence is noticed when an item comes
  // into view.
  if (!m_funcTab || !m_funcTab->ItemEnter)
    throw std::logic_error("ListView " + name() + ": the callback table has no ItemEnter");
  m_funcTab->ItemEnter(item);
}

void ListView::OnItemLeave(const Item& item) {
  if (item->go) RecycleItem(item);
}

void ListView::RecycleItem(const Item& item) {
  GameObject* obj = item->go.get();
  if (!obj) {
    item->go = {};
    return;
  }
  // try_emplace keeps the first value saved for an object; later recycles do not replace it.
  // ItemRemove runs while the record still has its object and data, which are cleared afterwards.
  mItemObjectDict.try_emplace(obj, item->data);
  if (m_funcTab && m_funcTab->ItemRemove) m_funcTab->ItemRemove(item);
  item->data = plat::Value();
  // The removal callback may have taken or destroyed the object.
  if (GameObject* still = item->go.get(); still == obj) {
    obj->SetActive(false);
    mItemPoolDict[item->prefabName].push_back(item->go);
    ++recycled_;
  }
  item->go = {};
}

void ListView::VisibleRange(std::size_t& lo, std::size_t& hi) const {
  // In the growth direction both edges grow with the index (sizes and spacing not negative).
  const float s = Sign();
  const float ws = s * viewStartPos, we = s * viewEndPos;
  // The searches need ascending edges, which is why ordered_ guards this path. Take extents 10 to
  // 110, 115 to 165 and 170 to 270 with a window of 120 to 200: the first end not below 120
  // belongs to item 1, and no start lies above 200, so the range is 1 up to but not including 3.
  auto first = std::partition_point(itemList.begin(), itemList.end(), [&](const Item& i) { return s * i->endPos < ws; });
  auto last = std::partition_point(first, itemList.end(), [&](const Item& i) { return s * i->startPos <= we; });
  lo = std::size_t(first - itemList.begin());
  hi = std::size_t(last - itemList.begin());
}

void ListView::ShowRange(std::size_t lo, std::size_t hi) {
  const std::uint64_t gen = generation_;
  for (std::size_t i = lo; i < hi && i < itemList.size(); ++i) {
    const Item item = itemList[i];  // kept alive across the callbacks
    ShowItem(item, false);
    if (generation_ != gen) return;  // a callback changed the list; the caller starts over
  }
}

void ListView::ShowContentAt(float pos) {
  SetViewRect(pos);
  containerLastPos = pos;
  // While the records are known to be in order, a scroll step touches just the old and new ranges.
  // Otherwise the full pass below visits the whole list and finds out whether the quick path can
  // be used next time.
  if (ordered_) {
    std::size_t lo, hi;
    VisibleRange(lo, hi);
    // Visit, in index order, the items that held objects and those that now should.
    const std::uint64_t gen = generation_;
    if (lo == hi) {
      ShowRange(shownLo_, shownHi_);
    } else if (shownLo_ == shownHi_ || hi < shownLo_ || shownHi_ < lo) {
      // The ranges lie apart, so they are visited separately and the gap is skipped: going from
      // 0-5 to 1000-1005, upper ends excluded, takes 10 visits instead of 1005. An empty earlier
      // range also comes here.
      if (shownLo_ < lo) {
        ShowRange(shownLo_, shownHi_);
        if (generation_ == gen) ShowRange(lo, hi);
      } else {
        ShowRange(lo, hi);
        if (generation_ == gen) ShowRange(shownLo_, shownHi_);
      }
    } else {
      ShowRange(std::min(lo, shownLo_), std::max(hi, shownHi_));
    }
    if (generation_ == gen) {
      shownLo_ = lo;
      shownHi_ = hi;
      return;
    }
  }
  // Every record once; note whether the layout is still ordered for the next time.
  const std::uint64_t gen = generation_;
  bool ordered = spacing >= 0;
  float lastStart = -INFINITY, lastEnd = -INFINITY;
  const float s = Sign();
  std::size_t lo = itemList.size(), hi = 0;
  for (std::size_t i = 0; i < itemList.size(); ++i) {
    const Item item = itemList[i];
    const float a = s * item->startPos, b = s * item->endPos;
    // Written as a negated condition so that NaN, which fails these comparisons, counts as out of
    // order.
    if (!(a >= lastStart && b >= lastEnd && b >= a)) ordered = false;
    lastStart = a;
    lastEnd = b;
    if (ShowItem(item, false)) {
      lo = std::min(lo, i);
      hi = i + 1;
    }
  }
  ordered_ = ordered && generation_ == gen;
  shownLo_ = lo < hi ? lo : 0;
  shownHi_ = lo < hi ? hi : 0;
}

void ListView::ForceRefresh() {
  const std::uint64_t gen = generation_;
  for (std::size_t i = 0; i < itemList.size(); ++i) {
    const Item item = itemList[i];
    ShowItem(item, true);
    if (generation_ != gen) break;
  }
}

void ListView::MovePanelToPos(float pos) {
  SetContainerPos(pos);
  ShowContentAt(pos);
}

void ListView::MovePanelToItemIndex(std::int32_t index) {
  if (!Valid(index)) return;
  // The container moves against the item: a start of -115 needs position 115 to bring the item to
  // the leading edge. The position is not limited at the list's end.
  MovePanelToPos(-itemList[std::size_t(index)]->startPos);
}

// ---------------------------------------------------------------- single-item changes

void ListView::ShiftFrom(std::size_t first, float delta, std::int32_t shift) {
  // delta counts in the growth direction and Sign turns it into a coordinate change. Inserting an
  // item of 50 with spacing 5 into a TopToBottom list moves a start of -115 to -170. Each shifted
  // item is checked against the window, as it may have entered or left it.
  const float d = Sign() * delta;
  for (std::size_t i = first; i < itemList.size(); ++i) {
    const Item item = itemList[i];
    item->index += shift;
    item->startPos += d;
    item->endPos += d;
    if (item->go) UpdateItemGameObjectPosition(*item);
    ShowItem(item, false);
  }
}

void ListView::Insert(std::int32_t index) {
  if (index < 0 || std::size_t(index) > itemList.size()) {
    Console::Warning("ListView " + name() + ": Insert(" + std::to_string(index) + ") is outside the list of " +
                     std::to_string(itemList.size()));
    return;
  }
  Changed();
  const std::size_t at = std::size_t(index);
  auto item = std::make_shared<ListItem>();
  item->index = index;
  item->prefabName = GetItemPrefabName(item);
  item->tag = GetItemTag(item);
  const float start = at == 0 ? Sign() * offset : itemList[at - 1]->endPos + Sign() * spacing;
  // The record joins the list before its size is asked for, because GetItemSize looks it up by
  // index. If that throws, the catch takes it out again, and no position or total has changed yet.
  itemList.insert(itemList.begin() + std::ptrdiff_t(at), item);
  float s = 0;
  try {
    s = Sanitized(GetItemSize(*item), at);
  } catch (...) {
    itemList.erase(itemList.begin() + std::ptrdiff_t(at));
    throw;
  }
  Place(*item, start, s);
  ShowItem(item, false);
  totalSize += s + spacing;
  SetContainerSize(totalSize);
  ShiftFrom(at + 1, s + spacing, +1);
}

void ListView::RemoveAt(std::int32_t index) {
  if (!Valid(index)) {
    Console::Warning("ListView " + name() + ": RemoveAt(" + std::to_string(index) + ") is outside the list of " +
                     std::to_string(itemList.size()));
    return;
  }
  Changed();
  const std::size_t at = std::size_t(index);
  const Item item = itemList[at];
  // The freed length is taken from the laid-out edges, not from the size callback, which may
  // answer differently by now: edges -115 and -165 with spacing 5 free 55.
  const float d = std::fabs(item->endPos - item->startPos) + spacing;
  totalSize -= d;
  SetContainerSize(totalSize);
  // Out of the list before the callbacks run, so that they see consistent positions.
  itemList.erase(itemList.begin() + std::ptrdiff_t(at));
  RecycleItem(item);
  ShiftFrom(at, -d, -1);
}

void ListView::UpdateItemSize(std::int32_t index, float size) {
  if (!Valid(index)) {
    Console::Warning("ListView " + name() + ": UpdateItemSize(" + std::to_string(index) + ") is outside the list of " +
                     std::to_string(itemList.size()));
    return;
  }
  Changed();
  const std::size_t at = std::size_t(index);
  const Item item = itemList[at];
  size = Sanitized(size, at);
  ShowItem(item, false);
  const float old = std::fabs(item->endPos - item->startPos);
  // The start stays and the end moves, so the items after it shift by the difference alone: 50
  // grown to 80 moves them by 30.
  Place(*item, item->startPos, size);
  const float diff = size - old;
  totalSize += diff;
  SetContainerSize(totalSize);
  ShiftFrom(at + 1, diff, 0);
}

void ListView::RefreshItem(std::int32_t index) {
  if (!Valid(index)) {
    Console::Warning("ListView " + name() + ": RefreshItem(" + std::to_string(index) + ") is outside the list of " +
                     std::to_string(itemList.size()));
    return;
  }
  const Item item = itemList[std::size_t(index)];
  ShowItem(item, true);
  if (!Valid(index) || itemList[std::size_t(index)] != item) return;  // the callback changed the list
  // Without a size function GetItemSize keeps the current extent.
  UpdateItemSize(index, GetItemSize(*item));
}

// ---------------------------------------------------------------- moving the content

void ListView::ScrollList2IdxCenter(std::int32_t index) {
  if (!Valid(index)) return;
  const ListItem& item = *itemList[std::size_t(index)];
  // h is half the item's size; items near either end use the limits 0 and V - C, or C - V. In a
  // positive layout with V 400, C 1000 and an item from 300 to 400, the position is 200 - 300 - 50
  // = -150, which shows 150 to 550 with the item's middle, 350, in the centre.
  const float h = std::fabs(item.startPos - item.endPos) / 2;
  const float C = GetContainerSize(), V = viewSize, s = item.startPos;
  float pos;
  if (m_isPositive) {
    if (s < V / 2) pos = 0;
    else if (s > C - V / 2) pos = V - C;
    else pos = V / 2 - s - h;
  } else {
    if (s > -V / 2) pos = 0;
    else if (s < -(C - V / 2)) pos = C - V;
    else pos = h - s - V / 2;
  }
  MovePanelToPos(pos);
}

void ListView::ScrollToPos(float dest) {
  ListCommon::Start(autoScroll, autoScrollParam, autoScrollTime, GetContainerPos(), dest);
}

void ListView::ScrollPanelToItemIndex(std::int32_t index) {
  if (!Valid(index)) return;
  ScrollToPos(-itemList[std::size_t(index)]->startPos);
}

void ListView::Update() {
  if (!autoScroll) return;
  try {
    // Step runs before MovePanelToPos and clears autoScroll on arrival, so a callback that calls
    // ScrollToPos during the move starts a new scroll that is kept. Exceptions from callbacks or
    // missing templates are logged here instead of reaching the frame loop.
    MovePanelToPos(ListCommon::Step(autoScroll, autoScrollParam, GetContainerPos(), plat::Time::deltaTime()));
  } catch (const std::exception& e) {
    Console::Exception(std::string("ListView ") + name() + ": " + e.what());
  }
}

Tavorine::ListView::Item ListView::GetItemByIndex(std::int32_t index) const {
  return Valid(index) ? itemList[std::size_t(index)] : nullptr;
}

float ListView::GetItemSizeByIndex(std::int32_t index) const {
  if (!Valid(index)) return 0;
  const ListItem& i = *itemList[std::size_t(index)];
  return std::fabs(i.startPos - i.endPos);
}

ListView::Item ListView::GetItemByTag(const std::string& tag) const {
  for (const Item& i : itemList)
    if (i->tag == tag) return i;
  return nullptr;
}

// ---------------------------------------------------------------- drags

void ListView::SetParent(plat::ScrollRect* parent) { parentScrollRect = plat::MakeWeak(parent); }
void ListView::SetParentView(ScrollBaseView* parent) { parenScrollView = plat::MakeWeak(parent); }
void ListView::SetParentListView(ListView* parent) { parentListView = plat::MakeWeak(parent); }

void ListView::OnBeginDrag(plat::PointerEventData& e) {
  if (onDragBegin) onDragBegin(e);
  // A drag ends the timed scroll, which would otherwise keep moving the container under the
  // pointer.
  autoScroll = false;
  const float dx = std::fabs(e.delta.x), dy = std::fabs(e.delta.y);
  // Movement across the list's axis goes to the parent: a delta of (10, 3) does so for a vertical
  // list, and a tie does too. The choice made here holds for OnDrag and OnEndDrag until the next
  // drag begins.
  parentScrollEnable = isVertical ? dx >= dy : dy >= dx;
  plat::ScrollRect* parent = parentScrollRect.get();
  if (!parent || !parentScrollEnable) return;
  parent->OnBeginDrag(e);
  if (ScrollBaseView* view = parenScrollView.get()) {
    view->OnBeginDrag(e);
    if (plat::ScrollRect* own = OwnScroll()) own->vertical = own->horizontal = false;
  }
  if (ListView* list = parentListView.get()) plat::ExecuteEvents::Execute<plat::IBeginDragHandler>(list->gameObject(), e);
}

void ListView::OnDrag(plat::PointerEventData& e) {
  if (onDrag) onDrag();
  plat::ScrollRect* parent = parentScrollRect.get();
  if (!parent || !parentScrollEnable) return;
  parent->OnDrag(e);
  if (ScrollBaseView* view = parenScrollView.get()) view->OnDrag(e);
  if (ListView* list = parentListView.get()) plat::ExecuteEvents::Execute<plat::IDragHandler>(list->gameObject(), e);
}

void ListView::OnEndDrag(plat::PointerEventData& e) {
  if (onDragEnd) onDragEnd(e);
  if (m_audioHandler) Toolkit::UISound::StopByHandler(m_audioHandler);
  plat::ScrollRect* parent = parentScrollRect.get();
  if (!parent || !parentScrollEnable) return;
  parent->OnEndDrag(e);
  if (ScrollBaseView* view = parenScrollView.get()) {
    view->OnEndDrag(e);
    if (plat::ScrollRect* own = OwnScroll()) {
      own->vertical = isVertical;
      own->horizontal = !isVertical;
    }
  }
  if (ListView* list = parentListView.get()) plat::ExecuteEvents::Execute<plat::IEndDragHandler>(list->gameObject(), e);
}

// ---------------------------------------------------------------- scroll-area listeners

void ListView::OnValueChanged(Vector2) {
  const float pos = GetContainerPos();
  ShowContentAt(pos);
  if (onValueChanged) onValueChanged(pos);
}

void ListView::OnScrollSound(Vector2 normalized) {
  const float v = isVertical ? normalized.y : normalized.x;
  // Both ends of the range stay silent, and the empty test also protects the division below.
  if (!autoPlaySound || itemList.empty() || !(v > 0 && v < 1)) return;
  // The step is a share of the whole range: with soundInterval 1 and 20 items, the sound may play
  // again after a travel of 0.05.
  if (std::fabs(v - m_lastSoundDelta) < soundInterval / float(itemList.size())) return;
  m_lastSoundDelta = v;
  if (!Toolkit::UISound::available()) return;
  // Built once and reused. It holds the list weakly, so a handler delivered after the list is gone
  // is dropped instead of being written to a dead object.
  if (!keepHandler_)
    keepHandler_ = [w = plat::MakeWeak(this)](Toolkit::AudioHandler h) {
      if (ListView* self = w.get()) self->m_audioHandler = std::move(h);
    };
  Toolkit::UISound::PlayOneShot(soundAssetName, keepHandler_);
}

// ---------------------------------------------------------------- clearing

void ListView::Clear() {
  std::shared_ptr<IAssetService> assets = CoreUtils::assetService();
  if (!assets) return;
  Changed();
  for (const Item& item : std::vector<Item>(itemList)) {
    GameObject* obj = item->go.get();
    if (!obj) continue;
    if (m_funcTab && m_funcTab->ItemRemove) m_funcTab->ItemRemove(item);
    // Read again because ItemRemove may have taken the object away. The dictionary is keyed by
    // address, so the entry goes along with the object; a later object at the same address would
    // otherwise inherit its data.
    if (GameObject* still = item->go.get()) {
      mItemObjectDict.erase(still);
      assets->Destroy(still);
    }
    item->go = {};
  }
  // With the template sizes gone, a list without a size callback needs SetInitData again before it
  // is filled, or GetItemSize throws.
  prefabSizeMap.clear();
  containerLastPos = 0;
  itemList.clear();
  totalSize = 0;
  SetContainerSize(0);
  shownLo_ = shownHi_ = 0;
  if (plat::ScrollRect* s = OwnScroll()) s->StopMovement();
}

void ListView::OnDestroy() {
  // An exception from a removal callback is logged so that the listeners below are still detached.
  try {
    Clear();
  } catch (const std::exception& e) {
    Console::Exception(std::string("ListView ") + name() + ": " + e.what());
  }
  if (listening_)
    if (plat::ScrollRect* s = OwnScroll()) {
      s->onValueChanged.RemoveListener(plat::Delegate<void(Vector2)>::Bind(this, &ListView::OnValueChanged));
      s->onValueChanged.RemoveListener(plat::Delegate<void(Vector2)>::Bind(this, &ListView::OnScrollSound));
    }
}

}  // namespace Tavorine
