// js_date.h -- the Date constructor, Date.now, Date.UTC, Date.parse and
// Date.prototype (of whose methods toISOString is implemented). Time values
// are milliseconds since 1970-01-01T00:00:00 UTC; local time is UTC.
#pragma once

#include <cstddef>
#include <string>

#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"

// The time value that is not a time (bits 0x7FFFFFFFFFFFFFFF), set by
// JS_DateObjectSetup.
extern double g_Nan;
// The clock of Date.now and new Date(): milliseconds since the epoch, whole
// seconds (time() times 1000). Tests put their own clock here.
extern double (*g_pfnJSDateNow)();
double DateGetNow();

// Time arithmetic over time values.
double JS_Date_Day(double t);
double JS_Date_YearFromTime(double t);
int JS_Date_MonthFromTime(double t);
int JS_Date_DateFromTime(double t);
int JS_Date_WeekDay(double t);
double JS_Date_MakeTime(double hours, double minutes, double seconds, double ms);
double JS_Date_MakeDay(double year, double month, double date);
double JS_Date_MakeDate(double day, double time);
double JS_Date_TimeClip(double t);
// The time value of a date text: YYYY, then as far as each follows the one
// before -MM, -DD, THH, :mm, :ss, .sss and a zone +HH[:mm] or -HH[:mm]; the
// fields not read keep their defaults and the rest of the text is ignored.
// 0 for a text that does not begin with four digits.
double JS_DateParseText(const char* text, size_t length);
// The ISO text of a time value, the year written with at least four digits;
// false when it is not finite or its year is beyond what the text can hold.
bool JS_DateISOText(double t, std::string* out);

// A new Date object of time value t.
QXObjectBase* JS_Date_create(double t);

void JS_Date_constructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_DateCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Date_now(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Date_UTC(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Date_parse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Date_toISOString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
