#pragma once
// How one authored column is stored in the configuration database.
#include <string>
#include <string_view>

namespace Tavorine {

class SqliteStatement;

class ColumnWriter {
 public:
  // ContentError for a type text that names nothing storable.
  explicit ColumnWriter(std::string_view typeText);

  // The column's declared type in CREATE TABLE.
  const char* SqlType() const;
  // Binds `cell` at `pos`; plat::FormatError / OverflowError when the cell does not hold the type.
  void Bind(SqliteStatement& st, int pos, std::string_view cell) const;

 private:
  enum class Kind { Int, Bool, Real, Text, Date, Ticks, Guid, Blob, List, Json };
  static Kind KindOf(std::string_view t, bool& ok);
  std::string ToJsonElement(std::string_view piece) const;

  Kind kind_;
  Kind element_ = Kind::Text;  // lists
  std::string typeText_;
  std::string elementText_;
};

}  // namespace Tavorine
