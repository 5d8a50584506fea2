/*
 * Reads JSON templates and scenes into objects and checks the result at two levels. The reader
 * tests call ReadTemplate directly and inspect the dormant tree it returns, or the text of the
 * TemplateError it throws. The last test packages the same kind of documents in a catalog and
 * loads them through handles, which finish only as frames are stepped. Spinner is the probe for
 * both: its reflected fields show what was parsed, and speedAtAwake shows whether and when Awake
 * ran. The player loop and the scene loader are shared by all tests, so the fixture resets them
 * around each one.
 */
#include <gtest/gtest.h>

#include "Platform/Catalog/CatalogFixture.h"
#include "Platform/Runtime/Enum.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/Engine.h"
#include "Platform/Templates/TemplateAssets.h"
#include "Platform/Templates/TemplateReader.h"
#include "Platform/Scene/Instantiate.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/ScrollRect.h"

namespace tpltest {

enum class Mode { Off, Fast, Slow };
// Gives the enumerators their text names, which is how "Slow" in a document becomes Mode::Slow and
// "Warp" is turned down.
PLAT_ENUM(Mode, "Tests.Templates.Mode", Off, Fast, Slow)

class Spinner : public plat::Behaviour {
  PLAT_COMPONENT(Spinner, plat::Behaviour, "Tests.Templates.Spinner")

 public:
  float speed = 1;
  int count = 0;
  std::string label;
  bool on = false;
  plat::Vector3 offset;
  plat::Color tint;
  Mode mode = Mode::Off;
  // Stays -1 until Awake runs. It is left out of Reflect, so a document cannot set it and only
  // Awake can change it.
  float speedAtAwake = -1;
  void Awake() override { speedAtAwake = speed; }
  // The names given here are the keys a document may use under "fields"; one that is not listed,
  // such as "sped", is an error rather than being skipped.
  static void Reflect(plat::TypeBuilder<Spinner>& t) {
    t.Field("speed", &Spinner::speed)
        .Field("count", &Spinner::count)
        .Field("label", &Spinner::label)
        .Field("on", &Spinner::on)
        .Field("offset", &Spinner::offset)
        .Field("tint", &Spinner::tint)
        .Field("mode", &Spinner::mode);
  }
};

namespace {

using plat::GameObject;
using plat::Prefab;

// Root gives its rotation as three angles and Label as four numbers, so both forms go through the
// reader. The tint has three numbers, leaving alpha to its default.
const char* kButton = R"({"format": 1, "root": {
  "name": "Button", "layer": 5, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
  "components": [{"type": "Tests.Templates.Spinner", "fields": {
      "speed": 2.5, "count": 7, "label": "go", "on": true, "offset": [0, 1, 0], "tint": [1, 0, 0], "mode": "Slow"}}],
  "children": [{"name": "Icon", "active": false}, {"name": "Label", "rotation": [0, 0, 0, 1]}]}})";

struct TemplateTest : cattest::CatalogTest {
  void SetUp() override {
    cattest::CatalogTest::SetUp();
    plat::PlayerLoop::Reset();
  }
  void TearDown() override {
    // Removes the loader a test may have installed, so the next test does not start with it.
    plat::ISceneLoader::Install(nullptr);
    cattest::CatalogTest::TearDown();
    plat::PlayerLoop::Reset();
  }
  // Runs frames until the handle is done.
  static bool Frames(const plat::OpHandle& h) {
    // Catalog loads need both frames and real time, so each round steps the loop and then sleeps.
    // The bound of 2000 rounds, at least two seconds, turns a load that never ends into a false
    // result instead of a hang. True means done, not succeeded: a failed load also returns true.
    for (int i = 0; i < 2000 && !h.IsDone(); ++i) {
      plat::PlayerLoop::Step(0.016f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return h.IsDone();
  }
};

TEST_F(TemplateTest, ReadsTheTreeItsPlacementAndComponentFields) {
  auto p = plat::ReadTemplate(kButton, "ui/Button");
  GameObject& root = p->root();
  EXPECT_EQ(root.name(), "Button");
  EXPECT_EQ(root.layer(), 5);
  EXPECT_EQ(root.transform().localPosition(), plat::Vector3(1, 2, 3));
  EXPECT_NEAR(root.transform().localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(root.transform().localScale(), plat::Vector3(2, 2, 2));
  ASSERT_EQ(root.transform().childCount(), 2u);
  EXPECT_EQ(root.transform().GetChild(0)->gameObject()->name(), "Icon");
  EXPECT_FALSE(root.transform().GetChild(0)->gameObject()->activeSelf());
  EXPECT_EQ(root.transform().GetChild(1)->gameObject()->name(), "Label");
  auto* s = root.GetComponent<Spinner>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->speed, 2.5f);
  EXPECT_EQ(s->count, 7);
  EXPECT_EQ(s->label, "go");
  EXPECT_TRUE(s->on);
  EXPECT_EQ(s->offset, plat::Vector3(0, 1, 0));
  // The document gives [1, 0, 0]; the missing alpha is read as 1.
  EXPECT_EQ(s->tint, plat::Color(1, 0, 0, 1));
  EXPECT_EQ(s->mode, Mode::Slow);
  EXPECT_EQ(s->speedAtAwake, -1);  // templates are dormant

  // The second argument of ReadTemplate names the document: a root without a name takes it, and
  // error messages quote it.
  auto unnamed = plat::ReadTemplate(R"({"format": 1, "root": {}})", "ui/Plain");
  EXPECT_EQ(unnamed->root().name(), "ui/Plain");
}

TEST_F(TemplateTest, MalformedDocumentsNameTheFault) {
  // Each row pairs a document with a fragment its error must contain. The two million brackets
  // must stop at the depth limit and not recurse on: offsets 0 to 511 open 512 levels, so the
  // bracket at offset 512 is the first one too many. The "sped" row checks that the message leads
  // to the spot, with object path, component index, type and field.
  struct Case {
    std::string json, error;
  } cases[] = {
      {"{", "template \"T\""},
      {std::string(2'000'000, '['), "nested deeper than 512 levels at offset 512"},
      {R"({"format": 2, "root": {}})", "format"},
      {R"({"format": 1})", "\"root\""},
      {R"({"format": 1, "root": {"layer": 40}})", "\"layer\""},
      {R"({"format": 1, "root": {"position": [1, 2]}})", "\"position\""},
      {R"({"format": 1, "root": {"components": [{"type": "Tests.Nope"}]}})", "Tests.Nope): no type"},
      {R"({"format": 1, "root": {"components": [{"type": "System.String"}]}})", "not a component"},
      {R"({"format": 1, "root": {"components": [{"type": "Platform.Transform"}]}})", "transform already"},
      {R"({"format": 1, "root": {"name": "R", "children": [{"name": "K", "components": [
          {"type": "Tests.Templates.Spinner", "fields": {"sped": 1}}]}]}})", "R/K: component 0 (Tests.Templates.Spinner): field \"sped\""},
      {R"({"format": 1, "root": {"components": [{"type": "Tests.Templates.Spinner", "fields": {"offset": "up"}}]}})", "3 numbers"},
      {R"({"format": 1, "root": {"components": [{"type": "Tests.Templates.Spinner", "fields": {"mode": "Warp"}}]}})", "\"Warp\""},
      {R"({"format": 1, "root": {"components": [{"type": "Tests.Templates.Spinner", "fields": {"count": "many"}}]}})", "\"count\""},
  };
  for (const auto& c : cases) {
    try {
      plat::ReadTemplate(c.json, "T");
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const plat::TemplateError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

TEST_F(TemplateTest, InterfaceRectanglesAndReferencesWithinTheDocument) {
  // "@View/Content" is a path from the root that leaves out the root's own name, Window. The
  // target stands later in the text than the reference to it, so the reference cannot be resolved
  // at the point where it is read.
  const char* json = R"({"format": 1, "root": {"name": "Window", "children": [
    {"name": "View", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [5, 6],
                              "sizeDelta": [400, 0]},
     "components": [{"type": "Platform.ScrollRect", "fields": {"content": "@View/Content", "horizontal": false}}],
     "children": [{"name": "Content", "rect": {"sizeDelta": [400, 10]}}]},
    {"name": "Plain"}]}})";
  std::unique_ptr<Prefab> p = plat::ReadTemplate(json, "T");
  plat::Transform* view = p->root().transform().Find("View");
  ASSERT_NE(view, nullptr);
  // The "rect" key is what makes the object's transform a RectTransform; Plain has no such key and
  // keeps an ordinary one.
  auto* rt = dynamic_cast<plat::RectTransform*>(view);
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->anchorMax, (plat::Vector2{0, 1}));
  EXPECT_EQ(rt->pivot, (plat::Vector2{0, 1}));
  EXPECT_EQ(rt->anchoredPosition, (plat::Vector2{5, 6}));
  EXPECT_EQ(rt->sizeDelta, (plat::Vector2{400, 0}));
  EXPECT_EQ(dynamic_cast<plat::RectTransform*>(p->root().transform().Find("Plain")), nullptr);
  auto* scroll = view->gameObject()->GetComponent<plat::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_FALSE(scroll->horizontal);
  EXPECT_EQ(scroll->content.get(), view->Find("Content"));
  // A copy refers to its own content.
  GameObject* copy = plat::Instantiate(*p);
  // If the reference were copied as it stands, the copy's scroll view would still point at the
  // template's Content.
  auto* copied = copy->transform().Find("View")->gameObject()->GetComponent<plat::ScrollRect>();
  EXPECT_EQ(copied->content.get(), copy->transform().Find("View/Content"));
}

TEST_F(TemplateTest, BadRectanglesAndReferencesNameTheFault) {
  // In the last row the path "@A/B" does lead to an object, but B has no "rect" and therefore no
  // RectTransform to put into the content field.
  struct Case {
    std::string json, error;
  } cases[] = {
      {R"({"format": 1, "root": {"rect": {}}})", "children only"},
      {R"({"format": 1, "root": {"children": [{"name": "A", "rect": {"size": [1, 2]}}]}})", "no \"size\""},
      {R"({"format": 1, "root": {"children": [{"name": "A", "rect": {"pivot": [1]}}]}})", "2 numbers"},
      {R"({"format": 1, "root": {"children": [{"name": "A", "rect": {},
          "components": [{"type": "Platform.ScrollRect", "fields": {"content": "@Nowhere"}}]}]}})", "no object \"Nowhere\""},
      {R"({"format": 1, "root": {"children": [{"name": "A", "rect": {}, "children": [{"name": "B"}],
          "components": [{"type": "Platform.ScrollRect", "fields": {"content": "@A/B"}}]}]}})", "has no Platform.RectTransform"},
  };
  for (const auto& c : cases) {
    try {
      plat::ReadTemplate(c.json, "T");
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const plat::TemplateError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

TEST_F(TemplateTest, TemplatesAndScenesLoadThroughTheCatalog) {
  plat::InstallTemplateAssets();
  // The rows hold key, path, kind and text. Packaging accepts the two faulty documents; their
  // errors appear only when they are loaded.
  Package({{"Button", "ui/Button.template.json", "template", kButton},
           {"Broken", "ui/Broken.template.json", "template", R"({"format": 1, "root": {"layer": "x"}})"},
           {"MainScene", "scenes/MainScene.scene.json", "scene",
            R"({"format": 1, "roots": [{"name": "World", "components": [
                {"type": "Tests.Templates.Spinner", "fields": {"speed": 4}}]}, {"name": "UIRoot"}]})"},
           {"Overlay", "scenes/Overlay.scene.json", "scene", R"({"format": 1, "roots": [{"name": "Top"}]})"},
           {"BadScene", "scenes/Bad.scene.json", "scene", R"({"format": 1, "roots": 3})"}});
  Init();

  auto t = plat::ContentCatalog::LoadAsset<Prefab>("Button");
  ASSERT_TRUE(Frames(t));
  ASSERT_NE(t.Result(), nullptr) << t.Error();
  GameObject* copy = plat::Instantiate(*t.Result());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<Spinner>()->label, "go");

  auto broken = plat::ContentCatalog::LoadAsset<Prefab>("Broken");
  ASSERT_TRUE(Frames(broken));
  EXPECT_EQ(broken.Result(), nullptr);
  EXPECT_NE(broken.Error().find("\"layer\""), std::string::npos) << broken.Error();

  auto scene = plat::ContentCatalog::LoadScene("MainScene", false);
  ASSERT_TRUE(Frames(scene));
  ASSERT_TRUE(scene.Succeeded()) << scene.Error();
  plat::Scene* s = scene.Result()->scene.get();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(plat::SceneManager::GetActiveScene(), s);
  EXPECT_EQ(s->name(), "MainScene");
  ASSERT_EQ(s->rootCount(), 2u);
  // The value tells three cases apart: -1 if Awake never ran, 1 if it ran before the fields were
  // set, 4 if it ran after.
  EXPECT_EQ(GameObject::Find("World")->GetComponent<Spinner>()->speedAtAwake, 4.0f);  // set before Awake

  auto overlay = plat::ContentCatalog::LoadScene("Overlay", true);
  ASSERT_TRUE(Frames(overlay));
  EXPECT_EQ(plat::SceneManager::sceneCount(), 2u);
  // Unloading takes the handle that loaded the scene and uses it up, so overlay is no longer valid
  // afterwards.
  auto unload = plat::ContentCatalog::UnloadScene(overlay);
  ASSERT_TRUE(Frames(unload));
  EXPECT_TRUE(unload.Succeeded()) << unload.Error();
  EXPECT_EQ(plat::SceneManager::sceneCount(), 1u);
  EXPECT_FALSE(overlay.IsValid());

  // A scene that fails to load must leave the loaded one alone: MainScene is still active.
  auto bad = plat::ContentCatalog::LoadScene("BadScene", true);
  ASSERT_TRUE(Frames(bad));
  EXPECT_NE(bad.Error().find("\"roots\""), std::string::npos) << bad.Error();
  EXPECT_EQ(plat::SceneManager::GetActiveScene(), s);
}

}  // namespace
}  // namespace tpltest
