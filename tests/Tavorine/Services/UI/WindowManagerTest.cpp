// The window manager: root and layers, opening with Replace and Stack, close modes, masks,
// linked windows, close buttons, the back key, the pop-view flag, closing animations, bulk
// closes and bad input.
#include "Platform/Scene/Layers.h"
#include "Platform/UI/Image.h"
#include "Tavorine/Services/UI/Empty4Raycast.h"
#include "WindowTestSupport.h"

namespace uimgr_test {
namespace {

using namespace Tavorine;
using Names = std::vector<std::string>;

plat::GameObject* Obj(const InfoPtr& i) { return i->uiObj.get(); }

TEST_F(WindowTest, RootLayersCanvasCameraAndDragThreshold) {
  EXPECT_EQ(ui->GetCanvas(), root->GetComponent<plat::Canvas>());
  EXPECT_EQ(ui->GetUICamera(), root->transform().Find("UICamera")->gameObject()->GetComponent<plat::Camera>());
  EXPECT_EQ(ui->GetUILayer(5), &Container(UILayer::WindowLayer)->transform());
  EXPECT_EQ(ui->GetUILayer(99), &root->transform());  // unknown: the root
  EXPECT_EQ(plat::EventSystem::current()->pixelDragThreshold, 16);
  EXPECT_EQ(Logged(plat::LogType::Error, "Can not find layer transform"), 0);
  EXPECT_EQ(Logged("UIManager InitUIRoot"), 1);

  // A root without two containers: one error line for each; a density of 165 gives 17.
  plat::EngineObject::DestroyImmediate(root);
  MakeRoot({"ChatLayer", "BrowserLayer"});
  plat::AppSettings s;
  s.screenWidth = 800;
  s.screenHeight = 600;
  s.dpi = 165;
  s.platform = "Android";
  plat::Application::Configure(s);
  UIManager other;
  other.Init();
  EXPECT_TRUE(other.Initialized());
  EXPECT_EQ(Logged(plat::LogType::Error, "Can not find layer transform ChatLayer"), 1);
  EXPECT_EQ(Logged(plat::LogType::Error, "Can not find layer transform BrowserLayer"), 1);
  EXPECT_EQ(Logged(plat::LogType::Error, "Can not find layer transform"), 2);
  EXPECT_EQ(other.layers.size(), 11u);
  EXPECT_EQ(other.layerStacks.size(), 13u);
  EXPECT_EQ(plat::EventSystem::current()->pixelDragThreshold, 17);

  // No root in the scene: the built-in one, with a warning and every container.
  plat::EngineObject::DestroyImmediate(root);
  UIManager built;
  built.Init();
  EXPECT_EQ(Logged(plat::LogType::Warning, "UIRoot"), 1);
  EXPECT_EQ(built.layers.size(), 13u);
  EXPECT_NE(built.GetCanvas(), nullptr);
  EXPECT_NE(built.GetUICamera(), nullptr);
}

TEST_F(WindowTest, ReplaceRemovesTheEarlierWindowWithoutTellingCloseListeners) {
  Template("ui/Shop");
  Template("ui/Bag");
  Log shown, closed;
  ui->AddShowUIListener([&](InfoPtr i) { shown.push_back(i->assetName); });
  ui->AddCloseUIListener([&](InfoPtr i) { closed.push_back(i->assetName); });
  InfoPtr shop = Record<ShopView>(UILayer::WindowLayer, UIAddMode::Replace);
  InfoPtr bag = Record<BagView>(UILayer::WindowLayer, UIAddMode::Replace);
  ASSERT_TRUE(Open(shop, plat::Value("for the shop")));
  EXPECT_EQ(shop->View->data.ToString(), "for the shop");
  ASSERT_NE(Obj(shop), nullptr);
  bool shopClosed = false;
  shop->gameView->onWinCloseCallback = [&] { shopClosed = true; };
  ASSERT_TRUE(Open(bag));
  EXPECT_TRUE(shopClosed);
  EXPECT_EQ(Obj(shop), nullptr);
  EXPECT_FALSE(ui->ExistUI(shop));
  EXPECT_EQ(Children(UILayer::WindowLayer), (Names{"Bag(Clone)"}));
  EXPECT_EQ(shown, (Log{"UI_ShopView", "UI_BagView"}));
  EXPECT_TRUE(closed.empty());
  EXPECT_EQ(log, (Log{"ShopView.start", "ShopView.destroy", "BagView.start"}));
  EXPECT_EQ(ui->LayerCount(UILayer::WindowLayer), 1);
  // A close of its own tells the close listeners; removed listeners hear nothing more.
  ui->CloseUI(bag, true, false, false);
  EXPECT_EQ(closed, (Log{"UI_BagView"}));
  IUIManager::UIListener counted = [&](InfoPtr) { shown.push_back("counted"); };
  ui->AddShowUIListener(counted);
  ui->RemoveShowUIListener(counted);
  ASSERT_TRUE(Open(bag));
  EXPECT_EQ(shown.back(), "UI_BagView");
}

TEST_F(WindowTest, StackedWindowsReShowBelowWhenTheTopCloses) {
  for (auto* k : {"ui/Shop", "ui/Bag", "ui/Mail"}) Template(k);
  InfoPtr shop = Record<ShopView>(UILayer::WindowLayer, UIAddMode::Stack);
  InfoPtr bag = Record<BagView>(UILayer::WindowLayer, UIAddMode::Stack);
  InfoPtr mail = Record<MailView>(UILayer::WindowLayer, UIAddMode::Stack);
  ASSERT_TRUE(Open(shop));
  ASSERT_TRUE(Open(bag));
  ASSERT_TRUE(Open(mail));
  EXPECT_EQ(ui->uiStack, (std::vector<InfoPtr>{shop, bag, mail}));
  // Closing a window that is not the top re-shows nothing.
  ui->CloseUI(bag, true, false, false);
  EXPECT_EQ(Children(UILayer::WindowLayer), (Names{"Shop(Clone)", "Mail(Clone)"}));
  // Closing the top re-shows the rest bottom-up: the one below comes to the front.
  ASSERT_TRUE(Open(bag));
  EXPECT_EQ(Children(UILayer::WindowLayer), (Names{"Shop(Clone)", "Mail(Clone)", "Bag(Clone)"}));
  ui->CloseUI(bag, true, false, false);
  EXPECT_EQ(Children(UILayer::WindowLayer), (Names{"Shop(Clone)", "Mail(Clone)"}));
  ui->CloseUI(mail, true, false, false);
  EXPECT_EQ(ui->uiStack, (std::vector<InfoPtr>{shop}));
  EXPECT_EQ(ui->LayerCount(UILayer::WindowLayer), 1);
}

TEST_F(WindowTest, CloseModesTable) {
  struct Case {
    UICloseMode mode;
    bool force;
    bool exists, active;
  } cases[] = {
      {UICloseMode::PopAll, false, false, false}, {UICloseMode::PopWin, false, false, false},
      {UICloseMode::Hide, false, true, false},    {UICloseMode::Hide, true, false, false},
      {UICloseMode::Move, false, true, true},     {UICloseMode::Recycle, false, true, true},
  };
  Template("ui/Shop");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.force);
    InfoPtr shop = Record<ShopView>(UILayer::WindowLayer, UIAddMode::Stack, c.mode);
    ASSERT_TRUE(Open(shop));
    plat::Weak<plat::GameObject> obj = shop->uiObj;
    ui->CloseUI(shop, true, c.force, false);
    EXPECT_EQ(bool(obj), c.exists);
    if (obj) {
      EXPECT_EQ(obj->activeSelf(), c.active);
    }
    EXPECT_TRUE(ui->uiStack.empty());
    // Whatever is left is cleared for the next case.
    if (ui->ExistUI(shop)) ui->CloseUI(shop, true, true, false);
    if (obj && !c.exists) ADD_FAILURE();
    if (obj) plat::EngineObject::DestroyImmediate(obj.get());
    ui->uiCache.clear();
    ui->layerStacks[5].clear();
  }
  // A hidden window comes back with ShowUI, re-activated and re-focused, not loaded again.
  InfoPtr bag = Record<BagView>(UILayer::WindowLayer, UIAddMode::Stack, UICloseMode::Hide);
  Template("ui/Bag");
  ASSERT_TRUE(Open(bag));
  int focus = 0;
  bag->gameView->onWinFocusCallback = [&] { ++focus; };
  ui->CloseUI(bag, true, false, false);
  const int loads = assets->loads;
  ASSERT_TRUE(Open(bag, plat::Value(7)));
  EXPECT_TRUE(Obj(bag)->activeSelf());
  EXPECT_EQ(focus, 1);
  EXPECT_EQ(bag->View->data.As<int>(), 7);
  EXPECT_EQ(assets->loads, loads);
  ui->HideUI(bag);
  EXPECT_FALSE(Obj(bag)->activeSelf());
  EXPECT_TRUE(ui->ExistUI(bag));
}

TEST_F(WindowTest, MasksNamesPlacesKindsAndTouches) {
  for (auto* k : {"ui/Shop", "ui/Bag", "ui/Mail"}) Template(k);
  InfoPtr shop = Record<ShopView>(UILayer::WindowLayer, UIAddMode::Stack, UICloseMode::PopWin, EnumMaskStatus::kOnlyShow);
  InfoPtr bag = Record<BagView>(UILayer::WindowLayer, UIAddMode::Stack, UICloseMode::PopWin, EnumMaskStatus::kTouchClose);
  InfoPtr mail =
      Record<MailView>(UILayer::WindowLayer, UIAddMode::Stack, UICloseMode::PopWin, EnumMaskStatus::kTouchCloseAlpha);
  ASSERT_TRUE(Open(shop));
  plat::GameObject* mask = shop->maskObj.get();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->name(), "ShopViewMask");
  EXPECT_EQ(mask->layer(), plat::Layers::NameToLayer("UI"));
  EXPECT_EQ(Children(UILayer::WindowLayer), (Names{"ShopViewMask", "Shop(Clone)"}));
  auto* img = mask->GetComponent<plat::Image>();
  ASSERT_NE(img, nullptr);
  EXPECT_TRUE(img->color == plat::Color(0, 0, 0, 0.8f));
  EXPECT_EQ(mask->GetComponent<plat::Button>(), nullptr);
  const auto& rt = static_cast<const plat::RectTransform&>(mask->transform());
  EXPECT_TRUE(rt.anchorMin == plat::Vector2(0, 0));
  EXPECT_TRUE(rt.anchorMax == plat::Vector2(1, 1));
  EXPECT_FLOAT_EQ(rt.screenRect().width, 800);

  // Two dark masks: only the topmost shows.
  ASSERT_TRUE(Open(bag));
  EXPECT_EQ(Children(UILayer::WindowLayer), (Names{"ShopViewMask", "Shop(Clone)", "BagViewMask", "Bag(Clone)"}));
  EXPECT_FALSE(shop->maskObj->activeSelf());
  EXPECT_TRUE(bag->maskObj->activeSelf());
  // The invisible mask: ray-cast only, and it leaves the dark masks as they are.
  ASSERT_TRUE(Open(mail));
  EXPECT_NE(mail->maskObj->GetComponent<Empty4Raycast>(), nullptr);
  EXPECT_EQ(mail->maskObj->GetComponent<plat::Image>(), nullptr);
  EXPECT_TRUE(bag->maskObj->activeSelf());

  // A touch on the alpha mask closes its window; on a view that forbids it, nothing.
  Click({10, 10});
  EXPECT_EQ(Obj(mail), nullptr);
  EXPECT_EQ(Logged(">>>关闭111"), 1);
  bag->View->IsAllowClickMaskClose = false;
  Click({10, 10});
  EXPECT_NE(Obj(bag), nullptr);
  EXPECT_EQ(Logged(">>>关闭222"), 1);
  bag->View->IsAllowClickMaskClose = true;
  Click({10, 10});
  EXPECT_EQ(Obj(bag), nullptr);
  EXPECT_EQ(bag->maskObj.get(), nullptr);
  EXPECT_TRUE(shop->maskObj->activeSelf());  // the closing re-shows the next mask down
}

TEST_F(WindowTest, LinkedChildrenCloseWithTheParentAndHoldItsCloseWhileLoading) {
  Template("ui/Shop");
  Template("ui/Child");
  InfoPtr child = Record<ChildView>(UILayer::WindowLayer, UIAddMode::Replace);
  InfoPtr shop = Record<ShopView>(UILayer::WindowLayer, UIAddMode::Stack, UICloseMode::PopWin, EnumMaskStatus::kOnlyShow);
  shop->linkUI = {child};
  bool done = false;
  TestView::hold = true;
  ui->ShowUI(shop, [&] { done = true; }, {});
  TestView::ReleaseHeld();  // the parent loads; the child's load is held
  Step(3);
  ASSERT_NE(Obj(shop), nullptr);
  // The parent's close is refused while the child loads, and the callback waits.
  EXPECT_FALSE(done);
  EXPECT_EQ(child->ParentUI(), shop);
  ui->CloseUI(shop, true, false, false);
  EXPECT_NE(Obj(shop), nullptr);
  EXPECT_EQ(Logged("关闭11111True:IsManual---False:IsForceClose"), 1);
  TestView::hold = false;
  TestView::ReleaseHeld();
  Step(2);
  EXPECT_TRUE(done);
  ASSERT_NE(Obj(child), nullptr);
  // The child lies in the parent's mask.
  EXPECT_EQ(Obj(child)->transform().parent(), &shop->maskObj->transform());
  // Showing the parent again re-places and re-focuses the child; the caller's callback does not run.
  int childFocus = 0;
  child->gameView->onWinFocusCallback = [&] { ++childFocus; };
  bool again = false;
  ui->ShowUI(shop, [&] { again = true; }, {});
  Step(2);
  EXPECT_FALSE(again);
  EXPECT_EQ(childFocus, 1);
  EXPECT_EQ(Obj(child)->transform().parent(), &shop->maskObj->transform());
  bool childTold = false;
  child->gameView->onWinCloseCallback = [&] { childTold = true; };
  ui->CloseUI(shop, true, false, false);
  EXPECT_TRUE(childTold);
  EXPECT_EQ(Obj(child), nullptr);
  EXPECT_EQ(Obj(shop), nullptr);
  EXPECT_EQ(child->ParentUI(), nullptr);
}

TEST_F(WindowTest, CloseButtonsByTheirTwoPaths) {
  Template("ui/Shop");  // "btn_close"
  Template("ui/Bag", [](plat::GameObject& r) {
    plat::EngineObject::DestroyImmediate(r.transform().Find("btn_close")->gameObject());
    auto* pl = plat::GameObject::CreateWith<plat::RectTransform>("pl_mes", &r.transform());
    plat::GameObject::CreateWith<plat::RectTransform>("btn_close", &pl->transform())->AddComponent<plat::Button>();
  });
  for (const plat::Type* t : {&ShopView::StaticType(), &BagView::StaticType()}) {
    InfoPtr w = Record(*t, UILayer::WindowLayer, UIAddMode::Stack);
    ASSERT_TRUE(Open(w));
    plat::Transform* b = Obj(w)->transform().Find(t == &ShopView::StaticType() ? "btn_close" : "pl_mes/btn_close");
    b->gameObject()->GetComponent<plat::Button>()->Press();
    EXPECT_EQ(Obj(w), nullptr);
  }
  EXPECT_EQ(Logged("find close button"), 2);
}

class PopHandler : public UIPopValue {
 public:
  int calls = 0;
  bool InvokePopMethod() override { return ++calls > 0; }
};

TEST_F(WindowTest, BackKeyTable) {
  Template("ui/Shop");
  Template("ui/Hud");
  int exits = 0;
  ui->SetExitGame([&] { ++exits; });
  // Nothing stacked: the exit action.
  Back();
  EXPECT_EQ(exits, 1);
  // A handler on the pop stack takes the key alone.
  auto h = std::make_shared<PopHandler>();
  ui->AddUIPopStack(h);
  InfoPtr shop = Record<ShopView>(UILayer::WindowLayer, UIAddMode::Stack);
  ASSERT_TRUE(Open(shop));
  Back();
  EXPECT_EQ(h->calls, 1);
  EXPECT_NE(Obj(shop), nullptr);
  ui->RemoveUIPopStack(h);
  // A window that may not go back, or whose binder answers true, consumes it.
  shop->CanAndroidBack = false;
  Back();
  EXPECT_NE(Obj(shop), nullptr);
  shop->CanAndroidBack = true;
  shop->gameView->onMenuBackCallback = [] { return true; };
  Back();
  EXPECT_NE(Obj(shop), nullptr);
  shop->gameView->onMenuBackCallback = {};
  // Guide mode and other platforms ignore the key.
  ui->SetGuideStatus(true);
  Back();
  EXPECT_NE(Obj(shop), nullptr);
  ui->SetGuideStatus(false);
  // On the window layer the top window is closed.
  Back();
  EXPECT_EQ(Obj(shop), nullptr);
  EXPECT_EQ(exits, 1);
  // On another layer the key is not used: the exit action runs.
  for (UILayer layer : {UILayer::WindowPopLayer, UILayer::TipLayer, UILayer::BrowserLayer, UILayer::HUDLayer}) {
    SCOPED_TRACE(static_cast<int>(layer));
    InfoPtr w = Record<HudView>(layer, UIAddMode::Stack);
    ASSERT_TRUE(Open(w));
    Back();
    const bool closable = layer != UILayer::HUDLayer;
    EXPECT_EQ(Obj(w) == nullptr, closable);
    if (!closable) {
      EXPECT_EQ(exits, 2);
      ui->CloseUI(w, true, true, false);
    }
  }
  // Not Android: nothing at all.
  plat::AppSettings s;
  s.platform = "LinuxPlayer";
  plat::Application::Configure(s);
  Back();
  EXPECT_EQ(exits, 2);
  EXPECT_FALSE(UIManager::BackKeyPlatform());
  s.platform = "WindowsEditor";
  s.editor = true;
  plat::Application::Configure(s);
  EXPECT_TRUE(UIManager::BackKeyPlatform());
}

TEST_F(WindowTest, PopViewFlagAndShowListenersAndIds) {
  Template("ui/Shop");
  Template("ui/Tip");
  InfoPtr shop = Record<ShopView>(UILayer::WindowLayer, UIAddMode::Stack, UICloseMode::PopWin,
                                  EnumMaskStatus::kNone, 7);
  shop->isJumpPopCheck = true;
  InfoPtr tip = Record<TipView>(UILayer::FullViewMenuLayer, UIAddMode::Stack);
  tip->isJumpPopCheck = true;  // layer 2: not counted
  ASSERT_TRUE(Open(tip));
  EXPECT_FALSE(ui->IsHasPopView());
  EXPECT_EQ(UIInfo::UIInfoDic.at(7), shop);
  bool opened = false;
  ui->OpenUIByID(7, [&] { opened = true; }, {});
  Step(2);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(ui->IsHasPopView());
  EXPECT_TRUE(ui->ExistUI(7));
  EXPECT_EQ(ui->GetUI(7), shop);
  ui->HideUI(shop);
  EXPECT_FALSE(ui->IsHasPopView());
  ui->CloseUI(shop, true, true, false);
  EXPECT_FALSE(ui->ExistUI(7));
  ui->OpenUIByID(8, {}, {});
  EXPECT_EQ(Logged(plat::LogType::Error, "尚未添加UIID或UIID错误：8"), 1);
}

TEST_F(WindowTest, ClosingAnimationAndReShowDuringIt) {
  Template("ui/Shop", AddCloseAnimation);
  InfoPtr shop = Record<ShopView>(UILayer::WindowLayer, UIAddMode::Stack);
  ASSERT_TRUE(Open(shop));
  ui->CloseUI(shop, true, false, false);
  ASSERT_NE(Obj(shop), nullptr);
  EXPECT_TRUE(shop->gameView->IsAniCloseing);
  EXPECT_TRUE(Obj(shop)->GetComponent<plat::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Close"));
  ui->CloseUI(shop, true, false, false);  // already closing: nothing more
  Step(20);  // past the clip's end: its event closes the window
  EXPECT_EQ(Obj(shop), nullptr);

  // Shown again while closing: the close happens now and the window is loaded anew.
  ASSERT_TRUE(Open(shop));
  plat::Weak<plat::GameObject> first = shop->uiObj;
  ui->CloseUI(shop, true, false, false);
  ASSERT_TRUE(Open(shop));
  EXPECT_FALSE(first);
  EXPECT_NE(Obj(shop), nullptr);
  EXPECT_FALSE(shop->gameView->IsAniCloseing);
  // Forced: no animation.
  ui->CloseUI(shop, true, true, false);
  EXPECT_EQ(Obj(shop), nullptr);

  // A window that only hides is re-activated instead, not loaded again.
  Template("ui/Bag", AddCloseAnimation);
  InfoPtr bag = Record<BagView>(UILayer::WindowLayer, UIAddMode::Stack, UICloseMode::Hide);
  ASSERT_TRUE(Open(bag));
  plat::Weak<plat::GameObject> kept = bag->uiObj;
  const int loads = assets->loads;
  ui->CloseUI(bag, true, false, false);
  ASSERT_TRUE(Open(bag));
  EXPECT_EQ(bag->uiObj.get(), kept.get());
  EXPECT_TRUE(kept->activeSelf());
  EXPECT_EQ(assets->loads, loads);
}

TEST_F(WindowTest, BulkClosesAndLayerCounts) {
  for (auto* k : {"ui/Shop", "ui/Bag", "ui/Tip"}) Template(k);
  InfoPtr shop = Record<ShopView>(UILayer::WindowLayer, UIAddMode::Stack, UICloseMode::PopWin, EnumMaskStatus::kNone, 0, 3);
  InfoPtr bag = Record<BagView>(UILayer::WindowLayer, UIAddMode::Stack, UICloseMode::PopWin, EnumMaskStatus::kNone, 0, 3);
  InfoPtr tip = Record<TipView>(UILayer::TipLayer, UIAddMode::Replace);
  for (auto& w : {shop, bag, tip}) ASSERT_TRUE(Open(w));
  ui->CloseGroupUI(0, false, false);  // group 0 closes nothing
  EXPECT_EQ(ui->LayerCount(UILayer::WindowLayer), 2);
  ui->CloseLayerUI(UILayer::TipLayer, false, false);
  EXPECT_EQ(Obj(tip), nullptr);
  ui->CloseGroupUI(3, false, false);
  EXPECT_EQ(Obj(shop), nullptr);
  EXPECT_EQ(Obj(bag), nullptr);
  ASSERT_TRUE(Open(tip));
  ASSERT_TRUE(Open(shop));
  ui->CloseAll(true, false);
  EXPECT_TRUE(ui->uiStack.empty());
  EXPECT_TRUE(ui->uiCache.empty());
  // A window of the last bulk list that opens again is not counted until the next bulk close.
  ASSERT_TRUE(Open(shop));
  EXPECT_EQ(ui->LayerCount(UILayer::WindowLayer), 0);
  ui->CloseLayerUI(UILayer::HUDLayer, false, false);
  EXPECT_EQ(ui->LayerCount(UILayer::WindowLayer), 1);
}

TEST_F(WindowTest, BadInputIsLoggedAndTheManagerKeepsWorking) {
  Template("ui/Shop");
  // Missing template: the binder's error, the callback never runs, the window is dropped.
  InfoPtr missing = Record<MissingView>(UILayer::WindowLayer, UIAddMode::Stack);
  EXPECT_FALSE(Open(missing));
  EXPECT_EQ(Logged(plat::LogType::Error, "not find asset name: [ui/Missing]"), 1);
  EXPECT_EQ(Logged(plat::LogType::Error, "ShowUI: UI_MissingView"), 1);
  EXPECT_FALSE(ui->ExistUI(missing));
  EXPECT_TRUE(ui->uiStack.empty());
  // A view class that is no view: logged, nothing kept.
  InfoPtr wrong = Record(plat::GameObject::StaticType(), UILayer::WindowLayer, UIAddMode::Stack);
  EXPECT_FALSE(Open(wrong));
  EXPECT_FALSE(ui->ExistUI(wrong));
  EXPECT_EQ(Logged(plat::LogType::Error, "is not shown"), 2);
  // No record, no view class.
  ui->ShowUI(nullptr, {}, {});
  ui->CloseUI(nullptr, true, false, false);
  InfoPtr none = Record<ShopView>(UILayer::WindowLayer, UIAddMode::Stack);
  none->viewClass = nullptr;
  ui->ShowUI(none, {}, {});
  EXPECT_EQ(Logged(plat::LogType::Error, "names no view class"), 1);

  // A layer outside the enumeration: the object goes to the top level; it still closes.
  InfoPtr odd = Record<ShopView>(static_cast<UILayer>(42), UIAddMode::Stack);
  ASSERT_TRUE(Open(odd));
  EXPECT_EQ(Logged(plat::LogType::Error, "Error layer index 42"), 1);
  EXPECT_EQ(Obj(odd)->transform().parent(), nullptr);
  ui->CloseUI(odd, true, false, false);
  EXPECT_EQ(Obj(odd), nullptr);
  // Closed twice: a warning, nothing else.
  ui->CloseUI(odd, true, false, false);
  EXPECT_EQ(Logged(plat::LogType::Warning, "is not open"), 1);

  // Closed during its own open: dropped now, its object destroyed when it arrives.
  InfoPtr shop = Record<ShopView>(UILayer::WindowLayer, UIAddMode::Stack);
  bool ran = false;
  ui->ShowUI(shop, [&] { ran = true; }, {});
  ui->ShowUI(shop, [&] { ran = true; }, {});  // a second show while it loads does nothing
  ui->CloseUI(shop, true, false, false);
  const int destroys = assets->destroys;
  Step(3);
  EXPECT_FALSE(ran);
  EXPECT_EQ(Obj(shop), nullptr);
  EXPECT_EQ(assets->destroys, destroys + 1);
  EXPECT_EQ(Children(UILayer::WindowLayer), Names{});
  EXPECT_EQ(Logged(plat::LogType::Warning, "was closed while it loaded"), 1);
  // The manager keeps working.
  ASSERT_TRUE(Open(shop));
  ui->CloseUI(shop, true, false, false);
  EXPECT_TRUE(ui->uiCache.empty());
  EXPECT_TRUE(ui->uiIdDic.empty());
  for (auto& [layer, list] : ui->layerStacks) EXPECT_TRUE(list.empty()) << layer;
}

using ViewBinderTest = WindowTest;

class OtherView : public GameView {
  PLAT_TYPE(OtherView, GameView, "UIManagerTest.Deep.OtherView")
};

TEST_F(ViewBinderTest, CreateBindsTheCopyAndFindsHostedViewsByShortName) {
  Template("ui/Shop");
  auto view = std::make_shared<ShopView>();
  bool ran = false;
  ViewBinder::Create("ui/Shop", view, [&] { ran = true; });
  EXPECT_FALSE(ran);  // never inside the call
  Step();
  ASSERT_TRUE(ran);
  ASSERT_NE(view->vb.get(), nullptr);
  EXPECT_EQ(view->gameObject.get(), view->vb->gameObject());
  EXPECT_EQ(assets->handles.back()->owners.size(), 1u);  // the copy holds the template
  ran = false;
  ViewBinder::Create("ui/Nope", view, [&] { ran = true; });
  Step();
  EXPECT_FALSE(ran);
  EXPECT_EQ(Logged(plat::LogType::Error, "not find asset name: [ui/Nope]"), 1);

  // Hosted views by the text after the last dot of their text form.
  ViewBinder* b = view->vb.get();
  auto other = std::make_shared<OtherView>();
  b->AddHotFixViewComponent(other);
  EXPECT_EQ(b->GetHotFixViewComponent(&OtherView::StaticType()), other);
  EXPECT_EQ(b->GetHotFixViewComponent(&ShopView::StaticType()), nullptr);
  EXPECT_FALSE(b->OnMenuBack());
  int closes = 0;
  b->onCloseAnimatorCallback = [&] { ++closes; };
  b->IsAniCloseing = true;
  b->gameObject()->SendMessage("CloseAnimatorCallback");
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(b->IsAniCloseing);
  EXPECT_EQ(ViewBinder::Create(b->gameObject()), b);
  // Destroying the object leaves hosted views without it.
  plat::EngineObject::DestroyImmediate(b->gameObject());
  EXPECT_EQ(other->gameObject.get(), nullptr);
  // FindUI of a missing path.
  plat::GameObject* g = plat::GameObject::Create("Panel");
  EXPECT_EQ(GameView::FindUI<plat::Button>(g, "a/b"), nullptr);
  EXPECT_EQ(Logged("can't not find a/b"), 1);
  GameView bound(g);
  EXPECT_NE(g->GetComponent<ViewBinder>(), nullptr);
  EXPECT_EQ(bound.vb.get(), g->GetComponent<ViewBinder>());
}

}  // namespace
}  // namespace uimgr_test
