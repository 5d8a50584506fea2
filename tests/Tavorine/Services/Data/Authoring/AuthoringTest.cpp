/*
 * Takes config tables from CSV text to their two stored forms, a scrambled binary file and a keyed
 * SQLite database. CSV text becomes rows, LoadCsvTable splits those into column names, types and
 * data, and the writers turn the result into files. The writer tests put their input in a
 * temporary directory and check the output by reading it back with the matching key or decoder.
 * Bad input has to fail with an exception, and for the database without touching the file already
 * there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Runtime/Errors.h"
#include "Support/TempDir.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Services/Data/Authoring/ConfigWriter.h"
#include "Tavorine/Services/Data/Authoring/Csv.h"
#include "Tavorine/Services/Data/Authoring/SourceTable.h"
#include "Tavorine/Services/Data/Binary/BinaryTable.h"
#include "Tavorine/Services/Data/Sqlite/SqlText.h"
#include "Tavorine/Services/Data/Sqlite/SqliteConnection.h"

namespace Tavorine {
namespace {

using Rows = std::vector<std::vector<std::string>>;
// The writer and the connection that reads the database back must be given this same key.
constexpr std::string_view kKey = "TST1234aaaabbbbccccddddeeee";

TEST(Csv, QuotesLineBreaksAndEndings) {
  // The byte order mark is dropped, CRLF and LF both end a row, a doubled quote gives one quote,
  // and a blank line gives no row, while a lone comma gives two empty cells. The literal is split
  // after \xBF because the hex escape would otherwise swallow the "a" that follows.
  EXPECT_EQ(ParseCsv("\xEF\xBB\xBF" "a,b\r\n1,\"x, \"\"y\"\"\"\n\n2,\"multi\nline\"\n,\n"),
            (Rows{{"a", "b"}, {"1", "x, \"y\""}, {"2", "multi\nline"}, {"", ""}}));
  EXPECT_EQ(ParseCsv("only"), (Rows{{"only"}}));
  // A quote still open at the end of the text and a character straight after a closing quote are
  // both errors.
  EXPECT_THROW(ParseCsv("a,\"open\n"), CsvError);
  EXPECT_THROW(ParseCsv("\"a\"b\n"), CsvError);
}

SourceTable Load(const testsupport::TempDir& dir, const std::string& name, const std::string& text) {
  testsupport::WriteFile(dir / name, text);
  return LoadCsvTable(dir / name);
}

// The record type is the file name without its extension, and the table name drops the "Define"
// ending: ItemDefine.csv gives ItemDefine and Item. Row one holds names, row two types, and data
// starts at row three.
TEST(SourceTable, NamesAndShapesAreChecked) {
  testsupport::TempDir dir;
  const SourceTable t = Load(dir, "ItemDefine.csv", "id,name\nint,string\n1,a\n2,b\n");
  EXPECT_EQ(t.recordType, "ItemDefine");
  EXPECT_EQ(t.TableName(), "Item");
  EXPECT_EQ(t.rows, (Rows{{"1", "a"}, {"2", "b"}}));
  // The first three fail on the file name: no "Define" ending, nothing before it, and a hyphen.
  // The others fail on shape: a short row, a space in a column name, and two names with one type.
  EXPECT_THROW(Load(dir, "Item.csv", "id\nint\n"), std::runtime_error);
  EXPECT_THROW(Load(dir, "Define.csv", "id\nint\n"), std::runtime_error);
  EXPECT_THROW(Load(dir, "Bad-Define.csv", "id\nint\n"), std::runtime_error);
  EXPECT_THROW(Load(dir, "RowDefine.csv", "id,x\nint,int\n1\n"), std::runtime_error);
  EXPECT_THROW(Load(dir, "ColDefine.csv", "id,x y\nint,int\n"), std::runtime_error);
  EXPECT_THROW(Load(dir, "TypeDefine.csv", "id,x\nint\n"), std::runtime_error);
}

TEST(ConfigWriter, BinaryTableIsScrambledAndReadsBack) {
  testsupport::TempDir dir;
  const SourceTable t = Load(dir, "ItemDefine.csv", "id,name\nint,string\n1,Sword\n2,Sword\n");
  WriteBinaryTable(t, dir / "Bin");
  std::string raw = testsupport::ReadFile(dir / "Bin" / "Item.bin");
  std::vector<std::uint8_t> bytes(raw.begin(), raw.end());
  const auto plain = EncodeBinaryTable(t.rows, 2);
  EXPECT_NE(bytes, plain);
  FileScrambler::Decrypt(bytes);
  EXPECT_EQ(bytes, plain);
  // Four cells hold three different strings, "1", "Sword" and "2"; the name and type rows are not
  // stored.
  EXPECT_EQ(DecodeBinaryTable(bytes).pool.size(), 3u);
}

TEST(ConfigWriter, DatabaseStoresValuesByType) {
  testsupport::TempDir dir;
  const SourceTable t = Load(dir, "KindsDefine.csv",
                             "id,flag,ratio,name,ints,words,pos,raw,n\n"
                             "int,bool,float,string,List<int>,string[],Vec,byte[],long\n"
                             "1,True,1.5,a,1||3,x|y \"q\",\"{\"\"x\"\":1}\",ab,9000000000\n"
                             "2,,,,,,,,\n");
  WriteConfigDatabase({t}, dir / "Config.bytes", kKey);
  SqliteConnection db((dir / "Config.bytes").string(), kKey, SqliteConnection::Mode::ReadOnly);
  auto st = db.Prepare(SqlText::SelectAll("KindsDefine"));
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(st.Int(1), 1);
  EXPECT_EQ(st.Double(2), 1.5);
  EXPECT_EQ(st.Text(3), "a");
  // Lists are stored as JSON text, and the empty element in "1||3" becomes 0 instead of being
  // dropped.
  EXPECT_EQ(st.Text(4), "[1,0,3]");
  EXPECT_EQ(st.Text(5), R"(["x","y \"q\""])");
  EXPECT_EQ(st.Text(6), R"({"x":1})");
  EXPECT_EQ(st.ColumnType(7), SqlType::Blob);
  EXPECT_EQ(st.Int64(8), 9000000000);
  ASSERT_TRUE(st.Step());
  // Empty cells are stored as null, except in a string column, which keeps an empty text value.
  for (int c : {1, 2, 4, 5, 6, 8}) EXPECT_EQ(st.ColumnType(c), SqlType::Null) << c;
  EXPECT_EQ(st.ColumnType(3), SqlType::Text);
}

TEST(ConfigWriter, BadCellsFailAndLeaveTheOldDatabase) {
  testsupport::TempDir dir;
  const SourceTable good = Load(dir, "ADefine.csv", "id\nint\n1\n");
  WriteConfigDatabase({good}, dir / "Config.bytes", kKey);
  const std::string before = testsupport::ReadFile(dir / "Config.bytes");
  // Each text has one cell its column type cannot take, for example 40000 in a short, whose
  // largest value is 32767, or hour 25 in a TimeSpan.
  for (const char* text : {"id\nint\nabc\n", "id\nshort\n40000\n", "id\nbool\nyes\n", "id\nList<Vec>\n1\n",
                           "id\nTimeSpan\n25:00\n", "id\nDateTime\nsoon\n", "id\nGuid\n12\n"}) {
    const SourceTable bad = Load(dir, "BDefine.csv", text);
    EXPECT_THROW(WriteConfigDatabase({bad}, dir / "Config.bytes", kKey), std::runtime_error) << text;
  }
  // The old database must be the same byte for byte after all the failures, with no temporary file
  // left beside it.
  EXPECT_EQ(testsupport::ReadFile(dir / "Config.bytes"), before);
  EXPECT_FALSE(std::filesystem::exists(dir / "Config.bytes.tmp"));
}

}  // namespace
}  // namespace Tavorine
