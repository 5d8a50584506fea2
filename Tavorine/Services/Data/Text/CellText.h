#pragma once
// Table cell texts read in the invariant culture, whatever the process locale, by the runtime's one
// number reader (Platform/Runtime/Text.h) with the cells' rules. Integers allow
// blanks around them and a leading sign; floating-point texts also a '.' decimal point, ','
// group separators in the integral part, an exponent, "NaN" and "Infinity" in any letter case; a
// float beyond its type's range is an infinity of its sign. Malformed text is plat::FormatError,
// an integer out of range plat::OverflowError.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Tavorine::CellText {

// The blanks the invariant culture trims: tab, line feed, vertical tab, form feed, return, space.
constexpr bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
std::string_view Trim(std::string_view s);

template <class T>
std::optional<T> TryParseInteger(std::string_view text);
template <class T>
T ParseInteger(std::string_view text);

std::optional<double> TryParseDouble(std::string_view text);
double ParseDouble(std::string_view text);
// Rounded once, from the decimal text (not through double).
float ParseSingle(std::string_view text);

// "True" or "False" in any letter case.
bool ParseBool(std::string_view text);

}  // namespace Tavorine::CellText
