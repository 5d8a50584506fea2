/*
 * Parses settings text for the content catalog and checks the values that come out, without
 * touching files: the path argument serves as the base for relative folders and as the name in
 * errors. Good input has its placeholders filled, its folders resolved and its missing fields
 * defaulted. Bad input must end in a CatalogError whose text points to the cause.
 */
#include <gtest/gtest.h>

#include "Platform/Catalog/CatalogFile.h"
#include "Platform/Catalog/CatalogSettings.h"

namespace {

// {persistent} becomes "/data" and {version} becomes "1.2.3" in the expected folders.
const plat::SettingsContext kCtx{"/data", "/content", "1.2.3"};

TEST(CatalogSettings, PlaceholdersRelativeFoldersAndTheDefaultContentUrl) {
  auto s = plat::ParseCatalogSettings(
      R"({"remoteCatalogUrl": "http://h/c/catalog.json", "downloadFolder": "{persistent}/{version}/0/X"})",
      "/etc/app/settings.json", kCtx);
  EXPECT_EQ(s.remoteContentUrl, "http://h/c/");
  EXPECT_EQ(s.downloadFolder, "/data/1.2.3/0/X");
  EXPECT_EQ(s.file, "/etc/app/settings.json");

  // A relative folder starts from the settings file's own folder and is then normalized:
  // /hot/Contentorix/dl/.. becomes /hot/Contentorix/. The content URL gains a trailing slash so
  // that paths can be appended.
  s = plat::ParseCatalogSettings(R"({"remoteContentUrl": "file:///srv/x", "downloadFolder": "dl/.."})",
                                 "/hot/Contentorix/settings.json", kCtx);
  EXPECT_EQ(s.remoteContentUrl, "file:///srv/x/");
  EXPECT_EQ(s.downloadFolder, "/hot/Contentorix/");
  EXPECT_TRUE(s.remoteCatalogUrl.empty());

  s = plat::ParseCatalogSettings("{}", "/x/settings.json", kCtx);
  EXPECT_EQ(s.downloadFolder, plat::DefaultCatalogSettings(kCtx).downloadFolder);
  EXPECT_EQ(s.downloadFolder, "/data/Contentorix");
  EXPECT_EQ(s.stallTimeoutSeconds, 30);
  EXPECT_EQ(plat::ParseCatalogSettings(R"({"stallTimeoutSeconds": 5})", "/x/settings.json", kCtx).stallTimeoutSeconds, 5);
}

TEST(CatalogSettings, BadFilesNameTheFault) {
  // The deeply nested and the oversized inputs must hit a stated limit instead of running the
  // parser out of stack or memory. The timeout must be a whole number above zero, and a number in
  // quotes does not count.
  struct Case {
    std::string json;
    const char* reason;
  } cases[] = {
      {"{", "settings /s.json"},
      {"{\"a\":" + std::string(100'000, '['), "nested deeper than 512 levels"},
      {"{\"a\": \"" + std::string(1 << 20, 'x') + "\"}", "a settings file may have"},
      {"[1]", "not a JSON object"},
      {R"({"remoteCatalogUrl": 5})", "remoteCatalogUrl"},
      {R"({"remoteCatalogUrl": "ftp://x/c.json"})", "remoteCatalogUrl"},
      {R"({"downloadFolder": "{home}/x"})", "{home}"},
      {R"({"downloadFolder": "{persistent"})", "unclosed"},
      {R"({"stallTimeoutSeconds": 0})", "stallTimeoutSeconds"},
      {R"({"stallTimeoutSeconds": 1.5})", "stallTimeoutSeconds"},
      {R"({"stallTimeoutSeconds": "30"})", "stallTimeoutSeconds"},
  };
  // Only CatalogError is caught, so another exception type fails the test, just as accepted input
  // does.
  for (const auto& c : cases) {
    try {
      plat::ParseCatalogSettings(c.json, "/s.json", kCtx);
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const plat::CatalogError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
