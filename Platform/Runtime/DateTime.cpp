/*
 * Converts between tick counts, calendar fields and text for spans and dates. Day numbers are the
 * meeting point: the civil helpers count days from 1970, and kDaysTo1970 shifts them to the day 0
 * that ticks use. Formatting breaks the ticks into fields once and then walks the pattern in runs
 * of equal letters. Parsing moves a Cursor over trimmed text, and both TryParse functions share
 * ParseClock for the time part. The Parse functions wrap TryParse and turn an empty result into
 * FormatError.
 */
#include "Platform/Runtime/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

#include "Platform/Runtime/Errors.h"

namespace plat {
namespace {

// Days from 0001-01-01 to 1970-01-01. Times kTicksPerDay it gives kUnixEpochTicks, so the two
// constants must agree.
constexpr std::int64_t kDaysTo1970 = 719'162;
// Indexed by month - 1. The first three letters serve as the abbreviation for "MMM".
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// Starts with Sunday to match DayOfWeek(), which returns 0 for it.
constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years run from March here, which puts the leap day at the very end; January and February
  // therefore count toward the year before.
  y -= m <= 2;
  // Rounds down for negative years too, so yoe stays within 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  // Days since 1 March. The 153/5 slope reproduces the 31, 30, 31, 30, 31 month pattern: April is
  // month 1, and (153 + 2) / 5 = 31 days precede it.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years, and 719468 moves the zero from 0000-03-01 to
  // 1970-01-01. For 1970-01-01 itself: era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 -
  // 719468 = 0.
  return era * 146097 + std::int64_t(doe) - 719468;
}

// Inverse of DaysFromCivil, using the same March-based years and 400-year eras.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  // Takes the leap days out before dividing by 365. On the last day of an era, doe 146096 becomes
  // 146096 - 100 + 4 - 1 = 145999, giving year 399; without the corrections it would come out as
  // 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the following civil year, undoing the shift made in
  // DaysFromCivil.
  y = int(std::int64_t(yoe) + era * 400 + (m <= 2));
}

// Takes UTC ticks, not local ones: the system's zone rules are looked up for that instant, so
// daylight saving is included. The result is positive east of Greenwich and is added to UTC to get
// local time.
std::int64_t LocalOffsetTicks(std::int64_t utcTicks) {
  std::time_t t = std::time_t((utcTicks - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerSecond);
  std::tm tm{};
  localtime_r(&t, &tm);
  return std::int64_t(tm.tm_gmtoff) * TimeSpan::kTicksPerSecond;
}

// The width is a minimum; a longer number is written whole.
void Pad(std::string& out, std::int64_t v, int width) { out += fmt::format("{:0{}}", v, width); }

// Zone suffix for the format letters: digits 0 is "K", and 1 to 3 are "z", "zz" and "zzz". Only
// "K" writes Z for UTC or nothing for an unspecified kind.
std::string Offset(const DateTime& t, int digits) {
  if (t.Kind() == DateTimeKind::Utc && digits == 0) return "Z";
  std::int64_t off = 0;
  if (t.Kind() == DateTimeKind::Local)
    off = LocalOffsetTicks(t.Ticks() - LocalOffsetTicks(t.Ticks()));
  else if (t.Kind() != DateTimeKind::Utc)
    return digits == 0 ? "" : "+00:00";
  char sign = off < 0 ? '-' : '+';
  // The sign is split off first so that hours and minutes are both non-negative: -3.5 hours prints
  // as "-03:30".
  off = off < 0 ? -off : off;
  int h = int(off / TimeSpan::kTicksPerHour), m = int(off / TimeSpan::kTicksPerMinute % 60);
  if (digits == 1) return fmt::format("{}{}", sign, h);
  if (digits == 2) return fmt::format("{}{:02}", sign, h);
  return fmt::format("{}{:02}:{:02}", sign, h, m);
}

// Expands a one-letter format into a custom pattern. An empty result means the letter is unknown,
// which ToString reports as an error.
std::string_view Standard(char c) {
  switch (c) {
    case 'd': return "MM/dd/yyyy";
    case 'D': return "dddd, dd MMMM yyyy";
    case 'f': return "dddd, dd MMMM yyyy HH:mm";
    case 'F': return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g': return "MM/dd/yyyy HH:mm";
    case 'G': return "MM/dd/yyyy HH:mm:ss";
    case 'm': case 'M': return "MMMM dd";
    case 'o': case 'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't': return "HH:mm";
    case 'T': return "HH:mm:ss";
    case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'y': case 'Y': return "yyyy MMMM";
    default: return {};
  }
}

// Parsing cursor over ASCII text.
struct Cursor {
  // Reads left to right. Eat moves on only when it matches, so callers can try alternatives in
  // turn; Digits keeps what it consumed even when it fails.
  std::string_view s;
  std::size_t i = 0;
  bool End() const { return i >= s.size(); }
  bool Eat(char c) {
    if (!End() && s[i] == c) return ++i, true;
    return false;
  }
  // Between min and max digits; -1 when fewer than min.
  std::int64_t Digits(int min, int max, int* count = nullptr) {
    // Stops at max digits and leaves the rest in place, so an overlong number is refused by
    // whatever the caller expects next.
    std::int64_t v = 0;
    int n = 0;
    while (n < max && !End() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0'), ++n;
    if (count) *count = n;
    return n < min ? -1 : v;
  }
  void Blanks() {
    while (!End() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// "hh:mm[:ss[.fffffff]]" into ticks; false when malformed.
bool ParseClock(Cursor& c, std::int64_t& ticks) {
  // Leaves the cursor after the clock, so callers must check what follows. The output is written
  // only on success.
  std::int64_t h = c.Digits(1, 2);
  if (h < 0 || !c.Eat(':')) return false;
  std::int64_t m = c.Digits(1, 2), s = 0, frac = 0;
  if (m < 0) return false;
  if (c.Eat(':')) {
    if ((s = c.Digits(1, 2)) < 0) return false;
    if (c.Eat('.')) {
      int n = 0;
      frac = c.Digits(1, 7, &n);
      if (frac < 0) return false;
      // Scales the fraction to seven digits, the size of a tick: ".5" reads as 5 with n = 1 and
      // becomes 5,000,000 ticks, half a second.
      for (; n < 7; ++n) frac *= 10;
      while (!c.End() && c.s[c.i] >= '0' && c.s[c.i] <= '9') ++c.i;  // beyond 100 ns
    }
  }
  // Digits limits the length, not the value, so the ranges are checked here; 24:00 and second 60
  // are refused.
  if (h > 23 || m > 59 || s > 59) return false;
  ticks = h * TimeSpan::kTicksPerHour + m * TimeSpan::kTicksPerMinute + s * TimeSpan::kTicksPerSecond + frac;
  return true;
}

}  // namespace

// ---- TimeSpan ----

std::string TimeSpan::ToString() const {
  std::string out;
  // Magnitude in unsigned space so that the most negative span prints.
  std::uint64_t t = ticks_ < 0 ? 0 - std::uint64_t(ticks_) : std::uint64_t(ticks_);
  if (ticks_ < 0) out += '-';
  std::uint64_t days = t / kTicksPerDay;
  // Whole days appear only when there are some: minus 36 hours prints as "-1.12:00:00", 90 minutes
  // as "01:30:00".
  if (days) out += fmt::format("{}.", days);
  out += fmt::format("{:02}:{:02}:{:02}", t / kTicksPerHour % 24, t / kTicksPerMinute % 60,
                     t / kTicksPerSecond % 60);
  if (std::uint64_t f = t % kTicksPerSecond) out += fmt::format(".{:07}", f);
  return out;
}

std::optional<TimeSpan> TimeSpan::TryParse(std::string_view text) {
  Cursor c{Trim(text)};
  bool neg = c.Eat('-');
  // The first number may be days or hours, which is known only from the character after it, so its
  // position is kept for a second reading.
  std::size_t start = c.i;
  std::int64_t first = c.Digits(1, 8);
  if (first < 0) return std::nullopt;
  std::int64_t ticks = 0;
  if (c.End()) {
    ticks = first * kTicksPerDay;
  } else {
    std::int64_t days = 0;
    if (c.Eat('.')) {
      days = first;
    } else {
      // No dot followed, so the number was the hour; go back and let ParseClock read it again. "5"
      // is five days, "5:00" five hours, "5.12:00" five days and twelve hours.
      c.i = start;
    }
    std::int64_t clock;
    if (!ParseClock(c, clock) || !c.End()) return std::nullopt;
    if (days > 10'675'199) return std::nullopt;
    ticks = days * kTicksPerDay + clock;
  }
  // The sign covers days and clock together: "-1.12:00" is minus 36 hours.
  return TimeSpan(neg ? -ticks : ticks);
}

TimeSpan TimeSpan::Parse(std::string_view text) {
  if (auto t = TryParse(text)) return *t;
  throw FormatError(fmt::format("'{}' is not a valid time span", text));
}

// ---- DateTime ----

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
  // Date arithmetic returns through this constructor, which is what keeps results within the
  // calendar.
  if (ticks < 0 || ticks > kMaxTicks) throw OverflowError("the date is outside the supported range");
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
  // The month is tested before DaysInMonth is called, since that function throws its own error for
  // a bad month.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    throw FormatError(fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02} is not a valid date and time", year,
                                  month, day, hour, minute, second));
  std::int64_t days = DaysFromCivil(year, unsigned(month), unsigned(day)) + kDaysTo1970;
  ticks_ = days * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour + minute * TimeSpan::kTicksPerMinute +
           second * TimeSpan::kTicksPerSecond + millisecond * TimeSpan::kTicksPerMillisecond;
}

DateTime DateTime::UtcNow() {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  return DateTime(kUnixEpochTicks + ns / 100, DateTimeKind::Utc);
}

DateTime DateTime::Now() {
  DateTime u = UtcNow();
  // A Local value holds the wall-clock reading in its ticks, so the offset is added rather than
  // stored beside them.
  return DateTime(u.ticks_ + LocalOffsetTicks(u.ticks_), DateTimeKind::Local);
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t ms) {
  return DateTime(kUnixEpochTicks + ms * TimeSpan::kTicksPerMillisecond, DateTimeKind::Utc);
}

std::int64_t DateTime::ToUnixMilliseconds() const {
  // The kind is not consulted; the ticks are taken as UTC.
  return (ticks_ - kUnixEpochTicks) / TimeSpan::kTicksPerMillisecond;
}

bool DateTime::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) throw FormatError("month out of range");
  // The table index relies on the month check above.
  return month == 2 && IsLeapYear(year) ? 29 : kDaysIn[month - 1];
}

void DateTime::Civil(int& y, int& m, int& d) const {
  CivilFromDays(ticks_ / TimeSpan::kTicksPerDay - kDaysTo1970, y, m, d);
}
int DateTime::Year() const {
  int y, m, d;
  Civil(y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  Civil(y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  Civil(y, m, d);
  return d;
}
int DateTime::DayOfYear() const {
  int y = Year();
  return int(ticks_ / TimeSpan::kTicksPerDay - (DaysFromCivil(y, 1, 1) + kDaysTo1970)) + 1;
}
// Day 0 was a Monday, hence the 1 added to make Sunday 0.
int DateTime::DayOfWeek() const { return int((ticks_ / TimeSpan::kTicksPerDay + 1) % 7); }

DateTime DateTime::AddSeconds(double s) const {
  // The amount is rounded to a whole millisecond before it is added: 1.23456 s becomes 1235 ms.
  // The kind is kept.
  return DateTime(ticks_ + std::int64_t(std::llround(s * 1000.0)) * TimeSpan::kTicksPerMillisecond, kind_);
}
DateTime DateTime::AddDays(double d) const { return AddSeconds(d * 86400.0); }

std::string DateTime::ToString() const { return ToString("G"); }

std::string DateTime::ToString(std::string_view format) const {
  if (format.empty()) format = "G";
  // A single character names a standard format. To use one custom letter alone, write it after a
  // percent sign: "%d" gives the day number, "d" the whole date.
  if (format.size() == 1) {
    std::string_view std = Standard(format[0]);
    if (std.empty()) throw FormatError(fmt::format("'{}' is not a date format", format));
    format = std;
  }
  int y, mo, d;
  Civil(y, mo, d);
  std::string out;
  for (std::size_t i = 0; i < format.size();) {
    char c = format[i];
    // The run length selects the field's form and is also how far the loop advances. A case that
    // consumes something else must set n itself.
    std::size_t n = 1;
    while (i + n < format.size() && format[i + n] == c) ++n;
    switch (c) {
      case 'y':
        if (n == 1) Pad(out, y % 100, 1);
        else if (n == 2) Pad(out, y % 100, 2);
        else Pad(out, y, int(n));
        break;
      case 'M':
        if (n <= 2) Pad(out, mo, int(n));
        else out += n == 3 ? std::string(kMonths[mo - 1], 3) : kMonths[mo - 1];
        break;
      case 'd':
        if (n <= 2) Pad(out, d, int(n));
        else out += n == 3 ? std::string(kDays[DayOfWeek()], 3) : kDays[DayOfWeek()];
        break;
      case 'H': Pad(out, Hour(), n >= 2 ? 2 : 1); break;
      // Maps 0 to 12 and 13 to 1: (0 + 11) % 12 + 1 = 12, (13 + 11) % 12 + 1 = 1.
      case 'h': Pad(out, (Hour() + 11) % 12 + 1, n >= 2 ? 2 : 1); break;
      case 'm': Pad(out, Minute(), n >= 2 ? 2 : 1); break;
      case 's': Pad(out, Second(), n >= 2 ? 2 : 1); break;
      case 't': out += n == 1 ? (Hour() < 12 ? "A" : "P") : (Hour() < 12 ? "AM" : "PM"); break;
      case 'f':
      case 'F': {
        if (n > 7) throw FormatError("too many fraction digits in a date format");
        // Digits are cut, not rounded: .9876543 under "fff" gives 987.
        std::string digits = fmt::format("{:07}", ticks_ % TimeSpan::kTicksPerSecond).substr(0, n);
        if (c == 'F') {
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
          // When "F" leaves no digits, the dot already written before it goes too, so "ss.FFF"
          // prints a whole second without a trailing dot.
          if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += digits;
        break;
      }
      case 'K': out += Offset(*this, 0); n = 1; break;
      case 'z': out += Offset(*this, n >= 3 ? 3 : int(n)); break;
      case '\'':
      case '"': {
        std::size_t close = format.find(c, i + 1);
        if (close == std::string_view::npos) throw FormatError("unterminated quote in a date format");
        out += format.substr(i + 1, close - i - 1);
        // Covers both quotes and the text between, replacing the run length counted above.
        n = close - i + 1;
        break;
      }
      case '\\':
        if (i + 1 >= format.size()) throw FormatError("trailing escape in a date format");
        out += format[i + 1];
        n = 2;
        break;
      case '%': n = 1; break;
      default: out.append(n, c);
    }
    i += n;
  }
  return out;
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
  Cursor c{Trim(text)};
  int n1 = 0;
  std::int64_t a = c.Digits(1, 4, &n1), y, mo, d;
  if (a < 0) return std::nullopt;
  // Four leading digits mean the year comes first; fewer mean month first, as in "3/5/2024".
  if (n1 == 4) {  // year first
    char sep = c.Eat('-') ? '-' : (c.Eat('/') ? '/' : 0);
    if (!sep) return std::nullopt;
    y = a;
    mo = c.Digits(1, 2);
    // The second separator must equal the first, so "2024-03/05" is refused.
    if (mo < 0 || !c.Eat(sep)) return std::nullopt;
    d = c.Digits(1, 2);
  } else {  // month/day/year
    mo = a;
    if (!c.Eat('/')) return std::nullopt;
    d = c.Digits(1, 2);
    if (d < 0 || !c.Eat('/')) return std::nullopt;
    y = c.Digits(4, 4);
  }
  // Also catches the -1 of a missing day or year. The month test has to precede DaysInMonth, which
  // would throw.
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(int(y), int(mo))) return std::nullopt;
  std::int64_t ticks = (DaysFromCivil(y, unsigned(mo), unsigned(d)) + kDaysTo1970) * TimeSpan::kTicksPerDay;
  DateTimeKind kind = DateTimeKind::Unspecified;
  if (!c.End()) {
    if (!c.Eat('T')) {
      if (!c.Eat(' ')) return std::nullopt;
      c.Blanks();
    }
    std::int64_t clock;
    if (!ParseClock(c, clock)) return std::nullopt;
    ticks += clock;
    if (c.Eat('Z')) {
      kind = DateTimeKind::Utc;
    } else if (!c.End() && (c.s[c.i] == '+' || c.s[c.i] == '-')) {
      bool neg = c.s[c.i++] == '-';
      std::int64_t oh = c.Digits(2, 2), om = 0;
      if (oh < 0) return std::nullopt;
      // Minutes may follow with or without a colon, or be left out: "+05:30", "+0530" and "+05"
      // are accepted.
      if (c.Eat(':') || (!c.End() && c.s[c.i] >= '0' && c.s[c.i] <= '9'))
        if ((om = c.Digits(2, 2)) < 0) return std::nullopt;
      std::int64_t off = oh * TimeSpan::kTicksPerHour + om * TimeSpan::kTicksPerMinute;
      // Subtracting the offset gives UTC: 12:00+02:00 is stored as 10:00 with kind Utc, and the
      // original offset is not kept.
      ticks -= neg ? -off : off;
      kind = DateTimeKind::Utc;
    }
  }
  // Refuses leftover text. The range is tested again because an offset can push a valid date out:
  // 0001-01-01T00:00+01:00 falls below zero, and the constructor would throw.
  if (!c.End() || ticks < 0 || ticks > kMaxTicks) return std::nullopt;
  return DateTime(ticks, kind);
}

DateTime DateTime::Parse(std::string_view text) {
  if (auto t = TryParse(text)) return *t;
  throw FormatError(fmt::format("'{}' is not a valid date and time", text));
}

}  // namespace plat
