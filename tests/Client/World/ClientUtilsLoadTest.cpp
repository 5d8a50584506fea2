// ClientUtils loading sprites and skeleton data onto widgets: the last request wins, gone
// targets, wrong assets, and the order of the skeleton calls.
#include <gtest/gtest.h>

#include "Client/Toolkit/Masks/PolygonImage.h"
#include "Client/World/ClientUtils.h"
#include "FakeServices.h"
#include "Platform/Animation/Skeleton.h"
#include "Platform/Render/SpriteRenderer.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Selectable.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Plugin/Module.h"
#include "WorldTestSupport.h"

namespace {

using Client::ClientUtils;
using Client::PolygonImage;

// Loads that wait until the test answers them with a sprite, skeleton data, another asset or a
// failed load, in any order.
class PendingAssets : public Tavorine::Module, public Tavorine::IAssetService {
  PLAT_TYPE(PendingAssets, Tavorine::Module, "WorldTest.PendingAssets")

 public:
  static void Reflect(plat::TypeBuilder<PendingAssets>& t) { t.Implements<Tavorine::IAssetService>(); }
  using Handle = worldtest::ObjectAsset;
  // One recorded load. The handle is the same object the caller got back, so filling it later also
  // changes what the caller holds. The type_info is kept as a pointer, which is fine because such
  // objects live as long as the program.
  struct Request {
    std::shared_ptr<Handle> handle;
    AssetCallback done;
    const std::type_info* type;
    plat::EngineObject* owner;
  };
  // Entries are not removed after an answer, so an index is the number of the request since the
  // test began: the fourth load of a test is answered with index 3 even if the first three are
  // done.
  std::vector<Request> pending;
  using IAssetService::LoadAssetAsync;
  std::shared_ptr<Tavorine::IAsset> LoadAssetAsync(std::string_view key, const Tavorine::AssetType& type,
                                                   AssetCallback done, plat::EngineObject* owner) override {
    auto h = std::make_shared<Handle>();
    h->key = std::string(key);
    pending.push_back({h, std::move(done), type.type, owner});
    return h;
  }
  // The object goes into the handle before the callback runs, because the callback gets nothing
  // but the handle to read it from. A null object gives a handle with nothing in it, which is a
  // different case from Fail. An index without a request throws from at().
  void Answer(std::size_t i, std::shared_ptr<plat::EngineObject> object) {
    pending.at(i).handle->object = std::move(object);
    pending.at(i).done(pending.at(i).handle);
  }
  // Hands over no handle at all, and leaves the one returned by LoadAssetAsync empty.
  void Fail(std::size_t i) { pending.at(i).done(nullptr); }
  void SetOBBPath(std::string_view) override {}
};

// The rectangle gives the sprite its native size, so a test that checks sizing passes its own
// width and height, such as 40 by 20.
std::shared_ptr<plat::Sprite> SpriteNamed(const char* name, float w = 64, float h = 32) {
  return std::make_shared<plat::Sprite>(name, plat::Rect{0, 0, w, h});
}

class Loading : public worldtest::WorldTest {
 protected:
  // The fake is installed after the base set-up and before the test body, so the loads of a test
  // end up in pending.
  void SetUp() override {
    WorldTest::SetUp();
    Tavorine::CoreUtils::assetService(assets);
  }
  // Created with a RectTransform from the start, since the tests read the image's size through
  // rectTransform().
  PolygonImage* MakeImage(const char* name = "icon") {
    return plat::GameObject::CreateWith<plat::RectTransform>(name)->AddComponent<PolygonImage>();
  }
  std::shared_ptr<PendingAssets> assets = std::make_shared<PendingAssets>();
};

TEST_F(Loading, TheLastSpriteRequestWins) {
  PolygonImage* img = MakeImage();
  std::vector<std::string> called;
  ClientUtils::LoadSprite(img, "icon_a", false, [&] { called.push_back("A"); });
  ClientUtils::LoadSprite(img, "icon_b", true, [&] { called.push_back("B"); });
  // The second request does not cancel the first: both stay open and both can still be answered.
  ASSERT_EQ(assets->pending.size(), 2u);
  EXPECT_EQ(*assets->pending[0].type, typeid(plat::Sprite));
  EXPECT_EQ(assets->pending[0].owner, img->gameObject());  // tied to the image's object
  // The name changes with the request, before a sprite has arrived. It already says icon_b while
  // the answer for icon_a is still on its way.
  EXPECT_EQ(img->assetName, "icon_b");
  assets->Answer(0, SpriteNamed("a"));  // A arrives after B was asked for: dropped silently
  EXPECT_EQ(img->sprite, nullptr);
  EXPECT_TRUE(called.empty());
  assets->Answer(1, SpriteNamed("b", 40, 20));
  ASSERT_NE(img->sprite, nullptr);
  EXPECT_EQ(img->sprite->name(), "b");
  EXPECT_EQ(img->rectTransform()->sizeDelta, plat::Vector2(40, 20));  // native size asked for
  EXPECT_EQ(called, std::vector<std::string>{"B"});
  // The same name again: no load, the callback at once. An empty name: nothing at all.
  ClientUtils::LoadSprite(img, "icon_b", false, [&] { called.push_back("B again"); });
  ClientUtils::LoadSprite(img, "", false, [&] { called.push_back("empty"); });
  EXPECT_EQ(assets->pending.size(), 2u);
  EXPECT_EQ(called, (std::vector<std::string>{"B", "B again"}));
  // Dropping the late answer must not log anything either. The text after << is evaluated only
  // when the check fails, so front() is not called on an empty list.
  EXPECT_EQ(console->Lines().size(), 0u) << console->Lines().front().text;
}

// Three ways to fail, each with its own log text: no handle, a handle with an object of another
// type, and a handle with nothing in it. Only the first one skips the callback.
TEST_F(Loading, SpriteFailuresAreLoggedWithTheirTexts) {
  PolygonImage* img = MakeImage();
  int calls = 0;
  const auto count = [&] { ++calls; };
  ClientUtils::LoadSprite(img, "gone", false, count);
  assets->Fail(0);  // no handle: logged, no callback
  EXPECT_EQ(Logged(plat::LogType::Error, "找不到资源gone"), 1);
  EXPECT_EQ(calls, 0);
  ClientUtils::LoadSprite(img, "not_a_sprite", false, count);
  assets->Answer(1, std::make_shared<plat::SkeletonDataAsset>("dragon"));
  // The tab at the end is part of the expected text.
  EXPECT_EQ(Logged(plat::LogType::Error, "找不到资源2not_a_sprite\t"), 1);
  ClientUtils::LoadSprite(img, "empty_handle", false, count);
  assets->Answer(2, nullptr);
  EXPECT_EQ(Logged(plat::LogType::Error, "找不到资源3empty_handle"), 1);
  EXPECT_EQ(calls, 2);  // both wrong answers still call back
  EXPECT_EQ(img->sprite, nullptr);
  // The image destroyed before its sprite arrives: a warning, no callback.
  ClientUtils::LoadSprite(img, "late", false, count);
  // From here on img points to a destroyed component and must not be used. The request still has
  // its callback, which has to notice that the image is gone.
  plat::EngineObject::DestroyImmediate(img->gameObject());
  assets->Answer(3, SpriteNamed("late"));
  EXPECT_EQ(Logged(plat::LogType::Warning, "物件已经被销毁了late"), 1);
  EXPECT_EQ(calls, 2);
}

TEST_F(Loading, RendererSpriteCallsBackBeforeTheSpriteIsSet) {
  auto* r = plat::GameObject::Create("unit")->AddComponent<plat::SpriteRenderer>();
  // Starts as the old sprite, and the callback then copies what the renderer holds at that moment.
  // The shared pointer keeps the old sprite alive after the renderer has moved on to the new one.
  std::shared_ptr<plat::Object> seen = SpriteNamed("old");
  r->sprite = seen;
  ClientUtils::LoadSprite(r, "flag", [&] { seen = r->sprite; });
  ClientUtils::LoadSprite(r, "flag", nullptr);  // no name check: a second load
  ASSERT_EQ(assets->pending.size(), 2u);
  assets->Answer(0, SpriteNamed("flag"));
  EXPECT_EQ(dynamic_cast<plat::Sprite*>(seen.get())->name(), "old");
  EXPECT_EQ(dynamic_cast<plat::Sprite*>(r->sprite.get())->name(), "flag");
  assets->Answer(1, std::make_shared<plat::SkeletonDataAsset>("x"));
  // The same kind of wrong answer is logged as Log here, not as Error as for an image, and without
  // the tab.
  EXPECT_EQ(Logged(plat::LogType::Log, "找不到资源2flag"), 1);
}

// The default skin "red" is deliberately not the first in the list, so a test can tell the default
// from the fallback to the first skin, "blue". An empty defaultSkin stands for data without a
// default.
std::shared_ptr<plat::SkeletonDataAsset> Dragon(const char* name = "dragon", const char* defaultSkin = "red") {
  auto d = std::make_shared<plat::SkeletonData>();
  d->name = name;
  d->skins = {{"blue"}, {"red"}};
  d->defaultSkin = defaultSkin;
  d->animations = {{"idle", 1.0f}, {"fly", 0.5f}};
  return std::make_shared<plat::SkeletonDataAsset>(name, d);
}

TEST_F(Loading, SkeletonDataGoesOnWithItsDefaultSkinInOrder) {
  auto* g = plat::GameObject::CreateWith<plat::RectTransform>("hero")->AddComponent<plat::SkeletonGraphic>();
  auto old = Dragon("old");
  g->skeletonDataAsset = old;
  // Loads the old data first, so that isLoaded() being false further down means it was released.
  old->GetSkeletonData(true);
  int calls = 0;
  ClientUtils::LoadSkeletonAnim(g, "dragon", [&] { ++calls; });
  ASSERT_EQ(assets->pending.size(), 1u);
  EXPECT_EQ(*assets->pending[0].type, typeid(plat::SkeletonDataAsset));
  auto data = Dragon();
  assets->Answer(0, data);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(old->isLoaded());  // the previous data was let go
  EXPECT_EQ(g->skeletonDataAsset, data);
  EXPECT_EQ(g->initialSkinName, "red");
  // An assertion rather than an expectation, because the next line goes through skeleton().
  ASSERT_TRUE(g->valid());
  EXPECT_EQ(g->skeleton()->skin->name, "red");
  // The journal pins the order: the skeleton is rebuilt from the new data before the skin is set
  // on it, and transforms and mesh follow with that skin in place.
  EXPECT_EQ(g->journal,
            (std::vector<std::string>{"Initialize overwrite", "SetSkin red", "UpdateWorldTransform", "UpdateMesh"}));
  // Without a default skin the first one; something else than skeleton data leaves it alone.
  auto* world = plat::GameObject::Create("beast")->AddComponent<plat::SkeletonAnimation>();
  ClientUtils::LoadSkeletonAnim(world, "beast", [&] { ++calls; });
  assets->Answer(1, Dragon("beast", ""));
  EXPECT_EQ(world->initialSkinName, "blue");
  // The world component takes the same steps but has no UpdateMesh at the end.
  EXPECT_EQ(world->journal, (std::vector<std::string>{"Initialize overwrite", "SetSkin blue", "UpdateWorldTransform"}));
  ClientUtils::LoadSkeletonAnim(world, "beast2", [&] { ++calls; });
  assets->Answer(2, SpriteNamed("beast2"));
  EXPECT_EQ(Logged(plat::LogType::Log, "找不到资源2beast2"), 1);
  EXPECT_EQ(calls, 3);  // still called back
  // The skin of the previous successful load survives the wrong asset.
  EXPECT_EQ(world->initialSkinName, "blue");
  ClientUtils::LoadSkeletonAnim(world, "none", [&] { ++calls; });
  assets->Fail(3);
  EXPECT_EQ(Logged(plat::LogType::Log, "找不到资源none"), 1);
  EXPECT_EQ(calls, 3);
  // A component destroyed before the data arrives is left alone; the callback still runs.
  ClientUtils::LoadSkeletonAnim(world, "after", [&] { ++calls; });
  plat::EngineObject::DestroyImmediate(world->gameObject());
  assets->Answer(4, Dragon("after"));
  EXPECT_EQ(calls, 4);
}

TEST_F(Loading, PlaySkeletonAnimSetsTheAnimationUnlessTheStartingOneIsNamedLikeTheSkin) {
  auto* g = plat::GameObject::CreateWith<plat::RectTransform>("hero")->AddComponent<plat::SkeletonGraphic>();
  g->skeletonDataAsset = Dragon();
  g->startingAnimation = "idle";
  ClientUtils::PlaySkeletonAnim(g, "blue", "fly", true);
  // The starting animation "idle" differs from the skin "blue", so it is cleared and "fly" is set
  // on track 0. GetCurrent(0) below reads that same track.
  EXPECT_EQ(g->journal, (std::vector<std::string>{"Initialize overwrite", "SetAnimation 0 fly loop", "SetMaterialDirty"}));
  EXPECT_EQ(g->startingAnimation, "");
  EXPECT_EQ(g->skeleton()->skin->name, "blue");
  EXPECT_EQ(g->animationState()->GetCurrent(0)->animation, "fly");
  EXPECT_TRUE(g->animationState()->GetCurrent(0)->loop);
  // Emptied so that the next comparison sees the steps of the second call alone.
  g->journal.clear();
  g->startingAnimation = "red";  // named like the skin asked for: only re-initialised
  ClientUtils::PlaySkeletonAnim(g, "red", "fly", false);
  EXPECT_EQ(g->journal, (std::vector<std::string>{"Initialize overwrite", "SetMaterialDirty"}));
  EXPECT_EQ(g->startingAnimation, "red");
}

TEST_F(Loading, TheProgressBarShowsTheFullOrThePartialSprite) {
  plat::GameObject* bar = plat::GameObject::CreateWith<plat::RectTransform>("bar");
  auto* slider = bar->AddComponent<plat::Slider>();
  plat::GameObject* fill = plat::GameObject::CreateWith<plat::RectTransform>("Fill", &bar->transform());
  auto* image = fill->AddComponent<plat::Image>();
  // The slider refers to the fill weakly, so the reference does not keep it alive once the bar is
  // destroyed.
  slider->fillRect = plat::MakeWeak(static_cast<plat::RectTransform*>(&fill->transform()));
  ClientUtils::SetPro(0.5f, slider);
  ClientUtils::SetPro(1.0f, slider);
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  ASSERT_EQ(assets->pending.size(), 2u);
  // The value picks the sprite: 0.5 asks for the one ending in _2, the full 1.0 for the one ending
  // in _4.
  EXPECT_EQ(assets->pending[0].handle->key, "ui_common[pb_com_1000_2]");
  EXPECT_EQ(assets->pending[1].handle->key, "ui_common[pb_com_1000_4]");
  // Request 0 stays unanswered; the image shows the sprite of the later request.
  assets->Answer(1, SpriteNamed("pb_com_1000_4"));
  EXPECT_EQ(image->sprite->name(), "pb_com_1000_4");
  ClientUtils::SetPro(0.2f, slider);
  plat::EngineObject::DestroyImmediate(bar);  // gone before the sprite: nothing to show it on
  // There is nothing left to compare. The test passes if the answer runs through without touching
  // the destroyed image.
  assets->Answer(2, SpriteNamed("pb_com_1000_2"));
}

}  // namespace
