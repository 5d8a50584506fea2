// The first screen's pieces that need no flow: texts and classifications, the version answer,
// the endpoint, the stored pending catalogs, code module files.
#include <gtest/gtest.h>

#include "Hotfix/HotfixTestSupport.h"
#include "Platform/Prefs/MemoryPreferenceStore.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Support/ConsoleCapture.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Core/ClientPrefs/SecurePreferenceManager.h"
#include "Tavorine/Core/ClientPrefs/SecurePreferences.h"
#include "Tavorine/Hotfix/CodeModules.h"
#include "Tavorine/Hotfix/HotfixErrors.h"
#include "Tavorine/Startup/CodeModuleLoader.h"
#include "Tavorine/Startup/HotUpDateEntry.h"
#include "Tavorine/Startup/PendingCatalogs.h"
#include "Tavorine/Startup/StartupTexts.h"
#include "Tavorine/Startup/VersionCheck.h"

namespace {

using namespace Tavorine;

// GetErrorPanelText picks the title from the wording of the logged message, so changing a message
// can change its title. The details "x" and "gone" show that inserted text does not disturb the
// match, and the last row shows that an empty message gets the generic title.
TEST(StartupTexts, ErrorPanelTitlesInBothLanguages) {
  const StartupTexts cn(false), fa(true);
  // One row per panel title: the message each failure logs, and the titles.
  const struct {
    std::string cnMessage, faMessage, cnTitle, faTitle;
  } rows[] = {
      {cn.GetUiReferenceErrorMessage(), fa.GetUiReferenceErrorMessage(), "界面初始化失败", "راهاندازی رابط کاربری ناموفق بود"},
      {cn.GetContentorixInitErrorMessage(), fa.GetContentorixInitErrorMessage(), "游戏初始化失败", "راهاندازی بازی ناموفق بود"},
      {cn.GetResourceUpdateErrorMessage(), fa.GetResourceUpdateErrorMessage(), "检查资源失败", "بررسی منابع ناموفق بود"},
      {cn.GetCatalogUpdateErrorMessage("x"), fa.GetCatalogUpdateErrorMessage("x"), "资源更新失败", "بهروزرسانی منابع ناموفق بود"},
      {cn.GetDownloadSizeErrorMessage("x"), fa.GetDownloadSizeErrorMessage("x"), "获取下载大小失败", "دریافت حجم دانلود ناموفق بود"},
      {cn.GetResourceDownloadErrorMessage(), fa.GetResourceDownloadErrorMessage(), "资源下载失败", "دانلود منابع ناموفق بود"},
      {cn.GetAssemblyLoadErrorMessage(), fa.GetAssemblyLoadErrorMessage(), "游戏文件加载失败", "بارگذاری فایلهای بازی ناموفق بود"},
      {cn.GetMainSceneLoadErrorMessage("gone"), fa.GetMainSceneLoadErrorMessage("gone"), "场景加载失败", "بارگذاری صحنه ناموفق بود"},
      {"", "", "游戏更新失败", "خطا در بهروزرسانی بازی"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(cn.GetErrorPanelText(r.cnMessage), r.cnTitle) << r.cnMessage;
    EXPECT_EQ(fa.GetErrorPanelText(r.faMessage), r.faTitle) << r.faMessage;
  }
  // The version check's classified texts: generic titles, except the Persian generic one, which
  // contains "راهاندازی".
  for (const char* e : {"network down", "bad version", "device banned"}) {
    // The panel is given the classified text, not the raw error, so this checks the two functions
    // in sequence.
    EXPECT_EQ(cn.GetErrorPanelText(cn.GetInitializationErrorText(e)), "游戏更新失败") << e;
    EXPECT_EQ(fa.GetErrorPanelText(fa.GetInitializationErrorText(e)), "خطا در بهروزرسانی بازی") << e;
  }
  EXPECT_EQ(fa.GetErrorPanelText(fa.GetInitializationErrorText("other")), "راهاندازی بازی ناموفق بود");
}

// The error is sorted by the words it contains, in Chinese or English, and the result is in the
// language of the StartupTexts object, whatever language the error was in.
TEST(StartupTexts, InitializationErrorClassesAndFormattedTexts) {
  const StartupTexts cn(false), fa(true);
  EXPECT_EQ(cn.GetInitializationErrorText("网络超时"), "网络异常");
  EXPECT_EQ(cn.GetInitializationErrorText("connection reset; version"), "网络异常");  // first match wins
  EXPECT_EQ(cn.GetInitializationErrorText("Connection refused"), "游戏初始化失败");  // ordinal: case counts
  EXPECT_EQ(cn.GetInitializationErrorText("版本过旧"), "版本检查失败");
  EXPECT_EQ(fa.GetInitializationErrorText("device"), "خطای شناسایی دستگاه");
  EXPECT_EQ(cn.GetInitializationErrorText(""), "游戏初始化失败");
  EXPECT_EQ(cn.GetDownloadProgressText(0.0f), "正在下载: 0%");
  // 0.425 is 42.5 percent and shows as 43, so the value is rounded; cutting off the fraction would
  // show 42.
  EXPECT_EQ(cn.GetDownloadProgressText(0.425f), "正在下载: 43%");
  EXPECT_EQ(fa.GetDownloadProgressText(1.0f), "در حال دانلود: 100%");
  // The attempt comes first and the limit second: (2, 5) reads as 2/5.
  EXPECT_EQ(cn.GetRetryingDownloadText(2, 5), "下载失败，正在第 2/5 次重试...");
  EXPECT_EQ(fa.GetNetworkRetryText(1, 5), "خطای شبکه، تلاش مجدد 1/5...");
  EXPECT_EQ(cn.GetDownloadFailedText("boom"), "下载失败: boom");
  // An empty detail leaves the bare message, with no separator hanging at its end.
  EXPECT_EQ(cn.GetMainSceneLoadErrorMessage(""), "主场景加载失败");
  EXPECT_EQ(fa.GetRestartText(), "راهاندازی مجدد");
  EXPECT_EQ(fa.GetCheckingVersionText(), "در حال بررسی نسخه...");
}

TEST(StartupTexts, NetworkErrorWords) {
  // Upper-case TIMEOUT counts here, and so does "Connection refused", which the case-sensitive
  // initialization classes above do not recognise as a network error.
  for (const char* yes : {"curl: (7)", "Operation TIMEOUT", "network error: x", "Connection refused",
                          "could not resolve host", "Network is unreachable", "transfer closed with 3 bytes",
                          "socket closed"})
    EXPECT_TRUE(IsNetworkError(yes)) << yes;
  // A 404 or a hash mismatch means that an answer did arrive, so neither counts as a network
  // error. Nor does an empty or unknown text.
  for (const char* no : {"", "HTTP/1.1 404 Not Found", "does not match the catalog's SHA-256", "未知错误"})
    EXPECT_FALSE(IsNetworkError(no)) << no;
}

TEST(VersionCheck, RequestAndAnswerReading) {
  EXPECT_EQ(WriteCheckVisonRequest({"1.0.0"}), R"({"version":"1.0.0"})");
  // A quote inside the version is escaped, so the request stays valid JSON.
  EXPECT_EQ(WriteCheckVisonRequest({"a\"b"}), R"({"version":"a\"b"})");
  // Unknown members such as "extra" are ignored, so the server can add fields without breaking the
  // client.
  auto ok = ParseCheckVisonResponse(R"({"needdownload":true,"err":"x","extra":[1]})");
  EXPECT_TRUE(ok.needdownload);
  EXPECT_EQ(ok.err, "x");
  // Missing members take defaults: no download needed and no error.
  auto defaults = ParseCheckVisonResponse(" {} ");
  EXPECT_FALSE(defaults.needdownload);
  EXPECT_EQ(defaults.err, "");
  // A member may be absent but not of the wrong type: {"err":null} is refused although {} is
  // accepted. Text after the object and an answer one byte over the limit are refused as well.
  // Each case ends in the same exception type, so a caller has one to catch.
  for (std::string bad : {std::string(), std::string("not json"), std::string("[]"), std::string("\"x\""),
                          std::string(R"({"needdownload":1})"), std::string(R"({"err":null})"),
                          std::string(R"({"err":"a"} trailing)"), std::string(kMaxVersionAnswerBytes + 1, ' '),
                          std::string(100, '[')})
    EXPECT_THROW(ParseCheckVisonResponse(bad), VersionAnswerError) << bad.substr(0, 40);
}

TEST(VersionCheck, EndpointFromTheSetting) {
  const std::string path = "/login/lran/checkversion.php";
  // A bare host gets http and port 82, and a port in the setting replaces 82. Once a scheme is
  // written, no port is added. A trailing slash is dropped, so the path does not start with two.
  EXPECT_EQ(VersionEndpoint("login.example.org"), "http://login.example.org:82" + path);
  EXPECT_EQ(VersionEndpoint("10.0.0.2:8082"), "http://10.0.0.2:8082" + path);
  EXPECT_EQ(VersionEndpoint("https://login.example.org"), "https://login.example.org" + path);
  EXPECT_EQ(VersionEndpoint("http://127.0.0.1:5000/"), "http://127.0.0.1:5000" + path);
  EXPECT_EQ(VersionEndpoint("https://[::1]:443"), "https://[::1]:443" + path);
  // The setting may hold only a scheme, a host and a port. Paths, queries, user names, spaces,
  // other schemes, broken IPv6 brackets and ports outside 1 to 65535 (here 0 and 99999) throw.
  for (const char* bad : {"", "http://", "host/path", "user@host", "host:0", "host:99999", "host:", "ftp://host",
                          "http://host?x=1", "ho st", "[::1", "https://[zz]"})
    EXPECT_THROW(VersionEndpoint(bad), std::invalid_argument) << bad;
}

TEST(PendingCatalogs, ReadingTable) {
  // Two stored forms are read: a comma-separated list and a JSON object. Both drop empty ids and
  // repeats and keep the order of first appearance. An empty vector means nothing is pending,
  // while nullopt means the text is broken, and callers must keep the two apart.
  const struct {
    const char* text;
    std::optional<std::vector<std::string>> want;
  } rows[] = {
      {"", std::vector<std::string>{}},
      {"a,,b,a", std::vector<std::string>{"a", "b"}},
      {" a, b", std::vector<std::string>{" a", " b"}},  // parts are not trimmed
      {R"({"catalogs":["x","","y","x"]})", std::vector<std::string>{"x", "y"}},
      {R"(  {"catalogs":null})", std::vector<std::string>{}},
      {R"({})", std::vector<std::string>{}},
      {R"({"catalogs":[1]})", std::nullopt},
      {R"({"catalogs":"a"})", std::nullopt},
      {R"({"catalogs":)", std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(ParsePendingCatalogs(r.text), r.want) << r.text;
  // The writer drops repeats too, and it produces only the JSON form.
  EXPECT_EQ(WritePendingCatalogs({"b", "a", "b"}), R"({"catalogs":["b","a"]})");
}

TEST(PendingCatalogs, SaveStoresOrDeletesAndABrokenEntryReadsAsNone) {
  auto store = std::make_shared<plat::MemoryPreferenceStore>();
  plat::PlayerPrefs::SetStore(store);
  Client::Utils::SecurePreferenceManager::ResetInstance();
  testsupport::ConsoleCapture log;
  const std::vector<std::string> ids = {"main", "extra", "main"};
  // The list is passed by pointer, and a null pointer and an empty list both delete the key, as
  // the next steps check.
  HotUpDateEntry::SavePendingCatalogs(&ids);
  EXPECT_EQ(HotUpDateEntry::GetPendingCatalogs(), (std::vector<std::string>{"main", "extra"}));
  EXPECT_EQ(Client::Utils::SecurePreferences::GetString(PENDING_CATALOGS_KEY, ""), R"({"catalogs":["main","extra"]})");
  const std::vector<std::string> none;
  HotUpDateEntry::SavePendingCatalogs(&none);
  EXPECT_FALSE(Client::Utils::SecurePreferences::HasKey(PENDING_CATALOGS_KEY));
  HotUpDateEntry::SavePendingCatalogs(&ids);
  HotUpDateEntry::SavePendingCatalogs(nullptr);
  EXPECT_FALSE(Client::Utils::SecurePreferences::HasKey(PENDING_CATALOGS_KEY));
  // Stores cut-off JSON directly, past SavePendingCatalogs. The reader must then log a warning and
  // report nothing pending, so that a damaged entry cannot stop start-up.
  Client::Utils::SecurePreferences::SetString(PENDING_CATALOGS_KEY, R"({"catalogs":[)");
  EXPECT_TRUE(HotUpDateEntry::GetPendingCatalogs().empty());
  EXPECT_TRUE(log.Has(plat::LogType::Warning, "PendingCatalogs JSON 解析失败，忽略损坏的待更新记录"));
  Client::Utils::SecurePreferenceManager::ResetInstance();
  plat::PlayerPrefs::SetStore(nullptr);
}

TEST(CodeModules, FileRoundTripAndMalformedFiles) {
  CodeModule m;
  m.kind = CodeModuleKind::Lua;
  m.simpleName = "Hotfix";
  m.fullName = "Hotfix, Version=2";
  m.image = {1, 2, 3};
  // Any 64 bytes will do here: ParseCodeModule checks the layout, and the signature is checked
  // later by SignedCodeLoader.
  m.signature.assign(64, 7);
  const auto file = WriteCodeModule(m);
  const CodeModule back = ParseCodeModule(file);
  EXPECT_EQ(back.simpleName, m.simpleName);
  EXPECT_EQ(back.fullName, m.fullName);
  EXPECT_EQ(back.image, m.image);
  EXPECT_EQ(back.signature, m.signature);
  EXPECT_EQ(back.kind, CodeModuleKind::Lua);

  // One byte too few and one too many both fail, so the lengths in the file must account for
  // exactly its whole size.
  auto cut = file;
  cut.pop_back();
  auto longer = file;
  longer.push_back(0);
  auto badMagic = file;
  badMagic[0] = 'X';
  auto badKind = file;
  // The kind byte follows the 8 bytes of magic, and 9 is not a known kind.
  badKind[8] = 9;
  auto noName = m;
  // The writer lets an empty name through and the parser refuses it, so a written file is proven
  // usable only by parsing it.
  noName.simpleName = "";
  auto bigImage = file;
  // The offset adds magic 8, kind 1, name length 2, "Hotfix" 6, full-name length 2 and "Hotfix,
  // Version=2" 17, which makes 36; 3 more reaches the last byte of the little-endian length. The
  // length 3 becomes 0x7f000003, far beyond the end of the file. Changing either name in m moves
  // this offset.
  bigImage[8 + 1 + 2 + 6 + 2 + 17 + 3] = 0x7f;  // image length's top byte
  for (const auto& bad : {cut, longer, badMagic, badKind, WriteCodeModule(noName), bigImage,
                          std::vector<std::uint8_t>{}})
    EXPECT_THROW(ParseCodeModule(bad), CodeModuleFormatError);
}

TEST(CodeModules, SignedLoaderChecksTheImageAndKeepsTheFirstOfAName) {
  CodeModules::Clear();
  const auto& key = hotfix_test::Key();
  auto make = [&](const std::string& payload, const std::string& full) {
    CodeModule m;
    m.simpleName = "Game";
    m.fullName = full;
    m.image.assign(payload.begin(), payload.end());
    // Signed while plain and scrambled afterwards, so the loader has to unscramble the image
    // before it can check the signature.
    m.signature = key.Sign(m.image);
    FileScrambler::Encrypt(m.image);
    return m;
  };
  SignedCodeLoader loader(key.Verifier());
  const auto good = WriteCodeModule(make("game code", "Game, Version=1"));
  EXPECT_EQ(loader.Load(good).fullName, "Game, Version=1");
  ASSERT_NE(CodeModules::Find("Game"), nullptr);

  auto tampered = make("game code", "Game, Version=9");
  // The change is made after signing and leaves the layout valid, so the file parses and fails
  // only at the signature, with ImageRejectedError and not CodeModuleFormatError.
  tampered.image[0] ^= 1;
  EXPECT_THROW(loader.Load(WriteCodeModule(tampered)), ImageRejectedError);
  hotfix_test::TestKey other;
  SignedCodeLoader foreign(other.Verifier());
  // The same file that loaded above is refused by a verifier for another key.
  EXPECT_THROW(foreign.Load(good), ImageRejectedError);

  // Load returns the identity of the file it was given, even when the name is already taken. To
  // learn which module is in force, ask CodeModules::Find.
  EXPECT_EQ(loader.Load(WriteCodeModule(make("newer", "Game, Version=2"))).fullName, "Game, Version=2");
  EXPECT_EQ(CodeModules::Find("Game")->fullName, "Game, Version=1");  // the first stays

  const std::string meta = std::string(kAotMetadataMagic) + "x";
  // Metadata is recognised by its leading magic and reports through a return code: 0 for success,
  // kAotNotMetadata for data without the magic, even an empty span.
  EXPECT_EQ(loader.LoadMetadataForAOTAssembly(std::span(reinterpret_cast<const std::uint8_t*>(meta.data()), meta.size())), 0);
  EXPECT_EQ(loader.LoadMetadataForAOTAssembly({}), kAotNotMetadata);
  // The registry is static, so "Game" would otherwise still be registered for later tests in this
  // process.
  CodeModules::Clear();
}

}  // namespace
