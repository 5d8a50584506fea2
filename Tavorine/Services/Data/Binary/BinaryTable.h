#pragma once
// Binary table files: a string pool plus a row-major grid of pool indices, all little-endian:
//   i32 N, N x (u16 L, L bytes UTF-8), i32 R, u16 C, R x C x i32 index.
// The file on disk is scrambled as a whole; these functions see the plain bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Tavorine/Core/Errors.h"

namespace Tavorine {

// A file that is truncated or whose counts or indices point outside it.
class BinaryTableError : public detail::ErrorOver<std::runtime_error> {
 public:
  using ErrorOver::ErrorOver;
};

// Rows of cell texts; equal texts share one pool entry.
struct TableGrid {
  std::vector<std::string> pool;
  std::size_t rowCount = 0;  // apart from cells, so that rows of zero columns still count
  std::uint16_t columns = 0;
  std::vector<std::int32_t> cells;  // rowCount x columns pool indices, each checked against the pool

  std::size_t Rows() const { return rowCount; }
  const std::string& Cell(std::size_t row, std::size_t col) const {
    return pool[static_cast<std::size_t>(cells[row * columns + col])];
  }
};

// Every read is bounds-checked: a short or inconsistent file is BinaryTableError, never a read
// past `plain`. Bytes after the grid are ignored.
// A grid of no columns has no rows: such rows would take no bytes, so no file could bound them.
TableGrid DecodeBinaryTable(std::span<const std::uint8_t> plain);

// `rows` must all have `columns` cells. A cell over 65,535 UTF-8 bytes cannot be stored (its
// length field is 16 bits): BinaryTableError rather than a corrupt file.
std::vector<std::uint8_t> EncodeBinaryTable(const std::vector<std::vector<std::string>>& rows,
                                            std::size_t columns);

// Record key to row: cell 0 as a decimal integer when it reads as one and is new, otherwise the
// number of keys so far. A fallback key that is already taken is a DuplicateKeyError.
std::unordered_map<std::int32_t, std::int32_t> KeyRows(const TableGrid& grid);

}  // namespace Tavorine
