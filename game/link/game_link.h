// game_link.h -- the game's side of the link record: the generated InitLLVM
// and its compiled-function table, and the placeholder every code entry is
// bound to until the game defines its function.
#pragma once

#include "game/link/engine_interface.h"

// Does nothing: the compiled function of a code entry the game has not
// built yet. The script form leaves the result as the caller set it.
QXRValue& osl_Placeholder_Script(CInstance* self, CInstance* other, QXRValue& result, int argc, QXRValue** args);
void osl_Placeholder_Event(CInstance* self, CInstance* other);

// A row of the compiled-function table: the game's function, or the
// placeholder when the game does not define it (a null weak reference).
inline void BindScript(CompiledFunctionEntry& row, const char* name, TCompiledScript f) {
  row = {name, CompiledFunction(f ? f : &osl_Placeholder_Script)};
}
inline void BindEvent(CompiledFunctionEntry& row, const char* name, TCompiledEvent f) {
  row = {name, CompiledFunction(f ? f : &osl_Placeholder_Event)};
}
bool Game_IsPlaceholder(const CompiledFunctionEntry& row);

// Generated (game_link.cpp): fills the compiled-function table and the
// record the engine allocated; names the data file the code was built from.
void Game_BindCompiledFunctions();
void Game_InitLLVM(SLLVMVars* record);
extern const LinkedGameIdentity g_LinkedGame;
