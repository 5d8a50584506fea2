/*
 * Reads authored CSV files into SourceTable values and rejects malformed ones with an error naming
 * the file. The first line gives column names, the second their types, and the rest records.
 * Loading checks that types and every record have as many cells as there are columns, which lets
 * the writers index them by column.
 */
#include "Tavorine/Services/Data/Authoring/SourceTable.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Tavorine/Core/Errors.h"
#include "Tavorine/Services/Data/Authoring/Csv.h"

namespace Tavorine {

// Removes the six letters of "Define", so ItemDefine becomes Item.
std::string SourceTable::TableName() const {
  return recordType.size() > 6 ? recordType.substr(0, recordType.size() - 6) : std::string();
}

bool IsSafeName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

SourceTable LoadCsvTable(const std::filesystem::path& file) {
  // Returns the error rather than throwing it, so each use reads as a throw and visibly ends the
  // function.
  auto fail = [&](const std::string& why) { return ContentError(file.string() + ": " + why); };
  std::ifstream in(file, std::ios::binary);
  if (!in) throw fail("cannot read");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SourceTable t;
  t.recordType = file.stem().string();
  if (!IsSafeName(t.recordType) || !t.recordType.ends_with("Define") || t.recordType.size() == 6)
    throw fail("the file name must be a record type name ending in Define, of letters, digits and '_'");
  std::vector<std::vector<std::string>> lines;
  try {
    lines = ParseCsv(text);
  } catch (const CsvError& e) {
    throw fail(e.what());
  }
  // Two lines are enough: the result is then a table without records.
  if (lines.size() < 2) throw fail("needs a line of column names and a line of types");
  t.columns = std::move(lines[0]);
  t.types = std::move(lines[1]);
  if (t.types.size() != t.columns.size()) throw fail("the types line has a different number of cells");
  for (const auto& c : t.columns)
    if (!IsSafeName(c)) throw fail("column name '" + c + "' must be letters, digits and '_'");
  // Record numbers start at 1, so lines[2] is reported as record 1.
  for (std::size_t r = 2; r < lines.size(); ++r) {
    if (lines[r].size() != t.columns.size())
      throw fail("record " + std::to_string(r - 1) + " has " + std::to_string(lines[r].size()) + " cells, not " +
                 std::to_string(t.columns.size()));
    t.rows.push_back(std::move(lines[r]));
  }
  return t;
}

// One bad file ends the whole load, because its exception is not caught here.
std::vector<SourceTable> LoadCsvTables(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".csv") files.push_back(e.path());
  // Directory iteration has no fixed order; sorting keeps the table order the same from run to
  // run.
  std::sort(files.begin(), files.end());
  std::vector<SourceTable> tables;
  for (const auto& f : files) tables.push_back(LoadCsvTable(f));
  return tables;
}

}  // namespace Tavorine
