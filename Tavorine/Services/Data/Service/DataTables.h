#pragma once
// What every data module shares: the cache of one table per record type. A data module owns
// one of the concrete kinds and answers IDataService through it.
#include <memory>
#include <unordered_map>

#include "Tavorine/Core/Interfaces/IDataService.h"

namespace Tavorine {

class DataTables {
 public:
  virtual ~DataTables() = default;
  virtual DataMode GetDataMode() const = 0;
  // Keyed by the descriptor object the caller passes.
  virtual ITable& QueryTable(const plat::Type& type);
  // Drops every table and the records they converted.
  virtual void Shut();
  std::size_t TableCount() const { return byType_.size(); }

 protected:
  virtual std::unique_ptr<ITable> CreateTable(const plat::Type& type) = 0;

 private:
  std::unordered_map<const plat::Type*, std::unique_ptr<ITable>> byType_;
};

// IDataService over a tables object without a module's lifecycle (tools and tests): always
// initialised, and its passes do nothing.
class DataTablesService final : public IDataService {
 public:
  explicit DataTablesService(DataTables& tables) : tables_(tables) {}
  DataMode GetDataMode() override { return tables_.GetDataMode(); }
  ITable& QueryTable(const plat::Type& type) override { return tables_.QueryTable(type); }
  bool Initialized() override { return true; }
  void BeforeInit() override {}
  void Init() override {}
  void WaitInitAsync(Action complete) override {
    if (complete) complete();
  }
  void AfterInit() override {}
  void Update() override {}
  void LateUpdate() override {}
  void BeforeShut() override {}
  void Shut() override {}
  using IDataService::QueryRecord;
  using IDataService::QueryRecords;
  using IDataService::QueryTable;

 private:
  DataTables& tables_;
};

}  // namespace Tavorine
