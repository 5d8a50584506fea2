/*
 * Two small value types wrap a 64-bit tick count: a signed length of time, and a point in time
 * tagged with the clock it refers to. Calendar and clock fields are not stored but worked out from
 * the count on request. Subtracting two dates gives a span, and Add applies a span to a date.
 * Results that are dates go through the checking tick constructor, so they either lie in the
 * supported range or raise an error.
 */
#pragma once
// Calendar time and durations in 100-ns ticks (day 0 = 0001-01-01, proleptic Gregorian), with
// invariant-culture text forms.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Hours() to Milliseconds() return what is left after the larger units, while the Total functions
// convert the whole length. Division truncates toward zero, so the parts of a negative span carry
// its sign: minus 90 minutes has Hours() -1 and Minutes() -30.
class TimeSpan {
 public:
  static constexpr std::int64_t kTicksPerMillisecond = 10'000;
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
  // Parts need not be in clock range: 36 hours is stored as one day and twelve hours.
  constexpr TimeSpan(int hours, int minutes, int seconds)
      : ticks_(hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond) {}
  static constexpr TimeSpan FromMilliseconds(std::int64_t ms) { return TimeSpan(ms * kTicksPerMillisecond); }
  static constexpr TimeSpan FromSeconds(std::int64_t s) { return TimeSpan(s * kTicksPerSecond); }

  constexpr std::int64_t Ticks() const { return ticks_; }
  constexpr int Days() const { return int(ticks_ / kTicksPerDay); }
  constexpr int Hours() const { return int(ticks_ / kTicksPerHour % 24); }
  constexpr int Minutes() const { return int(ticks_ / kTicksPerMinute % 60); }
  constexpr int Seconds() const { return int(ticks_ / kTicksPerSecond % 60); }
  constexpr int Milliseconds() const { return int(ticks_ / kTicksPerMillisecond % 1000); }
  constexpr double TotalSeconds() const { return double(ticks_) / kTicksPerSecond; }
  constexpr double TotalMilliseconds() const { return double(ticks_) / kTicksPerMillisecond; }

  // "[-][d.]hh:mm:ss[.fffffff]"
  std::string ToString() const;
  // "[-][d.]hh:mm[:ss[.fffffff]]" or "[-]d", blanks around; FormatError / OverflowError.
  static TimeSpan Parse(std::string_view text);
  // Gives no value for malformed text, where Parse throws FormatError.
  static std::optional<TimeSpan> TryParse(std::string_view text);

  // Compares the tick count, the sole member; the defaulted form supplies == as well.
  friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;
  friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks_ + b.ticks_); }
  friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks_ - b.ticks_); }

 private:
  std::int64_t ticks_ = 0;
};

// Says how the ticks are to be read. It decides the zone suffix in formatted text and plays no
// part in comparisons.
enum class DateTimeKind : std::uint8_t { Unspecified, Utc, Local };

// The ticks stay between 0 and kMaxTicks, so the divisions and remainders below need no handling
// of negative values.
class DateTime {
 public:
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
  // 1970-01-01: 719,162 days of 864,000,000,000 ticks.
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
  // 584,388 days after day 0, exactly four 400-year calendar cycles.
  static constexpr std::int64_t kFileTimeEpochTicks = 504'911'232'000'000'000;  // 1601-01-01

  // Means 0001-01-01 00:00:00 with no kind, the smallest value.
  constexpr DateTime() = default;
  // OverflowError outside 0001-01-01 .. 9999-12-31 23:59:59.9999999.
  explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  // FormatError for a date or time that does not exist.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime UtcNow();
  static DateTime Now();
  static DateTime FromUnixMilliseconds(std::int64_t ms);
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  std::int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int DayOfYear() const;
  int DayOfWeek() const;  // 0 = Sunday
  int Hour() const { return int(ticks_ / TimeSpan::kTicksPerHour % 24); }
  int Minute() const { return int(ticks_ / TimeSpan::kTicksPerMinute % 60); }
  int Second() const { return int(ticks_ / TimeSpan::kTicksPerSecond % 60); }
  int Millisecond() const { return int(ticks_ / TimeSpan::kTicksPerMillisecond % 1000); }
  // Cuts the time of day and keeps the kind; TimeOfDay() returns the part removed here.
  DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::kTicksPerDay, kind_); }
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::kTicksPerDay); }
  std::int64_t ToUnixMilliseconds() const;
  // File times use the same 100-ns unit, so moving the origin is enough. Dates before 1601 come
  // out negative, and the kind is not consulted.
  std::int64_t ToFileTime() const { return ticks_ - kFileTimeEpochTicks; }

  // Exact to the tick and keeps the kind; OverflowError when the result leaves the calendar.
  DateTime Add(TimeSpan d) const { return DateTime(ticks_ + d.Ticks(), kind_); }
  DateTime AddSeconds(double s) const;
  DateTime AddDays(double d) const;

  // Invariant culture: "MM/dd/yyyy HH:mm:ss".
  std::string ToString() const;
  // Standard ("d", "D", "s", "u", "o", "G", ...) or custom ("yyyy-MM-dd HH:mm:ss.fff") formats.
  std::string ToString(std::string_view format) const;
  // ISO 8601 ("yyyy-MM-dd[Thh:mm[:ss[.f...]]][Z|+hh:mm]"), "yyyy/M/d[ H:m[:s]]" and the invariant
  // "M/d/yyyy[ H:m[:s]]"; blanks around. FormatError when it is none of them.
  static DateTime Parse(std::string_view text);
  // Text with Z or an offset yields a Utc value; without one the kind is Unspecified.
  static std::optional<DateTime> TryParse(std::string_view text);

  // Kinds are ignored here and in the two operators below: 12:00 Utc equals 12:00 Local. Bring
  // both sides to the same clock before comparing or subtracting.
  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
  friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }
  friend TimeSpan operator-(const DateTime& a, const DateTime& b) { return TimeSpan(a.ticks_ - b.ticks_); }

 private:
  // Splits the date part into year, month and day in one pass. Year(), Month() and Day() each
  // repeat that work, so code needing several fields should call this once.
  void Civil(int& y, int& m, int& d) const;
  std::int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace plat
