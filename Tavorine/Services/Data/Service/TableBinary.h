#pragma once
// Binary tables: the shipped copy "<content>/Config/Bin/<Table>.bin", read through the asset
// module so that a hot-fix copy wins, or the workbook pipeline's own cache copy.
#include <string>

#include "Tavorine/Services/Data/Service/FileSource.h"
#include "Tavorine/Services/Data/Service/TableBase.h"

namespace Tavorine {

// The file's bytes unscrambled and decoded; BinaryTableError for a missing, short or corrupt file.
TableGrid DecodeScrambledTable(std::vector<std::uint8_t> bytes, const std::string& path);

class TableBinary final : public TableBase {
 public:
  TableBinary(const plat::Type& type, Instantiator make, FileLoader load, std::string contentFolder);
  const std::string& path() const { return path_; }

 protected:
  TableGrid LoadTable() override;

 private:
  FileLoader load_;
  std::string path_;
};

class TableExcelBinary final : public TableBase {
 public:
  // Reads "<workbookFolder>/Cache/Bin/<Table>.bin" from the file system.
  TableExcelBinary(const plat::Type& type, Instantiator make, std::string workbookFolder);

 protected:
  TableGrid LoadTable() override;

 private:
  std::string path_;
};

}  // namespace Tavorine
