#pragma once
// Base of the data modules behind Tavorine.IDataService: every query goes to the module's tables
// object, which keeps one table per record type until Shut. By default a module completes once
// the asset module has, because its tables are read through it.
#include <memory>

#include "Tavorine/Core/Interfaces/IDataService.h"
#include "Tavorine/Core/Plugin/Module.h"
#include "Tavorine/Services/Data/Service/DataTables.h"

namespace Tavorine {

class DataService : public Module, public IDataService {
  PLAT_TYPE(DataService, Module, "Tavorine.DataService")

 public:
  static void Reflect(plat::TypeBuilder<DataService>& t);

  ~DataService() override;

  DataMode GetDataMode() override { return tables_->GetDataMode(); }
  ITable& QueryTable(const plat::Type& type) override { return tables_->QueryTable(type); }
  using IDataService::QueryRecord;
  using IDataService::QueryRecords;
  using IDataService::QueryTable;

  // Completes when the asset module does (at once when it already has); plat::InvalidOperationError
  // when no module is registered under Tavorine.IAssetService.
  void Init() override;
  // Drops every table and the records it converted.
  void Shut() override;

  DataTables& tables() { return *tables_; }

 protected:
  explicit DataService(std::unique_ptr<DataTables> tables);

 private:
  std::unique_ptr<DataTables> tables_;
  bool waitingForAssets_ = false;
};

}  // namespace Tavorine
