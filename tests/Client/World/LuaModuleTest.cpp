// The world-map members reached by name from a Lua game-rules module.

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Tavorine/Hotfix/HotfixTestSupport.h"
#include "CameraTestSupport.h"
#include "Client/World/Common.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/ImageVerifier.h"
#include "MapTestSupport.h"
#include "tools/mapdata/MapDataWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The key pair that signs the module, shared with the hot-fix host tests.
using Signer = hotfix_test::TestKey;

// Fixture that signs the Lua module and loads it into an interpreter before a test body starts, on
// top of the camera scene that CameraTest sets up. Test bodies reach the module through Call and
// compare what it returns or leaves in the scene.
class LuaModule : public worldtest::CameraTest {
 protected:
  LuaModule() : app(signer.Verifier()) {}
  void SetUp() override {
    CameraTest::SetUp();
    std::ifstream in(TAV_WORLD_LUA_DIR "/WorldModule.lua", std::ios::binary);
    // The extra parentheses around the first iterator make this a vector built from the stream;
    // without them the line would parse as a function declaration.
    Bytes source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened gives an empty vector, so this stops the setup before an
    // empty module is signed and loaded.
    ASSERT_FALSE(source.empty());
    app.Load(source, signer.Sign(source));
  }
  plat::Value Call(const char* method, std::vector<plat::Value> args = {}) {
    return app.InvokeStatic("WorldTest.Module", method, plat::ArgList(args));
  }
  // Must stay declared before app: members are built in declaration order, and the constructor
  // builds app from signer.Verifier().
  Signer signer;
  Tavorine::HotfixApp_Interpreter app;
};

TEST_F(LuaModule, ReadsTheSeparatorsAndCallsTheHelpers) {
  // The literal is cut after the control characters because a hex escape takes in the hex digits
  // that follow it: "\x012" would be one character, not 0x01 and then "2".
  EXPECT_EQ(Call("DataString").ToString(), "1\x01" "2\x02" "3\x01" "4|\x05");
  EXPECT_EQ(Call("Helpers").ToString(), "0.30 1234.5 true true false ok* true");
}

TEST_F(LuaModule, MovesTheCameraAndReadsTheLevelOfDetailItLandsOn) {
  const std::string log = Call("MoveAndZoom", {plat::Value(300.0f), plat::Value(400.0f), plat::Value(1000.0f)}).ToString();
  EXPECT_EQ(log, "moved, zoomed, lod 1000.0, dxf 1000.0, dist 149.26, false, false, false, min 82.4551, prev 82.5");  // the first frame committed the starting zoom
  EXPECT_TRUE(worldtest::Near(wc->viewCenter, {300, 400}));
  EXPECT_EQ(Logged(plat::LogType::Log, "LOD distance 1000.0"), 1);
  // The module's map-click listener runs on a tap.
  input->began(960, 540);
  input->ended(960, 540);
  // An animated move calls the module back when it arrives.
  EXPECT_TRUE(Call("AnimatedMove", {plat::Value(320.0f), plat::Value(400.0f)}).As<bool>());
  Frames(20, 20);
  EXPECT_FALSE(wc->IsMovingToPos());
  EXPECT_FLOAT_EQ(Client::Common::s_ticktick, 5.0f);
}

TEST_F(LuaModule, FormatsThroughClientUtils) {
  EXPECT_EQ(Call("Formats").ToString(), "1.2K -5,000 01:02:03 01:01:01 bcd 2 x 1.23 0.125 -1");
}

TEST_F(LuaModule, AnUnknownMemberIsAnError) {
  EXPECT_ANY_THROW(Call("Missing"));
}

}  // namespace

#include "Client/LanguageTable.h"
#include "Client/Toolkit/Language/LanguageText.h"
#include "Client/Toolkit/Masks/PolygonImage.h"
#include "Platform/Animation/Animator.h"
#include "FakeServices.h"
#include "Platform/Animation/Skeleton.h"
#include "Platform/Render/SpriteRenderer.h"
#include "Platform/UI/LayoutElement.h"
#include "Platform/UI/LayoutGroup.h"
#include "Platform/UI/RectTransform.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Plugin/Module.h"

namespace {

// Answers sprite and skeleton loads at once with an asset of the requested name.
class InstantAssets : public Tavorine::Module, public Tavorine::IAssetService {
  PLAT_TYPE(InstantAssets, Tavorine::Module, "WorldTest.InstantAssets")

 public:
  static void Reflect(plat::TypeBuilder<InstantAssets>& t) { t.Implements<Tavorine::IAssetService>(); }
  using Handle = worldtest::ObjectAsset;
  using IAssetService::LoadAssetAsync;
  // Runs the callback before it returns, so the caller's callback has finished by the time it gets
  // the handle. MapAssets, used by LuaMap below, instead holds its loads until DeliverLoads.
  std::shared_ptr<Tavorine::IAsset> LoadAssetAsync(std::string_view key, const Tavorine::AssetType& type,
                                                   AssetCallback done, plat::EngineObject*) override {
    auto h = std::make_shared<Handle>();
    h->key = std::string(key);
    // Compares the type_info objects themselves. A request for any type other than Sprite gets
    // skeleton data.
    if (*type.type == typeid(plat::Sprite)) {
      // The 30 by 10 rectangle is the size that the image's sizeDelta is expected to take on in
      // the widget test.
      h->object = std::make_shared<plat::Sprite>(h->key, plat::Rect{0, 0, 30, 10});
    } else {
      auto d = std::make_shared<plat::SkeletonData>();
      d->skins = {{"blue"}};
      d->animations = {{"fly", 1}};
      h->object = std::make_shared<plat::SkeletonDataAsset>(h->key, d);
    }
    done(h);
    return h;
  }
  void SetOBBPath(std::string_view) override {}
};

// Creates the object with a RectTransform from the start, which is what makes the static_casts
// from transform() to RectTransform in the widget test valid.
plat::GameObject* Ui(const char* name, plat::Transform* parent = nullptr) {
  return plat::GameObject::CreateWith<plat::RectTransform>(name, parent);
}

TEST_F(LuaModule, DrivesSpritesSkeletonsColoursLayoutAndAnimationOnWidgets) {
  clienttest::LanguageTable texts({{300250, "{0}~"}});
  // Has to be in place before Widgets is called, since the sprites and the skeleton come from this
  // service during that call.
  Tavorine::CoreUtils::assetService(std::make_shared<InstantAssets>());
  auto* image = Ui("icon")->AddComponent<Client::PolygonImage>();
  auto* renderer = plat::GameObject::Create("flag")->AddComponent<plat::SpriteRenderer>();
  auto* graphic = Ui("dragon")->AddComponent<plat::SkeletonGraphic>();
  auto* label = Ui("name")->AddComponent<Client::LanguageText>();
  label->fontSize = 20;
  static_cast<plat::RectTransform&>(label->gameObject()->transform()).sizeDelta = {100, 30};
  auto* text = Ui("plain")->AddComponent<plat::Text>();
  plat::GameObject* row = Ui("row");
  auto* first = Ui("a", &row->transform())->AddComponent<plat::Image>();
  auto* second = Ui("b", &row->transform())->AddComponent<plat::Image>();
  auto controller = std::make_shared<plat::AnimatorController>("panel");
  // The two clips differ in length so that "len 0.25 0.50" in the log tells Close from Open.
  controller->AddState("Open", std::make_shared<plat::AnimationClip>("open", 0.5f));
  controller->AddState("Close", std::make_shared<plat::AnimationClip>("close", 0.25f));
  auto* animator = plat::GameObject::Create("panel")->AddComponent<plat::Animator>();
  animator->SetController(controller);
  plat::GameObject* box = Ui("box");
  auto* le = box->AddComponent<plat::LayoutElement>();
  // With both fits set to PreferredSize, these two numbers come back as "size (70.00, 20.00)" in
  // the log.
  le->m_PreferredWidth = 70, le->m_PreferredHeight = 20;
  auto* fitter = box->AddComponent<plat::ContentSizeFitter>();
  fitter->horizontalFit = fitter->verticalFit = plat::ContentSizeFitter::FitMode::PreferredSize;
  const std::string log =
      Call("Widgets", {plat::Value(image->Handle<Client::PolygonImage>()),
                       plat::Value(renderer->Handle<plat::SpriteRenderer>()),
                       plat::Value(graphic->Handle<plat::SkeletonGraphic>()),
                       plat::Value(label->Handle<Client::LanguageText>()), plat::Value(text->Handle<plat::Text>()),
                       plat::Value(row->transform().Handle<plat::Transform>()),
                       plat::Value(animator->Handle<plat::Animator>()),
                       plat::Value(fitter->Handle<plat::ContentSizeFitter>()), plat::Value(cam->Handle<plat::Camera>())})
          .ToString();
  EXPECT_EQ(log, "sprite icon_a, again, renderer, skeleton, len 0.25 0.50 0.00, size (70.00, 20.00), Screenshot_");
  EXPECT_EQ(image->sprite->name(), "icon_a");
  EXPECT_EQ(static_cast<plat::RectTransform&>(image->gameObject()->transform()).sizeDelta, plat::Vector2(30, 10));
  EXPECT_EQ(dynamic_cast<plat::Sprite*>(renderer->sprite.get())->name(), "flag");
  EXPECT_EQ(graphic->animationState()->GetCurrent(0)->animation, "fly");
  EXPECT_EQ(image->color, plat::Color(1, 0, 0, 1));
  EXPECT_EQ(renderer->color, plat::Color(0, 1, 0, 1));
  EXPECT_EQ(label->color, plat::Color(0, 0, 1, 1));
  EXPECT_EQ(text->color, plat::Color(1, 1, 0, 1));
  // The two siblings must end in opposite states, so a call that treated both alike fails one of
  // these checks.
  EXPECT_TRUE(first->enabled());
  EXPECT_FALSE(second->enabled());
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Close"));
  EXPECT_EQ(label->BaseText(), "abcdefgh~");
  EXPECT_EQ(Logged(plat::LogType::Log, "greeting  \"hello\""), 1);
}

}  // namespace

namespace {

// Adds map files to the loaded module. The tests decide when the files arrive, by calling
// DeliverLoads on the asset service kept here.
class LuaMap : public LuaModule {
 protected:
  void SetUp() override {
    LuaModule::SetUp();
    assets = std::make_shared<worldtest::MapAssets>();
    Tavorine::CoreUtils::assetService(assets);
    // Cleared here and again in TearDown, so that what ClientUtils holds on to does not pass from
    // one test to the next.
    Client::ClientUtils::ClearCore();
    // Two tiles in one row of width 2. Only the first shows its province names, and the second
    // carries the number that the zone query reads.
    assets->texts["map/brief"] = mapdata::BriefBinary(
        {{"T", 0, true, true, true, {"q0", "q1", "q2", "q3"}}, {"T", 0, true, true, false, {"300205"}}}, 2);
    assets->texts["map/tiles"] = mapdata::TileBinary({{"T", {{"Tile_ground"}}, {}}});
  }
  void TearDown() override {
    Client::ClientUtils::ClearCore();
    LuaModule::TearDown();
  }
  std::shared_ptr<worldtest::MapAssets> assets;
};

TEST_F(LuaMap, ReadsTheMapFilesAndQueriesTheRecords) {
  EXPECT_EQ(Call("ReadMap").As<int>(), 0) << "the callbacks come with the files";
  assets->DeliverLoads();
  // The first tile spans 0 to 180, so its name is placed at the centre (90, 0, 90). The second
  // tile's "300205" gives zone 6 and level 1.
  EXPECT_EQ(Call("QueryMap").ToString(), "brief+tiles q1 6 1 1 q0 (90.00, 0.00, 90.00) (40.00, 50.00)/10 true 90");
  // A callback that is not a function is an error naming the member.
  try {
    // Caught by hand because the message is checked too. If nothing is thrown, ADD_FAILURE records
    // that.
    Call("BadMapCallback");
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("ReadMapDataFromFile2"), std::string::npos) << e.what();
  }
}

}  // namespace
