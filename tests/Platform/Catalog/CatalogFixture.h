/*
 * Gives the catalog tests a common setup. Items turn into catalog entries through EntryOf and
 * CatalogOf, and Package writes both the files and the catalog from the same Items, so the two
 * agree. CatalogTest points the process-wide platform services at a temporary folder before each
 * test and resets them afterwards. Package has to run before Init, which reads what was packaged.
 */
#pragma once
// A packaged content folder, a persistent folder and (on demand) a real HTTP server on
// 127.0.0.1 serving a remote catalog and its files.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Base/MainThread.h"
#include "Platform/Catalog/CatalogFile.h"
#include "Platform/Catalog/ContentCatalog.h"
#include "Platform/Catalog/Sha256.h"
#include "Platform/Prefs/MemoryPreferenceStore.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Platform/Web/Web.h"
#include "Support/DrainUntil.h"
#include "Support/LocalHttpServer.h"
#include "Support/TempDir.h"

namespace cattest {

using testsupport::DrainUntil;

// The two lists have defaults so that an Item can be written with its first four fields alone.
struct Item {
  std::string key, file, type, bytes;
  std::vector<std::string> deps = {}, labels = {};
};

// Size and hash are computed from the bytes; a test that wants a mismatch has to change the entry
// or the file afterwards.
inline plat::CatalogEntry EntryOf(const Item& i) {
  return {i.key, i.file, std::int64_t(i.bytes.size()), plat::Sha256Hex(i.bytes), i.type, i.deps, i.labels};
}

inline plat::Catalog CatalogOf(const std::string& version, const std::vector<Item>& items) {
  plat::Catalog c{"main", version, {}};
  for (const auto& i : items) c.entries.push_back(EntryOf(i));
  return c;
}

// Requests are handled on the HTTP server's threads while the test calls Put and Hits, so mu_
// guards both maps. The handler uses this, so the destructor stops the server before any member
// goes away.
class Server {
 public:
  Server() {
    http_.server().Get(R"(/(.*))", [this](const httplib::Request& q, httplib::Response& r) {
      std::lock_guard lk(mu_);
      // Counted before the lookup, so requests answered with 404 are hits too.
      ++hits_[q.path];
      auto it = files_.find(q.path);
      if (it == files_.end()) {
        r.status = 404;
        return;
      }
      r.set_content(it->second, "application/octet-stream");
    });
    http_.Start();
  }
  ~Server() { http_.Stop(); }
  std::string Url(const std::string& path) const { return http_.Url(path); }
  // Paths need the leading slash, as they are compared with the request path. A second Put
  // replaces the body for later requests.
  void Put(const std::string& path, std::string body) {
    std::lock_guard lk(mu_);
    files_[path] = std::move(body);
  }
  int Hits(const std::string& path) {
    std::lock_guard lk(mu_);
    // A path that was never requested is inserted here with a count of zero.
    return hits_[path];
  }

 private:
  std::mutex mu_;
  std::map<std::string, std::string> files_;
  std::map<std::string, int> hits_;
  testsupport::LocalHttpServer http_;
};

struct CatalogTest : ::testing::Test {
  void SetUp() override {
    plat::Console::SetEcho(false);
    plat::MainThread::Clear();
    // The test's own thread becomes the main thread, so the callbacks run while the test drains.
    plat::MainThread::Bind();
    plat::AppSettings s;
    s.contentPath = (tmp / "content").string();
    s.persistentDataPath = (tmp / "data").string();
    s.version = "1.2.3";
    plat::Application::Configure(s);
    prefs = std::make_shared<plat::MemoryPreferenceStore>();
    plat::PlayerPrefs::SetStore(prefs);
  }
  void TearDown() override {
    // These services are static, so anything left set here would carry over into the next test in
    // the process.
    plat::ContentCatalog::Reset();
    plat::ContentCatalog::SetRemoteCatalogUrl("");
    plat::Web::Shutdown();
    plat::MainThread::Clear();
    plat::PlayerPrefs::SetStore(nullptr);
    plat::Application::Reset();
    plat::Console::SetEcho(true);
  }

  std::filesystem::path Packaged() const { return tmp / "content" / plat::ContentCatalog::kSubFolder; }
  std::filesystem::path Data() const { return tmp / "data"; }

  // Writes the packaged catalog and its files.
  void Package(const std::vector<Item>& items, const std::string& version = "v1") {
    for (const auto& i : items) testsupport::WriteFile(Packaged() / i.file, i.bytes);
    testsupport::WriteFile(Packaged() / plat::ContentCatalog::kCatalogFile,
                           plat::WriteCatalog(CatalogOf(version, items)));
  }
  void PackagedSettings(const std::string& json) {
    testsupport::WriteFile(Packaged() / plat::ContentCatalog::kSettingsFile, json);
  }

  // Completions are delivered by draining the main thread, so merely sleeping until IsDone would
  // not do.
  static bool Wait(const plat::OpHandle& h) { return DrainUntil([&] { return h.IsDone(); }); }

  // ASSERT macros return from this function only, which must therefore be void; the calling test
  // carries on after a failure here.
  void Init() {
    auto h = plat::ContentCatalog::Initialize();
    ASSERT_TRUE(Wait(h));
    ASSERT_TRUE(h.Succeeded()) << h.Error();
  }

  testsupport::TempDir tmp;
  // Shared with PlayerPrefs, so a test can plant a preference before Init.
  std::shared_ptr<plat::MemoryPreferenceStore> prefs;
};

// A PNG of w x h pixels whose pixel i is (i, 2i, 3i, 255).
std::string MakePng(int w, int h);

}  // namespace cattest
