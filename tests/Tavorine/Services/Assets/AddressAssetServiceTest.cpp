/*
 * Runs the catalog-backed asset service against real files in a temporary folder, checking loads,
 * instances, pools, scenes and the unload pass. A test usually writes its files and catalog with
 * Content, then calls Start, which needs that catalog in place. A load returns its handle at once
 * and fills it in later frames, so results are read after WaitFor or Make has run enough of them.
 * Errors reach the tests through the console hook behind Logged, and object messages through the
 * shared Events list.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Catalog/TextAsset.h"
#include "Platform/Runtime/ClassFactory.h"
#include "Tavorine/Core/Pool/ObjectPoolHandler.h"
#include "Tavorine/Core/Pool/ObjectPoolItem.h"
#include "Tavorine/Core/Version/VersionUtil.h"
#include "Tavorine/Services/Assets/AddressAsset.h"
#include "Tavorine/Services/Assets/AddressSceneAsset.h"
#include "Tavorine/Services/Assets/AssetFixture.h"

namespace assettest {
namespace {

using plat::GameObject;
using Tavorine::AddressAsset;
using Tavorine::IAsset;

// Gives access to the members that only the concrete handle has, such as RefCount. The handle must
// not be null, and a handle of another class throws std::bad_cast. The reference is good only
// while the handle lives.
const AddressAsset& A(const std::shared_ptr<IAsset>& h) { return dynamic_cast<const AddressAsset&>(*h); }

TEST_F(AssetTest, SetUpPointsTheCatalogAtTheHotfixSettingsFile) {
  Content({{"cfg/Intro.txt", "hello"}});
  const std::string settings =
      Tavorine::VersionUtil::HotfixContentorixPath(plat::ContentCatalog::kSubFolder) + "/settings.json";
  const std::string key = plat::ContentCatalog::kRuntimeDataPathKey;
  struct Case {
    bool file;
    std::string stored, expect;
  };
  // A path below the data folder, under another version than the fixture's 1.2.3, with no file
  // behind it.
  const std::string stale = (tmp / "data" / "0.9.0/0/Contentorix/settings.json").string();
  // The three cases: an existing settings file has its path stored; a stored path under the data
  // folder without a file is cleared; a stored path elsewhere is left as it is, though no settings
  // file exists.
  for (const Case& c : {Case{true, "", settings}, Case{false, stale, ""}, Case{false, "/elsewhere/s.json", "/elsewhere/s.json"}}) {
    // Catalog state, settings file and preferences outlive a round, so each is cleared before the
    // next case is set up.
    plat::ContentCatalog::Reset();
    std::filesystem::remove(settings);
    if (c.file) testsupport::WriteFile(settings, "{}");
    prefs->DeleteAll();
    if (!c.stored.empty()) plat::PlayerPrefs::SetString(key, c.stored);
    Start();
    EXPECT_EQ(plat::PlayerPrefs::GetString(key), c.expect) << c.stored;
    svc.reset();
  }
  GameObject* holder = GameObject::Find("AddressAssetService");
  ASSERT_NE(holder, nullptr);
  EXPECT_NE(holder->GetComponent<Tavorine::ObjectPoolHandler>(), nullptr);
}

TEST_F(AssetTest, TextCompletesWithTheCatalogTemplatesInTheModulesNextPass) {
  Content({{"cfg/Intro.txt", "hello"}, {"ui/Panel.template.json", Tpl("Panel")}});
  Start();
  std::shared_ptr<IAsset> text, tpl;
  auto h1 = svc->LoadAssetAsync<plat::TextAsset>("cfg/Intro", [&](const std::shared_ptr<IAsset>& h) { text = h; });
  auto h2 = svc->LoadAssetAsync<GameObject>("ui/Panel", [&](const std::shared_ptr<IAsset>& h) { tpl = h; });
  EXPECT_FALSE(text || tpl) << "never inside the call";
  // Catalog completions only, no module pass.
  for (int i = 0; i < 10000 && !(A(h1).handle().IsDone() && A(h2).handle().IsDone()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Steps the loop directly because Frame would also call the service's Update, which delivers
    // the template and would hide the difference checked below. The bound of 10000 sleeps of 1 ms
    // ends the loop after at least ten seconds if a load hangs.
    plat::PlayerLoop::Step(0);
  }
  ASSERT_EQ(text, h1);
  EXPECT_EQ(text->asset<plat::TextAsset>()->text(), "hello");
  EXPECT_EQ(tpl, nullptr) << "a template waits for the module's pass";
  svc->Update();
  ASSERT_EQ(tpl, h2);
  EXPECT_EQ(tpl->asset<GameObject>()->name(), "Panel");
  EXPECT_EQ(tpl->asset<plat::TextAsset>(), nullptr) << "asked as another type";
  EXPECT_TRUE(svc->Assets().empty()) << "the plain form is not under the unload pass";
}

TEST_F(AssetTest, AnEmptyKeyGivesNoHandleAnUnknownOneTheFallbackUnderItsName) {
  Content({{"Fallback.template.json", Tpl("Fallback")}});
  Start();
  EXPECT_EQ(svc->LoadAssetAsync<GameObject>("", nullptr), nullptr);
  EXPECT_TRUE(Logged("LoadAssetAsync param assetName is null"));
  GameObject* owner = GameObject::Create("owner");
  // The form with an owner must refuse the empty name too, and must not list a null handle for the
  // unload pass.
  EXPECT_EQ(svc->LoadAssetAsync<GameObject>("", nullptr, owner), nullptr);
  EXPECT_TRUE(svc->Assets().empty());

  // Checked only at the end of the template part, after the frames of the next load have run, so a
  // late callback would be caught as well.
  bool called = false;
  svc->Instantiate("", [&](GameObject*) { called = true; });
  EXPECT_TRUE(Logged("Instantiate assetName is null"));

  std::shared_ptr<IAsset> got;
  auto h = svc->LoadAssetAsync<GameObject>("ui/Nope", [&](const std::shared_ptr<IAsset>& a) { got = a; });
  ASSERT_TRUE(WaitFor([&] { return got != nullptr; }));
  EXPECT_EQ(got->assetName(), "ui/Nope");
  // The handle keeps the requested key while its asset is the fallback template, so the two names
  // differ.
  EXPECT_EQ(got->asset<GameObject>()->name(), "Fallback");
  EXPECT_TRUE(Logged("ui/Nope")) << "the stand-in is not silent";
  EXPECT_FALSE(called);

  // A missing text has no stand-in.
  std::shared_ptr<IAsset> txt;
  svc->LoadAssetAsync<plat::TextAsset>("cfg/Nope", [&](const std::shared_ptr<IAsset>& a) { txt = a; });
  ASSERT_TRUE(WaitFor([&] { return txt != nullptr; }));
  EXPECT_EQ(txt->asset<plat::TextAsset>(), nullptr);
}

TEST_F(AssetTest, AMalformedTemplateGivesAnEmptyObjectNamedAfterTheKey) {
  // The first document is cut off after "root", so its key is in the catalog but its content
  // cannot be parsed. The fallback is packaged as well, to show that it is not used for this kind
  // of failure.
  Content({{"ui/Bad.template.json", "{\"format\": 1, \"root\": "}, {"Fallback.template.json", Tpl("Fallback")}});
  Start();
  GameObject* g = Make("ui/Bad");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->name(), "ui/Bad");
  EXPECT_EQ(g->transform().childCount(), 0u);
  EXPECT_TRUE(Logged("no find ui/Bad"));
  EXPECT_TRUE(Logged("LoadAssetAsync ui/Bad: cannot load")) << "the reader's error reaches the log";
}

TEST_F(AssetTest, CompletionsBeforeSetUpWaitForItsFirstPass) {
  Content({{"cfg/Intro.txt", "hello"}});
  // Built by hand instead of through Start, which would call Init before the load could be
  // requested.
  svc = std::make_shared<Tavorine::AddressAssetService>();
  Tavorine::CoreUtils::assetService(svc);
  int calls = 0;
  std::shared_ptr<IAsset> got;
  svc->LoadAssetAsync<plat::TextAsset>("cfg/Intro", [&](const std::shared_ptr<IAsset>& a) {
    ++calls;
    got = a;
  });
  // Frame skips Update until the service is initialised, so these frames step the player loop
  // alone and the callback has to stay pending.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(calls, 0);
  svc->Init();
  ASSERT_TRUE(WaitFor([&] { return svc->Initialized(); }));
  Frame();
  EXPECT_EQ(calls, 1) << "delivered, not lost";
  EXPECT_EQ(got->asset<plat::TextAsset>(), nullptr) << "the catalog was not ready for it";
}

TEST_F(AssetTest, InstantiateCopiesTheTemplateAndTiesTheLoadToTheCopy) {
  Content({{"ui/Panel.template.json", Tpl("Panel", kProbe, R"({"name": "Icon"})")}});
  Start();
  GameObject* g = Make("ui/Panel");
  ASSERT_NE(g, nullptr);
  // The suffix marks the copy; the template itself is named "Panel".
  EXPECT_EQ(g->name(), "Panel(Clone)");
  EXPECT_NE(g->transform().Find("Icon"), nullptr);
  EXPECT_NE(g->scene(), nullptr);
  ASSERT_EQ(svc->Assets().size(), 1u);
  EXPECT_EQ(A(svc->Assets()[0]).RefCount(), 2) << "the load's owner slot and the copy";

  // The exception must be caught and logged by the service. If it escaped, it would leave through
  // Update and end the test inside WaitFor.
  svc->Instantiate("ui/Panel", [](GameObject*) { throw std::runtime_error("boom"); });
  ASSERT_TRUE(WaitFor([&] { return Logged("ui/Panel Callback Error: boom"); }));
  EXPECT_NE(Make("ui/Panel"), nullptr) << "the frame goes on";
}

TEST_F(AssetTest, PooledTemplatesAreSpawnedAndParkedThroughTheirPool) {
  Content({{"fx/Spark.template.json", Tpl("Spark", std::string(kPoolItem) + "," + kProbe)}});
  Start();
  GameObject* g = Make("fx/Spark");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetComponent<Tavorine::ObjectPoolItem>()->poolName(), "fx/Spark");
  EXPECT_FALSE(svc->HasPool("fx/Spark"));
  // Taken before parking, so the later comparison shows that parking and respawning together list
  // no further handle.
  const std::size_t handles = svc->Assets().size();

  svc->Destroy(g);
  EXPECT_FALSE(g->IsDestroyed());
  EXPECT_FALSE(g->activeSelf());
  EXPECT_EQ(g->transform().parent(), &svc->Holder()->transform());
  EXPECT_TRUE(svc->HasPool("fx/Spark"));

  GameObject* again = nullptr;
  // No frame runs between this call and the check, so the callback has to come from inside the
  // call.
  svc->Instantiate("fx/Spark", [&](GameObject* x) { again = x; });
  EXPECT_EQ(again, g) << "from the pool, inside the call, with no load";
  EXPECT_EQ(svc->Assets().size(), handles);
  EXPECT_EQ(Events(), (std::vector<std::string>{"Spark(Clone):OnSpawn", "Spark(Clone):OnDespawn",
                                                "Spark(Clone):OnSpawn"}));
}

TEST_F(AssetTest, OtherObjectsAreDestroyedAtOnceWithOrWithoutFade) {
  Content({{"ui/Panel.template.json", Tpl("Panel", kProbe)}});
  Start();
  // A null object must be accepted; the exact event list below shows that it recorded nothing.
  svc->Destroy(nullptr);
  GameObject* a = Make("ui/Panel");
  GameObject* b = Make("ui/Panel");
  ASSERT_TRUE(a && b);
  svc->Destroy(a);
  EXPECT_EQ(Events(), (std::vector<std::string>{"Panel(Clone):OnDestroy"}));
  // No frame follows, so the second event proves that the five seconds delay nothing.
  svc->Destroy(b, 5.0f);
  EXPECT_EQ(Events().size(), 2u) << "the fade is not used";
}

TEST_F(AssetTest, TheUnloadPassReleasesHandlesWhoseOwnersAreGone) {
  Content({{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}});
  Start();
  GameObject* o1 = GameObject::Create("o1");
  GameObject* o2 = GameObject::Create("o2");
  GameObject* live = GameObject::Create("live");
  // A null owner still takes an owner slot, hence the count of 1 below, and the pass treats it as
  // an owner that is gone.
  auto gone = svc->LoadAssetAsync<plat::TextAsset>("a", nullptr, nullptr);
  auto two = svc->LoadAssetAsync<plat::TextAsset>("b", nullptr, o1);
  // Adds a second owner to the same handle, so two slots have to be given back before its count
  // reaches 0.
  two->Attack(o2);
  auto kept = svc->LoadAssetAsync<plat::TextAsset>("c", nullptr, live);
  ASSERT_TRUE(WaitFor([&] { return kept->asset<plat::TextAsset>() && two->asset<plat::TextAsset>(); }));
  plat::DestroyImmediate(o1);
  plat::DestroyImmediate(o2);

  Frame(29.0f);
  svc->UnloadUnusedAssets();
  EXPECT_EQ(svc->Assets().size(), 3u) << "not due before 30 s";
  EXPECT_EQ(A(gone).RefCount(), 1);

  Frame(1.0f);
  svc->UnloadUnusedAssets();
  EXPECT_EQ(A(gone).RefCount(), 0);
  EXPECT_FALSE(A(gone).handle().IsValid()) << "the catalog load went back";
  EXPECT_EQ(A(two).RefCount(), 0) << "both gone owners in one pass";
  EXPECT_EQ(two->asset<plat::TextAsset>(), nullptr);
  // The ownerless handle has left the list, while the one that had real owners is released but
  // still listed. The next call removes it.
  EXPECT_EQ(svc->Assets(), (std::vector<std::shared_ptr<IAsset>>{two, kept}));

  svc->UnloadUnusedAssets();
  EXPECT_EQ(svc->Assets(), (std::vector<std::shared_ptr<IAsset>>{kept}));
  // Repeated passes must not wear down the count of a handle whose owner is alive.
  for (int i = 0; i < 5; ++i) svc->UnloadUnusedAssets();
  EXPECT_EQ(svc->Assets().size(), 1u);
  EXPECT_EQ(A(kept).RefCount(), 1);
  EXPECT_EQ(kept->asset<plat::TextAsset>()->text(), "c");
}

TEST_F(AssetTest, ThePassRunsEveryThirtySecondsOfGameTimeAndEmptiesIdlePools) {
  Content({{"fx/Spark.template.json", Tpl("Spark", kPoolItem)}, {"ui/Panel.template.json", Tpl("Panel")}});
  Start();
  GameObject* spark = Make("fx/Spark");
  GameObject* panel = Make("ui/Panel");
  ASSERT_TRUE(spark && panel);
  svc->Destroy(spark);
  svc->Destroy(panel);
  // A weak reference, because the pass destroys the parked object and the raw pointer then
  // dangles.
  const plat::Weak<GameObject> parked = plat::MakeWeak(spark);
  // Separates the two clocks: 60 frames of 1 s are 60 s of real time but 30 s of game time. The
  // pass is therefore due at the 60th frame, not at the 30th.
  plat::Time::SetTimeScale(0.5f);
  for (int i = 0; i < 59; ++i) Frame(1.0f);  // 29.5 s of game time
  EXPECT_GT(svc->UnloadTimer(), 29.0f);
  EXPECT_TRUE(parked);
  // The spark's template load, the pool's own load of it, the panel's.
  ASSERT_EQ(svc->Assets().size(), 3u);
  Frame(1.0f);
  plat::Time::SetTimeScale(1.0f);
  EXPECT_EQ(svc->UnloadTimer(), 0.0f);
  EXPECT_FALSE(parked) << "idle for 60 s of real time";
  ASSERT_EQ(svc->Assets().size(), 2u) << "the unowned load dropped; two owners gone: released, listed";
  for (const auto& h : svc->Assets()) EXPECT_EQ(A(h).RefCount(), 0) << h->assetName();
}

TEST_F(AssetTest, ScenesLoadByKeyOutsideTheUnloadList) {
  Content({{"scenes/Town.scene.json", R"({"format": 1, "roots": [{"name": "TownRoot"}]})"}});
  Start();
  std::shared_ptr<IAsset> got;
  auto h = svc->LoadSceneAssetAsync("scenes/Town", true, [&](const std::shared_ptr<IAsset>& a) { got = a; });
  EXPECT_EQ(got, nullptr);
  // Waits for the callback and for the root object, so the checks below do not depend on which
  // comes first.
  ASSERT_TRUE(WaitFor([&] { return got != nullptr && GameObject::Find("TownRoot"); }));
  EXPECT_EQ(got, h);
  ASSERT_NE(h->scene(), nullptr);
  EXPECT_EQ(h->asset<GameObject>(), nullptr);
  EXPECT_TRUE(svc->Assets().empty());
  h->UnloadScene();
  // Unloading may take frames to finish, so the root's disappearance is awaited before the handle
  // is checked.
  ASSERT_TRUE(WaitFor([&] { return GameObject::Find("TownRoot") == nullptr; }));
  EXPECT_EQ(h->scene(), nullptr);
}

TEST_F(AssetTest, TheSampleContentLoads) {
  // Only the parent is created; the recursive copy makes the content folder itself.
  std::filesystem::create_directories(Packaged().parent_path());
  std::filesystem::copy(TAV_SAMPLE_CONTENT, Packaged(), std::filesystem::copy_options::recursive);
  // Adds no files but writes a catalog of those just copied, so it has to follow the copy and come
  // before Start.
  Content({});
  Start();
  const plat::Catalog cat = plat::ParseCatalog(testsupport::ReadFile(Packaged() / "catalog.json"));
  int templates = 0, scenes = 0;
  for (const auto& e : cat.entries) {
    if (e.type == "template") {
      ++templates;
      GameObject* g = Make(e.key);
      ASSERT_NE(g, nullptr) << e.key;
      // A template that cannot be read gives an object named exactly after its key, whereas a real
      // copy carries the template's name and "(Clone)".
      EXPECT_NE(g->name(), e.key) << e.key << " did not load";
    } else if (e.type == "scene") {
      ++scenes;
      bool done = false;
      auto h = svc->LoadSceneAssetAsync(e.key, true, [&](const std::shared_ptr<IAsset>&) { done = true; });
      ASSERT_TRUE(WaitFor([&] { return done; })) << e.key;
      EXPECT_NE(h->scene(), nullptr) << e.key;
    }
  }
  // Without these minimums an empty catalog would pass, since the loop would check nothing.
  EXPECT_GE(templates, 3);
  EXPECT_GE(scenes, 1);
  // The message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(AddressAssetServiceType, PluginXmlCreatesItByClassName) {
  auto m = plat::ClassFactory::Create<Tavorine::IModule>("", "Tavorine.AddressAssetService");
  // The cast gives null both when nothing was created and when the object lacks the interface, so
  // one check covers both.
  EXPECT_NE(std::dynamic_pointer_cast<Tavorine::IAssetService>(m), nullptr);
  EXPECT_EQ(Tavorine::ModuleKey<Tavorine::IAssetService>(), "Tavorine.IAssetService");
}

}  // namespace
}  // namespace assettest
