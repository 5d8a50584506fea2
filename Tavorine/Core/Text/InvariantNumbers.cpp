#include "Tavorine/Core/Text/InvariantNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Tavorine {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  std::string_view s = Trim(text);
  bool neg = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  std::uint64_t mag = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    mag = mag * 10 + static_cast<std::uint64_t>(c - '0');
    if (mag > 2147483648ull) return std::nullopt;
  }
  if (neg) return static_cast<std::int32_t>(-static_cast<std::int64_t>(mag));
  if (mag > 2147483647ull) return std::nullopt;
  return static_cast<std::int32_t>(mag);
}

std::optional<float> ParseFloat(std::string_view text) {
  std::string_view s = Trim(text);
  bool neg = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  float v = 0;
  if (s == "Infinity") {
    v = std::numeric_limits<float>::infinity();
  } else if (s == "NaN") {
    if (neg) return std::nullopt;
    v = std::numeric_limits<float>::quiet_NaN();
  } else {
    // from_chars would also take "inf"/"nan" spellings and hex digits after a sign; allow only
    // digits, one point and an exponent.
    char c0 = s.front();
    if (!((c0 >= '0' && c0 <= '9') || c0 == '.')) return std::nullopt;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  }
  return neg ? -v : v;
}

std::string FormatInt32(std::int32_t v) { return std::to_string(v); }

std::string FormatFloatRoundTrip(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;  // 32 bytes always hold a float's shortest form
  return std::string(buf, end);
}

}  // namespace Tavorine
