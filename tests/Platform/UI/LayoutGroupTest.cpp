// Layout groups: rows with preferred and flexible sizes, padding, spacing and alignment; grids
// by corner; texts reporting their wrapped height; rebuilding in the late step.
#include "Platform/UI/LayoutGroup.h"
#include "Platform/UI/Text.h"
#include "UITestSupport.h"

namespace {

using namespace plat;
using uitest::UITest;

using Layout = UITest;

// The cast is unchecked, so the object must have been created with a RectTransform, as Box does.
RectTransform& RT(GameObject* g) { return static_cast<RectTransform&>(g->transform()); }

GameObject* Box(const char* name, GameObject* parent, Vector2 size) {
  GameObject* g = GameObject::CreateWith<RectTransform>(name, &parent->transform());
  RT(g).sizeDelta = size;
  return g;
}

LayoutElement* Prefer(GameObject* g, float width, float height = -1) {
  auto* e = g->AddComponent<LayoutElement>();
  e->m_PreferredWidth = width;
  e->m_PreferredHeight = height;
  return e;
}

TEST_F(Layout, HorizontalRowTable) {
  GameObject* canvas = MakeCanvas("Canvas");
  // The preferred width is 10 + 50 + 10 + 70 + 10 = 150 of 300, and x is a child's centre. Left: A
  // spans 10 to 60, centre 35, and B 70 to 140, centre 105. Centred: half the surplus of 150 moves
  // both by 75. Expanded: each child gains 75, so A spans 10 to 135 and B 145 to 290.
  struct Case {
    const char* what;
    TextAnchor align;
    bool expandWidth;
    float ax, aw, bx, bw;  // anchored x and width of the two children
  } cases[] = {
      {"preferred sizes, left", TextAnchor::UpperLeft, false, 35, 50, 105, 70},
      {"preferred sizes, centred", TextAnchor::MiddleCenter, false, 110, 50, 180, 70},
      {"flexible share of the surplus", TextAnchor::UpperLeft, true, 72.5f, 125, 217.5f, 145},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* row = Box("Row", canvas, {300, 100});
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->padding = {10, 10, 5, 5};
    h->spacing = 10;
    h->childAlignment = c.align;
    h->childForceExpandWidth = c.expandWidth;
    GameObject* a = Box("A", row, {1, 1});
    GameObject* b = Box("B", row, {1, 1});
    Prefer(a, 50);
    Prefer(b, 70);
    // Neither this inactive child nor the ignored one may take space or spacing; either would
    // raise the preferred width above 150.
    Box("Hidden", row, {1, 1})->SetActive(false);
    Prefer(Box("Ignored", row, {1, 1}), 500)->ignoreLayout = true;
    LayoutRebuilder::ForceRebuildLayoutImmediate(RT(row));
    EXPECT_FLOAT_EQ(RT(a).anchoredPosition.x, c.ax);
    EXPECT_FLOAT_EQ(RT(a).sizeDelta.x, c.aw);
    EXPECT_FLOAT_EQ(RT(b).anchoredPosition.x, c.bx);
    EXPECT_FLOAT_EQ(RT(b).sizeDelta.x, c.bw);
    // Across the row: the inner height, below the top padding.
    EXPECT_FLOAT_EQ(RT(a).sizeDelta.y, 90);
    // The inner height is 100 - 5 - 5 = 90, so the centre lies 5 + 45 = 50 below the top edge.
    EXPECT_FLOAT_EQ(RT(a).anchoredPosition.y, -50);
    // The children set no minimum width, which leaves the padding of 20 and the spacing of 10.
    EXPECT_FLOAT_EQ(h->minWidth(), 30);
    EXPECT_FLOAT_EQ(h->preferredWidth(), 150);
    EngineObject::DestroyImmediate(row);
  }
}

TEST_F(Layout, GridCornersAndCounts) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* grid = Box("Grid", canvas, {320, 300});
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 50};
  g->spacing = {10, 10};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 3;
  std::vector<GameObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(Box("Cell", grid, {1, 1}));
  // Five cells in three columns fill two rows, and the last cell is the second of its row. From
  // the upper left its centre is at 110 + 50 = 160 across and 60 + 25 = 85 down. From the lower
  // right the first cell takes column three of the bottom row, at 220 + 50 = 270, and the last one
  // moves to the top row.
  struct Case {
    GridLayoutGroup::Corner corner;
    Vector2 first, last;
  } cases[] = {
      {GridLayoutGroup::Corner::UpperLeft, {50, -25}, {160, -85}},
      {GridLayoutGroup::Corner::LowerRight, {270, -85}, {160, -25}},
  };
  for (const Case& c : cases) {
    g->startCorner = c.corner;
    LayoutRebuilder::ForceRebuildLayoutImmediate(RT(grid));
    EXPECT_TRUE(RT(cells.front()).anchoredPosition == c.first) << RT(cells.front()).anchoredPosition.x;
    EXPECT_TRUE(RT(cells.back()).anchoredPosition == c.last) << RT(cells.back()).anchoredPosition.y;
    EXPECT_TRUE(RT(cells.back()).sizeDelta == Vector2(100, 50));
  }
  EXPECT_FLOAT_EQ(g->preferredWidth(), 320);
  EXPECT_FLOAT_EQ(g->minHeight(), 110);
  // Screen placement follows: the first cell hangs from the grid's top-left corner.
  g->startCorner = GridLayoutGroup::Corner::UpperLeft;
  // The loop left the cells in LowerRight order, so they must be placed again before their screen
  // rectangles are read.
  LayoutRebuilder::ForceRebuildLayoutImmediate(RT(grid));
  const Rect gr = RT(grid).screenRect(), cr = RT(cells.front()).screenRect();
  EXPECT_FLOAT_EQ(cr.xMin(), gr.xMin());
  EXPECT_FLOAT_EQ(cr.yMax(), gr.yMax());
}

TEST_F(Layout, ColumnsTakeTheWrappedHeightOfTextsAndRebuildInTheLateStep) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* column = Box("Column", canvas, {50, 200});
  auto* v = column->AddComponent<VerticalLayoutGroup>();
  // Otherwise the label would be stretched over the column's spare height and its wrapped height
  // would not show.
  v->childForceExpandHeight = false;
  GameObject* label = Box("Label", column, {100, 100});
  Text* t = label->AddComponent<Text>();
  t->fontSize = 10;
  t->SetText("aaaa bbbb cccc");
  Step();  // laid out in the late step
  EXPECT_FLOAT_EQ(RT(label).sizeDelta.x, 50);
  // A character is 5 wide at this font size. "aaaa bbbb" takes 45 of 50 and "cccc" wraps; at width
  // 100 the whole text takes 70 and fits on one line.
  EXPECT_FLOAT_EQ(RT(label).sizeDelta.y, 20);  // two lines at width 50
  EXPECT_FLOAT_EQ(RT(label).anchoredPosition.y, -10);
  EXPECT_FLOAT_EQ(v->preferredHeight(), 20);
  // The column grows: the next late step lays it out again.
  RT(column).sizeDelta.x = 100;
  Step();
  EXPECT_FLOAT_EQ(RT(label).sizeDelta.x, 100);
  EXPECT_FLOAT_EQ(RT(label).sizeDelta.y, 10);

  // A fitter sizes a label to its text: unwrapped width, then the height at that width.
  GameObject* tag = Box("Tag", canvas, {10, 10});
  Text* tt = tag->AddComponent<Text>();
  tt->fontSize = 10;
  tt->SetText("ab cd");
  auto* fit = tag->AddComponent<ContentSizeFitter>();
  fit->horizontalFit = fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Step();
  EXPECT_FLOAT_EQ(RT(tag).rect().width, 25);
  EXPECT_FLOAT_EQ(RT(tag).rect().height, 10);
  tt->SetText("ab cd ef");
  Step();
  // Eight characters of 5 make 40. The fitter's earlier width of 25 does not make the longer text
  // wrap.
  EXPECT_FLOAT_EQ(RT(tag).rect().width, 40);
}

}  // namespace
