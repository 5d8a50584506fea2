#pragma once
// How a record type maps onto its database table: the table is named like the type, each
// column like its member (properties, then fields, without those marked Ignore), and the key
// is the last member marked PrimaryKey.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Runtime/Type.h"
#include "Tavorine/Services/Data/Records/Records.h"

namespace Tavorine {

struct TableMapping {
  // Columns whose member is a native field of a plain type are written straight into the
  // record, without a Value and the member's setter.
  enum class Direct : std::uint8_t { None, Int32, Int64, Bool, Double, Single, Text };

  struct Column {
    const plat::Member* member;
    std::string name;
    const plat::Type* type;
    MemberKind kind;  // how its values are read, worked out once
    Direct direct = Direct::None;
  };

  explicit TableMapping(const plat::Type& type);

  const plat::Type& type;
  std::string tableName;
  std::vector<Column> columns;
  const Column* pk = nullptr;

  // Exact match on the member name; null when no member has it.
  const Column* FindColumn(std::string_view name) const;

 private:
  std::unordered_map<std::string, std::size_t> byName_;
};

}  // namespace Tavorine
