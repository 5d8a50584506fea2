#pragma once
// The statements of the table readers. Identifiers come only from record type descriptors and
// are quoted, with embedded quotes doubled, so no name can change the statement.
#include <string>
#include <string_view>

namespace Tavorine::SqlText {

std::string QuoteIdentifier(std::string_view name);
// SELECT * FROM "<table>"
std::string SelectAll(std::string_view table);
// SELECT * FROM "<table>" WHERE "<key>"=?
std::string SelectByKey(std::string_view table, std::string_view keyColumn);

}  // namespace Tavorine::SqlText
