/*
 * Checks how one text cell becomes a typed value, and how a row of cells becomes a record. Most
 * tests call ReadValue on a table without rows that they share, since a single conversion needs
 * only a type and a cell text. The row test builds its own table, whose cells pass through the
 * binary encoder and decoder before QueryRecord finds them. Failure takes two forms here: a bad
 * plain cell throws, while a bad list or structure cell is logged and comes back as null.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Tavorine/Services/Data/Service/TableBase.h"
#include "Tavorine/Services/Data/TestRecords.h"

namespace Tavorine {
namespace {

using datatest::KindsDefine;
using datatest::Pos;
using plat::TypeOf;
using plat::Value;

class GridTable final : public TableBase {
 public:
  // Load runs in this body because rows_ and cols_ are set by then. A virtual call from the base
  // constructor would not reach this class's LoadTable, and the members it reads would not exist
  // yet.
  GridTable(const plat::Type& t, std::vector<std::vector<std::string>> rows, std::size_t cols)
      : TableBase(t, DefaultInstantiate), rows_(std::move(rows)), cols_(cols) {
    Load();
  }

 protected:
  // Encoding the rows and decoding them again sends test cells through the binary table format
  // instead of handing them over directly.
  TableGrid LoadTable() override { return DecodeBinaryTable(EncodeBinaryTable(rows_, cols_)); }

 private:
  std::vector<std::vector<std::string>> rows_;
  std::size_t cols_;
};

GridTable& Kinds() {
  // Built once, on first use, and shared by reference. The width of 20 matches the 20 fields that
  // KindsDefine reflects, although there are no rows.
  static GridTable t(TypeOf<KindsDefine>(), {}, 20);
  return t;
}

// Every member type, with an empty cell and a filled one, in the invariant culture.
TEST(CellConversion, EveryMemberTypeEmptyAndFilled) {
  const plat::Guid g = plat::Guid::Parse("0f8fad5b-d9cb-469f-a165-70867728950e");
  struct Case {
    const plat::Type& type;
    const char* cell;
    Value want;
  };
  // The less obvious expectations: an empty bool is true, not false; numbers and bools ignore
  // surrounding spaces, but a string keeps them; a Guid may have braces and upper case. TimeSpan
  // counts ticks of 100 ns, so 1.02:03:04.5 is 93784.5 seconds, or 937845000000 ticks. The module
  // enum has no C++ type behind it, so its cell yields a plain int 1, where Rarity yields a Rarity
  // value.
  const Case cases[] = {
      {TypeOf<std::string>(), "", Value("")},
      {TypeOf<std::string>(), " a b ", Value(" a b ")},
      {TypeOf<int>(), "", Value(0)},
      {TypeOf<int>(), " -12 ", Value(-12)},
      {TypeOf<bool>(), "", Value(true)},
      {TypeOf<bool>(), " false ", Value(false)},
      {TypeOf<bool>(), "TRUE", Value(true)},
      {TypeOf<double>(), "", Value(0.0)},
      {TypeOf<double>(), "1,234.5e1", Value(12345.0)},
      {TypeOf<float>(), "", Value(0.0f)},
      {TypeOf<float>(), "-0.25", Value(-0.25f)},
      {TypeOf<plat::TimeSpan>(), "", Value(plat::TimeSpan())},
      {TypeOf<plat::TimeSpan>(), "1.02:03:04.5", Value(plat::TimeSpan(937'845'000'000))},
      {TypeOf<plat::TimeSpan>(), "-00:01", Value(plat::TimeSpan(-600'000'000))},
      {TypeOf<plat::DateTime>(), "", Value(plat::DateTime())},
      {TypeOf<plat::DateTime>(), "2024-02-29 13:45:00", Value(plat::DateTime(2024, 2, 29, 13, 45, 0))},
      {TypeOf<datatest::Rarity>(), "", Value(datatest::Rarity::Common)},
      {TypeOf<datatest::Rarity>(), "2", Value(datatest::Rarity::Epic)},
      {TypeOf<std::int64_t>(), "", Value(std::int64_t{0})},
      {TypeOf<std::int64_t>(), "-9000000000", Value(std::int64_t{-9000000000})},
      {TypeOf<std::uint32_t>(), "4294967295", Value(std::uint32_t{4294967295u})},
      {TypeOf<std::uint8_t>(), "255", Value(std::uint8_t{255})},
      {TypeOf<std::uint16_t>(), "", Value(std::uint16_t{0})},
      {TypeOf<std::int16_t>(), "", Value(std::int16_t{0})},
      {TypeOf<std::int16_t>(), "-32768", Value(std::int16_t{-32768})},
      {TypeOf<std::int8_t>(), "-128", Value(std::int8_t{-128})},
      {TypeOf<plat::Guid>(), "", Value(plat::Guid())},
      {TypeOf<plat::Guid>(), "{0F8FAD5B-D9CB-469F-A165-70867728950E}", Value(g)},
      {datatest::ModuleHeroType().FindMember("power")->type[0], "1", Value(1)},
  };
  for (const auto& c : cases) EXPECT_EQ(Kinds().ReadValue(c.type, c.cell), c.want) << c.type.FullName() << " '" << c.cell << "'";

  // Each character of the cell becomes one byte. An empty cell must give an empty array, not a
  // null one.
  const Value bytes = Kinds().ReadValue(TypeOf<plat::Bytes>(), "ab");
  ASSERT_TRUE(bytes.ByteArrayRef());
  EXPECT_EQ(*bytes.ByteArrayRef(), (plat::Bytes{'a', 'b'}));
  EXPECT_TRUE(Kinds().ReadValue(TypeOf<plat::Bytes>(), "").ByteArrayRef()->empty());
}

TEST(CellConversion, MalformedPlainCellsReachTheCaller) {
  struct Case {
    const plat::Type& type;
    const char* cell;
  };
  // An enum cell must hold the number, so the name Rare is refused. A bool cell must hold the
  // word, so 1 is refused, unlike in the SQLite columns, where 1 is true.
  const Case bad[] = {
      {TypeOf<int>(), "abc"},           {TypeOf<int>(), "1.5"},         {TypeOf<bool>(), "1"},
      {TypeOf<double>(), "1.2.3"},      {TypeOf<float>(), "x"},         {TypeOf<plat::TimeSpan>(), "25:00"},
      {TypeOf<plat::DateTime>(), "x"},  {TypeOf<plat::Guid>(), "123"},  {TypeOf<datatest::Rarity>(), "Rare"},
  };
  for (const auto& c : bad) EXPECT_THROW(Kinds().ReadValue(c.type, c.cell), plat::FormatError) << c.cell;
  // A well-formed number outside the type's range is a different error from malformed text: 40000
  // is above the int16 maximum of 32767, and -1 is below zero for an unsigned type.
  EXPECT_THROW(Kinds().ReadValue(TypeOf<std::int16_t>(), "40000"), plat::OverflowError);
  EXPECT_THROW(Kinds().ReadValue(TypeOf<std::uint32_t>(), "-1"), plat::OverflowError);
}

TEST(CellConversion, ListsSplitAtBarsAndKeepEmptyPieces) {
  const plat::Type& ints = TypeOf<std::vector<int>>();
  // Each piece converts like a cell of the element type, so the empty piece between the bars
  // becomes 0. By the same rule the empty first piece of "|False" below becomes true.
  EXPECT_EQ(Kinds().ReadValue(ints, "1||3").As<std::vector<int>>(), (std::vector<int>{1, 0, 3}));
  // An empty cell is a list without items, not a list holding one empty piece, and not null.
  const Value empty = Kinds().ReadValue(ints, "");
  ASSERT_NE(empty.Items(), nullptr);
  EXPECT_TRUE(empty.Items()->items.empty());
  EXPECT_EQ(Kinds().ReadValue(TypeOf<std::vector<std::string>>(), "a||b").As<std::vector<std::string>>(),
            (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Kinds().ReadValue(TypeOf<std::vector<bool>>(), "|False").As<std::vector<bool>>(),
            (std::vector<bool>{true, false}));
}

TEST(CellConversion, UnreadableListsAndStructuresAreLoggedAsNothing) {
  datatest::ConsoleCapture err(plat::LogType::Error);
  EXPECT_TRUE(Kinds().ReadValue(TypeOf<std::vector<int>>(), "1|abc").IsNull());
  ASSERT_EQ(err.lines.size(), 1u);
  // The log line names the table as Kinds, without the Define of its record type.
  EXPECT_NE(err.lines[0].find(" \n Kinds读取配置表错误 "), std::string::npos) << err.lines[0];
  // The line ends with the whole cell, not just the piece "abc" that failed.
  EXPECT_TRUE(err.lines[0].ends_with(":1|abc")) << err.lines[0];

  // The member name lacks its quotes, so the JSON does not read.
  EXPECT_TRUE(Kinds().ReadValue(TypeOf<Pos>(), "{x:1}").IsNull());
  EXPECT_EQ(err.lines.size(), 2u);
  EXPECT_TRUE(err.lines[1].ends_with("Kinds读取配置表错误 Pos:{x:1}")) << err.lines[1];
}

TEST(CellConversion, StructureCellsAreJson) {
  // The trailing comma before the closing brace is accepted.
  auto p = Kinds().ReadValue(TypeOf<Pos>(), R"({"x":3,"y":4,})").Cast<std::shared_ptr<Pos>>();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->x, 3);
  EXPECT_EQ(p->y, 4);
  auto fresh = Kinds().ReadValue(TypeOf<Pos>(), "").Cast<std::shared_ptr<Pos>>();
  ASSERT_TRUE(fresh);  // an empty cell is a new default object
  EXPECT_EQ(fresh->x, -1);
  using Dict = std::map<std::string, int>;
  EXPECT_EQ(Kinds().ReadValue(TypeOf<Dict>(), R"({"k":2})").As<Dict>(), (Dict{{"k", 2}}));
}

TEST(CellConversion, RowsFillMembersInColumnOrder) {
  // Cells are matched by position to the order in which KindsDefine::Reflect adds its fields, so
  // reordering those fields means reordering this row.
  GridTable t(TypeOf<KindsDefine>(),
              {{"5", "hi", "", "2.5", "1.5", "00:00:01", "2020-01-02", "1", "-3", "3", "4", "5", "-6", "-7", "xy",
                "0f8fad5b-d9cb-469f-a165-70867728950e", "4|5", "a|b", R"({"x":9})", R"({"q":1})"}},
              20);
  auto r = t.QueryRecord(5).Cast<std::shared_ptr<KindsDefine>>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->id, 5);
  EXPECT_EQ(r->text, "hi");
  // The third cell is empty, and the constructor leaves flag false, so true can only come from the
  // empty-cell rule.
  EXPECT_TRUE(r->flag);
  EXPECT_EQ(r->d, 2.5);
  EXPECT_EQ(r->f, 1.5f);
  EXPECT_EQ(r->span, plat::TimeSpan::FromSeconds(1));
  EXPECT_EQ(r->date, plat::DateTime(2020, 1, 2));
  EXPECT_EQ(r->rarity, datatest::Rarity::Rare);
  EXPECT_EQ(r->l, -3);
  EXPECT_EQ(r->u, 3u);
  EXPECT_EQ(r->u8, 4);
  EXPECT_EQ(r->u16, 5);
  EXPECT_EQ(r->i16, -6);
  EXPECT_EQ(r->i8, -7);
  EXPECT_EQ(r->bytes, (plat::Bytes{'x', 'y'}));
  EXPECT_FALSE(r->guid.IsEmpty());
  EXPECT_EQ(r->ints, (std::vector<int>{4, 5}));
  EXPECT_EQ(r->words, (std::vector<std::string>{"a", "b"}));
  ASSERT_TRUE(r->pos);
  EXPECT_EQ(r->pos->x, 9);
  using Dict = std::map<std::string, int>;
  EXPECT_EQ(r->dict, (Dict{{"q", 1}}));
}

TEST(CellConversion, GetStringIsTheInverseForPlainValues) {
  EXPECT_EQ(TableBase::GetString(TypeOf<datatest::Rarity>(), Value(datatest::Rarity::Epic)), "2");
  // The zero is written out, so a list read from "1||3" goes back as "1|0|3": the values survive,
  // the exact text need not.
  EXPECT_EQ(TableBase::GetString(TypeOf<std::vector<int>>(), Value(std::vector<int>{1, 0, 3})), "1|0|3");
  EXPECT_EQ(TableBase::GetString(TypeOf<int>(), Value(-4)), "-4");
}

}  // namespace
}  // namespace Tavorine
