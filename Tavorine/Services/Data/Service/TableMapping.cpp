/*
 * Works out once per record type which columns it has and how each is read. Members are gathered
 * in order, then indexed by name, and the key column is picked out.
 */
#include "Tavorine/Services/Data/Service/TableMapping.h"

#include "Tavorine/Services/Data/Records/Records.h"

#include <string>
#include <typeinfo>

namespace Tavorine {
namespace {

// A direct write needs an address and a native type that exactly matches the kind. Anything else
// gives None, since a raw write of the wrong type would damage the record.
TableMapping::Direct DirectOf(const plat::Member& m, MemberKind kind) {
  using D = TableMapping::Direct;
  if (!m.address || !m.nativeType) return D::None;
  const std::type_info& t = *m.nativeType;
  switch (kind) {
    case MemberKind::Int32: return t == typeid(std::int32_t) ? D::Int32 : D::None;
    case MemberKind::Int64: return t == typeid(std::int64_t) ? D::Int64 : D::None;
    case MemberKind::Bool: return t == typeid(bool) ? D::Bool : D::None;
    case MemberKind::Double: return t == typeid(double) ? D::Double : D::None;
    case MemberKind::Single: return t == typeid(float) ? D::Single : D::None;
    case MemberKind::Text: return t == typeid(std::string) ? D::Text : D::None;
    default: return D::None;
  }
}

}  // namespace

TableMapping::TableMapping(const plat::Type& t) : type(t), tableName(t.Name()) {
  auto add = [&](const std::vector<const plat::Member*>& ms) {
    for (const plat::Member* m : ms)
      if (!m->Is(plat::MemberFlags::Ignore)) {
        const MemberKind kind = KindOf(*m->type);
        columns.push_back({m, m->name, m->type, kind, DirectOf(*m, kind)});
      }
  };
  add(PublicInstanceProperties(t));
  add(PublicInstanceFields(t));
  // Runs after the list is complete, because pk points into columns and further growth could move
  // its elements.
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // For a repeated name emplace keeps the first column.
    byName_.emplace(columns[i].name, i);
    if (columns[i].member->Is(plat::MemberFlags::PrimaryKey)) pk = &columns[i];
  }
}

const TableMapping::Column* TableMapping::FindColumn(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : &columns[it->second];
}

}  // namespace Tavorine
