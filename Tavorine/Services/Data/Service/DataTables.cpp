/*
 * Creates tables on first query and owns them until Shut, which invalidates every reference
 * QueryTable has returned.
 */
#include "Tavorine/Services/Data/Service/DataTables.h"

namespace Tavorine {

ITable& DataTables::QueryTable(const plat::Type& type) {
  if (auto it = byType_.find(&type); it != byType_.end()) return *it->second;
  auto table = CreateTable(type);
  return *byType_.emplace(&type, std::move(table)).first->second;
}

void DataTables::Shut() { byType_.clear(); }

}  // namespace Tavorine
