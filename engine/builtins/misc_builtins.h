// misc_builtins.h -- the miscellaneous built-in family (events, external
// calls, debug output, window handles, alarms, reflection, clipboard, dates,
// game speed) with its registration, and debug output itself.
#pragma once

#include "engine/core/function_table.h"
#include "engine/script/js_exception.h"  // g_fJSIgnoreBadRefs, which debug_event sets

// Debug switches set by debug_event and read by the collector.
extern bool g_TargetMultithreadedGC;  // the collector's threaded mode is requested

// Registers the family's 96 rows in their fixed order; the 21 external-call
// rows only while the workshop mode (g_SteamWorkshop) is off.
void InitMiscFunctions();

// A row registered to the family's do-nothing stand-in until its module is
// built, and that module; a module taking the row over replaces its function.
struct PlaceholderBuiltin {
  const char* name;
  const char* owner;
};
// The placeholder entry of a row with this name and function, null when the
// function is not the stand-in.
const PlaceholderBuiltin* MiscBuiltins_Placeholder(const char* name, TRoutine function);

// Prints the value's text and one line end on the release console; texts
// longer than 1024 bytes go out in chunks of 1023 with the line end after
// the last chunk. Second-generation games not built for debugging also add
// the text as a debugger tag of kind 1.
void QXOSL_show_debug_message(const RValue& value);

void F_ShowDebugMessage(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ShowDebugOverlay(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DebugEvent(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowHandle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowD3DDevice(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
