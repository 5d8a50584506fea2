/*
 * Builds a message description field by field and answers lookups on it. Add validates a field
 * before it changes anything, then extends two parallel lists, the full fields and the compact
 * decoding plan, so an index means the same field in both. The ascending tags it insists on are
 * what the lookup by tag relies on.
 */
#include "Tavorine/Services/Net/Rpc/Schema.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace Tavorine::Sproto {

namespace {
// Above every tag a struct header can reach (at most 65535 slots, each skipping at most 32767).
constexpr std::int32_t kNoTag = INT32_MAX;
}  // namespace

Schema::Schema(std::string fullName, int tag)
    : fullName_(std::move(fullName)), tag_(tag), plan_{Step{kNoTag, Op::Integer, 0, nullptr}} {}

Schema& Schema::Add(Field f) {
  auto bad = [&](const char* why) {
    throw std::invalid_argument("sproto schema " + fullName_ + ", field '" + f.name + "': " + why);
  };
  if (f.tag < 0) bad("negative tag");
  if (!fields_.empty() && f.tag <= fields_.back().tag) bad("tags must ascend");
  if (IndexOf(f.name) >= 0) bad("duplicate name");
  // Catches both mismatches: a struct field without a type, and a field of another kind that
  // carries one.
  if ((f.kind == FieldKind::Struct) != (f.type != nullptr)) bad("a struct field needs its type, others none");
  if (f.decimals < 0 || f.decimals > 18 || (f.decimals && f.kind != FieldKind::Integer))
    bad("decimals are 0..18 on integers only");
  Op op = Op::Integer;
  switch (f.kind) {
    case FieldKind::Integer:
      op = f.decimals ? (f.array ? Op::Decimals : Op::Decimal) : (f.array ? Op::Integers : Op::Integer);
      break;
    case FieldKind::Boolean: op = f.array ? Op::Booleans : Op::Boolean; break;
    case FieldKind::Double: op = f.array ? Op::Doubles : Op::Double; break;
    case FieldKind::String:
    case FieldKind::Binary: op = f.array ? Op::Strings : Op::String; break;
    case FieldKind::Struct: op = f.array ? Op::Structs : Op::Struct; break;
    default: bad("unknown kind");
  }
  // Inserting before the last element keeps the sentinel at the end: a plan with tags 0, 3, kNoTag
  // that gains 5 becomes 0, 3, 5, kNoTag.
  plan_.insert(plan_.end() - 1, Step{f.tag, op, std::uint8_t(f.decimals), f.type});
  fields_.push_back(std::move(f));
  return *this;
}

int Schema::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name == name) return int(i);
  return -1;
}

int Schema::IndexOfTag(int tag) const {
  // Binary search for the first tag not below the wanted one. With tags 0, 2, 5 a search for 3
  // stops at 5, and the equality test turns that into -1.
  auto it = std::lower_bound(fields_.begin(), fields_.end(), tag,
                             [](const Field& f, int t) { return f.tag < t; });
  return it != fields_.end() && it->tag == tag ? int(it - fields_.begin()) : -1;
}

}  // namespace Tavorine::Sproto
