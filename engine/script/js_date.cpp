// js_date.cpp -- time values, their arithmetic without time zones, the date
// text grammar, the Date constructor and statics, and Date.prototype.
#include "engine/script/js_date.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "engine/script/js_builtin_support.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_object.h"
#include "engine/script/js_standard.h"

double g_Nan = std::numeric_limits<double>::quiet_NaN();

double DateGetNow() { return static_cast<double>(time(nullptr)) * 1000.0; }
double (*g_pfnJSDateNow)() = DateGetNow;

namespace {

constexpr double kMsPerDay = 86400000.0;
constexpr double kMsPerHour = 3600000.0;
constexpr double kMsPerMinute = 60000.0;
constexpr double kMsPerSecond = 1000.0;
constexpr double kMaxTime = 8.64e15;
constexpr double kMaxFormattedTime = 6e19;

// x modulo y with the sign of y.
double Modulo(double x, double y) {
  double m = std::fmod(x, y);
  if (m < 0) m += y;
  return m;
}

double DaysInYear(double y) {
  if (std::fmod(y, 4) != 0) return 365;
  if (std::fmod(y, 100) != 0) return 366;
  if (std::fmod(y, 400) != 0) return 365;
  return 366;
}

double DayFromYear(double y) {
  return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}

double TimeFromYear(double y) { return kMsPerDay * DayFromYear(y); }

int InLeapYear(double t) { return DaysInYear(JS_Date_YearFromTime(t)) == 366 ? 1 : 0; }

double DayWithinYear(double t) { return JS_Date_Day(t) - DayFromYear(JS_Date_YearFromTime(t)); }

// First day of each month in a common year (a leap year adds 1 from March).
const int kMonthStart[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

double NaNTime() { return g_Nan; }

void Unimplemented(RValue&, CInstance*, CInstance*, int, RValue*) { JSThrowReferenceError("unimplemented function"); }

// The year rule of the constructor and UTC: a year of 0 to 99 means 19xx.
double FullYear(double year) {
  return !std::isnan(year) && year >= 0 && year <= 99 ? 1900 + year : year;
}

// The time value of year, month[, date, hours, minutes, seconds, ms]
// arguments (defaults date 1, others 0). 2 when a conversion threw.
int TimeFromFields(int argc, RValue* args, double* t) {
  double f[7] = {0, 0, 1, 0, 0, 0, 0};
  for (int i = 0; i < 7 && i < argc; ++i) {
    int rc = JS_ArgNumber(argc, args, i, &f[i]);
    if (rc == 2) return 2;
  }
  double day = JS_Date_MakeDay(FullYear(f[0]), f[1], f[2]);
  *t = JS_Date_TimeClip(JS_Date_MakeDate(day, JS_Date_MakeTime(f[3], f[4], f[5], f[6])));
  return 0;
}

// The time value new Date(...) and Date(...) build from their arguments.
double ConstructedTime(int argc, RValue* args) {
  if (argc == 0) return g_pfnJSDateNow ? g_pfnJSDateNow() : DateGetNow();
  if (argc == 1) {
    if (RValue_Kind(&args[0]) == VALUE_STRING) {
      const char* text = QXGetString(args, 0);
      return text ? JS_DateParseText(text, strlen(text)) : 0.0;
    }
    double t;
    int rc = JS_ArgNumber(argc, args, 0, &t);
    return rc == 2 ? 0.0 : t;
  }
  double t;
  return TimeFromFields(argc, args, &t) == 2 ? 0.0 : t;
}

// Reader of the date text format over a byte text.
struct DateReader {
  const char* text;
  size_t length;
  size_t at = 0;

  bool AtEnd() const { return at == length; }
  bool Is(char c) const { return at < length && text[at] == c; }
  // c at the cursor, consumed.
  bool Take(char c) {
    if (!Is(c)) return false;
    ++at;
    return true;
  }
  // n ASCII digits at the cursor, consumed; false leaves the cursor.
  bool Digits(int n, int* value) {
    if (length - at < static_cast<size_t>(n)) return false;
    int v = 0;
    for (int i = 0; i < n; ++i) {
      char c = text[at + static_cast<size_t>(i)];
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    at += static_cast<size_t>(n);
    *value = v;
    return true;
  }
  // The separator c followed by two digits.
  bool Field(char c, int* value) { return Take(c) && Digits(2, value); }
};

// The time value of a date text: four digits of year, then as far as they
// follow one another -MM, -DD, THH, :mm, :ss and .sss, and after the
// milliseconds a zone +HH or -HH with an optional :mm. Reading stops at the
// first field that is not there; whatever follows is ignored. A text that
// does not begin with four digits is 0. The result is not clipped.
double ParseDateTime(DateReader& in) {
  int year = 0, month = 1, day = 1, hours = 0, minutes = 0, seconds = 0, ms = 0;
  if (!in.Digits(4, &year)) return 0;
  double offset = 0;
  if (in.Field('-', &month) && in.Field('-', &day) && in.Field('T', &hours) && in.Field(':', &minutes) &&
      in.Field(':', &seconds) && in.Take('.') && in.Digits(3, &ms) && (in.Is('+') || in.Is('-'))) {
    double sign = in.Is('+') ? 1 : -1;
    ++in.at;
    int zoneHours = 0, zoneMinutes = 0;
    // A sign without two digits after it is no offset.
    if (in.Digits(2, &zoneHours)) {
      if (in.Take(':')) in.Digits(2, &zoneMinutes);
      offset = sign * (zoneHours * kMsPerHour + zoneMinutes * kMsPerMinute);
    }
  }
  return JS_Date_MakeDate(JS_Date_MakeDay(year, month - 1, day), JS_Date_MakeTime(hours, minutes, seconds, ms)) -
         offset;
}

}  // namespace

double JS_Date_Day(double t) { return std::floor(t / kMsPerDay); }

double JS_Date_YearFromTime(double t) {
  if (!std::isfinite(t)) return t;
  double y = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
  while (TimeFromYear(y) > t) --y;
  while (TimeFromYear(y + 1) <= t) ++y;
  return y;
}

int JS_Date_MonthFromTime(double t) {
  double d = DayWithinYear(t);
  int leap = InLeapYear(t);
  for (int m = 0; m < 12; ++m)
    if (d < kMonthStart[m + 1] + (m >= 1 ? leap : 0)) return m;
  return 11;
}

int JS_Date_DateFromTime(double t) {
  double d = DayWithinYear(t);
  int m = JS_Date_MonthFromTime(t);
  int start = kMonthStart[m] + (m >= 2 ? InLeapYear(t) : 0);
  return static_cast<int>(d) - start + 1;
}

int JS_Date_WeekDay(double t) { return static_cast<int>(Modulo(JS_Date_Day(t) + 4, 7)); }

double JS_Date_MakeTime(double hours, double minutes, double seconds, double ms) {
  if (!std::isfinite(hours) || !std::isfinite(minutes) || !std::isfinite(seconds) || !std::isfinite(ms))
    return NaNTime();
  return std::floor(hours) * kMsPerHour + std::floor(minutes) * kMsPerMinute + std::floor(seconds) * kMsPerSecond +
         std::floor(ms);
}

double JS_Date_MakeDay(double year, double month, double date) {
  if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date)) return NaNTime();
  double y = std::floor(year), m = std::floor(month), dt = std::floor(date);
  double ym = y + std::floor(m / 12);
  int mn = static_cast<int>(Modulo(m, 12));
  double before = kMonthStart[mn] + (mn >= 2 && DaysInYear(ym) == 366 ? 1 : 0);
  return JS_Date_Day(TimeFromYear(ym)) + before + dt - 1;
}

double JS_Date_MakeDate(double day, double time) {
  if (!std::isfinite(day) || !std::isfinite(time)) return NaNTime();
  return day * kMsPerDay + time;
}

double JS_Date_TimeClip(double t) {
  if (!std::isfinite(t) || std::fabs(t) > kMaxTime) return NaNTime();
  return std::floor(t);
}

double JS_DateParseText(const char* text, size_t length) {
  if (!text) return 0;
  DateReader in{text, length};
  return ParseDateTime(in);
}

bool JS_DateISOText(double t, std::string* out) {
  // Past about 1.9 thousand million years the year no longer fits the
  // field it is written from.
  if (!std::isfinite(t) || std::fabs(t) > kMaxFormattedTime) return false;
  int year = static_cast<int>(JS_Date_YearFromTime(t));
  char text[64];
  snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", year, JS_Date_MonthFromTime(t) + 1,
           JS_Date_DateFromTime(t), static_cast<int>(Modulo(std::floor(t / kMsPerHour), 24)),
           static_cast<int>(Modulo(std::floor(t / kMsPerMinute), 60)),
           static_cast<int>(Modulo(std::floor(t / kMsPerSecond), 60)), static_cast<int>(Modulo(t, 1000)));
  *out = text;
  return true;
}

QXObjectBase* JS_Date_create(double t) {
  QXObjectBase* date = JS_NewPlainObject();
  date->m_pPrototype = g_JSDatePrototype ? g_JSDatePrototype : date->m_pPrototype;
  date->m_className = "Date";
  date->Add("[[PrimitiveValue]]", t, 0);
  return date;
}

void JS_Date_constructor(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double t = ConstructedTime(argc, args);
  FREE_RValue(&result);
  result = JS_ObjectValue(JS_Date_create(t));
}

void JS_DateCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double t = ConstructedTime(argc, args);
  if (g_fThrownExceptionUnwinding) return;
  RValue date = JS_ObjectValue(JS_Date_create(t));
  RValue text;
  RValue_SetUndefined(&text);
  int rc = F_JS_ToString(&text, &date);
  if (rc == 1) JSThrowTypeError("NoMessage");
  if (rc != 0) return;
  FREE_RValue(&result);
  result = text;
}

void JS_Date_now(RValue& result, CInstance*, CInstance*, int, RValue*) {
  JS_SetNumberResult(result, g_pfnJSDateNow ? g_pfnJSDateNow() : DateGetNow());
}

void JS_Date_UTC(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double t;
  if (TimeFromFields(argc, args, &t) == 2) return;
  JS_SetNumberResult(result, t);
}

void JS_Date_parse(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // The argument is read as the engine's text getter reads it: a number as
  // its text, a missing or undefined argument is the getter's type error.
  RValue undefined;
  RValue_SetUndefined(&undefined);
  const char* text = QXGetString(argc > 0 ? args : &undefined, 0);
  JS_SetNumberResult(result, text ? JS_DateParseText(text, strlen(text)) : 0.0);
}

void JS_Date_toISOString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  RValue v;
  if (!JS_OwnPrimitiveValue(JS_SelfObject(self), &v)) {
    JSThrowRangeError("NoMessage");
    return;
  }
  double t = JS_NumberOf(&v);
  FREE_RValue(&v);
  std::string text;
  if (!JS_DateISOText(t, &text)) {
    JSThrowRangeError("Invalid time value");
    return;
  }
  JS_SetStringResult(result, text.c_str());
}

void JS_DateObjectSetup() {
  uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
  memcpy(&g_Nan, &bits, sizeof g_Nan);
  QXObjectBase* prototype = JS_NewPlainObject();
  prototype->m_className = "Date";
  g_JSDatePrototype = prototype;
  static const char* const kMethods[] = {
      "toString",       "toDateString",       "toTimeString",       "toLocaleString",
      "toLocaleDateString", "toLocaleTimeString", "valueOf",         "getTime",
      "getFullYear",    "getUTCFullYear",     "getMonth",           "getUTCMonth",
      "getDate",        "getUTCDate",         "getDay",             "getUTCDay",
      "getHours",       "getUTCHours",        "getMinutes",         "getUTCMinutes",
      "getSeconds",     "getUTCSeconds",      "getMilliseconds",    "getUTCMilliseconds",
      "getTimezoneOffset", "setTime",         "setMilliseconds",    "setUTCMilliseconds",
      "setSeconds",     "setUTCSeconds",      "setMinutes",         "setUTCMinutes",
      "setHours",       "setUTCHours",        "setDate",            "setUTCDate",
      "setMonth",       "setUTCMonth",        "setFullYear",        "setUTCFullYear",
      "toUTCString",    "toISOString",        "toJSON"};
  for (const char* name : kMethods) {
    bool iso = strcmp(name, "toISOString") == 0;
    JS_AddBuiltinFunction(prototype, name, iso ? JS_Date_toISOString : Unimplemented, 0, JS_ATTR_BUILTIN);
  }
  CScriptRef* constructor = JS_NewConstructor(JS_DateCall, JS_Date_constructor, 7, prototype, JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(constructor, "now", JS_Date_now, 0, 0);
  JS_AddBuiltinFunction(constructor, "UTC", JS_Date_UTC, 7, 0);
  JS_AddBuiltinFunction(constructor, "parse", JS_Date_parse, 0, 0);
  JS_AddToGlobal("Date", constructor);
}
