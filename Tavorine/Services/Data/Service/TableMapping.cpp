#include "Tavorine/Services/Data/Service/TableMapping.h"

#include "Tavorine/Services/Data/Records/Records.h"

namespace Tavorine {

TableMapping::TableMapping(const plat::Type& t) : type(t), tableName(t.Name()) {
  auto add = [&](const std::vector<const plat::Member*>& ms) {
    for (const plat::Member* m : ms)
      if (!m->Is(plat::MemberFlags::Ignore)) columns.push_back({m, m->name, m->type, KindOf(*m->type)});
  };
  add(PublicInstanceProperties(t));
  add(PublicInstanceFields(t));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    byName_.emplace(columns[i].name, i);
    if (columns[i].member->Is(plat::MemberFlags::PrimaryKey)) pk = &columns[i];
  }
}

const TableMapping::Column* TableMapping::FindColumn(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : &columns[it->second];
}

}  // namespace Tavorine
