/*
 * Builds a fresh table from the stored folder and instantiator, plus the loader for BinaryTables;
 * DataTables::QueryTable calls CreateTable when its cache lacks the type.
 */
#include "Tavorine/Services/Data/Service/BinaryTables.h"

#include "Tavorine/Services/Data/Service/TableBinary.h"

namespace Tavorine {

std::unique_ptr<ITable> BinaryTables::CreateTable(const plat::Type& type) {
  return std::make_unique<TableBinary>(type, make_, load_, contentFolder_);
}

std::unique_ptr<ITable> ExcelBinaryTables::CreateTable(const plat::Type& type) {
  return std::make_unique<TableExcelBinary>(type, make_, workbookFolder_);
}

}  // namespace Tavorine
