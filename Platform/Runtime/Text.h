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

// How a shortest text treats a negative zero: "0" (the composite formats') or "-0" (texts that
// must read back to the same bits, as stored values do).
enum class NegativeZero { Unsigned, Signed };

std::string ToText(std::int64_t v);
std::string ToText(std::uint64_t v);
// Shortest round-trip; "1E+15", "1E-05", "NaN", "Infinity", "-Infinity". Scientific once the
// exponent reaches the type's digits (15 for double, 7 for float) or the shortest digits'
// count, whichever is more, or falls below -4.
std::string ToText(double v, NegativeZero zero = NegativeZero::Unsigned);
std::string ToText(float v, NegativeZero zero = NegativeZero::Unsigned);
inline std::string ToText(int v) { return ToText(std::int64_t(v)); }
inline std::string ToText(bool v) { return v ? "True" : "False"; }

// The one reader of invariant number text. Every reader takes blanks (tab to return, space)
// around the number and one leading sign. Integers are decimal digits and nothing else.
// Floating point is digits with at most one '.' (".5" and "5." too), an optional exponent
// ("e"/"E", sign, digits) and the words below; no hex, no "inf". It is rounded once from the
// text; a magnitude below the type's smallest is a zero of the text's sign.
// The rules where readers differ (the defaults are TryParse/Parse's):
struct FloatRules {
  bool groups = true;               // ',' after a digit of the integral part: "1,000", "1,2,3"
  bool wordsAnyCase = true;         // "nan", "INFINITY" as well as "NaN", "Infinity"
  bool signedNaN = true;            // "+NaN", "-NaN" are NaN; else only "NaN"
  bool infinitySymbol = true;       // "∞", with a sign too
  bool overflowToInfinity = false;  // beyond the type's range: +-infinity; else Overflow
};
enum class NumberRead { Ok, Bad, Overflow };
template <class F>
NumberRead ReadFloat(std::string_view text, F& out, const FloatRules& rules = {});
template <class I>
NumberRead ReadInteger(std::string_view text, I& out);
std::string_view TrimBlanks(std::string_view s);

// ReadInteger / ReadFloat with the default rules; bool is "true"/"false" in any case.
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
