/*
 * Builds each output completely under a ".tmp" name and then swaps it in with Replace. The binary
 * path encodes a table in memory, scrambles the bytes and writes them in one go. The database path
 * creates a table and a key index for each source table, then fills it through one prepared
 * insert, all within a single transaction.
 */
#include "Tavorine/Services/Data/Authoring/ConfigWriter.h"

#include <fstream>
#include <stdexcept>

#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Core/Errors.h"
#include "Tavorine/Services/Data/Authoring/ColumnWriter.h"
#include "Tavorine/Services/Data/Binary/BinaryTable.h"
#include "Tavorine/Services/Data/Sqlite/SqlText.h"
#include "Tavorine/Services/Data/Sqlite/SqliteConnection.h"

namespace fs = std::filesystem;

namespace Tavorine {
namespace {

// Both paths share a directory, so the rename stays on one file system and replaces an existing
// target. The cleanup reuses `ec` so that its own failure cannot hide the ContentError.
void Replace(const fs::path& tmp, const fs::path& target) {
  std::error_code ec;
  fs::rename(tmp, target, ec);
  if (ec) {
    fs::remove(tmp, ec);
    throw ContentError("cannot replace " + target.string());
  }
}

}  // namespace

void WriteBinaryTable(const SourceTable& table, const fs::path& binDir) {
  const std::string name = table.TableName();
  // TableName is empty for a record type of six characters or fewer, and an empty name fails this
  // test too.
  if (!IsSafeName(name)) throw ContentError("table name '" + name + "' must be letters, digits and '_'");
  auto bytes = EncodeBinaryTable(table.rows, table.columns.size());
  FileScrambler::Encrypt(bytes);
  fs::create_directories(binDir);
  const fs::path target = binDir / (name + ".bin");
  fs::path tmp = target;
  tmp += ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a full disk may only show in the stream state after
    // this call.
    o.close();
    if (!o) {
      std::error_code ec;
      fs::remove(tmp, ec);
      throw ContentError("cannot write " + tmp.string());
    }
  }
  Replace(tmp, target);
}

void WriteConfigDatabase(const std::vector<SourceTable>& tables, const fs::path& dbPath, std::string_view passPhrase) {
  fs::path tmp = dbPath;
  tmp += ".tmp";
  std::error_code ec;
  // A leftover from an interrupted run would otherwise be opened as an existing database, and
  // CREATE TABLE could fail on it.
  fs::remove(tmp, ec);
  if (!dbPath.parent_path().empty()) fs::create_directories(dbPath.parent_path());
  try {
    // Scoped to the try block so that the connection is closed before the file is renamed or
    // removed, which Windows can refuse for an open file.
    SqliteConnection db(tmp.string(), passPhrase, SqliteConnection::Mode::ReadWriteCreate);
    db.Exec("BEGIN");
    for (const SourceTable& t : tables) {
      if (!IsSafeName(t.recordType)) throw ContentError("record type '" + t.recordType + "' is not a safe name");
      std::vector<ColumnWriter> cols;
      std::string create = "CREATE TABLE " + SqlText::QuoteIdentifier(t.recordType) + "(";
      std::string insert = "INSERT INTO " + SqlText::QuoteIdentifier(t.recordType) + " VALUES(";
      for (std::size_t c = 0; c < t.columns.size(); ++c) {
        try {
          cols.emplace_back(t.types[c]);
        } catch (const std::exception& e) {
          throw ContentError(t.recordType + "." + t.columns[c] + ": " + e.what());
        }
        create += (c ? ", " : "") + SqlText::QuoteIdentifier(t.columns[c]) + " " + cols.back().SqlType();
        insert += c ? ",?" : "?";
      }
      db.Exec(create + ")");
      // Keyed reads select by the first column, the record key.
      if (!t.columns.empty())
        db.Exec("CREATE INDEX " + SqlText::QuoteIdentifier(t.recordType + "_key") + " ON " +
                SqlText::QuoteIdentifier(t.recordType) + "(" + SqlText::QuoteIdentifier(t.columns[0]) + ")");
      auto st = db.Prepare(insert + ")");
      for (std::size_t r = 0; r < t.rows.size(); ++r) {
        for (std::size_t c = 0; c < cols.size(); ++c) {
          try {
            // Every column is bound for every row, NULL included. This matters because resetting a
            // SQLite statement keeps its old bindings.
            cols[c].Bind(st, static_cast<int>(c + 1), t.rows[r][c]);
          } catch (const std::exception& e) {
            // Records count from 1 after the two heading lines, the same numbering LoadCsvTable
            // uses in its errors.
            throw ContentError(t.recordType + " record " + std::to_string(r + 1) + " column " + t.columns[c] +
                                     ": " + e.what());
          }
        }
        st.Step();
        st.Reset();
      }
    }
    db.Exec("COMMIT");
  } catch (...) {
    fs::remove(tmp, ec);
    throw;
  }
  Replace(tmp, dbPath);
}

}  // namespace Tavorine
