#pragma once
// Invariant-culture text: numbers to and from text, and composite formats
// ("{0}", "{1,-8}", "{1:0.00}", "{0:F0}", "{0:N0}", "{0:D2}", "{0:X2}", dates, GUIDs).
// Rounding to a number of decimals is half away from zero, on the shortest decimal form that
// reads back as the same number (so 1.005 rounds to "1.01" and 2.5 to "3"); a result that rounds
// to zero has no minus sign. Standard number formats: C D E F G N P R X with up to 4 digits of
// precision; custom ones: 0 # . , % ; quotes and '\' (no exponent form). Widths stay below
// 1,000,000.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Platform/Runtime/Value.h"

namespace plat {

std::string ToText(std::int64_t v);
std::string ToText(std::uint64_t v);
std::string ToText(double v);  // shortest round-trip; "1E+15", "1E-05", "NaN", "Infinity"
std::string ToText(float v);
inline std::string ToText(int v) { return ToText(std::int64_t(v)); }
inline std::string ToText(bool v) { return v ? "True" : "False"; }

// Leading and trailing blanks and a sign are allowed; floating point also takes ',' groups in
// the integer part, an exponent, "NaN" and "Infinity"; bool is "true"/"false" in any case.
// TryParse: nullopt on bad text or overflow. Parse: FormatError / OverflowError.
template <class T>
std::optional<T> TryParse(std::string_view text);
template <class T>
T Parse(std::string_view text);

// One value with a format specifier (the part after ':' in a composite item).
std::string FormatValue(const Value& v, std::string_view fmtSpec);
// FormatError when an item is malformed or names a missing argument.
std::string Format(std::string_view composite, std::span<const Value> args);

template <class... A>
std::string Format(std::string_view composite, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return Format(composite, std::span<const Value>());
  } else {
    const Value vs[] = {Value(args)...};
    return Format(composite, std::span<const Value>(vs));
  }
}

}  // namespace plat
