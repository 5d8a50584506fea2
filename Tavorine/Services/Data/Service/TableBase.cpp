/*
 * Turns rows of cell text into typed records when they are first asked for. The constructor
 * resolves the record type's members and their kinds, and Load then fetches the grid, the key map
 * and one null slot per row. QueryRecord fills a single slot while QueryRecords fills those still
 * null, so both share the cache in records_. A row passes through Convert, ConvertToObject and
 * Read, with lists and structures going on to ReadGuarded. Queries write to the cache and to the
 * scratch cells_ without a lock, so callers must not run them on one table concurrently.
 */
#include "Tavorine/Services/Data/Service/TableBase.h"

#include <stdexcept>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/DateTime.h"
#include "Platform/Runtime/Guid.h"
#include "Platform/Runtime/TypeOf.h"
#include "Tavorine/Core/Errors.h"
#include "Tavorine/Services/Data/RcJson/RcJson.h"
#include "Tavorine/Services/Data/Text/CellText.h"

namespace Tavorine {

// Keeps a reference to the type, which must outlive the table. The last six characters of the name
// are cut by length alone: "ItemDefine" has ten, so the table is called "Item".
TableBase::TableBase(const plat::Type& type, Instantiator make) : type_(type), make_(std::move(make)) {
  const std::string& name = type.Name();
  if (name.size() < 6)
    throw ArgumentError("record type name '" + name + "' is too short to end in Define");
  tableName_ = name.substr(0, name.size() - 6);
  props_ = PublicInstanceProperties(type);
  fields_ = PublicInstanceFields(type);
  // Kinds are stored in column order, so kinds_[c] belongs to cell c: with three properties, the
  // first field is column 3. ConvertToObject relies on the same order.
  for (const auto* ms : {&props_, &fields_})
    for (const plat::Member* m : *ms) kinds_.push_back(KindOf(*m->type));
}

// Calls the virtual LoadTable, so it must run from the derived constructor, after the members
// which that override reads have been set.
void TableBase::Load() {
  rows_ = LoadTable();
  mapIdx_ = KeyRows(rows_);
  // A null value marks a row that has not been converted yet.
  records_.assign(rows_.Rows(), plat::Value());
}

// An unknown id gives a null value. If the conversion throws, the slot stays null and the next
// query for that id tries again.
plat::Value TableBase::QueryRecord(std::int32_t id) {
  auto it = mapIdx_.find(id);
  if (it == mapIdx_.end()) return {};
  auto& slot = records_[static_cast<std::size_t>(it->second)];
  if (slot.IsNull()) slot = Convert(static_cast<std::size_t>(it->second));
  return slot;
}

// Records come in row order, whether or not the key map points at their row. The returned
// reference is to a member, so it lives no longer than the table.
const std::vector<plat::Value>& TableBase::QueryRecords() {
  if (fullRecords_) return listRecords_;
  for (std::size_t r = 0; r < records_.size(); ++r)
    if (records_[r].IsNull()) records_[r] = Convert(r);
  listRecords_ = records_;
  // Set only once the whole pass has succeeded. After an exception the next call resumes with the
  // slots that are still null.
  fullRecords_ = true;
  return listRecords_;
}

plat::Value TableBase::Convert(std::size_t row) const {
  cells_.resize(rows_.columns);
  for (std::size_t c = 0; c < cells_.size(); ++c) cells_[c] = rows_.Cell(row, c);
  return ConvertToObject(cells_);
}

plat::Value TableBase::ConvertToObject(std::span<const std::string_view> cells) const {
  plat::Value record = Instantiate(type_);
  const std::size_t members = props_.size() + fields_.size();
  // A count mismatch is logged and the row is still read as far as both sides reach. With two
  // properties, three fields and three cells, the properties and the first field are set, and the
  // other fields keep what Instantiate gave them.
  if (cells.size() != members)
    plat::Console::Error(type_.FullName() + " dataCols: " + std::to_string(cells.size()) +
                         " != cs.fields:" + std::to_string(members) + "id:" +
                         std::string(cells.empty() ? std::string_view() : cells[0]));
  // Here first is the column of the group's first member, which lines up both the cell and its
  // kind. The second loop condition stops at the end of a short row.
  auto fill = [&](const std::vector<const plat::Member*>& ms, std::size_t first) {
    for (std::size_t i = 0; i < ms.size() && first + i < cells.size(); ++i) {
      const plat::Member& m = *ms[i];
      plat::Value v = Read(kinds_[first + i], *m.type, cells[first + i]);
      // Nothing is stored through SetNothing, because a null Value carries no typed content to
      // hand to the setter.
      if (v.IsNull())
        SetNothing(m, record);
      else
        m.Set(record, v);
    }
  };
  fill(props_, 0);
  fill(fields_, props_.size());
  return record;
}

// Works out the kind on every call, whereas row conversion uses the kinds cached by the
// constructor.
plat::Value TableBase::ReadValue(const plat::Type& t, std::string_view cell) const {
  return Read(KindOf(t), t, cell);
}

// An empty cell gives the type's zero or default value instead of a parse error. Parse errors of
// plain values leave this method uncaught, so they end the conversion of the whole row.
plat::Value TableBase::Read(MemberKind kind, const plat::Type& t, std::string_view cell) const {
  using namespace CellText;
  const bool empty = cell.empty();
  switch (kind) {
    case MemberKind::Text: return plat::Value(cell);
    case MemberKind::Int32: return plat::Value(empty ? 0 : ParseInteger<std::int32_t>(cell));
    // Unlike the numeric kinds, an empty bool cell does not read as zero: it is true.
    case MemberKind::Bool: return plat::Value(empty ? true : ParseBool(cell));
    case MemberKind::Double: return plat::Value(empty ? 0.0 : ParseDouble(cell));
    case MemberKind::Single: return plat::Value(empty ? 0.0f : ParseSingle(cell));
    case MemberKind::TimeSpan: return plat::Value(empty ? plat::TimeSpan() : plat::TimeSpan::Parse(cell));
    case MemberKind::DateTime: return plat::Value(empty ? plat::DateTime() : plat::DateTime::Parse(cell));
    // The value carries its enum type here, while a ModuleEnum below is read as a plain 32-bit
    // integer.
    case MemberKind::RuntimeEnum: return plat::Value::Enum(t, empty ? 0 : ParseInteger<std::int32_t>(cell));
    case MemberKind::Int64: return plat::Value(empty ? std::int64_t{0} : ParseInteger<std::int64_t>(cell));
    case MemberKind::UInt32: return plat::Value(empty ? std::uint32_t{0} : ParseInteger<std::uint32_t>(cell));
    case MemberKind::UInt8: return plat::Value(empty ? std::uint8_t{0} : ParseInteger<std::uint8_t>(cell));
    case MemberKind::UInt16: return plat::Value(empty ? std::uint16_t{0} : ParseInteger<std::uint16_t>(cell));
    case MemberKind::Int16: return plat::Value(empty ? std::int16_t{0} : ParseInteger<std::int16_t>(cell));
    case MemberKind::Int8: return plat::Value(empty ? std::int8_t{0} : ParseInteger<std::int8_t>(cell));
    case MemberKind::Bytes: return plat::Value::ByteArray(plat::Bytes(cell.begin(), cell.end()));
    case MemberKind::Guid: return plat::Value(empty ? plat::Guid() : plat::Guid::Parse(cell));
    case MemberKind::ModuleEnum: return plat::Value(empty ? 0 : ParseInteger<std::int32_t>(cell));
    case MemberKind::List:
    case MemberKind::Other: return ReadGuarded(kind, t, cell);
  }
  return {};
}

// Lists and structures: a failure is the table author's to fix, so it is logged with the table,
// the type and the cell, and the member reads as nothing.
plat::Value TableBase::ReadGuarded(MemberKind kind, const plat::Type& t, std::string_view cell) const {
  try {
    if (kind == MemberKind::Other) {
      // An empty structure cell gives a fresh instance, not nothing.
      if (cell.empty()) return Instantiate(t);
      return rcjson::ToObject(std::string(cell), t, make_);
    }
    const plat::Type* element = t.Element();
    if (!element) throw plat::InvalidCastError("list type '" + t.FullName() + "' has no element type");
    const MemberKind ek = KindOf(*element);
    std::vector<plat::Value> items;
    // An empty cell is a list without items. Otherwise there is one item more than there are bars:
    // as integers, "1||3" gives 1, 0, 3 and "1|2|" gives 1, 2, 0.
    if (!cell.empty()) {
      for (std::size_t start = 0;;) {
        const std::size_t bar = cell.find('|', start);
        // A plain item that fails to parse abandons the whole list. An item that is itself a list
        // or structure is guarded by its own call and becomes a null item instead.
        items.push_back(Read(ek, *element, cell.substr(start, bar == std::string_view::npos ? cell.npos : bar - start)));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
      }
    }
    return t.Kind() == plat::TypeKind::Array ? plat::Value::Array(std::move(items), element)
                                             : plat::Value::List(std::move(items), element);
  } catch (const std::exception& e) {
    plat::Console::Error(std::string(e.what()) + " \n " + tableName_ + "读取配置表错误 " + t.Name() + ":" +
                         std::string(cell));
    return {};
  }
}

// Null and an empty list both come out as empty text, so the two cannot be told apart afterwards.
std::string TableBase::GetString(const plat::Type& type, const plat::Value& value) {
  if (value.IsNull()) return {};
  if (type.IsEnum()) {
    // An enum may arrive with its enum data or as a bare integer; either way its number is
    // written, not its name.
    if (const auto* e = value.EnumData()) return std::to_string(static_cast<std::int32_t>(e->value));
    return std::to_string(value.As<std::int32_t>());
  }
  if (const plat::ValueList* l = value.Items(); l && type.Element()) {
    std::string out;
    for (std::size_t i = 0; i < l->items.size(); ++i) {
      if (i) out += '|';
      out += GetString(*type.Element(), l->items[i]);
    }
    return out;
  }
  return value.ToString();
}

}  // namespace Tavorine
