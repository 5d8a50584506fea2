// Rectangles in screen pixels and the order of the interface ray cast.
#include "UITestSupport.h"

namespace {

using namespace plat;
using uitest::UITest;
using Names = std::vector<std::string>;

using RectLayout = UITest;

TEST_F(RectLayout, RectanglesHangFromTheParentAndThePivot) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* panel = MakeRect("Panel", canvas, 100, 50, 400, 300);
  GameObject* plain = GameObject::Create("Plain", &panel->transform());
  GameObject* child = MakeRect("Child", plain, 10, 20, 40, 60);
  auto& rt = static_cast<RectTransform&>(child->transform());

  struct Case {
    Vector2 pivot;
    Rect screen;
  };
  // The plain-transform object between them passes the panel's rectangle through.
  const Case cases[] = {
      {{0, 0}, {110, 70, 40, 60}},
      {{0.5f, 0.5f}, {90, 40, 40, 60}},
      {{1, 1}, {70, 10, 40, 60}},
  };
  for (const Case& c : cases) {
    rt.pivot = c.pivot;
    const Rect r = rt.screenRect();
    EXPECT_EQ(r.x, c.screen.x);
    EXPECT_EQ(r.y, c.screen.y);
    EXPECT_EQ(r.width, c.screen.width);
    EXPECT_EQ(r.height, c.screen.height);
    EXPECT_EQ(rt.rect().x, -c.pivot.x * 40);  // own space: the pivot is the origin
  }
  // A root canvas covers the screen whatever its transform says; without a canvas the screen is
  // the reference.
  Rect r;
  ASSERT_TRUE(ScreenRectOf(*canvas, r));
  EXPECT_EQ(r.width, 800.0f);
  EXPECT_FALSE(ScreenRectOf(*plain, r));
  GameObject* loose = GameObject::CreateWith<RectTransform>("Loose");
  auto& lrt = static_cast<RectTransform&>(loose->transform());
  lrt.anchorMin = lrt.anchorMax = {0, 0};
  lrt.sizeDelta = {0, 0};
  lrt.anchoredPosition = {5, 5};
  EXPECT_EQ(lrt.screenRect().x, 5.0f);
}

using GraphicRaycast = UITest;

// Topmost first: higher root-canvas order; then later in the hierarchy (children above their
// parents, later siblings above earlier ones and their children, later canvases above earlier).
TEST_F(GraphicRaycast, OrderTable) {
  MakeEventSystem();
  GameObject* a = MakeCanvas("A", 0);
  GameObject* back = MakeRect("Back", a, 0, 0, 800, 600);
  GameObject* panel = MakeRect("Panel", back, 100, 100, 300, 300);
  MakeRect("Button", panel, 50, 50, 100, 100);                                    // 150..250
  MakeRect("Label", panel, 50, 50, 100, 100)->GetComponent<Graphic>()->raycastTarget = false;
  MakeRect("Later", back, 120, 120, 100, 100);                                    // 120..220
  GameObject* plain = GameObject::Create("Plain", &a->transform());
  MakeRect("InPlain", plain, 130, 130, 10, 10);                                   // 130..140
  MakeRect("Hidden", back, 0, 0, 800, 600)->SetActive(false);
  MakeRect("Off", back, 0, 0, 800, 600)->GetComponent<Graphic>()->SetEnabled(false);
  MakeRect("NoGraphic", back, 0, 0, 800, 600, false);
  GameObject* nested = MakeCanvas("Nested", 100, &a->transform());  // draws with A's order
  MakeRect("InNested", nested, 0, 0, 20, 20);
  MakeRect("Popup", MakeCanvas("B", 5), 140, 140, 50, 50);                        // 140..190
  GameObject* c = MakeCanvas("C", -1);
  c->AddComponent<Graphic>();                                                     // the whole screen
  MakeRect("DTop", MakeCanvas("D", 0), 140, 140, 10, 10);                         // 140..150
  MakeRect("Lost", GameObject::Create("NoCanvas"), 0, 0, 800, 600);

  struct Case {
    Vector2 p;
    Names want;
  };
  const Case cases[] = {
      {{145, 145}, {"Popup", "DTop", "Later", "Panel", "Back", "C"}},
      {{135, 135}, {"InPlain", "Later", "Panel", "Back", "C"}},
      {{200, 200}, {"Later", "Button", "Panel", "Back", "C"}},
      {{249.9f, 160}, {"Button", "Panel", "Back", "C"}},
      {{250, 160}, {"Panel", "Back", "C"}},  // a rectangle's right edge is outside
      {{10, 10}, {"InNested", "Back", "C"}},
      {{900, 10}, {}},  // off the screen
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.p.x) + ", " + std::to_string(k.p.y));
    EXPECT_EQ(Under(k.p), k.want);
  }
  // Siblings reordered, canvases re-sorted, and a destroyed graphic gone at once.
  panel->transform().SetAsLastSibling();
  EXPECT_EQ(Under({200, 200}), (Names{"Button", "Panel", "Later", "Back", "C"}));
  c->GetComponent<Canvas>()->sortingOrder = 10;
  EXPECT_EQ(Under({10, 10}), (Names{"C", "InNested", "Back"}));
  EngineObject::Destroy(back);
  EXPECT_EQ(Under({10, 10}), (Names{"C", "InNested"}));
}

TEST_F(GraphicRaycast, EqualCanvasesFollowTheHierarchyNotTheOrderEnabled) {
  MakeEventSystem();
  GameObject* first = MakeCanvas("First");
  MakeRect("F", first, 0, 0, 100, 100);
  GameObject* second = MakeCanvas("Second");
  MakeRect("S", second, 0, 0, 100, 100);
  // Re-enabling the first puts it last in enable order; it stays first in the hierarchy.
  first->SetActive(false);
  first->SetActive(true);
  EXPECT_EQ(Under({50, 50}), (Names{"S", "F"}));
  second->transform().SetAsFirstSibling();
  EXPECT_EQ(Under({50, 50}), (Names{"F", "S"}));
}

}  // namespace
