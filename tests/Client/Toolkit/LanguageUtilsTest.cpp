// The language choice and the texts by id, from real binary tables through the data service.
#include <gtest/gtest.h>

#include "Client/Toolkit/Language/ClientPreferences.h"
#include "Client/Toolkit/Language/LanguageDefine.h"
#include "Client/Toolkit/Language/LanguageUtils.h"
#include "Support/ConsoleCapture.h"
#include "Support/TempDir.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Services/Data/Binary/BinaryTable.h"
#include "Tavorine/Services/Data/Service/BinaryTables.h"
#include "Tavorine/Services/Data/Service/DataTables.h"
#include "Tavorine/Services/Data/Service/FileSource.h"

namespace {

using Client::AtlasUtil;
using Client::ClientPreferences;
using Client::LanguageUtils;
using Rows = std::vector<std::vector<std::string>>;

// Fixture that gives each test its own pair of tables on disk. SetUp writes them through the same
// encoding the data service reads, then registers that service. The language, the preferences
// store and the registered service are process-wide, so both SetUp and TearDown reset them;
// otherwise one test's choice would leak into the next.
class Languages : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each row is the id followed by six texts in a fixed language order: simplified Chinese,
    // English, Arabic, Turkish, Russian, traditional Chinese. Rows 4 and 5 carry format strings in
    // the English column that cannot be filled, and row 6 is present but blank, which differs from
    // an id that is absent.
    Write("Language", {{"1", "确定", "OK", "موافق", "Tamam", "ОК", "確定"},
                       {"3", "你好, {0}", "Hello, {0}", "مرحبا، {0}", "Merhaba, {0}", "Привет, {0}", "你好, {0}"},
                       {"4", "", "Bad {1", "", "", "", ""},
                       {"5", "", "Wide {0,999999999}", "", "", "", ""},
                       {"6", "", "", "", "", "", ""}});
    Write("LanguageAtlas", {{"1", "logo_cn", "logo_en", "logo_ar", "logo_tr", "logo_ru", "logo_tw"}});
    Tavorine::CoreUtils::dataService(service);
    LanguageUtils::language = LanguageUtils::kUnknown;
    ClientPreferences::Use(nullptr);
  }
  void TearDown() override {
    Tavorine::CoreUtils::dataService(nullptr);
    ClientPreferences::Use(nullptr);
    LanguageUtils::language = LanguageUtils::kUnknown;
  }
  // Encodes the rows first and scrambles the resulting bytes in place afterwards, then stores them
  // under the folder that `tables` has as its root. A table written after a lookup may not be
  // picked up, so SetUp writes both before any test code runs.
  void Write(const std::string& table, const Rows& rows) {
    auto b = Tavorine::EncodeBinaryTable(rows, 7);
    Tavorine::FileScrambler::Encrypt(b);
    testsupport::WriteFile(dir / ("content/Config/Bin/" + table + ".bin"), std::string(b.begin(), b.end()));
  }

  // These three members are initialised in declaration order: `tables` takes its root from `dir`,
  // and `service` is built from `tables`. Reordering them would use a member before it exists.
  testsupport::TempDir dir;
  Tavorine::BinaryTables tables{(dir / "content").string(),
                                [](const std::string& p, bool) { return Tavorine::ReadWholeFile(p); }};
  std::shared_ptr<Tavorine::DataTablesService> service = std::make_shared<Tavorine::DataTablesService>(tables);
};

TEST_F(Languages, ColumnByLanguageCode) {
  struct Row {
    int code;
    const char* text;
    const char* atlas;
    const char* image;
  };
  // Codes 6, 40 and 41 share the traditional column for texts and images, yet getAtlas gives the
  // simplified text for them. Codes without a column of their own, such as 10, 0, -3 and 999, fall
  // back to English.
  const Row rows[] = {
      {1, "موافق", "موافق", "logo_ar"}, {6, "確定", "确定", "logo_tw"},   {30, "ОК", "ОК", "logo_ru"},
      {37, "Tamam", "Tamam", "logo_tr"}, {40, "確定", "确定", "logo_tw"}, {41, "確定", "确定", "logo_tw"},
      {42, "OK", "OK", "logo_en"},       {10, "OK", "OK", "logo_en"},     {0, "OK", "OK", "logo_en"},
      {-3, "OK", "OK", "logo_en"},       {999, "OK", "OK", "logo_en"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    LanguageUtils::SetLanguage(r.code);
    EXPECT_EQ(LanguageUtils::getText(1), r.text);
    EXPECT_EQ(LanguageUtils::getAtlas(1), r.atlas);
    EXPECT_EQ(AtlasUtil::getLanguageImage(1), r.image);
    EXPECT_EQ(LanguageUtils::IsArabic(), r.code == 1);
  }
  EXPECT_EQ(LanguageUtils::getText(6), "");  // an empty column is returned as stored
  EXPECT_EQ(LanguageUtils::getText(77), "Not Found:77");
  EXPECT_EQ(LanguageUtils::getText(-1), "Not Found:-1");
  EXPECT_EQ(AtlasUtil::getLanguageImage(2), "Not Found:2");
}

TEST_F(Languages, TheChoiceIsReadOnlyWhileUnknownAndStoredOnlyWhenAsked) {
  // Writes to the store directly, so the language in memory stays unknown and the two sources
  // disagree until something loads the stored 1.
  ClientPreferences::Current().SetInt("CurrentLanguage", 1);
  // Before any load the in-memory language is Unknown: English and not Arabic.
  EXPECT_FALSE(LanguageUtils::IsArabic());
  EXPECT_EQ(LanguageUtils::getText(1), "OK");
  // The image lookup goes through GetLanguage, which loads the stored choice.
  EXPECT_EQ(AtlasUtil::getLanguageImage(1), "logo_ar");
  EXPECT_TRUE(LanguageUtils::IsArabic());
  EXPECT_EQ(LanguageUtils::getText(1), "موافق");

  LanguageUtils::SetLanguage(30);
  EXPECT_EQ(ClientPreferences::Current().GetInt("CurrentLanguage", 0), 1);  // not stored
  EXPECT_EQ(LanguageUtils::GetLanguage(), 30);  // known: no read
  LanguageUtils::SaveCache();
  EXPECT_EQ(ClientPreferences::Current().GetInt("CurrentLanguage", 0), 30);
  LanguageUtils::ClearCache();
  // The default -9 is a value that was never stored, so getting it back shows that the key is gone
  // and not merely reset.
  EXPECT_EQ(ClientPreferences::Current().GetInt("CurrentLanguage", -9), -9);
  EXPECT_EQ(LanguageUtils::language, 30);  // memory unchanged
  LanguageUtils::LoadCache();              // nothing stored: back to Unknown
  EXPECT_EQ(LanguageUtils::language, 42);

  // The store is a seam: another one takes its place.
  auto other = std::make_shared<Client::MemoryClientPreferences>();
  other->SetInt("CurrentLanguage", 37);
  ClientPreferences::Use(other);
  LanguageUtils::LoadCache();
  EXPECT_EQ(LanguageUtils::getText(1), "Tamam");
}

TEST_F(Languages, FormattedTexts) {
  testsupport::ConsoleCapture console;
  const plat::Value args[] = {plat::Value("Ann")};
  EXPECT_EQ(LanguageUtils::getTextFormat(3, args), "Hello, Ann");
  EXPECT_TRUE(console.Has(plat::LogType::Log, "lan:Hello, {0}arg:"));
  EXPECT_TRUE(console.Has(plat::LogType::Log, "str:Hello, Ann"));
  LanguageUtils::SetLanguage(1);
  EXPECT_EQ(LanguageUtils::getTextFormat(3, args), "مرحبا، Ann");
  LanguageUtils::SetLanguage(42);
  // A text that does not fit its arguments: the unformatted text and the error line.
  EXPECT_EQ(LanguageUtils::getTextFormat(4, args), "Bad {1");
  EXPECT_TRUE(console.Has(plat::LogType::Error, " 4:Bad {1 语言包格式错误 "));
  // With no arguments at all, {0} has nothing to refer to, so this counts as a misfit too.
  EXPECT_EQ(LanguageUtils::getTextFormat(3, {}), "Hello, {0}");
  EXPECT_TRUE(console.Has(plat::LogType::Error, " 3:Hello, {0} 语言包格式错误 "));
  // A huge alignment is refused, not allocated.
  EXPECT_EQ(LanguageUtils::getTextFormat(5, args), "Wide {0,999999999}");
  EXPECT_EQ(LanguageUtils::getTextFormat(77, args), "Not Found:77");
}

TEST_F(Languages, MissingDataServiceOrTable) {
  testsupport::ConsoleCapture console;
  Tavorine::CoreUtils::dataService(nullptr);
  EXPECT_EQ(LanguageUtils::getText(1), "Not Found:1");
  EXPECT_TRUE(console.Has(plat::LogType::Error, "no data service"));
  Tavorine::CoreUtils::dataService(service);
  // The file goes before the first image lookup, so the table cannot come from an earlier read.
  std::filesystem::remove(dir / "content/Config/Bin/LanguageAtlas.bin");
  EXPECT_EQ(AtlasUtil::getLanguageImage(1), "Not Found:1");
  // Counted over the whole test: two failed lookups of id 1 leave exactly one line with this
  // wording.
  EXPECT_EQ(console.Count(plat::LogType::Error, "LanguageUtils: text 1"), 1);
}

}  // namespace
