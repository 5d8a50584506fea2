/*
 * Answers character-class questions from a precomputed table and hands lower-casing, normalisation
 * and UTF-8 conversion to ICU. The table has one byte of flags for each 16-bit code unit, so the
 * inline tests in the header cost one array read. The conversions size their buffers for the worst
 * case first and shrink them to the length ICU reports. When ICU fails, the converters return an
 * empty string and NormalizeKC returns its input.
 */
#include "Client/Toolkit/Text/UnicodeText.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <array>
#include <stdexcept>

namespace Client::text {

namespace {

// Flags combine, so a lower-case letter answers both the kLower and the kLetter test. Surrogate
// halves, marks and controls fall to the default and get no category flag.
std::array<std::uint8_t, 65536> BuildClasses() {
  std::array<std::uint8_t, 65536> t{};
  for (UChar32 c = 0; c < 65536; ++c) {
    std::uint8_t f = 0;
    switch (u_charType(c)) {
      case U_LOWERCASE_LETTER: f = kLower | kLetter; break;
      case U_UPPERCASE_LETTER: f = kUpper | kLetter; break;
      case U_TITLECASE_LETTER:
      case U_MODIFIER_LETTER:
      case U_OTHER_LETTER: f = kLetter; break;
      case U_DECIMAL_DIGIT_NUMBER: f = kNumber | kDigit; break;
      case U_LETTER_NUMBER:
      case U_OTHER_NUMBER: f = kNumber; break;
      case U_MATH_SYMBOL:
      case U_CURRENCY_SYMBOL:
      case U_MODIFIER_SYMBOL:
      case U_OTHER_SYMBOL: f = kSymbol; break;
      case U_CONNECTOR_PUNCTUATION:
      case U_DASH_PUNCTUATION:
      case U_START_PUNCTUATION:
      case U_END_PUNCTUATION:
      case U_INITIAL_PUNCTUATION:
      case U_FINAL_PUNCTUATION:
      case U_OTHER_PUNCTUATION: f = kPunct; break;
      default: break;
    }
    // The runtime's white space: the separator categories plus the controls 9-13, 0x85, 0xA0.
    const int8_t type = u_charType(c);
    // 0xA0 needs no test of its own, being a space separator. The flag is added with |= so that
    // category flags set above survive.
    if (type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR ||
        (c >= 0x09 && c <= 0x0D) || c == 0x85)
      f |= kWhiteSpace;
    t[static_cast<std::size_t>(c)] = f;
  }
  return t;
}

// The array has static storage, so the pointer that detail::ClassTable keeps stays valid after
// this returns.
const std::array<std::uint8_t, 65536>& Classes() {
  static const std::array<std::uint8_t, 65536> t = BuildClasses();
  return t;
}

const icu::Normalizer2& Nfkc() {
  // ICU owns this instance; it must not be deleted.
  UErrorCode e = U_ZERO_ERROR;
  const icu::Normalizer2* n = icu::Normalizer2::getNFKCInstance(e);
  if (U_FAILURE(e) || !n) throw std::runtime_error("ICU: no NFKC normaliser");
  return *n;
}

}  // namespace

namespace detail {
const std::uint8_t* BuildClassTable() { return Classes().data(); }
}

char16_t ToLower(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const UChar32 l = u_tolower(c);
  // A mapping that does not fit one code unit is dropped and the character returned as it was.
  return l <= 0xFFFF ? static_cast<char16_t>(l) : c;
}

std::u16string NormalizeKC(std::u16string_view s) {
  static const icu::Normalizer2& n = Nfkc();
  UErrorCode e = U_ZERO_ERROR;
  // Quick check first: most texts are already in form KC.
  const icu::UnicodeString in(false, reinterpret_cast<const UChar*>(s.data()), static_cast<int32_t>(s.size()));
  // The string built above only aliases the caller's characters, so a text already in form KC
  // costs a single copy, the returned one.
  if (n.isNormalized(in, e) && U_SUCCESS(e)) return std::u16string(s);
  // ICU calls return at once when handed a failure code, so an error from the quick check must be
  // cleared before normalising.
  e = U_ZERO_ERROR;
  const icu::UnicodeString out = n.normalize(in, e);
  if (U_FAILURE(e)) return std::u16string(s);
  return std::u16string(reinterpret_cast<const char16_t*>(out.getBuffer()), static_cast<std::size_t>(out.length()));
}

std::u16string FromUtf8(std::string_view s) {
  // One unit per byte is enough: sequences of one to three bytes give one unit, and four bytes
  // give two.
  std::u16string out(s.size(), u'\0');
  UErrorCode e = U_ZERO_ERROR;
  int32_t len = 0;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &len, s.data(),
                       static_cast<int32_t>(s.size()), 0xFFFD, nullptr, &e);
  // A result that fills the buffer exactly, as plain ASCII does, only raises ICU's "not
  // terminated" warning, which U_FAILURE does not count.
  if (U_FAILURE(e)) return {};
  out.resize(static_cast<std::size_t>(len));
  return out;
}

std::string ToUtf8(std::u16string_view s) {
  // Three bytes per unit is the worst case: a surrogate pair needs four bytes for two units, and a
  // replaced lone half needs three.
  std::string out(s.size() * 3, '\0');
  UErrorCode e = U_ZERO_ERROR;
  int32_t len = 0;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &len, reinterpret_cast<const UChar*>(s.data()),
                     static_cast<int32_t>(s.size()), 0xFFFD, nullptr, &e);
  if (U_FAILURE(e)) return {};
  out.resize(static_cast<std::size_t>(len));
  return out;
}

}  // namespace Client::text
