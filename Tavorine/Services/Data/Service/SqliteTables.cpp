/*
 * Serves each record type from one shared database connection. Open must run before a type is
 * first queried, since creating a table without a connection throws. Single records are selected
 * anew on each call, while the full list is cached in its table until Shut.
 */
#include "Tavorine/Services/Data/Service/SqliteTables.h"

#include <filesystem>

#include "Platform/Base/Console.h"
#include "Tavorine/Services/Data/Sqlite/SqliteError.h"

namespace Tavorine {

void SqliteTables::Open() {
  dbPath_ = (std::filesystem::path(settings_.contentFolder) / "Config.bytes").string();
  std::error_code ec;
  if (!std::filesystem::exists(dbPath_, ec)) plat::Console::Error("数据库文件不存在");
  // Only this service uses the connection, on the main thread: the engine's mutex is not needed.
  db_ = std::make_unique<OrmConnection>(dbPath_, settings_.passPhrase, SqliteConnection::Mode::ReadWriteCreate,
                                        settings_.make, SqliteConnection::Threads::OwnerOnly);
}

void SqliteTables::Shut() {
  // Tables go first: their SQLiteORM objects point into the connection and its mappings.
  DataTables::Shut();
  db_.reset();
}

std::unique_ptr<ITable> SqliteTables::CreateTable(const plat::Type& type) {
  if (!db_) throw SqliteError(21 /* SQLITE_MISUSE */, "database is not open");
  return std::make_unique<TableSqlite>(db_->ORM(type));
}

plat::Value TableSqlite::QueryRecord(std::int32_t id) {
  const plat::Value key(id);
  return sQLiteORM.ExecuteRow(std::span<const plat::Value>(&key, 1));
}

const std::vector<plat::Value>& TableSqlite::QueryRecords() {
  // Assigned only after the whole list has been read, so an exception leaves it empty.
  if (!records) records = sQLiteORM.ExecuteList();
  return *records;
}

}  // namespace Tavorine
