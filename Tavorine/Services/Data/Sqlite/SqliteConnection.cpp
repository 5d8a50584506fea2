/*
 * Opens and keys a database handle, then compiles or runs SQL on it. The handle belongs to db_,
 * and error messages are copied out before it is closed because the engine owns their text.
 */
#include "Tavorine/Services/Data/Sqlite/SqliteConnection.h"

#include <climits>

#include "Tavorine/Services/Data/Sqlite/Sqlite.h"
#include "Tavorine/Services/Data/Sqlite/SqliteError.h"

namespace Tavorine {

// With close_v2, statements still alive keep the handle's resources until the last is finalized,
// so they may outlast Close.
void SqliteConnection::Closer::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }

SqliteConnection::SqliteConnection(const std::string& path, std::string_view passPhrase, Mode mode, Threads threads) {
  int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  flags |= threads == Threads::OwnerOnly ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX;
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // The engine can hand back a handle even when opening fails, so it is owned before the result is
  // checked.
  db_.reset(raw);
  if (rc != SQLITE_OK) {
    // Without a handle there is no errmsg to ask for, so the text comes from the code.
    const std::string msg = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    db_.reset();
    throw SqliteError(rc, msg);
  }
  if (passPhrase.size() > INT_MAX) throw SqliteError(SQLITE_MISUSE, "pass phrase too long");
  const int krc = sqlite3_key(raw, passPhrase.data(), static_cast<int>(passPhrase.size()));
  if (krc != SQLITE_OK) {
    const std::string msg = sqlite3_errmsg(raw);
    db_.reset();
    throw SqliteError(krc, msg);
  }
}

SqliteConnection::~SqliteConnection() = default;

SqliteStatement SqliteConnection::Prepare(std::string_view sql) {
  if (!db_) throw SqliteError(SQLITE_MISUSE, "database is closed");
  if (sql.size() > INT_MAX) throw SqliteError(SQLITE_TOOBIG, "statement too long");
  sqlite3_stmt* stmt = nullptr;
  // Compiles just the first statement in the text; the tail is not reported.
  const int rc = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    throw SqliteError(rc, sqlite3_errmsg(db_.get()));
  }
  return SqliteStatement(db_.get(), stmt);
}

void SqliteConnection::Exec(const std::string& sql) {
  if (!db_) throw SqliteError(SQLITE_MISUSE, "database is closed");
  char* err = nullptr;
  const int rc = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    // The engine allocated this message, so it is copied before being freed.
    const std::string msg = err ? err : sqlite3_errmsg(db_.get());
    sqlite3_free(err);
    throw SqliteError(rc, msg);
  }
}

void SqliteConnection::Close() { db_.reset(); }

}  // namespace Tavorine
