/*
 * Tests the SQLite layer directly: connections, prepared statements, name quoting and error
 * messages. Most tests have MakeDb write a small encrypted file and then open it again with a new
 * connection, so what they read has really come from disk. A statement is prepared, bound, and
 * stepped until Step returns false. Failures arrive as SqliteError, with the engine's code and a
 * message that the tests compare.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "Support/TempDir.h"
#include "Tavorine/Services/Data/Sqlite/ConfigPassPhrase.h"
#include "Tavorine/Services/Data/Sqlite/SqlText.h"
#include "Tavorine/Services/Data/Sqlite/Sqlite.h"
#include "Tavorine/Services/Data/Sqlite/SqliteConnection.h"
#include "Tavorine/Services/Data/Sqlite/SqliteError.h"

namespace Tavorine {
namespace {

constexpr std::string_view kKey = "TST1234aaaabbbbccccddddeeee";
using Mode = SqliteConnection::Mode;

// The writing connection is local and is gone when the path is returned, so callers can open the
// file at once. Row 1 has a value in each column, while row 2 has only its id.
std::string MakeDb(const testsupport::TempDir& dir, std::string_view key = kKey) {
  const std::string path = (dir / "t.db").string();
  SqliteConnection c(path, key, Mode::ReadWriteCreate);
  c.Exec(R"(CREATE TABLE "ItemDefine"(id INTEGER, name TEXT, w REAL, raw BLOB);
            INSERT INTO "ItemDefine" VALUES (1, 'Sword', 1.5, x'00ff'), (2, NULL, NULL, NULL);)");
  return path;
}

TEST(Sqlite, EncryptedFileReadsBackWithItsPassPhrase) {
  testsupport::TempDir dir;
  const std::string path = MakeDb(dir);
  // A plain SQLite file begins with these 15 characters, so finding them would mean the file was
  // not encrypted.
  EXPECT_NE(testsupport::ReadFile(path).substr(0, 15), "SQLite format 3");

  SqliteConnection c(path, kKey, Mode::ReadOnly);
  auto st = c.Prepare(SqlText::SelectByKey("ItemDefine", "id"));
  EXPECT_EQ(st.Sql(), R"(SELECT * FROM "ItemDefine" WHERE "id"=?)");
  // Parameter positions start at 1, while the column indexes below start at 0.
  st.Bind(1, std::int64_t{1});
  ASSERT_TRUE(st.Step());
  ASSERT_EQ(st.ColumnCount(), 4);
  EXPECT_EQ(st.ColumnName(1), "name");
  EXPECT_EQ(st.ColumnType(0), SqlType::Integer);
  EXPECT_EQ(st.Int(0), 1);
  EXPECT_EQ(st.Text(1), "Sword");
  EXPECT_EQ(st.ColumnType(2), SqlType::Float);
  EXPECT_EQ(st.Double(2), 1.5);
  // The blob is x'00ff'. A size of 2 shows that the leading zero byte does not end it, as it would
  // end a C string.
  ASSERT_EQ(st.Blob(3).size(), 2u);
  EXPECT_EQ(st.Blob(3)[1], 0xff);
  EXPECT_FALSE(st.Step());

  auto all = c.Prepare(SqlText::SelectAll("ItemDefine"));
  int rows = 0;
  while (all.Step()) ++rows;
  EXPECT_EQ(rows, 2);
}

TEST(Sqlite, WrongPassPhraseFailsAtTheFirstStatement) {
  testsupport::TempDir dir;
  const std::string path = MakeDb(dir);
  SqliteConnection c(path, "XXX0000000000000000000000000", Mode::ReadOnly);  // open itself succeeds
  try {
    // Preparing a statement on a table makes the engine read the schema, the first point where the
    // pass phrase matters, so the error comes here and not in Step.
    c.Prepare(SqlText::SelectAll("ItemDefine"));
    FAIL();
  } catch (const SqliteError& e) {
    EXPECT_EQ(e.code(), SQLITE_NOTADB);
    EXPECT_STREQ(e.what(), "file is encrypted or is not a database");
  }
}

TEST(Sqlite, MissingTablesAndFilesAreEngineErrors) {
  testsupport::TempDir dir;
  SqliteConnection c(MakeDb(dir), kKey, Mode::ReadOnly);
  try {
    c.Prepare(SqlText::SelectAll("NoSuchDefine"));
    FAIL();
  } catch (const SqliteError& e) {
    EXPECT_STREQ(e.what(), "no such table: NoSuchDefine");
  }
  // ReadOnly never creates a file, so a missing one fails on opening. With ReadWriteCreate, below,
  // the new database opens, and the failure moves to the statement that names a table it lacks.
  EXPECT_THROW(SqliteConnection((dir / "missing.db").string(), kKey, Mode::ReadOnly), SqliteError);
  SqliteConnection created((dir / "new.db").string(), kKey, Mode::ReadWriteCreate);
  EXPECT_THROW(created.Prepare(SqlText::SelectAll("ItemDefine")), SqliteError);
}

// A bind that fails says which parameter of which statement, and how many it has.
TEST(Sqlite, ABindOutOfRangeNamesTheParameterAndTheStatement) {
  testsupport::TempDir dir;
  SqliteConnection c(MakeDb(dir), kKey, Mode::ReadOnly);
  struct Case {
    const char* sql;
    int pos;
    const char* what;  // the end of the message
  };
  // One position is past the last parameter and one is before the first. Only the end of each
  // message is compared, since the start is the engine's own text.
  const Case cases[] = {
      {"SELECT 1 WHERE 1=?", 2,
       ": parameter 2 of \"SELECT 1 WHERE 1=?\", which has 1 parameters (positions start at 1)"},
      {"SELECT 1 WHERE 1=:id", 0,
       ": parameter 0 of \"SELECT 1 WHERE 1=:id\", which has 1 parameters (positions start at 1)"},
  };
  for (const Case& k : cases) {
    auto st = c.Prepare(k.sql);
    try {
      st.Bind(k.pos, std::int64_t{1});
      // ADD_FAILURE lets the loop go on to the next case, where FAIL would leave the test.
      ADD_FAILURE() << k.sql;
    } catch (const SqliteError& e) {
      EXPECT_EQ(e.code(), SQLITE_RANGE);
      EXPECT_TRUE(std::string_view(e.what()).ends_with(k.what)) << e.what();
    }
  }
  // A named parameter is named: binding while the statement is mid-step is refused.
  auto named = c.Prepare("SELECT 1 WHERE 1=:id");
  named.Bind(1, std::int64_t{1});
  // After a step that returned a row the statement is still running, and SQLite refuses new values
  // until it is reset.
  ASSERT_TRUE(named.Step());
  try {
    named.Bind(1, std::int64_t{2});
    ADD_FAILURE() << "bound mid-step";
  } catch (const SqliteError& e) {
    EXPECT_EQ(e.code(), SQLITE_MISUSE);
    EXPECT_NE(std::string(e.what()).find(": parameter 1 (:id) of \"SELECT 1 WHERE 1=:id\""), std::string::npos)
        << e.what();
  }
}

TEST(Sqlite, NamesAreQuotedSoTheyCannotChangeTheStatement) {
  // A quote inside a name is doubled and the whole name is wrapped in quotes, so a"b becomes
  // "a""b".
  EXPECT_EQ(SqlText::QuoteIdentifier(R"(a"b)"), R"("a""b")");
  testsupport::TempDir dir;
  const std::string path = MakeDb(dir);
  SqliteConnection c(path, kKey, Mode::ReadWriteCreate);
  c.Exec(R"(CREATE TABLE "we""ird"("k""ey" INTEGER); INSERT INTO "we""ird" VALUES (3);)");
  auto st = c.Prepare(SqlText::SelectByKey(R"(we"ird)", R"(k"ey)"));
  st.Bind(1, std::int64_t{3});
  EXPECT_TRUE(st.Step());

  // The whole text counts as one table name, and no such table exists, so preparing fails. The
  // connection is writable, so read-only mode is not what keeps ItemDefine in place for the check
  // below.
  EXPECT_THROW(c.Prepare(SqlText::SelectAll(R"(ItemDefine"; DROP TABLE "ItemDefine"; --)")), SqliteError);
  auto still = c.Prepare(SqlText::SelectAll("ItemDefine"));
  EXPECT_TRUE(still.Step());
}

// The tool that writes content and the client must agree on the cipher settings: a file written
// by the engine's own command-line shell reads back here.
TEST(Sqlite, ReadsAFileWrittenByTheCommandLineShell) {
  // The shell is an optional tool; without it the test is skipped, not failed.
  if (std::system("command -v sqlcipher > /dev/null 2>&1") != 0) GTEST_SKIP() << "no sqlcipher shell";
  testsupport::TempDir dir;
  const auto path = dir / "cli.db";
  const std::string script = "PRAGMA key = '" + std::string(kKey) +
                             "';\nCREATE TABLE \"LanguageDefine\"(id INTEGER, text TEXT);\n"
                             "INSERT INTO \"LanguageDefine\" VALUES (7, 'hello');\n";
  // The SQL goes in through a file, so its quotes need no escaping for the system shell.
  testsupport::WriteFile(dir / "in.sql", script);
  const std::string cmd = "sqlcipher '" + path.string() + "' < '" + (dir / "in.sql").string() + "' > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  SqliteConnection c(path.string(), kKey, Mode::ReadOnly);
  auto st = c.Prepare(SqlText::SelectAll("LanguageDefine"));
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(st.Int(0), 7);
  EXPECT_EQ(st.Text(1), "hello");
}

TEST(Sqlite, DefaultPassPhraseIsTheBuildSetting) {
  // Checks only the length, 27 characters, the same as kKey.
  EXPECT_EQ(kDefaultConfigPassPhrase.size(), 27u);
}

}  // namespace
}  // namespace Tavorine
