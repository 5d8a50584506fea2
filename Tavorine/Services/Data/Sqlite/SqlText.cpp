/*
 * Builds the SELECT texts, leaving the key value as a placeholder to be bound.
 */
#include "Tavorine/Services/Data/Sqlite/SqlText.h"

namespace Tavorine::SqlText {

std::string QuoteIdentifier(std::string_view name) {
  std::string q;
  q.reserve(name.size() + 2);
  q.push_back('"');
  for (char c : name) {
    // For example, a"b becomes "a""b", so an embedded quote cannot end the identifier early.
    if (c == '"') q.push_back('"');
    q.push_back(c);
  }
  q.push_back('"');
  return q;
}

std::string SelectAll(std::string_view table) { return "SELECT * FROM " + QuoteIdentifier(table); }

std::string SelectByKey(std::string_view table, std::string_view keyColumn) {
  return SelectAll(table) + " WHERE " + QuoteIdentifier(keyColumn) + "=?";
}

}  // namespace Tavorine::SqlText
