// Scrolling long lists: the items holding objects are exactly those inside the window wherever
// the view goes, and a steady scroll frame allocates nothing.
#include <gtest/gtest.h>

#include <random>

#include "ListTestSupport.h"
#include "Support/AllocationCounter.h"

namespace liststest {
namespace {

using LT = ListView::ListViewLayoutType;

class ListScroll : public ListTest {
 protected:
  void Fill(LT type, int n) {
    funcs->ItemEnter = [](Item) {};
    funcs->ItemRemove = [](Item) {};
    funcs->GetItemSize = [](Item i) { return float(20 + (i->index * 37) % 160); };
    Init(type, 10, 4, 50);
    list->FillContent(n);
  }
  void ExpectWindowHeld() const {
    for (const Item& it : list->itemList) {
      const bool inside = list->m_isPositive ? !(it->endPos < list->viewStartPos || it->startPos > list->viewEndPos)
                                             : !(it->endPos > list->viewStartPos || it->startPos < list->viewEndPos);
      ASSERT_EQ(it->HasGameObject(), inside) << "item " << it->index << " at " << list->containerLastPos;
    }
  }
};

TEST_F(ListScroll, EveryMoveHoldsExactlyTheItemsInsideTheWindow) {
  for (LT type : {LT::TopToBottom, LT::BottomToTop, LT::LeftToRight, LT::RightToLeft}) {
    SCOPED_TRACE(int(type));
    list->itemList.clear();
    Fill(type, 2000);
    const float sign = list->m_isPositive ? -1.0f : 1.0f;  // container moves against the items
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> jump(-list->totalSize * 0.1f, list->totalSize * 1.1f);
    float pos = 0;
    for (int step = 0; step < 300; ++step) {
      pos = step % 3 == 0 ? jump(rng) : pos + (step % 2 ? 5.0f : -3.0f);
      list->MovePanelToPos(sign * pos);
      ExpectWindowHeld();
    }
    // Single-item changes between moves keep it so.
    list->Insert(700);
    list->MovePanelToPos(sign * 30000);
    ExpectWindowHeld();
    list->RemoveAt(3);
    list->UpdateItemSize(900, 500);
    list->MovePanelToPos(sign * 31000);
    ExpectWindowHeld();
    for (auto& it : list->itemList) plat::DestroyImmediate(it->go.get());
  }
}

TEST_F(ListScroll, ASteadyScrollFrameAllocatesNothing) {
  Fill(LT::TopToBottom, 10000);
  Step();
  // Warm up: scroll the range down and up again so that the pools hold what the window needs
  // and every object has had its first recycling.
  for (int pass = 0; pass < 2; ++pass) {
    for (float y = 0; y < 4000; y += 5) {
      content->anchoredPosition.y = y;
      Step();
    }
    for (float y = 4000; y > 0; y -= 5) {
      content->anchoredPosition.y = y;
      Step();
    }
  }
  const std::uint64_t before = list->recycledCount();
  testsupport::StartCountingAllocations();
  for (float y = 0; y < 3000; y += 5) {
    content->anchoredPosition.y = y;
    Step();
  }
  const long allocations = testsupport::StopCountingAllocations();
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(list->recycledCount(), before);  // objects did come and go
  ExpectWindowHeld();
}

}  // namespace
}  // namespace liststest
