/*
 * Wraps the runtime's number reader and writer so that any failed read comes back as an empty
 * optional.
 */
#include "Tavorine/Core/Text/InvariantNumbers.h"

namespace Tavorine {

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  std::int32_t v = 0;
  return plat::ReadInteger(text, v) == plat::NumberRead::Ok ? std::optional<std::int32_t>(v) : std::nullopt;
}

std::optional<float> ParseFloat(std::string_view text) {
  float v = 0;
  return plat::ReadFloat(text, v, kStoredFloatRules) == plat::NumberRead::Ok ? std::optional<float>(v)
                                                                             : std::nullopt;
}

std::string FormatInt32(std::int32_t v) { return plat::ToText(std::int64_t{v}); }

// Keeps the sign of negative zero: -0.0f becomes "-0", where an unsigned form would lose it.
std::string FormatFloatRoundTrip(float v) { return plat::ToText(v, plat::NegativeZero::Signed); }

}  // namespace Tavorine
