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

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tav-tables <tables-dir> <content-dir>\n");
    return 2;
  }
  try {
    const fs::path content = argv[2];
    const auto tables = Tavorine::LoadCsvTables(argv[1]);
    if (tables.empty()) {
      std::fprintf(stderr, "tav-tables: no .csv tables in %s\n", argv[1]);
      return 1;
    }
    for (const auto& t : tables) Tavorine::WriteBinaryTable(t, content / "Config" / "Bin");
    Tavorine::WriteConfigDatabase(tables, content / "Config.bytes", Tavorine::kDefaultConfigPassPhrase);
    for (const auto& t : tables)
      std::printf("tav-tables: %s: %zu records, %zu columns\n", t.recordType.c_str(), t.rows.size(), t.columns.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tav-tables: %s\n", e.what());
    return 1;
  }
  return 0;
}
