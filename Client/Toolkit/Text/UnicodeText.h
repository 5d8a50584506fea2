#pragma once
// The Unicode services the toolkit texts rely on, per 16-bit code unit (as the interface draws
// them): general-category classes, simple lower-casing, form KC, and UTF-8 at the edges.
// Character data come from ICU; the class table is built once on first use.
#include <cstdint>
#include <string>
#include <string_view>

namespace Client::text {

enum CharClass : std::uint8_t {
  kLower = 1,        // Ll
  kUpper = 2,        // Lu
  kNumber = 4,       // Nd, Nl, No
  kSymbol = 8,       // Sm, Sc, Sk, So
  kPunct = 16,       // Pc, Pd, Ps, Pe, Pi, Pf, Po
  kLetter = 32,      // any L category
  kDigit = 64,       // Nd
  kWhiteSpace = 128, // white space as the runtime's char test sees it
};

namespace detail {
const std::uint8_t* BuildClassTable();
inline const std::uint8_t* ClassTable() {
  static const std::uint8_t* const t = BuildClassTable();
  return t;
}
}  // namespace detail

inline std::uint8_t ClassOf(char16_t c) { return detail::ClassTable()[c]; }
inline bool IsLower(char16_t c) { return ClassOf(c) & kLower; }
inline bool IsUpper(char16_t c) { return ClassOf(c) & kUpper; }
inline bool IsNumber(char16_t c) { return ClassOf(c) & kNumber; }
inline bool IsSymbol(char16_t c) { return ClassOf(c) & kSymbol; }
inline bool IsPunctuation(char16_t c) { return ClassOf(c) & kPunct; }
inline bool IsLetterOrDigit(char16_t c) { return ClassOf(c) & (kLetter | kDigit); }
inline bool IsWhiteSpace(char16_t c) { return ClassOf(c) & kWhiteSpace; }

// Simple lower-case mapping of one code unit (surrogate halves map to themselves).
char16_t ToLower(char16_t c);
// Form KC of the text; a lone surrogate is kept as it is.
std::u16string NormalizeKC(std::u16string_view s);

// Invalid UTF-8 becomes U+FFFD; a lone surrogate half becomes U+FFFD in UTF-8.
std::u16string FromUtf8(std::string_view s);
std::string ToUtf8(std::u16string_view s);

}  // namespace Client::text
