// Clips sampled onto objects, events sent by name, clip playback, and the animator's states,
// parameters, transitions and state-machine behaviours.
#include <gtest/gtest.h>

#include "Platform/Animation/Animation.h"
#include "Platform/Animation/Animator.h"
#include "Platform/App/Application.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/PlayerLoop.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Support/ConsoleCapture.h"

namespace {

using namespace plat;
using Log = std::vector<std::string>;

// Writes the name of each message it gets into a log owned by the test, which is how clip events
// become visible to the assertions. `log` must be set before the first event arrives, because
// OnMessage uses the pointer without a check.
class Listener : public Behaviour {
  PLAT_COMPONENT(Listener, Behaviour, "Tests.AnimListener")

 public:
  Listener() = default;
  // Copies the Behaviour base alone, so a copied listener starts with a null `log` and needs its
  // own before it gets a message.
  Listener(const Listener& o) : Behaviour(o) {}
  Log* log = nullptr;
  bool OnMessage(std::string_view m) override {
    log->push_back(std::string(m));
    return true;
  }
};

// The player loop is static state shared by the tests, so it is reset on both sides of each one
// and no object from one test is stepped in the next.
class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override { PlayerLoop::Reset(); }
  void TearDown() override { PlayerLoop::Reset(); }
  static void Step(float dt) { PlayerLoop::Step(dt); }
  testsupport::ConsoleCapture console;
  // Listener and Trace write to this same log, so one comparison checks the order of clip events
  // against state callbacks.
  Log log;
};

// Builds a clip whose values are easy to predict at any time: halfway through, alpha is 0.5, the
// icon's x scale 1.5, its colour alpha 0.5 and its y position 25.
std::shared_ptr<AnimationClip> Fade(std::string name, float length) {
  auto c = std::make_shared<AnimationClip>(std::move(name), length);
  c->SetCurve("", "Platform.CanvasGroup.alpha", AnimationCurve::Linear(0, 1, length, 0));
  c->SetCurve("Icon", "Platform.Transform.localScale.x", AnimationCurve::Linear(0, 1, length, 2));
  c->SetCurve("Icon", "Platform.Image.color.a", AnimationCurve::Linear(0, 0, length, 1));
  c->SetCurve("Icon", "Platform.RectTransform.anchoredPosition.y", AnimationCurve::Linear(0, 0, length, 50));
  // This curve and the next have no target: no child is called "Missing" and no component has the
  // named property. The tests still expect the other curves to apply.
  c->SetCurve("Missing", "Platform.Transform.localScale.x", AnimationCurve::Linear(0, 1, length, 2));
  c->SetCurve("", "Platform.Nothing.at.all", AnimationCurve::Linear(0, 1, length, 2));
  // The events are added out of time order on purpose. The logs below expect start, middle, end,
  // so sending must follow event times and not the order of adding.
  c->AddEvent({length, "OnEnd"});
  c->AddEvent({0.0f, "OnStart"});
  c->AddEvent({length / 2, "OnMiddle"});
  return c;
}

TEST_F(AnimTest, ClipsSampleBoundPropertiesAndSendEventsAsPlaybackPassesThem) {
  GameObject* root = GameObject::Create("Window");
  auto* group = root->AddComponent<CanvasGroup>();
  GameObject* icon = GameObject::CreateWith<RectTransform>("Icon", &root->transform());
  auto* image = icon->AddComponent<Image>();
  root->AddComponent<Listener>()->log = &log;
  auto clip = Fade("Show", 1.0f);
  // Sampling only sets the pose. The listener is already attached, yet the log checked after Play
  // holds a single OnStart, so no event may be sent from here.
  clip->SampleAnimation(*root, 0.5f);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  EXPECT_FLOAT_EQ(icon->transform().localScale().x, 1.5f);
  EXPECT_FLOAT_EQ(image->color.a, 0.5f);
  EXPECT_FLOAT_EQ(static_cast<RectTransform&>(icon->transform()).anchoredPosition.y, 25.0f);

  auto* anim = root->AddComponent<Animation>();
  anim->playAutomatically = false;
  anim->AddClip(clip, "Show");
  EXPECT_FALSE(anim->Play("Nope"));
  ASSERT_TRUE(anim->Play("Show"));
  // Play itself sends the event at time zero and applies the first pose: alpha goes from the 0.5
  // left by sampling to 1 before any Advance.
  EXPECT_EQ(log, (Log{"OnStart"}));
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  anim->Advance(0.4f);
  // A new speed affects only time still to come: 0.4 already played plus 0.1 x 2 gives 0.6, which
  // passes the event at 0.5.
  anim->state("Show")->speed = 2.0f;
  anim->Advance(0.1f);  // 0.6: past the middle
  EXPECT_EQ(log, (Log{"OnStart", "OnMiddle"}));
  EXPECT_TRUE(anim->IsPlaying("Show"));
  anim->Advance(1.0f);  // past the end: stops on its last pose
  EXPECT_EQ(log, (Log{"OnStart", "OnMiddle", "OnEnd"}));
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);

  // A looping clip sends its events every cycle.
  log.clear();
  auto loop = Fade("Pulse", 1.0f);
  loop->wrapMode = AnimWrapMode::Loop;
  anim->AddClip(loop, "Pulse");
  anim->Play("Pulse");
  // One large step must not skip events. Play sent the first OnStart; 2.25 s then covers two full
  // cycles and a quarter of the third, so the log ends with a third OnStart and alpha is 1 - 0.25
  // = 0.75.
  anim->Advance(2.25f);
  EXPECT_EQ(log, (Log{"OnStart", "OnMiddle", "OnEnd", "OnStart", "OnMiddle", "OnEnd", "OnStart"}));
  EXPECT_FLOAT_EQ(group->alpha, 0.75f);
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
  // A ping-pong cycle lasts twice the clip length. 2.5 is 0.5 into the second cycle, running
  // forwards; 1.75 is on the way back, so it gives 2 - 1.75 = 0.25.
  EXPECT_FLOAT_EQ(WrapClipTime(2.5f, 1.0f, AnimWrapMode::PingPong), 0.5f);
  EXPECT_FLOAT_EQ(WrapClipTime(1.75f, 1.0f, AnimWrapMode::PingPong), 0.25f);

  // Played through the frame, with the automatic start.
  log.clear();
  GameObject* other = GameObject::Create("Other");
  other->AddComponent<CanvasGroup>();
  other->AddComponent<Listener>()->log = &log;
  auto* auto_ = other->AddComponent<Animation>();
  auto_->clip = Fade("Auto", 0.5f);
  // The clip was assigned after the component was added, so switching it off and on gives the
  // automatic start a clip to play. Two steps of 0.3 s then pass the middle at 0.25 and the end at
  // 0.5.
  auto_->SetEnabled(false);
  auto_->SetEnabled(true);
  Step(0.3f);
  Step(0.3f);
  EXPECT_EQ(log, (Log{"OnStart", "OnMiddle", "OnEnd"}));
}

// Records its calls.
class Trace : public StateMachineBehaviour {
 public:
  // The log is borrowed and must outlive each animator that holds this behaviour; the tag tells
  // the states' traces apart.
  explicit Trace(Log* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
  void OnStateEnter(Animator&, const AnimatorStateInfo& i, int layer) override {
    log_->push_back(tag_ + ".enter " + i.name + " " + std::to_string(layer));
  }
  void OnStateUpdate(Animator&, const AnimatorStateInfo& i, int) override {
    // Progress is logged as a whole percentage and is not capped at 100: 1.1 s into a 1 s clip
    // gives 110.
    log_->push_back(tag_ + ".update " + std::to_string(int(i.normalizedTime * 100)));
  }
  void OnStateExit(Animator&, const AnimatorStateInfo& i, int) override { log_->push_back(tag_ + ".exit " + i.name); }

 private:
  Log* log_;
  std::string tag_;
};

TEST_F(AnimTest, AnimatorStatesParametersTransitionsAndBehaviours) {
  auto ctl = std::make_shared<AnimatorController>("Window");
  // The first state added is the one an animator starts in; nothing below calls Play before Open
  // is entered. The returned references are used after further AddState calls, so earlier states
  // must stay where they are.
  auto& open = ctl->AddState("Open", Fade("OpenClip", 1.0f));
  auto& idle = ctl->AddState("Idle", nullptr);
  auto& close = ctl->AddState("Close", Fade("CloseClip", 0.5f), 2.0f);
  ctl->AddParameter("close", AnimatorParameterType::Trigger);
  ctl->AddParameter("level", AnimatorParameterType::Int);
  // Leaves by exit time alone: once normalised time reaches 1.0, with no conditions to meet.
  open.transitions.push_back({"Idle", true, 1.0f, {}});
  // The reverse case: no exit time, so only the trigger can move Idle on.
  idle.transitions.push_back({"Close", false, 1.0f, {{AnimatorConditionMode::If, "close", 0}}});
  Log* l = &log;
  // The controller stores factories, not behaviours, so animators sharing it each build their own.
  // The log pointer is captured by value and stays valid after `l` goes out of scope.
  open.behaviours.push_back([l] { return std::make_unique<Trace>(l, "o"); });
  close.behaviours.push_back([l] { return std::make_unique<Trace>(l, "c"); });

  GameObject* root = GameObject::Create("Window");
  root->AddComponent<CanvasGroup>();
  root->AddComponent<Listener>()->log = &log;
  auto* animator = root->AddComponent<Animator>();
  animator->SetController(ctl);
  animator->Advance(0.5f);
  animator->Advance(0.6f);  // past the exit time: on to Idle
  // Fixes the order inside one Advance: clip events first, then the state's update, then its exit.
  // On the very first Advance the event at time zero even comes before the enter callback.
  EXPECT_EQ(log, (Log{"OnStart", "o.enter Open 0", "OnMiddle", "o.update 50", "OnEnd", "o.update 110", "o.exit Open"}));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  log.clear();

  animator->Advance(0.1f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  animator->SetTrigger("close");
  animator->Advance(0.1f);  // the trigger fires the transition and is consumed
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Close"));
  EXPECT_FALSE(animator->GetBool("close"));
  animator->speed = 0.5f;
  animator->Advance(0.25f);  // 2 x 0.5 x 0.25 = a quarter second of a half-second clip
  // Exactly 0.5 also shows that the 0.1 s of the Advance that fired the transition was not carried
  // over into Close.
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  EXPECT_EQ(log, (Log{"OnStart", "c.enter Close 0", "OnMiddle", "c.update 50"}));
  log.clear();

  // Play switches at once and from the time asked; an unknown state or parameter is a warning.
  animator->Play("Open", 0, 0.5f);
  // The old state exits before the new one enters. Starting at 0.5 sends neither OnStart, which
  // lies behind, nor OnMiddle, which lies exactly on the start time.
  EXPECT_EQ(log, (Log{"c.exit Close", "o.enter Open 0"}));
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  animator->Play("Nope", 0, 0);
  animator->SetFloat("level", 2);  // wrong type
  animator->SetInteger("level", 3);
  EXPECT_EQ(animator->GetInteger("level"), 3);
  EXPECT_EQ(console.Count(LogType::Warning, "state could not be found: Nope"), 1);
  // Setting a parameter through the wrong type is reported as if it did not exist. A count of one
  // also proves that the matching SetInteger call gave no warning.
  EXPECT_EQ(console.Count(LogType::Warning, "Parameter 'level' does not exist."), 1);

  // Each animator has its own behaviours; a copy starts from the default state.
  log.clear();
  GameObject* copy = GameObject::Create("Copy");
  copy->AddComponent<CanvasGroup>();
  copy->AddComponent<Animator>()->SetController(ctl);
  copy->GetComponent<Animator>()->Advance(0.1f);
  // The copy has no Listener, so its clip events leave no trace here, and the first animator,
  // which is not advanced, adds nothing.
  EXPECT_EQ(log, (Log{"o.enter Open 0", "o.update 10"}));
}

}  // namespace
