// misc_builtins.cpp -- registration of the miscellaneous family, debug
// output and debug commands, the window handles and the desktop members that
// do nothing on this platform.
#include "engine/builtins/misc_builtins.h"

#include <cstdio>
#include <array>
#include <cstring>

#include "engine/builtins/alarm_builtins.h"
#include "engine/builtins/date_builtins.h"
#include "engine/builtins/event_builtins.h"
#include "engine/builtins/external_call.h"
#include "engine/builtins/reflection_builtins.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/game_format.h"
#include "engine/core/launch_options.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/datafile/game_header.h"
#include "engine/debugger/debug_server.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/platform/gl_context.h"

// Builds the function rows of this family and carries out its debug built-ins itself, while
// events, alarms, variables and dates are only wired in from their own modules. InitMiscFunctions
// hands the tables to the function table, and script calls then reach the F_ functions through
// those rows. A debug message is turned into text, printed on the release console in pieces if it
// is long, and then offered to the debugger as a tag. A debug event is logged, matched against a
// small command table that flips global switches such as this one, and tagged the same way. The
// workshop flag is read during registration, so it has to be settled before InitMiscFunctions
// runs.
bool g_TargetMultithreadedGC = false;

namespace {

// An int rather than a size_t because it is also passed as the precision of "%.*s", which
// printf-style formatting reads as an int.
constexpr int kDebugChunk = 1023;

// Rows whose functions belong to modules not built yet answer undefined
// through this until their module puts its own function into the row; the
// start-up report names each with the module it waits for (none today).
void F_NotYetBuilt(RValue&, CInstance*, CInstance*, int, RValue*) {}

const std::array<PlaceholderBuiltin, 0> kPlaceholders{};

// Does nothing on this platform; the result stays undefined.
void F_DoesNothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

// Null prints as an empty line. The text is always an argument and never the format, so percent
// signs in a game's message come out as written.
void PrintDebugText(const char* text) {
  if (text == nullptr) text = "";
  size_t n = strlen(text);
  // The limit for one piece is 1024, one more than the chunk size, so a text of exactly 1024 bytes
  // is still printed whole.
  if (n <= 1024) {
    rel_csol->Output("%s\n", text);
    return;
  }
  // Stopping at 1023 or fewer leaves at least one byte for the closing line. A text of 2500 bytes
  // goes out as 1023, 1023 and then 454 with the line end; one of 2046 goes out as 1023 and 1023.
  while (n > kDebugChunk) {
    // The precision cuts the output at the chunk, since the text has no terminator there.
    rel_csol->Output("%.*s", kDebugChunk, text);
    text += kDebugChunk;
    n -= kDebugChunk;
  }
  rel_csol->Output("%s\n", text);
}

// Second-generation games mark their debug output for the debugger, unless
// the header says the game was built for debugging; the text goes as it is,
// never as a format.
void TagDebugOutput(const char* text) {
  if (g_isVireo && !g_DebugBuild) Debug_AddTag(1, "%s", text ? text : "");
}

// One debug_event command: its full spelling, how many leading characters must agree, and the
// action to run. The actions are lambdas without captures, so they fit a plain function pointer.
struct Command {
  const char* text;
  size_t compared;
  void (*act)();
};
// The compared lengths must keep the commands apart, because the first match wins. "VMTraceOn" and
// "VMTraceOff" already differ at the ninth character, and the two MultithreadGC commands at the
// fifteenth, so neither of a pair can hide the other. DumpMemory needs only its first six
// characters, "DumpMe".
const Command kDebugCommands[] = {
    {"DumpMemory", 6, [] { MemoryManager::DumpMemory(nullptr); }},
    {"VMTraceOn", 9, [] { g_fVMDebug = true; }},
    {"VMTraceOff", 10, [] { g_fVMDebug = false; }},
    {"VMBadRefsIgnore", 15, [] { g_fJSIgnoreBadRefs = true; }},
    {"VMBadRefsCrash", 14, [] { g_fJSIgnoreBadRefs = false; }},
    {"MultithreadGCOn", 15, [] { g_TargetMultithreadedGC = true; }},
    {"MultithreadGCOff", 15, [] { g_TargetMultithreadedGC = false; }},
};

// Sets value, flags and kind together, so no flags from an earlier value stay attached to the
// pointer.
void SetPointer(RValue& result, void* pointer) {
  result.ptr = pointer;
  result.flags = 0;
  result.kind = VALUE_PTR;
}

}  // namespace

const PlaceholderBuiltin* MiscBuiltins_Placeholder(const char* name, TRoutine function) {
  if (function != F_NotYetBuilt || name == nullptr) return nullptr;
  for (const PlaceholderBuiltin& p : kPlaceholders)
    if (strcmp(p.name, name) == 0) return &p;
  static const PlaceholderBuiltin unknown = {"", "the module that owns it"};
  return &unknown;
}

// Strings are printed straight from their own storage; other kinds are first converted into a
// temporary buffer. Both ways print first and tag afterwards.
void QXOSL_show_debug_message(const RValue& value) {
  if (RValue_Kind(&value) == VALUE_STRING) {
    const char* text = value.pRefString ? value.pRefString->m_thing : nullptr;
    PrintDebugText(text);
    TagDebugOutput(text);
    return;
  }
  int capacity = 256;
  // The buffer starts as an empty string, so the print below has valid text even if the conversion
  // adds nothing.
  char* buffer = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(capacity)));
  buffer[0] = '\0';
  char* cursor = buffer;
  // The conversion gets the addresses of cursor, buffer and capacity, so it can replace the buffer
  // when the text outgrows 256 bytes. The lines below must therefore use buffer as it stands after
  // the call and keep no earlier copy of it.
  STRING_RValue(&cursor, &buffer, &capacity, &value);
  PrintDebugText(buffer);
  TagDebugOutput(buffer);
  MEM_FREE(buffer);
}

void F_ShowDebugMessage(RValue&, CInstance*, CInstance*, int, RValue* args) { QXOSL_show_debug_message(args[0]); }

// Changes only the timings bit, so other display flags that are switched on stay on.
void F_ShowDebugOverlay(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (QXGetBool(args, 0)) {
    GraphicsPerf::ms_DisplayFlags |= kPerfShowTimings;
  } else {
    GraphicsPerf::ms_DisplayFlags &= ~kPerfShowTimings;
  }
}

// Text that matches no command is still logged and tagged, so the built-in also works as a plain
// event marker. Null text ends the call before anything is logged.
void F_DebugEvent(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const char* text = QXGetString(args, 0);
  if (text == nullptr) return;
  memLogEvent("%s", text);
  for (const Command& c : kDebugCommands) {
    // This is a case-sensitive prefix test: "VMTraceOn now" runs VMTraceOn, while "vmtraceon" runs
    // nothing.
    if (strncmp(text, c.text, c.compared) == 0) {
      c.act();
      break;
    }
  }
  TagDebugOutput(text);
}

// The script stack trace from the innermost node outward: "name" or
// "name:line", then the number 0.
void F_DebugGetCallstack(RValue& result, CInstance*, CInstance*, int, RValue*) {
  // The old value is released before the result is reset, so the array is built from an undefined
  // value and not on top of earlier contents.
  FREE_RValue(&result);
  RValue_SetUndefined(&result);
  int i = 0;
  for (const SQXStackTrace* node = SQXStackTrace::s_pStart; node; node = node->pPrev, ++i) {
    char text[1024];
    const char* name = node->pName ? node->pName : "";
    if (node->line < 0)
      snprintf(text, sizeof text, "%s", name);
    else
      snprintf(text, sizeof text, "%s:%d", name, node->line + 1);
    RValue* cell = ARRAY_LVAL_RValue(&result, i);
    if (!cell) return;  // the array cannot grow: the error was shown
    cell->kind = VALUE_STRING;
    cell->flags = 0;
    cell->pRefString = RefString::Create(text);
  }
  // After the loop i equals the number of nodes, so the 0 lands just behind the last entry. With
  // no nodes it becomes cell 0 and the only element.
  if (RValue* end = ARRAY_LVAL_RValue(&result, i)) RValue_SetReal(end, 0);
}

void F_WindowHandle(RValue& result, CInstance*, CInstance*, int, RValue*) { SetPointer(result, GLContext_Window()); }

// The device on this platform is the handle of the GL context, returned as a raw pointer like the
// window above.
void F_WindowD3DDevice(RValue& result, CInstance*, CInstance*, int, RValue*) { SetPointer(result, GLContext_Handle()); }

// Adds the event rows first, then the external calls, then the rest. Changing the order of the
// tables or of the rows inside them changes the order in which the function table receives them.
void InitMiscFunctions() {
  static const FunctionRow kEventRows[] = {
      {"event_inherited", F_EventInherited, 0, false},
      {"event_perform", F_EventPerform, 2, false},
      {"event_user", F_EventUser, 1, false},
      {"event_perform_object", F_EventObject, 3, false},
  };
  // Left out in workshop mode.
  static const FunctionRow kExternalRows[] = {
      {"external_define", F_ExternalDefine, -1, true},
      {"external_call", F_ExternalCall, -1, true},
      {"external_free", F_ExternalFree, 1, true},
      {"external_define0", F_ExternalDefine0, 3, true},
      {"external_call0", F_ExternalCall0, 1, true},
      {"external_define1", F_ExternalDefine1, 4, true},
      {"external_call1", F_ExternalCall1, 2, true},
      {"external_define2", F_ExternalDefine2, 5, true},
      {"external_call2", F_ExternalCall2, 3, true},
      {"external_define3", F_ExternalDefine3, 6, true},
      {"external_call3", F_ExternalCall3, 4, true},
      {"external_define4", F_ExternalDefine4, 7, true},
      {"external_call4", F_ExternalCall4, 5, true},
      {"external_define5", F_ExternalDefine5, 3, true},
      {"external_call5", F_ExternalCall5, 6, true},
      {"external_define6", F_ExternalDefine6, 3, true},
      {"external_call6", F_ExternalCall6, 7, true},
      {"external_define7", F_ExternalDefine7, 3, true},
      {"external_call7", F_ExternalCall7, 8, true},
      {"external_define8", F_ExternalDefine8, 3, true},
      {"external_call8", F_ExternalCall8, 9, true},
  };
  // Several names may share one function: the three date_current rows all run
  // F_date_current_datetime. The clipboard, priority and title rows use F_DoesNothing, which keeps
  // their names registered.
  static const FunctionRow kRows[] = {
      {"window_handle", F_WindowHandle, 0, false},
      {"window_device", F_WindowD3DDevice, 0, false},
      {"show_debug_message", F_ShowDebugMessage, 1, false},
      {"show_debug_overlay", F_ShowDebugOverlay, 1, false},
      {"debug_event", F_DebugEvent, 1, false},
      {"debug_get_callstack", F_DebugGetCallstack, 0, false},
      {"set_program_priority", F_DoesNothing, 1, false},
      {"set_application_title", F_DoesNothing, 1, false},
      {"alarm_set", F_AlarmSet, 2, false},
      {"alarm_get", F_AlarmGet, 1, false},
      {"variable_global_exists", F_VariableGlobalExists, 1, false},
      {"variable_global_get", F_VariableGlobalGet, 1, false},
      {"variable_global_set", F_VariableGlobalSet, 2, false},
      {"variable_instance_exists", F_VariableInstanceExists, 2, false},
      {"variable_instance_get", F_VariableInstanceGet, 2, false},
      {"variable_instance_set", F_VariableInstanceSet, 3, false},
      {"variable_instance_get_names", F_VariableInstanceGetNames, 1, false},
      {"clipboard_has_text", F_DoesNothing, 0, false},
      {"clipboard_set_text", F_DoesNothing, 1, false},
      {"clipboard_get_text", F_DoesNothing, 0, false},
      {"date_current_datetime", F_date_current_datetime, 0, false},
      {"date_current_date", F_date_current_datetime, 0, false},
      {"date_current_time", F_date_current_datetime, 0, false},
      {"date_create_datetime", F_date_create_datetime, 6, false},
      {"date_create_date", F_date_create_date, 3, false},
      {"date_create_time", F_date_create_time, 3, false},
      {"date_valid_datetime", F_date_valid_datetime, 6, false},
      {"date_valid_date", F_date_valid_date, 3, false},
      {"date_valid_time", F_date_valid_time, 3, false},
      {"date_inc_year", F_date_inc_year, 2, false},
      {"date_inc_month", F_date_inc_month, 2, false},
      {"date_inc_week", F_date_inc_week, 2, false},
      {"date_inc_day", F_date_inc_day, 2, false},
      {"date_inc_hour", F_date_inc_hour, 2, false},
      {"date_inc_minute", F_date_inc_minute, 2, false},
      {"date_inc_second", F_date_inc_second, 2, false},
      {"date_get_year", F_date_get_year, 1, false},
      {"date_get_month", F_date_get_month, 1, false},
      {"date_get_week", F_date_get_week, 1, false},
      {"date_get_day", F_date_get_day, 1, false},
      {"date_get_hour", F_date_get_hour, 1, false},
      {"date_get_minute", F_date_get_minute, 1, false},
      {"date_get_second", F_date_get_second, 1, false},
      {"date_get_weekday", F_date_get_weekday, 1, false},
      {"date_get_day_of_year", F_date_get_day_of_year, 1, false},
      {"date_get_hour_of_year", F_date_get_hour_of_year, 1, false},
      {"date_get_minute_of_year", F_date_get_minute_of_year, 1, false},
      {"date_get_second_of_year", F_date_get_second_of_year, 1, false},
      {"date_year_span", F_date_year_span, 2, false},
      {"date_month_span", F_date_month_span, 2, false},
      {"date_week_span", F_date_week_span, 2, false},
      {"date_day_span", F_date_day_span, 2, false},
      {"date_hour_span", F_date_hour_span, 2, false},
      {"date_minute_span", F_date_minute_span, 2, false},
      {"date_second_span", F_date_second_span, 2, false},
      {"date_compare_datetime", F_date_compare_datetime, 2, false},
      {"date_compare_date", F_date_compare_date, 2, false},
      {"date_compare_time", F_date_compare_time, 2, false},
      {"date_date_of", F_date_date_of, 1, false},
      {"date_time_of", F_date_time_of, 1, false},
      {"date_datetime_string", F_date_datetime_string, 1, false},
      {"date_date_string", F_date_date_string, 1, false},
      {"date_time_string", F_date_time_string, 1, false},
      {"date_days_in_month", F_date_days_in_month, 1, false},
      {"date_days_in_year", F_date_days_in_year, 1, false},
      {"date_leap_year", F_date_leap_year, 1, false},
      {"date_is_today", F_date_is_today, 1, false},
      {"date_set_timezone", F_date_set_timezone, 1, false},
      {"date_get_timezone", F_date_get_timezone, 0, false},
      {"game_set_speed", F_GameSetSpeed, 2, true},
      {"game_get_speed", F_GameGetSpeed, 1, true},
  };
  // Counts the tables at compile time: 4 event, 21 external and 71 other rows. Adding or removing
  // a row means changing this number too. It does not depend on the workshop mode, which registers
  // only 75 of them.
  static_assert(std::size(kEventRows) + std::size(kExternalRows) + std::size(kRows) == 96, "the family has 96 rows");
  Function_AddRows(kEventRows);
  if (!g_SteamWorkshop) Function_AddRows(kExternalRows);
  Function_AddRows(kRows);
}
