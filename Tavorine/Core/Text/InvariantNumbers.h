#pragma once
// Number text of the framework's stored values and log lines, independent of the process locale.
// Thin faces over the runtime's one reader and writer (Platform/Runtime/Text.h) with the rules
// of stored preference values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Runtime/Text.h"

namespace Tavorine {

// Stored float values: blanks, a sign, a decimal point and an exponent; the words "NaN" and
// "Infinity" exactly as the writer spells them. No group separators, no "∞"; a text beyond the
// float range does not parse (a zero when below it).
inline constexpr plat::FloatRules kStoredFloatRules{
    .groups = false, .wordsAnyCase = false, .signedNaN = true, .infinitySymbol = false, .overflowToInfinity = false};

// Decimal integer with white space around it and an optional leading sign; nothing else.
std::optional<std::int32_t> ParseInt32(std::string_view text);
// Float under kStoredFloatRules.
std::optional<float> ParseFloat(std::string_view text);

std::string FormatInt32(std::int32_t v);
// The shortest text that reads back to the same float, in the runtime's round-trip form
// ("0.1", "1E-07", "-0", "NaN", "-Infinity").
std::string FormatFloatRoundTrip(float v);

}  // namespace Tavorine
