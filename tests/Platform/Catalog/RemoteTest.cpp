// Catalog check, update, download size and downloads against a real HTTP server.
#include <optional>

#include "CatalogFixture.h"
#include "Support/Ports.h"

namespace cattest {
namespace {

using plat::ContentCatalog;
using plat::TextAsset;
using testsupport::ClosedPort;
namespace fs = std::filesystem;

// The package holds A as "old" and B, while the server's v2 catalog has a changed A, the same B
// and a new C. So A and C are due for download and B is not, and the tests build their sizes and
// request counts on that split.
struct RemoteTest : CatalogTest {
  // a1 and a2 share key and path but differ in length (3 and 5 bytes), so a size taken from the
  // wrong catalog shows up in the totals.
  const Item a1{"A", "texts/a.txt", "text", "old"};
  const Item a2{"A", "texts/a.txt", "text", "new!!"};
  const Item b{"B", "b/b.bytes", "bytes", std::string(300, 'b')};
  // The space in the path makes the client encode the URL. "L" acts as a second key that selects
  // C.
  const Item c{"C", "c/c one.bytes", "bytes", std::string(5000, 'c'), {"B"}, {"L"}};

  void SetUp() override {
    CatalogTest::SetUp();
    Package({a1, b});
    remote = CatalogOf("v2", {a2, b, c});
    // B is deliberately not put on the server: a request for it would find nothing, and the
    // packaged copy has to serve.
    server.Put("/cdn/catalog.json", plat::WriteCatalog(remote));
    server.Put("/cdn/texts/a.txt", a2.bytes);
    server.Put("/cdn/c/c one.bytes", c.bytes);  // the server decodes %20
    Settings(server.Url("/cdn/catalog.json"));
  }
  // `extra` is pasted in just before the closing brace, so it must begin with a comma when it is
  // not empty.
  void Settings(const std::string& url, const std::string& extra = "") {
    PackagedSettings(R"({"remoteCatalogUrl": ")" + url + R"(", "downloadFolder": "{persistent}/{version}/0/Contentorix")" +
                     extra + "}");
  }
  // This must match the downloadFolder pattern in Settings, with {persistent} as Data() and
  // {version} as 1.2.3.
  fs::path Downloads() const { return Data() / "1.2.3" / "0" / "Contentorix"; }
  template <class T>
  T Value(const plat::AsyncHandle<T>& h) {
    // A failed operation has no result, so a default T is returned and the test goes on with the
    // failure recorded. Callers that index the returned list rely on the operation having
    // succeeded.
    EXPECT_TRUE(Wait(h));
    EXPECT_TRUE(h.Succeeded()) << h.Error();
    return h.Result() ? *h.Result() : T{};
  }
  std::string LoadText(const std::string& key) {
    auto h = ContentCatalog::LoadAsset<TextAsset>(key);
    // The bytes are copied out before Release, so the string does not depend on the asset staying
    // loaded.
    std::string s = Value(h).bytes;
    h.Release();
    return s;
  }
  std::int64_t Size(std::vector<std::string> keys) { return Value(ContentCatalog::GetDownloadSize(std::move(keys))); }

  Server server;
  plat::Catalog remote;
};

// Walks the whole sequence: load the packaged text, check, update, measure, download, load again,
// then restart. Each step relies on the state left by the one before.
TEST_F(RemoteTest, CheckUpdateSizeAndDownloadThenDownloadsWinAndPersist) {
  Init();
  EXPECT_EQ(LoadText("A"), "old");
  auto check = ContentCatalog::CheckForCatalogUpdates();
  // The answer cannot be there yet: the operation completes only while Wait runs.
  EXPECT_FALSE(check.IsDone());
  const auto ids = Value(check);
  ASSERT_EQ(ids, std::vector<std::string>{"main"});

  const auto locators = Value(ContentCatalog::UpdateCatalogs(ids));
  ASSERT_EQ(locators.size(), 1u);
  EXPECT_EQ(locators[0].id, "main");
  // The keys are listed in sorted order and include the label L beside the asset keys.
  EXPECT_EQ(locators[0].keys, (std::vector<std::string>{"A", "B", "C", "L"}));
  EXPECT_TRUE(fs::exists(Downloads() / "catalog.json"));
  EXPECT_EQ(ContentCatalog::CatalogVersion(), "v2");

  // B is packaged with the same content; A changed and C is new.
  const std::int64_t expected = std::int64_t(a2.bytes.size() + c.bytes.size());
  EXPECT_EQ(Size(locators[0].keys), expected);
  // Asking by label counts C's 5000 bytes only, since B is already in the package.
  EXPECT_EQ(Size({"L"}), std::int64_t(c.bytes.size()));

  auto dl = ContentCatalog::DownloadDependencies(locators[0].keys);
  // The total, 5 + 5000 = 5005, is known before any byte has arrived.
  EXPECT_EQ(dl.GetDownloadStatus().totalBytes, expected);
  std::int64_t last = 0;
  bool ordered = true;
  // The predicate samples progress on each poll. `ordered` stays false once the count has gone
  // backwards or passed the total, so a brief slip is still caught after the loop.
  ASSERT_TRUE(DrainUntil([&] {
    const auto st = dl.GetDownloadStatus();
    ordered = ordered && st.downloadedBytes >= last && st.downloadedBytes <= st.totalBytes;
    last = st.downloadedBytes;
    return dl.IsDone();
  }));
  ASSERT_TRUE(dl.Succeeded()) << dl.Error();
  EXPECT_TRUE(ordered);
  EXPECT_EQ(dl.GetDownloadStatus().downloadedBytes, expected);
  EXPECT_TRUE(dl.GetDownloadStatus().isDone);
  EXPECT_EQ(dl.PercentComplete(), 1.0f);
  EXPECT_EQ(server.Hits("/cdn/texts/a.txt"), 1);
  EXPECT_EQ(server.Hits("/cdn/b/b.bytes"), 0);
  // A stored file is named by its path plus the content's SHA-256, so a new version never has the
  // name of an old one. entries[0] is A, following the order given to CatalogOf.
  EXPECT_TRUE(fs::exists(Downloads() / ("texts/a.txt." + remote.entries[0].sha256)));

  EXPECT_EQ(LoadText("A"), "new!!");
  EXPECT_EQ(LoadText("C"), c.bytes);
  EXPECT_EQ(Size(locators[0].keys), 0);

  // The next start uses the stored catalog and finds the downloads.
  ContentCatalog::Reset();
  Init();
  EXPECT_EQ(ContentCatalog::CatalogVersion(), "v2");
  EXPECT_EQ(Size({"A", "B", "C"}), 0);
  EXPECT_EQ(LoadText("A"), "new!!");
  // The stored v2 equals the server's catalog, so there is no id to report.
  EXPECT_TRUE(Value(ContentCatalog::CheckForCatalogUpdates()).empty());
  // Nothing left: a download that has nothing to do succeeds with nothing counted.
  auto none = ContentCatalog::DownloadDependencies({"A"});
  EXPECT_EQ(Value(none), true);
  EXPECT_EQ(none.GetDownloadStatus().totalBytes, 0);
}

// A URL set in code before Init replaces the one in the settings file, and the content URL follows
// it with the file name cut off: ".../other/catalog.json" gives ".../other/".
TEST_F(RemoteTest, TheRemoteCatalogSettingWinsOverTheFileAndRefusesOtherSchemes) {
  // Nothing is served under /nowhere, so the check below can succeed only through the overriding
  // URL.
  Settings(server.Url("/nowhere/catalog.json"));
  server.Put("/other/catalog.json", plat::WriteCatalog(remote));
  server.Put("/other/texts/a.txt", a2.bytes);
  ContentCatalog::SetRemoteCatalogUrl(server.Url("/other/catalog.json"));
  Init();
  EXPECT_EQ(ContentCatalog::Settings()->remoteContentUrl, server.Url("/other/"));
  EXPECT_EQ(Value(ContentCatalog::CheckForCatalogUpdates()), std::vector<std::string>{"main"});
  // The refused call throws without touching the earlier setting, as the next line confirms.
  EXPECT_THROW(ContentCatalog::SetRemoteCatalogUrl("ftp://x/catalog.json"), std::invalid_argument);
  EXPECT_EQ(ContentCatalog::RemoteCatalogUrlSetting(), server.Url("/other/catalog.json"));
}

// Both the size and the hash of a download are checked. The first body has the right 5000 bytes
// but the wrong content, so only the hash can catch it; the second is one byte too long.
TEST_F(RemoteTest, ADownloadThatDoesNotMatchTheCatalogIsRejected) {
  struct Case {
    std::string body, error;
  } cases[] = {
      {std::string(5000, 'x'), "SHA-256"},  // same size, other bytes
      {std::string(5001, 'c'), "5001 bytes"},
  };
  for (const auto& k : cases) {
    server.Put("/cdn/c/c one.bytes", k.body);
    Init();
    // Updating works without a check first: the call fetches the remote catalog itself.
    const auto keys = Value(ContentCatalog::UpdateCatalogs({"main"}))[0].keys;
    auto dl = ContentCatalog::DownloadDependencies(keys);
    ASSERT_TRUE(Wait(dl));
    EXPECT_EQ(dl.Status(), plat::OpStatus::Failed);
    EXPECT_NE(dl.Error().find(k.error), std::string::npos) << dl.Error();
    EXPECT_NE(dl.Error().find("discarded"), std::string::npos);
    // entries[2] is C. Neither the final file nor its ".download" companion may remain, or a later
    // start could take the bad bytes for a finished download.
    const fs::path bad = Downloads() / ("c/c one.bytes." + remote.entries[2].sha256);
    EXPECT_FALSE(fs::exists(bad));
    EXPECT_FALSE(fs::exists(fs::path(bad) += ".download"));
    // A (checked before C) is kept; C still counts and cannot be loaded.
    EXPECT_EQ(Size({"C"}), std::int64_t(c.bytes.size()));
    EXPECT_EQ(Size({"A"}), 0);
    auto load = ContentCatalog::LoadAsset<TextAsset>("C");
    // The load fails at once, with no waiting, because C is neither packaged nor downloaded.
    EXPECT_TRUE(load.IsDone());
    EXPECT_NE(load.Error().find("not downloaded"), std::string::npos) << load.Error();
    ContentCatalog::Reset();
    // The folder also holds the stored catalog.json, so deleting it makes the next round start
    // from the packaged v1 again.
    fs::remove_all(Downloads());
  }
}

// One case has no server listening and the other has a server answering 404. Both calls must
// report the cause and leave the packaged v1 in use.
TEST_F(RemoteTest, AnUnreachableOrMissingRemoteCatalogFailsTheCheckAndTheUpdate) {
  struct Case {
    std::string url, error;
  } cases[] = {
      {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/catalog.json", "network error"},
      {server.Url("/nothing/catalog.json"), "404"},
  };
  for (const auto& k : cases) {
    Settings(k.url);
    Init();
    auto check = ContentCatalog::CheckForCatalogUpdates();
    ASSERT_TRUE(Wait(check));
    EXPECT_EQ(check.Status(), plat::OpStatus::Failed);
    EXPECT_NE(check.Error().find(k.error), std::string::npos) << check.Error();
    EXPECT_EQ(check.Result(), nullptr);
    auto update = ContentCatalog::UpdateCatalogs({"main"});
    ASSERT_TRUE(Wait(update));
    EXPECT_NE(update.Error().find(k.error), std::string::npos) << update.Error();
    EXPECT_EQ(ContentCatalog::CatalogVersion(), "v1");
    ContentCatalog::Reset();
  }
}

TEST_F(RemoteTest, AnUnreachableContentServerFailsTheDownloadAsANetworkError) {
  // The catalog stays reachable while the content URL points to a closed port, which separates a
  // failed download from a failed update.
  Settings(server.Url("/cdn/catalog.json"),
           R"(, "remoteContentUrl": "http://127.0.0.1:)" + std::to_string(ClosedPort()) + R"(/cdn/")");
  Init();
  // An empty id list updates the main catalog without naming it.
  const auto keys = Value(ContentCatalog::UpdateCatalogs({}))[0].keys;
  auto dl = ContentCatalog::DownloadDependencies(keys);
  ASSERT_TRUE(Wait(dl));
  EXPECT_EQ(dl.Status(), plat::OpStatus::Failed);
  EXPECT_NE(dl.Error().find("network error"), std::string::npos) << dl.Error();
  EXPECT_EQ(dl.GetDownloadStatus().downloadedBytes, 0);
  // The total still reads 5005 after the failure, with nothing counted as downloaded.
  EXPECT_EQ(dl.GetDownloadStatus().totalBytes, std::int64_t(a2.bytes.size() + c.bytes.size()));
}

TEST_F(RemoteTest, RemoteCatalogsOfAnotherIdOrWithUnsafePathsAreRefused) {
  auto other = remote;
  other.id = "other";
  server.Put("/cdn/other.json", plat::WriteCatalog(other));
  auto evil = plat::WriteCatalog(remote);
  // Both strings are 13 characters long, so the replacement swaps just the path and the JSON stays
  // well formed.
  evil.replace(evil.find("c/c one.bytes"), 13, "../../../evil");
  server.Put("/cdn/evil.json", evil);
  struct Case {
    std::string path, error;
  } cases[] = {{"/cdn/other.json", "\"other\""}, {"/cdn/evil.json", "unsafe"}};
  // Both catalogs parse as JSON and are refused for what they say, already at the check. The error
  // must quote the foreign id or call the path unsafe.
  for (const auto& k : cases) {
    Settings(server.Url(k.path));
    Init();
    auto check = ContentCatalog::CheckForCatalogUpdates();
    ASSERT_TRUE(Wait(check));
    EXPECT_NE(check.Error().find(k.error), std::string::npos) << check.Error();
    ContentCatalog::Reset();
  }
}

TEST_F(RemoteTest, UnknownCatalogIdsAndNoRemote) {
  Init();
  // One unknown id fails the whole call immediately, even though "main" is valid.
  auto unknown = ContentCatalog::UpdateCatalogs({"main", "ghost"});
  EXPECT_TRUE(unknown.IsDone());
  EXPECT_NE(unknown.Error().find("\"ghost\""), std::string::npos);
  ContentCatalog::Reset();

  PackagedSettings("{}");
  Init();
  EXPECT_TRUE(Value(ContentCatalog::CheckForCatalogUpdates()).empty());
  // With no remote configured, "update everything" succeeds with an empty list, while naming a
  // catalog is an error.
  EXPECT_TRUE(Value(ContentCatalog::UpdateCatalogs({})).empty());
  auto named = ContentCatalog::UpdateCatalogs({"main"});
  ASSERT_TRUE(Wait(named));
  EXPECT_NE(named.Error().find("no remote catalog"), std::string::npos);
  // The server still holds the catalog from SetUp, so zero hits shows that the early refusal above
  // made no request either.
  EXPECT_EQ(server.Hits("/cdn/catalog.json"), 0);
}

}  // namespace
}  // namespace cattest
