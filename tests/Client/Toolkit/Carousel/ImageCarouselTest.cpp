// The carousel: its index from the header's place, content that fits the view, snaps after a
// drag and by MoveToIndex, the automatic advance, wrapping one cell per frame, and added cells.
#include <gtest/gtest.h>

#include <vector>

#include "Client/Toolkit/Carousel/ImageCarousel.h"
#include "Platform/UI/EventData.h"
#include "Platform/UI/UITestSupport.h"

namespace {

using namespace plat;
using Client::ImageCarousel;

class Carousel : public uitest::UITest {
 protected:
  // A view of the given width (centred on an 800 x 600 screen) holding `cells` cells 200 x 100
  // with a gap of 20 (pitch 220).
  ImageCarousel* Make(float viewWidth, int cells) {
    GameObject* canvas = MakeCanvas("Canvas");
    view = GameObject::CreateWith<RectTransform>("View", &canvas->transform());
    VRT().sizeDelta = {viewWidth, 100};
    for (int i = 0; i < cells; ++i)
      GameObject::CreateWith<RectTransform>("Cell" + std::to_string(i), &view->transform());
    auto* c = view->AddComponent<ImageCarousel>();
    c->CellSize = {200, 100};
    c->Spacing = {20, 0};
    c->OnIndexChange = [this](int i) { reported.push_back(i); };
    c->AwakeCarousel();
    c->SetEnabled(false);
    c->SetEnabled(true);  // lays the cells out
    return c;
  }
  RectTransform& VRT() { return static_cast<RectTransform&>(view->transform()); }
  RectTransform& Cell(int sibling) { return static_cast<RectTransform&>(*view->transform().GetChild(sibling)); }
  std::string Names() {
    std::string s;
    for (std::size_t i = 0; i < view->transform().childCount(); ++i) s += view->transform().GetChild(i)->gameObject()->name().back();
    return s;
  }
  // A drag from screen x0 to x1 (at the screen's middle height), released there.
  void DragBy(ImageCarousel* c, float x0, float x1) {
    PointerEventData e;
    e.position = {x0, 300};
    c->OnBeginDrag(e);
    e.position = {x1, 300};
    c->OnDrag(e);
    c->OnEndDrag(e);
  }

  GameObject* view = nullptr;
  std::vector<int> reported;
};

TEST_F(Carousel, IndexFromTheHeadersPlace) {
  ImageCarousel* c = Make(400, 5);
  ASSERT_EQ(c->header(), &Cell(0));
  struct Case {
    float x;
    int index;
  } cases[] = {{0, 0}, {-220, 1}, {-440, 2}, {220, 4}, {-100, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.x);
    c->header()->anchoredPosition = {k.x, 0};
    Step();
    EXPECT_EQ(c->CurrentIndex(), k.index);
  }
  EXPECT_EQ(reported, (std::vector<int>{1, 2, 4, 0}));
}

TEST_F(Carousel, ContentAsLongAsTheViewNeverSnapsWrapsAdvancesOrReports) {
  ImageCarousel* c = Make(5 * 220 - 20, 5);
  c->AutoLoop = true;
  c->LoopSpace = 0.01f;
  EXPECT_FALSE(c->ContentIsLongerThanRect());
  DragBy(c, 400, 300);  // drags still move the cells
  EXPECT_FLOAT_EQ(Cell(0).anchoredPosition.x, -100);
  Step(120);
  EXPECT_FLOAT_EQ(Cell(0).anchoredPosition.x, -100);
  EXPECT_EQ(Names(), "01234");
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(c->CurrentIndex(), 0);
}

TEST_F(Carousel, ReleaseSnapsBackInEqualSteps) {
  ImageCarousel* c = Make(400, 5);
  RectTransform& first = Cell(0);
  DragBy(c, 400, 500);  // 100 units past cell 0
  ASSERT_TRUE(c->normalizing());
  EXPECT_FLOAT_EQ(c->pendingCorrection().x, 100);
  std::vector<float> xs;
  for (int f = 0; f < 50; ++f) {
    Step();
    xs.push_back(first.anchoredPosition.x);
  }
  EXPECT_NEAR(xs[0], 98, 1e-3f);
  EXPECT_NEAR(xs[24], 50, 1e-3f);
  EXPECT_NEAR(xs[49], 0, 1e-3f);
  EXPECT_TRUE(c->normalizing());  // the frame after the last step ends the snap
  Step();
  EXPECT_FALSE(c->normalizing());
  EXPECT_NEAR(first.anchoredPosition.x, 0, 1e-3f);
  EXPECT_EQ(Names(), "40123");  // the first cell's left edge came inside the view: one wrap
}

TEST_F(Carousel, MoveToIndexNoOps) {
  ImageCarousel* c = Make(400, 5);
  c->MoveToIndex(0);  // the current index
  EXPECT_FALSE(c->normalizing());
  c->MoveToIndex(2);
  ASSERT_TRUE(c->normalizing());
  EXPECT_FLOAT_EQ(c->pendingCorrection().x, 440);
  c->MoveToIndex(3);  // during a snap
  EXPECT_FLOAT_EQ(c->pendingCorrection().x, 440);
  Step(51);
  EXPECT_FALSE(c->normalizing());
  EXPECT_EQ(c->CurrentIndex(), 2);
  EXPECT_EQ(reported.back(), 2);
}

TEST_F(Carousel, AutoLoopAdvancesAfterALittleOverItsInterval) {
  ImageCarousel* c = Make(400, 5);
  c->AutoLoop = true;
  c->LoopSpace = 1;
  Step(60);  // exactly one second: not yet over
  EXPECT_FALSE(c->normalizing());
  Step();
  ASSERT_TRUE(c->normalizing());
  EXPECT_FLOAT_EQ(c->pendingCorrection().x, 220);
  Step(51);
  EXPECT_EQ(c->CurrentIndex(), 1);
  Step(59);  // the timer restarted after the snap
  EXPECT_FALSE(c->normalizing());
}

TEST_F(Carousel, AtMostOneCellWrapsPerFrame) {
  ImageCarousel* c = Make(400, 5);
  // The view's left edge is at 200: every cell sits right of it, so the last cells must come to
  // the front, one per frame.
  for (int i = 0; i < 5; ++i) Cell(i).anchoredPosition = {1000.0f + 220 * i, 0};
  Step();
  EXPECT_EQ(Names(), "40123");
  EXPECT_FLOAT_EQ(Cell(0).anchoredPosition.x, 780);
  Step();
  EXPECT_EQ(Names(), "34012");
  (void)c;
}

TEST_F(Carousel, AddedCellsFollowThePitch) {
  ImageCarousel* c = Make(400, 0);
  EXPECT_EQ(c->header(), nullptr);
  EXPECT_EQ(c->CellCount(), 0);
  Step(3);  // no cells: nothing to do
  GameObject* a = GameObject::CreateWith<RectTransform>("A");
  GameObject* b = GameObject::CreateWith<RectTransform>("B");
  static_cast<RectTransform&>(a->transform()).anchoredPosition = {55, 66};
  c->AddChild(&static_cast<RectTransform&>(a->transform()));
  EXPECT_EQ(c->header(), &a->transform());
  EXPECT_EQ(static_cast<RectTransform&>(a->transform()).anchoredPosition, Vector2(0, 0));
  c->AddChild(&static_cast<RectTransform&>(b->transform()));
  EXPECT_EQ(static_cast<RectTransform&>(b->transform()).anchoredPosition, Vector2(220, 0));
  c->AddChild(nullptr);
  EXPECT_EQ(c->CellCount(), 2);
  EXPECT_EQ(ImageCarousel::GetChild(&VRT(), 2), nullptr);
  EXPECT_EQ(ImageCarousel::GetChild(nullptr, 0), nullptr);
  EXPECT_THROW(c->LayoutComplete(), std::logic_error);
}

}  // namespace
