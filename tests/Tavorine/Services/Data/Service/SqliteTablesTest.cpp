/*
 * Checks reading records from an encrypted SQLite database through SqliteTables and
 * DataTablesService. A test first writes Config.bytes with Exec, then calls Open, then queries
 * through the service. Keyed reads build a new record each time, while a whole-table read is kept
 * and handed out again. The members' constructed values serve as markers: where a column is NULL
 * or skipped, the value from the constructor must still be there. The last test leaves the fixture
 * aside and compares the database with the binary tables made from the same source.
 */
#include <gtest/gtest.h>

#include "Support/TempDir.h"
#include "Tavorine/Services/Data/Authoring/ConfigWriter.h"
#include "Tavorine/Services/Data/Service/BinaryTables.h"
#include "Tavorine/Services/Data/Service/SqliteTables.h"
#include "Tavorine/Services/Data/Sqlite/Sqlite.h"
#include "Tavorine/Services/Data/Sqlite/SqliteError.h"
#include "Tavorine/Services/Data/TestRecords.h"

namespace Tavorine {
namespace {

using datatest::ItemDefine;
using datatest::KindsDefine;
using datatest::NoKeyDefine;
using plat::TypeOf;
using plat::Value;

// Exec writes with this pass phrase and Open reads with it by default, so the two agree unless a
// test passes another key.
constexpr const char* kKey = "TST1234aaaabbbbccccddddeeee";

// Member order matters: destruction runs in reverse, so the service goes before the tables it was
// built on, and the folder goes last.
struct SqliteFixture : ::testing::Test {
  testsupport::TempDir dir;
  std::unique_ptr<SqliteTables> tables;
  std::unique_ptr<DataTablesService> service;

  // Uses a connection of its own that lives only for this call, and creates the file if needed. It
  // can therefore also change the data while the service is open.
  void Exec(const std::string& sql) {
    SqliteConnection c((dir / "Config.bytes").string(), kKey, SqliteConnection::Mode::ReadWriteCreate);
    c.Exec(sql);
  }
  // The service is built on *tables, so the tables must exist first.
  void Open(const std::string& key = kKey) {
    tables = std::make_unique<SqliteTables>(SqliteTablesSettings{dir.path().string(), key});
    tables->Open();
    service = std::make_unique<DataTablesService>(*tables);
  }
  void TearDown() override {
    // A test that stops before Open has no tables to shut.
    if (tables) tables->Shut();
  }
};

TEST_F(SqliteFixture, KeyedAndWholeTableReads) {
  Exec(R"(CREATE TABLE "ItemDefine"(ID INTEGER, name TEXT, weight INTEGER);
          INSERT INTO "ItemDefine" VALUES (7,'Sword',3),(8,'Shield',NULL);)");
  Open();
  EXPECT_EQ(service->GetDataMode(), DataMode::SQLite);
  auto a = service->QueryRecord<ItemDefine>(7);
  auto b = service->QueryRecord<ItemDefine>(7);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);  // every keyed read is a new record
  EXPECT_EQ(a->name, b->name);
  EXPECT_EQ(a->ID(), 7);
  EXPECT_EQ(a->weight, 3);
  EXPECT_EQ(service->QueryRecord<ItemDefine>(8)->weight, 100);  // NULL: the constructed value stays
  // An id without a row gives a null pointer, not an exception.
  EXPECT_EQ(service->QueryRecord<ItemDefine>(9), nullptr);

  auto all = service->QueryRecords<ItemDefine>();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1]->name, "Shield");
  // Comparing addresses shows that the second call returns the kept list and does not build an
  // equal one.
  EXPECT_EQ(&service->QueryRecords<ItemDefine>().Values(), &all.Values());
}

TEST_F(SqliteFixture, WithoutAKeyEveryIdGivesTheFirstRow) {
  Exec(R"(CREATE TABLE "NoKeyDefine"(id INTEGER, name TEXT); INSERT INTO "NoKeyDefine" VALUES (1,'a'),(2,'b');)");
  Open();
  // NoKeyDefine marks no member as its key, so there is no column to compare the id with, and even
  // 99 finds the first row.
  for (int id : {1, 2, 99}) EXPECT_EQ(service->QueryRecord<NoKeyDefine>(id)->name, "a") << id;
}

TEST_F(SqliteFixture, IgnoredAndUnknownColumnsAreWarnedAndSkipped) {
  Exec(R"(CREATE TABLE "ItemDefine"(ID INTEGER, name TEXT, secret INTEGER, extra TEXT);
          INSERT INTO "ItemDefine" VALUES (1,'a',5,'z');)");
  Open();
  // Starts after Open, so the list holds only warnings from the query.
  datatest::ConsoleCapture warn(plat::LogType::Warning);
  auto r = service->QueryRecord<ItemDefine>(1);
  // The column holds 5, but the member is marked Ignore and keeps its constructed 42. It gets the
  // same warning as a column that has no member, and the warnings follow column order.
  EXPECT_EQ(r->secret, 42);
  EXPECT_EQ(warn.lines, (std::vector<std::string>{"can't find the sqlite column secret", "can't find the sqlite column extra"}));
}

TEST_F(SqliteFixture, ColumnsReadByMemberType) {
  // The columns have no declared types, so SQLite stores each value as written: numbers stay
  // numbers and quoted values stay text. Integers too wide for their member lose the high bits:
  // 257 is 256 + 1 and gives 1, 32769 - 65536 gives -32767, and 129 - 256 gives -127. Lists are
  // JSON here, not text split at bars. Row 2 is NULL nearly throughout, to show what the
  // constructor left.
  Exec(R"(CREATE TABLE "KindsDefine"(id, text, flag, d, f, span, date, rarity, l, u, u8, u16, i16, i8, bytes, guid,
                                      ints, words, pos, dict);
          INSERT INTO "KindsDefine" VALUES (1, 'hi', 2, 2.5, 1.5, 10000000, '2020-01-02 03:04:05', 2, 9000000000,
                                            4294967297, 257, 65537, 32769, 129, x'6162',
                                            '0f8fad5b-d9cb-469f-a165-70867728950e', '[1,2]', '["a","b"]',
                                            '{"x":3}', '{"k":4}');
          INSERT INTO "KindsDefine" VALUES (2, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                                            NULL, NULL, NULL, '', NULL, NULL, NULL);)");
  Open();
  auto r = service->QueryRecord<KindsDefine>(1);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->text, "hi");
  EXPECT_FALSE(r->flag);  // only 1 reads as true
  EXPECT_EQ(r->d, 2.5);
  EXPECT_EQ(r->f, 1.5f);
  // The column holds ticks of 100 ns: 10000000 of them make one second.
  EXPECT_EQ(r->span, plat::TimeSpan::FromSeconds(1));
  EXPECT_EQ(r->date, plat::DateTime(2020, 1, 2, 3, 4, 5));
  EXPECT_EQ(r->rarity, datatest::Rarity::Epic);
  EXPECT_EQ(r->l, 9000000000);
  EXPECT_EQ(r->u, 1u);  // the low 32 bits
  EXPECT_EQ(r->u8, 1);
  EXPECT_EQ(r->u16, 1);
  EXPECT_EQ(r->i16, -32767);
  EXPECT_EQ(r->i8, -127);
  EXPECT_EQ(r->bytes, (plat::Bytes{'a', 'b'}));
  EXPECT_EQ(r->guid, plat::Guid::Parse("0f8fad5b-d9cb-469f-a165-70867728950e"));
  EXPECT_EQ(r->ints, (std::vector<int>{1, 2}));
  EXPECT_EQ(r->words, (std::vector<std::string>{"a", "b"}));
  ASSERT_TRUE(r->pos);
  EXPECT_EQ(r->pos->x, 3);
  EXPECT_EQ(r->dict.at("k"), 4);

  auto n = service->QueryRecord<KindsDefine>(2);
  EXPECT_TRUE(n->flag);
  EXPECT_EQ(n->text, "ctor");
  EXPECT_EQ(n->rarity, datatest::Rarity::Epic);
  EXPECT_EQ(n->ints, (std::vector<int>{9}));  // an empty structure text stays unset
  // A NULL structure column leaves the pointer null, whereas an empty cell in a binary table
  // creates a default object.
  EXPECT_EQ(n->pos, nullptr);
}

// Plain fields are written straight from the column: a zero (which is what a NULL reads as)
// is still a value, an empty blob reads as empty text, and a whole list reads like single rows.
TEST_F(SqliteFixture, ZeroesAndNullsOfDirectlyWrittenColumns) {
  // Row 1 holds real zeroes and an empty text, row 2 holds NULLs, row 3 an empty blob, and row 4
  // numbers written as text. Since KindsDefine starts with "ctor" and -1, a written zero can be
  // told from an untouched member.
  Exec(R"(CREATE TABLE "KindsDefine"(id, text, flag, d, f, l);
          INSERT INTO "KindsDefine" VALUES (1, '', 0, 0.0, 0, 0), (2, NULL, NULL, NULL, NULL, NULL),
                                           (3, x'', 1, -0.0, 0.5, 0), (4, 'x', '1', '2.5', '0', '7');)");
  Open();
  auto z = service->QueryRecord<KindsDefine>(1);
  EXPECT_EQ(z->text, "");
  EXPECT_FALSE(z->flag);
  EXPECT_EQ(z->d, 0.0);
  EXPECT_EQ(z->f, 0.0f);
  EXPECT_EQ(z->l, 0);
  auto n = service->QueryRecord<KindsDefine>(2);
  EXPECT_EQ(n->text, "ctor");
  EXPECT_EQ(n->d, -1);
  EXPECT_EQ(n->f, -1);
  EXPECT_EQ(n->l, -1);
  auto b = service->QueryRecord<KindsDefine>(3);
  EXPECT_EQ(b->text, "");
  EXPECT_TRUE(b->flag);
  // -0.0 compares equal to 0.0, so this does not check the sign.
  EXPECT_EQ(b->d, 0.0);
  EXPECT_EQ(b->f, 0.5f);
  auto t = service->QueryRecord<KindsDefine>(4);  // text cells convert as the engine converts them
  EXPECT_TRUE(t->flag);
  EXPECT_EQ(t->d, 2.5);
  EXPECT_EQ(t->f, 0.0f);
  EXPECT_EQ(t->l, 7);

  auto all = service->QueryRecords<KindsDefine>();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0]->text, "");
  EXPECT_EQ(all[1]->text, "ctor");
  EXPECT_EQ(all[1]->l, -1);
  EXPECT_EQ(all[3]->text, "x");
  EXPECT_EQ(all[3]->l, 7);
}

TEST_F(SqliteFixture, JsonColumnsThatDoNotRead) {
  Exec(R"(CREATE TABLE "KindsDefine"(id, ints, pos); INSERT INTO "KindsDefine" VALUES (1, '[1,', '{"x":5}'),
          (2, '[]', NULL), (3, 'true', NULL);)");
  Open();
  datatest::ConsoleCapture err(plat::LogType::Error);
  auto r = service->QueryRecord<KindsDefine>(1);
  // The broken JSON is logged and ints keeps its constructed value, yet the rest of the row is
  // still read: pos gets its 5.
  EXPECT_EQ(r->ints, (std::vector<int>{9}));
  EXPECT_EQ(r->pos->x, 5);
  ASSERT_EQ(err.lines.size(), 1u);
  // The message begins with the statement and then the cell text. Only this beginning is compared.
  EXPECT_TRUE(err.lines[0].starts_with(R"(SELECT * FROM "KindsDefine" WHERE "id"=?读取配置表错误:[1,)")) << err.lines[0];
  // JSON that reads as nothing cannot be stored in the member: the query fails.
  for (int id : {2, 3}) {
    // Rows 2 and 3 hold valid JSON, unlike row 1, and the outcome is harsher: an exception and no
    // record, where row 1 gave a log line and a usable record.
    try {
      service->QueryRecord<KindsDefine>(id);
      FAIL() << id;
    } catch (const plat::InvalidOperationError& e) {
      EXPECT_STREQ(e.what(), "Don't know how to read System.Collections.Generic.List<System.Int32>") << e.what();
    }
  }
}

TEST_F(SqliteFixture, WrongPassPhraseFailsAtTheFirstQuery) {
  Exec(R"(CREATE TABLE "ItemDefine"(ID INTEGER); INSERT INTO "ItemDefine" VALUES (1);)");
  // Stands outside the try block because opening with the wrong pass phrase must not throw. The
  // error appears only when a query first needs the file's content.
  Open("XXX0000aaaabbbbccccddddeeee");
  try {
    service->QueryRecord<ItemDefine>(1);
    FAIL();
  } catch (const SqliteError& e) {
    EXPECT_EQ(e.code(), SQLITE_NOTADB);
  }
}

TEST_F(SqliteFixture, MissingTablesAndAMissingDatabase) {
  // Must exist before Open, which is what logs the missing file.
  datatest::ConsoleCapture err(plat::LogType::Error);
  Open();  // no file: logged, then opened as an empty database
  EXPECT_EQ(err.lines, (std::vector<std::string>{"数据库文件不存在"}));
  try {
    service->QueryRecords<ItemDefine>();
    FAIL();
  } catch (const SqliteError& e) {
    EXPECT_STREQ(e.what(), "no such table: ItemDefine");
  }
}

TEST_F(SqliteFixture, AFailedWholeTableReadKeepsNothing) {
  Exec(R"(CREATE TABLE "KindsDefine"(id, ints); INSERT INTO "KindsDefine" VALUES (1, '[1]'), (2, '[]');)");
  Open();
  // Row 1 reads well and row 2 throws, so the failure comes when part of the list is already
  // built.
  EXPECT_THROW(service->QueryRecords<KindsDefine>(), plat::InvalidOperationError);
  // Repairs the row through a second connection. The next read must go back to the database to see
  // it; a list kept from the failed attempt would lack row 2 or its new value.
  Exec(R"(UPDATE "KindsDefine" SET ints = '[2]' WHERE id = 2;)");
  auto all = service->QueryRecords<KindsDefine>();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1]->ints, (std::vector<int>{2}));
}

TEST_F(SqliteFixture, ModuleRecordTypesReadByDescriptor) {
  Exec(R"(CREATE TABLE "HeroDefine"(id, name, power, tags); INSERT INTO "HeroDefine" VALUES (4, 'Ann', 1, '["x"]');)");
  Open();
  // The record type has no C++ class, so the query takes its descriptor and returns a script
  // value, whose fields are then looked up by name. The table is called HeroDefine, without the
  // Hotfix prefix of the full type name.
  const Value h = service->QueryRecord(4, datatest::ModuleHeroType());
  ASSERT_EQ(h.Kind(), plat::ValueKind::Script);
  EXPECT_EQ(datatest::ModuleField(h, "name"), Value("Ann"));
  EXPECT_EQ(datatest::ModuleField(h, "power"), Value(1));
  EXPECT_EQ(datatest::ModuleField(h, "tags").As<std::vector<std::string>>(), (std::vector<std::string>{"x"}));
  EXPECT_EQ(service->QueryRecords(datatest::ModuleHeroType()).size(), 1u);
}

TEST_F(SqliteFixture, ScalarAndSequenceQueriesBindTheirValues) {
  Exec(R"(CREATE TABLE "ItemDefine"(ID INTEGER, name TEXT, weight INTEGER);
          INSERT INTO "ItemDefine" VALUES (1,'a',3),(2,'b',4),(3,'c',NULL);)");
  Open();
  SQLiteORM orm = tables->Connection()->ORM(TypeOf<ItemDefine>());
  const Value two[] = {Value(2)};
  EXPECT_EQ(orm.ExecuteCol<int>(R"(SELECT weight FROM "ItemDefine" WHERE ID=?)", two), 4);
  // ExecuteCol returns 0 for a NULL, so this flag is the way to tell it from a stored 0. It
  // describes the latest call and must be read before the next one.
  EXPECT_TRUE(tables->Connection()->LastExeColNoNull());
  // The value is given as text, but ID and weight are INTEGER columns, so SQLite compares it as
  // the number 3.
  const Value three[] = {Value("3")};
  EXPECT_EQ(orm.ExecuteCol<int>(R"(SELECT weight FROM "ItemDefine" WHERE ID=?)", three), 0);
  EXPECT_FALSE(tables->Connection()->LastExeColNoNull());
  EXPECT_EQ(orm.ExecuteColList(R"(SELECT name FROM "ItemDefine" ORDER BY ID DESC)", {}),
            (std::vector<Value>{Value("c"), Value("b"), Value("a")}));
  auto rows = orm.ExecuteTable(R"(SELECT * FROM "ItemDefine" WHERE weight > ?)", three);
  std::vector<std::string> names;
  while (auto r = rows.Next()) names.push_back(r->Cast<std::shared_ptr<ItemDefine>>()->name);
  // Of the weights 3, 4 and NULL only 4 is greater than 3; a comparison with NULL is not true, so
  // row c drops out.
  EXPECT_EQ(names, (std::vector<std::string>{"b"}));

  datatest::ConsoleCapture err(plat::LogType::Error);
  // A null argument is reported as an error and the result is 0. The message suggests IS NULL
  // because in SQL "= NULL" matches no row.
  const Value none[] = {Value()};
  EXPECT_EQ(orm.ExecuteCol<int>(R"(SELECT weight FROM "ItemDefine" WHERE ID=?)", none), 0);
  EXPECT_EQ(err.lines, (std::vector<std::string>{"绑定参数错误: parameter 1 of \"SELECT weight FROM \"ItemDefine\" WHERE ID=?\" "
                                                 "is null; pass a value, or test the column with IS NULL"}));
}

// The content tool's two outputs read back as the same records.
TEST(ConfigContent, DatabaseAndBinaryTablesAgree) {
  testsupport::TempDir dir;
  // The first line gives the column names, the second their types, and data follows. Quotes
  // protect the comma in "a,b", and a doubled quote inside a quoted field stands for one, so pos
  // holds {"x":2}. The rarity column is typed int although the member is an enum.
  testsupport::WriteFile(dir / "src" / "KindsDefine.csv",
                         "id,text,flag,d,f,span,date,rarity,l,u,u8,u16,i16,i8,bytes,guid,ints,words,pos,dict\n"
                         "int,string,bool,double,float,TimeSpan,DateTime,int,long,uint,byte,ushort,short,sbyte,byte[],"
                         "Guid,List<int>,List<string>,Pos,Dict\n"
                         "1,\"a,b\",False,2.5,1.25,1.00:00:02,2020-01-02,1,-5,7,8,9,-10,-11,xy,"
                         "0f8fad5b-d9cb-469f-a165-70867728950e,1||3,p|q,\"{\"\"x\"\":2}\",\"{\"\"k\"\":1}\"\n");
  const SourceTable t = LoadCsvTable(dir / "src" / "KindsDefine.csv");
  // Both outputs come from the same loaded table and lie below one content folder, the root that
  // both readers receive.
  WriteBinaryTable(t, dir / "content" / "Config" / "Bin");
  WriteConfigDatabase({t}, dir / "content" / "Config.bytes", kKey);

  // The callback supplies the file contents for a path; its bool argument is not used here.
  BinaryTables bin((dir / "content").string(), [](const std::string& p, bool) { return ReadWholeFile(p); });
  SqliteTables sql(SqliteTablesSettings{(dir / "content").string(), kKey});
  sql.Open();
  // The casts give both elements the common base type, so one loop applies the same checks to each
  // reader.
  for (DataTables* tables : {static_cast<DataTables*>(&bin), static_cast<DataTables*>(&sql)}) {
    auto r = tables->QueryTable(TypeOf<KindsDefine>()).QueryRecord(1).Cast<std::shared_ptr<KindsDefine>>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, "a,b");
    EXPECT_FALSE(r->flag);
    EXPECT_EQ(r->d, 2.5);
    EXPECT_EQ(r->f, 1.25f);
    EXPECT_EQ(r->span, plat::TimeSpan(24, 0, 2));
    EXPECT_EQ(r->date, plat::DateTime(2020, 1, 2));
    EXPECT_EQ(r->rarity, datatest::Rarity::Rare);
    EXPECT_EQ(r->l, -5);
    EXPECT_EQ(r->u, 7u);
    EXPECT_EQ(r->i8, -11);
    EXPECT_EQ(r->bytes, (plat::Bytes{'x', 'y'}));
    EXPECT_FALSE(r->guid.IsEmpty());
    // The source cell is "1||3"; both routes must turn the empty piece into 0.
    EXPECT_EQ(r->ints, (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(r->words, (std::vector<std::string>{"p", "q"}));
    ASSERT_TRUE(r->pos);
    EXPECT_EQ(r->pos->x, 2);
    EXPECT_EQ(r->dict.at("k"), 1);
  }
  // There is no fixture here to do this, and the database should be shut before the folder is
  // removed.
  sql.Shut();
}

}  // namespace
}  // namespace Tavorine
