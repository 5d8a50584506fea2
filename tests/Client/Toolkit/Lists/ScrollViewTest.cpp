#include <gtest/gtest.h>

#include "Client/Toolkit/Lists/ScrollView.h"
#include "Platform/Physics/Camera.h"
#include "Platform/UI/ScrollRect.h"
#include "Platform/UI/UITestSupport.h"

namespace liststest {
namespace {

using Tavorine::ScrollView;
using Item = ScrollView::Item;

// A 200 x 300 view with its scroll area and content, and a 50 x 50 row template.
class ScrollViewTest : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas("Canvas");
    view = MakeRect("Chat", canvas, 0, 0, 200, 300, false);
    scroll = view->AddComponent<plat::ScrollRect>();
    plat::GameObject* c = plat::GameObject::CreateWith<plat::RectTransform>("Content", &view->transform());
    content = static_cast<plat::RectTransform*>(&c->transform());
    content->anchorMin = content->anchorMax = content->pivot = {0, 1};
    scroll->content = plat::MakeWeak(content);
    scroll->inertia = false;
    scroll->movementType = plat::ScrollRect::MovementType::Unrestricted;
    sv = view->AddComponent<ScrollView>();
    sv->listContainer = plat::MakeWeak(content);
    row = MakeRect("Row", canvas, 0, 0, 50, 50, false);
    row->SetActive(false);
    funcs = std::make_shared<ScrollView::FuncTab>();
    funcs->ItemEnter = [this](Item i) { log.push_back("enter " + i->tag); };
    funcs->ItemRemove = [this](Item i) { log.push_back("remove " + i->tag); };
  }
  void Init(ScrollView::ScrollViewLayoutType type, float offset, float spacing) {
    sv->layoutType = type;
    sv->offset = offset;
    sv->spacing = spacing;
    sv->SetInitData(row, funcs);
  }
  std::vector<float> Ys() const {
    std::vector<float> out;
    for (const Item& i : sv->scrollItemList) out.push_back(sv->isVertical ? i->position.y : i->position.x);
    return out;
  }

  plat::GameObject* canvas = nullptr;
  plat::GameObject* view = nullptr;
  plat::GameObject* row = nullptr;
  plat::ScrollRect* scroll = nullptr;
  plat::RectTransform* content = nullptr;
  ScrollView* sv = nullptr;
  std::shared_ptr<ScrollView::FuncTab> funcs;
  std::vector<std::string> log;
};

TEST_F(ScrollViewTest, PositionsBothWaysAndRemoval) {
  Init(ScrollView::ScrollViewLayoutType::Vertical, 10, 5);
  Item a = sv->AddItem(40, "a");
  sv->AddItem(60, "b");
  EXPECT_EQ(Ys(), (std::vector<float>{-15, -60}));
  EXPECT_FLOAT_EQ(content->sizeDelta.y, 125);
  EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b"}));
  auto* rt = static_cast<plat::RectTransform*>(&sv->scrollItemList[1]->GetGameObject()->transform());
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, -60);
  sv->RemoveItem(a);
  EXPECT_EQ(Ys(), (std::vector<float>{-15}));
  EXPECT_EQ(sv->scrollItemList[0]->index, 0);
  EXPECT_FLOAT_EQ(content->sizeDelta.y, 80);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, -15);  // moved and announced again
  EXPECT_EQ(log.back(), "enter b");
  sv->RemoveItem(nullptr);  // nothing

  sv->Clear(true);
  Init(ScrollView::ScrollViewLayoutType::Horizontal, 10, 5);
  sv->AddItem(40, "a");
  sv->AddItem(60, "b");
  EXPECT_EQ(Ys(), (std::vector<float>{15, 60}));
  EXPECT_FLOAT_EQ(content->sizeDelta.x, 125);
}

TEST_F(ScrollViewTest, InsertInTheMiddleAndPastTheEnd) {
  Init(ScrollView::ScrollViewLayoutType::Vertical, 10, 5);
  sv->AddItem(40, "a");
  sv->AddItem(60, "b");
  Item c = sv->InsertItem(0, 30, "c");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Ys(), (std::vector<float>{-50, -95, -15}));  // the new item goes last in the list
  EXPECT_EQ(sv->scrollItemList[0]->index, 1);
  EXPECT_EQ(sv->GetItemByIndex(0), c);
  EXPECT_FLOAT_EQ(content->sizeDelta.y, 160);
  Item d = sv->InsertItem(3, 20, "d");  // the count itself appends
  ASSERT_NE(d, nullptr);
  EXPECT_FLOAT_EQ(d->position.y, -160);
  EXPECT_EQ(sv->InsertItem(5, 20, "e"), nullptr);
  EXPECT_EQ(Logged(plat::LogType::Warning, "Insert item failed! Index more than the ItemTotalNum."), 1);
  EXPECT_EQ(sv->ItemTotalNum, 4);
}

TEST_F(ScrollViewTest, TheWindowReachesHalfAPanelBackAndAFifthAhead) {
  Init(ScrollView::ScrollViewLayoutType::Vertical, 0, 0);
  for (int i = 0; i < 40; ++i) sv->AddItem(20, std::to_string(i));
  // Container at rest: the window runs from y = 150 to y = -360, both included.
  EXPECT_FLOAT_EQ(sv->CurShowTopY, 150);
  EXPECT_FLOAT_EQ(sv->CurShowBottomY, -360);
  auto shown = [&] {
    std::vector<int> out;
    for (const Item& i : sv->scrollItemList)
      if (i->itemObject) out.push_back(i->index);
    return out;
  };
  EXPECT_EQ(shown().size(), 19u);  // 0 to 18: item 18 starts at -360
  // Scrolled by 500, the window starts 150 above the view: item 17 starts at -340, 160 above
  // the view's start, and is not shown though its body is no nearer.
  Step();  // the scroll area's first late step only notes where the content is
  log.clear();
  content->anchoredPosition.y = 500;
  Step();
  EXPECT_EQ(shown().front(), 18);
  EXPECT_EQ(shown().back(), 39);
  EXPECT_EQ(log.front(), "remove 0");
  // Objects are reused: never more than the window needed.
  EXPECT_LE(sv->itemObjectPool.size(), 23u);
  // Without pooling, items leaving keep their objects and nothing is removed.
  sv->dontNeedPool = true;
  log.clear();
  content->anchoredPosition.y = 0;
  Step();
  EXPECT_TRUE(sv->scrollItemList[39]->itemObject != nullptr);
  for (const std::string& l : log) EXPECT_NE(l.rfind("remove", 0), 0u) << l;
}

TEST_F(ScrollViewTest, AnimatedScrollAndTheLastItemAtTheViewsEnd) {
  Init(ScrollView::ScrollViewLayoutType::Horizontal, 0, 0);
  for (int i = 0; i < 30; ++i) sv->AddItem(50, std::to_string(i));
  sv->ScrollPanelToItemInidex(10);  // to -500 over 0.2 s
  Step();
  const float first = sv->GetContainerPos();
  EXPECT_NEAR(first, -500.0f / 12, 1e-3);
  for (int i = 0; i < 20 && sv->autoScroll; ++i) Step();
  EXPECT_FLOAT_EQ(sv->GetContainerPos(), -500);
  // The last item's far edge at the view's far edge (the view was recorded at rest).
  sv->LocateItemPosition(-1);
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, 200 - 50 - 1450);
  sv->LocateItemPosition(99);  // no item carries it
  EXPECT_EQ(Logged(plat::LogType::Warning, "no item carries index 99"), 1);
}

TEST_F(ScrollViewTest, KeyboardHeightShrinksTheViewOnce) {
  Init(ScrollView::ScrollViewLayoutType::Vertical, 0, 0);
  for (int i = 0; i < 30; ++i) sv->AddItem(50, std::to_string(i));
  sv->UpdateKeyboradHeight(200);  // no camera yet
  EXPECT_EQ(Logged(plat::LogType::Warning, "no camera"), 1);
  plat::GameObject* camObj = plat::GameObject::Create("Camera", &canvas->transform());
  auto* cam = camObj->AddComponent<plat::Camera>();
  const float k = std::fabs(cam->ScreenToWorldPoint({0, 200, cam->nearClipPlane}).y -
                            cam->ScreenToWorldPoint({0, 0, cam->nearClipPlane}).y);
  ASSERT_GT(k, 0);
  auto& own = static_cast<plat::RectTransform&>(view->transform());
  sv->UpdateKeyboradHeight(200);
  EXPECT_NEAR(own.sizeDelta.y, 300 - k, 1e-4);
  sv->UpdateKeyboradHeight(200);
  EXPECT_NEAR(own.sizeDelta.y, 300 - k, 1e-4);
  // The last item ends at the shrunk view's end, however often the height is told.
  EXPECT_NEAR(content->anchoredPosition.y, -(300 - k) + 50 + 1450, 1e-3);
  sv->UpdateKeyboradHeight(0);
  EXPECT_NEAR(own.sizeDelta.y, 300, 1e-4);
}

}  // namespace
}  // namespace liststest
