// key_game_code.cpp -- the input test game's compiled events: Create sets the
// counters, Key Press R counts and asks keyboard_check, the left button and
// the mouse entering and leaving count, all through the compiled-code header.
#include "tests/app/key_game_code.h"

namespace key_game {

namespace {

LinkVariableRecord g_VAR_presses = {"presses", kSlotPresses};
LinkVariableRecord g_VAR_held = {"held", kSlotHeld};
LinkVariableRecord g_VAR_clicks = {"clicks", kSlotClicks};
LinkVariableRecord g_VAR_enters = {"enters", kSlotEnters};
LinkVariableRecord g_VAR_leaves = {"leaves", kSlotLeaves};
LinkVariableRecord g_VAR_mouse_x_seen = {"mouse_x_seen", kSlotMouseX};
LinkVariableRecord g_VAR_mouse_x = {"mouse_x", -1};
LinkFunctionRecord g_FUNC_keyboard_check = {"keyboard_check", 0};

LinkVariableRecord* g_Vars[] = {&g_VAR_presses, &g_VAR_held,         &g_VAR_clicks, &g_VAR_enters,
                                &g_VAR_leaves,  &g_VAR_mouse_x_seen, &g_VAR_mouse_x, nullptr};
LinkFunctionRecord* g_Funcs[] = {&g_FUNC_keyboard_check, nullptr};

// counter += 1 on a fixed slot of self.
void Count(CInstance* self, int slot) {
  QXRValue n;
  QXOSL_Variable_GetValue(self, slot, ARRAY_INDEX_NONE, &n);
  n += 1;
  QXOSL_Variable_SetValue(self, slot, ARRAY_INDEX_NONE, &n);
}

void osl_Object_player_Create_0(CInstance* self, CInstance*) {
  QXStackTraceNode trace("osl_Object_player_Create_0");
  trace.Line(1);
  QXRValue zero = 0;
  for (int slot = 0; slot < kSlotCount; ++slot) QXOSL_Variable_SetValue(self, slot, ARRAY_INDEX_NONE, &zero);
}

void osl_Object_player_KeyPress_82(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_player_KeyPress_82");
  trace.Line(1);
  Count(self, kSlotPresses);
  trace.Line(2);
  QXRValue key = 82;
  QXRValue* args[] = {&key};
  QXRValue held;
  QXOSL_CallLegacyFunction(self, other, held, 1, g_FUNC_keyboard_check.index, args);
  QXOSL_Variable_SetValue(self, kSlotHeld, ARRAY_INDEX_NONE, &held);
}

void osl_Object_player_Mouse_4(CInstance* self, CInstance*) {
  QXStackTraceNode trace("osl_Object_player_Mouse_4");
  trace.Line(1);
  Count(self, kSlotClicks);
  trace.Line(2);
  QXRValue x;
  Variable_GetValue_Direct(self, g_VAR_mouse_x.id, ARRAY_INDEX_NONE, &x);
  QXOSL_Variable_SetValue(self, kSlotMouseX, ARRAY_INDEX_NONE, &x);
}

void osl_Object_player_Mouse_10(CInstance* self, CInstance*) {
  QXStackTraceNode trace("osl_Object_player_Mouse_10");
  Count(self, kSlotEnters);
}

void osl_Object_player_Mouse_11(CInstance* self, CInstance*) {
  QXStackTraceNode trace("osl_Object_player_Mouse_11");
  Count(self, kSlotLeaves);
}

void InitLLVM(SLLVMVars* record) {
  record->pWAD = nullptr;
  record->nWADFileLength = 0;
  record->nGlobalVariables = kSlotCount;
  record->nInstanceVariables = kSlotCount;
  record->nCompiledFunctions = kRowCount;
  record->pVars = g_Vars;
  record->pFuncs = g_Funcs;
  record->pOSLFuncs = g_OSLFuncs;
  record->ppStackTrace = &SQXStackTrace::s_pStart;
}

}  // namespace

CompiledFunctionEntry g_OSLFuncs[kRowCount] = {
    {"osl_Object_player_Create_0", CompiledFunction(&osl_Object_player_Create_0)},
    {"osl_Object_player_KeyPress_82", CompiledFunction(&osl_Object_player_KeyPress_82)},
    {"osl_Object_player_Mouse_4", CompiledFunction(&osl_Object_player_Mouse_4)},
    {"osl_Object_player_Mouse_10", CompiledFunction(&osl_Object_player_Mouse_10)},
    {"osl_Object_player_Mouse_11", CompiledFunction(&osl_Object_player_Mouse_11)},
};

void Register() { LinkRecord_Register(InitLLVM); }

}  // namespace key_game
