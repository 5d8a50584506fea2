// ClientUtils: numbers, durations, UTF-8 texts, colours and small geometry.
#include <cmath>
#include <cstdlib>

#include "Client/Toolkit/Language/LanguageUtils.h"
#include "Client/World/ClientUtils.h"
#include "Client/World/Common.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Text.h"

namespace Client {

namespace {
constexpr const char* kUnits[] = {"", "K", "M", "G", "T", "P", "E", "Z", "Y", "B", "N", "D"};
// The cap on how many values SafeFormat will insert, not the length of the unit table.
constexpr int kFormats = 11;

// The braced values live until the end of the calling expression, so the span stays valid for this
// call but must not be stored beyond it.
std::string Text(int id, std::initializer_list<plat::Value> values) {
  return LanguageUtils::getTextFormat(id, std::span<const plat::Value>(values.begin(), values.size()));
}

struct DayClock {
  int days, hours, minutes, seconds;
};
// Splits seconds into a day count and the remainder below one day: 90061 gives 1 day, 1 hour, 1
// minute and 1 second.
DayClock Split(int num) {
  const plat::TimeSpan t = plat::TimeSpan::FromSeconds(num);
  return {t.Days(), t.Hours(), t.Minutes(), t.Seconds()};
}
}  // namespace

// Shared static holding the duration of the latest FormatCountDown call; the next call overwrites
// it.
plat::TimeSpan ClientUtils::m_formatTimeSpan;

// ---- numbers ----

std::string ClientUtils::SafeFormat(std::string str, const std::vector<int>& arr) {
  for (std::size_t i = 0; i < arr.size() && i < static_cast<std::size_t>(kFormats); ++i) {
    // Built by appends: GCC 12 warns (wrongly, -Wrestrict) about "{" + std::to_string(i).
    std::string key(1, '{');
    // The closing brace is part of the key, so the search for "{1}" cannot match inside "{10}".
    key += std::to_string(i);
    key += '}';
    const std::string value = std::to_string(arr[i]);
    // The search resumes behind the inserted value, so replaced text is not scanned again for the
    // same key. A key that occurs several times is replaced everywhere: "{0}/{1}" with 3 and 5
    // becomes "3/5".
    for (std::size_t at = str.find(key); at != std::string::npos; at = str.find(key, at + value.size()))
      str.replace(at, key.size(), value);
  }
  return str;
}

std::string ClientUtils::CurrencyFormat(std::int64_t number) {
  if (number < 1000) return plat::Format("{0:N0}", number);
  // Exact integer arithmetic: the value is number / 1000^i.
  int i = 0;
  // The divisor cannot overflow: a 64-bit number stops the loop at 1000^6 at the latest, which is
  // the suffix "E".
  std::int64_t divisor = 1;
  while (number / divisor >= 1000) divisor *= 1000, ++i;
  const std::int64_t whole = number / divisor;
  // The first decimal is cut, not rounded, so 999999 gives 999 and 9, hence "999.9K" rather than
  // "1000.0K". The divisor is at least 1000 here because smaller numbers have already returned, so
  // dividing it by 10 never yields zero.
  const std::int64_t digit = (number % divisor) / (divisor / 10);
  return std::to_string(whole) + "." + std::to_string(digit) + kUnits[i];
}

std::string ClientUtils::FormatComma(std::int64_t num) {
  // Arabic texts get plain digits without group separators.
  if (LanguageUtils::IsArabic()) return std::to_string(num);
  return plat::Format("{0:N0}", num);
}

double ClientUtils::ConvertToDecimal(std::string_view value) {
  // Decimal numbers only: no exponent, no "NaN" or "Infinity".
  for (char c : value)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == ',' || c == '-' || c == '+' || c == ' '))
      return 0.0;
  auto v = plat::TryParse<double>(value);
  return v ? *v : 0.0;
}

double ClientUtils::PerctangleToDecimal(std::string_view perc) {
  std::string s;
  for (char c : perc)
    if (c != '%' && c != '+') s += c;
  const double v = ConvertToDecimal(s);
  // The comparison also turns a negative zero into a plain 0.
  return v != 0.0 ? v / 100.0 : 0.0;
}

std::string ClientUtils::FormatDecimal(double data, int dotafer) {
  // Out-of-range decimals are clamped to 0..20 instead of being rejected, which keeps the format
  // string below well formed.
  if (dotafer < 0) dotafer = 0;
  if (dotafer > 20) dotafer = 20;
  const std::string format = "{0:F" + std::to_string(dotafer) + "}";
  // The invariant negative percent pattern is "-n %": without the "%" a blank stays behind.
  if (data < 0) return "-" + plat::Format(format, -data * 100.0) + " ";
  return plat::Format(format, data * 100.0);
}

std::string ClientUtils::FormatF2(float value) {
  // Cutting comes before formatting because "F2" alone would round: 1.239 becomes 123.9, then 123,
  // then 1.23. Truncation goes towards zero, so -1.239 gives "-1.23".
  const float cut = std::trunc(value * 100.0f) / 100.0f;
  return plat::Format("{0:F2}", cut);
}

// ---- durations ----

std::string ClientUtils::FormatCountDown(int num) {
  const DayClock p = Split(num);
  m_formatTimeSpan = plat::TimeSpan::FromSeconds(num);
  // The day text is left out entirely below one day: 3661 gives "01:01:01".
  if (p.days == 0) return plat::Format("{0:D2}:{1:D2}:{2:D2}", p.hours, p.minutes, p.seconds);
  const std::string days = Text(128004, {plat::Value(p.days)});
  return plat::Format("{0} {1:D2}:{2:D2}:{3:D2}", days, p.hours, p.minutes, p.seconds);
}

std::string ClientUtils::FormatTime(int num) {
  // Only units above zero add their text, largest first and with no separator between them, so
  // 3600 shows hours alone and 0 gives an empty string.
  const DayClock p = Split(num);
  std::string out;
  if (p.days > 0) out += Text(180612, {plat::Value(p.days)});
  if (p.hours > 0) out += Text(180611, {plat::Value(p.hours)});
  if (p.minutes > 0) out += Text(180610, {plat::Value(p.minutes)});
  if (p.seconds > 0) out += Text(300028, {plat::Value(p.seconds)});
  return out;
}

std::string ClientUtils::FormatTimeCityBuff(int num) {
  // Exactly 60 still counts as seconds. From 61 on the text receives unrounded minutes, for
  // example 1.5 for 90.
  if (num <= 60) return Text(300028, {plat::Value(num)});
  return Text(180610, {plat::Value(static_cast<double>(num) / 60.0)});
}

std::string ClientUtils::FormatTimeSplit(int num) {
  // Negative input counts as zero, so an expired timer shows a zero duration.
  const plat::TimeSpan span = plat::TimeSpan::FromSeconds(num > 0 ? num : 0);
  // The pattern comes from the language texts and is evaluated before the day check, so an invalid
  // one raises FormatError for durations of any length.
  const std::string written = FormatTimeSpan(span, LanguageUtils::getText(300236));
  if (span.Days() >= 1) return Text(300138, {plat::Value(span.Days()), plat::Value(written)});
  return written;
}

std::string ClientUtils::FormatTimeTroop(int num) {
  // The colons are escaped because FormatTimeSpan rejects a bare ':' as an unquoted literal.
  return FormatTimeSpan(plat::TimeSpan::FromSeconds(num), "hh\\:mm\\:ss");
}

std::string ClientUtils::FormatTimeUpgrad(int num, bool isFull) {
  // Each larger unit that is present overwrites the text built so far, so the result names the
  // largest unit and, when it is not zero, the one directly below. 3661 shows hours and minutes;
  // 3605 shows hours only, since its minutes are zero.
  const DayClock p = Split(num);
  std::string out;
  if (p.seconds > 0) out = Text(300028, {plat::Value(p.seconds)});
  if (p.minutes > 0)
    out = p.seconds > 0 ? Text(180613, {plat::Value(p.minutes), plat::Value(p.seconds)})
                        : Text(180610, {plat::Value(p.minutes)});
  if (p.hours > 0)
    out = p.minutes > 0 ? Text(180614, {plat::Value(p.hours), plat::Value(p.minutes)})
                        : Text(180611, {plat::Value(p.hours)});
  if (p.days > 0)
    out = p.hours > 0 ? Text(180615, {plat::Value(p.days), plat::Value(p.hours)})
                      : Text(180612, {plat::Value(p.days)});
  // The full form replaces whatever was chosen above and passes zero parts as well.
  if (isFull) out = Text(100715, {plat::Value(p.hours), plat::Value(p.minutes), plat::Value(p.seconds)});
  return out;
}

int ClientUtils::TimeSpanDays(const plat::DateTime& departure, const plat::DateTime& arrival) {
  // Each date less its hours, minutes and seconds (the fraction of a second stays).
  auto cut = [](const plat::DateTime& d) {
    return d.Ticks() - (d.TimeOfDay().Ticks() / plat::TimeSpan::kTicksPerSecond) * plat::TimeSpan::kTicksPerSecond;
  };
  const std::int64_t diff = cut(arrival) - cut(departure);
  // The added 1 makes both end dates count: the same date gives 1, and 23:00:00 to 01:00:00 on the
  // next date gives 2.
  return static_cast<int>(diff / plat::TimeSpan::kTicksPerDay) + 1;
}

std::string ClientUtils::FormatTimeSpan(plat::TimeSpan span, std::string_view f) {
  // The sign is taken off first so that all parts below are non-negative. Only the constant form
  // writes it back; custom formats show the bare amount.
  const bool negative = span.Ticks() < 0;
  const std::int64_t ticks = negative ? -span.Ticks() : span.Ticks();
  const std::int64_t days = ticks / plat::TimeSpan::kTicksPerDay;
  // Hours, minutes and seconds are remainders below the next larger unit: 90000 seconds are 1 day
  // and 1 hour, not 25 hours.
  const int hours = static_cast<int>(ticks / plat::TimeSpan::kTicksPerHour % 24);
  const int minutes = static_cast<int>(ticks / plat::TimeSpan::kTicksPerMinute % 60);
  const int seconds = static_cast<int>(ticks / plat::TimeSpan::kTicksPerSecond % 60);
  const std::int64_t fraction = ticks % plat::TimeSpan::kTicksPerSecond;  // 7 digits
  // Pads with leading zeros but never shortens, so 12 days under a single "d" still print as "12".
  auto pad = [](std::int64_t v, int width) {
    std::string s = std::to_string(v);
    return s.size() < static_cast<std::size_t>(width) ? std::string(static_cast<std::size_t>(width) - s.size(), '0') + s : s;
  };
  auto bad = [&]() { return plat::FormatError("not a valid duration format: \"" + std::string(f) + "\""); };
  if (f.empty()) throw bad();
  // These three letters must be caught before the rejection of one-letter formats. Days and
  // fraction appear only when they are not zero: 3725 seconds give "01:02:05".
  if (f == "c" || f == "t" || f == "T") {
    std::string out = negative ? "-" : "";
    if (days) out += std::to_string(days) + ".";
    out += pad(hours, 2) + ":" + pad(minutes, 2) + ":" + pad(seconds, 2);
    if (fraction) out += "." + pad(fraction, 7);
    return out;
  }
  if (f.size() == 1) throw bad();  // other one-letter formats are standard ones not served here
  std::string out;
  for (std::size_t i = 0; i < f.size();) {
    const char c = f[i];
    // The run length of one letter is both the width of the specifier and the number of characters
    // to consume. The percent, backslash and quote cases reset it because they consume a different
    // amount. Traced for 3725 seconds, "hh\:mm" reads "hh" as 01, the escape as ':' and "mm" as
    // 02.
    std::size_t n = 1;
    while (i + n < f.size() && f[i + n] == c) ++n;
    switch (c) {
      case 'd':
        if (n > 8) throw bad();
        out += pad(days, static_cast<int>(n));
        break;
      case 'h':
        if (n > 2) throw bad();
        out += pad(hours, static_cast<int>(n));
        break;
      case 'm':
        if (n > 2) throw bad();
        out += pad(minutes, static_cast<int>(n));
        break;
      case 's':
        if (n > 2) throw bad();
        out += pad(seconds, static_cast<int>(n));
        break;
      case 'f':
      case 'F': {
        if (n > 7) throw bad();
        // The fraction is padded to seven digits before it is cut, otherwise leading zeros would
        // be lost. With 1200000 ticks "fff" writes "120", while "FFF" drops the trailing zero and
        // writes "12".
        std::string digits = pad(fraction, 7).substr(0, n);
        if (c == 'F')
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
        out += digits;
        break;
      }
      case '%':
        // Only the percent sign is consumed here; the specifier after it is read in the next
        // round. This is how a single specifier such as "%h" passes, since "h" alone is refused
        // above.
        n = 1;
        if (i + 1 >= f.size() || f[i + 1] == '%') throw bad();
        break;
      case '\\':
        if (i + 1 >= f.size()) throw bad();
        out += f[i + 1];
        n = 2;
        break;
      case '\'':
      case '"': {
        const std::size_t end = f.find(c, i + 1);
        if (end == std::string_view::npos) throw bad();
        out += f.substr(i + 1, end - i - 1);
        // Counts both quotes, so the scan continues behind the closing one.
        n = end - i + 1;
        break;
      }
      default:
        throw bad();  // a literal must be quoted or escaped
    }
    i += n;
  }
  return out;
}

// ---- UTF-8 texts ----

int ClientUtils::SubStringGetByteCount(std::string_view bytes, int index) {
  // Zero means the end of the text, and the walking loops below stop on it. It is returned outside
  // the range and also for a zero byte, so an embedded zero ends the text for them.
  if (bytes.empty() || index < 0 || static_cast<std::size_t>(index) >= bytes.size()) return 0;
  const auto b = static_cast<unsigned char>(bytes[static_cast<std::size_t>(index)]);
  if (b == 0) return 0;
  // ASCII and stray continuation bytes both advance by one, as do the invalid lead bytes from 0xF8
  // up. Malformed text therefore still moves the walks forward and they terminate.
  if (b < 0xC0) return 1;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  if (b < 0xF8) return 4;
  return 1;
}

int ClientUtils::SubStringGetTotalIndex(std::string_view str) {
  int steps = 0;
  for (int at = 0;;) {
    const int n = SubStringGetByteCount(str, at);
    if (n == 0) return steps;
    at += n;
    ++steps;
  }
}

int ClientUtils::SubStringGetTrueIndex(std::string_view bytes, int index) {
  // Gives the byte offset at which the 1-based character starts: in "aéb" character 3 starts at
  // offset 3, because "é" takes two bytes. Positions of 1 or less map to the start and positions
  // past the last character to the end.
  if (index <= 1) return 0;
  int at = 0;
  for (int c = 1; c < index; ++c) {
    const int n = SubStringGetByteCount(bytes, at);
    if (n == 0) return static_cast<int>(bytes.size());
    at += n;
  }
  // A lead byte near the end may claim more bytes than there are.
  return std::min(at, static_cast<int>(bytes.size()));
}

std::string ClientUtils::SubStringUTF8(std::string_view str, int startIndex, int endIndex) {
  if (str.empty()) return {};
  const int count = SubStringGetTotalIndex(str);
  // Negative positions count from the end: with five characters, -1 becomes 5 and -2 becomes 4.
  if (startIndex < 0) startIndex += count + 1;
  if (endIndex < 0) endIndex += count + 1;
  const int from = SubStringGetTrueIndex(str, startIndex);
  // The end is the start of the character after endIndex, which makes the range inclusive. For
  // "héllo" with 2 and 3 the offsets are 1 and 4, so three bytes, "él", are returned.
  const int length = endIndex == 0 ? static_cast<int>(str.size()) - from : SubStringGetTrueIndex(str, endIndex + 1) - from;
  // A start behind the end gives an empty string.
  if (length <= 0) return {};
  return std::string(str.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(length)));
}

std::string ClientUtils::ClearRichText(std::string_view txt) {
  std::string out;
  out.reserve(txt.size());
  std::size_t i = 0;
  // Linear: each '<' looks ahead only to the next '>' or line end, and a failed look-ahead means
  // no '>' until that line end, so the scan resumes after it.
  std::size_t noCloseUntil = 0;
  while (i < txt.size()) {
    if (txt[i] == '<' && i >= noCloseUntil) {
      // The look-ahead does not stop at another '<', so a removed run may contain one: "1<2<b>x"
      // becomes "1x".
      std::size_t j = i + 1;
      while (j < txt.size() && txt[j] != '>' && txt[j] != '\n') ++j;
      if (j < txt.size() && txt[j] == '>') {
        i = j + 1;
        continue;
      }
      noCloseUntil = j;  // no '>' before this line end: every '<' up to it stays
    }
    out += txt[i++];
  }
  return out;
}

// ---- colours ----

namespace {
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Reads 2 * n characters without a bounds check, so the caller must have checked the length. On a
// bad digit the bytes before it are already written, so the output must be discarded when this
// returns false.
bool HexBytes(std::string_view s, float* out, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    const int hi = Hex(s[2 * k]), lo = Hex(s[2 * k + 1]);
    if (hi < 0 || lo < 0) return false;
    out[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return true;
}
}  // namespace

plat::Color ClientUtils::StringToHtmlColor(std::string_view rgb) {
  struct Named {
    const char* name;
    plat::Color c;
  };
  static const Named names[] = {
      {"red", {1, 0, 0, 1}},        {"cyan", {0, 1, 1, 1}},         {"blue", {0, 0, 1, 1}},
      {"darkblue", {0, 0, 160 / 255.f, 1}}, {"lightblue", {173 / 255.f, 216 / 255.f, 230 / 255.f, 1}},
      {"purple", {128 / 255.f, 0, 128 / 255.f, 1}}, {"yellow", {1, 1, 0, 1}}, {"lime", {0, 1, 0, 1}},
      {"fuchsia", {1, 0, 1, 1}},    {"magenta", {1, 0, 1, 1}},      {"white", {1, 1, 1, 1}},
      {"silver", {192 / 255.f, 192 / 255.f, 192 / 255.f, 1}}, {"grey", {128 / 255.f, 128 / 255.f, 128 / 255.f, 1}},
      {"gray", {128 / 255.f, 128 / 255.f, 128 / 255.f, 1}}, {"black", {0, 0, 0, 1}},
      {"orange", {1, 165 / 255.f, 0, 1}}, {"brown", {165 / 255.f, 42 / 255.f, 42 / 255.f, 1}},
      {"maroon", {128 / 255.f, 0, 0, 1}}, {"green", {0, 128 / 255.f, 0, 1}}, {"olive", {128 / 255.f, 128 / 255.f, 0, 1}},
      {"navy", {0, 0, 128 / 255.f, 1}}, {"teal", {0, 128 / 255.f, 128 / 255.f, 1}}, {"aqua", {0, 1, 1, 1}},
  };
  // The failure value is the same as the result of parsing "#00000000", so callers cannot tell the
  // two apart.
  const plat::Color clear{0, 0, 0, 0};
  if (rgb.empty()) return clear;
  if (rgb[0] != '#') {
    std::string lower;
    // Names match in any letter case.
    for (char c : rgb) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Named& n : names)
      if (lower == n.name) return n.c;
    return clear;
  }
  const std::string_view h = rgb.substr(1);
  // Alpha starts at one, so the forms without alpha digits come out opaque.
  float v[4] = {0, 0, 0, 1};
  if (h.size() == 6 || h.size() == 8) {
    if (!HexBytes(h, v, h.size() / 2)) return clear;
    return {v[0], v[1], v[2], v[3]};
  }
  if (h.size() == 3 || h.size() == 4) {
    for (std::size_t k = 0; k < h.size(); ++k) {
      const int d = Hex(h[k]);
      if (d < 0) return clear;
      // Multiplying by 17 doubles the digit, as the short notation requires: "a" is 10, and 170 is
      // 0xAA.
      v[k] = static_cast<float>(d * 17) / 255.0f;
    }
    return {v[0], v[1], v[2], v[3]};
  }
  return clear;
}

plat::Color ClientUtils::HexRGBToColor(std::string_view hex) {
  float v[3];
  // The length is tested first because HexBytes does not check it. Characters after the sixth are
  // ignored, and a leading '#' is an error here, unlike in StringToHtmlColor.
  if (hex.size() < 6 || !HexBytes(hex, v, 3)) throw plat::FormatError("not six hex digits: \"" + std::string(hex) + "\"");
  return {v[0], v[1], v[2], 1.0f};
}

plat::Color ClientUtils::HexRGBAToColor(std::string_view hex) {
  float v[4];
  if (hex.size() < 8 || !HexBytes(hex, v, 4)) throw plat::FormatError("not eight hex digits: \"" + std::string(hex) + "\"");
  return {v[0], v[1], v[2], v[3]};
}

// ---- geometry ----

plat::Vector2 ClientUtils::GetCenterByPos(plat::Vector2 pos, float tile_width) {
  return Common::GetCenterByPos(pos, tile_width);
}
bool ClientUtils::RectLeftBottomContains(const plat::Rect& rect, plat::Vector2 point) {
  return Common::RectLeftBottomContains(rect, point);
}
std::array<plat::Vector3, 4> ClientUtils::GetCameraCornors(const plat::Camera& camera, const plat::Plane& plane) {
  return Common::GetCameraCornors(camera, plane);
}

bool ClientUtils::LineInterCircle(plat::Vector2 ptStart, plat::Vector2 ptEnd, plat::Vector2 ptCenter, double Radius2,
                                  plat::Vector2& ptInter1, plat::Vector2& ptInter2) {
  // Both outputs are marked before any return, so the caller can test each one separately. A true
  // result does not promise a hit: the line may meet the circle outside the segment, which leaves
  // one or both marks in place.
  ptInter1 = ptInter2 = plat::Vector2(65536.0f, 65536.0f);
  const plat::Vector2 d = ptEnd - ptStart;
  const float L = d.magnitude();
  if (!(L > 0.0f)) return true;  // a point: no intersection to report, the marks stay
  const plat::Vector2 u = d / L;
  const plat::Vector2 c = ptCenter - ptStart;
  // The distance along the line from the start to the point nearest the centre.
  const double p = plat::Vector2::Dot(c, u);
  // The squared radius less the squared distance from the centre to the line. Negative means that
  // the line misses the circle; zero means that it touches, and both solutions coincide.
  const double D = Radius2 - static_cast<double>(c.sqrMagnitude()) + p * p;
  if (D < 0) return false;
  const double s = std::sqrt(D);
  // From (0,0) to (10,0) with centre (5,0) and squared radius 9, p is 5 and s is 3, so the hits
  // lie at 2 and 8. Were the segment to end at (6,0), only the first would be set.
  const double t1 = p - s, t2 = p + s;
  // The small tolerance keeps hits that lie on an end point of the segment from being lost to
  // rounding.
  if (t1 > -1e-5 && t1 - L < 1e-5) ptInter1 = ptStart + u * static_cast<float>(t1);
  if (t2 > -1e-5 && t2 - L < 1e-5) ptInter2 = ptStart + u * static_cast<float>(t2);
  return true;
}

}  // namespace Client
