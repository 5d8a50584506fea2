/*
 * Checks paging with five 100-unit pages in a 100-unit view, where scroll positions are normalized
 * from 0 to 1 and the container moves left into negative values. The fixture fills the list once,
 * and the tests then drive the page view directly or through its drag handlers, stepping frames
 * where movement takes time. A drag stores its start position, its end picks a target from the
 * page positions, and later steps carry the scroll area there until `stopMove` is set. Moving by
 * index works on the container's position instead and is limited to the content's length.
 */
#include <gtest/gtest.h>

#include "Client/Toolkit/Lists/PageView.h"
#include "ListTestSupport.h"

namespace liststest {
namespace {

using Tavorine::PageView;

// Five pages of 100 in a 100-wide view, left to right.
class PageTest : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas("Canvas");
    view = MakeRect("Pages", canvas, 0, 0, 100, 100, false);
    scroll = view->AddComponent<plat::ScrollRect>();
    plat::GameObject* c = plat::GameObject::CreateWith<plat::RectTransform>("Content", &view->transform());
    content = static_cast<plat::RectTransform*>(&c->transform());
    content->sizeDelta = {0, 100};
    scroll->content = plat::MakeWeak(content);
    // With inertia off and movement unrestricted, the scroll area neither drifts nor pulls the
    // content back, so the movement and limits the tests see come from the page view.
    scroll->inertia = false;
    scroll->movementType = plat::ScrollRect::MovementType::Unrestricted;
    pages = view->AddComponent<PageView>();
    pages->layoutType = PageView::ListViewLayoutType::LeftToRight;
    pages->listContainer = plat::MakeWeak(content);
    page = MakeRect("Page", canvas, 0, 0, 100, 100, false);
    page->SetActive(false);
    funcs = std::make_shared<PageView::FuncTab>();
    funcs->ItemEnter = [this](PageView::Item i) { log.push_back("enter " + std::to_string(i->index)); };
    // "Missing" comes first and has no template in the map below, so the tests can see it logged,
    // skipped and passed over as the default.
    pages->ItemPrefabDataList = {"Missing", "Page"};
    pages->SetInitData({{"Page", plat::MakeWeak(page)}}, funcs);
    pages->FillContent(5);
  }
  plat::GameObject* canvas = nullptr;
  plat::GameObject* view = nullptr;
  plat::GameObject* page = nullptr;
  plat::ScrollRect* scroll = nullptr;
  plat::RectTransform* content = nullptr;
  PageView* pages = nullptr;
  std::shared_ptr<PageView::FuncTab> funcs;
  std::vector<std::string> log;
};

TEST_F(PageTest, PagePositionsAndMissingTemplatesSkipped) {
  EXPECT_EQ(Logged(plat::LogType::Error, "List not find Item Prefab:Missing"), 1);
  EXPECT_EQ(pages->defaultPrefabName, "Page");
  EXPECT_FLOAT_EQ(pages->totalSize, 500);
  // The content can travel 500 - 100 = 400 units, so each page of 100 is a step of 0.25.
  EXPECT_EQ(pages->posList, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(log, (std::vector<std::string>{"enter 0", "enter 1"}));  // page 1 touches the view's edge
  // Fewer than two pages still give both ends.
  pages->FillContent(1);
  EXPECT_EQ(pages->posList, (std::vector<float>{0, 1}));
  // A content no longer than the view divides by nothing.
  pages->FillContent(0);
  content->sizeDelta = {100, 100};
  pages->FillContent(1);
  EXPECT_EQ(pages->posList, (std::vector<float>{0, 1}));
}

TEST_F(PageTest, DragTargetTable) {
  // From page 2 at 0.5, a shift of 0.04 stays and a shift of 0.06 goes on to the neighbour.
  // However long the drag, the target is at most one page from the start: 0.25 to 0.9 gives page
  // 2. Positions outside 0 to 1 still give a real page.
  struct Case {
    float from, at;
    int page;
  } cases[] = {{0.5f, 0.54f, 2}, {0.5f, 0.56f, 3}, {0.5f, 0.3f, 1},  {0.5f, 0.44f, 1},
               {0.5f, 0.46f, 2}, {0.25f, 0.9f, 2}, {0.25f, -0.2f, 0}, {0.75f, 1.3f, 4}};
  for (const Case& c : cases) {
    pages->startDragHorizontal = c.from;
    EXPECT_EQ(pages->DragTargetPage(c.at), c.page) << c.from << " -> " << c.at;
  }
  // Banker's rounding of the start page: 0.125 / 0.25 = 0.5 goes to page 0, so page 2 is too far.
  pages->startDragHorizontal = 0.125f;
  EXPECT_EQ(pages->DragTargetPage(0.6f), 1);
  pages->startDragHorizontal = 0.375f;  // 1.5 goes to 2
  EXPECT_EQ(pages->DragTargetPage(0.9f), 3);
}

TEST_F(PageTest, ADragSnapsAQuarterSecondAfterRelease) {
  // SetInitData again does not chain the handlers twice.
  pages->SetInitData({{"Page", plat::MakeWeak(page)}}, funcs);
  EXPECT_EQ(pages->onEndDrag.size(), 1u);
  Step();
  scroll->SetHorizontalNormalizedPosition(0.5f);
  plat::PointerEventData e;
  e.delta = {-5, 0};
  pages->OnBeginDrag(e);
  EXPECT_TRUE(pages->isDrag);
  EXPECT_FLOAT_EQ(pages->startDragHorizontal, 0.5f);
  // This is 0.06 past page 2, enough to choose page 3 at 0.75.
  scroll->SetHorizontalNormalizedPosition(0.56f);
  pages->OnEndDrag(e);
  EXPECT_FLOAT_EQ(pages->targethorizontal, 0.75f);
  EXPECT_FALSE(pages->stopMove);
  int frames = 0;
  // The limit of 100 frames keeps a snap that never finishes from hanging the test.
  while (!pages->stopMove && frames < 100) {
    Step();
    ++frames;
  }
  // A quarter of a second at 60 frames a second is 15 steps, with one more allowed for rounding.
  EXPECT_GE(frames, 15);
  EXPECT_LE(frames, 16);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.75f, 1e-5);
  Step();
  EXPECT_EQ(pages->itemList[3]->HasGameObject(), true);  // the scroll area's late step showed it
}

TEST_F(PageTest, MovingToAPageClampsToTheContent) {
  pages->MovePanelToItemIndex(2);
  EXPECT_FLOAT_EQ(pages->GetContainerPos(), -200);
  pages->MovePanelToItemIndex(4);
  EXPECT_FLOAT_EQ(pages->GetContainerPos(), -400);
  // There is no page 7, so the container stops at the furthest offset, 100 - 500 = -400, which is
  // also where page 4 sits.
  pages->MovePanelToItemIndex(7);
  EXPECT_FLOAT_EQ(pages->GetContainerPos(), -400);
  // An animated scroll to a page lands there.
  pages->ScrollPanelToItemIndex(1);
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_FLOAT_EQ(pages->GetContainerPos(), -100);
  EXPECT_FALSE(pages->autoScroll);
}

TEST_F(PageTest, ClearWithoutAnAssetServiceLeavesThePagesAndADragWithoutPagesDoesNotSnap) {
  pages->Clear();
  EXPECT_EQ(pages->itemList.size(), 5u);
  // With no page positions there is nothing to snap to, so ending the drag must leave `stopMove`
  // set.
  pages->posList.clear();
  plat::PointerEventData e;
  pages->OnBeginDrag(e);
  pages->OnEndDrag(e);
  EXPECT_TRUE(pages->stopMove);
}

}  // namespace
}  // namespace liststest
