#pragma once
// The query object of one record type on one connection: builds and runs the table selects and
// turns result rows into records. Values are always bound, never written into the SQL text; the
// only names in the text are the type's own table and column names, quoted.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Runtime/Value.h"
#include "Tavorine/Services/Data/Records/Records.h"
#include "Tavorine/Services/Data/Service/TableMapping.h"
#include "Tavorine/Services/Data/Sqlite/SqliteConnection.h"

namespace Tavorine {

class SQLiteORM;

// The connection with what the table readers add: one mapping per record type, and the
// instantiator for the records it creates.
class OrmConnection {
 public:
  OrmConnection(const std::string& path, std::string_view passPhrase, SqliteConnection::Mode mode,
                Instantiator make = DefaultInstantiate,
                SqliteConnection::Threads threads = SqliteConnection::Threads::Serialized);
  SQLiteORM ORM(const plat::Type& type);
  const TableMapping& GetMapping(const plat::Type& type);
  SqliteConnection& Connection() { return conn_; }
  const Instantiator& Make() const { return make_; }
  bool LastExeColNoNull() const { return conn_.LastExeColNoNull(); }
  void SetLastExeColNoNull(bool v) { conn_.SetLastExeColNoNull(v); }
  void Close() { conn_.Close(); }

 private:
  SqliteConnection conn_;
  Instantiator make_;
  std::unordered_map<const plat::Type*, std::unique_ptr<TableMapping>> mappings_;
};

class SQLiteORM {
 public:
  // Where the directly written columns sit in a record of one C++ type, worked out from the
  // first record of a statement and reused while the records' type stays the same.
  struct FieldPlan {
    const plat::Type* type = nullptr;
    std::vector<SqliteStatement::FieldRead> direct;  // by column
    std::vector<int> throughSetter;                 // the other mapped columns, ascending
  };

  explicit SQLiteORM(OrmConnection& conn) : conn_(&conn) {}
  SQLiteORM& MapType(const plat::Type& type);

  void Build(std::string sql, std::span<const plat::Value> args);
  SQLiteORM& Bind(plat::Value value);
  // Prepares CommandText and binds the values at positions 1, 2, ...
  SqliteStatement Prepare();
  void Finalize(SqliteStatement& statement);

  // The record with the key `args[0]` (the first row when the type has no key), or null.
  plat::Value ExecuteRow(std::span<const plat::Value> args);
  std::vector<plat::Value> ExecuteList();

  // Records of a caller's select, one per Next; the statement is finalized at the end or when
  // the sequence goes.
  class RowSequence {
   public:
    RowSequence(RowSequence&&) noexcept = default;
    ~RowSequence();
    std::optional<plat::Value> Next();

   private:
    friend class SQLiteORM;
    RowSequence(SQLiteORM& orm, SqliteStatement st);
    SQLiteORM* orm_;
    std::optional<SqliteStatement> st_;
    std::vector<const TableMapping::Column*> cols_;
    FieldPlan plan_;
  };
  RowSequence ExecuteTable(std::string sql, std::span<const plat::Value> args);

  // Column 0 of the first row (null when there is none), read as the mapped member named like it.
  plat::Value ExecuteCol(std::string sql, std::span<const plat::Value> args);
  std::vector<plat::Value> ExecuteColList(std::string sql, std::span<const plat::Value> args);
  template <class T>
  T ExecuteCol(std::string sql, std::span<const plat::Value> args) {
    plat::Value v = ExecuteCol(std::move(sql), args);
    return v.IsNull() ? T{} : v.template As<T>();
  }

  plat::Value ReadCol(SqliteStatement& st, int index, SqlType columnType, const plat::Type& memberType);
  static bool IsPK(const plat::Member& member) { return member.Is(plat::MemberFlags::PrimaryKey); }

  const std::string& CommandText() const { return commandText_; }
  const TableMapping& Mapping() const { return *mapType_; }

 private:
  std::vector<const TableMapping::Column*> MapColumns(const SqliteStatement& st) const;
  plat::Value ReadRecord(SqliteStatement& st, const std::vector<const TableMapping::Column*>& cols, FieldPlan& plan);
  const TableMapping::Column& ColumnOfResult(const SqliteStatement& st) const;
  plat::Value Read(SqliteStatement& st, int index, SqlType columnType, MemberKind kind, const plat::Type& memberType);

  std::vector<plat::Value> bindings_;
  OrmConnection* conn_;
  const TableMapping* mapType_ = nullptr;
  std::string commandText_;
};

}  // namespace Tavorine
