#pragma once
// Helpers of the toolkit text tests: texts from code points and code points in failure messages.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace texttest {

// A text from code units written as numbers (readable tables of presentation forms).
inline std::u16string U(std::initializer_list<std::uint16_t> units) {
  std::u16string s;
  for (auto u : units) s.push_back(static_cast<char16_t>(u));
  return s;
}

// "U+0628 U+FE91 'a'": code units for failure messages.
inline std::string Hex(std::u16string_view s) {
  std::string out;
  char buf[16];
  for (char16_t c : s) {
    if (!out.empty()) out += ' ';
    if (c >= 0x20 && c < 0x7F) {
      out += '\'';
      out += static_cast<char>(c);
      out += '\'';
    } else {
      std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
      out += buf;
    }
  }
  return out;
}

}  // namespace texttest
