/*
 * Wraps one prepared statement through its cycle of binding parameters, stepping to a row, reading
 * columns and resetting. Column reads refer to the current row, so they belong after a Step that
 * returned true; columns count from 0, unlike parameters. The statement is owned, while db_ is
 * only borrowed to fetch error messages. The IfPresent reads tell NULL from zero or empty, and
 * ReadFields builds on them to fill a record's memory directly.
 */
#include "Tavorine/Services/Data/Sqlite/SqliteStatement.h"

#include <string>

#include "Tavorine/Services/Data/Sqlite/Sqlite.h"
#include "Tavorine/Services/Data/Sqlite/SqliteError.h"

namespace Tavorine {

void SqliteStatement::Finalizer::operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }

void SqliteStatement::CheckBind(int rc, int pos) const {
  if (rc == SQLITE_OK) return;
  std::string what = sqlite3_errmsg(db_);
  what += ": parameter " + std::to_string(pos);
  // A plain ? parameter has no name, so only its position is reported.
  if (const char* name = sqlite3_bind_parameter_name(stmt_.get(), pos)) what += std::string(" (") + name + ")";
  what += " of \"" + std::string(Sql()) + "\", which has " +
          std::to_string(sqlite3_bind_parameter_count(stmt_.get())) + " parameters (positions start at 1)";
  throw SqliteError(rc, what);
}

void SqliteStatement::BindNull(int pos) { CheckBind(sqlite3_bind_null(stmt_.get(), pos), pos); }
void SqliteStatement::Bind(int pos, std::int64_t v) { CheckBind(sqlite3_bind_int64(stmt_.get(), pos, v), pos); }
void SqliteStatement::Bind(int pos, double v) { CheckBind(sqlite3_bind_double(stmt_.get(), pos, v), pos); }
// SQLITE_TRANSIENT makes the engine copy the text, so the caller's buffer may go right after the
// call. A view with a null data pointer binds NULL, whereas an empty view of a real string binds
// empty text.
void SqliteStatement::Bind(int pos, std::string_view t) {
  CheckBind(sqlite3_bind_text64(stmt_.get(), pos, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8), pos);
}
void SqliteStatement::BindBlob(int pos, std::span<const std::uint8_t> b) {
  CheckBind(sqlite3_bind_blob64(stmt_.get(), pos, b.data(), b.size(), SQLITE_TRANSIENT), pos);
}

// After an exception, call Reset before running the statement again.
bool SqliteStatement::Step() {
  const int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw SqliteError(rc, sqlite3_errmsg(db_));
}

// Bound values survive a reset, so only changed parameters need binding again. The result is
// ignored because it repeats the error of the last step, which Step has already raised.
void SqliteStatement::Reset() { sqlite3_reset(stmt_.get()); }

int SqliteStatement::ColumnCount() const { return sqlite3_column_count(stmt_.get()); }
std::string_view SqliteStatement::ColumnName(int i) const {
  const char* n = sqlite3_column_name(stmt_.get(), i);
  return n ? std::string_view(n) : std::string_view();
}
SqlType SqliteStatement::ColumnType(int i) const { return static_cast<SqlType>(sqlite3_column_type(stmt_.get(), i)); }
// Yields the low 32 bits of a larger integer: 4294967297 reads as 1. Use Int64 where the column
// may exceed the range.
std::int32_t SqliteStatement::Int(int i) const { return sqlite3_column_int(stmt_.get(), i); }
std::int64_t SqliteStatement::Int64(int i) const { return sqlite3_column_int64(stmt_.get(), i); }
double SqliteStatement::Double(int i) const { return sqlite3_column_double(stmt_.get(), i); }
std::string_view SqliteStatement::Text(int i) const {
  // The text is fetched before its length, because fetching may convert the value and so change
  // the byte count. Using that count also keeps embedded zero characters.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), i));
  const int n = sqlite3_column_bytes(stmt_.get(), i);
  return p ? std::string_view(p, static_cast<std::size_t>(n)) : std::string_view();
}
std::span<const std::uint8_t> SqliteStatement::Blob(int i) const {
  const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_.get(), i));
  const int n = sqlite3_column_bytes(stmt_.get(), i);
  return p ? std::span<const std::uint8_t>(p, static_cast<std::size_t>(n)) : std::span<const std::uint8_t>();
}
std::string_view SqliteStatement::Sql() const {
  const char* s = sqlite3_sql(stmt_.get());
  return s ? std::string_view(s) : std::string_view();
}

// A stored 0 has storage class INTEGER and returns true with out set to 0; a NULL also reads as 0
// but returns false. A nonzero value skips the second engine call.
bool SqliteStatement::IntIfPresent(int i, std::int32_t& out) const {
  const int v = sqlite3_column_int(stmt_.get(), i);
  if (v == 0 && sqlite3_column_type(stmt_.get(), i) == SQLITE_NULL) return false;
  out = v;
  return true;
}

bool SqliteStatement::Int64IfPresent(int i, std::int64_t& out) const {
  const sqlite3_int64 v = sqlite3_column_int64(stmt_.get(), i);
  if (v == 0 && sqlite3_column_type(stmt_.get(), i) == SQLITE_NULL) return false;
  out = v;
  return true;
}

bool SqliteStatement::DoubleIfPresent(int i, double& out) const {
  const double v = sqlite3_column_double(stmt_.get(), i);
  if (v == 0 && sqlite3_column_type(stmt_.get(), i) == SQLITE_NULL) return false;
  out = v;
  return true;
}

bool SqliteStatement::TextIfPresent(int i, std::string_view& out) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), i));
  if (!p) {
    // NULL, or a value with no text form (an empty blob): the latter reads as empty text
    if (sqlite3_column_type(stmt_.get(), i) == SQLITE_NULL) return false;
    out = {};
    return true;
  }
  out = std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_.get(), i)));
  return true;
}

// The caller guarantees that each offset leads to a live object of exactly the type named by its
// As, since the casts are unchecked. The statement must be on a row.
void SqliteStatement::ReadFields(std::span<const FieldRead> reads, char* base) const {
  using As = FieldRead::As;
  for (const FieldRead& r : reads) {
    void* at = base + r.offset;
    switch (r.as) {
      case As::Int32: IntIfPresent(r.column, *static_cast<std::int32_t*>(at)); break;
      case As::Int64: Int64IfPresent(r.column, *static_cast<std::int64_t*>(at)); break;
      case As::Bool: {
        std::int32_t v;
        // The local v is uninitialised and may be used only when the read succeeded. Integers
        // other than 1, such as 2, store false.
        if (IntIfPresent(r.column, v)) *static_cast<bool*>(at) = v == 1;
        break;
      }
      case As::Double: DoubleIfPresent(r.column, *static_cast<double*>(at)); break;
      case As::Single: {
        // Goes through a double because the engine call writes eight bytes, which would overrun a
        // four-byte float.
        double v;
        if (DoubleIfPresent(r.column, v)) *static_cast<float*>(at) = static_cast<float>(v);
        break;
      }
      case As::Text: {
        std::string_view v;
        // Copies the characters, as the view dies with the next step.
        if (TextIfPresent(r.column, v)) static_cast<std::string*>(at)->assign(v);
        break;
      }
    }
  }
}

// Leaves stmt_ null, so a second call or the destructor has nothing more to release.
void SqliteStatement::Finalize() { stmt_.reset(); }

}  // namespace Tavorine
