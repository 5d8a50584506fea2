/*
 * Supplies the inputs for the first screen's tests and drives the flow frame by frame. A list of
 * items becomes a catalog through CatalogOf, and is then either written to a temporary folder by
 * Package or put on the HTTP server by Publish. Boot builds the screen with the counting loader,
 * and RunUntil steps the player loop until a condition holds. Request handlers run on the HTTP
 * server's threads, so they take the server's mutex before touching the stored files and counters.
 * SetUp and TearDown reset static platform state around each test.
 */
#include "StartupFixture.h"

#include <chrono>
#include <thread>

#include "Hotfix/HotfixTestSupport.h"
#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Base/MainThread.h"
#include "Platform/Catalog/ContentCatalog.h"
#include "Platform/Catalog/Sha256.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/PlayerLoop.h"
#include "Platform/Templates/TemplateAssets.h"
#include "Platform/UI/Selectable.h"
#include "Platform/UI/Text.h"
#include "Platform/Web/Web.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Core/ClientPrefs/SecurePreferenceManager.h"
#include "Tavorine/Core/ClientPrefs/SecurePreferences.h"
#include "Tavorine/Hotfix/CodeModules.h"
#include "Tavorine/Startup/FirstScreen.h"
#include "Tavorine/Startup/PendingCatalogs.h"

namespace startup_test {

using hotfix_test::Bytes;

std::string CodeModuleFile(const std::string& simpleName, const std::string& payload) {
  Tavorine::CodeModule m;
  m.kind = simpleName == "Hotfix" ? Tavorine::CodeModuleKind::Lua : Tavorine::CodeModuleKind::Other;
  m.simpleName = simpleName;
  m.fullName = simpleName + ", Version=" + payload;
  Bytes plain(payload.begin(), payload.end());
  // The signature covers the plain bytes, so it is made before Encrypt scrambles m.image in place.
  // The loader test in StartupPartsTest.cpp builds its modules in the same order.
  m.signature = hotfix_test::Key().Sign(plain);
  m.image = plain;
  Tavorine::FileScrambler::Encrypt(m.image);
  const Bytes file = Tavorine::WriteCodeModule(m);
  return std::string(file.begin(), file.end());
}

std::vector<Item> BootItems(const std::string& tag) {
  std::vector<Item> items = {
      {"aot/Metadata", "aot/Metadata.bytes", "bytes", std::string(Tavorine::kAotMetadataMagic) + tag, {"AOT_ALL"}}};
  // With tag "v1", Game becomes key "DLL_Game", file "code/Game.dll.bytes" and payload "Game-v1".
  // Keys and paths stay the same across tags, so a second tag acts as an update of the same
  // content.
  for (const char* name : {"Hotfix", "Game", "Mendo", "Native"})
    items.push_back({std::string("DLL_") + name, std::string("code/") + name + ".dll.bytes", "bytes",
                     CodeModuleFile(name, std::string(name) + "-" + tag)});
  // MainSceneLoaded looks for this root by name and knows only the tags v1 and v2. With another
  // tag it would not notice that the scene had loaded.
  items.push_back({"MainScene", "scenes/MainScene.scene.json", "scene",
                   R"({"format":1,"roots":[{"name":"MainRoot-)" + tag + R"("}]})"});
  return items;
}

plat::Catalog CatalogOf(const std::string& version, const std::vector<Item>& items) {
  plat::Catalog c{"main", version, {}};
  // Size and hash come from the item's own bytes, so the catalog agrees with the files that
  // Package and Publish store from the same list.
  for (const auto& i : items)
    c.entries.push_back({i.key, i.file, std::int64_t(i.bytes.size()), plat::Sha256Hex(i.bytes), i.type, {}, i.labels});
  return c;
}

Tavorine::LoadedAssembly CountingLoader::Load(std::span<const std::uint8_t> bytes) {
  // Counted before the real loader runs, so a load that throws is counted too.
  ++loads;
  return Tavorine::SignedCodeLoader(hotfix_test::Key().Verifier()).Load(bytes);
}

int CountingLoader::LoadMetadataForAOTAssembly(std::span<const std::uint8_t> bytes) {
  ++metadata;
  return Tavorine::SignedCodeLoader(hotfix_test::Key().Verifier()).LoadMetadataForAOTAssembly(bytes);
}

// ---- server ----

Server::Server() {
  auto& s = http_.server();
  s.Post("/login/lran/checkversion.php", [this](const httplib::Request& q, httplib::Response& r) {
    std::lock_guard lk(mu_);
    ++versionRequests;
    versionBody = q.body;
    versionContentType = q.get_header_value("Content-Type");
    versionMethod = q.method;
    r.status = versionStatus_;
    r.set_content(versionAnswer_, "application/json");
  });
  // The body and mode are copied under the lock and the answer is built after its release, so a
  // Put during a request cannot change what is being sent.
  s.Get(R"(/(.*))", [this](const httplib::Request& q, httplib::Response& r) {
    std::string body;
    FileMode mode;
    {
      std::lock_guard lk(mu_);
      // Counted before the lookup, so Hits includes requests answered with 404 for an unknown
      // path. FileHits counts only stored files other than the catalog.
      ++hits_[q.path];
      auto it = files_.find(q.path);
      if (it == files_.end()) {
        r.status = 404;
        return;
      }
      body = it->second;
      // The catalog is served intact in every mode, so a chosen failure strikes the content files
      // and not the list that names them.
      mode = q.path.ends_with("catalog.json") ? FileMode::Serve : mode_.load();
      if (!q.path.ends_with("catalog.json")) ++fileHits_;
      // The first file request in this mode stalls and sets stalled_; later ones are served
      // normally. The flag is not reset, so a Server stalls at most once.
      if (mode == FileMode::StallOnce) {
        if (stalled_) mode = FileMode::Serve;
        stalled_ = true;
      }
    }
    switch (mode) {
      case FileMode::Serve: r.set_content(body, "application/octet-stream"); break;
      case FileMode::NotFound: r.status = 404; break;
      case FileMode::WrongBytes:
        // Flips one bit and keeps the length, so a size check still passes and only the hash shows
        // the damage.
        body[0] = char(body[0] ^ 1);
        r.set_content(body, "application/octet-stream");
        break;
      case FileMode::Drop:
        // Announces the length, then closes the connection before any byte.
        r.set_content_provider(body.size(), "application/octet-stream",
                               [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        break;
      // The provider holds its own copy of body, because httplib calls it after this handler has
      // returned.
      case FileMode::StallOnce:
        // Headers, then nothing for longer than the client's stall time-out.
        r.set_content_provider(body.size(), "application/octet-stream",
                               [body](std::size_t off, std::size_t, httplib::DataSink& sink) {
                                 std::this_thread::sleep_for(std::chrono::milliseconds(2500));
                                 sink.write(body.data() + off, body.size() - off);
                                 return true;
                               });
        break;
    }
  });
  // Started last, so both routes exist before the first request can arrive.
  http_.Start();
}

// Stops the server while the mutex and maps its handlers use still exist.
Server::~Server() { http_.Stop(); }

void Server::Put(const std::string& path, std::string body) {
  std::lock_guard lk(mu_);
  files_[path] = std::move(body);
}

void Server::SetVersionAnswer(int status, std::string body) {
  std::lock_guard lk(mu_);
  versionStatus_ = status;
  versionAnswer_ = std::move(body);
}

int Server::Hits(const std::string& path) {
  std::lock_guard lk(mu_);
  // A path that was never requested reads as 0, because operator[] inserts a zero entry.
  return hits_[path];
}

int Server::FileHits() {
  std::lock_guard lk(mu_);
  return fileHits_;
}

// ---- fixture ----

void StartupTest::SetUp() {
  plat::PlayerLoop::Reset();
  plat::MainThread::Clear();
  plat::MainThread::Bind();
  plat::AppSettings s;
  s.contentPath = (tmp / "content").string();
  s.persistentDataPath = Data().string();
  s.version = "1.2.3";
  s.identifier = "com.morlask.ostrelmandavine";
  plat::Application::Configure(s);
  prefs = std::make_shared<plat::MemoryPreferenceStore>();
  // The store is set before the preference manager is reset; TearDown goes the other way, dropping
  // the manager before its store.
  plat::PlayerPrefs::SetStore(prefs);
  Client::Utils::SecurePreferenceManager::ResetInstance();
  plat::InstallTemplateAssets();
  plat::ContentCatalog::SetRemoteCatalogUrl("");
  Tavorine::CodeModules::Clear();
  loader = std::make_shared<CountingLoader>();
  // Both callbacks capture this fixture, so TearDown has to remove them before it is destroyed.
  Tavorine::StartupBridge::SetIntentSink([this](const Tavorine::Intent& i) { intents.push_back(i); });
  Tavorine::StartupBridge::SetRestarter([this](const Tavorine::Intent& i) { restarts.push_back(i); });
}

void StartupTest::TearDown() {
  plat::PlayerLoop::Reset();
  plat::ContentCatalog::Reset();
  plat::ContentCatalog::SetRemoteCatalogUrl("");
  plat::Web::Shutdown();
  plat::MainThread::Clear();
  Client::Utils::SecurePreferenceManager::ResetInstance();
  plat::PlayerPrefs::SetStore(nullptr);
  plat::Application::Reset();
  Tavorine::CodeModules::Clear();
  Tavorine::StartupBridge::SetIntentSink(nullptr);
  Tavorine::StartupBridge::SetRestarter(nullptr);
}

std::filesystem::path StartupTest::Packaged() const { return tmp / "content" / plat::ContentCatalog::kSubFolder; }

void StartupTest::Package(const std::vector<Item>& items, const std::string& version) {
  for (const auto& i : items) testsupport::WriteFile(Packaged() / i.file, i.bytes);
  testsupport::WriteFile(Packaged() / plat::ContentCatalog::kCatalogFile, plat::WriteCatalog(CatalogOf(version, items)));
}

void StartupTest::Settings(const std::string& json) {
  testsupport::WriteFile(Packaged() / plat::ContentCatalog::kSettingsFile, json);
}

void StartupTest::Publish(const std::vector<Item>& items, const std::string& version) {
  // Files go up before the catalog that lists them, so a client that reads the new catalog can
  // already fetch them. Files of an earlier Publish stay unless a path is reused.
  for (const auto& i : items) server.Put("/content/" + i.file, i.bytes);
  server.Put("/content/catalog.json", plat::WriteCatalog(CatalogOf(version, items)));
  plat::ContentCatalog::SetRemoteCatalogUrl(RemoteCatalogUrl());
}

Tavorine::HotUpDateEntry* StartupTest::Boot(std::string versionServer) {
  Tavorine::FirstScreenOptions o;
  // The default "\x01" stands for the test server, which leaves the empty string free as a setting
  // a test can pass.
  o.versionServer = versionServer == "\x01" ? server.Base() : versionServer;
  o.codeLoader = loader;
  entry = Tavorine::BuildFirstScreen(o);
  // The screen may be destroyed while the flow runs, so the reading helpers go through this weak
  // handle and not through entry.
  entryHandle = plat::MakeWeak(entry);
  // Added after the build, so values set while the screen was being built are not recorded.
  entry->MainSlider->onValueChanged.AddListener([this](float v) { progress.push_back(v); });
  return entry;
}

bool StartupTest::RunUntil(const std::function<bool()>& done, float dt, const std::function<float()>& dtOf) {
  // The deadline uses real time, because with the default dt of 0 game time stands still.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // Checked before each frame, so a condition that already holds returns true without a step.
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    const float step = dtOf ? dtOf() : dt;
    gameTime += step;
    plat::PlayerLoop::Step(step);
    // Gives the server and other threads time to work between frames.
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  return true;
}

bool StartupTest::MainSceneLoaded() const {
  for (const char* tag : {"MainRoot-v1", "MainRoot-v2"})
    if (plat::GameObject::Find(tag)) return true;
  return false;
}

bool StartupTest::RunUntilEnded() {
  return RunUntil([this] {
    auto* e = entryHandle.get();
    return (e && e->flowStopped) || MainSceneLoaded();
  });
}

std::string StartupTest::Status() const {
  auto* e = entryHandle.get();
  return e && e->MainStatus ? e->MainStatus->text() : std::string();
}

float StartupTest::Progress() const {
  auto* e = entryHandle.get();
  // Minus one marks a missing screen or slider, which 0 could not, being a real progress value.
  return e && e->MainSlider ? e->MainSlider->value() : -1.0f;
}

std::string StartupTest::PanelTitle() const {
  auto* e = entryHandle.get();
  return e && e->ErrorText ? e->ErrorText->text() : std::string();
}

bool StartupTest::ErrorPanelShown() const {
  auto* e = entryHandle.get();
  return e && e->ErrorPanel && e->ErrorPanel->activeSelf() && !e->MainPanel->activeSelf();
}

std::string StartupTest::AllLog() const {
  std::string out;
  for (const auto& l : log.Lines()) out += l.text + "\n";
  return out;
}

std::string StartupTest::Pending() const { return Client::Utils::SecurePreferences::GetString(Tavorine::PENDING_CATALOGS_KEY, ""); }

}  // namespace startup_test
