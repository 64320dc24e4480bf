// js_date_test.cpp -- time arithmetic without time zones, the date text
// grammar, the Date constructor, Date.now and Date.UTC on an injected clock,
// toISOString and the unimplemented methods.
#include "engine/script/js_date.h"

#include <gtest/gtest.h>

#include <cstring>

#include "standard_fixture.h"

using namespace testjs;

namespace {

class DateObject : public StandardObjects {
 protected:
  void SetUp() override {
    StandardObjects::SetUp();
    s_now = 1420070400000.0;
    g_pfnJSDateNow = [] { return s_now; };
  }
  // The time value of a Date object.
  static double TimeOf(const RValue& date) {
    RValue v;
    JS_GetOwnProperty(date.pObj, &v, "[[PrimitiveValue]]");
    return RValue_Kind(&v) == VALUE_REAL ? v.val : -1;
  }
  std::string Iso(double t) { return CallText(JS_Date_create(t), "toISOString"); }
  double UTC(std::vector<RValue> args) { return CallNumber(Global("Date"), "UTC", std::move(args)); }

  static double s_now;
};
double DateObject::s_now = 0;

class DateText : public UnderNameTables<DateObject> {};

TEST_F(DateObject, ConstructorStaticsAndPrototypeAreRegistered) {
  QXObjectBase* date = Global("Date");
  EXPECT_EQ(JS_NumberOf(Tmp(Get(date, "length"))), 7);
  for (const auto& [name, length] : {std::pair{"now", 0}, {"UTC", 7}, {"parse", 0}}) {
    RValue fn;
    JS_GetOwnProperty(date, &fn, name);
    ASSERT_TRUE(JS_IsCallable(&fn)) << name;
    EXPECT_EQ(fn.flags, 0u) << name;
    EXPECT_EQ(JS_NumberOf(Tmp(Get(fn.pObj, "length"))), length) << name;
  }
  EXPECT_EQ(Get(date, "prototype").pObj, g_JSDatePrototype);
  EXPECT_EQ(Get(g_JSDatePrototype, "constructor").pObj, date);
  EXPECT_STREQ(g_JSDatePrototype->m_className, "Date");
  RValue none;
  JS_GetOwnProperty(g_JSDatePrototype, &none, "[[PrimitiveValue]]");
  EXPECT_EQ(RValue_Kind(&none), VALUE_UNSET);
  uint64_t bits;
  memcpy(&bits, &g_Nan, sizeof bits);
  EXPECT_EQ(bits, 0x7FFFFFFFFFFFFFFFull);
}

TEST_F(DateObject, ConstructedFromFieldsNumbersTextsAndTheClock) {
  QXObjectBase* date = Global("Date");
  Str text("2015-06-15T10:20:30.250+02:00");
  const struct {
    std::vector<RValue> args;
    const char* iso;
  } rows[] = {
      {{Num(2015), Num(0), Num(1)}, "2015-01-01T00:00:00.000Z"},
      {{Num(99), Num(11), Num(31)}, "1999-12-31T00:00:00.000Z"},
      {{Num(2016), Num(2), Num(1)}, "2016-03-01T00:00:00.000Z"},
      {{Num(2016), Num(1), Num(29), Num(23), Num(59), Num(59), Num(999)}, "2016-02-29T23:59:59.999Z"},
      {{Num(2015), Num(13)}, "2016-02-01T00:00:00.000Z"},
      {{Num(2015), Num(-1), Num(31)}, "2014-12-31T00:00:00.000Z"},
      {{Num(2000), Num(0), Num(0)}, "1999-12-31T00:00:00.000Z"},
      {{text.v}, "2015-06-15T08:20:30.250Z"},
      {{Num(-1)}, "1969-12-31T23:59:59.999Z"},
      // The year has at least four digits, a sign only when negative.
      {{Num(-62198755200000.0)}, "-001-01-01T00:00:00.000Z"},
      {{Num(253402300800000.0)}, "10000-01-01T00:00:00.000Z"},
      // A year of 0 to 99 is 19xx; a fraction past 99 is not.
      {{Num(99.5), Num(0)}, "0099-01-01T00:00:00.000Z"},
      {{Num(-0.5), Num(0)}, "-001-01-01T00:00:00.000Z"},
      {{}, "2015-01-01T00:00:00.000Z"},
  };
  for (const auto& row : rows) {
    RValue d = Construct(date, row.args);
    ASSERT_EQ(RValue_Kind(&d), VALUE_OBJECT);
    EXPECT_STREQ(d.pObj->m_className, "Date");
    EXPECT_EQ(d.pObj->m_pPrototype, g_JSDatePrototype);
    EXPECT_EQ(CallText(d.pObj, "toISOString"), row.iso);
  }
  EXPECT_EQ(TimeOf(Construct(date, {Num(2015), Num(0), Num(1)})), 1420070400000.0);
  // One number is kept as it is, fields are clipped.
  EXPECT_EQ(TimeOf(Construct(date, {Num(1e16)})), 1e16);
  EXPECT_TRUE(std::isnan(TimeOf(Construct(date, {Num(275760), Num(8), Num(14)}))));
  EXPECT_TRUE(std::isnan(TimeOf(Construct(date, {Num(2015), Num(std::nan(""))}))));
}

TEST_F(DateObject, UtcAndNowAreNumbers) {
  EXPECT_EQ(UTC({Num(2015), Num(0), Num(1)}), 1420070400000.0);
  EXPECT_EQ(UTC({Num(2015), Num(13), Num(1)}), UTC({Num(2016), Num(1), Num(1)}));
  EXPECT_EQ(UTC({Num(2015), Num(-1), Num(1)}), UTC({Num(2014), Num(11), Num(1)}));
  EXPECT_EQ(UTC({Num(275760), Num(8), Num(13)}), 8.64e15);
  EXPECT_TRUE(std::isnan(UTC({Num(275760), Num(8), Num(14)})));
  EXPECT_EQ(UTC({Num(-271821), Num(3), Num(20)}), -8.64e15);
  EXPECT_EQ(UTC({Num(1970), Num(0), Num(1), Num(1), Num(2), Num(3), Num(4.9)}), 3723004);
  EXPECT_EQ(CallNumber(Global("Date"), "now"), 1420070400000.0);
  s_now = 1500000000000.0;
  EXPECT_EQ(CallNumber(Global("Date"), "now"), 1500000000000.0);
  // The real clock counts whole seconds.
  EXPECT_EQ(std::fmod(DateGetNow(), 1000.0), 0.0);
}

// The date text: four digits of year, then each field only when the one
// before it was read; whatever does not fit ends the reading and keeps the
// fields read so far. A text without four digits at its start is 0.
INSTANTIATE_TEST_SUITE_P(NameTables, DateText, ::testing::Bool(), NameTableName);

// The time of y-mo-d h:mi:s.ms in the time arithmetic (checked against
// whole constants in the first rows).
double At(double y, double mo, double d, double h = 0, double mi = 0, double s = 0, double ms = 0) {
  return JS_Date_MakeDate(JS_Date_MakeDay(y, mo - 1, d), JS_Date_MakeTime(h, mi, s, ms));
}

TEST_P(DateText, ParseReadsTheFieldsInOrderAndKeepsWhatItRead) {
  const struct {
    const char* text;
    double expected;
  } rows[] = {
      {"2015-06-15T10:20:30.250+02:00", 1434356430250.0},
      {"2015-06-15T10:20:30.250-01:30", 1434363630250.0 + 5400000.0},
      {"2015-06-15T10:20:30.250+02", 1434356430250.0},
      {"2015-06-15T10:20:30.250+02:3", 1434356430250.0},
      {"2015-06-15", 1434326400000.0},
      {"2015", 1420070400000.0},
      {"1969-12-31T23:59:59.999", -1},
      // Anything after the last field read is ignored; the zone is read only
      // after the milliseconds, and a sign without two digits is no offset.
      {"2015-06-15T10:20:30.250Z", 1434363630250.0},
      {"2015-06-15T10:20:30Z", 1434363630000.0},
      {"2015-06-15T10:20:30+02:00", 1434363630000.0},
      {"2015-06-15T10:20:30.25Z", 1434363630000.0},
      {"2015-06-15T10:20:30.250+", 1434363630250.0},
      {"2015-06-15T10:20", 1434363600000.0},
      {"2015-06-15T10", At(2015, 6, 15, 10)},
      {"2015-06-15 10:20", 1434326400000.0},
      {"2015-06", 1433116800000.0},
      {"2015-6-15", 1420070400000.0},
      {"2015Z", 1420070400000.0},
      {"275760-09-13", At(2757, 1, 1)},
      // Fields are not checked against their ranges: they carry over.
      {"2015-13-01", At(2016, 1, 1)},
      {"2015-02-29", At(2015, 3, 1)},
      {"2015-06-00", At(2015, 5, 31)},
      {"2015-06-15T25:00", At(2015, 6, 16, 1)},
      {"2015-06-15T24:00", 1434412800000.0},
      {"2016-02-29", 1456704000000.0},
      // No four digits at the start: 0.
      {"x", 0},
      {"", 0},
      {"x2015", 0},
      {"201", 0},
      {"+275760-09-13T00:00:00.000Z", 0},
      {"-000001-01-01", 0},
  };
  for (const auto& row : rows) {
    Str text(row.text);
    EXPECT_TRUE(SameNumber(CallNumber(Global("Date"), "parse", {text.v}), row.expected)) << row.text;
    EXPECT_TRUE(SameNumber(JS_DateParseText(row.text, strlen(row.text)), row.expected)) << row.text;
  }
  // A text cut inside a field is not read past its end; a zero byte ends
  // nothing the fields need.
  EXPECT_EQ(JS_DateParseText("2015-06-15T1", 12), 1434326400000.0);
  EXPECT_EQ(JS_DateParseText("2015\0", 5), 1420070400000.0);
  // The argument is read as the engine's text: a number is its digits, and
  // a missing one is the text getter's type error (no text: 0).
  EXPECT_EQ(CallNumber(Global("Date"), "parse", {Num(20150615)}), 1420070400000.0);
  Code_Error_Occured = false;
  EXPECT_EQ(CallNumber(Global("Date"), "parse"), 0);
  EXPECT_TRUE(Code_Error_Occured);
  Code_Error_Occured = false;
  // new Date(text) parses as Date.parse does.
  for (const char* text : {"x", "2015-13-01", "2015-06-15T10:20:30.250+02:00"}) {
    Str t(text);
    RValue date = Construct(Global("Date"), {t.v});
    EXPECT_TRUE(SameNumber(JS_NumberOf(Tmp(Get(date.pObj, "[[PrimitiveValue]]"))),
                           JS_DateParseText(text, strlen(text))))
        << text;
  }
}

TEST_F(DateObject, TimeArithmetic) {
  EXPECT_EQ(JS_Date_WeekDay(0), 4);
  EXPECT_EQ(JS_Date_WeekDay(-1), 3);
  EXPECT_EQ(JS_Date_YearFromTime(-1), 1969);
  EXPECT_EQ(JS_Date_YearFromTime(951782400000.0), 2000);  // 2000-02-29
  EXPECT_EQ(JS_Date_MonthFromTime(951782400000.0), 1);
  EXPECT_EQ(JS_Date_DateFromTime(951782400000.0), 29);
  EXPECT_EQ(JS_Date_MakeDay(2000, 2, 1), JS_Date_Day(951868800000.0));
  EXPECT_TRUE(std::isnan(JS_Date_MakeTime(1, std::numeric_limits<double>::infinity(), 0, 0)));
  // TimeClip floors: a negative fraction goes down.
  EXPECT_EQ(JS_Date_TimeClip(-1.5), -2);
  EXPECT_EQ(JS_Date_TimeClip(-0.5), -1);
  EXPECT_EQ(JS_Date_TimeClip(1.5), 1);
  EXPECT_TRUE(std::isnan(JS_Date_TimeClip(8.64e15 + 1)));
}

TEST_F(DateObject, ToIsoStringRefusesWhatIsNotATime) {
  EXPECT_EQ(Iso(std::nan("")), "RangeError: Invalid time value");
  EXPECT_EQ(Iso(std::numeric_limits<double>::infinity()), "RangeError: Invalid time value");
  // A finite time beyond the range of times is written as it is.
  EXPECT_EQ(Iso(1e16), "318857-05-20T17:46:40.000Z");
  EXPECT_EQ(Iso(1e20), "RangeError: Invalid time value");
  EXPECT_EQ(CallText(g_JSDatePrototype, "toISOString"), "RangeError: NoMessage");
  RValue fn = Get(g_JSDatePrototype, "toISOString");
  RValue out;
  RValue_SetUndefined(&out);
  Call_RValue(NewObject(), &out, &fn, 0, nullptr);
  EXPECT_EQ(Caught(), "RangeError: NoMessage");
}

TEST_F(DateObject, OtherMethodsAndDateCalledAreUnimplemented) {
  const char* methods[] = {"toString", "toDateString", "toTimeString", "toLocaleString", "toLocaleDateString",
                           "toLocaleTimeString", "valueOf", "getTime", "getFullYear", "getUTCFullYear", "getMonth",
                           "getUTCMonth", "getDate", "getUTCDate", "getDay", "getUTCDay", "getHours",
                           "getUTCHours", "getMinutes", "getUTCMinutes", "getSeconds", "getUTCSeconds",
                           "getMilliseconds", "getUTCMilliseconds", "getTimezoneOffset", "setTime",
                           "setMilliseconds", "setUTCMilliseconds", "setSeconds", "setUTCSeconds", "setMinutes",
                           "setUTCMinutes", "setHours", "setUTCHours", "setDate", "setUTCDate", "setMonth",
                           "setUTCMonth", "setFullYear", "setUTCFullYear", "toUTCString", "toJSON"};
  QXObjectBase* d = JS_Date_create(0);
  for (const char* m : methods) {
    RValue fn;
    JS_GetOwnProperty(g_JSDatePrototype, &fn, m);
    ASSERT_TRUE(JS_IsCallable(&fn)) << m;
    EXPECT_EQ(fn.flags, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE) << m;
    EXPECT_EQ(CallText(d, m), "ReferenceError: unimplemented function") << m;
  }
  // Date() turns its date into text, which toString refuses.
  RValue out;
  EXPECT_EQ(Call(g_pGlobal, "Date", {}, &out), 2);
  EXPECT_EQ(Caught(), "ReferenceError: unimplemented function");
}

}  // namespace
