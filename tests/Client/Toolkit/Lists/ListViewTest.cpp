/*
 * Checks a scrolling list that keeps a record for each item but gives an object only to those
 * touching the view window. Tests set the list up with Init, build the records with FillContent,
 * then move, insert, resize or drag. The callback table is shared with the list, so a callback
 * replaced after Init takes effect at the next use. Enter and remove callbacks write to a common
 * log, and comparing it shows the order in which objects are recycled and shown again. Positions
 * grow in the direction of the layout, so they are negative for top-to-bottom and right-to-left
 * lists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Client/Toolkit/Lists/ScrollBaseView.h"
#include "ListTestSupport.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Plugin/Module.h"

namespace liststest {
namespace {

using LT = ListView::ListViewLayoutType;
using plat::Vector2;

// With offset 10, spacing 5 and rows of 100, items start at 10, 10 + 100 + 5 = 115 and 220. The
// total, 320, is the far end of the last item: it includes the leading offset but no spacing after
// the end. Two layouts mirror these numbers below zero.
TEST_F(ListTest, LayoutTableForTheFourLayoutTypes) {
  struct Case {
    LT type;
    float start[3], end[3];
    Vector2 preset;
    bool vertical;
  } cases[] = {
      {LT::TopToBottom, {-10, -115, -220}, {-110, -215, -320}, {0.5f, 1}, true},
      {LT::BottomToTop, {10, 115, 220}, {110, 215, 320}, {0.5f, 0}, true},
      {LT::LeftToRight, {10, 115, 220}, {110, 215, 320}, {0, 0.5f}, false},
      {LT::RightToLeft, {-10, -115, -220}, {-110, -215, -320}, {1, 0.5f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    list->Clear();  // no asset service: nothing happens
    // FillContent reuses existing records, so those of the previous layout are dropped by hand.
    list->itemList.clear();
    Init(c.type, 10, 5, 200);
    EXPECT_EQ(list->isVertical, c.vertical);
    // The view is 200 wide and 300 high, and its size is taken along the scroll axis.
    EXPECT_FLOAT_EQ(list->viewSize, c.vertical ? 300 : 200);
    list->FillContent(3);
    ASSERT_EQ(list->itemList.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(list->itemList[i]->startPos, c.start[i]);
      EXPECT_FLOAT_EQ(list->itemList[i]->endPos, c.end[i]);
    }
    EXPECT_FLOAT_EQ(list->totalSize, 320);
    EXPECT_FLOAT_EQ(c.vertical ? content->sizeDelta.y : content->sizeDelta.x, 320);
    EXPECT_EQ(content->pivot, c.preset);
    EXPECT_EQ(content->anchorMin, c.preset);
    EXPECT_EQ(content->anchorMax, c.preset);
    // With the cache margin every item has an object, placed at its start edge.
    for (int i = 0; i < 3; ++i) {
      plat::GameObject* g = list->itemList[i]->go.get();
      ASSERT_NE(g, nullptr);
      auto& rt = static_cast<plat::RectTransform&>(g->transform());
      EXPECT_EQ(rt.anchoredPosition, c.vertical ? Vector2(0, c.start[i]) : Vector2(c.start[i], 0));
      EXPECT_EQ(rt.pivot, c.preset);
      EXPECT_EQ(rt.sizeDelta, Vector2(100, 100));
      EXPECT_EQ(g->transform().parent(), content);
      EXPECT_TRUE(g->activeSelf());
    }
    // Dropping records does not destroy their objects, so they are removed here before the next
    // layout fills the same content.
    for (auto& it : list->itemList) plat::DestroyImmediate(it->go.get());
  }
}

TEST_F(ListTest, FillContentShrinksAndGrowsKeepingTheScrollPosition) {
  Init(LT::TopToBottom);
  list->FillContent(10);
  // The window now covers 250 to 550. Item 2 spans 200 to 300 and item 5 spans 500 to 600, so both
  // are partly visible and hold objects.
  list->MovePanelToPos(250);
  EXPECT_EQ(Shown(), (std::vector<int>{2, 3, 4, 5}));
  log.clear();
  list->FillContent(5);
  EXPECT_EQ(list->itemList.size(), 5u);
  EXPECT_FLOAT_EQ(list->containerLastPos, 250);
  // Five rows make 500, which with a view of 300 leaves a scroll range of only 200, yet the
  // position stays at 250: refilling does not clamp it.
  EXPECT_FLOAT_EQ(list->GetContainerPos(), 250);
  EXPECT_FLOAT_EQ(content->sizeDelta.y, 500);
  // Every shown record is recycled and shown again; the surplus record 5 is recycled for good.
  EXPECT_EQ(log, (std::vector<std::string>{"remove 2", "remove 3", "remove 4", "remove 5", "enter 2", "enter 3",
                                           "enter 4"}));
  list->FillContent(12);
  EXPECT_EQ(list->itemList.size(), 12u);
  EXPECT_FLOAT_EQ(list->GetContainerPos(), 250);
  EXPECT_EQ(Shown(), (std::vector<int>{2, 3, 4, 5}));
  ExpectConsistent();
}

TEST_F(ListTest, AReusedRecordWithoutASizeFunctionKeepsItsSize) {
  Init(LT::TopToBottom);
  list->FillContent(3);
  // Without a size callback there is nothing to read a size from again, so 40 has to survive the
  // second fill, and item 1 then starts at -40 instead of -100.
  list->UpdateItemSize(0, 40);
  list->FillContent(3);
  EXPECT_FLOAT_EQ(list->GetItemSizeByIndex(0), 40);
  EXPECT_FLOAT_EQ(list->itemList[1]->startPos, -40);
  ExpectConsistent();
}

TEST_F(ListTest, PoolReusesLastInFirstOutWithTheDataSavedAtFirstRecycling) {
  std::vector<std::string> seen;
  funcs->ItemEnter = [&](Item i) {
    // Entering without an object breaks the contract of the callback, and throwing makes the test
    // fail at that point instead of on a null object later.
    if (!i->go) throw std::logic_error("entered without an object: " + std::to_string(i->index));
    std::string d = i->data.IsNull() ? "none" : i->data.As<std::string>();
    seen.push_back(std::to_string(i->index) + (i->isInit ? " pooled " : " new ") + d + " " + i->go->name());
    // Data is given only on an object's first showing. That value then travels with the object
    // through the pool, so the log tells which object came back.
    if (i->data.IsNull()) i->data = plat::Value(std::string("d") + std::to_string(i->index));
  };
  Init(LT::TopToBottom);
  list->FillContent(20);
  // The window is inclusive: item 3 starts at -300, the window's far edge.
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3}));
  for (int i = 0; i < 4; ++i) list->itemList[i]->go->SetName("o" + std::to_string(i));
  seen.clear();
  log.clear();
  list->MovePanelToPos(500);  // item 4 ends at -500, the window's near edge
  EXPECT_EQ(Shown(), (std::vector<int>{4, 5, 6, 7, 8}));
  EXPECT_EQ(log, (std::vector<std::string>{"remove 0", "remove 1", "remove 2", "remove 3"}));  // object still set
  // Objects were returned in the order 0, 1, 2, 3, so the last in, o3, goes to item 4 and o0 to
  // item 7. The window holds five items and the pool had four objects, so item 8 gets a new one.
  EXPECT_EQ(seen, (std::vector<std::string>{"4 pooled d3 o3", "5 pooled d2 o2", "6 pooled d1 o1", "7 pooled d0 o0",
                                            "8 new none Row(Clone)"}));
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(list->itemList[i]->HasGameObject());
    // The value has left the record along with the object; a record without an object keeps
    // neither.
    EXPECT_TRUE(list->itemList[i]->data.IsNull());
  }
  // The saved value stays the one of the object's first recycling.
  seen.clear();
  // Items 4 to 8 return o3, o2, o1, o0 and the unnamed copy in that order, so item 9 takes the
  // copy with d8 and item 10 takes o0. The object o0 still carries d0 although item 7 used it in
  // between.
  list->MovePanelToPos(1000);
  EXPECT_EQ(seen, (std::vector<std::string>{"9 pooled d8 Row(Clone)", "10 pooled d0 o0", "11 pooled d1 o1",
                                            "12 pooled d2 o2", "13 pooled d3 o3"}));
  EXPECT_EQ(list->itemList[4]->go.get(), nullptr);
  EXPECT_FLOAT_EQ(list->itemList[10]->go->transform().localScale().x, 1);
}

TEST_F(ListTest, InsertThenRemoveAtTheSameIndexRestoresEverything) {
  float nextSize = 100;
  funcs->GetItemSize = [&](Item) { return nextSize; };
  Init(LT::BottomToTop, 10, 5);
  list->FillContent(5);
  std::vector<std::pair<float, float>> before;
  for (auto& it : list->itemList) before.emplace_back(it->startPos, it->endPos);
  const float total = list->totalSize, container = content->sizeDelta.y;

  // The three places are the front, the middle and one past the last item, where an insertion
  // appends.
  for (int at : {0, 2, 5}) {
    SCOPED_TRACE(at);
    nextSize = 40;
    list->Insert(at);
    ASSERT_EQ(list->itemList.size(), 6u);
    // An item inserted at the front starts at the offset; elsewhere it starts one spacing after
    // its predecessor. For place 2 that is 215 + 5 = 220. Later items move by the new size plus
    // one spacing, 40 + 5 = 45.
    EXPECT_FLOAT_EQ(list->itemList[at]->startPos, at == 0 ? 10 : before[at - 1].second + 5);
    EXPECT_FLOAT_EQ(list->totalSize, total + 45);
    for (int i = at + 1; i < 6; ++i) EXPECT_FLOAT_EQ(list->itemList[i]->startPos, before[i - 1].first + 45);
    ExpectConsistent();
    // The size goes back first, so any size read from here on is the original 100.
    nextSize = 100;
    list->RemoveAt(at);
    ASSERT_EQ(list->itemList.size(), 5u);
    for (int i = 0; i < 5; ++i) {
      EXPECT_FLOAT_EQ(list->itemList[i]->startPos, before[i].first);
      EXPECT_FLOAT_EQ(list->itemList[i]->endPos, before[i].second);
      EXPECT_EQ(list->itemList[i]->index, i);
    }
    EXPECT_FLOAT_EQ(list->totalSize, total);
    EXPECT_FLOAT_EQ(content->sizeDelta.y, container);
  }
}

TEST_F(ListTest, ItemSizeUpdatesShiftLaterItems) {
  float size = 100;
  funcs->GetItemSize = [&](Item) { return size; };
  Init(LT::LeftToRight, 0, 5);
  list->FillContent(4);
  // Item 1 starts at 105 and now ends at 105 + 150 = 255, so item 2 starts at 260 and the total
  // grows from 415 to 465.
  list->UpdateItemSize(1, 150);
  EXPECT_FLOAT_EQ(list->itemList[1]->endPos, 255);
  EXPECT_FLOAT_EQ(list->itemList[2]->startPos, 260);
  EXPECT_FLOAT_EQ(list->totalSize, 465);
  EXPECT_FLOAT_EQ(content->sizeDelta.x, 465);
  ExpectConsistent();
  // RefreshItem announces the item again and re-reads its size.
  log.clear();
  // Changing what the callback answers has no effect by itself. Refreshing item 0 reads 20 for
  // that item alone: the next one starts at 20 + 5 = 25, keeps its 150, and the total falls by 80
  // to 385.
  size = 20;
  list->RefreshItem(0);
  EXPECT_EQ(log.front(), "enter 0");
  EXPECT_FLOAT_EQ(list->itemList[1]->startPos, 25);
  EXPECT_FLOAT_EQ(list->totalSize, 385);
  ExpectConsistent();
  // The list does not resize the objects themselves.
  EXPECT_EQ(static_cast<plat::RectTransform&>(list->itemList[1]->go->transform()).sizeDelta, Vector2(100, 100));
}

TEST_F(ListTest, CentringOnAnIndexClampsAtTheEdges) {
  Init(LT::TopToBottom);
  list->FillContent(10);  // container 1000, view 300
  struct Case {
    int index;
    float pos;
  } cases[] = {{0, 0}, {1, 0}, {5, 400}, {8, 700}, {9, 700}, {-1, 700}, {10, 700}};
  for (const Case& c : cases) {
    list->ScrollList2IdxCenter(c.index);
    EXPECT_FLOAT_EQ(list->GetContainerPos(), c.pos) << c.index;
  }
  // The same list is set up again for the opposite direction, where the container moves the other
  // way and the positions are negative.
  Init(LT::BottomToTop);
  list->FillContent(10);
  list->ScrollList2IdxCenter(5);
  EXPECT_FLOAT_EQ(list->GetContainerPos(), -400);
  list->ScrollList2IdxCenter(9);
  EXPECT_FLOAT_EQ(list->GetContainerPos(), -700);
}

TEST_F(ListTest, DragsAcrossTheAxisGoToTheParents) {
  Init(LT::TopToBottom);
  list->FillContent(10);
  plat::GameObject* outer = MakeRect("Outer", canvas, 0, 0, 400, 400, false);
  auto* outerScroll = outer->AddComponent<plat::ScrollRect>();
  auto* base = outer->AddComponent<Tavorine::ScrollBaseView>();
  std::vector<std::string> got;
  base->onBeginDrag.push_back([&](plat::PointerEventData&) { got.push_back("begin"); });
  base->onDrag.push_back([&](plat::PointerEventData&) { got.push_back("drag"); });
  base->onEndDrag.push_back([&](plat::PointerEventData&) { got.push_back("end"); });
  list->SetParent(outerScroll);
  list->SetParentView(base);
  struct Case {
    Vector2 delta;
    bool toParent;
  } cases[] = {{{3, 3}, true}, {{1, 5}, false}, {{5, 1}, true}, {{-4, 4}, true}, {{0, -2}, false}};
  // For this vertical list a drag goes to the parents when its horizontal part is at least as
  // large as the vertical one, signs ignored. A tie such as (3, 3) or (-4, 4) therefore counts as
  // across.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta.x);
    got.clear();
    plat::PointerEventData e;
    e.delta = c.delta;
    list->OnBeginDrag(e);
    EXPECT_EQ(list->parentScrollEnable, c.toParent);
    if (c.toParent) {
      // The list's own scrolling is off while the parents have the drag, so the two do not move
      // together; the end of the drag turns it on again.
      EXPECT_FALSE(scroll->vertical);
    }
    list->OnDrag(e);
    list->OnEndDrag(e);
    const std::vector<std::string> expected = c.toParent ? std::vector<std::string>{"begin", "drag", "end"}
                                                         : std::vector<std::string>{};
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(scroll->vertical);
    EXPECT_FALSE(scroll->horizontal);
  }
  // Without a parent scroll area nothing is handed on.
  list->SetParent(nullptr);
  got.clear();
  plat::PointerEventData e;
  // This drag is clearly across the axis and the parent view is still set, so the silence comes
  // from the missing parent scroll area alone.
  e.delta = {5, 0};
  list->OnBeginDrag(e);
  list->OnDrag(e);
  EXPECT_TRUE(got.empty());
}

TEST_F(ListTest, AnimatedScrollReachesItsTargetAndADragStopsIt) {
  Init(LT::TopToBottom);
  list->FillContent(20);
  list->ScrollPanelToItemIndex(4);  // destination 400
  int frames = 0;
  // The frame limit ends the loop should the animation never finish, so a fault shows as a failed
  // check and not as a hang.
  while (list->autoScroll && frames < 100) {
    Step();
    ++frames;
  }
  EXPECT_FLOAT_EQ(list->GetContainerPos(), 400);
  EXPECT_LE(frames, 14);  // 0.2 s at 60 frames a second, plus the landing frame
  EXPECT_EQ(Shown(), (std::vector<int>{3, 4, 5, 6, 7}));  // item 3 ends at the window's edge
  // A zero duration lands on the next frame.
  list->autoScrollTime = 0;
  list->ScrollToPos(100);
  Step();
  EXPECT_FALSE(list->autoScroll);
  EXPECT_FLOAT_EQ(list->GetContainerPos(), 100);
  // A drag begin stops it where it is.
  list->autoScrollTime = 0.2f;
  list->ScrollToPos(900);
  Step();
  plat::PointerEventData e;
  e.delta = {0, 3};
  list->OnBeginDrag(e);
  // The position is read after the drag begins, and the further steps must leave it there; being
  // short of 900 shows that the scroll was cut off and had not already arrived.
  const float at = list->GetContainerPos();
  Step(5);
  EXPECT_FLOAT_EQ(list->GetContainerPos(), at);
  EXPECT_LT(at, 900);
}

TEST_F(ListTest, TickSoundAtMostOncePerTenthOfTheRange) {
  auto sound = std::make_shared<RecordingSound>();
  Tavorine::Toolkit::UISound::SetPlayer(sound);
  Init(LT::TopToBottom);
  list->FillContent(10);
  // The first component stays at 0.3, so only the vertical value can cause a tick. Nine values
  // give four ticks, because small changes since the last one are passed over.
  for (float v : {0.0f, 0.05f, 0.1f, 0.15f, 0.22f, 0.3f, 0.35f, 1.0f, 0.5f}) list->OnScrollSound({0.3f, v});
  EXPECT_EQ(sound->log, (std::vector<std::string>{"play Sound_Ui_CommonScroll", "play Sound_Ui_CommonScroll",
                                                  "play Sound_Ui_CommonScroll", "play Sound_Ui_CommonScroll"}));
  // The handler of the last tick is kept (after the empty one) and stopped when the drag ends.
  plat::PointerEventData e;
  list->OnEndDrag(e);
  // The recorder numbers its handlers from 1, so 4 is the one from the fourth and latest tick.
  EXPECT_EQ(sound->log.back(), "stop 4");
  // Through the scroll area: moving the content ticks from the late step.
  Step();  // the scroll area's first late step only notes where the content is
  sound->log.clear();
  // The last value is reset along with the log, so the single tick counted below can only come
  // from the move that follows.
  list->m_lastSoundDelta = 0;
  scroll->SetVerticalNormalizedPosition(0.5f);
  Step();
  EXPECT_EQ(sound->log.size(), 1u);
  list->autoPlaySound = false;
  scroll->SetVerticalNormalizedPosition(0.2f);
  Step();
  EXPECT_EQ(sound->log.size(), 1u);
}

TEST_F(ListTest, ScrollAreaMovesShowTheItemsAndTellTheListener) {
  Init(LT::TopToBottom);
  list->FillContent(50);
  std::vector<float> told;
  list->onValueChanged = [&](float p) { told.push_back(p); };
  // The scroll area needs one step to note where the content is, since it reports a move only
  // against a known place.
  Step();
  // Moves the content behind the list's back, as a real drag would, so the list learns of it only
  // through the scroll area. The window is then 1000 to 1300, and items 9 and 13 just touch its
  // edges.
  content->anchoredPosition.y = 1000;
  Step();
  EXPECT_EQ(Shown(), (std::vector<int>{9, 10, 11, 12, 13}));
  ASSERT_FALSE(told.empty());
  EXPECT_FLOAT_EQ(told.back(), 1000);
}

TEST_F(ListTest, BadInputIsLoggedAndPositionsStayConsistent) {
  // A template name without a template stops the set-up before the callbacks are taken.
  list->ItemPrefabDataList = {"Row", "Missing"};
  list->SetInitData({{"Row", plat::MakeWeak(row)}}, funcs);
  EXPECT_EQ(Logged(plat::LogType::Error, "List not find Item Prefab:Missing"), 1);
  EXPECT_EQ(list->m_funcTab, nullptr);
  // Set-up stops before subscribing as well, so a half-prepared list does not react to scrolling.
  EXPECT_EQ(scroll->onValueChanged.listenerCount(), 0u);
  // Without a container.
  list->ItemPrefabDataList = {"Row"};
  list->listContainer = {};
  list->SetInitData({{"Row", plat::MakeWeak(row)}}, funcs);
  EXPECT_EQ(Logged(plat::LogType::Error, "Please set Container"), 1);
  EXPECT_EQ(list->m_funcTab, nullptr);
  list->listContainer = plat::MakeWeak(content);

  // Negative and NaN sizes count as 0, with a warning.
  std::vector<float> sizes = {100, -50, std::numeric_limits<float>::quiet_NaN(), 100};
  funcs->GetItemSize = [&](Item i) { return sizes[std::size_t(i->index) % sizes.size()]; };
  Init(LT::TopToBottom, 0, 5);
  list->FillContent(4);
  EXPECT_EQ(Logged(plat::LogType::Warning, "is not a size"), 2);
  EXPECT_FLOAT_EQ(list->GetItemSizeByIndex(1), 0);
  EXPECT_FLOAT_EQ(list->GetItemSizeByIndex(2), 0);
  ExpectConsistent();
  list->UpdateItemSize(0, -1);
  EXPECT_FLOAT_EQ(list->GetItemSizeByIndex(0), 0);
  ExpectConsistent();

  // Indexes outside the list change nothing.
  const float total = list->totalSize;
  // The list has four records, so 4 is the first index past the end. Calls that only look
  // something up answer with null or 0.
  for (int bad : {-1, 4, 1000}) {
    list->RemoveAt(bad);
    list->UpdateItemSize(bad, 10);
    list->RefreshItem(bad);
    list->MovePanelToItemIndex(bad);
    list->ScrollPanelToItemIndex(bad);
    EXPECT_EQ(list->GetItemByIndex(bad), nullptr);
    EXPECT_FLOAT_EQ(list->GetItemSizeByIndex(bad), 0);
  }
  // An insertion at 4 would append, so 5 is the first place refused.
  list->Insert(5);
  list->Insert(-1);
  EXPECT_EQ(list->itemList.size(), 4u);
  EXPECT_FLOAT_EQ(list->totalSize, total);
  EXPECT_FALSE(list->autoScroll);

  // A template name never registered, and a table without ItemEnter, fail to the caller.
  funcs->GetItemPrefabName = [](Item) { return std::string("Nobody"); };
  EXPECT_THROW(list->FillContent(4), std::out_of_range);
  // The name callback is cleared first: std::out_of_range derives from std::logic_error, so a
  // leftover failure over the name would satisfy the next check without the missing ItemEnter
  // being reached.
  funcs->GetItemPrefabName = {};
  funcs->ItemEnter = {};
  EXPECT_THROW(list->FillContent(4), std::logic_error);
}

TEST_F(ListTest, RemovingDuringAScrollCallbackKeepsPositionsConsistent) {
  Init(LT::TopToBottom, 0, 5);
  bool removed = false;
  funcs->ItemEnter = [&](Item i) {
    // The removal changes the records while the list is still showing items. Every index drops by
    // one afterwards, so index 6 can be announced again, and the flag keeps it to a single
    // removal.
    if (i->index == 6 && !removed) {
      removed = true;
      list->RemoveAt(0);
    }
  };
  list->FillContent(30);
  list->MovePanelToPos(500);
  EXPECT_TRUE(removed);
  EXPECT_EQ(list->itemList.size(), 29u);
  ExpectConsistent();
  // A further move still shows exactly the items inside the window.
  list->MovePanelToPos(800);
  for (const Item& it : list->itemList) {
    // Positions run downwards below zero, so the window's start is the larger number. An item is
    // outside if it ends above the start or starts below the end; one that only touches an edge
    // counts as inside.
    const bool inside = !(it->endPos > list->viewStartPos || it->startPos < list->viewEndPos);
    EXPECT_EQ(it->HasGameObject(), inside) << it->index;
  }
}

class Assets : public Tavorine::Module, public Tavorine::IAssetService {
  PLAT_TYPE(Assets, Tavorine::Module, "ListViewTest.Assets")
 public:
  static void Reflect(plat::TypeBuilder<Assets>& t) { t.Implements<Tavorine::IAssetService>(); }
  void Init() override {}
  void SetOBBPath(std::string_view) override {}
  int destroyed = 0;
  void Destroy(plat::EngineObject* o) override {
    ++destroyed;
    plat::DestroyImmediate(o);
  }
};

TEST_F(ListTest, ClearDestroysTheObjectsThroughTheAssetService) {
  Init(LT::TopToBottom);
  list->FillContent(10);
  list->Clear();  // no asset service
  // Clearing relies on the service to destroy objects, so without one it leaves the records alone.
  EXPECT_EQ(list->itemList.size(), 10u);
  auto assets = std::make_shared<Assets>();
  Tavorine::CoreUtils::assetService(assets);
  log.clear();
  list->Clear();
  // Of the ten records only items 0 to 3 lie in the window from 0 to 300 and hold objects. Each is
  // announced as removed; the other six have nothing to destroy.
  EXPECT_EQ(assets->destroyed, 4);
  EXPECT_EQ(log, (std::vector<std::string>{"remove 0", "remove 1", "remove 2", "remove 3"}));
  EXPECT_TRUE(list->itemList.empty());
  EXPECT_TRUE(list->prefabSizeMap.empty());
  EXPECT_FLOAT_EQ(content->sizeDelta.y, 0);
  // The service is registered globally, and other tests here count on there being none, so it is
  // dropped again.
  Tavorine::CoreUtils::ClearCore();
}

}  // namespace
}  // namespace liststest
