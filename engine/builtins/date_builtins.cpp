// date_builtins.cpp -- the date and time built-ins: creating, testing,
// stepping, splitting, comparing and printing day numbers.
#include "engine/builtins/date_builtins.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <limits>

#include "engine/core/error.h"
#include "engine/core/timing.h"

bool g_bLocalTime = true;

namespace {

constexpr double kUnixEpochDay = 25569.0;  // 1 January 1970 00:00
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 400 == 0 || year % 100 != 0); }

int DaysInMonth(int year, int month0) { return month0 == 1 && IsLeapYear(year) ? 29 : kMonthDays[month0]; }

// The broken-down fields of a date in the selected mode; false when the
// library cannot split it.
bool Split(double date, struct tm* out, bool local) {
  time_t t = Date_ToUnix(date);
  return local ? localtime_r(&t, out) != nullptr : gmtime_r(&t, out) != nullptr;
}
bool Split(double date, struct tm* out) { return Split(date, out, g_bLocalTime); }

double Now() { return Date_FromUnix(static_cast<time_t>(g_TimingClock.calendar())); }

// Composes the fields in the selected mode; a moment the library cannot
// represent is a fatal script error.
double Create(struct tm* fields) {
  fields->tm_isdst = -1;
  time_t t = g_bLocalTime ? mktime(fields) : timegm(fields);
  if (t == static_cast<time_t>(-1)) {
    QXError("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
    return 0;
  }
  return Date_FromUnix(t);
}

bool ValidDate(int year, int month, int day) {
  return year >= 1970 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month - 1);
}
bool ValidTime(int hour, int minute, int second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// Steps one field of the UTC split of the date, in 64-bit arithmetic: -1
// when the date cannot be split or the stepped date lies past what the
// calendar can hold. Days, hours, minutes and seconds are a fixed number of
// seconds in UTC; months and years go through timegm, which carries a day
// past the month's end into the next (31 January plus a month is 3 March).
enum Field { kYear, kMonth, kDay, kHour, kMinute, kSecond };
double Step(const RValue* args, Field field, int64_t factor) {
  const time_t t = Date_ToUnix(QXGetReal(args, 0));
  const int64_t amount = int64_t{QXGetInt32(args, 1)} * factor;
  struct tm f;
  if (gmtime_r(&t, &f) == nullptr) return -1;
  int64_t stepped;
  if (field == kYear || field == kMonth) {
    int64_t months = int64_t{f.tm_year} * 12 + f.tm_mon + (field == kYear ? amount * 12 : amount);
    int64_t year = months / 12, month = months % 12;
    if (month < 0) {
      month += 12;
      --year;
    }
    if (year < INT_MIN || year > INT_MAX) return -1;
    f.tm_year = static_cast<int>(year);
    f.tm_mon = static_cast<int>(month);
    errno = 0;
    stepped = timegm(&f);
    if (stepped == -1 && errno == EOVERFLOW) return -1;
  } else {
    constexpr int64_t kSeconds[] = {0, 0, 86400, 3600, 60, 1};
    int64_t delta;
    if (__builtin_mul_overflow(amount, kSeconds[field], &delta) || __builtin_add_overflow(int64_t{t}, delta, &stepped))
      return -1;
  }
  const time_t out = static_cast<time_t>(stepped);
  struct tm check;
  if (gmtime_r(&out, &check) == nullptr) return -1;
  return Date_FromUnix(out);
}

// Seconds since the start of the year counting the current day whole (1
// January 00:00:00 gives 86400); 0 when the date cannot be split or lies
// before year 0.
int64_t SecondOfYear(double date) {
  struct tm f;
  if (!Split(date, &f)) return 0;
  int year = f.tm_year + 1900;
  if (year < 0) return 0;
  int64_t days = f.tm_mday;
  for (int m = 0; m < f.tm_mon && m < 12; ++m) days += DaysInMonth(year, m);
  return days * 86400 + 3600 * f.tm_hour + 60 * f.tm_min + f.tm_sec;
}

// One broken-down field of the date argument, -1 when it cannot be split.
int FieldOf(const RValue* args, int (*pick)(const struct tm&)) {
  struct tm f;
  return Split(QXGetReal(args, 0), &f) ? pick(f) : -1;
}

double Span(const RValue* args, double factor) { return std::fabs(QXGetReal(args, 0) - QXGetReal(args, 1)) * factor; }

int Compare(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

void Format(RValue& result, const RValue* args, const char* format) {
  struct tm f;
  if (!Split(QXGetReal(args, 0), &f)) {
    QXCreateString(&result, "invalid time");
    return;
  }
  char text[1024];
  setlocale(LC_ALL, "");
  size_t n = strftime(text, sizeof text, format, &f);
  setlocale(LC_ALL, "C");
  text[n < sizeof text ? n : 0] = '\0';
  QXCreateString(&result, text);
}

}  // namespace

double Date_FromUnix(time_t t) { return (static_cast<double>(t) + 0.5) / 86400.0 + kUnixEpochDay; }

time_t Date_ToUnix(double date) {
  // A date past the 64-bit second count (or not a number) is the count's
  // lowest value, which no calendar function can split.
  const double seconds = std::trunc(86400.0 * (date - kUnixEpochDay));
  if (!(seconds > -9.2e18 && seconds < 9.2e18)) return std::numeric_limits<time_t>::min();
  return static_cast<time_t>(seconds);
}

void CurrentTimeToTM(struct tm* out) {
  time_t t = static_cast<time_t>(g_TimingClock.calendar());
  if (g_bLocalTime) {
    localtime_r(&t, out);
  } else {
    gmtime_r(&t, out);
  }
}

#define DATE_BUILTIN(name) void F_##name(RValue& result, CInstance*, CInstance*, int, RValue* args)
#define RESULT(value) RValue_SetReal(&result, static_cast<double>(value))

// The three current-moment rows share this one function: each answers the
// full moment, date and time of day.
DATE_BUILTIN(date_current_datetime) {
  (void)args;
  RESULT(Now());
}

DATE_BUILTIN(date_create_datetime) {
  struct tm f = {};
  int year = QXGetInt32(args, 0);
  f.tm_year = (year < 1900 ? 1900 : year) - 1900;
  f.tm_mon = QXGetInt32(args, 1) - 1;
  f.tm_mday = QXGetInt32(args, 2);
  f.tm_hour = QXGetInt32(args, 3);
  f.tm_min = QXGetInt32(args, 4);
  f.tm_sec = QXGetInt32(args, 5);
  RESULT(Create(&f));
}

DATE_BUILTIN(date_create_date) {
  struct tm f = {};
  f.tm_year = QXGetInt32(args, 0) - 1900;
  f.tm_mon = QXGetInt32(args, 1) - 1;
  f.tm_mday = QXGetInt32(args, 2);
  RESULT(Create(&f));
}

// Day 0 of January 1900 is normalised by the library to 31 December 1899.
DATE_BUILTIN(date_create_time) {
  struct tm f = {};
  f.tm_hour = QXGetInt32(args, 0);
  f.tm_min = QXGetInt32(args, 1);
  f.tm_sec = QXGetInt32(args, 2);
  RESULT(Create(&f));
}

DATE_BUILTIN(date_valid_datetime) {
  bool date = ValidDate(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetInt32(args, 2));
  bool time = ValidTime(QXGetInt32(args, 3), QXGetInt32(args, 4), QXGetInt32(args, 5));
  RESULT(date && time ? 1 : 0);
}
DATE_BUILTIN(date_valid_date) { RESULT(ValidDate(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetInt32(args, 2)) ? 1 : 0); }
DATE_BUILTIN(date_valid_time) { RESULT(ValidTime(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetInt32(args, 2)) ? 1 : 0); }

DATE_BUILTIN(date_inc_year) { RESULT(Step(args, kYear, 1)); }
DATE_BUILTIN(date_inc_month) { RESULT(Step(args, kMonth, 1)); }
DATE_BUILTIN(date_inc_week) { RESULT(Step(args, kDay, 7)); }
DATE_BUILTIN(date_inc_day) { RESULT(Step(args, kDay, 1)); }
DATE_BUILTIN(date_inc_hour) { RESULT(Step(args, kHour, 1)); }
DATE_BUILTIN(date_inc_minute) { RESULT(Step(args, kMinute, 1)); }
DATE_BUILTIN(date_inc_second) { RESULT(Step(args, kSecond, 1)); }

DATE_BUILTIN(date_get_year) { RESULT(FieldOf(args, [](const struct tm& f) { return f.tm_year + 1900; })); }
DATE_BUILTIN(date_get_month) { RESULT(FieldOf(args, [](const struct tm& f) { return f.tm_mon + 1; })); }
DATE_BUILTIN(date_get_day) { RESULT(FieldOf(args, [](const struct tm& f) { return f.tm_mday; })); }
DATE_BUILTIN(date_get_hour) { RESULT(FieldOf(args, [](const struct tm& f) { return f.tm_hour; })); }
DATE_BUILTIN(date_get_minute) { RESULT(FieldOf(args, [](const struct tm& f) { return f.tm_min; })); }
DATE_BUILTIN(date_get_second) { RESULT(FieldOf(args, [](const struct tm& f) { return f.tm_sec; })); }
DATE_BUILTIN(date_get_weekday) { RESULT(FieldOf(args, [](const struct tm& f) { return f.tm_wday; })); }

DATE_BUILTIN(date_get_week) {
  struct tm f;
  if (!Split(QXGetReal(args, 0), &f)) {
    RESULT(-1);
    return;
  }
  RESULT(std::floor(static_cast<double>(SecondOfYear(QXGetReal(args, 0)) / 86400) / 7.0));
}
DATE_BUILTIN(date_get_day_of_year) { RESULT(SecondOfYear(QXGetReal(args, 0)) / 86400); }
DATE_BUILTIN(date_get_hour_of_year) { RESULT(SecondOfYear(QXGetReal(args, 0)) / 3600); }
DATE_BUILTIN(date_get_minute_of_year) { RESULT(SecondOfYear(QXGetReal(args, 0)) / 60); }
DATE_BUILTIN(date_get_second_of_year) { RESULT(SecondOfYear(QXGetReal(args, 0))); }

DATE_BUILTIN(date_year_span) { RESULT(Span(args, 0.0027378507871321013)); }
DATE_BUILTIN(date_month_span) { RESULT(Span(args, 0.03285420944558522)); }
DATE_BUILTIN(date_week_span) { RESULT(Span(args, 1.0 / 7.0)); }
DATE_BUILTIN(date_day_span) { RESULT(Span(args, 1.0)); }
DATE_BUILTIN(date_hour_span) { RESULT(Span(args, 24.0)); }
DATE_BUILTIN(date_minute_span) { RESULT(Span(args, 1440.0)); }
DATE_BUILTIN(date_second_span) { RESULT(Span(args, 86400.0)); }

DATE_BUILTIN(date_compare_datetime) { RESULT(Compare(QXGetReal(args, 0), QXGetReal(args, 1))); }
DATE_BUILTIN(date_compare_date) { RESULT(Compare(QXGetInt32(args, 0), QXGetInt32(args, 1))); }
DATE_BUILTIN(date_compare_time) {
  double whole;
  double a = std::modf(QXGetReal(args, 0), &whole);
  double b = std::modf(QXGetReal(args, 1), &whole);
  RESULT(Compare(a, b));
}

DATE_BUILTIN(date_date_of) { RESULT(QXGetInt32(args, 0)); }
DATE_BUILTIN(date_time_of) {
  double whole;
  RESULT(std::modf(QXGetReal(args, 0), &whole));
}

DATE_BUILTIN(date_datetime_string) { Format(result, args, "%c"); }
DATE_BUILTIN(date_date_string) { Format(result, args, "%x"); }
DATE_BUILTIN(date_time_string) { Format(result, args, "%X"); }

DATE_BUILTIN(date_days_in_month) {
  struct tm f;
  RESULT(Split(QXGetReal(args, 0), &f) ? DaysInMonth(f.tm_year + 1900, f.tm_mon) : 0);
}
DATE_BUILTIN(date_days_in_year) {
  struct tm f;
  RESULT(Split(QXGetReal(args, 0), &f) && IsLeapYear(f.tm_year + 1900) ? 366 : 365);
}
DATE_BUILTIN(date_leap_year) {
  struct tm f;
  RESULT(Split(QXGetReal(args, 0), &f) && IsLeapYear(f.tm_year + 1900) ? 1 : 0);
}
DATE_BUILTIN(date_is_today) {
  struct tm a, b;
  bool same = Split(QXGetReal(args, 0), &a) && Split(Now(), &b) && a.tm_year == b.tm_year && a.tm_mon == b.tm_mon &&
              a.tm_yday == b.tm_yday;
  RESULT(same ? 1 : 0);
}

DATE_BUILTIN(date_set_timezone) {
  g_bLocalTime = QXGetInt32(args, 0) == 0;
  RESULT(0);
}
DATE_BUILTIN(date_get_timezone) {
  (void)args;
  RESULT(g_bLocalTime ? 0 : 1);
}
