#include "Tavorine/Services/Data/Text/CellText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "Platform/Runtime/Errors.h"

namespace Tavorine::CellText {
namespace {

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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

enum class IntResult { Ok, Format, Overflow };

template <class T>
IntResult ReadInteger(std::string_view text, T& out) {
  std::string_view s = Trim(text);
  bool neg = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return IntResult::Format;
  for (char c : s)
    if (!IsDigit(c)) return IntResult::Format;
  // Magnitudes are gathered as unsigned 64-bit, so "-0" reads as 0 for unsigned types too.
  std::uint64_t mag = 0;
  const std::uint64_t cap = std::numeric_limits<std::uint64_t>::max();
  for (char c : s) {
    const unsigned d = static_cast<unsigned>(c - '0');
    if (mag > (cap - d) / 10) return IntResult::Overflow;
    mag = mag * 10 + d;
  }
  using L = std::numeric_limits<T>;
  if constexpr (L::is_signed) {
    const std::uint64_t maxPos = static_cast<std::uint64_t>(L::max());
    if (neg) {
      if (mag > maxPos + 1) return IntResult::Overflow;
      out = mag == maxPos + 1 ? L::min() : static_cast<T>(-static_cast<std::int64_t>(mag));
    } else {
      if (mag > maxPos) return IntResult::Overflow;
      out = static_cast<T>(mag);
    }
  } else {
    if (neg && mag != 0) return IntResult::Overflow;
    if (mag > static_cast<std::uint64_t>(L::max())) return IntResult::Overflow;
    out = static_cast<T>(mag);
  }
  return IntResult::Ok;
}

// Float grammar check; copies the number without blanks, '+' and group separators into `out`.
// Returns false for anything else. `special` is set for the infinity and NaN symbols.
bool CleanFloat(std::string_view text, std::string& out, double& special, bool& isSpecial) {
  std::string_view s = Trim(text);
  out.clear();
  isSpecial = false;
  bool neg = false;
  std::string_view body = s;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    neg = body[0] == '-';
    body.remove_prefix(1);
  }
  if (IEquals(body, "Infinity")) {
    special = neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    isSpecial = true;
    return true;
  }
  if (IEquals(s, "NaN")) {
    special = std::numeric_limits<double>::quiet_NaN();
    isSpecial = true;
    return true;
  }
  if (neg) out.push_back('-');
  std::size_t i = 0;
  bool digits = false;
  while (i < body.size() && (IsDigit(body[i]) || (body[i] == ',' && digits))) {
    if (body[i] != ',') {
      out.push_back(body[i]);
      digits = true;
    }
    ++i;
  }
  if (i < body.size() && body[i] == '.') {
    out.push_back('.');
    ++i;
    while (i < body.size() && IsDigit(body[i])) {
      out.push_back(body[i++]);
      digits = true;
    }
  }
  if (!digits) return false;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    out.push_back('e');
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) out.push_back(body[i++]);
    bool expDigits = false;
    while (i < body.size() && IsDigit(body[i])) {
      out.push_back(body[i++]);
      expDigits = true;
    }
    if (!expDigits) return false;
  }
  return i == body.size();
}

// from_chars reports both overflow and underflow as out of range; tell them apart by the
// decimal exponent of the first significant digit.
bool Overflows(const std::string& n) {
  long pos = 0, firstSig = -1, point = -1;
  std::size_t i = n[0] == '-' ? 1 : 0;
  long exp = 0;
  for (; i < n.size() && n[i] != 'e'; ++i) {
    if (n[i] == '.') {
      point = pos;
      continue;
    }
    if (firstSig < 0 && n[i] != '0') firstSig = pos;
    ++pos;
  }
  if (point < 0) point = pos;
  if (i < n.size()) {
    bool eneg = false;
    for (++i; i < n.size(); ++i) {
      if (n[i] == '-' || n[i] == '+') {
        eneg = n[i] == '-';
        continue;
      }
      if (exp < 100000) exp = exp * 10 + (n[i] - '0');  // saturates: far past any float range
    }
    if (eneg) exp = -exp;
  }
  return firstSig >= 0 && point - firstSig + exp > 0;
}

template <class F>
std::optional<F> ReadFloat(std::string_view text) {
  std::string n;
  double special = 0;
  bool isSpecial = false;
  if (!CleanFloat(text, n, special, isSpecial)) return std::nullopt;
  if (isSpecial) return static_cast<F>(special);
  F v{};
  auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), v);
  if (ec == std::errc::result_out_of_range) {
    const bool neg = n[0] == '-';
    if (Overflows(n)) return neg ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
    return neg ? -F(0) : F(0);
  }
  if (ec != std::errc() || p != n.data() + n.size()) return std::nullopt;
  return v;
}

[[noreturn]] void Bad(std::string_view what, std::string_view text) {
  throw plat::FormatError("Input string was not in a correct format for " + std::string(what) + ": '" +
                          std::string(text) + "'");
}

}  // namespace

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

template <class T>
std::optional<T> TryParseInteger(std::string_view text) {
  T v{};
  return ReadInteger(text, v) == IntResult::Ok ? std::optional<T>(v) : std::nullopt;
}

template <class T>
T ParseInteger(std::string_view text) {
  T v{};
  switch (ReadInteger(text, v)) {
    case IntResult::Ok: return v;
    case IntResult::Overflow:
      throw plat::OverflowError("Value was either too large or too small: '" + std::string(text) + "'");
    case IntResult::Format: break;
  }
  Bad("an integer", text);
}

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

float ParseSingle(std::string_view text) {
  if (auto v = ReadFloat<float>(text)) return *v;
  Bad("a single", text);
}

bool ParseBool(std::string_view text) {
  const std::string_view s = Trim(text);
  if (IEquals(s, "True")) return true;
  if (IEquals(s, "False")) return false;
  throw plat::FormatError("String '" + std::string(text) + "' was not recognized as a valid Boolean.");
}

}  // namespace Tavorine::CellText
