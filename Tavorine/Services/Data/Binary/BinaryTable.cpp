/*
 * Converts between the plain bytes of a binary table and its cell texts. Decoding moves once
 * through the bytes with a bounds-checked cursor, taking pool, counts and grid in file order and
 * testing each count before memory is sized from it. Encoding runs the other way: it gathers
 * distinct texts into a pool while building the grid, then writes both out. KeyRows works on a
 * decoded grid and gives each row an integer key.
 */
#include "Tavorine/Services/Data/Binary/BinaryTable.h"

#include <limits>

#include "Platform/Runtime/Errors.h"
#include "Tavorine/Services/Data/Text/CellText.h"

namespace Tavorine {
namespace {

// Forward-only cursor over borrowed bytes. Each read calls Need before touching b_, so pos_ cannot
// pass the end and the subtraction in Left() cannot wrap.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> b) : b_(b) {}
  std::size_t Left() const { return b_.size() - pos_; }
  void Need(std::size_t n, const char* what) const {
    if (Left() < n) throw BinaryTableError(std::string("binary table truncated in ") + what);
  }
  std::uint16_t U16(const char* what) {
    Need(2, what);
    const std::uint16_t v = static_cast<std::uint16_t>(b_[pos_] | (b_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::int32_t I32(const char* what) {
    Need(4, what);
    std::uint32_t v = 0;
    // Folds from the highest byte down, in unsigned arithmetic so that a set top bit is no signed
    // overflow: bytes 05 01 00 00 give 0x105, which is 261.
    for (int i = 3; i >= 0; --i) v = (v << 8) | b_[pos_ + static_cast<std::size_t>(i)];
    pos_ += 4;
    return static_cast<std::int32_t>(v);
  }
  std::string Text(std::size_t n) {
    Need(n, "a string");
    std::string s(reinterpret_cast<const char*>(b_.data() + pos_), n);
    pos_ += n;
    return s;
  }

 private:
  std::span<const std::uint8_t> b_;
  std::size_t pos_ = 0;
};

void PutU16(std::vector<std::uint8_t>& o, std::uint16_t v) {
  o.push_back(static_cast<std::uint8_t>(v));
  o.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutI32(std::vector<std::uint8_t>& o, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

}  // namespace

TableGrid DecodeBinaryTable(std::span<const std::uint8_t> plain) {
  Reader r(plain);
  TableGrid g;
  const std::int32_t n = r.I32("the string count");
  // Each entry takes at least its 2-byte length, so a count the file cannot hold is refused
  // before anything is reserved for it.
  if (n < 0 || static_cast<std::size_t>(n) > r.Left() / 2)
    throw BinaryTableError("binary table string count " + std::to_string(n) + " exceeds the file");
  g.pool.reserve(static_cast<std::size_t>(n));
  // The length argument is read before Text runs, so the cursor already stands on the string's
  // first byte.
  for (std::int32_t i = 0; i < n; ++i) g.pool.push_back(r.Text(r.U16("a string length")));
  const std::int32_t rows = r.I32("the row count");
  g.columns = r.U16("the column count");
  if (rows < 0) throw BinaryTableError("binary table row count " + std::to_string(rows) + " is negative");
  // Widened before multiplying, as 100,000 rows of 50,000 columns would overflow 32 bits. The test
  // below divides the bytes left by 4 instead of multiplying count.
  const std::uint64_t count = static_cast<std::uint64_t>(rows) * g.columns;
  // A row takes its cells' bytes; one of no columns takes none, so the file can hold none: a
  // row count with zero columns would otherwise size every table built on it without bound.
  if (count > r.Left() / 4 || (g.columns == 0 && rows != 0))
    throw BinaryTableError("binary table grid of " + std::to_string(rows) + " x " + std::to_string(g.columns) +
                           " exceeds the file");
  g.rowCount = static_cast<std::size_t>(rows);
  g.cells.resize(static_cast<std::size_t>(count));
  for (auto& c : g.cells) {
    c = r.I32("the grid");
    // TableGrid::Cell indexes the pool unchecked and relies on this test. With an empty pool,
    // every cell is refused.
    if (c < 0 || c >= n)
      throw BinaryTableError("binary table cell index " + std::to_string(c) + " outside the " +
                             std::to_string(n) + " strings");
  }
  return g;
}

std::vector<std::uint8_t> EncodeBinaryTable(const std::vector<std::vector<std::string>>& rows, std::size_t columns) {
  if (columns > std::numeric_limits<std::uint16_t>::max())
    throw BinaryTableError("binary table cannot hold " + std::to_string(columns) + " columns");
  if (rows.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw BinaryTableError("binary table cannot hold that many rows");
  if (columns == 0 && !rows.empty()) throw BinaryTableError("binary table without columns cannot hold rows");
  // The map keys and pool entries are views into `rows`, which must stay unchanged until the pool
  // has been written.
  std::unordered_map<std::string_view, std::int32_t> index;
  std::vector<std::string_view> pool;
  std::vector<std::int32_t> grid;
  grid.reserve(rows.size() * columns);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].size() != columns)
      throw BinaryTableError("binary table row " + std::to_string(r) + " has " + std::to_string(rows[r].size()) +
                             " cells, not " + std::to_string(columns));
    for (const std::string& cell : rows[r]) {
      if (cell.size() > std::numeric_limits<std::uint16_t>::max())
        throw BinaryTableError("binary table cell in row " + std::to_string(r) + " is " +
                               std::to_string(cell.size()) + " bytes, over 65535");
      // A repeated text gets the index of its first appearance: cells a, b, a give the pool a, b
      // and the grid 0, 1, 0.
      auto [it, added] = index.try_emplace(cell, static_cast<std::int32_t>(pool.size()));
      if (added) pool.push_back(cell);
      grid.push_back(it->second);
    }
  }
  std::vector<std::uint8_t> out;
  PutI32(out, static_cast<std::int32_t>(pool.size()));
  for (std::string_view s : pool) {
    PutU16(out, static_cast<std::uint16_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
  }
  PutI32(out, static_cast<std::int32_t>(rows.size()));
  PutU16(out, static_cast<std::uint16_t>(columns));
  out.reserve(out.size() + grid.size() * 4);
  for (std::int32_t i : grid) PutI32(out, i);
  return out;
}

// First cells "5", "x", "5" give the keys 5, 1 and 2: the second is no integer and the third is
// taken, so both fall back.
std::unordered_map<std::int32_t, std::int32_t> KeyRows(const TableGrid& grid) {
  std::unordered_map<std::int32_t, std::int32_t> map;
  const std::size_t rows = grid.Rows();
  map.reserve(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    const auto row = static_cast<std::int32_t>(r);
    if (grid.columns > 0) {
      if (auto key = CellText::TryParseInteger<std::int32_t>(grid.Cell(r, 0)); key && !map.contains(*key)) {
        map.emplace(*key, row);
        continue;
      }
    }
    // Each earlier row added exactly one key, so the fallback equals the row number. First cells
    // "1", "x" therefore collide: row 1 falls back to 1, which row 0 holds.
    const auto fallback = static_cast<std::int32_t>(map.size());
    if (!map.emplace(fallback, row).second)
      throw plat::DuplicateKeyError("An item with the same key has already been added. Key: " +
                                    std::to_string(fallback));
  }
  return map;
}

}  // namespace Tavorine
