// Whether the pointer is on the interface, and the background catcher.
#include "Platform/Scene/Find.h"
#include "InputTestSupport.h"

namespace {

using inputtest::InputTest;
using inputtest::Log;
using Tavorine::InputManager;

class TouchedUI : public InputTest {
 protected:
  // The pointer at (x, y), nothing pressed.
  void PointAt(float x, float y) { MouseFrame(x, y, false); }
  plat::EventSystem& Events() { return *plat::EventSystem::current(); }
};

TEST_F(TouchedUI, WithoutSelectionAnyGraphicButTheCatcherCounts) {
  plat::GameObject* button = Rect("Button", root, 0, 0, 100, 100);
  PointAt(300, 300);
  EXPECT_FALSE(mgr->IsTouchedUI());
  EXPECT_FALSE(mgr->ignoreUITouched_);
  PointAt(50, 50);
  EXPECT_TRUE(mgr->IsTouchedUI());
  EXPECT_TRUE(mgr->ignoreUITouched_);
  InputManager::IsBgActived = true;  // the catcher had the press: the world's
  EXPECT_FALSE(mgr->IsTouchedUI());
  EXPECT_FALSE(mgr->ignoreUITouched_);
  InputManager::IsBgActived = false;
  button->GetComponent<plat::Graphic>()->SetEnabled(false);
  EXPECT_FALSE(mgr->IsTouchedUI());
}

TEST_F(TouchedUI, ASelectedObjectCountsUnlessOnAnIgnoredPanel) {
  plat::GameObject* chat = Rect("ChatPanel", root, 0, 0, 400, 400);
  plat::GameObject* input = Rect("Input", chat, 0, 0, 100, 30);
  PointAt(600, 500);  // wherever the pointer is
  Events().SetSelectedGameObject(input);
  EXPECT_TRUE(mgr->IsTouchedUI());
  mgr->SetIgnoreUITouchPanels({"ChatPanel", "Mail"});
  EXPECT_FALSE(mgr->IsTouchedUI());
  EXPECT_TRUE(mgr->ignoreUITouched_);
  mgr->SetIgnoreUITouchPanels({"Input"});  // the object itself counts too; the set is replaced
  EXPECT_FALSE(mgr->IsTouchedUI());
  mgr->SetIgnoreUITouchPanels({});
  EXPECT_TRUE(mgr->IsTouchedUI());
  InputManager::IsBgActived = true;
  EXPECT_FALSE(mgr->IsTouchedUI());
  InputManager::IsBgActived = false;
  // A selected object outside every canvas is not interface.
  plat::GameObject* loose = plat::GameObject::Create("Loose");
  Events().SetSelectedGameObject(loose);
  EXPECT_FALSE(mgr->IsTouchedUI());
}

TEST_F(TouchedUI, ASelectedBlockerLooksAtWhatIsUnderThePointer) {
  catcher->SetActive(false);  // so that only the objects below are under the pointer
  plat::GameObject* block = Rect("BLOCK_UI_ONLY_Guide", root, 0, 0, 800, 600);
  Events().SetSelectedGameObject(block);
  PointAt(400, 300);
  EXPECT_FALSE(mgr->IsTouchedUI());
  Rect("Button", root, 350, 250, 100, 100);
  EXPECT_TRUE(mgr->IsTouchedUI());

  // The tutorial button over the special blocker over one of the two pop-ups lets it through.
  block->SetName("BLOCK_UI_ONLY_WITHOUT_COLLECT");
  root->transform().Find("Button")->gameObject()->SetName("Vimble_PopUp_Res");
  block->transform().SetAsLastSibling();
  Rect("FTEButton", root, 380, 280, 40, 40);
  EXPECT_FALSE(mgr->IsTouchedUI());
  EXPECT_FALSE(mgr->ignoreUITouched_);
  PointAt(360, 260);  // off the tutorial button: two objects
  EXPECT_TRUE(mgr->IsTouchedUI());
}

TEST_F(TouchedUI, NoEventSystemMeansNoInterface) {
  Rect("Button", root, 0, 0, 800, 600);
  PointAt(5, 5);
  plat::EngineObject::DestroyImmediate(plat::GameObject::Find("EventSystem"));
  EXPECT_FALSE(mgr->IsTouchedUI());
  EXPECT_FALSE(mgr->IsTouchUIGiven({plat::MakeWeak(root)}));
}

TEST_F(TouchedUI, GivenObjectsMatchOnlyWhenUnderThePointer) {
  plat::GameObject* a = Rect("A", root, 0, 0, 100, 100);
  plat::GameObject* b = Rect("B", root, 200, 0, 100, 100);
  PointAt(50, 50);
  EXPECT_TRUE(mgr->IsTouchUIGiven({{}, plat::MakeWeak(a)}));
  EXPECT_TRUE(mgr->IsTouchUIGiven({plat::MakeWeak(catcher)}));
  EXPECT_FALSE(mgr->IsTouchUIGiven({plat::MakeWeak(b), {}}));
  EXPECT_FALSE(mgr->IsTouchUIGiven({}));
  auto handle = plat::MakeWeak(a);
  plat::EngineObject::Destroy(a);
  EXPECT_FALSE(mgr->IsTouchUIGiven({handle}));
}

// A release on an ignored panel without movement is not the world's: no 2D end.
TEST_F(TouchedUI, AStillReleaseOnAnIgnoredPanelRaisesNo2DEnd) {
  plat::GameObject* chat = Rect("ChatPanel", root, 0, 0, 100, 100);
  mgr->SetIgnoreUITouchPanels({"ChatPanel"});
  Touch(300, 300);
  Events().SetSelectedGameObject(chat);
  // The release reaches the catcher; clear its note to stand for a release it did not get.
  script->PushTouches({});
  plat::PlayerLoop::Step(0.02f);
  InputManager::IsBgActived = false;
  mgr->Update();
  EXPECT_EQ(Take(), (Log{"2d.begin 300,300", "every.begin 300,300", "every.end 300,300"}));
}

class Catcher : public InputTest {
  bool WithCatcher() const override { return false; }
};

TEST_F(Catcher, MissingOneIsMadeFromTheBuiltInTemplateWithAWarning) {
  EXPECT_EQ(Logged(plat::LogType::Warning, InputManager::kMissingCatcherWarning), 1);
  Tavorine::InputHandler* bg = Tavorine::InputHandler::Instance();
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->gameObject()->name(), "InputBg(Clone)");
  // It lies behind the interface and catches presses on the world.
  Rect("Button", root, 0, 0, 100, 100);
  Touch(50, 50);
  Lift();
  Touch(500, 500);
  EXPECT_EQ(Take(), (Log{"every.begin 50,50", "2d.begin 500,500", "every.begin 500,500"}));

  mgr->Init();  // one exists now
  EXPECT_EQ(Logged(plat::LogType::Warning, InputManager::kMissingCatcherWarning), 1);
  EXPECT_EQ(plat::FindObjectsOfType<Tavorine::InputHandler>().size(), 1u);
  plat::EngineObject::DestroyImmediate(bg->gameObject());
  EXPECT_EQ(Tavorine::InputHandler::Instance(), nullptr);
}

}  // namespace
