// module_slots.cpp -- empty bodies of the routines in module_slots.h, each
// kept here until the module named beside it takes it over.
#include "engine/app/module_slots.h"

#include "engine/builtins/variables_registration.h"
#include "engine/core/constants.h"
#include "engine/gfx/camera.h"

void ModuleSlots_Install() {
  g_ConstantHooks.platformServiceConstants = InitKopaFunctionConstants;
  g_VariableRegistrationHooks.platformServiceVariables = InitKopaBuiltInVariables;
}

void InitKopaBuiltInVariables() {}  // platform services
void CCameraManager::SetupOSLFunctions() {}  // renderer core: camera and view built-ins (declared in camera.h)
void InitActionFunctions() {}  // action built-ins
void InitPhysicsFunctions() {}  // physics
void InitShaderFunctions() {}  // renderer core: shaders
void InitSteamFunctions() {}  // platform services
void InitPushFunctions() {}  // platform services
void InitKopaFunctions() {}  // core built-ins
void InitMetroFunctions() {}  // platform services
void InitKopaFunctionConstants() {}  // platform services: appends its constants
void Debug_InitRemoteInterface() {}  // platform services: debugger
void VM::Init() {}  // interpreter
void VM::Quit() {}  // interpreter
void CProfiler::ProfileDump() {}  // platform services: profiler
void CProfiler::Clean() {}  // platform services: profiler
void CleanGestures() {}  // gestures
void QuitKopaFunctions() {}  // core built-ins
void Steam_Shutdown() {}  // platform services
void FINALIZE_Graphics_Display() {}  // renderer core
void FINALIZE_Graphics_Texture() {}  // renderer core
void* g_pMainWindow = nullptr;  // renderer core: the main window, null when none
bool g_bWindowFirstShow = true;  // renderer core: the next game shows its window again
void CPhysicsWorld::SetDebugMode() {}  // physics: installs the library's assert hook
