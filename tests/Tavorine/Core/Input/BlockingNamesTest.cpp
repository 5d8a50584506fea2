// The naming rules of blocking panels.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "Tavorine/Core/Input/BlockingNames.h"

namespace {

using Tavorine::BlockingNames;
using Names = std::vector<std::string_view>;

// Each row gives the selected blocker, the names under the pointer and the expected answer. For
// the special blocker both order and number matter: FTEButton, BLOCK_UI_ONLY_WITHOUT_COLLECT,
// Vimble_PopUp_Res gives false, but the same three names with the first two swapped, or with Bg
// added below them, give true.
TEST(BlockingNames, WhetherTheSelectedBlockerCountsAsInterface) {
  struct Case {
    std::string_view selected;
    Names under;  // topmost first
    // False means that the selected blocker leaves the pointer to the world. For BLOCK_UI_ONLY an
    // empty list still gives true.
    bool touchesUI;
  };
  const Case cases[] = {
      // a plain blocker: alone under the pointer it lets the world through
      {"BLOCK_UI_ONLY", {"BLOCK_UI_ONLY"}, false},
      {"BLOCK_UI_ONLY_Guide", {"BLOCK_UI_ONLY_Other"}, false},
      {"BLOCK_UI_ONLY", {"Button"}, true},
      {"BLOCK_UI_ONLY", {}, true},
      {"BLOCK_UI_ONLY", {"BLOCK_UI_ONLY", "Bg"}, true},
      // the special blocker
      {"BLOCK_UI_ONLY_WITHOUT_COLLECT", {"BLOCK_UI_ONLY_WITHOUT_COLLECT"}, false},
      {"BLOCK_UI_ONLY_WITHOUT_COLLECT", {"BLOCK_UI_ONLY_WITHOUT_COLLECT_2"}, false},
      {"BLOCK_UI_ONLY_WITHOUT_COLLECT", {"BLOCK_UI_ONLY"}, true},
      {"BLOCK_UI_ONLY_WITHOUT_COLLECT", {"FTEButton", "BLOCK_UI_ONLY_WITHOUT_COLLECT", "Vimble_PopUp_Res"}, false},
      {"BLOCK_UI_ONLY_WITHOUT_COLLECT", {"FTEButton", "BLOCK_UI_ONLY_WITHOUT_COLLECT", "Vimble_PopUp_CDPopUp2"}, false},
      {"BLOCK_UI_ONLY_WITHOUT_COLLECT", {"FTEButton", "BLOCK_UI_ONLY_WITHOUT_COLLECT", "Vimble_PopUp_Other"}, true},
      {"BLOCK_UI_ONLY_WITHOUT_COLLECT", {"BLOCK_UI_ONLY_WITHOUT_COLLECT", "FTEButton", "Vimble_PopUp_Res"}, true},
      {"BLOCK_UI_ONLY_WITHOUT_COLLECT", {"FTEButton", "BLOCK_UI_ONLY_WITHOUT_COLLECT"}, true},
      {"BLOCK_UI_ONLY_WITHOUT_COLLECT",
       {"FTEButton", "BLOCK_UI_ONLY_WITHOUT_COLLECT", "Vimble_PopUp_Res", "Bg"}, true},
      // only the exact name is the special blocker
      {"BLOCK_UI_ONLY_WITHOUT_COLLECT_X", {"FTEButton", "BLOCK_UI_ONLY_WITHOUT_COLLECT", "Vimble_PopUp_Res"}, true},
      {"BLOCK_UI_ONLY_WITHOUT_COLLECT_X", {"BLOCK_UI_ONLY"}, false},
  };
  for (const Case& c : cases) {
    // Names the failing row, since the rows share one test body; the third one reads
    // "BLOCK_UI_ONLY | Button".
    std::string trace(c.selected);
    for (auto n : c.under) trace += " | " + std::string(n);
    SCOPED_TRACE(trace);
    EXPECT_EQ(BlockingNames::BlockerTouchesUI(c.selected, c.under), c.touchesUI);
  }
  // A blocker is told by how its name starts, case included: a suffix is accepted, lower case or
  // text before the prefix is not.
  EXPECT_TRUE(BlockingNames::IsBlocker("BLOCK_UI_ONLY_Anything"));
  EXPECT_FALSE(BlockingNames::IsBlocker("block_ui_only"));
  EXPECT_FALSE(BlockingNames::IsBlocker("X_BLOCK_UI_ONLY"));
}

}  // namespace
