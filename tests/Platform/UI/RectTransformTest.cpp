// Anchored rectangles: sizes, positions, offsets, corners, canvas scale and parent resizes.
#include <array>

#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Mask.h"
#include "UITestSupport.h"

namespace {

using namespace plat;
using uitest::UITest;

using RectMath = UITest;

// The cast is unchecked: g must have been created with a RectTransform, as Child does.
RectTransform& RT(GameObject* g) { return static_cast<RectTransform&>(g->transform()); }

// delta is added to the span between the anchors: under a 400-wide parent, anchors 0 to 1 with
// delta -20 give a width of 380, while equal anchors make delta the size itself.
GameObject* Child(GameObject* parent, Vector2 aMin, Vector2 aMax, Vector2 pivot, Vector2 pos, Vector2 delta) {
  GameObject* g = GameObject::CreateWith<RectTransform>("R", &parent->transform());
  auto& rt = RT(g);
  rt.anchorMin = aMin;
  rt.anchorMax = aMax;
  rt.pivot = pivot;
  rt.anchoredPosition = pos;
  rt.sizeDelta = delta;
  return g;
}

void ExpectRect(const Rect& r, const Rect& want) {
  EXPECT_FLOAT_EQ(r.x, want.x);
  EXPECT_FLOAT_EQ(r.y, want.y);
  EXPECT_FLOAT_EQ(r.width, want.width);
  EXPECT_FLOAT_EQ(r.height, want.height);
}

TEST_F(RectMath, AnchorsPivotSizeDeltaAndPositionTable) {
  GameObject* canvas = MakeCanvas("Canvas");  // 800 x 600
  GameObject* parent = Child(canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200});  // 100..500 x 100..300
  struct Case {
    const char* what;
    Vector2 aMin, aMax, pivot, pos, delta;
    Rect screen;  // expected
    Vector2 offMin, offMax;
  } cases[] = {
      {"point anchor bottom-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 40}, {110, 120, 50, 40}, {10, 20}, {60, 60}},
      {"point anchor centre, centre pivot", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {50, 40}, {275, 180, 50, 40},
       {-25, -20}, {25, 20}},
      {"top-right anchor, pivot at top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 40}, {440, 250, 50, 40},
       {-60, -50}, {-10, -10}},
      {"stretch both, inset 10", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {110, 110, 380, 180}, {10, 10},
       {-10, -10}},
      {"stretch width only", {0, .5f}, {1, .5f}, {.5f, .5f}, {0, 5}, {0, 30}, {100, 190, 400, 30}, {0, -10}, {0, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* g = Child(parent, c.aMin, c.aMax, c.pivot, c.pos, c.delta);
    auto& rt = RT(g);
    ExpectRect(rt.screenRect(), c.screen);
    // rect() has its origin at the pivot: 50 x 40 with a centre pivot starts at (-25, -20).
    ExpectRect(rt.rect(), {-c.screen.width * c.pivot.x, -c.screen.height * c.pivot.y, c.screen.width, c.screen.height});
    // Offsets run from each anchor to the matching corner. In the top-right case the anchor is at
    // (500, 300) and the corners at (440, 250) and (490, 290), hence (-60, -50) and (-10, -10).
    EXPECT_TRUE(rt.offsetMin() == c.offMin);
    EXPECT_TRUE(rt.offsetMax() == c.offMax);
    // Offsets written back give the same rectangle.
    rt.SetOffsetMin(c.offMin);
    rt.SetOffsetMax(c.offMax);
    ExpectRect(rt.screenRect(), c.screen);
    std::array<Vector3, 4> corners;
    rt.GetWorldCorners(corners);
    EXPECT_TRUE(corners[0] == Vector3(c.screen.xMin(), c.screen.yMin(), 0));
    EXPECT_TRUE(corners[1] == Vector3(c.screen.xMin(), c.screen.yMax(), 0));
    EXPECT_TRUE(corners[2] == Vector3(c.screen.xMax(), c.screen.yMax(), 0));
    EXPECT_TRUE(corners[3] == Vector3(c.screen.xMax(), c.screen.yMin(), 0));
  }
}

TEST_F(RectMath, ChildrenFollowAParentResizeAndTheCanvasScale) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* parent = Child(canvas, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 100});
  GameObject* fill = Child(parent, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  GameObject* corner = Child(parent, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {20, 20});
  // sizeDelta is a plain field and no layout call follows, so the children's rectangles must come
  // from the parent's current size.
  RT(parent).sizeDelta = {300, 150};
  ExpectRect(RT(fill).screenRect(), {0, 0, 300, 150});
  ExpectRect(RT(corner).screenRect(), {280, 130, 20, 20});

  // Scale 2: the canvas is 400 x 300 units; one unit is two pixels.
  canvas->GetComponent<Canvas>()->scaleFactor = 2.0f;
  ExpectRect(RT(fill).rect(), {-150, -75, 300, 150});
  ExpectRect(RT(fill).screenRect(), {0, 0, 600, 300});
  GameObject* full = Child(canvas, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  ExpectRect(RT(full).rect(), {-200, -150, 400, 300});
  Vector2 local;
  // (500, 400) pixels are (250, 200) units; less the centre pivot at (200, 150) that leaves (50,
  // 50).
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(RT(full), {500, 400}, nullptr, local));
  EXPECT_TRUE(local == Vector2(50, 50));

  // A scaled rectangle scales what is below it.
  RT(parent).SetLocalScale({0.5f, 0.5f, 1});
  // 300 units times 0.5 times the canvas scale of 2 is 300 pixels.
  ExpectRect(RT(fill).screenRect(), {0, 0, 300, 150});

  // Size helpers keep the anchors.
  auto& c = RT(corner);
  c.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 40);
  EXPECT_FLOAT_EQ(c.rect().width, 40);
  auto& f = RT(fill);
  // The anchors already span the parent's 150 units, so a height of 100 needs a sizeDelta of 100 -
  // 150 = -50.
  f.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 100);
  EXPECT_FLOAT_EQ(f.sizeDelta.y, -50);
  EXPECT_FLOAT_EQ(f.rect().height, 100);
}

using CanvasRaycast = UITest;

class Hole : public Behaviour, public ICanvasRaycastFilter {
  PLAT_COMPONENT(Hole, Behaviour, "Tests.UIHole")

 public:
  Hole() = default;
  Hole(const Hole&) = default;
  // The comparison is strict, so a point at x = 150 is refused too.
  bool IsRaycastLocationValid(Vector2 p, const Camera*) override { return p.x > 150; }
};

// The steps build on each other: the mask and the groups stay in place for the later checks, which
// therefore query (150, 150), inside the panel. The event system has to exist before the first
// check because Under asks the current one.
TEST_F(CanvasRaycast, GroupsFiltersMasksAndOverridingCanvases) {
  MakeEventSystem();
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* back = MakeRect("Back", canvas, 0, 0, 800, 600);
  GameObject* panel = MakeRect("Panel", back, 100, 100, 200, 200);
  GameObject* inner = MakeRect("Inner", panel, 0, 0, 400, 400);  // pokes out of the panel
  using Names = std::vector<std::string>;
  // Inner covers 100..500 on both axes and the panel 100..300, so (350, 350) misses the panel.
  EXPECT_EQ(Under({350, 350}), (Names{"Inner", "Back"}));

  // A mask stops hits outside it from reaching its children, not inside.
  panel->AddComponent<Mask>();
  EXPECT_EQ(Under({350, 350}), (Names{"Back"}));
  EXPECT_EQ(Under({150, 150}), (Names{"Inner", "Panel", "Back"}));

  // A filter on the graphic's own object.
  Hole* hole = inner->AddComponent<Hole>();
  EXPECT_EQ(Under({120, 120}), (Names{"Panel", "Back"}));
  EXPECT_EQ(Under({160, 160}), (Names{"Inner", "Panel", "Back"}));
  // The filter must go before the next checks: it would refuse x = 150 and keep Inner out of their
  // results.
  EngineObject::DestroyImmediate(hole);

  // A group that does not block hides its subtree; a nested group that ignores it shows again.
  CanvasGroup* group = panel->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_EQ(Under({150, 150}), (Names{"Back"}));
  CanvasGroup* own = inner->AddComponent<CanvasGroup>();
  own->ignoreParentGroups = true;
  // The group on Panel still hides Panel itself; only Inner, whose own group ignores it, comes
  // back.
  EXPECT_EQ(Under({150, 150}), (Names{"Inner", "Back"}));
  group->blocksRaycasts = true;
  group->interactable = false;
  EXPECT_FALSE(CanvasGroup::Interactable(*panel));
  EXPECT_TRUE(CanvasGroup::Interactable(*inner));  // ignores its parents

  // A nested canvas with its own sorting goes above a higher root canvas.
  GameObject* top = MakeCanvas("Top", 5);
  MakeRect("Cover", top, 0, 0, 800, 600);
  // Cover fills the screen at order 5, above the first canvas at 0.
  EXPECT_EQ(Under({150, 150}).front(), "Cover");
  Canvas* nested = inner->AddComponent<Canvas>();
  nested->overrideSorting = true;
  nested->sortingOrder = 10;
  EXPECT_EQ(Under({150, 150}).front(), "Inner");
  EXPECT_EQ(nested->renderOrder(), 10);
  nested->overrideSorting = false;
  // Without the override the nested canvas's own 10 is ignored and the first canvas's 0 counts.
  EXPECT_EQ(nested->renderOrder(), 0);
}

}  // namespace
