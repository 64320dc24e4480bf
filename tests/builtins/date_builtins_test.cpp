// date_builtins_test.cpp -- day numbers against tables of UTC and local
// dates (TZ set by the test): creation, fields, counts within the year,
// stepping, validity, spans, comparisons, strings and the zone switch.
#include "engine/builtins/date_builtins.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "support/fake_clock.h"
#include "tests/builtins/builtin_call.h"

using namespace builtin_test;

namespace {

// Drives the date built-ins through Call and checks the day numbers they return, where one day is
// 1.0 and the time of day is the fraction. The Dates fixture sets the zone and the UTC flag before
// each test, because both are shared by the whole process; DateTime then composes inputs that Get
// takes apart again. A composed moment is expected to carry this extra half second, about 5.8e-6
// of a day, and the 1e-9 tolerance, under a tenth of a millisecond, is tight enough to notice if
// it went missing.
constexpr double kHalfSecond = 0.5 / 86400;

// SetUp reapplies UTC0 and the flag for each test, so a test that moves to another zone, as
// LocalModeComposesAndSplitsInTheZone does, does not change the results of the next one in this
// fixture.
struct Dates : ErrorRecorder {
  void SetUp() override {
    ErrorRecorder::SetUp();
    Zone("UTC0");
    g_bLocalTime = false;
  }
  void TearDown() override {
    g_bLocalTime = true;
    ErrorRecorder::TearDown();
  }
  // tzset makes the C library read TZ again; without it a conversion could go on using the zone
  // loaded earlier. The final 1 lets setenv replace a value that is already there.
  static void Zone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  // Composes in whichever mode is in force at the call: midnight on 1 January 2000 gives 36526
  // plus the half second in UTC, but five hours more in local mode under XST5.
  static double DateTime(int y, int mo, int d, int h, int mi, int s) {
    return Call(F_date_create_datetime, {Num(y), Num(mo), Num(d), Num(h), Num(mi), Num(s)}).val;
  }
  static double Get(TRoutine f, double date) { return Call(f, {Num(date)}).val; }
};

// Day 0 is 30 December 1899, so 31 December is 1 and 1 January 1900 is 2, which is what the 1850
// row yields once its year is raised to 1900.
TEST_F(Dates, UtcDatesAreDaysSince30December1899) {
  struct Case {
    int y, mo, d, h, mi, s;
    double expected;
  } cases[] = {
      {2000, 1, 1, 0, 0, 0, 36526 + kHalfSecond},
      {1970, 1, 1, 12, 0, 0, 25569.5 + kHalfSecond},
      {2020, 7, 1, 16, 0, 0, 44013 + (16 * 3600 + 0.5) / 86400},
      {1850, 1, 1, 0, 0, 0, 2 + kHalfSecond},  // years below 1900 are taken as 1900
  };
  for (const Case& c : cases)
    EXPECT_NEAR(DateTime(c.y, c.mo, c.d, c.h, c.mi, c.s), c.expected, 1e-9) << c.y << "-" << c.mo << "-" << c.d;
  EXPECT_NEAR(Call(F_date_create_date, {Num(2016), Num(2), Num(29)}).val, 42429 + kHalfSecond, 1e-9);
  // A time without a date lands on day 1, not day 0: 06:30:15 is 23415 seconds, so the result is
  // about 1.271.
  EXPECT_NEAR(Call(F_date_create_time, {Num(6), Num(30), Num(15)}).val, 1 + (6 * 3600 + 30 * 60 + 15 + 0.5) / 86400,
              1e-9);
}

// The day of the year starts at 1 and the finer counts build on it, so midnight on 1 January
// already stands at hour 24, minute 1440 and second 86400. Weekdays count from Sunday as 0, which
// makes this Saturday 6.
TEST_F(Dates, FieldsAndCountsWithinTheYear) {
  double d = DateTime(2000, 1, 1, 0, 0, 0);
  struct Case {
    TRoutine f;
    double expected;
  } cases[] = {
      {F_date_get_year, 2000},       {F_date_get_month, 1},          {F_date_get_day, 1},
      {F_date_get_weekday, 6},       {F_date_get_day_of_year, 1},    {F_date_get_hour_of_year, 24},
      {F_date_get_minute_of_year, 1440}, {F_date_get_second_of_year, 86400}, {F_date_get_week, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.f, d), c.expected);

  double later = DateTime(2016, 3, 1, 13, 45, 30);  // after a leap February
  EXPECT_EQ(Get(F_date_get_hour, later), 13);
  EXPECT_EQ(Get(F_date_get_minute, later), 45);
  EXPECT_EQ(Get(F_date_get_second, later), 30);
  EXPECT_EQ(Get(F_date_get_day_of_year, later), 31 + 29 + 1);
  // 61 days plus 49530 seconds of the day make 5319930; the leap day is part of the count.
  EXPECT_EQ(Get(F_date_get_second_of_year, later), (31 + 29 + 1) * 86400.0 + 13 * 3600 + 45 * 60 + 30);

  // Weeks follow the day of the year divided by 7 and cut to a whole number, not the weekday: day
  // 6 gives 0, day 7 gives 1, and day 365 gives 52.
  EXPECT_EQ(Get(F_date_get_week, DateTime(2000, 1, 6, 0, 0, 0)), 0);
  EXPECT_EQ(Get(F_date_get_week, DateTime(2000, 1, 7, 0, 0, 0)), 1);
  EXPECT_EQ(Get(F_date_get_week, DateTime(2015, 12, 31, 0, 0, 0)), 52);
}

TEST_F(Dates, SteppingCarriesOverflowIntoHigherFields) {
  double jan31_2015 = DateTime(2015, 1, 31, 0, 0, 0), jan31_2016 = DateTime(2016, 1, 31, 0, 0, 0);
  // The month moves and the day stays 31, so the result is 31 February, which normalises to 3
  // March after 28 days of February and to 2 March after 29.
  EXPECT_NEAR(Call(F_date_inc_month, {Num(jan31_2015), Num(1)}).val, 42066 + kHalfSecond, 1e-9);  // 3 March
  EXPECT_NEAR(Call(F_date_inc_month, {Num(jan31_2016), Num(1)}).val, 42431 + kHalfSecond, 1e-9);  // 2 March
  EXPECT_NEAR(Call(F_date_inc_week, {Num(jan31_2015), Num(2)}).val, 42035 + 14 + kHalfSecond, 1e-9);
  // A negative count steps back, here over the year boundary to 31 December 2014.
  EXPECT_NEAR(Call(F_date_inc_day, {Num(jan31_2015), Num(-31)}).val, 42004 + kHalfSecond, 1e-9);
  EXPECT_NEAR(Call(F_date_inc_hour, {Num(jan31_2015), Num(36)}).val, 42036.5 + kHalfSecond, 1e-9);
  EXPECT_NEAR(Call(F_date_inc_second, {Num(jan31_2015), Num(86400)}).val, 42036 + kHalfSecond, 1e-9);
  // 29 February 2017 does not exist, so the day carries into 1 March instead of being held at the
  // 28th.
  double leap = Call(F_date_inc_year, {Num(DateTime(2016, 2, 29, 0, 0, 0)), Num(1)}).val;
  EXPECT_EQ(Get(F_date_get_month, leap), 3);
  EXPECT_EQ(Get(F_date_get_day, leap), 1);
}

// Steps are taken in 64 bits: a step the calendar can hold lands where it
// should (and steps back), one it cannot hold, or a date past any second
// count, gives -1.
TEST_F(Dates, SteppingFarIsExactOrRefusedNeverOverflowed) {
  const double july6_2009 = 40000 + kHalfSecond;
  constexpr int32_t kMax = INT32_MAX;
  // A calendar year is held as an int counted from 1900. 109 + INT32_MAX does not fit and is
  // refused, while 109 + INT32_MIN in the next check does fit and must come out exact.
  EXPECT_EQ(Call(F_date_inc_year, {Num(40000), Num(kMax)}).val, -1);
  EXPECT_EQ(Get(F_date_get_year, Call(F_date_inc_year, {Num(40000), Num(INT32_MIN)}).val), 2009.0 + INT32_MIN);
  // July 2009 is month 109 * 12 + 6 = 1314 counted from January 1900. Adding INT32_MAX gives
  // 2147484961, which is 178957080 years and 1 month, so February. The sum passes the int range,
  // hence the int64_t in the expected values.
  double months = Call(F_date_inc_month, {Num(july6_2009), Num(kMax)}).val;
  EXPECT_EQ(Get(F_date_get_year, months), 1900.0 + (109 * 12 + 6 + int64_t{kMax}) / 12);
  EXPECT_EQ(Get(F_date_get_month, months), 1 + (109 * 12 + 6 + int64_t{kMax}) % 12);
  EXPECT_EQ(Get(F_date_get_day, months), 6);
  struct Step {
    TRoutine f;
    const char* name;
  } steps[] = {{F_date_inc_week, "week"},     {F_date_inc_day, "day"},       {F_date_inc_hour, "hour"},
               {F_date_inc_minute, "minute"}, {F_date_inc_second, "second"}, {F_date_inc_month, "month"}};
  // The largest step is that many weeks, about 15 billion days, where neighbouring doubles lie
  // some 0.16 seconds apart. That is still less than the half second a composed moment carries,
  // and the way back may miss by 1e-6 days, or 0.09 seconds.
  for (const Step& s : steps) {
    double far = Call(s.f, {Num(july6_2009), Num(kMax)}).val;
    EXPECT_GT(far, july6_2009) << s.name;
    EXPECT_NEAR(Call(s.f, {Num(far), Num(-kMax)}).val, july6_2009, 1e-6) << s.name;
  }
  // Converting these values to an integer is undefined in C++, so they have to be caught
  // beforehand; NaN also fails every ordered comparison, which a range test must allow for.
  for (double date : {1e300, -1e300, std::nan("")}) EXPECT_EQ(Call(F_date_inc_day, {Num(date), Num(1)}).val, -1) << date;
}

// Valid dates begin with 1970, although composing accepts earlier years. 2100 is divisible by 100
// but not by 400, so unlike 2000 it has no 29 February.
TEST_F(Dates, ValidityTable) {
  struct Case {
    int y, mo, d;
    bool valid;
  } dates[] = {{1969, 12, 31, false}, {1970, 1, 1, true},  {2015, 2, 29, false}, {2016, 2, 29, true},
               {2000, 2, 29, true},   {1900 + 200, 2, 29, false}, {2015, 13, 1, false}, {2015, 4, 31, false},
               {2015, 0, 10, false},  {-5, 1, 1, false}};
  for (const Case& c : dates)
    EXPECT_EQ(Call(F_date_valid_date, {Num(c.y), Num(c.mo), Num(c.d)}).val, c.valid ? 1 : 0) << c.y << "-" << c.mo;
  struct TimeCase {
    int h, m, s;
    bool valid;
  } times[] = {{0, 0, 0, true}, {23, 59, 59, true}, {24, 0, 0, false}, {0, 60, 0, false}, {0, 0, -1, false}};
  for (const TimeCase& c : times)
    EXPECT_EQ(Call(F_date_valid_time, {Num(c.h), Num(c.m), Num(c.s)}).val, c.valid ? 1 : 0) << c.h;
  // Both halves have to hold: the second call keeps the good date and fails on hour 24 alone.
  EXPECT_EQ(Call(F_date_valid_datetime, {Num(2016), Num(2), Num(29), Num(23), Num(59), Num(59)}).val, 1);
  EXPECT_EQ(Call(F_date_valid_datetime, {Num(2016), Num(2), Num(29), Num(24), Num(0), Num(0)}).val, 0);
}

TEST_F(Dates, SpansComparisonsAndParts) {
  // The quarters are exact in binary, so the sums add no rounding. A year span divides by 365.25
  // days and a month span by a twelfth of that, and swapping the arguments does not change the
  // sign.
  double a = 36526.25, b = a + 365.25;
  EXPECT_EQ(Call(F_date_day_span, {Num(a), Num(b)}).val, Call(F_date_day_span, {Num(b), Num(a)}).val);
  EXPECT_NEAR(Call(F_date_year_span, {Num(a), Num(b)}).val, 1.0, 1e-12);
  EXPECT_NEAR(Call(F_date_month_span, {Num(b), Num(a)}).val, 12.0, 1e-9);
  EXPECT_NEAR(Call(F_date_hour_span, {Num(a), Num(a + 0.5)}).val, 12.0, 1e-9);
  EXPECT_NEAR(Call(F_date_second_span, {Num(a), Num(a + 1)}).val, 86400.0, 1e-6);
  EXPECT_NEAR(Call(F_date_week_span, {Num(a), Num(a + 14)}).val, 2.0, 1e-12);

  // Comparing dates looks at the whole days only, so 10.9 equals 10.1; comparing times looks at
  // the fraction only, so 10.9 comes after 11.1.
  EXPECT_EQ(Call(F_date_compare_date, {Num(10.9), Num(10.1)}).val, 0);
  EXPECT_EQ(Call(F_date_compare_date, {Num(9.9), Num(10.1)}).val, -1);
  EXPECT_EQ(Call(F_date_compare_time, {Num(10.9), Num(11.1)}).val, 1);
  EXPECT_EQ(Call(F_date_compare_datetime, {Num(10.9), Num(11.1)}).val, -1);
  EXPECT_EQ(Call(F_date_compare_datetime, {Num(11.1), Num(11.1)}).val, 0);
  EXPECT_EQ(Call(F_date_date_of, {Num(36526.75)}).val, 36526);
  EXPECT_NEAR(Call(F_date_time_of, {Num(36526.75)}).val, 0.75, 1e-12);
}

TEST_F(Dates, CalendarQueriesFollowTheDatesOwnYear) {
  EXPECT_EQ(Get(F_date_days_in_month, DateTime(2016, 2, 10, 0, 0, 0)), 29);
  EXPECT_EQ(Get(F_date_days_in_month, DateTime(2015, 2, 10, 0, 0, 0)), 28);
  EXPECT_EQ(Get(F_date_days_in_month, DateTime(2015, 4, 10, 0, 0, 0)), 30);
  EXPECT_EQ(Get(F_date_days_in_year, DateTime(2000, 6, 1, 0, 0, 0)), 366);
  EXPECT_EQ(Get(F_date_days_in_year, DateTime(2100, 6, 1, 0, 0, 0)), 365);
  EXPECT_EQ(Get(F_date_leap_year, DateTime(2000, 6, 1, 0, 0, 0)), 1);
  EXPECT_EQ(Get(F_date_leap_year, DateTime(1900, 6, 1, 0, 0, 0)), 0);
}

TEST_F(Dates, CurrentMomentIsOneFullValueAndToday) {
  testing_clock::FakeClock clock;  // the calendar at 2000-01-01 13:05:09 UTC
  double dt = Call(F_date_current_datetime, {}).val;
  // The clock counts seconds from 1 January 1970, which is day 25569, so the result is that day
  // plus the elapsed days and the half second.
  EXPECT_DOUBLE_EQ(dt, (946731909 + 0.5) / 86400 + 25569);
  EXPECT_GT(dt - std::floor(dt), 0.0);  // the time of day is kept
  EXPECT_EQ(Get(F_date_is_today, dt), 1);
  EXPECT_EQ(Get(F_date_is_today, dt - 1), 0);
  // Today is read from the clock at each call, so moving the clock changes the answer for an
  // unchanged date.
  clock.SetCalendar(946731909 + 86400);  // a day on, that moment was yesterday
  EXPECT_EQ(Get(F_date_is_today, dt), 0);
  EXPECT_EQ(Get(F_date_is_today, dt + 1), 1);
}

TEST_F(Dates, StringsUseTheEnvironmentLocaleAndComeBackToC) {
  // Pins the environment's locale, since the expected layouts below are those of the C locale and
  // would differ under another setting.
  setenv("LC_ALL", "C", 1);
  double d = DateTime(2000, 1, 1, 13, 5, 9);
  EXPECT_EQ(TextOf(Call(F_date_date_string, {Num(d)})), "01/01/00");
  EXPECT_EQ(TextOf(Call(F_date_time_string, {Num(d)})), "13:05:09");
  EXPECT_EQ(TextOf(Call(F_date_datetime_string, {Num(d)})), "Sat Jan  1 13:05:09 2000");
  EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
  // The environment belongs to the process, so the setting would otherwise reach the tests that
  // run after this one.
  unsetenv("LC_ALL");
}

TEST_F(Dates, LocalModeComposesAndSplitsInTheZone) {
  // In a TZ string a positive offset lies west of Greenwich, so local midnight is 05:00 UTC.
  Zone("XST5");  // five hours behind UTC, no daylight saving
  EXPECT_EQ(Call(F_date_set_timezone, {Num(0)}).val, 0);
  EXPECT_EQ(Call(F_date_get_timezone, {}).val, 0);
  double local = DateTime(2000, 1, 1, 0, 0, 0);
  EXPECT_NEAR(local, 36526 + (5 * 3600 + 0.5) / 86400, 1e-9);
  EXPECT_EQ(Get(F_date_get_hour, local), 0);
  EXPECT_EQ(Get(F_date_get_day, local), 1);
  // Stepping always splits in UTC, so the local reading is unchanged by it.
  EXPECT_NEAR(Call(F_date_inc_day, {Num(local), Num(1)}).val, local + 1, 1e-9);

  Call(F_date_set_timezone, {Num(1)});
  EXPECT_EQ(Call(F_date_get_timezone, {}).val, 1);
  // The number itself has not changed; in UTC mode the same moment reads as 5 o'clock.
  EXPECT_EQ(Get(F_date_get_hour, local), 5);

  // With daylight saving the library decides the offset of each date.
  Zone("EST5EDT,M3.2.0,M11.1.0");
  Call(F_date_set_timezone, {Num(0)});
  // This rule has daylight saving from the second Sunday of March to the first Sunday of November.
  // Noon is therefore 16:00 UTC in July and 17:00 UTC in January, so one fixed offset could not
  // satisfy both dates.
  double summer = DateTime(2020, 7, 1, 12, 0, 0), winter = DateTime(2020, 1, 15, 12, 0, 0);
  EXPECT_NEAR(summer, 44013 + (16 * 3600 + 0.5) / 86400, 1e-9);
  EXPECT_EQ(Get(F_date_get_hour, summer), 12);
  EXPECT_EQ(Get(F_date_get_hour, winter), 12);
  Call(F_date_set_timezone, {Num(1)});
  EXPECT_EQ(Get(F_date_get_hour, summer), 16);
  EXPECT_EQ(Get(F_date_get_hour, winter), 17);
}

// One second before 1970 is the count -1, the same value the C library's time conversions return
// for failure, so this real moment cannot be told from an error and is reported as one.
TEST_F(Dates, MomentTheLibraryCannotRepresentIsAFatalError) {
  DateTime(1969, 12, 31, 23, 59, 59);  // composes to -1
  EXPECT_TRUE(LastWasFatal());
  EXPECT_TRUE(Reported("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect"));
}

}  // namespace
