// Binary data tables (the plain bytes after unscrambling): a grid whose every cell index is in
// the pool, or BinaryTableError; a decoded grid re-encodes to a file that decodes to itself.
#include "FuzzSupport.h"
#include "Platform/Runtime/Errors.h"
#include "Tavorine/Services/Data/Binary/BinaryTable.h"

using namespace Tavorine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TableGrid g;
  try {
    g = DecodeBinaryTable(fuzz::Bytes(data, size));
  } catch (const BinaryTableError&) {
    return 0;
  }
  std::vector<std::vector<std::string>> rows(g.Rows());
  for (std::size_t r = 0; r < g.Rows(); ++r)
    for (std::size_t c = 0; c < g.columns; ++c) rows[r].push_back(g.Cell(r, c));
  const TableGrid back = DecodeBinaryTable(EncodeBinaryTable(rows, g.columns));
  fuzz::Check(back.Rows() == g.Rows() && back.columns == g.columns);
  for (std::size_t r = 0; r < g.Rows(); ++r)
    for (std::size_t c = 0; c < g.columns; ++c) fuzz::Check(back.Cell(r, c) == g.Cell(r, c));
  if (g.columns == 0) return 0;
  try {
    KeyRows(g);
  } catch (const plat::DuplicateKeyError&) {
  }
  return 0;
}
