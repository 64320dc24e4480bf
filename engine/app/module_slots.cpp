// module_slots.cpp -- empty bodies of the routines in module_slots.h, each
// kept here until the module named beside it takes it over.
#include "engine/app/module_slots.h"

#include "engine/builtins/variables_registration.h"
#include "engine/core/constants.h"

void ModuleSlots_Install() {
}

void FINALIZE_Graphics_Display() {}  // renderer core
void FINALIZE_Graphics_Texture() {}  // renderer core
void* g_pMainWindow = nullptr;  // renderer core: the main window, null when none
bool g_bWindowFirstShow = true;  // renderer core: the next game shows its window again
