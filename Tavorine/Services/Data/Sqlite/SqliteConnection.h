#pragma once
// A connection to an encrypted database file.
#include <memory>
#include <string>
#include <string_view>

#include "Tavorine/Services/Data/Sqlite/SqliteStatement.h"

struct sqlite3;

namespace Tavorine {

class SqliteConnection {
 public:
  enum class Mode { ReadOnly, ReadWriteCreate };
  // Serialized: the engine's own mutex guards the connection (any thread may use it).
  // OwnerOnly: one owner uses it at a time and guards it itself, so the engine takes no mutex.
  enum class Threads { Serialized, OwnerOnly };

  // Opens `path` and keys it with `passPhrase`. An engine open failure raises SqliteError; a wrong
  // pass phrase only shows at the first statement, as the engine's "not a database" error.
  SqliteConnection(const std::string& path, std::string_view passPhrase, Mode mode,
                   Threads threads = Threads::Serialized);
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;
  ~SqliteConnection();

  SqliteStatement Prepare(std::string_view sql);
  // Runs statements without results (used by tools and tests that write databases).
  void Exec(const std::string& sql);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  sqlite3* Handle() const { return db_.get(); }

  // Set by scalar reads: whether the last one produced a value.
  bool LastExeColNoNull() const { return lastExeColNoNull_; }
  void SetLastExeColNoNull(bool v) { lastExeColNoNull_ = v; }

 private:
  struct Closer {
    void operator()(sqlite3* db) const noexcept;
  };
  std::unique_ptr<sqlite3, Closer> db_;
  bool lastExeColNoNull_ = false;
};

}  // namespace Tavorine
