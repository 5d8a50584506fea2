/*
 * Stores text cells in SQLite according to a column's declared type. The constructor sorts the
 * type text into a Kind once, and throws if nothing fits; SqlType and Bind then both work from
 * that Kind, so the declared column type and the bound values agree. List columns also keep an
 * element kind, which ToJsonElement uses for each piece of the cell.
 */
#include "Tavorine/Services/Data/Authoring/ColumnWriter.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "Platform/Runtime/DateTime.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Guid.h"
#include "Tavorine/Core/Errors.h"
#include "Tavorine/Services/Data/Sqlite/SqliteStatement.h"
#include "Tavorine/Services/Data/Text/CellText.h"

namespace Tavorine {
namespace {

// Parses at the declared width, so 300 in a byte column is an error rather than a stored 300.
// Callers pass only names that KindOf maps to Int, which leaves sbyte for the last line.
std::int64_t ParseIntOfType(std::string_view type, std::string_view cell) {
  using namespace CellText;
  if (type == "int") return ParseInteger<std::int32_t>(cell);
  if (type == "long") return ParseInteger<std::int64_t>(cell);
  if (type == "uint") return ParseInteger<std::uint32_t>(cell);
  if (type == "short") return ParseInteger<std::int16_t>(cell);
  if (type == "ushort") return ParseInteger<std::uint16_t>(cell);
  if (type == "byte") return ParseInteger<std::uint8_t>(cell);
  return ParseInteger<std::int8_t>(cell);  // sbyte
}

std::string JsonString(std::string_view s) {
  std::string o = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': o += "\\\""; break;
      case '\\': o += "\\\\"; break;
      case '\n': o += "\\n"; break;
      case '\r': o += "\\r"; break;
      case '\t': o += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          o += buf;
        } else {
          o.push_back(static_cast<char>(c));
        }
    }
  }
  return o + "\"";
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, so
// 0.1 stays 0.1, whatever the locale. It adds no terminator, hence the end pointer.
std::string ShortestDouble(double d) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

}  // namespace

// Knows single values only. For lists and structure names it clears `ok`, and the constructor then
// ignores the returned kind.
ColumnWriter::Kind ColumnWriter::KindOf(std::string_view t, bool& ok) {
  ok = true;
  for (const char* i : {"int", "long", "uint", "short", "ushort", "byte", "sbyte"})
    if (t == i) return Kind::Int;
  if (t == "bool") return Kind::Bool;
  if (t == "float" || t == "double" || t == "decimal") return Kind::Real;
  if (t == "string") return Kind::Text;
  if (t == "DateTime") return Kind::Date;
  if (t == "TimeSpan") return Kind::Ticks;
  if (t == "Guid") return Kind::Guid;
  if (t == "byte[]") return Kind::Blob;
  ok = false;
  return Kind::Json;
}

ColumnWriter::ColumnWriter(std::string_view typeText) : typeText_(typeText) {
  bool known = false;
  kind_ = KindOf(typeText, known);
  if (known) return;
  std::string_view element;
  // For "List<int>" this takes 9 - 6 = 3 characters from position 5, and for "int[]" the first 5 -
  // 2 = 3, giving "int" both times. "byte[]" has already returned as a blob.
  if (typeText.starts_with("List<") && typeText.ends_with(">"))
    element = typeText.substr(5, typeText.size() - 6);
  else if (typeText.ends_with("[]"))
    element = typeText.substr(0, typeText.size() - 2);
  if (!element.empty()) {
    kind_ = Kind::List;
    elementText_ = std::string(element);
    bool elementKnown = false;
    element_ = KindOf(element, elementKnown);
    // KindOf recognises no list forms, so a nested list such as List<int[]> is refused here, as is
    // a list of structures.
    if (!elementKnown || element_ == Kind::Blob || element_ == Kind::Date || element_ == Kind::Guid)
      throw ContentError("unsupported list element type '" + elementText_ +
                         "': a list holds numbers, bool, string or TimeSpan");
    return;
  }
  // Only a bare name may remain. "List<>" and "[]" have an empty element and end up here too, as
  // does a form like Dictionary<int,string>.
  if (typeText.empty() || typeText.find_first_of("<>[], ") != std::string_view::npos)
    throw ContentError("unsupported column type '" + typeText_ +
                       "': use a number type, bool, string, DateTime, TimeSpan, Guid, byte[], List<T> or a structure name");
  kind_ = Kind::Json;  // a structure, written as JSON text
}

// SQLite converts values towards the declared type, so these match what Bind stores. In a TEXT
// column the string "007" keeps its zeros; a numeric column would turn it into 7.
const char* ColumnWriter::SqlType() const {
  switch (kind_) {
    case Kind::Int:
    case Kind::Bool:
    case Kind::Ticks: return "INTEGER";
    case Kind::Real: return "REAL";
    case Kind::Blob: return "BLOB";
    default: return "TEXT";
  }
}

// A list cell is split at '|' like the binary tables do; each piece becomes a JSON element
// (an empty numeric piece reads as 0 there, so it is written as 0 here).
std::string ColumnWriter::ToJsonElement(std::string_view piece) const {
  switch (element_) {
    case Kind::Int: return piece.empty() ? "0" : std::to_string(ParseIntOfType(elementText_, piece));
    case Kind::Real: return piece.empty() ? "0" : ShortestDouble(CellText::ParseDouble(piece));
    case Kind::Bool: return piece.empty() || CellText::ParseBool(piece) ? "true" : "false";
    // Strings and TimeSpan pieces are both written as quoted text; the TimeSpan is not turned into
    // ticks as it is in a column of its own.
    default: return JsonString(piece);
  }
}

// `pos` counts from 1, as SQLite parameters do. Text and Blob skip the NULL case because an empty
// cell is a value for them.
void ColumnWriter::Bind(SqliteStatement& st, int pos, std::string_view cell) const {
  // An empty list is NULL too: the reader refuses "[]", which reads as nothing.
  if (cell.empty() && kind_ != Kind::Text && kind_ != Kind::Blob) {
    st.BindNull(pos);
    return;
  }
  switch (kind_) {
    case Kind::Int: st.Bind(pos, ParseIntOfType(typeText_, cell)); return;
    case Kind::Bool: st.Bind(pos, std::int64_t{CellText::ParseBool(cell) ? 1 : 0}); return;
    case Kind::Real: st.Bind(pos, CellText::ParseDouble(cell)); return;
    case Kind::Ticks: st.Bind(pos, plat::TimeSpan::Parse(cell).Ticks()); return;
    case Kind::Date:  // stored as written, once it is known to read back
      plat::DateTime::Parse(cell);
      st.Bind(pos, cell);
      return;
    case Kind::Guid:
      // Parsed only for the exception; the text itself is stored.
      plat::Guid::Parse(cell);
      st.Bind(pos, cell);
      return;
    case Kind::Blob:
      st.BindBlob(pos, {reinterpret_cast<const std::uint8_t*>(cell.data()), cell.size()});
      return;
    case Kind::List: {
      std::string json = "[";
      // For List<int> the cell "1||3" gives [1,0,3]. A trailing bar adds one more empty piece, so
      // "1|" gives [1,0].
      for (std::size_t start = 0;;) {
        const std::size_t bar = cell.find('|', start);
        json += ToJsonElement(cell.substr(start, bar == std::string_view::npos ? cell.npos : bar - start));
        if (bar == std::string_view::npos) break;
        json += ',';
        start = bar + 1;
      }
      st.Bind(pos, std::string_view(json += "]"));
      return;
    }
    // Strings and structures are bound as written, so nothing here checks that a structure cell is
    // valid JSON.
    default: st.Bind(pos, cell); return;
  }
}

}  // namespace Tavorine
