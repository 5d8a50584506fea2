/*
 * Converts cell text to numbers and bools on top of the platform's readers. The Try forms turn
 * every failure into an empty optional, while the Parse forms throw. Integer parsing separates
 * overflow from malformed text; floating-point parsing needs no such case because its rules turn
 * overflow into infinity.
 */
#include "Tavorine/Services/Data/Text/CellText.h"

#include <string>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Text.h"

namespace Tavorine::CellText {
namespace {

// Folds ASCII letters only, so the result does not depend on the locale and other bytes must match
// exactly.
bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Cells are read by the runtime's one number reader; these are the rules where cells differ
// from its defaults: only an unsigned "NaN", no "∞", and a magnitude beyond the type's range is
// an infinity of its sign.
constexpr plat::FloatRules kCellFloatRules{
    .groups = true, .wordsAnyCase = true, .signedNaN = false, .infinitySymbol = false, .overflowToInfinity = true};

template <class F>
std::optional<F> ReadFloat(std::string_view text) {
  F v{};
  return plat::ReadFloat(text, v, kCellFloatRules) == plat::NumberRead::Ok ? std::optional<F>(v) : std::nullopt;
}

// Being noreturn, it can end a function that returns a value without a dummy return.
[[noreturn]] void Bad(std::string_view what, std::string_view text) {
  throw plat::FormatError("Input string was not in a correct format for " + std::string(what) + ": '" +
                          std::string(text) + "'");
}

}  // namespace

std::string_view Trim(std::string_view s) { return plat::TrimBlanks(s); }

template <class T>
std::optional<T> TryParseInteger(std::string_view text) {
  T v{};
  return plat::ReadInteger(text, v) == plat::NumberRead::Ok ? std::optional<T>(v) : std::nullopt;
}

// As an unsigned 8-bit integer, "300" raises OverflowError and "abc" raises FormatError.
template <class T>
T ParseInteger(std::string_view text) {
  T v{};
  switch (plat::ReadInteger(text, v)) {
    case plat::NumberRead::Ok: return v;
    case plat::NumberRead::Overflow:
      throw plat::OverflowError("Value was either too large or too small: '" + std::string(text) + "'");
    case plat::NumberRead::Bad: break;
  }
  Bad("an integer", text);
}

// The template bodies live in this source file, so each integer type used elsewhere must be
// instantiated here or linking fails.
#define TAV_INT(T)                                                 \
  template std::optional<T> TryParseInteger<T>(std::string_view); \
  template T ParseInteger<T>(std::string_view);
TAV_INT(std::int8_t)
TAV_INT(std::uint8_t)
TAV_INT(std::int16_t)
TAV_INT(std::uint16_t)
TAV_INT(std::int32_t)
TAV_INT(std::uint32_t)
TAV_INT(std::int64_t)
TAV_INT(std::uint64_t)
#undef TAV_INT

std::optional<double> TryParseDouble(std::string_view text) { return ReadFloat<double>(text); }

double ParseDouble(std::string_view text) {
  if (auto v = ReadFloat<double>(text)) return *v;
  Bad("a double", text);
}

// Reads straight into a float, so float's range decides: "1e39" is infinity here but finite in
// ParseDouble.
float ParseSingle(std::string_view text) {
  if (auto v = ReadFloat<float>(text)) return *v;
  Bad("a single", text);
}

// Accepts "TRUE" or "false" in any case with blanks around it. Numbers are refused, so "1" throws,
// and so does empty text; callers handle empty cells first.
bool ParseBool(std::string_view text) {
  const std::string_view s = Trim(text);
  if (IEquals(s, "True")) return true;
  if (IEquals(s, "False")) return false;
  throw plat::FormatError("String '" + std::string(text) + "' was not recognized as a valid Boolean.");
}

}  // namespace Tavorine::CellText
