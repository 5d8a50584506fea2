#pragma once
// The first screen against real parts: a packaged content folder with a catalog, signed code
// modules and a main scene; a cpp-httplib server on 127.0.0.1 for the version check, the remote
// catalog and its files; the platform loop on the manual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Catalog/CatalogFile.h"
#include "Platform/Prefs/MemoryPreferenceStore.h"
#include "Support/ConsoleCapture.h"
#include "Support/LocalHttpServer.h"
#include "Support/TempDir.h"
#include "Tavorine/Startup/CodeModuleLoader.h"
#include "Tavorine/Startup/HotUpDateEntry.h"
#include "Tavorine/Startup/StartupBridge.h"

namespace startup_test {

struct Item {
  std::string key, file, type, bytes;
  std::vector<std::string> labels = {};
};

// A signed code module file (signed with the test key).
std::string CodeModuleFile(const std::string& simpleName, const std::string& payload);
// The four start-up modules, the metadata and the main scene; `tag` changes every file.
std::vector<Item> BootItems(const std::string& tag = "v1");
plat::Catalog CatalogOf(const std::string& version, const std::vector<Item>& items);

// Counts loads and passes them to the signed loader of the test key.
class CountingLoader : public Tavorine::ICodeModuleLoader {
 public:
  Tavorine::LoadedAssembly Load(std::span<const std::uint8_t> bytes) override;
  int LoadMetadataForAOTAssembly(std::span<const std::uint8_t> bytes) override;
  int loads = 0, metadata = 0;
};

// What the server does with a file request.
enum class FileMode { Serve, Drop, NotFound, WrongBytes, StallOnce };

class Server {
 public:
  Server();
  ~Server();
  std::string Base() const { return http_.Url(""); }
  void Put(const std::string& path, std::string body);
  void SetVersionAnswer(int status, std::string body);
  void SetFileMode(FileMode m) { mode_ = m; }
  int Hits(const std::string& path);
  int FileHits();
  // The last version request as received.
  std::string versionBody, versionContentType, versionMethod;
  int versionRequests = 0;

 private:
  std::mutex mu_;
  std::map<std::string, std::string> files_;
  std::map<std::string, int> hits_;
  int fileHits_ = 0;
  int versionStatus_ = 200;
  std::string versionAnswer_ = R"({"needdownload":false,"err":""})";
  std::atomic<FileMode> mode_{FileMode::Serve};
  bool stalled_ = false;
  testsupport::LocalHttpServer http_;
};

struct StartupTest : ::testing::Test {
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path Packaged() const;
  std::filesystem::path Data() const { return tmp / "data"; }
  void Package(const std::vector<Item>& items, const std::string& version = "v1");
  void Settings(const std::string& json);
  // Publishes a catalog version and its files on the server.
  void Publish(const std::vector<Item>& items, const std::string& version);
  std::string RemoteCatalogUrl() const { return server.Base() + "/content/catalog.json"; }

  // Builds the first screen (version server: the test server unless told otherwise).
  Tavorine::HotUpDateEntry* Boot(std::string versionServer = "\x01");
  // Frames until `done` or about 15 s of real time; each frame lasts `dt` of game time, or the
  // result of `dtOf` when given.
  bool RunUntil(const std::function<bool()>& done, float dt = 0.0f, const std::function<float()>& dtOf = {});
  bool RunUntilEnded();  // the flow stopped, or the main scene loaded
  bool MainSceneLoaded() const;

  std::string Status() const;
  float Progress() const;
  std::string PanelTitle() const;
  bool ErrorPanelShown() const;
  std::string Pending() const;  // the stored "PendingCatalogs", "" when none
  std::string AllLog() const;  // for failure messages

  testsupport::TempDir tmp;
  std::shared_ptr<plat::MemoryPreferenceStore> prefs;
  std::shared_ptr<CountingLoader> loader;
  Server server;
  testsupport::ConsoleCapture log;
  Tavorine::HotUpDateEntry* entry = nullptr;
  plat::Weak<Tavorine::HotUpDateEntry> entryHandle;
  std::vector<float> progress;  // every distinct progress value shown, in order
  std::vector<Tavorine::Intent> intents, restarts;
  float gameTime = 0.0f;  // game time the frames of RunUntil added
};

}  // namespace startup_test
