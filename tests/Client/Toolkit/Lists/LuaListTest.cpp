// The game-rules module fills a list of 1,000 records and scrolls it by name, and every member
// the toolkit's contract list names is registered.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Tavorine/Hotfix/HotfixTestSupport.h"
#include "Client/Toolkit/Common/GrayChildrens.h"
#include "Client/Toolkit/Common/SmallBehaviours.h"
#include "Client/Toolkit/Press/EventTriggers.h"
#include "Client/Toolkit/Common/UICommon.h"
#include "Client/Toolkit/Lists/PageView.h"
#include "Client/Toolkit/Press/PressButtons.h"
#include "Client/Toolkit/Lists/ScrollView.h"
#include "ListTestSupport.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Support/ContractList.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/ImageVerifier.h"

namespace liststest {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Row heights repeat as 40, 60, 80 by index, which makes positions easy to work out by hand.
// ItemEnter sorts entries into `pooled` and `fresh` by isInit, and fills `data` just when it is
// nil, so a record keeps its first value if it is entered again. ItemRemove counts a record only
// while it still has its game object, so the count also shows that the callback runs before the
// object is taken away.
constexpr std::string_view kModule = R"lua(
local FuncTab = hotfix.type("Tavorine.ListView+FuncTab")
local Rows = class("Game.Rows")
local entered, fresh, pooled, removed = 0, 0, 0, 0
function Rows.static.Fill(list, row, n)
  list.ItemPrefabDataList = {"Row"}
  list.layoutType = 0
  local f = FuncTab.Create()
  f.GetItemSize = function(item) return 40 + (item.index % 3) * 20 end
  f.GetItemPrefabName = function(item) return "Row" end
  f.ItemEnter = function(item)
    entered = entered + 1
    if item.isInit then pooled = pooled + 1 else fresh = fresh + 1 end
    if item.data == nil then item.data = "row" .. item.index end
  end
  f.ItemRemove = function(item) if item:HasGameObject() then removed = removed + 1 end end
  list:SetInitData({Row = row}, f)
  list:FillContent(n)
end
function Rows.static.Scroll(list, index) list:MovePanelToItemIndex(index) end
function Rows.static.Report(list)
  local item = list:GetItemByIndex(500)
  return string.format("%d %d %d %d %s %s %s", entered, fresh, pooled, removed, tostring(item:HasGameObject()),
    tostring(item.startPos), tostring(list:GetItemSizeByIndex(1)))
end
)lua";

// The key pair that signs the module, shared with the hot-fix host tests.
using Signer = hotfix_test::TestKey;

TEST_F(ListTest, ALuaModuleFillsAThousandRecordsAndScrolls) {
  Signer signer;
  Tavorine::HotfixApp_Interpreter app(signer.Verifier());
  const Bytes image(kModule.begin(), kModule.end());
  app.Load(image, signer.Sign(image));
  const plat::Value listBox = plat::Value(plat::MakeWeak(list));
  app.InvokeStatic("Game.Rows", "Fill", {listBox, plat::Value(plat::MakeWeak(row)), plat::Value(1000)});
  ASSERT_EQ(list->itemList.size(), 1000u);
  // Positions run downwards from zero, so the second record starts at minus the first one's height
  // of 40.
  EXPECT_FLOAT_EQ(list->itemList[1]->startPos, -40);
  // Indices 0 to 999 hold 334 multiples of three and 333 of each other remainder, which gives
  // 13360 + 19980 + 26640 = 59980.
  EXPECT_FLOAT_EQ(list->totalSize, 334 * 40 + 333 * 60 + 333 * 80);
  // 300 units of view: items 0 to 6 (40 + 60 + 80 + 40 + 60 = 280, the sixth starts inside).
  const std::size_t shownFirst = Shown().size();
  // The sixth record, index 5, starts at 280 and ends at 360, so it is partly inside the 300
  // units; index 6 starts at 360 and is not.
  EXPECT_EQ(shownFirst, 6u);
  app.InvokeStatic("Game.Rows", "Scroll", {listBox, plat::Value(500)});
  const std::string report = app.InvokeStatic("Game.Rows", "Report", {listBox}).As<std::string>();
  // Every shown record left for the pool and came back on another record with its data.
  std::istringstream r(report);
  int entered, fresh, pooled, removed;
  std::string has, start, size;
  // The order of reading must match the format string in Report.
  r >> entered >> fresh >> pooled >> removed >> has >> start >> size;
  EXPECT_EQ(removed, 6) << report;
  EXPECT_EQ(pooled, 6) << report;
  // Entries are the records shown at first plus those shown after the jump, so the hundreds of
  // records passed over in between are never entered.
  EXPECT_EQ(entered, int(shownFirst + Shown().size())) << report;
  EXPECT_EQ(fresh, entered - pooled) << report;
  EXPECT_EQ(has, "true");
  // Above record 500 lie 166 full groups of 180 and then rows of 40 and 60, so it starts at
  // -(29880 + 100) = -29980, a whole number that survives the trip through text.
  EXPECT_EQ(std::stof(start), list->itemList[500]->startPos);
  // Index 1 gives 40 + 20 = 60, and the ".0" shows that the size comes back to Lua as a float.
  EXPECT_EQ(size, "60.0");
  // The value was assigned in Lua when the record entered the view, and here it is read from the
  // C++ item.
  EXPECT_FALSE(list->itemList[500]->data.IsNull());
}


// The StaticType results are thrown away: the calls are made for their effect on the type
// registry, so they have to come before the contract check at the end.
TEST(ToolkitContract, EveryListedMemberIsRegistered) {
  (void)ListView::StaticType();
  (void)Tavorine::PageView::StaticType();
  (void)Tavorine::ScrollView::StaticType();
  (void)Client::UICommon::StaticType();
  (void)Client::SmoothProgressBar::StaticType();
  (void)Client::AutoDestory::StaticType();
  (void)Client::UIPressBtn::StaticType();
  (void)Client::LongPressBtn::StaticType();
  (void)GameButton::StaticType();
  (void)GameToggle::StaticType();
  (void)Client::SwitchToggle::StaticType();
  (void)Client::UIEventTrigger::StaticType();
  (void)Client::UIClickListener::StaticType();
  (void)Client::GrayChildrens::StaticType();
  (void)Client::AutoPlayAndDestroyTip::StaticType();
  (void)plat::PointerEventDataRef::StaticType();
  (void)plat::AxisEventDataRef::StaticType();
  testsupport::ExpectContractListRegistered(TAV_TOOLKIT_CONTRACT);
}

}  // namespace
}  // namespace liststest
