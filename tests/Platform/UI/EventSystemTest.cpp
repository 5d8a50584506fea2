// Delivery of the primary pointer's events to the topmost object's handlers.
#include <stdexcept>

#include "UITestSupport.h"

namespace {

using namespace plat;
using uitest::Log;
using uitest::Recorder;
using uitest::UITest;

// Handles one event only.
class DownOnly : public Behaviour, public IPointerDownHandler {
  PLAT_COMPONENT(DownOnly, Behaviour, "Tests.DownOnly")
 public:
  DownOnly() = default;
  DownOnly(const DownOnly& o) : Behaviour(o) {}
  Log* log = nullptr;
  void OnPointerDown(PointerEventData&) override { log->push_back(name() + ".down"); }
};

class ClickOnly : public Behaviour, public IPointerClickHandler {
  PLAT_COMPONENT(ClickOnly, Behaviour, "Tests.ClickOnly")
 public:
  ClickOnly() = default;
  ClickOnly(const ClickOnly& o) : Behaviour(o) {}
  Log* log = nullptr;
  void OnPointerClick(PointerEventData&) override { log->push_back(name() + ".click"); }
};

class Tappable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
  PLAT_COMPONENT(Tappable, Behaviour, "Tests.Tappable")
 public:
  Tappable() = default;
  Tappable(const Tappable& o) : Behaviour(o) {}
  Log* log = nullptr;
  void OnPointerDown(PointerEventData&) override { log->push_back(name() + ".down"); }
  void OnPointerUp(PointerEventData&) override { log->push_back(name() + ".up"); }
  void OnPointerClick(PointerEventData&) override { log->push_back(name() + ".click"); }
};

class DragOnly : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  PLAT_COMPONENT(DragOnly, Behaviour, "Tests.DragOnly")
 public:
  DragOnly() = default;
  DragOnly(const DragOnly& o) : Behaviour(o) {}
  Log* log = nullptr;
  void OnBeginDrag(PointerEventData&) override { log->push_back(name() + ".beginDrag"); }
  void OnDrag(PointerEventData&) override { log->push_back(name() + ".drag"); }
  void OnEndDrag(PointerEventData&) override { log->push_back(name() + ".endDrag"); }
};

// Selects itself when pressed, as selectable widgets do.
class Pickable : public Behaviour, public IPointerDownHandler, public ISelectHandler, public IDeselectHandler {
  PLAT_COMPONENT(Pickable, Behaviour, "Tests.Pickable")
 public:
  Pickable() = default;
  Pickable(const Pickable& o) : Behaviour(o) {}
  Log* log = nullptr;
  void OnPointerDown(PointerEventData& d) override { d.eventSystem->SetSelectedGameObject(gameObject()); }
  void OnSelect(BaseEventData& d) override {
    log->push_back(name() + ".select");
    d.eventSystem->SetSelectedGameObject(nullptr);  // refused while a change is delivered
  }
  void OnDeselect(BaseEventData&) override { log->push_back(name() + ".deselect"); }
};

class EventDelivery : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    MakeEventSystem();
    canvas = MakeCanvas("Canvas");
  }
  template <class T>
  T* Add(GameObject* g) {
    T* c = g->AddComponent<T>();
    c->log = &log;
    return c;
  }
  void Tap(Vector2 p) {
    Mouse(p, true);
    Mouse(p, false);
  }
  GameObject* canvas = nullptr;
  Log log;
};

TEST_F(EventDelivery, PressReleaseAndClickGoToTheTopmostObject) {
  Add<Recorder>(MakeRect("Under", canvas, 0, 0, 200, 200));
  GameObject* button = MakeRect("Button", canvas, 50, 50, 100, 100);
  Add<Recorder>(button);
  Tap({60, 60});
  EXPECT_EQ(log, (Log{"Button.down", "Button.mayDrag", "Button.up", "Button.click"}));
  // Released elsewhere: the pressed object gets its up, nobody a click.
  log.clear();
  Mouse({60, 60}, true);
  Mouse({180, 180}, false);
  EXPECT_EQ(log, (Log{"Button.down", "Button.mayDrag", "Button.up"}));
  // Outside every graphic nothing is sent.
  log.clear();
  Tap({500, 500});
  EXPECT_TRUE(log.empty());
}

TEST_F(EventDelivery, EventsBubbleToTheFirstAncestorThatHandlesThem) {
  GameObject* panel = MakeRect("Panel", canvas, 0, 0, 300, 300);
  Add<DownOnly>(panel);
  GameObject* row = MakeRect("Row", panel, 0, 0, 300, 100, false);
  Add<ClickOnly>(row);
  MakeRect("Icon", row, 10, 10, 20, 20);
  Tap({15, 15});
  // The press goes up to Panel, which handles no click: the click handler under the pointer
  // (Row) is not the pressed object, so there is no click.
  EXPECT_EQ(log, (Log{"Panel.down"}));
  // Without a down handler on the way, the click handler becomes the pressed object.
  log.clear();
  panel->GetComponent<DownOnly>()->SetEnabled(false);
  Tap({15, 15});
  EXPECT_EQ(log, (Log{"Row.click"}));
  // A graphic above that handles nothing blocks what lies under it (not its ancestors).
  log.clear();
  MakeRect("Cover", canvas, 0, 0, 50, 50);
  Tap({15, 15});
  EXPECT_TRUE(log.empty());
}

TEST_F(EventDelivery, DragBeginsPastTheThresholdAndTakesThePressOver) {
  GameObject* list = MakeRect("List", canvas, 0, 0, 400, 400);
  Add<DragOnly>(list);
  GameObject* item = MakeRect("Item", list, 0, 0, 100, 100);
  Add<Tappable>(item);
  // Without moving, the item is tapped; the list never hears of it.
  Tap({20, 20});
  EXPECT_EQ(log, (Log{"Item.down", "Item.up", "Item.click"}));

  log.clear();
  Mouse({20, 20}, true);
  Mouse({29, 20}, true);  // 9 px from the press: not yet
  EXPECT_EQ(log, (Log{"Item.down"}));
  Mouse({30, 20}, true);  // 10 px: the drag begins and releases the item
  Mouse({30, 20}, true);  // not moving: no drag step
  Mouse({40, 25}, true);
  Mouse({20, 20}, false);  // back over the item: still no click
  EXPECT_EQ(log, (Log{"Item.down", "List.beginDrag", "Item.up", "List.drag", "List.drag", "List.endDrag"}));

  // The object that drags itself stays pressed; released over another click handler: no click.
  log.clear();
  item->GetComponent<Tappable>()->SetEnabled(false);
  Add<Recorder>(list);
  Add<ClickOnly>(item);
  Mouse({20, 20}, true);
  Mouse({50, 20}, true);
  Mouse({20, 20}, false);
  EXPECT_EQ(log, (Log{"List.down", "List.mayDrag", "List.beginDrag", "List.beginDrag", "List.drag", "List.drag",
                      "List.up", "List.endDrag", "List.endDrag"}));
}

TEST_F(EventDelivery, PressingWhatCannotBeSelectedDropsTheSelection) {
  EventSystem* es = EventSystem::current();
  GameObject* field = MakeRect("Field", canvas, 0, 0, 100, 100);
  Add<Pickable>(field);
  MakeRect("Blank", canvas, 200, 0, 100, 100);
  Mouse({10, 10}, true);
  EXPECT_EQ(es->currentSelectedGameObject(), field);
  EXPECT_EQ(Logged(LogType::Error, "refused"), 1);
  Mouse({10, 10}, false);
  EXPECT_EQ(es->currentSelectedGameObject(), field);  // a release keeps it
  Tap({10, 10});                                     // pressing it again changes nothing
  Tap({250, 10});
  EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(log, (Log{"Field.select", "Field.deselect"}));
  // A destroyed selection reads as none.
  es->SetSelectedGameObject(field);
  EngineObject::Destroy(field);
  EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
}

TEST_F(EventDelivery, AThrowingHandlerIsLoggedAndTheOthersRun) {
  GameObject* b = MakeRect("B", canvas, 0, 0, 100, 100);
  Add<Recorder>(b)->onEvent = [](const std::string& e) {
    if (e == "down") throw std::runtime_error("boom");
  };
  Add<DownOnly>(b);
  Mouse({5, 5}, true);
  EXPECT_EQ(log, (Log{"B.down", "B.down", "B.mayDrag"}));
  EXPECT_EQ(Logged(LogType::Exception, "boom"), 1);
}

TEST_F(EventDelivery, EventsAreDeliveredOncePerFrameAndByTheCurrentSystem) {
  Add<DownOnly>(MakeRect("B", canvas, 0, 0, 100, 100));
  script->PushMouse({5, 5}, true);
  Step();
  EventSystem::current()->Process();  // the frame's events went out already
  EXPECT_EQ(log, (Log{"B.down"}));

  EventSystem* first = EventSystem::current();
  GameObject* other = MakeEventSystem();
  EXPECT_EQ(EventSystem::current(), first);
  first->SetEnabled(false);
  EXPECT_EQ(EventSystem::current(), other->GetComponent<EventSystem>());
  EngineObject::Destroy(other);
  EXPECT_EQ(EventSystem::current(), nullptr);
}

}  // namespace
