// tav-tables <tables-dir> <content-dir>
// Reads every <RecordType>.csv of <tables-dir> and writes, under <content-dir>, the scrambled
// binary tables Config/Bin/<Table>.bin and the encrypted database Config.bytes, keyed with the
// build's configuration pass phrase.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "Tavorine/Services/Data/Authoring/ConfigWriter.h"
#include "Tavorine/Services/Data/Authoring/SourceTable.h"
#include "Tavorine/Services/Data/Sqlite/ConfigPassPhrase.h"
#include "tools/common/CommandLine.h"

namespace fs = std::filesystem;

// All tables are loaded into memory before the first write, and both outputs are then built from
// that one set: first a binary file per table, then a single database holding them together. An
// exception derived from std::exception, from loading or writing, ends the run with its message
// and exit code 1. Files written before that point are not removed here.
int main(int argc, char** argv) {
  CLI::App app("Builds the binary tables and the configuration database from authored CSV tables.", "tav-tables");
  tav::cli::AddVersion(app);
  std::string tablesDir;
  fs::path content;
  app.add_option("tables-dir", tablesDir, "The folder of <RecordType>.csv tables")->required();
  app.add_option("content-dir", content, "The content folder to write into")->required();
  if (auto code = tav::cli::Parse(app, "<tables-dir> <content-dir>", argc, argv)) return *code;
  try {
    const auto tables = Tavorine::LoadCsvTables(tablesDir);
    // Checked before the writes, so a folder without tables leaves the content folder untouched.
    if (tables.empty()) {
      std::fprintf(stderr, "tav-tables: no .csv tables in %s\n", tablesDir.c_str());
      return 1;
    }
    for (const auto& t : tables) Tavorine::WriteBinaryTable(t, content / "Config" / "Bin");
    Tavorine::WriteConfigDatabase(tables, content / "Config.bytes", Tavorine::kDefaultConfigPassPhrase);
    // Reported only after both kinds of output are written, so these counts never precede a failed
    // write.
    for (const auto& t : tables)
      std::printf("tav-tables: %s: %zu records, %zu columns\n", t.recordType.c_str(), t.rows.size(), t.columns.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tav-tables: %s\n", e.what());
    return 1;
  }
  return 0;
}
