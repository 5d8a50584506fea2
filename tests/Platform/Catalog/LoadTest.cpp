// Initialisation, settings and loads from the packaged content.
#include <thread>

#include "CatalogFixture.h"
#include "Platform/Catalog/AssetLoaders.h"
#include "Platform/Render/Texture.h"

namespace cattest {
namespace {

using plat::ContentCatalog;
using plat::OpStatus;
using plat::TextAsset;
using plat::Texture;

// Packages five assets. Blob, Meta and Icon share the label AOT_ALL, which mixes bytes with an
// image; Hello has no label, and Scene depends on Hello.
struct LoadTest : CatalogTest {
  void SetUp() override {
    CatalogTest::SetUp();
    Package({{"Hello", "texts/hello.txt", "text", "hello"},
             {"Blob", "bin/blob.bytes", "bytes", std::string("\0\1\2", 3), {}, {"AOT_ALL"}},
             {"Meta", "bin/meta.bytes", "bytes", "meta", {}, {"AOT_ALL"}},
             {"Icon", "img/icon.png", "image", MakePng(4, 4), {}, {"AOT_ALL"}},
             {"Scene", "scenes/Main.scene.json", "scene", "{}", {"Hello"}}});
  }
};

TEST_F(LoadTest, InitialiseCompletesOnceAndNeverInsideTheRegisteringCall) {
  auto h = ContentCatalog::Initialize();
  int calls = 0;
  h.OnCompleted([&](const plat::AsyncHandle<plat::ResourceLocator>& r) {
    ++calls;
    EXPECT_TRUE(r.Succeeded());
  });
  // Nothing has drained yet, so the handler cannot have run, however quickly the work itself
  // finished.
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(Wait(h));
  EXPECT_EQ(calls, 1);
  ASSERT_NE(h.Result(), nullptr);
  EXPECT_EQ(h.Result()->id, "main");
  // Labels follow the keys in the locator, and AOT_ALL is the only label.
  EXPECT_EQ(h.Result()->keys.back(), "AOT_ALL");

  // A second call is the same operation; a handler on a finished one runs in the next drain.
  auto again = ContentCatalog::Initialize();
  // Equal cores mean that both handles refer to one operation, not to two equal results.
  EXPECT_EQ(again.core(), h.core());
  int late = 0;
  again.OnCompleted([&](const auto&) { ++late; });
  EXPECT_EQ(late, 0);
  plat::MainThread::Drain();
  EXPECT_EQ(late, 1);
  // Another drain must not call either handler again, so the sum stays at 1 + 1.
  plat::MainThread::Drain();
  EXPECT_EQ(calls + late, 2);
  EXPECT_TRUE(ContentCatalog::IsInitialized());
  EXPECT_EQ(ContentCatalog::CatalogVersion(), "v1");
}

TEST_F(LoadTest, LoadsTextBytesAndImagesLater) {
  Init();
  auto text = ContentCatalog::LoadAsset<TextAsset>("Hello");
  auto blob = ContentCatalog::LoadAsset<TextAsset>("Blob");
  auto icon = ContentCatalog::LoadAsset<Texture>("Icon");
  EXPECT_FALSE(text.IsDone());
  EXPECT_EQ(text.Result(), nullptr);
  ASSERT_TRUE(Wait(text) && Wait(blob) && Wait(icon));
  ASSERT_NE(text.Result(), nullptr) << text.Error();
  EXPECT_EQ(text.Result()->text(), "hello");
  EXPECT_EQ(text.Result()->name, "Hello");
  // The explicit length is needed because the content starts with a NUL byte.
  EXPECT_EQ(blob.Result()->bytes, std::string("\0\1\2", 3));
  ASSERT_NE(icon.Result(), nullptr) << icon.Error();
  EXPECT_EQ(icon.Result()->width(), 4);
  // 4 x 4 pixels of 4 bytes make 64.
  EXPECT_EQ(icon.Result()->GetRawTextureData().size(), 64u);
  EXPECT_EQ(icon.Result()->name, "Icon");
  EXPECT_EQ(text.PercentComplete(), 1.0f);
}

TEST_F(LoadTest, RequestsThatCannotStartAreDoneAtOnceWithNoResult) {
  // Before initialisation, then the request errors of an initialised service.
  auto early = ContentCatalog::LoadAsset<TextAsset>("Hello");
  EXPECT_TRUE(early.IsDone());
  EXPECT_NE(early.Error().find("not initialised"), std::string::npos);
  Init();
  // The handles are created while this table is built, so the requests run after Init and before
  // the loop.
  struct Case {
    plat::AsyncHandle<TextAsset> h;
    const char* error;
  } cases[] = {
      {ContentCatalog::LoadAsset<TextAsset>("Nope"), "unknown key \"Nope\""},
      {ContentCatalog::LoadAsset<TextAsset>(""), "empty key"},
      {ContentCatalog::LoadAsset<TextAsset>("Icon"), "image asset"},
  };
  for (auto& c : cases) {
    EXPECT_TRUE(c.h.IsDone());
    EXPECT_EQ(c.h.Status(), OpStatus::Failed);
    EXPECT_EQ(c.h.Result(), nullptr);
    EXPECT_NE(c.h.Error().find(c.error), std::string::npos) << c.h.Error();
    // The handler captures this local by reference, so the drain has to come before the end of the
    // loop body.
    int calls = 0;
    c.h.OnCompleted([&](const auto& r) {
      ++calls;
      EXPECT_FALSE(r.Succeeded());
    });
    EXPECT_EQ(calls, 0);
    plat::MainThread::Drain();
    // Even a request that failed on the spot reports to its handler in a drain, so callers see one
    // order of events for quick and slow failures alike.
    EXPECT_EQ(calls, 1);
  }
  auto notScene = ContentCatalog::LoadScene("Hello", false);
  EXPECT_TRUE(notScene.IsDone());
  EXPECT_NE(notScene.Error().find("not a scene"), std::string::npos);
  // Icon exists but is an image, so no text is left to load and the request fails without any
  // waiting.
  auto noText = ContentCatalog::LoadAllText("Icon");
  EXPECT_TRUE(noText.IsDone());
  EXPECT_FALSE(noText.Succeeded());
  // One missing key fails the whole request, and the error names that key rather than the one that
  // exists.
  auto size = ContentCatalog::GetDownloadSize({"Hello", "Missing"});
  EXPECT_TRUE(size.IsDone());
  EXPECT_NE(size.Error().find("\"Missing\""), std::string::npos);
}

TEST_F(LoadTest, LoadsOfOneKeyShareAReferenceCountedOperation) {
  Init();
  auto a = ContentCatalog::LoadAsset<TextAsset>("Hello");
  auto b = ContentCatalog::LoadAsset<TextAsset>("Hello");
  EXPECT_EQ(a.core(), b.core());
  ASSERT_TRUE(Wait(a));
  // Two loads hold two references, so after one release the result is still there for b.
  a.Release();
  EXPECT_TRUE(b.IsValid());
  ASSERT_NE(b.Result(), nullptr);
  b.Release();
  // The count has reached zero, which ends the operation for both handles, including a, which gave
  // up its reference earlier.
  EXPECT_FALSE(a.IsValid());
  EXPECT_EQ(b.Result(), nullptr);
  b.Release();  // logged, ignored
  auto c = ContentCatalog::LoadAsset<TextAsset>("Hello");
  // Nothing holds the finished operation any more, so the key is loaded afresh.
  EXPECT_NE(c.core(), a.core());
  ASSERT_TRUE(Wait(c));
  EXPECT_EQ(c.Result()->text(), "hello");
}

TEST_F(LoadTest, AHandleReleasedBeforeItFinishesCallsNoHandler) {
  Init();
  auto h = ContentCatalog::LoadAsset<TextAsset>("Hello");
  bool called = false;
  h.OnCompleted([&](const auto&) { called = true; });
  // Released before any drain, so the handler has had no chance to run.
  h.Release();
  // A released handle still comes to count as done, so a wait on it ends; it just has no result.
  ASSERT_TRUE(Wait(h));
  EXPECT_FALSE(called);
  EXPECT_EQ(h.Result(), nullptr);
}

TEST_F(LoadTest, AllTextUnderALabelInCatalogOrder) {
  Init();
  auto h = ContentCatalog::LoadAllText("AOT_ALL");
  ASSERT_TRUE(Wait(h));
  ASSERT_NE(h.Result(), nullptr) << h.Error();
  ASSERT_EQ(h.Result()->size(), 2u);  // the image under the label is not text
  // Blob was packaged before Meta, and the list keeps that order.
  EXPECT_EQ((*h.Result())[0].name, "Blob");
  EXPECT_EQ((*h.Result())[1].bytes, "meta");
  // A plain key works in place of a label and gives a list of one.
  auto one = ContentCatalog::LoadAllText("Hello");
  ASSERT_TRUE(Wait(one));
  EXPECT_EQ(one.Result()->size(), 1u);
}

// An asset type known only to this test; madeOn records which thread ran the loader.
struct Template {
  std::string body;
  std::thread::id madeOn;
};

TEST_F(LoadTest, RegisteredLoadersRunOnTheMainThreadAndReportMalformedContent) {
  // This overwrites the catalog from SetUp, so only Good and Bad are known in this test.
  Package({{"Good", "t/good.template.json", "template", "ok"}, {"Bad", "t/bad.template.json", "template", "bad"}});
  auto made = std::make_shared<int>(0);  // the registration outlives the test
  plat::AssetLoaders::Register<Template>(
      "template", [made](const plat::AssetSource& s) {
        // Counts every run of the loader, including those that throw, which is what the total at
        // the end relies on.
        ++*made;
        // The exception does not escape to the caller: its text ends up in the handle's error, and
        // the status becomes Failed.
        if (s.bytes != "ok") throw std::runtime_error("malformed template " + s.path.filename().string());
        return std::make_shared<Template>(Template{s.bytes, std::this_thread::get_id()});
      });
  Init();
  auto good = ContentCatalog::LoadAsset<Template>("Good");
  auto bad = ContentCatalog::LoadAsset<Template>("Bad");
  ASSERT_TRUE(Wait(good) && Wait(bad));
  ASSERT_NE(good.Result(), nullptr);
  // The test thread is the bound main thread, so equal ids show that the loader ran there.
  EXPECT_EQ(good.Result()->madeOn, std::this_thread::get_id());
  EXPECT_EQ(bad.Status(), OpStatus::Failed);
  EXPECT_NE(bad.Error().find("malformed template bad.template.json"), std::string::npos) << bad.Error();
  EXPECT_EQ(bad.Result(), nullptr);
  // A failed load is not kept: the next one tries again.
  auto retry = ContentCatalog::LoadAsset<Template>("Bad");
  EXPECT_NE(retry.core(), bad.core());
  ASSERT_TRUE(Wait(retry));
  // One run for Good and two for Bad; had the failed load been reused, the count would be 2.
  EXPECT_EQ(*made, 3);
  // A template is not text.
  EXPECT_TRUE(ContentCatalog::LoadAsset<TextAsset>("Good").IsDone());
}

TEST_F(LoadTest, TheExceptionHandlerSeesFailuresUntilCleared) {
  Init();
  std::vector<std::string> seen;
  // The handler captures a local, so it has to be cleared before the test body ends.
  ContentCatalog::SetExceptionHandler([&](const plat::OpHandle& op, const std::string& e) {
    EXPECT_TRUE(op.IsDone());
    seen.push_back(e);
  });
  ContentCatalog::LoadAsset<TextAsset>("Nope");
  // No wait is needed: for a request that cannot start, the handler runs inside the LoadAsset
  // call, unlike OnCompleted handlers.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].find("Nope"), std::string::npos);
  ContentCatalog::SetExceptionHandler(nullptr);
  ContentCatalog::LoadAsset<TextAsset>("Nope");
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(LoadTest, TheSettingsFileNamedByThePreferenceIsHonoured) {
  // A hot-fix folder with its own settings and an updated catalog that changes "Hello".
  const auto hot = Data() / "1.2.3" / "4" / ContentCatalog::kSubFolder;
  // A relative downloadFolder is taken from the folder of the settings file, so "." means hot
  // itself.
  testsupport::WriteFile(hot / "settings.json", R"({"downloadFolder": "."})");
  auto updated = CatalogOf("v2", {{"Hello", "texts/hello.txt", "text", "hotfix!"}});
  testsupport::WriteFile(hot / "catalog.json", plat::WriteCatalog(updated));
  // An updated file is looked up under its name with the hash appended, so it cannot be mistaken
  // for another version of the same asset.
  testsupport::WriteFile(hot / ("texts/hello.txt." + updated.entries[0].sha256), "hotfix!");
  // Set before Init, because the settings file is chosen during initialisation.
  prefs->SetString(ContentCatalog::kRuntimeDataPathKey, (hot / "settings.json").string());
  // Names a different folder, so the checks below would fail if the packaged settings were used
  // instead.
  PackagedSettings(R"({"downloadFolder": "{persistent}/elsewhere"})");
  Init();
  EXPECT_EQ(ContentCatalog::Settings()->file, hot / "settings.json");
  // The slash at the end counts: path comparison goes by elements, and a trailing slash adds an
  // empty one.
  EXPECT_EQ(ContentCatalog::Settings()->downloadFolder, hot.string() + "/");
  EXPECT_EQ(ContentCatalog::CatalogVersion(), "v2");
  auto h = ContentCatalog::LoadAsset<TextAsset>("Hello");
  ASSERT_TRUE(Wait(h));
  ASSERT_NE(h.Result(), nullptr) << h.Error();
  EXPECT_EQ(h.Result()->text(), "hotfix!");
}

TEST_F(LoadTest, AMissingPreferredSettingsFileFallsBackToThePackagedOne) {
  // Nothing is written at this path; a stale preference must not make initialisation fail.
  prefs->SetString(ContentCatalog::kRuntimeDataPathKey, (Data() / "gone" / "settings.json").string());
  PackagedSettings(R"({"downloadFolder": "{persistent}/elsewhere"})");
  Init();
  EXPECT_EQ(ContentCatalog::Settings()->file, Packaged() / "settings.json");
  // {persistent} stands for the persistent data folder configured in SetUp.
  EXPECT_EQ(ContentCatalog::Settings()->downloadFolder, Data() / "elsewhere");
}

TEST_F(LoadTest, BrokenSettingsOrNoCatalogFailTheInitialisation) {
  // A number where a string is expected; the error has to name the offending field.
  PackagedSettings(R"({"remoteCatalogUrl": 1})");
  std::string reported;
  ContentCatalog::SetExceptionHandler([&](const plat::OpHandle&, const std::string& e) { reported = e; });
  auto h = ContentCatalog::Initialize();
  ASSERT_TRUE(Wait(h));
  EXPECT_EQ(h.Status(), OpStatus::Failed);
  EXPECT_NE(h.Error().find("remoteCatalogUrl"), std::string::npos) << h.Error();
  // The handler and the handle must give the same text.
  EXPECT_EQ(reported, h.Error());
  EXPECT_FALSE(ContentCatalog::IsInitialized());

  // Reset comes first so that the second Initialize does not meet the state of the failed one.
  ContentCatalog::Reset();
  // Removes the broken settings together with the catalog, so the failure that remains is the
  // missing catalog.
  std::filesystem::remove_all(Packaged());
  h = ContentCatalog::Initialize();
  ASSERT_TRUE(Wait(h));
  EXPECT_NE(h.Error().find("no catalog"), std::string::npos) << h.Error();
}

TEST_F(LoadTest, AnUnreadableUpdatedCatalogIsIgnored) {
  testsupport::WriteFile(Data() / "Contentorix" / "catalog.json", "{ broken");
  // Init itself asserts success, so the broken document may neither fail the initialisation nor
  // replace the packaged v1.
  Init();
  EXPECT_EQ(ContentCatalog::CatalogVersion(), "v1");
}

}  // namespace
}  // namespace cattest
