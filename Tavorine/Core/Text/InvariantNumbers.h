#pragma once
// Number text in the invariant culture, independent of the process locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tavorine {

// Decimal integer with white space around it and an optional leading sign; nothing else.
std::optional<std::int32_t> ParseInt32(std::string_view text);
// Float with white space, sign, decimal point and exponent; "NaN", "Infinity", "-Infinity" too.
std::optional<float> ParseFloat(std::string_view text);

std::string FormatInt32(std::int32_t v);
// The shortest text that reads back to the same float.
std::string FormatFloatRoundTrip(float v);

}  // namespace Tavorine
