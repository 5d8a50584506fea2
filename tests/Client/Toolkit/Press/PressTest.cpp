/*
 * Drives the button, toggle and drag components with hand-made pointer events and checks what they
 * report and in which order. The fixture gives each test a canvas and one 100 by 40 button, and
 * callbacks, event handlers and sounds mostly append to one shared log. Comparing the whole log
 * catches a wrong order, a missing entry and an extra entry at once. Tests move time on by
 * stepping frames of 1/60 s. The sound player is process-wide state, so it is installed in set-up
 * and removed again in tear-down.
 */
#include <gtest/gtest.h>

#include "Client/Toolkit/Common/UISound.h"
#include "Client/Toolkit/Press/EventTriggers.h"
#include "Client/Toolkit/Press/PressButtons.h"
#include "Platform/Animation/AnimationClip.h"
#include "Platform/UI/UITestSupport.h"

namespace {

using uitest::Log;

// Writes "play <name>" for every sound.
class Sounds : public Tavorine::Toolkit::IUISoundPlayer {
 public:
  explicit Sounds(Log& l) : log(l) {}
  // Held by reference: the log belongs to the fixture, so UISound must let go of this player
  // before the fixture is destroyed.
  Log& log;
  // The callback that would receive the AudioHandler is dropped, so code waiting for a handler
  // never gets one from this player.
  void PlayOneShot(std::string_view name, const std::function<void(Tavorine::Toolkit::AudioHandler)>&) override {
    log.push_back("play " + std::string(name));
  }
  // Leaves no trace in the log, so the expected logs say nothing about sounds being stopped.
  void StopByHandler(const Tavorine::Toolkit::AudioHandler&) override {}
};

class Press : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas("Canvas");
    button = MakeRect("Button", canvas, 0, 0, 100, 40);
    Tavorine::Toolkit::UISound::SetPlayer(std::make_shared<Sounds>(log));
  }
  // Without the reset, UISound would keep a player whose log reference points into a destroyed
  // fixture, and the next sound would write through it.
  void TearDown() override {
    Tavorine::Toolkit::UISound::SetPlayer(nullptr);
    UITest::TearDown();
  }
  // Steps frames of 1/60 s until `seconds` have passed.
  void Hold(float seconds) { Step(int(seconds * 60 + 0.5f)); }
  plat::GameObject* canvas = nullptr;
  plat::GameObject* button = nullptr;
  Log log;
  plat::PointerEventData e;
};

TEST_F(Press, PressTimingTable) {
  auto* p = button->AddComponent<Client::UIPressBtn>();
  p->Register(0.5f, false);
  p->AddPressClick([this] { log.push_back("press"); });
  p->OnPointUpCallback = [this] { log.push_back("up"); };
  struct Case {
    float hold;
    Log expected;
  } cases[] = {{0.4f, {"up"}}, {0.6f, {"press", "up"}}, {1.5f, {"press", "up"}}};
  for (const Case& c : cases) {
    log.clear();
    p->OnPointerDown(e);
    Hold(c.hold);
    p->OnPointerUp(e);
    // One more second after the release shows that no late press arrives once the pointer is up,
    // even for the 0.4 s case, whose threshold would pass during this wait.
    Hold(1);
    EXPECT_EQ(log, c.expected) << c.hold;
    EXPECT_FALSE(p->isPress);
  }
  // Leaving the button cancels the hold without the release callback.
  log.clear();
  p->OnPointerDown(e);
  // Twelve frames, well short of the threshold. The second stepped after the exit would reach it
  // if the hold were still counting.
  Hold(0.2f);
  p->OnPointerExit(e);
  Hold(1);
  EXPECT_TRUE(log.empty());
}

// With a first wait of 0.5 s and a repeat of 0.2 s, a hold of 1 s fires at about 0.5, 0.7 and 0.9;
// the next would be due at 1.1. A repeat time of 0 means one firing and no repeats. Released at
// 0.4 s, nothing has fired, and then the release action is not called either.
TEST_F(Press, LongPressTimingTable) {
  auto* p = button->AddComponent<Client::LongPressBtn>();
  p->reqHoldTimeFristTime = 0.5f;
  std::vector<float> fired;
  float t = 0;
  // Captures t by reference, so each entry is the loop time at the start of the frame in which the
  // action ran.
  p->action = [&] { fired.push_back(t); };
  int released = 0;
  p->releaseAction = [&] { ++released; };
  struct Case {
    float other, hold;
    std::size_t firings;
    int releases;
  } cases[] = {{0.2f, 1.0f, 3, 1}, {0, 1.0f, 1, 1}, {0.2f, 0.4f, 0, 0}};
  for (const Case& c : cases) {
    fired.clear();
    released = 0;
    p->reqHoldTimeOtherTime = c.other;
    p->OnPointerDown(e);
    // The small slack keeps rounding in the repeated additions of 1/60 from adding a frame at the
    // end of the hold.
    for (t = 0; t < c.hold - 1e-4f; t += 1.0f / 60) Step();
    p->OnPointerUp(e);
    EXPECT_EQ(fired.size(), c.firings) << c.other << " " << c.hold;
    EXPECT_EQ(released, c.releases);
    if (c.firings == 3) {
      // A firing can only land on a frame, and each repeat may add its own rounding, so the
      // tolerance widens from one firing to the next.
      EXPECT_NEAR(fired[0], 0.5f, 0.03f);
      EXPECT_NEAR(fired[1], 0.7f, 0.04f);
      EXPECT_NEAR(fired[2], 0.9f, 0.05f);
    }
  }
}

// Each event must produce exactly two entries: the one from the trigger list, then the one from
// the callback member. For BeginDrag that is "base" plus its enum value, then "beginDrag". A
// handler wired to the wrong id shows up as a wrong number, one wired to the wrong callback as a
// wrong name.
TEST_F(Press, TheSeventeenEventsRunTheBaseHandlingFirst) {
  auto* tr = button->AddComponent<Client::UIEventTrigger>();
  using T = Client::EventTriggerType;
  // Relies on Cancel having the highest value in the enum; an id above it would get no base entry
  // and its case would fail.
  for (int id = 0; id <= int(T::Cancel); ++id)
    tr->triggers.push_back({T(id), [this, id](plat::BaseEventData&) { log.push_back("base" + std::to_string(id)); }});
  // Two factories are needed because the callbacks differ in parameter type: cb1 for pointer
  // events, cb2 for base events. The inner lambda keeps only the pointer n, which is fine for
  // string literals as they live for the whole run.
  auto cb1 = [this](const char* n) { return [this, n](plat::PointerEventData&) { log.push_back(n); }; };
  auto cb2 = [this](const char* n) { return [this, n](plat::BaseEventData&) { log.push_back(n); }; };
  tr->onBeginDrag = cb1("beginDrag");
  tr->onCancel = cb2("cancel");
  tr->onDeselect = cb2("deselect");
  tr->onDrag = cb1("drag");
  tr->onDrop = cb1("drop");
  tr->onEndDrag = cb1("endDrag");
  tr->onInitializePotentialDrag = cb1("mayDrag");
  tr->onMove = [this](plat::AxisEventData&) { log.push_back("move"); };
  tr->onPointerClick = cb1("click");
  tr->onPointerDown = cb1("down");
  tr->onPointerEnter = cb1("enter");
  tr->onPointerExit = cb1("exit");
  tr->onPointerUp = cb1("up");
  tr->onScroll = cb1("scroll");
  tr->onSelect = cb2("select");
  tr->onSubmit = cb2("submit");
  tr->onUpdateSelected = cb2("updateSelected");
  plat::BaseEventData b;
  plat::AxisEventData a;
  struct Case {
    std::function<void()> fire;
    T id;
    const char* cb;
  } cases[] = {
      {[&] { plat::ExecuteEvents::Execute<plat::IBeginDragHandler>(button, e); }, T::BeginDrag, "beginDrag"},
      {[&] { plat::ExecuteEvents::Execute<plat::ICancelHandler>(button, b); }, T::Cancel, "cancel"},
      {[&] { plat::ExecuteEvents::Execute<plat::IDeselectHandler>(button, b); }, T::Deselect, "deselect"},
      {[&] { plat::ExecuteEvents::Execute<plat::IDragHandler>(button, e); }, T::Drag, "drag"},
      {[&] { plat::ExecuteEvents::Execute<plat::IDropHandler>(button, e); }, T::Drop, "drop"},
      {[&] { plat::ExecuteEvents::Execute<plat::IEndDragHandler>(button, e); }, T::EndDrag, "endDrag"},
      {[&] { plat::ExecuteEvents::Execute<plat::IInitializePotentialDragHandler>(button, e); },
       T::InitializePotentialDrag, "mayDrag"},
      {[&] { plat::ExecuteEvents::Execute<plat::IMoveHandler>(button, a); }, T::Move, "move"},
      {[&] { plat::ExecuteEvents::Execute<plat::IPointerClickHandler>(button, e); }, T::PointerClick, "click"},
      {[&] { plat::ExecuteEvents::Execute<plat::IPointerDownHandler>(button, e); }, T::PointerDown, "down"},
      {[&] { plat::ExecuteEvents::Execute<plat::IPointerEnterHandler>(button, e); }, T::PointerEnter, "enter"},
      {[&] { plat::ExecuteEvents::Execute<plat::IPointerExitHandler>(button, e); }, T::PointerExit, "exit"},
      {[&] { plat::ExecuteEvents::Execute<plat::IPointerUpHandler>(button, e); }, T::PointerUp, "up"},
      {[&] { plat::ExecuteEvents::Execute<plat::IScrollHandler>(button, e); }, T::Scroll, "scroll"},
      {[&] { plat::ExecuteEvents::Execute<plat::ISelectHandler>(button, b); }, T::Select, "select"},
      {[&] { plat::ExecuteEvents::Execute<plat::ISubmitHandler>(button, b); }, T::Submit, "submit"},
      {[&] { plat::ExecuteEvents::Execute<plat::IUpdateSelectedHandler>(button, b); }, T::UpdateSelected,
       "updateSelected"},
  };
  for (const Case& c : cases) {
    log.clear();
    c.fire();
    EXPECT_EQ(log, (Log{"base" + std::to_string(int(c.id)), c.cb}));
  }
  // SetOnSelectCB replaces only a callback that is set.
  tr->SetOnSelectCB(cb2("select2"));
  log.clear();
  tr->OnSelect(b);
  EXPECT_EQ(log.back(), "select2");
  // With the callback cleared, SetOnSelectCB must leave it empty instead of installing the new
  // one.
  tr->onSelect = nullptr;
  tr->SetOnSelectCB(cb2("select3"));
  EXPECT_FALSE(tr->onSelect);
}

// For the button, listeners run before the click sound, and the reward sound comes last. For the
// toggle it is the other way round: its sound comes first, then the value change, then the plain
// click listener.
TEST_F(Press, ButtonAndToggleSoundOrder) {
  auto* b = button->AddComponent<GameButton>();
  b->onClick.AddListener([this] { log.push_back("click"); });
  b->AutoPlayRewardSound = true;
  b->OnPointerClick(e);
  EXPECT_EQ(log, (Log{"click", "play Sound_Ui_CommonClickButton", "play Sound_Ui_CommonReward"}));
  // Not interactable: no click, still the sounds.
  log.clear();
  b->interactable = false;
  b->SetSound("Other");
  b->OnPointerClick(e);
  EXPECT_EQ(log, (Log{"play Other", "play Sound_Ui_CommonReward"}));
  // Muting removes the click sound and the flag removes the reward sound. The button is still not
  // interactable, so the click entry is missing too and the log stays empty.
  b->SetMute();
  b->AutoPlayRewardSound = false;
  log.clear();
  b->OnPointerClick(e);
  EXPECT_TRUE(log.empty());

  plat::GameObject* tg = MakeRect("Toggle", canvas, 0, 100, 100, 40);
  plat::GameObject* on = MakeRect("On", tg, 0, 0, 10, 10);
  plat::GameObject* off = MakeRect("Off", tg, 0, 0, 10, 10);
  auto* t = tg->AddComponent<GameToggle>();
  auto* sw = tg->AddComponent<Client::SwitchToggle>();
  sw->m_onObj = plat::MakeWeak(on);
  sw->m_closeObj = plat::MakeWeak(off);
  sw->Awake();  // already awake when added; register again as the template's copy would
  t->onValueChanged.AddListener([this](bool v) { log.push_back(std::string("value ") + (v ? "on" : "off")); });
  t->AddListener([this] { log.push_back("clicked"); });
  log.clear();
  t->OnPointerClick(e);
  EXPECT_EQ(log, (Log{"play Sound_Ui_CommonSidePage", "value on", "clicked"}));
  // The toggle went from off to on, so SwitchToggle shows the "on" object and hides the other.
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
}

TEST_F(Press, AnimatedButtonPlaysItsClipsAndPassesPressesThrough) {
  MakeEventSystem();
  plat::GameObject* below = MakeRect("Below", canvas, 0, 0, 200, 200);
  // First among the siblings means drawn first, so Below lies under the button although it was
  // created later.
  below->transform().SetSiblingIndex(0);
  auto* rec = below->AddComponent<uitest::Recorder>();
  rec->log = &log;
  auto* b = button->AddComponent<plat::Button>();
  auto* anim = button->AddComponent<Client::BtnAnimation>();
  anim->clips.DownAnimation = std::make_shared<plat::AnimationClip>("down", 0.1f);
  anim->clips.UpAnimation = std::make_shared<plat::AnimationClip>("up", 0.1f);
  anim->IsPassEvent = true;
  Step();  // starts
  // The test adds no Animation itself, so finding one here shows that the components set it up.
  plat::Animation* a = button->GetComponent<plat::Animation>();
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->playAutomatically);
  // The point lies inside both rectangles and the ray cast result names the button, so the press
  // has to be handed on to the object beneath it.
  e.position = {50, 20};
  e.pointerCurrentRaycast.gameObject = plat::MakeWeak(button);
  anim->OnPointerDown(e);
  // The clips are looked up under fixed names, not under the names "down" and "up" they were
  // created with.
  EXPECT_TRUE(a->IsPlaying("ButtonDownAni"));
  EXPECT_EQ(log, (Log{"Below.down"}));
  anim->OnPointerUp(e);
  EXPECT_TRUE(a->IsPlaying("ButtonUpAni"));
  EXPECT_EQ(log, (Log{"Below.down", "Below.up"}));
  // A button that cannot be used: no clip, nothing passed on.
  a->Stop();
  log.clear();
  // The up clip was stopped just before; otherwise it could still be playing and hide whether the
  // disabled button started one.
  b->interactable = false;
  anim->OnPointerDown(e);
  anim->OnPointerUp(e);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(log.empty());
}

// Dragging switches off ray casts on the graphic in RaycastTarger, so the topmost hit at the same
// point changes from Button to Below; ending the drag switches them on again.
TEST_F(Press, ADraggedButtonLetsRayCastsThroughUntilTheDragEnds) {
  MakeEventSystem();
  plat::GameObject* below = MakeRect("Below", canvas, 0, 0, 100, 40);
  below->transform().SetSiblingIndex(0);
  auto* drag = button->AddComponent<Client::DragDisableBtn>();
  plat::PointerEventData e;
  drag->OnDrag(e);  // nothing to switch yet
  drag->RaycastTarger = plat::MakeWeak(button->GetComponent<plat::Graphic>());
  EXPECT_EQ(Under({50, 20}).front(), "Button");
  plat::ExecuteEvents::Execute<plat::IDragHandler>(button, e);
  EXPECT_EQ(Under({50, 20}).front(), "Below");
  plat::ExecuteEvents::Execute<plat::IEndDragHandler>(button, e);
  EXPECT_EQ(Under({50, 20}).front(), "Button");
}

// Creating the components by string checks that both names are registered; the casts then check
// that the name yields the game's own type and, for the slider, that it is still a plat::Slider.
TEST_F(Press, TheGamesSliderAndInputAreTheToolkitsUnderTheirOwnNames) {
  auto* s = dynamic_cast<plat::Slider*>(button->AddComponent("GameSlider"));
  ASSERT_NE(s, nullptr);
  EXPECT_NE(dynamic_cast<GameSlider*>(s), nullptr);
  s->SetValue(0.25f);
  EXPECT_FLOAT_EQ(s->value(), 0.25f);
  plat::GameObject* field = MakeRect("Field", canvas, 0, 50, 100, 40);
  EXPECT_NE(dynamic_cast<GameInput*>(field->AddComponent("GameInput")), nullptr);
}

}  // namespace
