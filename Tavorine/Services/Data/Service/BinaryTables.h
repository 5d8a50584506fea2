#pragma once
// The table kinds of the file-based data modules: DataServiceBinary and DataServiceCSV (both
// read the shipped binary tables and report Binary), and DataServiceExcel's cache tables.
#include <string>

#include "Tavorine/Services/Data/Service/DataTables.h"
#include "Tavorine/Services/Data/Service/FileSource.h"
#include "Tavorine/Services/Data/Records/Records.h"

namespace Tavorine {

class BinaryTables final : public DataTables {
 public:
  BinaryTables(std::string contentFolder, FileLoader load, Instantiator make = DefaultInstantiate)
      : contentFolder_(std::move(contentFolder)), load_(std::move(load)), make_(std::move(make)) {}
  DataMode GetDataMode() const override { return DataMode::Binary; }

 protected:
  std::unique_ptr<ITable> CreateTable(const plat::Type& type) override;

 private:
  std::string contentFolder_;
  FileLoader load_;
  Instantiator make_;
};

class ExcelBinaryTables final : public DataTables {
 public:
  ExcelBinaryTables(std::string workbookFolder, Instantiator make = DefaultInstantiate)
      : workbookFolder_(std::move(workbookFolder)), make_(std::move(make)) {}
  DataMode GetDataMode() const override { return DataMode::Excel; }

 protected:
  std::unique_ptr<ITable> CreateTable(const plat::Type& type) override;

 private:
  std::string workbookFolder_;
  Instantiator make_;
};

}  // namespace Tavorine
