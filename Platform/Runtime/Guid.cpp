/*
 * Converts 128-bit identifiers between their 16 stored bytes and text, and creates random ones.
 * Writing and reading both go through kOrder, which maps a position in the text to a byte index,
 * so what ToString writes in any of its forms TryParse reads back to the same bytes. Parse is
 * TryParse with a thrown FormatError in place of an empty result.
 */
#include "Platform/Runtime/Guid.h"

#include <cctype>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>
#include <openssl/rand.h>

#include "Platform/Runtime/Errors.h"

namespace plat {
namespace {
// Text position of each byte: the first three groups are little-endian.
constexpr int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}
}  // namespace

Guid::Guid(std::span<const std::uint8_t, 16> bytes) { std::memcpy(b_.data(), bytes.data(), 16); }

Guid Guid::NewGuid() {
  // Every GUID from the system's random source: a seeded generator repeats its stream whenever
  // two processes draw the same seed.
  Guid g;
  if (RAND_bytes(g.b_.data(), static_cast<int>(g.b_.size())) != 1) throw std::runtime_error("no random bytes for a GUID");
  g.b_[7] = std::uint8_t((g.b_[7] & 0x0F) | 0x40);  // version 4 (high nibble of the third group)
  // Keeps the low six bits, so the fourth group starts with 8, 9, a or b.
  g.b_[8] = std::uint8_t((g.b_[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return g;
}

std::string Guid::ToString(std::string_view format) const {
  std::string digits;
  // Stored bytes 00 11 22 33 come out as "33221100", since kOrder starts 3, 2, 1, 0.
  for (int i : kOrder) digits += fmt::format("{:02x}", b_[i]);
  if (format == "N" || format == "n") return digits;
  std::string d = digits.substr(0, 8) + '-' + digits.substr(8, 4) + '-' + digits.substr(12, 4) + '-' +
                  digits.substr(16, 4) + '-' + digits.substr(20);
  if (format.empty() || format == "D" || format == "d") return d;
  if (format == "B" || format == "b") return '{' + d + '}';
  if (format == "P" || format == "p") return '(' + d + ')';
  throw FormatError(fmt::format("'{}' is not a GUID format", format));
}

std::optional<Guid> Guid::TryParse(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  // Mismatched brackets are not stripped; the text stays 38 long and fails the length check below.
  if (s.size() == 38 && ((s.front() == '{' && s.back() == '}') || (s.front() == '(' && s.back() == ')')))
    s = s.substr(1, 36);
  bool dashed = s.size() == 36;
  if (!dashed && s.size() != 32) return std::nullopt;
  std::string digits;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (dashed && (i == 8 || i == 13 || i == 18 || i == 23)) {
      if (s[i] != '-') return std::nullopt;
      continue;
    }
    // Checking here means the pairing loop below never sees a -1 from Hex.
    if (Hex(s[i]) < 0) return std::nullopt;
    digits += s[i];
  }
  Guid g;
  for (int k = 0; k < 16; ++k)
    g.b_[kOrder[k]] = std::uint8_t(Hex(digits[2 * k]) * 16 + Hex(digits[2 * k + 1]));
  return g;
}

Guid Guid::Parse(std::string_view text) {
  if (auto g = TryParse(text)) return *g;
  throw FormatError(fmt::format("'{}' is not a valid GUID", text));
}

}  // namespace plat
