// date_builtins.h -- calendar dates as day numbers (days since 30 December
// 1899, the fraction being the time of day), the local/UTC switch, and the
// date and time built-ins over the C time library.
#pragma once

#include <ctime>

#include "engine/core/function_table.h"

// True: broken-down fields are local time (localtime/mktime); false: UTC.
extern bool g_bLocalTime;

// Day number of a Unix time in whole seconds, and back (truncating).
double Date_FromUnix(time_t t);
time_t Date_ToUnix(double date);
// The broken-down fields of the current moment in the selected mode (read
// by the current-date built-in variables).
void CurrentTimeToTM(struct tm* out);

#define DATE_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
DATE_BUILTIN(date_current_datetime);
DATE_BUILTIN(date_create_datetime);
DATE_BUILTIN(date_create_date);
DATE_BUILTIN(date_create_time);
DATE_BUILTIN(date_valid_datetime);
DATE_BUILTIN(date_valid_date);
DATE_BUILTIN(date_valid_time);
DATE_BUILTIN(date_inc_year);
DATE_BUILTIN(date_inc_month);
DATE_BUILTIN(date_inc_week);
DATE_BUILTIN(date_inc_day);
DATE_BUILTIN(date_inc_hour);
DATE_BUILTIN(date_inc_minute);
DATE_BUILTIN(date_inc_second);
DATE_BUILTIN(date_get_year);
DATE_BUILTIN(date_get_month);
DATE_BUILTIN(date_get_week);
DATE_BUILTIN(date_get_day);
DATE_BUILTIN(date_get_hour);
DATE_BUILTIN(date_get_minute);
DATE_BUILTIN(date_get_second);
DATE_BUILTIN(date_get_weekday);
DATE_BUILTIN(date_get_day_of_year);
DATE_BUILTIN(date_get_hour_of_year);
DATE_BUILTIN(date_get_minute_of_year);
DATE_BUILTIN(date_get_second_of_year);
DATE_BUILTIN(date_year_span);
DATE_BUILTIN(date_month_span);
DATE_BUILTIN(date_week_span);
DATE_BUILTIN(date_day_span);
DATE_BUILTIN(date_hour_span);
DATE_BUILTIN(date_minute_span);
DATE_BUILTIN(date_second_span);
DATE_BUILTIN(date_compare_datetime);
DATE_BUILTIN(date_compare_date);
DATE_BUILTIN(date_compare_time);
DATE_BUILTIN(date_date_of);
DATE_BUILTIN(date_time_of);
DATE_BUILTIN(date_datetime_string);
DATE_BUILTIN(date_date_string);
DATE_BUILTIN(date_time_string);
DATE_BUILTIN(date_days_in_month);
DATE_BUILTIN(date_days_in_year);
DATE_BUILTIN(date_leap_year);
DATE_BUILTIN(date_is_today);
DATE_BUILTIN(date_set_timezone);
DATE_BUILTIN(date_get_timezone);
#undef DATE_BUILTIN
