/*
 * Turns selects into records or single values. Build stores the text and values, Prepare compiles
 * and binds them, and each row then goes through ReadRecord or ReadCol, with Read converting a
 * cell by its member kind. A SQLiteORM keeps its command text and bindings between these steps, so
 * it serves one query at a time. It points into its OrmConnection, which holds the mappings and
 * instantiator and must outlive it.
 */
#include "Tavorine/Services/Data/Service/SQLiteORM.h"

#include <optional>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/DateTime.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Guid.h"
#include "Platform/Runtime/Object.h"
#include "Tavorine/Core/Errors.h"
#include "Tavorine/Services/Data/RcJson/RcJson.h"
#include "Tavorine/Services/Data/Sqlite/SqlText.h"

namespace Tavorine {
namespace {

// The encodings match what Read expects: a Bool goes in as 1 or 0 and comes back through a
// comparison with 1, and a TimeSpan travels as its ticks. Kinds without a case, such as dates, are
// bound as their ToString text.
void BindValue(SqliteStatement& st, int pos, const plat::Value& v) {
  using K = plat::ValueKind;
  switch (v.Kind()) {
    case K::Null: st.BindNull(pos); return;
    case K::Bool: st.Bind(pos, std::int64_t{*v.Get<bool>() ? 1 : 0}); return;
    case K::Int32: st.Bind(pos, std::int64_t{*v.Get<std::int32_t>()}); return;
    case K::Int64: st.Bind(pos, *v.Get<std::int64_t>()); return;
    case K::Enum: st.Bind(pos, v.EnumData()->value); return;
    case K::Float: st.Bind(pos, static_cast<double>(*v.Get<float>())); return;
    case K::Double: st.Bind(pos, *v.Get<double>()); return;
    case K::TimeSpan: st.Bind(pos, v.Get<plat::TimeSpan>()->Ticks()); return;
    case K::Bytes: st.BindBlob(pos, *v.ByteArrayRef()); return;
    case K::String: st.Bind(pos, v.Text()); return;
    default: st.Bind(pos, std::string_view(v.ToString())); return;
  }
}

// Clears the bindings whichever way a statement ends.
struct BindingsReset {
  std::vector<plat::Value>& b;
  ~BindingsReset() { b.clear(); }
};

}  // namespace

OrmConnection::OrmConnection(const std::string& path, std::string_view passPhrase, SqliteConnection::Mode mode,
                             Instantiator make, SqliteConnection::Threads threads)
    : conn_(path, passPhrase, mode, threads), make_(std::move(make)) {}

const TableMapping& OrmConnection::GetMapping(const plat::Type& type) {
  // The slot is inserted before the mapping is built, so if the constructor throws, an empty slot
  // stays and the next call tries again. The unique_ptr keeps each mapping at a fixed address when
  // the map grows, which mapType_ relies on.
  auto& m = mappings_[&type];
  if (!m) m = std::make_unique<TableMapping>(type);
  return *m;
}

SQLiteORM OrmConnection::ORM(const plat::Type& type) {
  SQLiteORM orm(*this);
  orm.MapType(type);
  return orm;
}

SQLiteORM& SQLiteORM::MapType(const plat::Type& type) {
  mapType_ = &conn_->GetMapping(type);
  return *this;
}

// Appends to bindings_ without clearing it. Values left from an earlier statement would take the
// first positions and shift these, so each execute path clears them when it ends.
void SQLiteORM::Build(std::string sql, std::span<const plat::Value> args) {
  commandText_ = std::move(sql);
  for (const plat::Value& a : args) Bind(a);
}

SQLiteORM& SQLiteORM::Bind(plat::Value value) {
  // The null is still bound, as SQL NULL; the line names where, since "= ?" with it matches nothing.
  if (value.IsNull())
    plat::Console::Error("绑定参数错误: parameter " + std::to_string(bindings_.size() + 1) + " of \"" + commandText_ +
                         "\" is null; pass a value, or test the column with IS NULL");
  bindings_.push_back(std::move(value));
  return *this;
}

SqliteStatement SQLiteORM::Prepare() {
  SqliteStatement st = conn_->Connection().Prepare(commandText_);
  // SQLite numbers parameters from 1, so bindings_[0] goes to position 1.
  for (std::size_t i = 0; i < bindings_.size(); ++i) BindValue(st, static_cast<int>(i + 1), bindings_[i]);
  return st;
}

void SQLiteORM::Finalize(SqliteStatement& st) {
  st.Finalize();
  bindings_.clear();
}

// The result is indexed by result column. A column with no matching member keeps a null entry,
// which the record readers skip, so extra columns cost a warning and not the query.
std::vector<const TableMapping::Column*> SQLiteORM::MapColumns(const SqliteStatement& st) const {
  std::vector<const TableMapping::Column*> cols(static_cast<std::size_t>(st.ColumnCount()));
  for (std::size_t i = 0; i < cols.size(); ++i) {
    const std::string_view name = st.ColumnName(static_cast<int>(i));
    cols[i] = mapType_->FindColumn(name);
    if (!cols[i]) plat::Console::Warning("can't find the sqlite column " + std::string(name));
  }
  return cols;
}

namespace {

std::optional<SqliteStatement::FieldRead::As> ReadAs(TableMapping::Direct d) {
  using D = TableMapping::Direct;
  using As = SqliteStatement::FieldRead::As;
  switch (d) {
    case D::Int32: return As::Int32;
    case D::Int64: return As::Int64;
    case D::Bool: return As::Bool;
    case D::Double: return As::Double;
    case D::Single: return As::Single;
    case D::Text: return As::Text;
    case D::None: break;
  }
  return std::nullopt;
}

// Splits the mapped columns into those written straight into the object and those that need the
// member's setter. Offsets are taken from this record's start, so a field 24 bytes in is stored as
// 24 and fits every record of the same type. Both lists come out in ascending column order, which
// the merge in ReadRecord needs.
void MakePlan(const std::vector<const TableMapping::Column*>& cols, plat::Object& record, SQLiteORM::FieldPlan& plan) {
  plan.type = &record.GetType();
  plan.direct.clear();
  plan.throughSetter.clear();
  auto* base = reinterpret_cast<char*>(&record);
  for (std::size_t i = 0; i < cols.size(); ++i) {
    if (!cols[i]) continue;
    const int c = static_cast<int>(i);
    if (const auto as = ReadAs(cols[i]->direct))
      if (void* at = cols[i]->member->address(record)) {
        plan.direct.push_back({c, *as, static_cast<char*>(at) - base});
        continue;
      }
    plan.throughSetter.push_back(c);
  }
}

}  // namespace

plat::Value SQLiteORM::ReadRecord(SqliteStatement& st, const std::vector<const TableMapping::Column*>& cols,
                                  FieldPlan& plan) {
  plat::Value record = conn_->Make()(mapType_->type);
  auto setColumn = [&](int c) {
    const TableMapping::Column* col = cols[static_cast<std::size_t>(c)];
    plat::Value v = Read(st, c, st.ColumnType(c), col->kind, *col->type);
    // A null cell leaves whatever the record's constructor put in the member.
    if (!v.IsNull()) col->member->Set(record, v);
  };
  plat::Object* object = record.ObjectOrBridge();
  // Without an underlying object there is no base address to write to, so every mapped column goes
  // through its setter.
  if (!object) {
    for (std::size_t i = 0; i < cols.size(); ++i)
      if (cols[i]) setColumn(static_cast<int>(i));
    return record;
  }
  if (plan.type != &object->GetType()) MakePlan(cols, *object, plan);
  // Column order is kept: the plain fields before each setter column are written first.
  auto* base = reinterpret_cast<char*>(object);
  const std::span<const SqliteStatement::FieldRead> direct(plan.direct);
  std::size_t d = 0;
  // With direct columns 0, 1 and 3 and setter column 2, the loop writes 0 and 1, then sets 2, and
  // the call after the loop writes 3. A setter can thus rely on the columns before it.
  for (int c : plan.throughSetter) {
    std::size_t e = d;
    while (e < direct.size() && direct[e].column < c) ++e;
    st.ReadFields(direct.subspan(d, e - d), base);
    d = e;
    setColumn(c);
  }
  st.ReadFields(direct.subspan(d), base);
  return record;
}

plat::Value SQLiteORM::ExecuteRow(std::span<const plat::Value> args) {
  if (mapType_->pk)
    Build(SqlText::SelectByKey(mapType_->tableName, mapType_->pk->name), args);
  else
    Build(SqlText::SelectAll(mapType_->tableName), {});  // a type without a key: the first row
  // Declared before the statement, so it is destroyed after it and the bound values outlive the
  // statement.
  BindingsReset reset{bindings_};
  SqliteStatement st = Prepare();
  if (!st.Step()) return {};
  FieldPlan plan;
  return ReadRecord(st, MapColumns(st), plan);
}

std::vector<plat::Value> SQLiteORM::ExecuteList() {
  Build(SqlText::SelectAll(mapType_->tableName), {});
  BindingsReset reset{bindings_};
  SqliteStatement st = Prepare();
  // Mapped once per statement, so an unknown column is warned about once and not for each row. The
  // plan is likewise shared by all rows.
  const auto cols = MapColumns(st);
  std::vector<plat::Value> out;
  FieldPlan plan;
  while (st.Step()) out.push_back(ReadRecord(st, cols, plan));
  return out;
}

SQLiteORM::RowSequence::RowSequence(SQLiteORM& orm, SqliteStatement st) : orm_(&orm), st_(std::move(st)) {
  cols_ = orm_->MapColumns(*st_);
}

// Covers a sequence dropped before its last row; after the end or a failure st_ is already empty.
// The SQLiteORM must still exist here.
SQLiteORM::RowSequence::~RowSequence() {
  if (st_) orm_->Finalize(*st_);
}

// Once the rows run out or a read throws, the statement is finalized and st_ emptied, so further
// calls return nullopt and never step a finished statement.
std::optional<plat::Value> SQLiteORM::RowSequence::Next() {
  if (!st_) return std::nullopt;
  try {
    if (st_->Step()) return orm_->ReadRecord(*st_, cols_, plan_);
  } catch (...) {
    orm_->Finalize(*st_);
    st_.reset();
    throw;
  }
  orm_->Finalize(*st_);
  st_.reset();
  return std::nullopt;
}

SQLiteORM::RowSequence SQLiteORM::ExecuteTable(std::string sql, std::span<const plat::Value> args) {
  Build(std::move(sql), args);
  // A completed RowSequence clears the bindings itself. If Prepare or its constructor throws, its
  // destructor never runs, so they are cleared here. Until the sequence ends they stay in
  // bindings_, so finish or drop it before starting another query on this object.
  try {
    return RowSequence(*this, Prepare());
  } catch (...) {
    bindings_.clear();
    throw;
  }
}

// Throws where MapColumns only warns, because the member supplies the type to read as. Both
// callers get here only after a row was found, so an empty result raises nothing.
const TableMapping::Column& SQLiteORM::ColumnOfResult(const SqliteStatement& st) const {
  const std::string_view name = st.ColumnName(0);
  const TableMapping::Column* c = mapType_->FindColumn(name);
  if (!c)
    throw LookupError("no member named like the result column " + std::string(name) + " in " +
                      mapType_->type.FullName() + " (select a column named as one of its members)");
  return *c;
}

plat::Value SQLiteORM::ExecuteCol(std::string sql, std::span<const plat::Value> args) {
  Build(std::move(sql), args);
  BindingsReset reset{bindings_};
  SqliteStatement st = Prepare();
  if (!st.Step()) {
    // The typed ExecuteCol returns T{} for a missing row and a null cell alike; this flag tells
    // them from a real value. A stored 0 gives 0 with true, no row gives 0 with false.
    conn_->SetLastExeColNoNull(false);
    return {};
  }
  plat::Value v = ReadCol(st, 0, st.ColumnType(0), *ColumnOfResult(st).type);
  conn_->SetLastExeColNoNull(!v.IsNull());
  return v;
}

std::vector<plat::Value> SQLiteORM::ExecuteColList(std::string sql, std::span<const plat::Value> args) {
  Build(std::move(sql), args);
  BindingsReset reset{bindings_};
  SqliteStatement st = Prepare();
  // Null cells are kept as null values, so the list has one entry per row.
  std::vector<plat::Value> out;
  while (st.Step()) out.push_back(ReadCol(st, 0, st.ColumnType(0), *ColumnOfResult(st).type));
  return out;
}

plat::Value SQLiteORM::ReadCol(SqliteStatement& st, int i, SqlType columnType, const plat::Type& t) {
  return Read(st, i, columnType, KindOf(t), t);
}

plat::Value SQLiteORM::Read(SqliteStatement& st, int i, SqlType columnType, MemberKind kind, const plat::Type& t) {
  if (columnType == SqlType::Null) return {};
  switch (kind) {
    case MemberKind::ModuleEnum:
    case MemberKind::Int32: return plat::Value(st.Int(i));
    case MemberKind::Text: return plat::Value(st.Text(i));
    // Only 1 is true; a stored 2 reads as false.
    case MemberKind::Bool: return plat::Value(st.Int(i) == 1);
    case MemberKind::Double: return plat::Value(st.Double(i));
    case MemberKind::Single: return plat::Value(static_cast<float>(st.Double(i)));
    case MemberKind::TimeSpan: return plat::Value(plat::TimeSpan(st.Int64(i)));
    case MemberKind::DateTime: return plat::Value(plat::DateTime::Parse(st.Text(i)));
    case MemberKind::RuntimeEnum: return plat::Value::Enum(t, st.Int(i));
    case MemberKind::Int64: return plat::Value(st.Int64(i));
    // Read as 64 bits because the upper half of the range, such as 4000000000, does not fit a
    // signed 32-bit integer.
    case MemberKind::UInt32: return plat::Value(static_cast<std::uint32_t>(st.Int64(i)));
    case MemberKind::UInt8: return plat::Value(static_cast<std::uint8_t>(st.Int(i)));
    case MemberKind::UInt16: return plat::Value(static_cast<std::uint16_t>(st.Int(i)));
    case MemberKind::Int16: return plat::Value(static_cast<std::int16_t>(st.Int(i)));
    case MemberKind::Int8: return plat::Value(static_cast<std::int8_t>(st.Int(i)));
    case MemberKind::Bytes: {
      auto b = st.Blob(i);
      return plat::Value::ByteArray(plat::Bytes(b.begin(), b.end()));
    }
    case MemberKind::Guid: return plat::Value(plat::Guid::Parse(st.Text(i)));
    case MemberKind::List:
    case MemberKind::Other: break;
  }
  // Lists and other types are stored as JSON text. Empty text gives null, and a parse failure is
  // logged with the command and the cell, then also gives null, so the rest of the row still
  // loads. JSON that parses to null throws instead, outside the try, and reaches the caller.
  const std::string text(st.Text(i));
  if (text.empty()) return {};
  plat::Value v;
  try {
    v = rcjson::ToObject(text, t, conn_->Make());
  } catch (const std::exception& e) {
    plat::Console::Error(commandText_ + "读取配置表错误:" + text + "\n" + e.what());
    return {};
  }
  if (v.IsNull()) throw plat::InvalidOperationError("Don't know how to read " + t.FullName());
  return v;
}

}  // namespace Tavorine
