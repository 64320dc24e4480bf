// placeholders.cpp -- the compiled function of every code entry the game
// has not built yet: it does nothing.
#include "game/link/game_link.h"

QXRValue& osl_Placeholder_Script(CInstance*, CInstance*, QXRValue& result, int, QXRValue**) { return result; }
void osl_Placeholder_Event(CInstance*, CInstance*) {}

bool Game_IsPlaceholder(const CompiledFunctionEntry& row) {
  return row.pFunc == CompiledFunction(&osl_Placeholder_Script) ||
         row.pFunc == CompiledFunction(&osl_Placeholder_Event);
}
