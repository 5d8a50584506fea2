/*
 * Writes scrambled .bin tables into a temporary folder and follows them through the file loader,
 * BinaryTables and TableBinary to the records DataTablesService hands out. A table is loaded by
 * the first query and kept with its records until Shut; a load that fails keeps nothing, so the
 * next query reads the file again. Cells are matched to members by position, and a cell that
 * cannot be converted fails the query for its record, not the loading of the table. The last test
 * covers the Excel variant, which reads from a cache folder.
 */
#include <gtest/gtest.h>

#include <map>

#include "Support/TempDir.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Services/Data/Service/BinaryTables.h"
#include "Tavorine/Services/Data/Service/TableBinary.h"
#include "Tavorine/Services/Data/TestRecords.h"

namespace Tavorine {
namespace {

using datatest::ItemDefine;
using datatest::LanguageDefine;
using plat::TypeOf;
using Rows = std::vector<std::vector<std::string>>;

std::string Scrambled(const Rows& rows, std::size_t cols) {
  auto b = EncodeBinaryTable(rows, cols);
  FileScrambler::Encrypt(b);
  return std::string(b.begin(), b.end());
}

// Stands in for the asset module: a hot-fix copy of a packaged file wins when asked for.
struct FakeAssets {
  std::string content, hotfix;
  // Each load request with its hot-fix flag, so tests can count file reads and spot a cache that
  // is not used.
  std::vector<std::pair<std::string, bool>> calls;
  FileLoader Loader() {
    // The lambda keeps a pointer to this object, which must therefore stay in place for as long as
    // the loader is in use.
    return [this](const std::string& path, bool readHotfix) {
      calls.emplace_back(path, readHotfix);
      // The added slash keeps a sibling folder whose name merely begins like content from
      // matching. The rest of the path moves over unchanged: content/Config/Bin/Item.bin is looked
      // up as hotfix/Config/Bin/Item.bin.
      if (readHotfix && path.starts_with(content + "/")) {
        const std::string copy = hotfix + path.substr(content.size());
        if (std::filesystem::exists(copy)) return ReadWholeFile(copy);
      }
      return ReadWholeFile(path);
    };
  }
};

struct Fixture : ::testing::Test {
  // The order of the members matters: each is built from the ones above it, from the folder to the
  // assets, the tables and the service, and they are destroyed in reverse.
  testsupport::TempDir dir;
  FakeAssets assets{(dir / "content").string(), (dir / "hotfix").string(), {}};
  BinaryTables tables{assets.content, assets.Loader()};
  DataTablesService service{tables};
  void Write(const std::string& table, const Rows& rows, std::size_t cols, const std::string& root = "content") {
    testsupport::WriteFile(dir / root / "Config" / "Bin" / (table + ".bin"), Scrambled(rows, cols));
  }
};

TEST_F(Fixture, TablesAndRecordsAreCachedAndShared) {
  Write("Item", {{"5", "Sword", "3", "0"}, {"7", "Shield", "9", "0"}}, 4);
  ITable& t = service.QueryTable(TypeOf<ItemDefine>());
  EXPECT_EQ(&service.QueryTable(TypeOf<ItemDefine>()), &t);
  EXPECT_EQ(service.GetDataMode(), DataMode::Binary);
  ASSERT_EQ(assets.calls.size(), 1u);
  // The tables ask for the packaged path and only set the flag; choosing a hot-fix copy is left to
  // the loader.
  EXPECT_EQ(assets.calls[0], std::make_pair((dir / "content" / "Config/Bin/Item.bin").string(), true));

  auto five = service.QueryRecord<ItemDefine>(5);
  ASSERT_TRUE(five);
  EXPECT_EQ(five->ID(), 5);
  EXPECT_EQ(five->name, "Sword");
  EXPECT_EQ(five->weight, 3);
  EXPECT_EQ(service.QueryRecord<ItemDefine>(5), five);
  // An ID that is not in the table gives null rather than an exception.
  EXPECT_EQ(service.QueryRecord<ItemDefine>(6), nullptr);

  auto all = service.QueryRecords<ItemDefine>();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], five);
  EXPECT_EQ(all[1]->name, "Shield");
  // Compares addresses: a repeated query returns the same list and does not build a second one.
  EXPECT_EQ(&service.QueryRecords<ItemDefine>().Values(), &all.Values());
  EXPECT_EQ(service.QueryTable<ItemDefine>().QueryRecord(7), all[1]);

  tables.Shut();
  EXPECT_EQ(tables.TableCount(), 0u);
  // five still holds the old record, so its address cannot be reused and the inequality proves
  // that a new record was made.
  EXPECT_NE(service.QueryRecord<ItemDefine>(5), five);  // a new table after Shut
}

TEST_F(Fixture, TableNamesDropTheDefineSuffix) {
  Write("Language", {{"1", "确定", "OK"}}, 3);
  EXPECT_EQ(service.QueryRecord<LanguageDefine>(1)->en, "OK");
  // The service returns the general interface; the cast is valid because BinaryTables creates
  // TableBinary objects.
  EXPECT_EQ(static_cast<TableBinary&>(service.QueryTable(TypeOf<LanguageDefine>())).tableName(), "Language");
  // The name Defin is one letter shorter than the suffix itself and is refused.
  EXPECT_THROW(service.QueryTable(TypeOf<datatest::Defin>()), std::invalid_argument);
}

TEST_F(Fixture, HotfixCopyWins) {
  Write("Language", {{"1", "旧", "old"}}, 3);
  Write("Language", {{"1", "新", "new"}}, 3, "hotfix");
  EXPECT_EQ(service.QueryRecord<LanguageDefine>(1)->en, "new");
}

TEST_F(Fixture, CellCountMismatchIsLoggedAndTheCellsThereAreUsed) {
  // Members: the property ID, then the fields name, weight and secret.
  Write("Item", {{"1", "a", "2", "3", "extra"}}, 5);
  datatest::ConsoleCapture err(plat::LogType::Error);
  auto r = service.QueryRecord<ItemDefine>(1);
  ASSERT_EQ(err.lines.size(), 1u);
  EXPECT_EQ(err.lines[0], "Tests.ItemDefine dataCols: 5 != cs.fields:4id:1");
  // The cells go to the members in order: 1 to ID, a to name, 2 to weight and 3 to secret. The
  // fifth has no member and is left out.
  EXPECT_EQ(r->secret, 3);
  EXPECT_EQ(r->name, "a");
  EXPECT_EQ(r->weight, 2);
}

TEST_F(Fixture, ShortRowsKeepConstructedValues) {
  Write("Item", {{"3", "x"}}, 2);
  datatest::ConsoleCapture err(plat::LogType::Error);
  auto r = service.QueryRecord<ItemDefine>(3);
  EXPECT_EQ(r->name, "x");
  // The row has cells for ID and name only, so weight keeps the 100 it was constructed with.
  EXPECT_EQ(r->weight, 100);
  EXPECT_EQ(err.lines.size(), 1u);
}

TEST_F(Fixture, MalformedCellFailsTheQueryAndStoresNothing) {
  Write("Item", {{"1", "a", "abc", "0"}, {"2", "b", "4", "0"}}, 4);
  EXPECT_THROW(service.QueryRecord<ItemDefine>(1), plat::FormatError);
  // One bad row fails the query for the whole list, while row 2 can still be read on its own
  // below.
  EXPECT_THROW(service.QueryRecords<ItemDefine>(), plat::FormatError);
  EXPECT_EQ(service.QueryRecord<ItemDefine>(2)->weight, 4);
  // Asked again, the bad row throws again: no half-filled record was kept from the first try.
  EXPECT_THROW(service.QueryRecord<ItemDefine>(1), plat::FormatError);
}

TEST_F(Fixture, FallbackKeysAndDuplicates) {
  Write("Item", {{"10", "a", "1", "0"}, {"abc", "b", "1", "0"}, {"20", "c", "1", "0"}, {"xyz", "d", "1", "0"}}, 4);
  auto& t = static_cast<TableBinary&>(service.QueryTable(TypeOf<ItemDefine>()));
  const std::map<std::int32_t, std::int32_t> keys(t.mapIdx().begin(), t.mapIdx().end());
  // Maps each key to its row index. An ID cell that is not a number falls back to the row index as
  // key, so "abc" in row 1 becomes 1 and "xyz" in row 3 becomes 3.
  EXPECT_EQ(keys, (std::map<std::int32_t, std::int32_t>{{1, 1}, {3, 3}, {10, 0}, {20, 2}}));
  EXPECT_THROW(service.QueryRecord<ItemDefine>(3), plat::FormatError);  // row "xyz": no number for ID

  Write("Language", {{"1", "", ""}, {"2", "", ""}, {"1", "", ""}}, 3);
  // Rows 0 and 2 share the key 1, which fails the table as it is loaded, before a record is asked
  // for.
  EXPECT_THROW(service.QueryTable(TypeOf<LanguageDefine>()), plat::DuplicateKeyError);
}

TEST_F(Fixture, MissingOrBrokenFilesFailAndAreRetried) {
  EXPECT_THROW(service.QueryTable(TypeOf<ItemDefine>()), BinaryTableError);
  std::string bytes = Scrambled({{"1", "a", "2", "0"}}, 4);
  // One byte short is enough to make the file unreadable as a table.
  testsupport::WriteFile(dir / "content" / "Config" / "Bin" / "Item.bin", bytes.substr(0, bytes.size() - 1));
  EXPECT_THROW(service.QueryTable(TypeOf<ItemDefine>()), BinaryTableError);
  EXPECT_EQ(tables.TableCount(), 0u);
  testsupport::WriteFile(dir / "content" / "Config" / "Bin" / "Item.bin", bytes);
  EXPECT_EQ(service.QueryRecord<ItemDefine>(1)->weight, 2);
  // One load each for the missing, the shortened and the whole file, as neither failure was
  // cached.
  EXPECT_EQ(assets.calls.size(), 3u);
}

TEST_F(Fixture, EmptyTable) {
  Write("Item", {}, 4);
  EXPECT_TRUE(service.QueryRecords<ItemDefine>().empty());
  EXPECT_EQ(service.QueryRecord<ItemDefine>(0), nullptr);
}

TEST_F(Fixture, ModuleRecordTypesReadByDescriptor) {
  Write("Hero", {{"1", "Ann", "1", "a|b"}, {"2", "", "", ""}}, 4);
  const plat::Type& hero = datatest::ModuleHeroType();
  const plat::Value h = service.QueryRecord(1, hero);
  ASSERT_EQ(h.Kind(), plat::ValueKind::Script);
  EXPECT_EQ(datatest::ModuleField(h, "name"), plat::Value("Ann"));
  EXPECT_EQ(datatest::ModuleField(h, "power"), plat::Value(1));
  // The bar separates list items within a cell, so a|b gives two tags.
  EXPECT_EQ(datatest::ModuleField(h, "tags").As<std::vector<std::string>>(), (std::vector<std::string>{"a", "b"}));
  const auto& all = service.QueryRecords(hero);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], h);
  EXPECT_EQ(datatest::ModuleField(all[1], "name"), plat::Value(""));
}

TEST(ExcelBinaryTables, ReadTheCacheCopyAndLogTheTime) {
  testsupport::TempDir dir;
  // This variant looks in Cache/Bin under the folder it is given, not in Config/Bin.
  testsupport::WriteFile(dir / "Cache" / "Bin" / "Language.bin", Scrambled({{"1", "a", "b"}}, 3));
  ExcelBinaryTables tables(dir.path().string());
  datatest::ConsoleCapture log(plat::LogType::Log);
  auto rec = tables.QueryTable(TypeOf<LanguageDefine>()).QueryRecord(1).Cast<std::shared_ptr<LanguageDefine>>();
  EXPECT_EQ(rec->en, "b");
  EXPECT_EQ(tables.GetDataMode(), DataMode::Excel);
  ASSERT_EQ(log.lines.size(), 1u);
  // The time in the middle of the line varies from run to run, so only its beginning and end are
  // compared.
  EXPECT_TRUE(log.lines[0].starts_with("<b><color=#00FF00>LoadTable Language:")) << log.lines[0];
  EXPECT_TRUE(log.lines[0].ends_with("s</color></b>\n")) << log.lines[0];
}

}  // namespace
}  // namespace Tavorine
