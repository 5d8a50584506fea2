/*
 * Pins down the binary table format from both sides, and the rule that turns a decoded grid into
 * row keys. A file holds a pool of distinct strings, then the row and column counts, then one pool
 * index per cell. The tests encode rows and decode them again, compare exact bytes, and feed the
 * decoder cut or patched files that it must refuse. The patch offsets depend on the layout, so a
 * format change means working them out again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Runtime/Errors.h"
#include "Tavorine/Services/Data/Binary/BinaryTable.h"

namespace Tavorine {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The column count is passed separately because a table without rows has no row to take it from.
TableGrid RoundTrip(const Rows& rows, std::size_t cols) {
  const auto bytes = EncodeBinaryTable(rows, cols);
  return DecodeBinaryTable(bytes);
}

TEST(BinaryTable, WriteThenReadGivesTheSameCells) {
  // 65535 bytes is the longest string a two-byte length can describe, so the last row sits right
  // at the limit.
  const Rows rows = {{"1", "Sword", "", "火"}, {"2", "Shield", "x", ""}, {"3", "Sword", std::string(65535, 'a'), "y"}};
  const TableGrid g = RoundTrip(rows, 4);
  ASSERT_EQ(g.Rows(), 3u);
  ASSERT_EQ(g.columns, 4);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < 4; ++c) EXPECT_EQ(g.Cell(r, c), rows[r][c]) << r << "," << c;
  // Pool order is first appearance, row by row; repeats share the entry.
  EXPECT_EQ(g.pool, (std::vector<std::string>{"1", "Sword", "", "火", "2", "Shield", "x", "3", std::string(65535, 'a'), "y"}));
}

TEST(BinaryTable, ExactLayoutOfASmallTable) {
  // Numbers are little-endian. The pool is "7" = 0, "ab" = 1, "" = 2, so the grid reads 0, 1 for
  // the first row and 0, 2 for the second.
  const auto bytes = EncodeBinaryTable({{"7", "ab"}, {"7", ""}}, 2);
  const std::vector<std::uint8_t> want = {
      3, 0, 0, 0,                  // N
      1, 0, '7', 2, 0, 'a', 'b', 0, 0,  // "7", "ab", ""
      2, 0, 0, 0, 2, 0,            // R, C
      0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(bytes, want);
}

TEST(BinaryTable, EqualCellsAndEmptyTables) {
  const TableGrid same = RoundTrip(Rows(4, std::vector<std::string>(3, "z")), 3);
  EXPECT_EQ(same.pool.size(), 1u);
  EXPECT_EQ(same.Rows(), 4u);

  const auto empty = EncodeBinaryTable({}, 5);
  // Ten bytes are left when there are no rows: four for the string count, four for the row count
  // and two for the column count. The width of 5 survives even so.
  EXPECT_EQ(empty, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 5, 0}));
  const TableGrid g = DecodeBinaryTable(empty);
  EXPECT_EQ(g.Rows(), 0u);
  EXPECT_EQ(g.columns, 5);
  EXPECT_TRUE(KeyRows(g).empty());
}

TEST(BinaryTable, WriterRefusesWhatTheFormatCannotHold) {
  // Strings and columns are each tried one past the two-byte limit of 65535. The other two cases
  // are a row shorter than the column count and rows that have no columns.
  EXPECT_THROW(EncodeBinaryTable({{std::string(65536, 'a')}}, 1), BinaryTableError);
  EXPECT_THROW(EncodeBinaryTable({}, 65536), BinaryTableError);
  EXPECT_THROW(EncodeBinaryTable({{"1", "2"}, {"3"}}, 2), BinaryTableError);
  EXPECT_THROW(EncodeBinaryTable({{}, {}}, 0), BinaryTableError);
}

// Zero columns and a huge row count: ten bytes must not size a table of two billion rows.
TEST(BinaryTable, RowsWithoutColumnsAreBoundedByTheFile) {
  // This claims 2147483647 rows of zero columns. Such rows need zero grid bytes, so a check of
  // grid size against file size would pass; the row count needs a bound of its own.
  const std::vector<std::uint8_t> huge{0, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 0, 0};
  EXPECT_THROW(DecodeBinaryTable(huge), BinaryTableError);
  const std::vector<std::uint8_t> one{0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  EXPECT_THROW(DecodeBinaryTable(one), BinaryTableError);
  EXPECT_EQ(DecodeBinaryTable(std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).Rows(), 0u);
}

// Every prefix of a valid file is refused, and so are counts and indices that point past it.
TEST(BinaryTable, TruncatedOrCorruptFilesAreErrors) {
  const auto good = EncodeBinaryTable({{"1", "a"}, {"2", "bb"}}, 2);
  // The loop stops one byte short of the full 39, so every cut file lacks at least its last byte.
  for (std::size_t n = 0; n < good.size(); ++n) {
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(DecodeBinaryTable(cut), BinaryTableError) << n;
  }
  // Overwrites bytes in a fresh copy, so the patches do not add up. The offset plus the patch
  // length must stay within the file.
  auto patch = [&](std::size_t at, std::vector<std::uint8_t> b) {
    auto c = good;
    for (std::size_t i = 0; i < b.size(); ++i) c[at + i] = b[i];
    return c;
  };
  // Layout: N@0, strings "1","a","2","bb" (3+3+3+4 bytes) -> R@17, C@21, grid@23.
  EXPECT_THROW(DecodeBinaryTable(patch(0, {0xFF, 0xFF, 0xFF, 0x7F})), BinaryTableError);  // huge N
  EXPECT_THROW(DecodeBinaryTable(patch(0, {0xFF, 0xFF, 0xFF, 0xFF})), BinaryTableError);  // negative N
  EXPECT_THROW(DecodeBinaryTable(patch(4, {0xFF, 0xFF})), BinaryTableError);              // long string
  EXPECT_THROW(DecodeBinaryTable(patch(17, {0xFF, 0xFF, 0xFF, 0x7F})), BinaryTableError); // huge R
  EXPECT_THROW(DecodeBinaryTable(patch(17, {0, 0, 0, 0x80})), BinaryTableError);          // negative R
  EXPECT_THROW(DecodeBinaryTable(patch(21, {0xFF, 0xFF})), BinaryTableError);             // huge C
  EXPECT_THROW(DecodeBinaryTable(patch(23, {4, 0, 0, 0})), BinaryTableError);             // index = N
  EXPECT_THROW(DecodeBinaryTable(patch(27, {0xFF, 0xFF, 0xFF, 0xFF})), BinaryTableError); // index -1
  // Rows of no columns take no bytes: a short file claiming billions of them is refused.
  EXPECT_THROW(DecodeBinaryTable(std::vector<std::uint8_t>{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0}), BinaryTableError);
  EXPECT_THROW(DecodeBinaryTable(std::vector<std::uint8_t>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0}), BinaryTableError);
  EXPECT_THROW(EncodeBinaryTable(Rows(1), 0), BinaryTableError);
  EXPECT_EQ(DecodeBinaryTable(EncodeBinaryTable({}, 0)).Rows(), 0u);
  auto longer = good;
  // Bytes after the last cell are ignored, so a longer file still decodes to its two rows.
  longer.push_back(9);
  EXPECT_EQ(DecodeBinaryTable(longer).Rows(), 2u);
}

// KeyRows maps each key to its row index. Sorting the pairs by row gives a fixed order to compare,
// whatever order the map yields. An empty table is given one column, as there is no rows[0] to
// measure.
std::vector<std::pair<std::int32_t, std::int32_t>> Keys(const Rows& rows) {
  const auto map = KeyRows(RoundTrip(rows, rows.empty() ? 1 : rows[0].size()));
  std::vector<std::pair<std::int32_t, std::int32_t>> v(map.begin(), map.end());
  std::sort(v.begin(), v.end(), [](auto a, auto b) { return a.second < b.second; });
  return v;
}

// The first cell is the key if it reads as a 32-bit integer that is not yet taken; otherwise the
// row index is used. So "10", "abc", "20", "xyz" give 10, 1, 20, 3.
TEST(BinaryTable, KeyRule) {
  using K = std::vector<std::pair<std::int32_t, std::int32_t>>;
  EXPECT_EQ(Keys({{"10"}, {"abc"}, {"20"}, {"xyz"}}), (K{{10, 0}, {1, 1}, {20, 2}, {3, 3}}));
  EXPECT_EQ(Keys({{""}, {""}, {""}}), (K{{0, 0}, {1, 1}, {2, 2}}));
  // Surrounding spaces and a plus sign are accepted, while 99999999999 does not fit 32 bits and
  // falls back to its row index, 1.
  EXPECT_EQ(Keys({{" -5 "}, {"99999999999"}, {"+5"}}), (K{{-5, 0}, {1, 1}, {5, 2}}));
  EXPECT_EQ(Keys({{"5", "a"}, {"5", "b"}}), (K{{5, 0}, {1, 1}}));  // a key seen before falls back
  // The third row's "1" is taken, so it falls back to index 2, but the second row already holds
  // key 2. With the fallback taken too, the result is an error, not a lost row.
  EXPECT_THROW(Keys({{"1"}, {"2"}, {"1"}}), plat::DuplicateKeyError);
  // This grid is built by hand because the decoder refuses rows without columns. With no first
  // cell to read, the two rows must still get a key each.
  TableGrid noCells;
  noCells.rowCount = 2;
  EXPECT_EQ(KeyRows(noCells).size(), 2u);
}

}  // namespace
}  // namespace Tavorine
