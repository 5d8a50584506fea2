/*
 * Turns numbers into text and text into numbers without using the locale: '.' is the decimal point
 * and ',' the group separator. For output, Format splits a composite string into items,
 * FormatValue picks the number out of each Value, and FormatNumber sends it to a standard format
 * or to a custom pattern. All of these work on Decimal, a string of digits with a movable point,
 * so rounding and scaling happen in decimal rather than in binary. For input, TryParse and Parse
 * share ParseAny, which relies on IntegerOf and FloatOf to tell malformed text from a value out of
 * range.
 */
#include "Platform/Runtime/Text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>


namespace plat {
namespace {

bool Blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}

// Folds case byte by byte, which is enough for the ASCII words it is compared with here.
bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A decimal number: value = 0.digits x 10^point, digits without leading zeros ("" is zero).
struct Decimal {
  bool neg = false;
  std::string digits;
  int point = 0;
  bool integral = false;  // came from an integer
  // Stays 0 for floating-point values, which Hex refuses before looking at it.
  int bits = 0;           // integer width, for hex of negatives

  bool Zero() const { return digits.empty(); }
  // Restores the canonical form after digits change: "00120" with point 5 becomes "12" with point
  // 3, still 120. Zero must end up with no digits and point 0, because Zero() looks only at the
  // digits and IntPart pads up to the point.
  void Normalize() {
    std::size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) {
      digits.clear();
      point = 0;
      return;
    }
    digits.erase(0, lead);
    point -= int(lead);
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
  }
  // Keeps `keep` digits, rounding half away from zero.
  void RoundDigits(int keep) {
    // The cut lies left of the first digit by at least one place, so the value is under a tenth of
    // the last kept unit and rounds to zero.
    if (keep < 0) {
      digits.clear();
      point = 0;
      return;
    }
    if (std::size_t(keep) >= digits.size()) return;
    bool up = digits[std::size_t(keep)] >= '5';
    digits.resize(std::size_t(keep));
    if (up) {
      // Carries through trailing nines. Keeping 2 digits of 9.99 ("999", point 1) gives "00", then
      // a leading 1 and point 2, which Normalize reduces to "1", that is 10. With keep 0 the loop
      // does not run and the inserted 1 is the whole result, so 0.6 rounds to 1.
      int i = keep - 1;
      for (; i >= 0 && digits[std::size_t(i)] == '9'; --i) digits[std::size_t(i)] = '0';
      if (i < 0) {
        digits.insert(digits.begin(), '1');
        ++point;
      } else {
        ++digits[std::size_t(i)];
      }
    }
    Normalize();
  }
  // Counts the kept digits from the start of the digit string: 12.345 has point 2, so two decimals
  // keep 4 digits and give 12.35. A small number has a negative point, which may make the count
  // negative.
  void RoundFraction(int decimals) { RoundDigits(point + decimals); }
  // Integer digits ("" for zero) and exactly `decimals` fraction digits.
  std::string IntPart() const {
    if (point <= 0) return {};
    std::string s = digits.substr(0, std::min<std::size_t>(digits.size(), std::size_t(point)));
    // Puts back the trailing zeros that Normalize removed: "12" with point 4 is "1200".
    s.append(std::size_t(point) - s.size(), '0');
    return s;
  }
  std::string FracPart(int decimals) const {
    std::string s;
    for (int i = 0; i < decimals; ++i) {
      // An index below 0 is a zero between the point and the first digit: 0.05 is "5" with point
      // -1, so two decimals read "05". An index past the end is a zero too.
      int idx = point + i;
      s += idx >= 0 && std::size_t(idx) < digits.size() ? digits[std::size_t(idx)] : '0';
    }
    return s;
  }
};

Decimal FromInt(std::int64_t v, int bits) {
  Decimal d;
  d.neg = v < 0;
  // Negating in unsigned arithmetic keeps the smallest 64-bit value correct, as its magnitude has
  // no signed counterpart.
  std::uint64_t m = v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v);
  d.digits = std::to_string(m);
  d.point = int(d.digits.size());
  d.integral = true;
  d.bits = bits;
  d.Normalize();
  return d;
}

template <class F>
Decimal FromFloat(F v) {
  Decimal d;
  d.neg = std::signbit(v);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  std::string_view s(buf, std::size_t(r.ptr - buf));
  std::size_t e = s.find('e');
  for (char c : s.substr(0, e))
    if (c != '.') d.digits += c;
  int exp = 0;
  // from_chars does not accept a leading '+', so it is stepped over; a '-' is left for it to read.
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), exp);
  // Scientific text has one digit before its point while Decimal has none, hence the extra 1:
  // "1.5e+02" gives "15" with point 3.
  d.point = exp + 1;
  d.Normalize();
  if (d.Zero()) d.neg = false;
  return d;
}

// A negative value that was rounded to nothing loses its sign, so callers round first and ask for
// the sign afterwards.
std::string Sign(const Decimal& d) { return d.neg && !d.Zero() ? "-" : ""; }

std::string Group(const std::string& intPart) {
  std::string out;
  for (std::size_t i = 0; i < intPart.size(); ++i) {
    // A comma goes wherever the number of digits still to write is a multiple of three, except at
    // the start: "1234567" becomes "1,234,567".
    if (i && (intPart.size() - i) % 3 == 0) out += ',';
    out += intPart[i];
  }
  return out;
}

std::string Fixed(Decimal d, int decimals, bool grouped) {
  // Rounding precedes both the sign and the integer part: -0.001 with two decimals prints "0.00",
  // and 9.999 carries over to "10.00".
  d.RoundFraction(decimals);
  std::string ip = d.IntPart();
  if (ip.empty()) ip = "0";
  std::string out = Sign(d) + (grouped ? Group(ip) : ip);
  if (decimals > 0) out += '.' + d.FracPart(decimals);
  return out;
}

std::string Exponent(int e, int minDigits, bool plus) {
  std::string digits = std::to_string(e < 0 ? -e : e);
  if (int(digits.size()) < minDigits) digits.insert(0, std::size_t(minDigits) - digits.size(), '0');
  return (e < 0 ? "-" : (plus ? "+" : "")) + digits;
}

// Writes one digit, the requested decimals and an exponent of at least three digits: 1234.5 with
// two decimals is "1.23E+003". Zero is handled apart because it has no leading digit from which to
// derive an exponent.
std::string Scientific(Decimal d, int decimals, char e) {
  if (d.Zero()) {
    std::string out = "0";
    if (decimals > 0) {
      out += '.';
      out.append(std::size_t(decimals), '0');
    }
    out += e;
    out += "+000";
    return out;
  }
  d.RoundDigits(decimals + 1);
  // Read only after rounding, which may move the point: 9.99 with one decimal becomes "1.0E+001".
  int exp = d.point - 1;
  std::string m = d.digits;
  // Normalize strips trailing zeros, so they are padded back to the requested number of decimals.
  m.resize(std::size_t(decimals) + 1, '0');
  std::string out = Sign(d) + m.substr(0, 1);
  if (decimals > 0) out += '.' + m.substr(1);
  return out + e + Exponent(exp, 3, true);
}

// "G": `precision` significant digits (0: shortest); scientific when the exponent is large.
std::string General(Decimal d, int precision, int typeDigits, char e) {
  if (precision > 0) d.RoundDigits(precision);
  if (d.Zero()) return "0";
  int exp = d.point - 1;
  // With no precision given, a longer digit string raises the limit. A double has typeDigits 15,
  // so 1e14 is written out in full and 1e15 becomes "1E+15", while a 16-digit whole number is
  // still written in full.
  int limit = precision > 0 ? precision : std::max(int(d.digits.size()), typeDigits);
  if (exp >= limit || exp < -4) {
    std::string out = Sign(d) + d.digits.substr(0, 1);
    if (d.digits.size() > 1) out += '.' + d.digits.substr(1);
    return out + e + Exponent(exp, 2, true);
  }
  std::string ip = d.IntPart();
  std::string out = Sign(d) + (ip.empty() ? "0" : ip);
  // The digits to the right of the point. 0.0001 is "1" with point -3, which gives 4 places and
  // "0.0001"; one power of ten lower turns to "1E-05".
  int frac = int(d.digits.size()) - d.point;
  if (frac > 0) out += '.' + d.FracPart(frac);
  return out;
}

std::string Hex(const Decimal& d, std::int64_t raw, int width, bool upper) {
  if (!d.integral) throw FormatError("the format 'X' is for integers only");
  std::uint64_t u = std::uint64_t(raw);
  // raw was sign-extended to 64 bits; the mask cuts it back so that an Int32 of -1 prints as
  // FFFFFFFF and not as sixteen digits.
  if (d.bits == 32) u &= 0xFFFFFFFFu;
  std::string s = upper ? fmt::format("{:X}", u) : fmt::format("{:x}", u);
  if (int(s.size()) < width) s.insert(0, std::size_t(width) - s.size(), '0');
  return s;
}

// ---- custom numeric formats ("0.00", "#,##0", "00", "0.#%") ----

std::vector<std::string_view> Sections(std::string_view f) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\\') {
      ++i;
    } else if (c == ';') {
      out.push_back(f.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(f.substr(start));
  return out;
}

// Works in two passes, because the digits cannot be placed until the placeholders are counted and
// the value is scaled and rounded. Both passes must skip quoted and escaped text in the same way,
// or the counts would not match the placeholders written out.
std::string Custom(Decimal d, std::string_view f, bool forceNoSign) {
  // First pass: placeholders, grouping, scaling.
  int intHolders = 0, firstZero = -1, fracZeros = 0, fracHolders = 0, percent = 0;
  bool afterPoint = false, grouped = false;
  int scaleCommas = 0, pendingCommas = 0;
  char quote = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    switch (c) {
      case '\'': case '"': quote = c; break;
      case '\\': ++i; break;
      case '0':
      case '#':
        if (afterPoint) {
          ++fracHolders;
          // Remembers the position of the last '0' after the point; decimals up to there are kept
          // even when they are zeros.
          if (c == '0') fracZeros = fracHolders;
        } else {
          // A comma between integer placeholders asks for grouping, while commas after the last
          // one divide by a thousand each. Which it is shows only when the next placeholder or the
          // point arrives, so commas are held in pendingCommas until then.
          if (pendingCommas && intHolders) grouped = true;
          pendingCommas = 0;
          if (c == '0' && firstZero < 0) firstZero = intHolders;
          ++intHolders;
        }
        break;
      case ',':
        if (!afterPoint) ++pendingCommas;
        break;
      case '.':
        if (!afterPoint) scaleCommas = pendingCommas, pendingCommas = 0;
        afterPoint = true;
        break;
      case '%': ++percent; break;
      default: break;
    }
  }
  if (!afterPoint) scaleCommas = pendingCommas;
  // Scaling only moves the point: "0.#%" turns 0.256 into "25.6%", and "0,," turns 1234567 into
  // "1". Zero is left alone, as a positive point would make IntPart pad it with zeros.
  if (!d.Zero()) d.point += 2 * percent - 3 * scaleCommas;
  d.RoundFraction(fracHolders);
  // Every placeholder from the first '0' to the point must show a digit: in "#,##0" that is only
  // the last one, in "0##" all three.
  int minInt = firstZero < 0 ? 0 : intHolders - firstZero;
  std::string ip = d.IntPart();
  if (int(ip.size()) < minInt) ip.insert(0, std::size_t(minInt) - ip.size(), '0');
  std::string fp = d.FracPart(fracHolders);
  while (int(fp.size()) > fracZeros && fp.back() == '0') fp.pop_back();

  std::string out = forceNoSign ? "" : Sign(d);
  int seen = 0, fracSeen = 0;
  afterPoint = false;
  for (std::size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (c == '\'' || c == '"') {
      std::size_t close = f.find(c, i + 1);
      // An unclosed quote runs to the end of the format, as it does in the first pass.
      if (close == std::string_view::npos) close = f.size();
      out += f.substr(i + 1, close - i - 1);
      i = close;
      continue;
    }
    if (c == '\\') {
      if (i + 1 < f.size()) out += f[++i];
      continue;
    }
    if ((c == '0' || c == '#') && !afterPoint) {
      if (grouped) {
        // When grouping, the first placeholder writes the whole integer part and the later ones
        // write nothing.
        if (seen++ == 0) out += Group(ip);
        continue;
      }
      // The first placeholder takes every digit beyond the placeholders' count.
      int fromRight = intHolders - 1 - seen++;
      int len = int(ip.size());
      if (seen == 1) {
        if (len > fromRight) out += ip.substr(0, std::size_t(len - fromRight));
      } else if (len > fromRight) {
        out += ip[std::size_t(len - 1 - fromRight)];
      }
      continue;
    }
    if ((c == '0' || c == '#') && afterPoint) {
      // Placeholders past the trimmed decimals write nothing, so "0.0#" shows 1.5 as "1.5".
      if (fracSeen < int(fp.size())) out += fp[std::size_t(fracSeen)];
      ++fracSeen;
      continue;
    }
    if (c == '.') {
      // The point goes too when no decimals are left: "0.#" shows 3 as "3".
      if (!afterPoint && !fp.empty()) out += '.';
      afterPoint = true;
      continue;
    }
    if (c == ',') continue;
    out += c;
  }
  return out;
}

std::string CustomSections(const Decimal& d, std::string_view f) {
  auto sec = Sections(f);
  if (sec.size() == 1) return Custom(d, sec[0], false);
  // Rounded away to zero under the first section counts as zero.
  bool zero = d.Zero();
  if (zero && sec.size() >= 3 && !sec[2].empty()) return Custom(d, sec[2], true);
  // The negative section brings its own marks, so the automatic sign is off: "0;(0)" shows -5 as
  // "(5)". When that section is empty, the first one is used with the sign.
  if (d.neg && !zero && !sec[1].empty()) return Custom(d, sec[1], true);
  return Custom(d, sec[0], false);
}

// Splits "F2" into letter and precision; false when `fmtSpec` is a custom format.
bool StandardSpec(std::string_view fmtSpec, char& letter, int& precision) {
  // The length limit leaves at most four precision digits, so the sum below cannot overflow an
  // int.
  if (fmtSpec.empty() || !std::isalpha(static_cast<unsigned char>(fmtSpec[0])) || fmtSpec.size() > 5) return false;
  // Stands for "not given", so that each format can apply its own default and "F0" stays distinct
  // from "F".
  precision = -1;
  if (fmtSpec.size() > 1) {
    int p = 0;
    for (char c : fmtSpec.substr(1)) {
      if (c < '0' || c > '9') return false;
      p = p * 10 + (c - '0');
    }
    precision = p;
  }
  letter = fmtSpec[0];
  return true;
}

// `raw` is the original integer, needed only for hex because Decimal holds a magnitude;
// floating-point callers pass 0. A lone letter that is not a known format counts as a standard one
// and ends in the FormatError below, not in a custom pattern.
std::string FormatNumber(const Decimal& d, std::int64_t raw, std::string_view fmtSpec, int typeDigits) {
  char letter;
  int p;
  if (!StandardSpec(fmtSpec, letter, p)) return CustomSections(d, fmtSpec);
  switch (letter) {
    case 'D':
    case 'd': {
      if (!d.integral) throw FormatError(fmt::format("the format '{}' is for integers only", fmtSpec));
      std::string ip = d.IntPart();
      if (ip.empty()) ip = "0";
      // Zeros are added before the sign, so the precision counts digits only: -42 with "D5" is
      // "-00042".
      if (int(ip.size()) < p) ip.insert(0, std::size_t(p) - ip.size(), '0');
      return Sign(d) + ip;
    }
    case 'X':
    case 'x': return Hex(d, raw, p, letter == 'X');
    case 'F':
    case 'f': return Fixed(d, p < 0 ? 2 : p, false);
    case 'N':
    case 'n': return Fixed(d, p < 0 ? 2 : p, true);
    case 'P':
    case 'p': {
      Decimal x = d;
      // Multiplies by 100 without arithmetic: 0.256 prints as "25.60 %". Zero has to keep point 0.
      if (!x.Zero()) x.point += 2;
      return Fixed(x, p < 0 ? 2 : p, true) + " %";
    }
    case 'C':
    case 'c': {
      Decimal x = d;
      // The sign is taken off here and put back in front of the symbol rather than between the
      // symbol and the digits.
      x.neg = false;
      std::string body = "\xC2\xA4" + Fixed(x, p < 0 ? 2 : p, true);
      return d.neg && !x.Zero() ? "-" + body : body;
    }
    case 'E':
    case 'e': return Scientific(d, p < 0 ? 6 : p, letter);
    case 'G':
    case 'g': return General(d, p < 0 ? 0 : p, typeDigits, letter == 'g' ? 'e' : 'E');
    case 'R':
    case 'r': return General(d, 0, typeDigits, 'E');
    default: throw FormatError(fmt::format("'{}' is not a number format", fmtSpec));
  }
}

std::string Special(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

// The digits-only check runs before the magnitude is gathered, so "99999999999x" is bad text
// rather than an overflow.
template <class I>
NumberRead IntegerOf(std::string_view text, I& out) {
  std::string_view s = Trim(text);
  bool neg = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) neg = s[0] == '-', s.remove_prefix(1);
  if (s.empty()) return NumberRead::Bad;
  for (char c : s)
    if (c < '0' || c > '9') return NumberRead::Bad;
  std::uint64_t m = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), m);
  // The text is known to be all digits, so the only failure left is a magnitude over 64 bits.
  if (r.ec != std::errc()) return NumberRead::Overflow;
  if (neg) {
    // "-0" is zero for unsigned types too.
    std::uint64_t limit = std::is_signed_v<I> ? std::uint64_t(std::numeric_limits<I>::max()) + 1 : 0;
    // The negative side reaches one further than the positive: for an 8-bit signed type 128 passes
    // and gives -128. For unsigned types the limit is 0, so "-1" is an overflow and not bad text.
    if (m > limit) return NumberRead::Overflow;
    out = I(0 - m);
    return NumberRead::Ok;
  }
  if (m > std::uint64_t(std::numeric_limits<I>::max())) return NumberRead::Overflow;
  out = I(m);
  return NumberRead::Ok;
}

// Roughly log10 of a well-formed unsigned decimal text: positive for large numbers, negative for
// tiny ones (from_chars reports both as out of range).
long DecimalMagnitude(std::string_view s) {
  std::size_t e = s.find_first_of("eE");
  long exp = 0;
  if (e != std::string_view::npos) {
    std::string_view x = s.substr(e + 1);
    bool negExp = !x.empty() && x[0] == '-';
    if (!x.empty() && (x[0] == '-' || x[0] == '+')) x.remove_prefix(1);
    // The cap keeps a long run of exponent digits from overflowing; the value only has to show
    // which side of the range was missed.
    for (char c : x) exp = std::min(exp * 10 + (c - '0'), 100000L);
    if (negExp) exp = -exp;
    s = s.substr(0, e);
  }
  std::size_t dot = s.find('.');
  std::string_view ip = s.substr(0, dot), fp = dot == std::string_view::npos ? "" : s.substr(dot + 1);
  std::size_t lead = ip.find_first_not_of('0');
  // Counts integer digits after leading zeros: "1234" gives 4 and "1e400" gives 401. Without such
  // digits, the zeros after the point count downwards, so "0.001" gives -2.
  if (lead != std::string_view::npos) return long(ip.size() - lead) + exp;
  std::size_t zeros = fp.find_first_not_of('0');
  return (zeros == std::string_view::npos ? -100000L : -long(zeros)) + exp;
}

bool Word(std::string_view s, std::string_view word, bool anyCase) { return anyCase ? IEquals(s, word) : s == word; }

// Copies an unsigned float text without its group separators into `out`; false when it is not
// digits [. digits] [e [sign] digits] with a digit before the exponent.
bool CleanFloat(std::string_view s, bool groups, std::string& out) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0;
  bool digits = false;
  // A comma needs a digit somewhere before it, but group sizes are not checked: "1,2,3" reads as
  // 123.
  while (i < s.size() && (digit(s[i]) || (groups && s[i] == ',' && digits))) {
    if (s[i] != ',') out += s[i], digits = true;
    ++i;
  }
  if (i < s.size() && s[i] == '.') {
    out += s[i++];
    while (i < s.size() && digit(s[i])) out += s[i++], digits = true;
  }
  // Accepts "5." and ".5" but not a lone point.
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    out += s[i++];
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) out += s[i++];
    bool expDigits = false;
    while (i < s.size() && digit(s[i])) out += s[i++], expDigits = true;
    if (!expDigits) return false;
  }
  return i == s.size();
}

template <class F>
NumberRead FloatOf(std::string_view text, F& out, const FloatRules& rules) {
  using L = std::numeric_limits<F>;
  std::string_view s = Trim(text);
  bool neg = false, sign = false;
  // The sign is removed once, before any other test, so a second sign fails in CleanFloat. `neg`
  // is applied again at each exit that returns a signed value.
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) neg = s[0] == '-', sign = true, s.remove_prefix(1);
  if (Word(s, "NaN", rules.wordsAnyCase)) {
    if (sign && !rules.signedNaN) return NumberRead::Bad;
    out = L::quiet_NaN();
    return NumberRead::Ok;
  }
  if (Word(s, "Infinity", rules.wordsAnyCase) || (rules.infinitySymbol && s == "\xE2\x88\x9E")) {
    out = neg ? -L::infinity() : L::infinity();
    return NumberRead::Ok;
  }
  std::string clean;
  // Besides dropping the commas, this strict check keeps out words such as "inf" that from_chars
  // would accept itself.
  if (!CleanFloat(s, rules.groups, clean)) return NumberRead::Bad;
  F v{};
  auto r = std::from_chars(clean.data(), clean.data() + clean.size(), v, std::chars_format::general);
  if (r.ptr != clean.data() + clean.size()) return NumberRead::Bad;
  if (r.ec == std::errc::result_out_of_range || (r.ec == std::errc() && std::isinf(v))) {
    // Too small to represent, as with "1e-400": the result is zero with the sign kept, and not an
    // overflow.
    if (DecimalMagnitude(clean) <= 0) {
      out = neg ? -F(0) : F(0);
      return NumberRead::Ok;
    }
    if (!rules.overflowToInfinity) return NumberRead::Overflow;
    v = L::infinity();
  } else if (r.ec != std::errc()) {
    return NumberRead::Bad;
  }
  out = neg ? -v : v;
  return NumberRead::Ok;
}

// Supplies the type names for the errors that Parse throws.
const char* ParseName(const std::type_info& t) {
  if (t == typeid(bool)) return "System.Boolean";
  if (t == typeid(float)) return "System.Single";
  if (t == typeid(double)) return "System.Double";
  if (t == typeid(std::int32_t)) return "System.Int32";
  if (t == typeid(std::int64_t)) return "System.Int64";
  if (t == typeid(std::uint32_t)) return "System.UInt32";
  if (t == typeid(std::uint64_t)) return "System.UInt64";
  if (t == typeid(std::int16_t)) return "System.Int16";
  if (t == typeid(std::uint16_t)) return "System.UInt16";
  if (t == typeid(std::int8_t)) return "System.SByte";
  if (t == typeid(std::uint8_t)) return "System.Byte";
  return "number";
}

}  // namespace

std::string ToText(std::int64_t v) { return std::to_string(v); }
std::string ToText(std::uint64_t v) { return std::to_string(v); }
std::string ToText(double v, NegativeZero zero) {
  if (!std::isfinite(v)) return Special(v);
  // FromFloat drops the sign of zero, so a signed zero has to be caught before the conversion.
  if (v == 0 && std::signbit(v) && zero == NegativeZero::Signed) return "-0";
  return General(FromFloat(v), 0, 15, 'E');
}
std::string ToText(float v, NegativeZero zero) {
  if (!std::isfinite(v)) return Special(v);
  if (v == 0 && std::signbit(v) && zero == NegativeZero::Signed) return "-0";
  return General(FromFloat(v), 0, 7, 'E');
}

std::string_view TrimBlanks(std::string_view s) { return Trim(s); }

template <class F>
NumberRead ReadFloat(std::string_view text, F& out, const FloatRules& rules) {
  return FloatOf(text, out, rules);
}
template <class I>
NumberRead ReadInteger(std::string_view text, I& out) {
  return IntegerOf(text, out);
}

// The shared core of TryParse and Parse. It sets `st` on every path, which lets Parse tell a
// malformed text from an out-of-range one while TryParse ignores the difference.
template <class T>
std::optional<T> ParseAny(std::string_view text, NumberRead& st) {
  T v{};
  if constexpr (std::is_same_v<T, bool>) {
    std::string_view s = Trim(text);
    st = NumberRead::Ok;
    if (IEquals(s, "true")) return true;
    if (IEquals(s, "false")) return false;
    st = NumberRead::Bad;
    return std::nullopt;
  } else if constexpr (std::is_floating_point_v<T>) {
    st = FloatOf(text, v, FloatRules{});
  } else {
    st = IntegerOf(text, v);
  }
  return st == NumberRead::Ok ? std::optional<T>(v) : std::nullopt;
}

template <class T>
std::optional<T> TryParse(std::string_view text) {
  NumberRead st;
  return ParseAny<T>(text, st);
}

template <class T>
T Parse(std::string_view text) {
  NumberRead st;
  if (auto v = ParseAny<T>(text, st)) return *v;
  if (st == NumberRead::Overflow)
    throw OverflowError(fmt::format("'{}' is outside the range of {}", text, ParseName(typeid(T))));
  throw FormatError(fmt::format("'{}' is not a valid {}", text, ParseName(typeid(T))));
}

// The template bodies are in this source file, so other sources can link only against the types
// instantiated here.
#define PLAT_PARSE_INSTANCE(T)                               \
  template std::optional<T> TryParse<T>(std::string_view); \
  template T Parse<T>(std::string_view);
PLAT_PARSE_INSTANCE(bool)
PLAT_PARSE_INSTANCE(std::int8_t)
PLAT_PARSE_INSTANCE(std::uint8_t)
PLAT_PARSE_INSTANCE(std::int16_t)
PLAT_PARSE_INSTANCE(std::uint16_t)
PLAT_PARSE_INSTANCE(std::int32_t)
PLAT_PARSE_INSTANCE(std::uint32_t)
PLAT_PARSE_INSTANCE(std::int64_t)
PLAT_PARSE_INSTANCE(std::uint64_t)
PLAT_PARSE_INSTANCE(float)
PLAT_PARSE_INSTANCE(double)
#undef PLAT_PARSE_INSTANCE

template NumberRead ReadFloat<float>(std::string_view, float&, const FloatRules&);
template NumberRead ReadFloat<double>(std::string_view, double&, const FloatRules&);
#define PLAT_READ_INTEGER(T) template NumberRead ReadInteger<T>(std::string_view, T&);
PLAT_READ_INTEGER(std::int8_t)
PLAT_READ_INTEGER(std::uint8_t)
PLAT_READ_INTEGER(std::int16_t)
PLAT_READ_INTEGER(std::uint16_t)
PLAT_READ_INTEGER(std::int32_t)
PLAT_READ_INTEGER(std::uint32_t)
PLAT_READ_INTEGER(std::int64_t)
PLAT_READ_INTEGER(std::uint64_t)
#undef PLAT_READ_INTEGER

std::string FormatValue(const Value& v, std::string_view fmtSpec) {
  // Without a format the value's own text is used, so the defaults of FormatNumber do not apply to
  // a plain "{0}".
  if (fmtSpec.empty()) return v.ToString();
  switch (v.Kind()) {
    case ValueKind::Int32: {
      std::int64_t x = *v.Get<std::int32_t>();
      return FormatNumber(FromInt(x, 32), x, fmtSpec, 0);
    }
    case ValueKind::Int64: {
      std::int64_t x = *v.Get<std::int64_t>();
      return FormatNumber(FromInt(x, 64), x, fmtSpec, 0);
    }
    case ValueKind::Float:
    case ValueKind::Double: {
      bool isFloat = v.Kind() == ValueKind::Float;
      double x = isFloat ? double(*v.Get<float>()) : *v.Get<double>();
      // Infinity and NaN ignore the format, and they must not reach FromFloat.
      if (!std::isfinite(x)) return Special(x);
      // The float is read again as a float, because digits taken from the widened `x` would be
      // those of the double.
      Decimal d = isFloat ? FromFloat(*v.Get<float>()) : FromFloat(x);
      return FormatNumber(d, 0, fmtSpec, isFloat ? 7 : 15);
    }
    case ValueKind::Enum: {
      const auto* e = v.EnumData();
      // "G" gives the same text as no format; other formats see only the number, so "D" prints a
      // member of value 4 as "4".
      if (fmtSpec == "G" || fmtSpec == "g") return v.ToString();
      return FormatNumber(FromInt(e->value, 64), e->value, fmtSpec, 0);
    }
    case ValueKind::DateTime: return v.Get<DateTime>()->ToString(fmtSpec);
    case ValueKind::Guid: return v.Get<Guid>()->ToString(fmtSpec);
    // Kinds without formats of their own ignore the one given.
    default: return v.ToString();
  }
}

// Content texts carry formats too; a width from one must not become a huge allocation.
constexpr int kMaxWidth = 1'000'000;

// Expands items of the form {index,alignment:format}; doubled braces stand for single ones.
// Malformed items throw FormatError, while arguments that no item uses are simply ignored.
std::string Format(std::string_view f, std::span<const Value> args) {
  std::string out;
  out.reserve(f.size() + 16);
  for (std::size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (c == '}') {
      if (i + 1 < f.size() && f[i + 1] == '}') {
        out += '}';
        ++i;
        continue;
      }
      throw FormatError(fmt::format("unmatched '}}' in the format \"{}\"", f));
    }
    if (c != '{') {
      out += c;
      continue;
    }
    if (i + 1 < f.size() && f[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    // The item ends at the first closing brace, so a format inside it cannot contain one, even
    // quoted.
    std::size_t close = f.find('}', i);
    if (close == std::string_view::npos) throw FormatError(fmt::format("unclosed '{{' in the format \"{}\"", f));
    std::string_view item = f.substr(i + 1, close - i - 1);
    i = close;
    std::string_view fmtSpec;
    // The format is cut off before the comma is looked for; otherwise the comma in "{0:#,##0}"
    // would be taken for an alignment.
    if (std::size_t colon = item.find(':'); colon != std::string_view::npos) {
      fmtSpec = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    int align = 0;
    if (std::size_t comma = item.find(','); comma != std::string_view::npos) {
      std::string_view a = Trim(item.substr(comma + 1));
      auto width = TryParse<std::int32_t>(a);
      if (!width || a.empty()) throw FormatError(fmt::format("bad alignment in the format \"{}\"", f));
      if (*width <= -kMaxWidth || *width >= kMaxWidth)
        throw FormatError(fmt::format("alignment out of range in the format \"{}\"", f));
      align = *width;
      item = item.substr(0, comma);
    }
    item = Trim(item);
    std::size_t index = 0;
    auto r = std::from_chars(item.data(), item.data() + item.size(), index);
    // The number must fill the whole item, so "{0x}" is rejected; a negative index fails as well,
    // since from_chars takes no minus for an unsigned type.
    if (item.empty() || r.ec != std::errc() || r.ptr != item.data() + item.size())
      throw FormatError(fmt::format("bad item in the format \"{}\"", f));
    if (index >= args.size())
      throw FormatError(fmt::format("the format \"{}\" uses argument {} of {}", f, index, args.size()));
    std::string text = FormatValue(args[index], fmtSpec);
    // Positive alignment pads on the left and negative on the right; longer text is never cut. The
    // width counts bytes, so a multi-byte UTF-8 character uses up more than one.
    std::size_t width = std::size_t(align < 0 ? -std::int64_t(align) : align);
    if (text.size() < width && align > 0) out.append(width - text.size(), ' ');
    out += text;
    if (text.size() < width && align < 0) out.append(width - text.size(), ' ');
  }
  return out;
}

}  // namespace plat
