// Widgets and the events that drive them: buttons, toggles, sliders, input fields, scroll areas,
// enter/exit, drop, scroll, submit, and ExecuteEvents reaching every handler on an object.
#include "Platform/Scene/Instantiate.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/ScrollRect.h"
#include "Platform/UI/Selectable.h"
#include "Platform/UI/Text.h"
#include "UITestSupport.h"

namespace {

using namespace plat;
using uitest::Log;
using uitest::UITest;

// Logs events under the object's name, or under its tag if one is set. OnDrag is empty, so the
// calls that come while dragging leave no entries in the expected logs.
class Everything : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IDropHandler,
                   public IScrollHandler,
                   public IBeginDragHandler,
                   public IDragHandler {
  PLAT_COMPONENT(Everything, Behaviour, "Tests.UIEverything")

 public:
  Everything() = default;
  Everything(const Everything& o) : Behaviour(o) {}
  // Must be set before the first event arrives, since Note uses it without a check; Watch does so.
  // The copy constructor leaves it null.
  Log* log = nullptr;
  std::string tag;
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnDrop(PointerEventData&) override { Note("drop"); }
  void OnScroll(PointerEventData& e) override { Note("scroll" + std::to_string(int(e.scrollDelta.y))); }
  void OnBeginDrag(PointerEventData&) override { Note("beginDrag"); }
  void OnDrag(PointerEventData&) override {}

 private:
  void Note(const std::string& e) { log->push_back((tag.empty() ? name() : tag) + "." + e); }
};

class Widgets : public UITest {
 protected:
  void SetUp() override {
    // The base goes first: it resets the player loop, and the event system and canvas have to be
    // built after that.
    UITest::SetUp();
    MakeEventSystem();
    canvas = MakeCanvas("Canvas");
  }
  // Each call adds another component, so one object can carry several; the tag tells their entries
  // apart.
  Everything* Watch(GameObject* g, std::string tag = {}) {
    auto* e = g->AddComponent<Everything>();
    e->log = &log;
    e->tag = std::move(tag);
    return e;
  }
  void Key(KeyCode k) {
    script->PushKey(k);
    Step();
  }
  GameObject* canvas = nullptr;
  Log log;
};

TEST_F(Widgets, ButtonClicksOnlyWhenUsableAndEveryListenerRuns) {
  GameObject* g = MakeRect("Button", canvas, 100, 100, 100, 50);
  auto* b = g->AddComponent<Button>();
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  // The throwing listener sits between two counting ones, so a count of 2 shows that the third
  // still ran after the exception.
  b->onClick.AddListener([] { throw std::runtime_error("listener failed"); });
  b->onClick.AddListener([&] { ++clicks; });
  Mouse({120, 120}, true);
  Mouse({120, 120}, false);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(Logged(LogType::Exception, "listener failed"), 1);
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), g);  // pressing selected it
  Key(KeyCode::Return);  // submit on the selected button
  EXPECT_EQ(clicks, 4);
  b->interactable = false;
  Mouse({120, 120}, true);
  Mouse({120, 120}, false);
  b->Press();
  EXPECT_EQ(clicks, 4);
  // A copy has no listeners.
  b->interactable = true;
  // interactable is back on before the copy is made, so the unchanged count can only come from the
  // missing listeners, not from a disabled button.
  GameObject* copy = Instantiate(*g, &canvas->transform());
  copy->GetComponent<Button>()->Press();
  EXPECT_EQ(clicks, 4);
}

TEST_F(Widgets, TogglesGroupsSlidersAndInputFields) {
  auto* group = canvas->AddComponent<ToggleGroup>();
  Toggle* a = MakeRect("A", canvas, 0, 0, 50, 50)->AddComponent<Toggle>();
  Toggle* b = MakeRect("B", canvas, 60, 0, 50, 50)->AddComponent<Toggle>();
  std::vector<std::string> changes;
  a->onValueChanged.AddListener([&](bool on) { changes.push_back(std::string("a") + (on ? "1" : "0")); });
  b->onValueChanged.AddListener([&](bool on) { changes.push_back(std::string("b") + (on ? "1" : "0")); });
  a->group = MakeWeak(group);
  b->group = MakeWeak(group);
  a->SetIsOn(true);
  Mouse({70, 10}, true);
  Mouse({70, 10}, false);  // clicking B turns A off
  EXPECT_TRUE(b->isOn());
  EXPECT_FALSE(a->isOn());
  b->SetIsOn(false);  // the last one on stays on
  EXPECT_TRUE(b->isOn());
  // The group turns A off before B reports, so a0 comes before b1. The refused SetIsOn(false)
  // leaves no entry.
  EXPECT_EQ(changes, (std::vector<std::string>{"a1", "a0", "b1"}));

  Slider* s = MakeRect("Slider", canvas, 200, 0, 200, 20)->AddComponent<Slider>();
  s->minValue = 0;
  s->maxValue = 10;
  s->wholeNumbers = true;
  std::vector<float> values;
  s->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  // Whole numbers round 3.4 to 3, and 42 is clamped to maxValue, so these two calls report 3 and
  // 10. Setting 5 without notifying adds no entry.
  s->SetValue(3.4f);
  s->SetValue(42);
  s->SetValueWithoutNotify(5);
  Mouse({250, 10}, true);  // a quarter along
  Mouse({250, 10}, false);
  EXPECT_EQ(values, (std::vector<float>{3, 10, 3}));  // 2.5 rounds to even
  s->direction = Slider::Direction::RightToLeft;
  // The normalised value follows the value range and not the direction: 0.9 of 0..10 is 9 even
  // from right to left.
  s->SetNormalizedValue(0.9f);
  EXPECT_FLOAT_EQ(s->value(), 9);

  GameObject* fieldObject = MakeRect("Field", canvas, 0, 100, 200, 30);
  auto* field = fieldObject->AddComponent<InputField>();
  Text* shown = MakeRect("Shown", fieldObject, 0, 0, 200, 30, false)->AddComponent<Text>();
  field->textComponent = MakeWeak(shown);
  field->characterLimit = 5;
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](std::string t) { ended.push_back(t); });
  field->AppendText("ignored");  // not focused
  EXPECT_EQ(field->text(), "");
  Mouse({10, 110}, true);
  Mouse({10, 110}, false);
  ASSERT_TRUE(field->isFocused());
  // The limit counts characters and not bytes: the five kept here take six bytes, as the accented
  // letter needs two in UTF-8.
  field->AppendText("h\xC3\xA9llo world");
  EXPECT_EQ(field->text(), "h\xC3\xA9llo");
  EXPECT_EQ(shown->text(), "h\xC3\xA9llo");
  Key(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "h\xC3\xA9ll");
  // Return ends the edit: the field loses focus and onEndEdit runs once with the final text.
  Key(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"h\xC3\xA9ll"}));
}

TEST_F(Widgets, EnterExitDropAndScrollReachTheRightObjects) {
  GameObject* left = MakeRect("Left", canvas, 0, 0, 200, 200);
  GameObject* inner = MakeRect("Inner", left, 50, 50, 50, 50);
  GameObject* right = MakeRect("Right", canvas, 300, 0, 200, 200);
  Watch(left);
  Watch(inner);
  Watch(right);
  Mouse({10, 10}, false);
  Mouse({60, 60}, false);   // into the child: the parent stays entered
  Mouse({310, 10}, false);  // over to the other side
  Mouse({310, 10}, false);  // no move: nothing
  // On the way out the child exits before its parent, and both exits come before Right is entered.
  EXPECT_EQ(log, (Log{"Left.enter", "Inner.enter", "Inner.exit", "Left.exit", "Right.enter"}));
  log.clear();

  // Drag from the left and drop on the right; the wheel goes to what is under the pointer.
  Mouse({10, 10}, true);
  // Still on Left, below Inner, but 50 pixels from the press, enough to begin the drag.
  Mouse({60, 10}, true);
  Mouse({310, 10}, true);
  // The release drops on Right, the object under the pointer, while Left is the one being dragged.
  Mouse({310, 10}, false);
  script->PushMouse({310, 10}, false, {0, 3});
  Step();
  EXPECT_EQ(log, (Log{"Right.exit", "Left.enter", "Left.beginDrag", "Left.exit", "Right.enter", "Right.drop",
                      "Right.scroll3"}));
}

TEST_F(Widgets, ExecuteEventsReachesEveryHandlerOnTheObject) {
  GameObject* g = MakeRect("Target", canvas, 0, 0, 10, 10);
  Watch(g, "first");
  Watch(g, "second")->SetEnabled(false);
  Watch(g, "third");
  PointerEventData d;
  EXPECT_TRUE(ExecuteEvents::Execute<IDropHandler>(g, d));
  // The disabled component is skipped, and the other two run in the order they were added.
  EXPECT_EQ(log, (Log{"first.drop", "third.drop"}));
  EXPECT_FALSE(ExecuteEvents::Execute<ISubmitHandler>(g, d));
}

TEST_F(Widgets, ScrollAreaNormalisedPositionAndLateValueChanged) {
  // A 200 x 100 view over a 600 x 400 content hung from the view's top-left.
  GameObject* view = MakeRect("View", canvas, 100, 100, 200, 100);
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* contentObject = GameObject::CreateWith<RectTransform>("Content", &view->transform());
  auto& content = static_cast<RectTransform&>(contentObject->transform());
  content.anchorMin = content.anchorMax = {0, 1};
  content.pivot = {0, 1};
  content.sizeDelta = {600, 400};
  contentObject->AddComponent<Image>();
  scroll->content = MakeWeak(&content);
  scroll->movementType = ScrollRect::MovementType::Clamped;
  scroll->inertia = false;
  std::vector<Vector2> changes;
  scroll->onValueChanged.AddListener([&](Vector2 v) { changes.push_back(v); });
  Step();  // the first late step only notes where the content is

  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);  // left edge
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);    // top
  // The content overflows the view by 600 - 200 = 400 across and 400 - 100 = 300 down. Position
  // (0, 0) is therefore normalised (0, 1), with x running to -400 and y to 300. For (0.25, 0.75)
  // that gives -0.25 * 400 = -100 and (1 - 0.75) * 300 = 75.
  struct Case {
    Vector2 set;
    Vector2 anchored;
  } cases[] = {{{1, 0}, {-400, 300}}, {{0.5f, 0.5f}, {-200, 150}}, {{0, 1}, {0, 0}}, {{0.25f, 0.75f}, {-100, 75}}};
  for (const Case& c : cases) {
    scroll->SetNormalizedPosition(c.set);
    EXPECT_NEAR(content.anchoredPosition.x, c.anchored.x, 1e-3);
    EXPECT_NEAR(content.anchoredPosition.y, c.anchored.y, 1e-3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.set.x, 1e-5);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.set.y, 1e-5);
  }
  EXPECT_TRUE(changes.empty());  // nothing before the late step
  Step();
  // Four positions were set within one frame, yet one event comes, with the last of them.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_NEAR(changes[0].x, 0.25f, 1e-5);
  Step();
  EXPECT_EQ(changes.size(), 1u);  // no move, no event
  // Whoever moves the content, the late step tells.
  content.anchoredPosition.y = 300;
  Step();
  // y = 300 is the whole vertical overflow, so the normalised position is 0, the bottom.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_NEAR(changes[1].y, 0, 1e-5);

  // A drag moves the content with the pointer; clamped at the edges.
  content.anchoredPosition = {-100, 100};
  Mouse({200, 150}, true);
  Mouse({220, 150}, true);
  Mouse({250, 130}, true);  // past the threshold: 50 right, 20 down
  Mouse({250, 130}, false);
  // From the start of the drag at (220, 150) the pointer moves 30 right and 20 down: -100 + 30 =
  // -70 and 100 - 20 = 80.
  EXPECT_NEAR(content.anchoredPosition.x, -70, 1e-3);  // the drag began 20 px after the press
  EXPECT_NEAR(content.anchoredPosition.y, 80, 1e-3);
  Mouse({200, 150}, true);
  // The pointer travels far outside the view and the drag goes on. Unclamped, the content would
  // end well to the right of 0.
  for (int i = 1; i <= 10; ++i) Mouse({200.0f + 100.0f * i, 150}, true);
  Mouse({1200, 150}, false);
  EXPECT_NEAR(content.anchoredPosition.x, 0, 1e-3);  // clamped at the left edge
}

}  // namespace

namespace {

using namespace plat;

TEST_F(Widgets, TextLaysOutInItsRectangleAndFollowsItsSettings) {
  GameObject* g = MakeRect("Label", canvas, 0, 0, 30, 40, false);
  Text* t = g->AddComponent<Text>();
  t->fontSize = 10;
  t->SetText("ab cd");
  const TextGenerator& gen = t->cachedTextGenerator();
  ASSERT_EQ(gen.lineCount(), 1);
  // Pivot at the bottom-left: the rectangle's own space runs from (0, 0) to (30, 40).
  EXPECT_FLOAT_EQ(gen.lines()[0].topY, 40);
  t->alignment = TextAnchor::LowerRight;
  // One line of 10 at the bottom has its top at 10, and a text 25 wide that ends at 30 starts at
  // 5. The generator is fetched again because alignment is a plain field, written without a layout
  // call.
  EXPECT_FLOAT_EQ(t->cachedTextGenerator().lines()[0].topY, 10);
  EXPECT_FLOAT_EQ(t->cachedTextGenerator().characters()[0].cursorPos.x, 5);
  static_cast<RectTransform&>(g->transform()).sizeDelta.x = 20;  // narrower: wraps
  EXPECT_EQ(t->cachedTextGenerator().lineCount(), 2);
  VertexHelper vh;
  t->PopulateMesh(vh);
  // Four drawn characters with 4 vertices and 6 indices each; the space adds none.
  EXPECT_EQ(vh.currentVertCount(), 16);
  EXPECT_EQ(vh.currentIndexCount(), 24);
  // Preferred width ignores wrapping, 5 characters of 5 each; preferred height counts the two
  // wrapped lines of 10.
  EXPECT_FLOAT_EQ(t->preferredWidth(), 25);
  EXPECT_FLOAT_EQ(t->preferredHeight(), 20);
  t->SetText("");
  EXPECT_EQ(t->cachedTextGenerator().vertexCount(), 0);
}

}  // namespace
