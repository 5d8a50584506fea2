#include "Tavorine/Services/Data/Service/DataTables.h"

namespace Tavorine {

ITable& DataTables::QueryTable(const plat::Type& type) {
  if (auto it = mTables.find(&type); it != mTables.end()) return *it->second;
  auto table = CreateTable(type);
  return *mTables.emplace(&type, std::move(table)).first->second;
}

void DataTables::Shut() { mTables.clear(); }

}  // namespace Tavorine
