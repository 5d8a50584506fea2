// The first screen's flow against a real catalog, real files and a real local HTTP server.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "Platform/Catalog/ContentCatalog.h"
#include "Platform/Catalog/SceneLoader.h"
#include "Platform/Scene/PlayerLoop.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Selectable.h"
#include "Platform/UI/Text.h"
#include "StartupFixture.h"
#include "Support/Ports.h"
#include "Tavorine/Core/ClientPrefs/SecurePreferences.h"
#include "Tavorine/Hotfix/CodeModules.h"
#include "Tavorine/Startup/FirstScreen.h"
#include "Tavorine/Startup/PendingCatalogs.h"
#include "Tavorine/Startup/VersionCheck.h"

namespace startup_test {
namespace {

using Tavorine::HotUpDateEntry;

// ---- version check ----

struct VersionCase {
  const char* name;
  int status;
  const char* answer;
  // When set, the request goes to a port nobody listens on, so status and answer play no part in
  // that row.
  bool closedPort;
  const char* title;  // error panel title; nullptr: the flow goes on
  // Picks the button text expected on the panel: go to the update when true, restart when false.
  bool updatePrompt;
};

class VersionTable : public StartupTest, public ::testing::WithParamInterface<VersionCase> {};

// Runs the whole flow once per row. A row without a title must reach the main scene; each other
// row must stop on the error panel with its title and button text, before any code module is
// loaded.
TEST_P(VersionTable, AnswerDecidesTheFlow) {
  const VersionCase& c = GetParam();
  Package(BootItems());
  server.SetVersionAnswer(c.status, c.answer);
  Boot(c.closedPort ? "http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) : "\x01");
  ASSERT_TRUE(RunUntilEnded()) << Status();
  // The successful row returns here, because the checks below are all about the error panel.
  if (c.title == nullptr) {
    EXPECT_TRUE(MainSceneLoaded()) << log.Lines().size();
    return;
  }
  EXPECT_TRUE(ErrorPanelShown());
  EXPECT_EQ(PanelTitle(), c.title);
  EXPECT_EQ(entry->ErrorButtonText->text(), c.updatePrompt ? "跳转更新" : "重启");
  EXPECT_FALSE(entry->hasStarted);  // no content step ran
  EXPECT_EQ(loader->loads, 0);
}

// ErrBeatsNeedDownload has both fields set and expects the plain error, so a non-empty err wins
// over needdownload. WrongTypes and NotAnObject are valid JSON of the wrong shape and must fail
// like unreadable text. The lambda turns the row name into the test name, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, VersionTable,
    ::testing::Values(
        VersionCase{"NetworkError", 200, "", true, "游戏更新失败", false},
        VersionCase{"Http500", 500, "oops", false, "游戏更新失败", false},
        VersionCase{"ErrBeatsNeedDownload", 200, R"({"needdownload":true,"err":"device banned"})", false,
                    "游戏更新失败", false},
        VersionCase{"NeedDownload", 200, R"({"needdownload":true,"err":""})", false, "游戏需要下载新客户端", true},
        VersionCase{"Ok", 200, R"({"needdownload":false,"err":""})", false, nullptr, false},
        VersionCase{"NotJson", 200, "<html>maintenance</html>", false, "游戏更新失败", false},
        VersionCase{"Empty", 200, "", false, "游戏更新失败", false},
        VersionCase{"WrongTypes", 200, R"({"needdownload":"yes","err":0})", false, "游戏更新失败", false},
        VersionCase{"NotAnObject", 200, R"([true])", false, "游戏更新失败", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the request as it arrives on the wire: one POST whose body is JSON although the content
// type says form data. A server that relies on either would notice a change.
TEST_F(StartupTest, VersionRequestBytesAndHeaderAsTheServerSeesThem) {
  Package(BootItems());
  Boot();
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(server.versionRequests, 1);
  EXPECT_EQ(server.versionMethod, "POST");
  EXPECT_EQ(server.versionBody, R"({"version":"1.2.3"})");
  EXPECT_EQ(server.versionContentType, "application/x-www-form-urlencoded");
}

TEST_F(StartupTest, HttpsVersionServerMustHaveATrustedCertificate) {
  // A real TLS server on loopback with a self-signed certificate: the check refuses it before
  // anything is posted.
  const auto cert = tmp / "cert.pem", key = tmp / "key.pem";
  // Needs the openssl command on the path and a POSIX shell. The key is left without a passphrase
  // (-nodes) so that the server below can open it unattended.
  const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                           "-subj /CN=127.0.0.1 -keyout " + key.string() + " -out " + cert.string() + " 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  httplib::SSLServer tls(cert.c_str(), key.c_str());
  ASSERT_TRUE(tls.is_valid());
  // Atomic because the handler counts on the server's thread while the test reads on its own.
  std::atomic<int> posts{0};
  tls.Post("/login/lran/checkversion.php", [&](const httplib::Request&, httplib::Response& r) {
    ++posts;
    r.set_content(R"({"needdownload":false,"err":""})", "application/json");
  });
  // Binding happens before the thread starts, so the port is known when the address is built for
  // Boot.
  const int port = tls.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { tls.listen_after_bind(); });
  Package(BootItems());
  Boot("https://127.0.0.1:" + std::to_string(port));
  // The result is stored, not asserted at once: a failing ASSERT returns from the test, and
  // destroying a thread that is still joinable would end the whole process. Stop and join
  // therefore come first.
  const bool ended = RunUntilEnded();
  tls.stop();
  serving.join();
  ASSERT_TRUE(ended);
  EXPECT_TRUE(ErrorPanelShown());
  // Zero posts shows that the refusal came during the handshake, before the request reached the
  // handler.
  EXPECT_EQ(posts.load(), 0);
  EXPECT_FALSE(entry->hasStarted);
  EXPECT_TRUE(log.Has(plat::LogType::Warning, "certificate")) << AllLog();
}

TEST_F(StartupTest, HugeVersionAnswerEndsOnThePanelAndNamesTheLimit) {
  Package(BootItems());
  // Leading spaces are legal in JSON, so apart from its size this answer is a valid empty object.
  // With the limit of 65536 bytes named in the log it is 65536 + 10 + 2 = 65548 bytes long, and
  // the size alone has to stop it.
  server.SetVersionAnswer(200, std::string(Tavorine::kMaxVersionAnswerBytes + 10, ' ') + "{}");
  Boot();
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_TRUE(ErrorPanelShown());
  EXPECT_FALSE(entry->hasStarted);
  EXPECT_TRUE(log.Has(plat::LogType::Warning, "larger than 65536 bytes")) << AllLog();
}

TEST_F(StartupTest, ClassifiedVersionErrorIsWhatTheLogShows) {
  Package(BootItems());
  // The answer leaves out needdownload; a non-empty err is enough to make the check fail.
  server.SetVersionAnswer(200, R"({"err":"version too old"})");
  Boot();
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_TRUE(log.Has(plat::LogType::Error, "版本检查失败"));
}

// ---- content flow ----

TEST_F(StartupTest, PackagedContentWithoutServerBootsIntoTheMainScene) {
  Package(BootItems());
  Boot("");  // no version server, no remote catalog
  ASSERT_TRUE(RunUntilEnded());
  ASSERT_TRUE(MainSceneLoaded()) << AllLog();
  EXPECT_EQ(server.versionRequests, 0);
  // Four module loads and one metadata load make five steps, matching the five progress values
  // from 0.51 to 0.95, each 0.55 / 5 = 0.11 above the one before.
  EXPECT_EQ(loader->loads, 4);
  EXPECT_EQ(loader->metadata, 1);
  ASSERT_NE(Tavorine::CodeModules::Find("Hotfix"), nullptr);
  EXPECT_EQ(Tavorine::CodeModules::Find("Hotfix")->fullName, "Hotfix, Version=Hotfix-v1");
  // No catalog to update: no size request, no download; the code loads from 0.4, module i at
  // 0.4 + 0.55 x (0.2 + 0.2 i).
  const std::vector<float> want = {0.05f, 0.1f, 0.2f, 0.4f, 0.51f, 0.62f, 0.73f, 0.84f, 0.95f, 0.96f};
  // Guards the indexing below. Only the first ten reports are compared, so later ones do not fail
  // the test.
  ASSERT_GE(progress.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(progress[i], want[i], 1e-4) << "step " << i;
  EXPECT_TRUE(log.Has("没有需要更新的 Catalog，直接加载程序集和场景"));
  EXPECT_EQ(Pending(), "");
}

TEST_F(StartupTest, UpdateIsFoundDownloadedAndItsCodeLoaded) {
  // Version 1 is installed and version 2 is on the server. The scene root and the module's full
  // name both carry the version, so the checks below can tell which content was really used.
  Package(BootItems("v1"), "v1");
  Publish(BootItems("v2"), "v2");
  Boot();
  ASSERT_TRUE(RunUntilEnded());
  ASSERT_TRUE(plat::GameObject::Find("MainRoot-v2")) << Status();
  EXPECT_EQ(Tavorine::CodeModules::Find("Hotfix")->fullName, "Hotfix, Version=Hotfix-v2");
  EXPECT_EQ(Pending(), "");  // deleted once downloaded
  EXPECT_TRUE(log.Has("服务器检查到 1 个 Catalog 需要更新"));
  EXPECT_TRUE(log.Has("下载成功！"));
  // 0.3 update, 0.4 sizing and download start, a completed download at 0.85, then the code from
  // 0.85: 0.87, 0.89, 0.91, 0.93, 0.95.
  std::vector<float> tail(progress.end() - 6, progress.end());
  // After a download the code steps share the 0.1 between 0.85 and 0.95, so step i ends at 0.85 +
  // 0.1 x (0.2 + 0.2 i): 0.87 for i = 0 and 0.95 for i = 4. The closing 0.96 is the same as
  // without an update.
  const std::vector<float> want = {0.87f, 0.89f, 0.91f, 0.93f, 0.95f, 0.96f};
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(tail[i], want[i], 1e-4) << "step " << i;
  // find compares floats exactly, so the flow has to report this very value, not one reached by
  // adding up with rounding.
  EXPECT_NE(std::find(progress.begin(), progress.end(), 0.3f), progress.end());
  EXPECT_NE(std::find(progress.begin(), progress.end(), 0.85f), progress.end());
}

// The first try is followed by four retries, with waits of 2, 4, 6 and 8 seconds before them. At
// half a second a frame that is 40 waiting frames.
TEST_F(StartupTest, FiveNetworkFailuresGiveFiveTriesAndTwentySecondsOfWaiting) {
  Package(BootItems("v1"), "v1");
  Publish(BootItems("v2"), "v2");
  server.SetFileMode(FileMode::Drop);
  Boot();
  // Game time passes only while the screen waits to retry, half a second a frame.
  const std::string waiting = "下载失败，正在第 ";
  // The handle is weak and is tested before use, since the screen may be gone by the time the
  // condition runs. The last argument gives the length of each frame: zero while a request is
  // under way, so slow real network time does not count as waiting.
  ASSERT_TRUE(RunUntil([this] { return entryHandle && entryHandle->flowStopped; }, 0.0f,
                       [&] { return Status().starts_with(waiting) ? 0.5f : 0.0f; }));
  EXPECT_EQ(server.FileHits(), 5);
  EXPECT_FLOAT_EQ(gameTime, 2.0f + 4.0f + 6.0f + 8.0f);
  EXPECT_EQ(PanelTitle(), "资源下载失败");
  EXPECT_TRUE(log.Has("所有重试均失败，下载中止"));
  // Four and not five, because the first try is not announced as a retry.
  EXPECT_EQ(log.Count("次重试下载"), 4);
  // The catalogs stay pending, so the next start tries again.
  EXPECT_EQ(Pending(), R"({"catalogs":["main"]})");
}

// One way for a download to go wrong that another try would not cure, with the text the error log
// must contain.
struct OneTryCase {
  const char* name;
  FileMode mode;
  const char* logPart;
};

class OneTry : public StartupTest, public ::testing::WithParamInterface<OneTryCase> {};

TEST_P(OneTry, NonNetworkDownloadErrorStopsAfterOneTry) {
  Package(BootItems("v1"), "v1");
  Publish(BootItems("v2"), "v2");
  server.SetFileMode(GetParam().mode);
  Boot();
  ASSERT_TRUE(RunUntilEnded());
  // A single hit proves that no retry was made, unlike the dropped connections above, which are
  // tried five times.
  EXPECT_EQ(server.FileHits(), 1);
  EXPECT_EQ(PanelTitle(), "资源下载失败");
  EXPECT_TRUE(log.Has(plat::LogType::Error, GetParam().logPart));
  // Nothing half-written is kept under a name the catalog would use.
  for (auto& e : std::filesystem::recursive_directory_iterator(Data()))
    EXPECT_FALSE(e.path().string().ends_with(".download")) << e.path();
}

// NotFound fails on the HTTP status. HashMismatch delivers a file in full, and the checksum then
// rejects it.
INSTANTIATE_TEST_SUITE_P(Errors, OneTry,
                         ::testing::Values(OneTryCase{"NotFound", FileMode::NotFound, "404"},
                                           OneTryCase{"HashMismatch", FileMode::WrongBytes, "SHA-256"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, StalledDownloadTimesOutAndTheRetrySucceeds) {
  Package(BootItems("v1"), "v1");
  // Shortens the wait for the stall. Game time stands still while the download hangs, so this one
  // second has to pass on a clock other than the frame time.
  Settings(R"({"stallTimeoutSeconds": 1})");
  Publish(BootItems("v2"), "v2");
  server.SetFileMode(FileMode::StallOnce);
  Boot();
  // Ends on success or on a stopped flow, so a failed retry shows up in the checks below instead
  // of running until the helper gives up.
  ASSERT_TRUE(RunUntil([this] { return MainSceneLoaded() || (entryHandle && entryHandle->flowStopped); }, 0.0f,
                       [&] { return Status().starts_with("下载失败，正在第 ") ? 0.5f : 0.0f; }));
  EXPECT_TRUE(plat::GameObject::Find("MainRoot-v2")) << PanelTitle();
  EXPECT_TRUE(log.Has("第 1 次重试下载"));
}

TEST_F(StartupTest, DownloadFolderThatCannotBeWrittenEndsOnThePanelAndKeepsTheInstalledContent) {
  // As with a full disk: nothing can be written where the downloads go.
  testsupport::WriteFile(Data() / "blocker", "a file where the folder should be");
  Package(BootItems("v1"), "v1");
  // The path leads through "blocker", which is a regular file, so no folder can be created beneath
  // it.
  Settings(R"({"downloadFolder": "{persistent}/blocker/Contentorix"})");
  Publish(BootItems("v2"), "v2");
  // Read before the boot, to prove byte for byte afterwards that the failed update left the
  // packaged catalog alone.
  const std::string packagedCatalog = testsupport::ReadFile(Packaged() / "catalog.json");
  Boot();
  ASSERT_TRUE(RunUntil([this] { return entryHandle && entryHandle->flowStopped; }, 0.0f,
                       [&] { return Status().starts_with("下载失败，正在第 ") ? 0.5f : 0.0f; }));
  EXPECT_TRUE(ErrorPanelShown());
  // The title is that of a failed catalog update, not of a failed download: the flow stops before
  // it gets to the content files.
  EXPECT_EQ(PanelTitle(), "资源更新失败") << AllLog();
  EXPECT_TRUE(log.Has(plat::LogType::Error, "Catalog 更新失败: ")) << AllLog();
  EXPECT_EQ(Pending(), R"({"catalogs":["main"]})");
  EXPECT_EQ(testsupport::ReadFile(Packaged() / "catalog.json"), packagedCatalog);
  EXPECT_EQ(loader->loads, 0);  // nothing of the update was used
}

TEST_F(StartupTest, FileThatCannotBeWrittenMidDownloadEndsOnThePanelWithTheCause) {
  Package(BootItems("v1"), "v1");
  // Kept in a variable so that Publish and CatalogOf work from the same items; the staging name
  // below contains the file's hash and would miss its target otherwise.
  const auto v2 = BootItems("v2");
  Publish(v2, "v2");
  // The third file's staging place is taken, as a full disk would refuse it: the first two
  // arrive, the third cannot be written.
  const auto entry3 = CatalogOf("v2", v2).entries[2];
  std::filesystem::create_directories(Data() / "Contentorix" / (entry3.file + "." + entry3.sha256 + ".download"));
  Boot();
  ASSERT_TRUE(RunUntil([this] { return entryHandle && entryHandle->flowStopped; }, 0.0f,
                       [&] { return Status().starts_with("下载失败，正在第 ") ? 0.5f : 0.0f; }));
  EXPECT_EQ(PanelTitle(), "资源下载失败") << AllLog();
  EXPECT_TRUE(log.Has(plat::LogType::Error, entry3.file)) << AllLog();  // the log names the file
  EXPECT_EQ(Pending(), R"({"catalogs":["main"]})");
  EXPECT_EQ(loader->loads, 0);
  // The finished name, without ".download", must not exist: a file gets it only after a complete
  // download.
  EXPECT_FALSE(std::filesystem::exists(Data() / "Contentorix" / (entry3.file + "." + entry3.sha256)));
}

TEST_F(StartupTest, CheckFailureWithNothingPendingEndsOnThePanel) {
  Package(BootItems());
  // The version server still answers normally; just the catalog address points at nothing, so the
  // failure belongs to the content check.
  plat::ContentCatalog::SetRemoteCatalogUrl(server.Base() + "/missing/catalog.json");
  Boot();
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(PanelTitle(), "检查资源失败");
  EXPECT_TRUE(log.Has(plat::LogType::Warning, "检查 Catalog 更新失败: "));
}

TEST_F(StartupTest, CheckFailureWithPendingCatalogsGoesOnToTheirUpdate) {
  Package(BootItems("v1"), "v1");
  Publish(BootItems("v2"), "v2");
  // The check fails (no version answer for the catalog), the update of the pending one works.
  Client::Utils::SecurePreferences::SetString(Tavorine::PENDING_CATALOGS_KEY, "main");
  // An empty body makes the check fail, and the later update reads the same body.
  server.Put("/content/catalog.json", "");  // nothing to check against
  Boot();
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_TRUE(log.Has(plat::LogType::Warning, "检查 Catalog 更新失败: "));
  // The title shows how far the flow came. With nothing pending a failed check stops with its own
  // title, as in the test before; here the update was attempted and failed in turn.
  EXPECT_EQ(PanelTitle(), "资源更新失败");  // the same empty catalog fails the update
  // Stored above as the bare name, the entry is read back in JSON form, and a failed update does
  // not remove it.
  EXPECT_EQ(Pending(), R"({"catalogs":["main"]})");
}

TEST_F(StartupTest, CatalogServiceThatCannotStartEndsOnThePanel) {
  // Package is left out on purpose, so the catalog service has nothing to start from.
  Boot();  // no packaged catalog
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(PanelTitle(), "游戏初始化失败");
  EXPECT_TRUE(log.Has(plat::LogType::Error, "Contentorix 初始化失败，请检查网络或重启游戏\n"));
}

TEST_F(StartupTest, RepeatedCodeModuleKeyIsSkipped) {
  Package(BootItems());
  auto* e = Boot("");
  // With the normal flow stopped, the two routines below are the sole users of the loader and its
  // count can be checked exactly.
  e->flowStopped = true;  // the flow itself stays out of it
  // The stopped flow does not start the catalog, so the test does it and waits until it is ready
  // before asking for a module.
  const auto init = plat::ContentCatalog::Initialize();
  ASSERT_TRUE(RunUntil([&] { return init.IsDone(); }));
  init.Release();
  int results = 0;
  bool last = false;
  // The second request starts without waiting for the first. Both must call back, yet the module
  // is loaded once; the repeat is logged as skipped and still reports success.
  for (int i = 0; i < 2; ++i)
    e->StartRoutine(e->LoadHotFixAssembly("DLL_Game", [&](bool ok) { ++results, last = ok; }));
  ASSERT_TRUE(RunUntil([&] { return results == 2; }));
  EXPECT_TRUE(last);
  EXPECT_EQ(loader->loads, 1);
  EXPECT_TRUE(log.Has("热更 DLL 已处理，跳过重复加载: DLL_Game"));
}

TEST_F(StartupTest, TamperedCodeModuleIsRefusedBeforeItLoads) {
  auto items = BootItems();
  // Flips one bit, so the length stays the same and just the content differs. It is done before
  // Package, which therefore builds the package from the altered bytes.
  items[2].bytes[items[2].bytes.size() - 70] ^= 1;  // a byte of DLL_Game's image
  Package(items);
  Boot("");
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(PanelTitle(), "游戏文件加载失败");
  EXPECT_TRUE(log.Has(plat::LogType::Error, "加载热更 DLL 失败 (DLL_Game)"));
  EXPECT_EQ(Tavorine::CodeModules::Find("Game"), nullptr);
  // The refusal hits the altered module alone; Hotfix is still found, although the flow ends on
  // the panel.
  EXPECT_NE(Tavorine::CodeModules::Find("Hotfix"), nullptr);
}

TEST_F(StartupTest, BadMetadataAndMissingModuleGiveTheAssemblyError) {
  auto items = BootItems();
  // Item 0 is the metadata. When it is rejected the flow stops before the modules, hence zero
  // loads below.
  items[0].bytes = "not metadata";
  Package(items);
  Boot("");
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(PanelTitle(), "游戏文件加载失败");
  EXPECT_TRUE(log.Has(plat::LogType::Error, "AOT 元数据加载返回失败 (AOT_ALL): 1"));
  EXPECT_EQ(loader->loads, 0);
}

TEST_F(StartupTest, MainSceneFailureReleasesItsHandleAndShowsThePanel) {
  Package(BootItems());
  // Everything before the scene still works, so the flow gets through the code modules and fails
  // at its last step.
  plat::ISceneLoader::Install(nullptr);  // scenes cannot load
  Boot("");
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(PanelTitle(), "场景加载失败");
  // The failed load's handle must have been given back, not left valid in the screen.
  EXPECT_FALSE(entry->mainSceneHandle.IsValid());
  EXPECT_TRUE(log.Has(plat::LogType::Error, "主场景加载失败: "));
}

TEST_F(StartupTest, MissingSceneReferenceEndsOnThePanelBeforeAnyRequest) {
  Package(BootItems());
  auto* e = Boot();
  // Boot has built the screen but no frame has run since, so the reference can be removed before
  // the flow looks at it.
  plat::Destroy(e->MainStatus.get());  // as a scene that lost the object would have it
  e->MainStatus = {};
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_TRUE(log.Has(plat::LogType::Error, "热更新 UI 缺少 MainStatus 引用"));
  EXPECT_EQ(PanelTitle(), "界面初始化失败");
  // The missing object is found before the version check, so the server sees no request.
  EXPECT_EQ(server.versionRequests, 0);
}

// ---- panels ----

TEST_F(StartupTest, ErrorPanelFadesInAndItsButtonRestarts) {
  Package(BootItems());
  server.SetVersionAnswer(500, "");
  auto* e = Boot();
  ASSERT_TRUE(RunUntilEnded());
  // The flow has ended, but the fade has not begun. It is linear over 1.5 s: one step of 0.75 s
  // gives 0.5, the second gives 1.
  EXPECT_EQ(e->errorPanelCanvasGroup->alpha, 0.0f);
  plat::PlayerLoop::Step(0.75f);
  EXPECT_NEAR(e->errorPanelCanvasGroup->alpha, 0.5f, 1e-4);
  plat::PlayerLoop::Step(0.75f);
  EXPECT_EQ(e->errorPanelCanvasGroup->alpha, 1.0f);
  e->CloseBtn->Press();
  ASSERT_EQ(restarts.size(), 1u);
  EXPECT_EQ(restarts[0].package, "com.morlask.ostrelmandavine");
  EXPECT_EQ(restarts[0].flags, 0x10008000);
  // Restarting and opening the store are separate actions; this panel must trigger the restart
  // alone.
  EXPECT_TRUE(intents.empty());
}

TEST_F(StartupTest, UpdatePromptOpensTheStorePageOnEveryClick) {
  Package(BootItems());
  // err is missing here and counts as no error, so needdownload decides and the update prompt
  // appears.
  server.SetVersionAnswer(200, R"({"needdownload":true})");
  auto* e = Boot();
  ASSERT_TRUE(RunUntilEnded());
  e->CloseBtn->Press();
  e->CloseBtn->Press();
  // Two presses give two intents: the button stays usable, so a player who comes back from the
  // store can try again.
  ASSERT_EQ(intents.size(), 2u);
  for (const auto& i : intents) {
    EXPECT_EQ(i.uri, "bazaar://details?id=com.morlask.ostrelmandavine");
    EXPECT_EQ(i.package, "com.farsitel.bazaar");
    EXPECT_EQ(i.action, "android.intent.action.VIEW");
  }
  EXPECT_TRUE(restarts.empty());
}

TEST_F(StartupTest, PersianScreenShowsPersianTitles) {
  Package(BootItems());
  server.SetVersionAnswer(200, R"({"needdownload":true})");
  // The screen is built by hand to switch the language on. entry and entryHandle are then set for
  // the fixture's helpers, which watch the screen through them.
  Tavorine::FirstScreenOptions o;
  o.usePersian = true;
  o.versionServer = server.Base();
  o.codeLoader = loader;
  entry = Tavorine::BuildFirstScreen(o);
  entryHandle = plat::MakeWeak(entry);
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(PanelTitle(), "لطفاً نسخه جدید بازی را دانلود کنید");
  EXPECT_EQ(entry->ErrorButtonText->text(), "رفتن به بهروزرسانی");
}

TEST_F(StartupTest, NetworkSettingsAreAppliedWhenTheScreenIsCreated) {
  Package(BootItems());
  Boot("");
  // Read straight after Boot with no frame stepped, so the settings must be in force from
  // creation, before the first request goes out.
  const auto s = Tavorine::StartupBridge::CurrentNetworkSettings();
  EXPECT_EQ(s.connectionLimitPerHost, 512);
  EXPECT_EQ(s.dnsRefreshMilliseconds, 1000);
  EXPECT_TRUE(s.tcpKeepAlive);
  EXPECT_EQ(s.keepAliveIdleMilliseconds, 10000);
  EXPECT_EQ(s.keepAliveIntervalMilliseconds, 100);
  // The panel starts inactive and fully transparent, which is the state the fade-in begins from.
  EXPECT_FALSE(entry->ErrorPanel->activeSelf());
  EXPECT_EQ(entry->errorPanelCanvasGroup->alpha, 0.0f);
}

}  // namespace
}  // namespace startup_test
