// Mirrored layouts: the self-inverse flags, their application at creation by language, and the
// safe-area margins with their insets and orientation changes.
#include <gtest/gtest.h>

#include "Client/Toolkit/Language/LanguageUtils.h"
#include "Client/Toolkit/Layout/ArabLayoutCompment.h"
#include "Client/Toolkit/Layout/BangLayoutCompment.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/LayoutGroup.h"
#include "Platform/UI/Selectable.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UITestSupport.h"
#include "Tavorine/Core/CoreUtils.h"

namespace {

using Client::ArabLayoutCompment;
using Client::BangLayoutCompment;
using Client::LanguageUtils;
using A = ArabLayoutCompment;
using B = BangLayoutCompment;

// Fixture for both layout components. It starts in language 1, the one language for which creation
// leaves a node unmirrored, so tests see authored placements unless they change the language. The
// language, the inset source and the screen scale are global and are put back in TearDown.
class Layouts : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas("Canvas");
    LanguageUtils::language = 1;
  }
  void TearDown() override {
    LanguageUtils::language = LanguageUtils::kUnknown;
    BangLayoutCompment::SetSafeAreaSource(nullptr);
    Tavorine::CoreUtils::setScreenScale(1.0f);
    UITest::TearDown();
  }
  // Starts from the current settings so that only the size and the editor switch change. Width
  // against height decides the orientation the components see: 2340 x 1080 reads as 3 and 1080 x
  // 2340 as 1.
  void Screen(int w, int h, bool editor = false) {
    plat::AppSettings s = plat::Application::Settings();
    s.screenWidth = w;
    s.screenHeight = h;
    s.editor = editor;
    plat::Application::Configure(s);
  }
  // The cast is unchecked, so pass only objects whose transform is a RectTransform, as those from
  // MakeRect are.
  plat::RectTransform& Rect(plat::GameObject* g) { return static_cast<plat::RectTransform&>(g->transform()); }
  // A node made inactive so that its authored flags are in place before its creation hook.
  template <class C>
  std::pair<plat::GameObject*, C*> Node(std::int32_t flags) {
    // The flags are written straight to the field, because SetStyle could apply them at once. The
    // caller activates the node when its flags and placement are ready, and that is when the
    // creation hook runs.
    plat::GameObject* g = MakeRect("Node", canvas, 20, 5, 100, 50, false);
    g->SetActive(false);
    C* c = g->AddComponent<C>();
    // The two components name their flag field differently, and the branch that does not fit C is
    // discarded at compile time, so it need not compile for that type.
    if constexpr (std::is_same_v<C, ArabLayoutCompment>) c->_arab_Layout = flags;
    else c->_bang_Layout = flags;
    return {g, c};
  }
  plat::GameObject* canvas = nullptr;
};

TEST_F(Layouts, PosXMirrorsThePlacement) {
  plat::GameObject* g = MakeRect("Node", canvas, 20, 5, 100, 50, false);
  auto& rt = Rect(g);
  // Mirroring swaps the roles of the horizontal anchors: the new minimum is 1 - 0.3 = 0.7 and the
  // new maximum 1 - 0 = 1, so the minimum stays below the maximum. The pivot goes from 0 to 1, and
  // the vertical values are untouched.
  rt.anchorMin = {0, 0};
  rt.anchorMax = {0.3f, 1};
  rt.pivot = {0, 0.5f};
  rt.anchoredPosition = {20, 5};
  const plat::Vector3 p = A::CalculateArabLayoutStyle_PosX(rt);
  EXPECT_FLOAT_EQ(rt.anchorMin.x, 0.7f);
  EXPECT_FLOAT_EQ(rt.anchorMin.y, 0.0f);
  EXPECT_FLOAT_EQ(rt.anchorMax.x, 1.0f);
  EXPECT_FLOAT_EQ(rt.anchorMax.y, 1.0f);
  EXPECT_FLOAT_EQ(rt.pivot.x, 1.0f);
  EXPECT_FLOAT_EQ(rt.pivot.y, 0.5f);
  // The mirrored position is handed back as a value while the anchors and pivot are changed in
  // place.
  EXPECT_EQ(p, plat::Vector3(-20, 5, 0));
  EXPECT_EQ(rt.anchoredPosition, plat::Vector2(20, 5));  // the caller assigns it
}

TEST_F(Layouts, FlagsApplyAtOnceOnlyInPreview) {
  auto [g, c] = Node<ArabLayoutCompment>(0);
  g->SetActive(true);  // language 1: authored state kept
  auto& rt = Rect(g);
  EXPECT_FALSE(c->GetStyle(A::ArabLayoutStyle_Preview));
  c->SetStyle(A::ArabLayoutStyle_PosX, true);  // Preview clear: only the flag
  EXPECT_EQ(rt.anchoredPosition, plat::Vector2(20, 5));
  EXPECT_TRUE(c->GetStyle(A::ArabLayoutStyle_PosX));
  c->SetStyle(A::ArabLayoutStyle_Preview, true);  // applies every set flag
  EXPECT_EQ(rt.anchoredPosition, plat::Vector2(-20, 5));
  // The same mirroring run a second time undoes the first, so clearing a flag in preview brings
  // -20 back to 20.
  c->SetStyle(A::ArabLayoutStyle_PosX, false);  // Preview set: taken back at once
  EXPECT_EQ(rt.anchoredPosition, plat::Vector2(20, 5));
  c->SetStyle(A::ArabLayoutStyle_PosX, true);
  EXPECT_EQ(rt.anchoredPosition, plat::Vector2(-20, 5));
  // Because each action is its own inverse, applying it again here would wrongly return the node
  // to 20; an unchanged flag must therefore do nothing.
  c->SetStyle(A::ArabLayoutStyle_PosX, true);  // already set: nothing
  EXPECT_EQ(rt.anchoredPosition, plat::Vector2(-20, 5));
  c->SetStyle(A::ArabLayoutStyle_Preview, false);
  EXPECT_EQ(rt.anchoredPosition, plat::Vector2(20, 5));
  // Leaving preview takes the placement back but keeps the PosX flag, so the authored choice
  // survives for the next preview.
  EXPECT_EQ(c->ArabLayout(), A::ArabLayoutStyle_PosX);
}

TEST_F(Layouts, EachActionAndItsComponent) {
  plat::GameObject* g = MakeRect("Node", canvas, 0, 0, 100, 50, false);
  auto* c = g->AddComponent<ArabLayoutCompment>();
  // Missing components and unlisted flags report false and change nothing.
  for (auto f : {A::ArabLayoutStyle_TextAlignX, A::ArabLayoutStyle_ImageFlipX, A::ArabLayoutStyle_LoadingBarFlipX,
                 A::ArabLayoutStyle_ListViewFlipX, A::ArabLayoutStyle_GridLayoutGroupFlipX,
                 A::ArabLayoutStyle_LayoutGroupFlipX, static_cast<A::ArabLayoutStyle>(4)})
    EXPECT_FALSE(c->UpdateArabLayout(f)) << int(f);
  // Preview is a state that governs the other flags and has no action of its own, so it reports
  // false like an unlisted flag.
  EXPECT_FALSE(c->UpdateArabLayout(A::ArabLayoutStyle_Preview));

  // From here the node has a text, so the flag that reported false above now finds its component.
  auto* text = g->AddComponent<plat::Text>();
  struct Row {
    plat::TextAnchor in, out;
  };
  using T = plat::TextAnchor;
  // Left and right change places within the same row of the anchor. Centred anchors map to
  // themselves and still report true, since the result says that the component was found, not that
  // a value changed.
  for (const Row& r : {Row{T::UpperLeft, T::UpperRight}, Row{T::MiddleRight, T::MiddleLeft}, Row{T::LowerLeft, T::LowerRight},
                       Row{T::MiddleCenter, T::MiddleCenter}, Row{T::UpperCenter, T::UpperCenter}}) {
    text->alignment = r.in;
    EXPECT_TRUE(c->UpdateArabLayout(A::ArabLayoutStyle_TextAlignX));
    EXPECT_EQ(text->alignment, r.out);
  }

  // Image and node flips act on the same scale: together they cancel.
  plat::GameObject* img = MakeRect("Image", canvas, 0, 0, 10, 10, false);
  img->AddComponent<plat::Image>();
  auto* ci = img->AddComponent<ArabLayoutCompment>();
  EXPECT_TRUE(ci->UpdateArabLayout(A::ArabLayoutStyle_ImageFlipX));
  EXPECT_EQ(img->transform().localScale(), plat::Vector3(-1, 1, 1));
  EXPECT_TRUE(ci->UpdateArabLayout(A::ArabLayoutStyle_NodeFlipX));
  EXPECT_EQ(img->transform().localScale(), plat::Vector3(1, 1, 1));
  // Setting the field leaves the node as it is; turning preview on then runs all three actions.
  // The two scale flips give 1, -1, 1, and the rotation goes from 30 to -30, which is read back as
  // 330.
  ci->_arab_Layout = A::ArabLayoutStyle_ImageFlipX | A::ArabLayoutStyle_NodeFlipX | A::ArabLayoutStyle_RotateFlip;
  img->transform().SetLocalEulerAngles({0, 0, 30});
  ci->SetStyle(A::ArabLayoutStyle_Preview, true);
  EXPECT_EQ(img->transform().localScale(), plat::Vector3(1, 1, 1));
  EXPECT_NEAR(img->transform().localEulerAngles().z, 330.0f, 1e-3f);  // -30
  ci->SetStyle(A::ArabLayoutStyle_Preview, false);
  EXPECT_NEAR(img->transform().localEulerAngles().z, 30.0f, 1e-3f);

  // Grid start corner and child alignment; with the layout-group flag too the alignment swaps cancel.
  plat::GameObject* gridNode = MakeRect("Grid", canvas, 0, 0, 10, 10, false);
  auto* grid = gridNode->AddComponent<plat::GridLayoutGroup>();
  auto* cg = gridNode->AddComponent<ArabLayoutCompment>();
  using C = plat::GridLayoutGroup::Corner;
  // Each grid flip swaps this alignment as well as the start corner, so the four passes of the
  // loop below leave it where it began.
  grid->childAlignment = T::MiddleLeft;
  for (auto [in, out] : {std::pair{C::UpperLeft, C::UpperRight}, std::pair{C::UpperRight, C::UpperLeft},
                         std::pair{C::LowerLeft, C::LowerRight}, std::pair{C::LowerRight, C::LowerLeft}}) {
    grid->startCorner = in;
    EXPECT_TRUE(cg->UpdateArabLayout(A::ArabLayoutStyle_GridLayoutGroupFlipX));
    EXPECT_EQ(grid->startCorner, out);
  }
  EXPECT_EQ(grid->childAlignment, T::MiddleLeft);  // swapped four times
  // The loop ends with the corner at LowerLeft, so it is set again to give the combined flags a
  // known start. The corner is flipped once by the grid flag, while the alignment is swapped by
  // both.
  grid->startCorner = C::UpperLeft;
  cg->_arab_Layout = A::ArabLayoutStyle_GridLayoutGroupFlipX | A::ArabLayoutStyle_LayoutGroupFlipX;
  cg->SetStyle(A::ArabLayoutStyle_Preview, true);
  EXPECT_EQ(grid->startCorner, C::UpperRight);
  EXPECT_EQ(grid->childAlignment, T::MiddleLeft);
  plat::GameObject* rowNode = MakeRect("Row", canvas, 0, 0, 10, 10, false);
  auto* row = rowNode->AddComponent<plat::HorizontalLayoutGroup>();
  auto* cr = rowNode->AddComponent<ArabLayoutCompment>();
  row->childAlignment = T::LowerRight;
  EXPECT_TRUE(cr->UpdateArabLayout(A::ArabLayoutStyle_LayoutGroupFlipX));
  EXPECT_EQ(row->childAlignment, T::LowerLeft);

  plat::GameObject* bar = MakeRect("Bar", canvas, 0, 0, 10, 10, false);
  auto* slider = bar->AddComponent<plat::Slider>();
  auto* cs = bar->AddComponent<ArabLayoutCompment>();
  using D = plat::Slider::Direction;
  // A vertical bar has no left or right to exchange, so its direction stays, though the call still
  // reports that it found a slider.
  for (auto [in, out] : {std::pair{D::LeftToRight, D::RightToLeft}, std::pair{D::RightToLeft, D::LeftToRight},
                         std::pair{D::BottomToTop, D::BottomToTop}}) {
    slider->direction = in;
    EXPECT_TRUE(cs->UpdateArabLayout(A::ArabLayoutStyle_LoadingBarFlipX));
    EXPECT_EQ(slider->direction, out);
  }
}

// Whether a node ends mirrored depends on the language alone, not on the state it was saved in.
// For language 1 a template saved in preview goes from -20 back to 20 and loses the flag; for
// language 10 it stays at -20, since mirroring it again would undo it.
TEST_F(Layouts, CreationMirrorsForEveryLanguageButArabic) {
  struct Row {
    int language;
    bool authoredPreview, mirrored;
  };
  for (const Row& r : {Row{1, false, false}, Row{10, false, true}, Row{1, true, false}, Row{10, true, true}}) {
    SCOPED_TRACE(std::to_string(r.language) + (r.authoredPreview ? " previewed" : ""));
    LanguageUtils::language = r.language;
    // The 1 is the Preview bit, combined with PosX as a saved template would hold it.
    auto [g, c] = Node<ArabLayoutCompment>(A::ArabLayoutStyle_PosX | (r.authoredPreview ? 1 : 0));
    // A template saved in the previewed state carries the mirrored placement.
    if (r.authoredPreview) Rect(g).anchoredPosition = {-20, 5};
    g->SetActive(true);
    EXPECT_EQ(c->GetStyle(A::ArabLayoutStyle_Preview), r.mirrored);
    EXPECT_EQ(Rect(g).anchoredPosition.x, r.mirrored ? -20.0f : 20.0f);
  }
  // In the authoring tool nothing happens at creation.
  Screen(800, 600, true);
  // Language 10 would mirror at run time, so a clear Preview flag below shows that it is the
  // editor switch that holds creation back.
  LanguageUtils::language = 10;
  auto [g, c] = Node<ArabLayoutCompment>(A::ArabLayoutStyle_PosX);
  g->SetActive(true);
  EXPECT_FALSE(c->GetStyle(A::ArabLayoutStyle_Preview));
}

TEST_F(Layouts, SafeAreaMarginsWithTheDefaultInsets) {
  Screen(800, 600, true);  // authoring tool: the default insets (88, 88, 0, 42)
  auto [g, c] = Node<BangLayoutCompment>(B::BangLayoutStyle_Left | B::BangLayoutStyle_Right | B::BangLayoutStyle_Bottom |
                                         B::BangLayoutStyle_Top | B::BangLayoutStyle_LeftImage | B::BangLayoutStyle_RightImage);
  g->SetActive(true);
  // The insets are ordered left, right, top, bottom, as the edge checks below bear out: 88 on both
  // sides, nothing at the top and 42 at the bottom.
  EXPECT_EQ(c->SafeAreaInsets, plat::Vector4(88, 88, 0, 42));
  // A margin panel adopted by the authoring sequence.
  plat::GameObject* panel = MakeRect("Panel", canvas, 0, 0, 100, 50, false);
  MakeRect("Left", panel, 0, 0, 0, 50, false);
  MakeRect("Right", panel, 0, 0, 0, 50, false);
  // Adopting the panel renames it, and its children Left and Right serve as the strips whose
  // widths follow the side insets.
  c->AddFeature(panel);
  EXPECT_EQ(panel->name(), "BangMargin");
  auto& rt = Rect(g);
  // The starting offsets are read before preview is switched on, so every later check is a
  // difference from the authored edges.
  const plat::Vector2 lo = rt.offsetMin(), hi = rt.offsetMax(), plo = Rect(panel).offsetMin();
  c->SetStyle(B::BangLayoutStyle_Preview, true);
  EXPECT_EQ(rt.offsetMin(), lo + plat::Vector2(88, 42));
  EXPECT_EQ(rt.offsetMax(), hi - plat::Vector2(88, 0));  // Top: inset 0, nothing
  // The panel's bottom edge moves down by the same 42 that the node's bottom edge moved up.
  EXPECT_EQ(Rect(panel).offsetMin(), plo - plat::Vector2(0, 42));
  EXPECT_FLOAT_EQ(c->marginLeft()->sizeDelta.x, 88);
  EXPECT_FLOAT_EQ(c->marginRight()->sizeDelta.x, 88);
  // An inset of 0 leaves nothing to apply, and the call reports that with false.
  EXPECT_FALSE(c->UpdateBangLayout(B::BangLayoutStyle_Top));
  c->SetStyle(B::BangLayoutStyle_Preview, true);  // already applied: not applied twice
  EXPECT_EQ(rt.offsetMin(), lo + plat::Vector2(88, 42));
  c->SetStyle(B::BangLayoutStyle_Right, false);  // taken back at once
  EXPECT_EQ(rt.offsetMax(), hi);
  // Right was already taken back above, so leaving preview must undo only the remaining flags; a
  // second undo would push the right edge 88 past its authored place.
  c->SetStyle(B::BangLayoutStyle_Preview, false);
  EXPECT_EQ(rt.offsetMin(), lo);
  EXPECT_EQ(rt.offsetMax(), hi);
  // Without a template the panel is let go (and shown) before the edges are taken back, so its
  // own bottom edge stays where the margins put it (as written).
  EXPECT_EQ(Rect(panel).offsetMin(), plo - plat::Vector2(0, 42));
  EXPECT_EQ(c->marginPanel(), nullptr);
  EXPECT_TRUE(panel->activeSelf());
}

// Unlike an adopted panel, one copied from the template belongs to the component: preview makes it
// as a child of the node, and leaving preview destroys it at once, so even a search by name finds
// nothing.
TEST_F(Layouts, MarginTemplateMadeAndDestroyed) {
  Screen(800, 600, true);
  plat::GameObject* tmpl = MakeRect("Tmpl", canvas, 0, 0, 100, 50, false);
  MakeRect("Left", tmpl, 0, 0, 0, 50, false);
  MakeRect("Right", tmpl, 0, 0, 0, 50, false);
  // The template is hidden as a real one would be; the component works on a copy and only holds a
  // weak reference to this object.
  tmpl->SetActive(false);
  auto [g, c] = Node<BangLayoutCompment>(B::BangLayoutStyle_LeftImage);
  c->marginTemplate = plat::MakeWeak(tmpl);
  g->SetActive(true);
  c->SetStyle(B::BangLayoutStyle_Preview, true);
  ASSERT_NE(c->marginPanel(), nullptr);
  EXPECT_EQ(c->marginPanel()->gameObject()->name(), "BangMargin");
  EXPECT_EQ(c->marginPanel()->parent(), &g->transform());
  EXPECT_FLOAT_EQ(c->marginLeft()->sizeDelta.x, 88);
  c->SetStyle(B::BangLayoutStyle_Preview, false);
  EXPECT_EQ(c->marginPanel(), nullptr);
  EXPECT_EQ(g->transform().Find("BangMargin"), nullptr);
}

TEST_F(Layouts, AtRunTimeWithoutInsetsTheComponentSwitchesOff) {
  auto [g, c] = Node<BangLayoutCompment>(B::BangLayoutStyle_Preview | B::BangLayoutStyle_Left);
  auto& rt = Rect(g);
  // 88 is the default left inset. The platform reports zero insets here, so the amount to take
  // back cannot come from them; the component falls back on the default one to undo what was
  // saved.
  rt.SetOffsetMin(rt.offsetMin() + plat::Vector2(88, 0));  // saved with the margins applied
  const plat::Vector2 saved = rt.offsetMin();
  g->SetActive(true);
  EXPECT_EQ(Logged(plat::LogType::Log, "SafeArea:(0.00, 0.00, 0.00, 0.00)"), 1);
  EXPECT_EQ(rt.offsetMin(), saved - plat::Vector2(88, 0));  // the saved preview taken back
  EXPECT_FALSE(c->GetStyle(B::BangLayoutStyle_Preview));
  EXPECT_FALSE(c->enabled());
  // With no insets there is nothing to keep clear of, so the authoring call declines to add a
  // component.
  EXPECT_EQ(B::BeginAddFeacture(MakeRect("Other", canvas, 0, 0, 1, 1, false)), nullptr);
  // Without an edge flag it only logs.
  auto [g2, c2] = Node<BangLayoutCompment>(B::BangLayoutStyle_Preview);
  g2->SetActive(true);
  EXPECT_TRUE(c2->enabled());
  // The shorter text matches the line of the first node as well, so two means one line from each
  // node.
  EXPECT_EQ(Logged(plat::LogType::Log, "SafeArea:"), 2);
}

TEST_F(Layouts, InsetsFromThePlatformFollowTheOrientation) {
  // Landscape: the cut-out on the sides; portrait: at the top and bottom.
  BangLayoutCompment::SetSafeAreaSource([] {
    return B::CurrentOrientation() == 3 ? plat::Vector4(40, 30, 0, 10) : plat::Vector4(0, 0, 50, 20);
  });
  // Scale and screen are set before the node becomes active, because creation already reads the
  // insets. The source's values are multiplied by the scale: (40, 30, 0, 10) becomes (80, 60, 0,
  // 20).
  Tavorine::CoreUtils::setScreenScale(2.0f);
  Screen(2340, 1080);
  auto [g, c] = Node<BangLayoutCompment>(B::BangLayoutStyle_Left | B::BangLayoutStyle_Right | B::BangLayoutStyle_Top |
                                         B::BangLayoutStyle_Bottom);
  auto& rt = Rect(g);
  const plat::Vector2 lo = rt.offsetMin(), hi = rt.offsetMax();
  g->SetActive(true);
  EXPECT_TRUE(c->enabled());
  EXPECT_EQ(c->SafeAreaInsets, plat::Vector4(80, 60, 0, 20));
  EXPECT_EQ(c->screenOrientation(), 3);
  EXPECT_EQ(rt.offsetMin(), lo + plat::Vector2(80, 20));
  EXPECT_EQ(rt.offsetMax(), hi - plat::Vector2(60, 0));
  Step();  // same orientation: nothing
  EXPECT_EQ(rt.offsetMin(), lo + plat::Vector2(80, 20));
  Screen(1080, 2340);
  // Changing the screen alone moves nothing; the component notices the new orientation during a
  // step.
  Step();
  EXPECT_EQ(c->screenOrientation(), 1);
  EXPECT_EQ(c->SafeAreaInsets, plat::Vector4(0, 0, 100, 40));
  // The landscape margins come off before the portrait ones go on. The left edge is back at its
  // start and the bottom is at 40; without the undo they would be at 80 and 60.
  EXPECT_EQ(rt.offsetMin(), lo + plat::Vector2(0, 40));
  EXPECT_EQ(rt.offsetMax(), hi - plat::Vector2(0, 100));
  EXPECT_TRUE(c->GetStyle(B::BangLayoutStyle_Preview));
  // The authoring sequence adds the component once.
  plat::GameObject* other = MakeRect("Other", canvas, 0, 0, 1, 1, false);
  BangLayoutCompment* added = B::BeginAddFeacture(other);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(B::BeginAddFeacture(other), nullptr);
  // The flags are chosen between the two calls, since the second one applies them. Top moves the
  // edge down by the scaled portrait inset, 50 * 2 = 100.
  added->_bang_Layout = B::BangLayoutStyle_Top;
  const plat::Vector2 ohi = Rect(other).offsetMax();
  added->EndAddFeacture();
  EXPECT_EQ(Rect(other).offsetMax(), ohi - plat::Vector2(0, 100));
}

}  // namespace
