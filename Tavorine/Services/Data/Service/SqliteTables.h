#pragma once
// The tables of DataServiceSQLite: every record type is one table of the encrypted database
// "Config.bytes" in the read-only content folder.
#include <memory>
#include <optional>
#include <string>

#include "Tavorine/Services/Data/Service/DataTables.h"
#include "Tavorine/Services/Data/Service/SQLiteORM.h"
#include "Tavorine/Services/Data/Sqlite/ConfigPassPhrase.h"

namespace Tavorine {

struct SqliteTablesSettings {
  std::string contentFolder;
  // A setting (default: the build's), so that the key is not fixed in code.
  std::string passPhrase = std::string(kDefaultConfigPassPhrase);
  Instantiator make = DefaultInstantiate;
};

class SqliteTables final : public DataTables {
 public:
  explicit SqliteTables(SqliteTablesSettings settings) : settings_(std::move(settings)) {}
  DataMode GetDataMode() const override { return DataMode::SQLite; }

  // Opens the database. A missing file is logged and opened anyway, so it reads as an empty
  // database whose every query fails with the engine's missing-table error; an open failure
  // raises SqliteError.
  void Open();
  void Shut() override;
  bool IsOpen() const { return db_ != nullptr; }
  const std::string& dbPath() const { return dbPath_; }
  OrmConnection* Connection() { return db_.get(); }

 protected:
  std::unique_ptr<ITable> CreateTable(const plat::Type& type) override;

 private:
  SqliteTablesSettings settings_;
  std::string dbPath_;
  std::unique_ptr<OrmConnection> db_;
};

class TableSqlite final : public ITable {
 public:
  explicit TableSqlite(SQLiteORM orm) : sQLiteORM(std::move(orm)) {}
  // A keyed select on every call: each call gives a new record object.
  plat::Value QueryRecord(std::int32_t id) override;
  // Read once and kept; a failed read keeps nothing, so the next call runs it again.
  const std::vector<plat::Value>& QueryRecords() override;

 private:
  SQLiteORM sQLiteORM;
  std::optional<std::vector<plat::Value>> records;
};

}  // namespace Tavorine
