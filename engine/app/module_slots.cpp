// module_slots.cpp -- empty bodies of the routines in module_slots.h, each
// kept here until the module named beside it takes it over.
#include "engine/app/module_slots.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/transform.h"
#include "engine/platform/gl_view.h"


void IO_Setup(IniFile*) {}  // input: on-screen virtual buttons
void Sound_Setup(IniFile*) {}  // audio
void RomDisk::Init(const uint8_t*) {}  // data-file loader
const uint8_t* g_pRomDiskTable = nullptr;  // data-file loader: the built-in file table
void INITIALIZE_Support_File() {}  // file layer
void INITIALIZE_Particle_Main() {}  // particles
void INITIALIZE_Run_Global() {}  // frame loop
void INITIALIZE_Sound_DirectX() {}  // audio
void INITIALIZE_Variable_BuiltIn() {}  // built-in variables
void INITIALIZE_Path() {}  // paths
void INITIALIZE_Main() {}  // frame loop
void CCameraManager::SetupOSLFunctions() {}  // renderer core: camera and view built-ins (declared in camera.h)
void InitGameFunctions() {}  // game built-ins
void InitActionFunctions() {}  // action built-ins
void InitFileFunctions() {}  // file layer
void InitResourceFunctions() {}  // resource built-ins
void Init3DFunctions() {}  // drawing built-ins
void InitParticlesFunctions() {}  // particles
void InitMiscFunctions() {}  // core built-ins
void InitSoundFunctions() {}  // audio
void InitPhysicsFunctions() {}  // physics
void InitBufferFunctions() {}  // buffers
void InitBufferVertexFunctions() {}  // renderer core: vertex buffers
void InitNetworkingFunctions() {}  // networking
void InitShaderFunctions() {}  // renderer core: shaders
void InitVertexFormats() {}  // renderer core: vertex formats
void InitSteamFunctions() {}  // platform services
void InitPushFunctions() {}  // platform services
void InitKopaFunctions() {}  // core built-ins
void InitMetroFunctions() {}  // platform services
void InitKopaFunctionConstants() {}  // platform services: appends its constants
void CLayerManager::InitLayerFunctions() {}  // rooms and layers
void Part_CreateTextures() {}  // particles
void Debug_InitRemoteInterface() {}  // platform services: debugger
void VM::Init() {}  // interpreter
void VM::Quit() {}  // interpreter
bool Run_Running = false;  // frame loop: true while the game runs
bool Run_Paused = false;  // frame loop
int g_SyncInterval = 1;  // frame loop
bool g_ForceSleepTiming = false;  // frame loop
bool g_DoReset = false;  // frame loop
void Run_Start() { Run_Running = true; }  // frame loop: the game runs
// frame loop: without rooms a frame is the window cleared to black,
// finished for presenting.
bool MainLoop_Process() {
  if (g_GraphicsInitialised) Graphics::Clear(0, 1.0f, 0, 7);
  Graphics::Flip();
  return Run_Running;
}
void Run_EndGame() {}  // room switching
void SND_End() {}  // audio
void CProfiler::ProfileDump() {}  // platform services: profiler
void CProfiler::Clean() {}  // platform services: profiler
void FINALIZE_Run_Global() {}  // frame loop (frees g_pGameName)
void CleanGestures() {}  // gestures
void QuitKopaFunctions() {}  // core built-ins
void QuitNetworkingFunctions() {}  // networking
void Steam_Shutdown() {}  // platform services
void FINALIZE_Motion_Grid() {}  // motion planning
void FINALIZE_Room_Main() {}  // rooms
void FINALIZE_Run_Main() {}  // frame loop
void FINALIZE_Particle_Main() {}  // particles
void FINALIZE_Support_File() {}  // file layer
void FINALIZE_Graphics_Display() {}  // renderer core
void FINALIZE_Graphics_Texture() {}  // renderer core
void FINALIZE_Function_File() {}  // file layer
void FINALIZE_Sound() {}  // audio
void* g_pMainWindow = nullptr;  // renderer core: the main window, null when none
bool g_bWindowFirstShow = true;  // renderer core: the next game shows its window again
void FreeAllBuffers() {}  // buffers
float g_ScreenToGUITransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // room drawing
void CreateAsynEventWithDSMap(int, int) {}  // frame loop
int GraphicsPerf::ms_DisplayFlags = 0;  // debug overlay
int GraphicsPerf::ms_frameCount = 0;    // debug overlay
void CPhysicsWorld::SetDebugMode() {}  // physics: installs the library's assert hook
void Setup_VertexBufferFunctions(bool) {}  // renderer core: vertex buffers
