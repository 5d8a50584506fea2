// The game-rules module drives the window manager by name: a Lua module whose view classes
// derive from Tavorine.GameView opens, stacks and closes windows and handles the back key.

#include "Tavorine/Hotfix/HotfixTestSupport.h"
#include "Tavorine/Core/Interfaces/IHotFixService.h"
#include "Tavorine/Hotfix/Bind/HotfixBind.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/ImageVerifier.h"
#include "Tavorine/Hotfix/Lua/LuaDomain.h"
#include "Tavorine/Hotfix/Lua/LuaObject.h"
#include "Tavorine/Services/UI/UIAdaptors.h"
#include "WindowTestSupport.h"

namespace uimgr_test {
namespace {

using namespace Tavorine;
using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kModule = R"lua(
local Log = {}
local function note(s) Log[#Log + 1] = s end
local ViewBinder = hotfix.type("Tavorine.ViewBinder")

local Shop = class("Game.ShopView", "Tavorine.GameView")
function Shop:LoadUI(done) ViewBinder.Create("ui/Shop", self, done) end
function Shop:OnViewStart() note("shop.start") end
function Shop:OnViewDestroy() note("shop.destroy") end

local Bag = class("Game.BagView", "Tavorine.GameView")
function Bag:LoadUI(done) ViewBinder.Create("ui/Bag", self, done) end
function Bag:OnViewStart() note("bag.start") end

local Back = class("Game.BackHandler", "Tavorine.UIPopValue")
function Back:InvokePopMethod() note("back"); return true end

local Windows = class("Game.Windows")
function Windows.static.Open(ui, info)
  ui:ShowUI(info, function() note("opened " .. info.assetName) end, "from lua")
end
function Windows.static.Close(ui, info) ui:CloseUI(info, true, false, false) end
function Windows.static.State(ui, shop, bag)
  return tostring(ui:ExistUI(shop)) .. "," .. tostring(ui:ExistUI(bag)) .. "," .. tostring(ui:LayerCount(5))
    .. "," .. tostring(ui:IsHasPopView())
end
function Windows.static.AddBack(ui) ui:AddUIPopStack(Back.new()) end
function Windows.static.Clear(ui) ui:ClearUIPopStack() end
function Windows.static.Log() return table.concat(Log, ";") end
-- The interpreter set-up, then a listener of the window-shown shape.
function Windows.static.SetUp(domain) hotfix.type("HotfixBind.HotfixBind").Init(domain) end
function Windows.static.Listen(ui) ui:AddShowUIListener(function(info) note("shown " .. info.assetName) end) end
)lua";

// The key pair that signs the module, shared with the hot-fix host tests.
using Signer = hotfix_test::TestKey;

// The hot-fix service of the test: the interpreter host with the module loaded (the window
// manager gives its domain the view bridges).
class LuaHot : public Module, public IHotFixService {
  PLAT_TYPE(LuaHot, Module, "UIManagerTest.LuaHot")

 public:
  static void Reflect(plat::TypeBuilder<LuaHot>& t) { t.Implements<IHotFixService>(); }
  explicit LuaHot(const Signer& s) : app(s.Verifier()) {
    const Bytes image(kModule.begin(), kModule.end());
    app.Load(image, s.Sign(image));
  }
  HotfixMode GetHotfixMode() override { return HotfixMode::Interpreter; }
  plat::Value Instantiate(const plat::Type& type) override { return app.Instantiate(type); }
  plat::Value GetAppdomain() override { return app.GetAppDomain(); }
  using IHotFixService::Instantiate;
  plat::Value InvokeStatic(std::string_view type, std::string_view method, const plat::ArgList& args) override {
    return app.InvokeStatic(type, method, args);
  }
  const plat::Type& TypeNamed(std::string_view name) {
    for (const plat::Type* t : app.GetTypes())
      if (t->FullName() == name) return *t;
    throw std::runtime_error("no type " + std::string(name));
  }

  HotfixApp_Interpreter app;
};

class LuaWindows : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    hot = std::make_shared<LuaHot>(signer);
    plugin->AddModule<IHotFixService>(hot);
    CoreUtils::ClearCore();
    Template("ui/Shop");
    Template("ui/Bag");
  }
  void TearDown() override {
    hot.reset();
    WindowTest::TearDown();
  }
  plat::Value Call(const char* method, std::vector<plat::Value> args) {
    return hot->InvokeStatic("Game.Windows", method, plat::ArgList(std::move(args)));
  }
  // A record made through the type registry's constructor, as the module would make it.
  InfoPtr MakeRecord(const char* asset, const char* viewClass, UILayer layer, UIAddMode add, EnumMaskStatus mask) {
    plat::Value vi = plat::TypeOf<UIViewInfo>().Create(std::vector<plat::Value>{
        plat::Value::Enum(plat::TypeOf<UIViewType>(), 2), plat::Value::Enum(plat::TypeOf<UILayer>(), int(layer)),
        plat::Value::Enum(plat::TypeOf<UIAddMode>(), int(add)),
        plat::Value::Enum(plat::TypeOf<UICloseMode>(), int(UICloseMode::PopWin))});
    plat::Value rec = UIInfo::StaticType().Create(std::vector<plat::Value>{
        plat::Value(asset), plat::Value::OfType(hot->TypeNamed(viewClass)), vi,
        plat::Value::Enum(plat::TypeOf<EnumMaskStatus>(), int(mask))});
    return rec.Cast<InfoPtr>();
  }

  Signer signer;
  std::shared_ptr<LuaHot> hot;
};

TEST_F(LuaWindows, AModuleFunctionListensAsTheWindowShownShapeAfterTheSetUp) {
  InfoPtr shop = MakeRecord("UI_Shop", "Game.ShopView", UILayer::WindowLayer, UIAddMode::Stack, EnumMaskStatus::kOnlyShow);
  const plat::Value uiV(std::static_pointer_cast<plat::Object>(ui));
  (void)HotfixBind::HotfixBind::StaticType();  // the set-up's library, linked
  Step();
  Call("SetUp", {hot->GetAppdomain()});
  Call("Listen", {uiV});
  Call("Open", {uiV, plat::Value(shop)});
  Step(2);
  EXPECT_NE(Call("Log", {}).ToString().find("shown UI_Shop"), std::string::npos) << Call("Log", {}).ToString();
}

TEST_F(LuaWindows, TheModuleOpensStacksAndClosesWindowsByName) {
  InfoPtr shop = MakeRecord("UI_Shop", "Game.ShopView", UILayer::WindowLayer, UIAddMode::Stack, EnumMaskStatus::kOnlyShow);
  InfoPtr bag = MakeRecord("UI_Bag", "Game.BagView", UILayer::WindowLayer, UIAddMode::Stack, EnumMaskStatus::kOnlyShow);
  const plat::Value uiV(std::static_pointer_cast<plat::Object>(ui));
  // A frame gives the module's domain the view bridges, so it can make a back-key handler before
  // any window opens.
  Step();
  Call("AddBack", {uiV});
  Call("Open", {uiV, plat::Value(shop)});
  Step(2);
  Call("Open", {uiV, plat::Value(bag)});
  Step(2);
  EXPECT_EQ(Call("Log", {}).ToString(), "shop.start;opened UI_Shop;bag.start;opened UI_Bag");
  EXPECT_EQ(Call("State", {uiV, plat::Value(shop), plat::Value(bag)}).ToString(), "true,true,2,false");
  ASSERT_NE(shop->View, nullptr);
  EXPECT_EQ(shop->View->data.ToString(), "from lua");
  EXPECT_EQ(shop->View->vb.get(), shop->gameView.get());
  EXPECT_EQ(ui->uiStack, (std::vector<InfoPtr>{shop, bag}));
  EXPECT_EQ(shop->maskObj->name(), "ShopViewMask");  // the module class's short name
  EXPECT_FALSE(shop->maskObj->activeSelf());
  // The hosted view is found by the module class's short name.
  shop->gameView->AddHotFixViewComponent(shop->View);
  EXPECT_EQ(shop->gameView->GetHotFixViewComponent(&hot->TypeNamed("Game.ShopView")), shop->View);

  // The back key goes to the module's handler while it is on the pop stack.
  Back();
  EXPECT_NE(bag->uiObj.get(), nullptr);
  Call("Clear", {uiV});
  Back();  // now the top window closes
  EXPECT_EQ(bag->uiObj.get(), nullptr);
  EXPECT_TRUE(shop->maskObj->activeSelf());
  Call("Close", {uiV, plat::Value(shop)});
  EXPECT_EQ(Call("State", {uiV, plat::Value(shop), plat::Value(bag)}).ToString(), "false,false,0,false");
  EXPECT_EQ(Call("Log", {}).ToString(),
            "shop.start;opened UI_Shop;bag.start;opened UI_Bag;back;shop.destroy");
  EXPECT_TRUE(ui->uiStack.empty());
}

}  // namespace
}  // namespace uimgr_test
