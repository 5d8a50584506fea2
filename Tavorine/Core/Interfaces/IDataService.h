#pragma once
// The data service: configuration tables by record type, one cached table per type. The calls
// by type descriptor serve the game-rules module, whose record types are no C++ types; the
// templates are the same calls for host record classes.
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Runtime/TypeOf.h"
#include "Tavorine/Core/Plugin/IModule.h"
#include "Tavorine/Core/Types/DataMode.h"
#include "Tavorine/Core/Types/ITable.h"

namespace Tavorine {

class IDataService : public virtual IModule {
  PLAT_INTERFACE(IDataService, "Tavorine.IDataService")

 public:
  virtual DataMode GetDataMode() = 0;
  // The cached table of `type`, created on first use. Whatever creating it raises reaches the
  // caller, and nothing is cached then.
  virtual ITable& QueryTable(const plat::Type& type) = 0;

  plat::Value QueryRecord(std::int32_t id, const plat::Type& type) { return QueryTable(type).QueryRecord(id); }
  const std::vector<plat::Value>& QueryRecords(const plat::Type& type) { return QueryTable(type).QueryRecords(); }

  template <class T>
  std::shared_ptr<T> QueryRecord(std::int32_t id) {
    return QueryRecord(id, plat::TypeOf<T>()).template Cast<std::shared_ptr<T>>();
  }
  template <class T>
  RecordList<T> QueryRecords() {
    return RecordList<T>(QueryRecords(plat::TypeOf<T>()));
  }
  template <class T>
  TypedTable<T> QueryTable() {
    return TypedTable<T>(QueryTable(plat::TypeOf<T>()));
  }
};

}  // namespace Tavorine
