// A frame of the window manager with 20 open windows allocates nothing once warm.
#include "Support/AllocationCounter.h"
#include "WindowTestSupport.h"

namespace uimgr_test {
namespace {

// Pasting the number into the name gives twenty distinct view types, Many00 to Many19, that share
// one template key, so a single Template call serves them all.
#define UIMGR_MANY(N) UIMGR_TEST_VIEW(Many##N, "ui/Shop")
UIMGR_MANY(00) UIMGR_MANY(01) UIMGR_MANY(02) UIMGR_MANY(03) UIMGR_MANY(04) UIMGR_MANY(05) UIMGR_MANY(06)
UIMGR_MANY(07) UIMGR_MANY(08) UIMGR_MANY(09) UIMGR_MANY(10) UIMGR_MANY(11) UIMGR_MANY(12) UIMGR_MANY(13)
UIMGR_MANY(14) UIMGR_MANY(15) UIMGR_MANY(16) UIMGR_MANY(17) UIMGR_MANY(18) UIMGR_MANY(19)

TEST_F(WindowTest, AFrameWithTwentyOpenWindowsAllocatesNothing) {
  Template("ui/Shop");
  const plat::Type* types[] = {
      &Many00::StaticType(), &Many01::StaticType(), &Many02::StaticType(), &Many03::StaticType(),
      &Many04::StaticType(), &Many05::StaticType(), &Many06::StaticType(), &Many07::StaticType(),
      &Many08::StaticType(), &Many09::StaticType(), &Many10::StaticType(), &Many11::StaticType(),
      &Many12::StaticType(), &Many13::StaticType(), &Many14::StaticType(), &Many15::StaticType(),
      &Many16::StaticType(), &Many17::StaticType(), &Many18::StaticType(), &Many19::StaticType()};
  std::vector<InfoPtr> open;
  for (std::size_t i = 0; i < std::size(types); ++i) {
    // Parity picks the layer and the remainder by 3 the mask: 0 is on the pop layer without a
    // mask, 1 on the window layer with one. That makes ten windows a layer, 13 of them masked.
    InfoPtr w = Record(*types[i], i % 2 ? Tavorine::UILayer::WindowLayer : Tavorine::UILayer::WindowPopLayer,
                       Tavorine::UIAddMode::Stack, Tavorine::UICloseMode::PopWin,
                       i % 3 ? Tavorine::EnumMaskStatus::kOnlyShow : Tavorine::EnumMaskStatus::kNone);
    ASSERT_TRUE(Open(w));
    open.push_back(w);
  }
  ASSERT_EQ(ui->uiStack.size(), 20u);
  // The pointer moves over the windows (ray casts) and rests.
  for (int i = 0; i < 10; ++i) script->PushMouse({float(100 + 10 * i), 300}, false);
  // Warm-up: the same ten moves and ten frames as the counted run, so storage that grows on first
  // use has grown before counting.
  Step(10);
  for (int i = 0; i < 10; ++i) script->PushMouse({float(100 + 10 * i), 300}, false);
  // Counting starts after the moves are queued, which keeps the script's own allocations out.
  testsupport::StartCountingAllocations();
  Step(10);
  const long n = testsupport::StopCountingAllocations();
  EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace uimgr_test
