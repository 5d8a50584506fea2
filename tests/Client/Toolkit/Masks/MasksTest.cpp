// The guide highlight's mesh and touch pass-through, node layout groups (reversed for right
// alignment, the standard rules otherwise) and the vertical font gradient.
#include <gtest/gtest.h>

#include "Client/Toolkit/Masks/FontGradient.h"
#include "Client/Toolkit/Masks/GuideHighlightMask.h"
#include "Client/Toolkit/Masks/NodeLayoutGroup.h"
#include "Platform/UI/LayoutElement.h"
#include "Platform/UI/UITestSupport.h"

namespace {

using namespace plat;
using Client::FontGradient;
using Client::GuideHighlightMask;
using Client::NodeHorizontalLayoutGroup;
using Client::NodeVerticalLayoutGroup;

RectTransform& RT(GameObject* g) { return static_cast<RectTransform&>(g->transform()); }

class Masks : public uitest::UITest {
 protected:
  // Anchors and pivot stay at their defaults, which centre the rectangle on its own origin: a 1000
  // x 800 box has local corners from (-500, -400) to (500, 400).
  GameObject* Box(const std::string& name, GameObject* parent, Vector2 size) {
    GameObject* g = GameObject::CreateWith<RectTransform>(name, &parent->transform());
    RT(g).sizeDelta = size;
    return g;
  }
};

TEST_F(Masks, GuideMaskMeshLeavesTheHoleOpen) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* m = Box("Mask", canvas, {1000, 800});
  auto* mask = m->AddComponent<GuideHighlightMask>();
  mask->center = {100, 50};
  mask->size = {200, 100};
  mask->color = Color(0, 0, 0, 0.5f);
  VertexHelper vh;
  mask->PopulateMesh(vh);
  // Four bands of four vertices make 16, and two triangles per band make 4 * 6 = 24 indices. No
  // vertex is shared between bands.
  ASSERT_EQ(vh.currentVertCount(), 16);
  ASSERT_EQ(vh.currentIndexCount(), 24);
  // The hole spans x 0 to 200 and y 0 to 100: the centre (100, 50) plus and minus half the size
  // (200, 100). The left and right bands take the full height; the other two fill only the hole's
  // width, so no area is drawn twice, which would darken a half-transparent mask.
  const float want[16][2] = {{-500, -400}, {-500, 400}, {0, 400},   {0, -400},  // left band
                             {0, 100},     {0, 400},    {200, 400}, {200, 100},  // above the hole
                             {200, -400},  {200, 400},  {500, 400}, {500, -400},  // right band
                             {0, -400},    {0, 0},      {200, 0},   {200, -400}};  // below the hole
  for (int i = 0; i < 16; ++i) {
    EXPECT_FLOAT_EQ(vh.vertices()[i].position.x, want[i][0]) << i;
    EXPECT_FLOAT_EQ(vh.vertices()[i].position.y, want[i][1]) << i;
    EXPECT_EQ(vh.vertices()[i].color, Color32(0, 0, 0, 128));
  }
  // The fourth band starts at vertex 3 * 4 = 12, and its indices start at 3 * 6 = 18.
  const int tri[6] = {12, 13, 14, 14, 15, 12};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(vh.indices()[18 + i], tri[i]);
}

TEST_F(Masks, GuideMaskFollowsItsTargetAndLetsTouchesThrough) {
  MakeEventSystem();
  GameObject* canvas = MakeCanvas("Canvas");
  MakeRect("Below", canvas, 0, 0, 800, 600);
  GameObject* target = MakeRect("Target", canvas, 500, 400, 100, 50, false);
  GameObject* m = GameObject::CreateWith<RectTransform>("Mask", &canvas->transform());
  // Anchors at opposite corners with a zero sizeDelta stretch the mask over the whole canvas, so
  // it can catch touches anywhere outside the hole.
  RT(m).anchorMin = {0, 0};
  RT(m).anchorMax = {1, 1};
  RT(m).sizeDelta = {0, 0};
  auto* mask = m->AddComponent<GuideHighlightMask>();
  mask->SetArrow(&RT(target));
  mask->ForceUpdatePos();
  // The target's centre (550, 425) on the screen is (150, 125) from the canvas's centre.
  EXPECT_FLOAT_EQ(mask->center.x, 150);
  EXPECT_FLOAT_EQ(mask->center.y, 125);
  EXPECT_EQ(mask->size, Vector2(100, 50));
  EXPECT_TRUE(mask->verticesDirty());
  EXPECT_EQ(Under({550, 425}), (std::vector<std::string>{"Below"}));  // inside the target
  EXPECT_EQ(Under({100, 100}), (std::vector<std::string>{"Mask", "Below"}));
  // The frame's update follows a moved target.
  RT(target).anchoredPosition = {100, 100};
  Step();
  // The target now starts at 100, so its centre is 100 + 50 = 150, and 150 - 400 = -250. The step
  // alone does this, without ForceUpdatePos.
  EXPECT_FLOAT_EQ(mask->center.x, -250);

  // Created without a parent, this object has no canvas above it; ForceUpdatePos reports that once
  // instead of placing the hole.
  GameObject* loose = GameObject::CreateWith<RectTransform>("Loose");
  auto* lost = loose->AddComponent<GuideHighlightMask>();
  lost->ForceUpdatePos();
  EXPECT_EQ(Logged(LogType::Error, "Error!Can not find Canvas!"), 1);
}

// Three children A, B, C, 50 x 40 preferred, in a 300 x 300 group; the x (horizontal) or y
// (vertical) anchored positions.
template <class G>
std::vector<float> Place(GameObject* canvas, TextAnchor align, int axis) {
  GameObject* g = GameObject::CreateWith<RectTransform>("Group", &canvas->transform());
  RT(g).sizeDelta = {300, 300};
  auto* group = g->AddComponent<G>();
  group->childAlignment = align;
  // With expansion off each child keeps its preferred 50 along the axis, so three take 150 of the
  // 300 and the alignment decides where the spare 150 goes.
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  std::vector<GameObject*> kids;
  for (const char* n : {"A", "B", "C"}) {
    GameObject* k = GameObject::CreateWith<RectTransform>(n, &g->transform());
    auto* e = k->AddComponent<LayoutElement>();
    e->m_PreferredWidth = 50;
    e->m_PreferredHeight = 50;
    kids.push_back(k);
  }
  LayoutRebuilder::ForceRebuildLayoutImmediate(RT(g));
  std::vector<float> out;
  // Read in creation order, not in order on screen, so a reversed group shows up as a reversed
  // list. Axis 0 is x, 1 is y.
  for (GameObject* k : kids) out.push_back(RT(k).anchoredPosition[axis]);
  return out;
}

TEST_F(Masks, NodeGroupsReverseForRightAlignment) {
  GameObject* canvas = MakeCanvas("Canvas");
  // Horizontal: MiddleRight puts C, B, A from the left; MiddleLeft A, B, C.
  EXPECT_EQ(Place<NodeHorizontalLayoutGroup>(canvas, TextAnchor::MiddleRight, 0), (std::vector<float>{275, 225, 175}));
  // From the left the row starts at 0 and the children's centres lie at 25, 75 and 125. For a
  // right alignment it starts at 150, with C at 175, then B at 225 and A at 275.
  EXPECT_EQ(Place<NodeHorizontalLayoutGroup>(canvas, TextAnchor::MiddleLeft, 0), (std::vector<float>{25, 75, 125}));
  EXPECT_EQ(Place<NodeHorizontalLayoutGroup>(canvas, TextAnchor::UpperRight, 0), (std::vector<float>{275, 225, 175}));
  // Vertical: a right alignment stacks from the last child at the top (centred vertically).
  EXPECT_EQ(Place<NodeVerticalLayoutGroup>(canvas, TextAnchor::MiddleRight, 1), (std::vector<float>{-200, -150, -100}));
  // Y counts down from the group's top. Centred, 75 of the spare 150 lies above, so A sits at -(75
  // + 25) = -100.
  EXPECT_EQ(Place<NodeVerticalLayoutGroup>(canvas, TextAnchor::MiddleCenter, 1), (std::vector<float>{-100, -150, -200}));
  EXPECT_EQ(Place<NodeVerticalLayoutGroup>(canvas, TextAnchor::LowerRight, 1), (std::vector<float>{-275, -225, -175}));
}

// The node groups follow the standard groups' rules: the same layout for every control, expand
// and scale setting (the standard group reversed for right alignments).
TEST_F(Masks, NodeGroupsFollowTheStandardRules) {
  GameObject* canvas = MakeCanvas("Canvas");
  struct Case {
    bool control, expand, scale;
    TextAnchor align;
  } cases[] = {
      {true, true, false, TextAnchor::UpperLeft},    {true, false, false, TextAnchor::MiddleCenter},
      {false, true, false, TextAnchor::LowerLeft},   {false, false, false, TextAnchor::UpperCenter},
      {true, true, true, TextAnchor::MiddleLeft},    {false, false, true, TextAnchor::LowerCenter},
      {true, false, true, TextAnchor::MiddleRight},  {false, true, false, TextAnchor::UpperRight},
      {true, true, false, TextAnchor::LowerRight},
  };
  // Generic over the group type, so both groups of a pair get identical settings and children. It
  // ends with the rebuild, so whatever else a group needs must be set before the call.
  auto build = [&](auto* group, bool vertical, const Case& c) {
    group->childAlignment = c.align;
    group->padding = {5, 7, 3, 9};
    group->spacing = 4;
    group->childControlWidth = group->childControlHeight = c.control;
    group->childForceExpandWidth = group->childForceExpandHeight = c.expand;
    group->childScaleWidth = group->childScaleHeight = c.scale;
    GameObject* g = group->gameObject();
    RT(g).sizeDelta = {vertical ? 120.0f : 400.0f, vertical ? 400.0f : 120.0f};
    for (int i = 0; i < 4; ++i) {
      GameObject* k = GameObject::CreateWith<RectTransform>("K" + std::to_string(i), &g->transform());
      RT(k).sizeDelta = {30.0f + 10 * i, 20.0f + 5 * i};
      k->transform().SetLocalScale({1.0f + 0.5f * (i % 2), 1.5f - 0.25f * i, 1});
      auto* e = k->AddComponent<LayoutElement>();
      e->m_MinWidth = 10.0f * i;
      e->m_PreferredWidth = 40.0f + 15 * i;
      e->m_PreferredHeight = 25.0f + 5 * i;
      // A negative value leaves the property unset on a LayoutElement, so only the third child
      // asks for flexible width.
      e->m_FlexibleWidth = i == 2 ? 2.0f : -1.0f;
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(RT(g));
  };
  for (bool vertical : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(vertical ? "vertical " : "horizontal ") + std::to_string(static_cast<int>(c.align)) +
                   (c.control ? " control" : "") + (c.expand ? " expand" : "") + (c.scale ? " scale" : ""));
      GameObject* a = GameObject::CreateWith<RectTransform>("Node", &canvas->transform());
      GameObject* b = GameObject::CreateWith<RectTransform>("Standard", &canvas->transform());
      HorizontalOrVerticalLayoutGroup* std_;
      if (vertical) {
        build(a->AddComponent<NodeVerticalLayoutGroup>(), true, c);
        auto* s = b->AddComponent<VerticalLayoutGroup>();
        std_ = s;
        // The standard group reverses only when told, so the flag is derived here from the
        // alignment; the node group gets by with childAlignment alone. It must be set before
        // build, which already lays out.
        s->reverseArrangement = c.align == TextAnchor::MiddleRight || c.align == TextAnchor::UpperRight ||
                                c.align == TextAnchor::LowerRight;
        build(s, true, c);
      } else {
        build(a->AddComponent<NodeHorizontalLayoutGroup>(), false, c);
        auto* s = b->AddComponent<HorizontalLayoutGroup>();
        std_ = s;
        s->reverseArrangement = c.align == TextAnchor::MiddleRight || c.align == TextAnchor::UpperRight ||
                                c.align == TextAnchor::LowerRight;
        build(s, false, c);
      }
      // Children were created in the same order under both parents, so index i stands for the same
      // child in each.
      for (int i = 0; i < 4; ++i) {
        const RectTransform& x = static_cast<const RectTransform&>(*a->transform().GetChild(i));
        const RectTransform& y = static_cast<const RectTransform&>(*b->transform().GetChild(i));
        EXPECT_EQ(x.anchoredPosition, y.anchoredPosition) << i;
        EXPECT_EQ(x.sizeDelta, y.sizeDelta) << i;
      }
      auto* node = a->GetComponent<Client::NodeHorizontalOrVerticalLayoutGroup>();
      EXPECT_EQ(node->preferredWidth(), std_->preferredWidth());
      EXPECT_EQ(node->minHeight(), std_->minHeight());
    }
  }
}

TEST_F(Masks, NodeGroupWithTenThousandChildren) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* g = Box("Row", canvas, {300, 40});
  auto* group = g->AddComponent<NodeHorizontalLayoutGroup>();
  group->childAlignment = TextAnchor::MiddleRight;
  // With control off the group counts the children's own width of 2, as they carry no
  // LayoutElement to give a preferred one: 10000 * 2 = 20000.
  group->childControlWidth = false;
  group->childForceExpandWidth = false;
  for (int i = 0; i < 10000; ++i) Box("c", g, {2, 2});
  LayoutRebuilder::ForceRebuildLayoutImmediate(RT(g));
  EXPECT_FLOAT_EQ(group->preferredWidth(), 20000);
  // Reversed: the last child starts the row, the first ends it.
  EXPECT_FLOAT_EQ(RT(g->transform().GetChild(9999)->gameObject()).anchoredPosition.x, 1);
  // Child 0 comes after 9999 others: 9999 * 2 + 1 = 19999, the 1 being half its width. The row is
  // far wider than the group's 300, and it starts at the left edge despite the right alignment.
  EXPECT_FLOAT_EQ(RT(g->transform().GetChild(0)->gameObject()).anchoredPosition.x, 19999);
}

TEST_F(Masks, PropertySettersRebuildOnlyOnChange) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* g = Box("Row", canvas, {300, 40});
  auto* group = g->AddComponent<NodeHorizontalLayoutGroup>();
  EXPECT_TRUE(group->GetChildControlWidth());
  Box("A", g, {10, 10});
  Step();  // laid out in the late step
  const float x = RT(g->transform().GetChild(0)->gameObject()).sizeDelta.x;
  group->SetChildControlWidth(true);  // unchanged
  group->SetSpacing(0);
  // A marker width written straight to the child. Had either setter call above asked for a
  // rebuild, the next Step would overwrite it.
  RT(g->transform().GetChild(0)->gameObject()).sizeDelta.x = 1;
  Step();
  EXPECT_FLOAT_EQ(RT(g->transform().GetChild(0)->gameObject()).sizeDelta.x, 1);
  group->SetChildForceExpandWidth(false);
  Step();
  EXPECT_NE(RT(g->transform().GetChild(0)->gameObject()).sizeDelta.x, 1);
  (void)x;
}

TEST_F(Masks, FontGradientColoursByHeight) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* g = MakeRect("Label", canvas, 0, 0, 20, 10);
  auto* fx = g->AddComponent<FontGradient>();
  fx->topColor = Color32(200, 100, 0, 255);
  fx->bottomColor = Color32(0, 0, 100, 55);
  VertexHelper vh;
  g->GetComponent<Graphic>()->PopulateMesh(vh);
  ASSERT_EQ(vh.currentVertCount(), 4);
  // PopulateMesh already runs the attached effect, so the corners carry the gradient's colours
  // before ModifyMesh is called directly. The label is 10 high with its bottom at y = 0.
  for (const UIVertex& v : vh.vertices())
    EXPECT_EQ(v.color, v.position.y == 0 ? fx->bottomColor : fx->topColor) << v.position.y;
  UIVertex mid;
  mid.position = {3, 5, 0};
  vh.AddVert(mid);
  fx->ModifyMesh(vh);
  // Height 5 of 10 is halfway: red (0 + 200) / 2 = 100, green 50, blue (100 + 0) / 2 = 50, alpha
  // (55 + 255) / 2 = 155.
  EXPECT_EQ(vh.vertices()[4].color, Color32(100, 50, 50, 155));
  // Nothing for an empty mesh; a flat mesh takes the bottom colour; a disabled effect does nothing.
  VertexHelper empty;
  fx->ModifyMesh(empty);
  EXPECT_EQ(empty.currentVertCount(), 0);
  VertexHelper flat;
  flat.AddVert(mid);
  fx->ModifyMesh(flat);
  EXPECT_EQ(flat.vertices()[0].color, fx->bottomColor);
  fx->SetEnabled(false);
  VertexHelper off;
  g->GetComponent<Graphic>()->PopulateMesh(off);
  EXPECT_EQ(off.vertices()[0].color, Color32(255, 255, 255, 255));
}

}  // namespace
