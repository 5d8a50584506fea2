#pragma once
// A configuration table as authored: a CSV file named after its record type, whose first line
// names the columns and whose second line gives their types; every further line is a record.
//
// Types: int, long, uint, short, ushort, byte, sbyte, bool, float, double, decimal, string,
// TimeSpan, DateTime, Guid, byte[], List<T> or T[] of those, and any other name
// for a structure written as JSON.
#include <filesystem>
#include <string>
#include <vector>

namespace Tavorine {

struct SourceTable {
  std::string recordType;  // e.g. "AudioInfoDefine"
  std::vector<std::string> columns;
  std::vector<std::string> types;
  std::vector<std::vector<std::string>> rows;

  // The binary table's name: the record type without its "Define" suffix.
  std::string TableName() const;
};

// Names that end up in paths and statements: letters, digits and '_' only.
bool IsSafeName(std::string_view name);

// ContentError naming the file and what is wrong with it.
SourceTable LoadCsvTable(const std::filesystem::path& file);
// Every *.csv of `dir`, sorted by file name.
std::vector<SourceTable> LoadCsvTables(const std::filesystem::path& dir);

}  // namespace Tavorine
