/*
 * Splits CSV text into rows of fields in one pass, tracking the line number for error messages.
 * Quoted fields are consumed by an inner loop, and endRow closes a row at each line break and once
 * more at the end of the text.
 */
#include "Tavorine/Services/Data/Authoring/Csv.h"

namespace Tavorine {

std::vector<std::vector<std::string>> ParseCsv(std::string_view s) {
  if (s.starts_with("\xEF\xBB\xBF")) s.remove_prefix(3);
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  std::size_t i = 0, line = 1;
  bool any = false;  // the current line has content
  auto endRow = [&] {
    if (any) {
      // The last field has no comma after it, so it is added here; "a," therefore gives two
      // fields, the second empty.
      row.push_back(std::move(field));
      rows.push_back(std::move(row));
    }
    row.clear();
    field.clear();
    any = false;
  };
  while (i < s.size()) {
    const char c = s[i];
    // A quote opens a quoted field only while the field is empty; in 5"x it is an ordinary
    // character.
    if (c == '"' && field.empty()) {
      any = true;
      const std::size_t start = line;
      for (++i;; ++i) {
        if (i >= s.size()) throw CsvError("unterminated quoted field starting on line " + std::to_string(start));
        if (s[i] == '"') {
          if (i + 1 < s.size() && s[i + 1] == '"') {
            field.push_back('"');
            ++i;
            continue;
          }
          ++i;
          break;
        }
        if (s[i] == '\n') ++line;
        field.push_back(s[i]);
      }
      if (i < s.size() && s[i] != ',' && s[i] != '\n' && s[i] != '\r')
        throw CsvError("text after a closing quote on line " + std::to_string(line));
      continue;
    }
    if (c == ',') {
      any = true;
      row.push_back(std::move(field));
      field.clear();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      endRow();
      ++line;
    } else {
      any = true;
      field.push_back(c);
    }
    ++i;
  }
  endRow();
  return rows;
}

}  // namespace Tavorine
