#pragma once
// Hexadecimal digits, the one table of the project: digit values for parsers, and bytes as two
// digits (lower case for digests and identifiers, upper case where a format asks for it).
#include <cstdint>
#include <span>
#include <string>

namespace plat::hex {

enum class Case { Lower, Upper };

// 0-15, or -1 when `c` is not a hexadecimal digit (either case).
constexpr int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char Digit(unsigned v, Case letters = Case::Lower) {
  return (letters == Case::Upper ? "0123456789ABCDEF" : "0123456789abcdef")[v & 15];
}

inline void AppendByte(std::string& out, std::uint8_t b, Case letters = Case::Lower) {
  out += Digit(b >> 4, letters);
  out += Digit(b, letters);
}

// Two digits per byte, nothing between.
inline std::string Encode(std::span<const std::uint8_t> bytes, Case letters = Case::Lower) {
  std::string s;
  s.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) AppendByte(s, b, letters);
  return s;
}

}  // namespace plat::hex
