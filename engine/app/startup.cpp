// startup.cpp -- start-up, the two start phases, the fixed orders of module
// initialisers, built-in families and finalisers, shutdown, relaunch and the
// path prefixes. This file is the one place where the engine starts and stops.
#include "engine/app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/app/app_delegate.h"
#include "engine/app/command_line.h"
#include "engine/app/frame_loop.h"
#include "engine/app/game_chunks.h"
#include "engine/app/hook_report.h"
#include "engine/app/wiring.h"
#include "engine/builtins/store_client_builtins.h"
#include "engine/store/store_client.h"
#include "engine/builtins/physics_builtins.h"
#include "engine/physics/physics_world.h"
#include "engine/app/room_switch.h"
#include "engine/audio/old_sound.h"
#include "engine/audio/sound_functions.h"
#include "engine/audio/sound_hardware.h"
#include "engine/builtins/buffer_builtins.h"
#include "engine/builtins/game_family.h"
#include "engine/builtins/gestures.h"
#include "engine/builtins/interaction_builtins.h"
#include "engine/builtins/math_builtins.h"
#include "engine/builtins/misc_builtins.h"
#include "engine/builtins/platform_builtins.h"
#include "engine/builtins/service_stub_builtins.h"
#include "engine/builtins/variables_registration.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/code_entry.h"
#include "engine/core/collector.h"
#include "engine/core/console.h"
#include "engine/core/constants.h"
#include "engine/core/crc32.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/profiler.h"
#include "engine/core/memory_manager.h"
#include "engine/core/script.h"
#include "engine/core/timing.h"
#include "engine/core/variable_names.h"
#include "engine/data/buffer_table.h"
#include "engine/data/ds_family.h"
#include "engine/data/ds_grid.h"
#include "engine/data/file_family.h"
#include "engine/data/highscore.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_header.h"
#include "engine/debugger/debug_server.h"
#include "engine/datafile/rom_disk.h"
#include "engine/draw/action_builtins.h"
#include "engine/draw/family_3d.h"
#include "engine/draw/graphic_family.h"
#include "engine/draw/resource_builtins.h"
#include "engine/draw/shader_builtins.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/vertex_buffer.h"
#include "engine/gfx/vertex_format.h"
#include "engine/gfx/window_view.h"
#include "engine/input/gamepad.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/net/network_builtins.h"
#include "engine/vm/vm.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/motion_grid.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "engine/object/path.h"
#include "engine/object/timeline.h"
#include "engine/particles/particle_builtins.h"
#include "engine/particles/particle_draw.h"
#include "engine/particles/particle_system.h"
#include "engine/room/background_table.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "engine/script/script_layer.h"
#include "engine/services/platform_steps.h"
#include "engine/sprite/font_table.h"
#include "engine/sprite/sprite_table.h"
#include "engine/sprite/text.h"

int g_argc = 0;
char** g_argv = nullptr;
char* g_pCommandLine = nullptr;
bool g_PackageBuild = true;
char* g_requestedExecutableFile = nullptr;
bool g_bGetResolution = true;
bool g_ReStart = false;
char* g_pExecuteGame = nullptr;
std::vector<std::string> g_RelaunchArguments;
char* g_pExitGame = nullptr;
char* g_pExitGame_CMD = nullptr;
char* g_pPrevSaveDirectory = nullptr;
bool g_StartFailed = false;

void (*g_pStartupTrace)(const char* routine) = nullptr;

namespace {

// The first pass read the whole file: a file it refused is not started.
bool s_firstPassOk = false;

inline void Trace(const char* routine) {
  if (g_pStartupTrace) g_pStartupTrace(routine);
}

// Runs a routine without arguments, telling the trace its name first.
#define RUN(routine) (Trace(#routine), routine())

void PrintBanner(tagIConsole* console, const char* text) {
  static const char kStars[] = "***************************************";  // 39
  console->Output("%s\n%s\n%s\n", kStars, text, kStars);
}

// Replaces the kept command line with text, in a buffer of at least
// least_size bytes that grows when the text is longer.
void KeepCommandLine(const std::string& text, size_t least_size) {
  size_t size = text.size() + 1 > least_size ? text.size() + 1 : least_size;
  char* line = static_cast<char*>(MEM_ALLOC_CLEAR(size));
  memcpy(line, text.c_str(), text.size() + 1);
  MEM_FREE(g_pCommandLine);
  g_pCommandLine = line;
}

void AppendQuotedOption(std::string& line, const char* option, const char* value) {
  line += option;
  line += " \"";
  line += value;
  line += "\" ";
}

// The start-up command line: the arguments after the program path, each
// followed by a blank, and in package mode the game file and output files.
void BuildCommandLine() {
  std::string line;
  for (int i = 1; i < g_argc; ++i) {
    line += g_argv[i];
    line += ' ';
  }
  if (g_PackageBuild) {
    const char* game = g_pGameName ? g_pGameName : g_requestedExecutableFile;
    if (game) AppendQuotedOption(line, "-game", game);
    if (g_ConsoleSettings.debugFileName) AppendQuotedOption(line, "-debugoutput", g_ConsoleSettings.debugFileName);
    if (g_ConsoleSettings.releaseFileName) AppendQuotedOption(line, "-output", g_ConsoleSettings.releaseFileName);
  }
  KeepCommandLine(line, kCommandLineSize);
}


}  // namespace

void Mac_Startup() {
  PrintBanner(dbg_csol, "Kopa Games Mac Runner V0.1");
  if (!g_bLaunchedFromPlayer && !g_pCommandLine) {
    BuildCommandLine();
    dbg_csol->Output("CommandLine: %s\n", g_pCommandLine);
  }
  MemoryManager::Init();
  dbg_csol->Output("MemoryManager allocated: %d\n", static_cast<int>(MemoryManager::m_Total));
  if (!g_RelaunchArguments.empty()) {
    // A relaunch: its command line is logged, but its argument vector is
    // what is processed, never the text re-split (a quote in a name stays
    // part of that name).
    dbg_csol->Output("Processing command line %s\n", g_pCommandLine ? g_pCommandLine : "");
    ProcessCommandArguments(g_RelaunchArguments);
  } else {
    dbg_csol->Output("Processing command line %s\n", g_pCommandLine ? g_pCommandLine : "");
    ProcessCommandLine(g_pCommandLine);
  }
  Init();
  // Every start-up reads its game: after a relaunch the finalisers have
  // dropped the previous image, so the first phase must run again.
  g_bGetResolution = true;
  BeginToEnd();
}

bool Init() {
  // The hooks the initialisers call must be there before them.
  Wiring_InstallInitialiserSeams();
  Trace("RomDisk::Init");
  RomDisk::Init(g_pRomDiskTable);
  RUN(Timing_Init);
  RUN(InitFastCRC);
  RUN(INITIALIZE_PlatformSpecific);
  RUN(INITIALIZE_Support_File);
  RUN(INITIALIZE_Graphics_Draw);
  RUN(INITIALIZE_Code_Constant);
  RUN(INITIALIZE_Graphics_Window);
  RUN(INITIALIZE_Particle_Main);
  RUN(INITIALIZE_Run_Global);
  RUN(INITIALIZE_Sound_DirectX);
  RUN(INITIALIZE_Variable_BuiltIn);
  RUN(INITIALIZE_Path);
  RUN(INITIALIZE_Score);
  RUN(INITIALIZE_Main);
  RUN(CCameraManager::SetupOSLFunctions);
  RUN(ProcessMessages);
  // Every module's install in layer order, then the shell's seams (not a
  // traced initialiser: it only wires hooks and chunk readers).
  Wiring_Install();
  return true;
}

void BeginToEnd() {
  init_csol->Output("Create Error Form\n");
  Trace("Code_Error::Create");
  ErrorForm.Create();
  // Calling Init again only allows the buckets; the lock exists already.
  MemoryManager::Init();

  if (g_bGetResolution) {
    char banner[64];
    snprintf(banner, sizeof banner, "Kopa Games Runner v%d.%d(%d)[r%d]", 1, 0, 9999, 45043);
    PrintBanner(init_csol, banner);
    RUN(RunnerLoadGame);
    init_csol->Output("Get Resolution\n");
    s_firstPassOk = false;
    if (g_pGameFileBuffer) {
      Trace("GetResolution");
      s_firstPassOk = GetResolution(g_pGameFileBuffer, g_GameFileLength);
    } else {
      rel_csol->Output("No game data loaded\n");
    }
    init_csol->Output("Create Window\n");
    Trace("CreateDesktopWindow");
    CreateDesktopWindow(g_InitialScreenSizeX, g_InitialScreenSizeY);
    g_bGetResolution = false;
    return;
  }

  init_csol->Output("Init Graphics\n");
  g_StartFailed = true;
  if (!RUN(InitGraphics)) return;
  init_csol->Output("IO Init\n");
  RUN(IO_Init);
  init_csol->Output("Process Messages\n");
  RUN(ProcessMessages);
  init_csol->Output("Start Frame\n");
  RUN(GR_D3D_Start_Frame);
  init_csol->Output("Part Create Textures\n");
  RUN(Part_CreateTextures);
  init_csol->Output("Debug Init Remote Interface\n");
  RUN(Debug_InitRemoteInterface);
  init_csol->Output("VM Init\n");
  RUN(VM::Init);
  init_csol->Output("Create Score Form\n");
  RUN(Run_Score::Create);
  init_csol->Output("Create Load Form\n");
  init_csol->Output("Do The Work\n");
  g_StartFailed = !DoTheWork();
}

bool DoTheWork() {
  srand(static_cast<unsigned>(time(nullptr)));
  // A file the first pass refused fails here too, though the second pass
  // may read the rest of it.
  if (!RUN(RunnerLoadWad) || !s_firstPassOk) {
    dbg_csol->Output("Failed to load the game\n");
    return false;
  }
  RUN(Variable_Global_Init);
  dbg_csol->Output("PrepareGame()\n");
  if (!RUN(PrepareGame)) return false;
  // What the start-up left unwired, for whoever reads the debug output.
  if (g_ConsoleSettings.debugFileName) HookReport_Write(dbg_csol);
  dbg_csol->Output("Run_Start\n");
  RUN(Run_Start);
  // A game whose start failed (its extensions) has said so and does not run.
  return Run_Running;
}

int Mac_Process() { return MainLoop_Process(); }

void InitOSLFunctions() {
  init_csol->Output("HighScore..");
  RUN(HighScore_InitLoad);
  init_csol->Output("Game..");
  RUN(InitGameFunctions);
  init_csol->Output("Math..");
  RUN(InitMathFunctions);
  init_csol->Output("Graphic..");
  RUN(InitGraphicFunctions);
  init_csol->Output("Action..");
  RUN(InitActionFunctions);
  init_csol->Output("File..");
  RUN(InitFileFunctions);
  init_csol->Output("Resource..");
  RUN(InitResourceFunctions);
  init_csol->Output("Interaction..");
  RUN(InitInteractionFunctions);
  init_csol->Output("3D..");
  RUN(Init3DFunctions);
  init_csol->Output("Particle..");
  RUN(InitParticlesFunctions);
  init_csol->Output("Misc..");
  RUN(InitMiscFunctions);
  init_csol->Output("DS..");
  RUN(InitDataStructuresFunctions);
  init_csol->Output("Sound..");
  RUN(InitSoundFunctions);
  init_csol->Output("Physics..");
  RUN(InitPhysicsFunctions);
  init_csol->Output("Gamepad..");
  RUN(InitGamepadFunctions);
  init_csol->Output("Buffers..");
  RUN(InitBufferFunctions);
  RUN(InitBufferVertexFunctions);
  init_csol->Output("Networking..");
  RUN(InitNetworkingFunctions);
  init_csol->Output("Shaders..");
  RUN(InitShaderFunctions);
  RUN(InitVertexFormats);
  RUN(InitSteamFunctions);
  RUN(InitPushFunctions);
  init_csol->Output("Kopa..");
  RUN(InitKopaFunctions);
  RUN(InitMetroFunctions);
  RUN(CLayerManager::InitLayerFunctions);
  init_csol->Output("Fini\n");
}

void Mac_End() {
  // Every caller clears the run flag first; a set flag skips the game's end.
  if (!Run_Running) RUN(Run_EndGame);
  EndOfGame();
  Quit();
  RUN(RunGame);
  RUN(FINALIZE_Run_Global);
  g_InitFilePathBuffer = false;
}

void Mac_Exit(int status) {
  // No more game events: the rooms go quietly, then the same shutdown as
  // Mac_End, so the highscores and the logs are written.
  Run_Running = false;
  RUN(Run_FreeRooms);
  EndOfGame();
  Quit();
  RUN(FINALIZE_Run_Global);
  fflush(stdout);
  exit(status);
}

void EndOfGame() {
  RUN(IO_Quit);
  RUN(SND_End);
  RUN(CProfiler::ProfileDump);
}

void Quit() {
  RUN(CleanGestures);
  RUN(FreeAllObjects);
  RUN(FreeAllDataStructures);
  RUN(ResetGC);
  RUN(QuitKopaFunctions);
  RUN(QuitNetworkingFunctions);
  RUN(Steam_Shutdown);
  RUN(FINALIZE_Score);
  RUN(FINALIZE_Code_Constant);
  RUN(FINALIZE_Code_Function);
  RUN(FINALIZE_Code_Main);
  RUN(FINALIZE_Code_Variable);
  RUN(FINALIZE_Motion_Grid);
  RUN(FINALIZE_Room_Main);
  RUN(FINALIZE_Instance_Class);
  RUN(FINALIZE_Run_Main);
  RUN(FINALIZE_Object_Lists);
  RUN(FINALIZE_Object_Main);
  RUN(FINALIZE_Object_Class);
  RUN(FINALIZE_Particle_Main);
  RUN(FINALIZE_Sprite_Class);
  RUN(FINALIZE_Sprite_Main);
  RUN(FINALIZE_Support_File);
  RUN(FINALIZE_VertexFormats);
  RUN(FINALIZE_Graphics_Display);
  RUN(FINALIZE_Background);
  RUN(FINALIZE_Graphics_Texture);
  RUN(FINALIZE_Script_Main);
  RUN(FINALIZE_Variable_Main);
  RUN(FINALIZE_Font_Main);
  RUN(FINALIZE_Graphics_Text);
  RUN(FINALIZE_Event_Action);
  RUN(FINALIZE_Function_File);
  RUN(FINALIZE_Timeline_Main);
  RUN(FINALIZE_Runner_Form);
  RUN(FINALIZE_Sound);
  RUN(FINALIZE_All);
  RUN(CProfiler::Clean);
  RUN(GR_D3D_End);
  RUN(FINALIZE_PlatformSpecific);
  RUN(VM::Quit);
  RUN(FreeAllBuffers);
}

void RunGame() {
  if (g_pExecuteGame) {
    // The relaunch hands its names over as separate arguments: a quote or a
    // blank in a file name stays part of that name.
    // The kept command line says the same in text (each name in quotes).
    g_RelaunchArguments = {"-game", g_pExecuteGame};
    std::string line = std::string("-game \"") + g_pExecuteGame + "\"";
    if (g_pExitGame) {
      g_RelaunchArguments.push_back("-exit");
      g_RelaunchArguments.push_back(g_pExitGame);
      line += std::string(" -exit \"") + g_pExitGame + "\"";
    }
    KeepCommandLine(line, kRelaunchCommandLineSize);
    if (!g_ConsoleSettings.inhibitStdout) printf("%s\n", line.c_str());
    g_bLaunchedFromPlayer = true;
    g_ReStart = true;
    MEM_FREE(g_pExecuteGame);
    g_pExecuteGame = nullptr;
    MEM_FREE(g_pExitGame);
    g_pExitGame = nullptr;
  } else if (g_pExitGame_CMD) {
    aborterror = false;
    g_RelaunchArguments = {"-game", g_pExitGame_CMD};
    KeepCommandLine(std::string("-game \"") + g_pExitGame_CMD + "\"", kRelaunchCommandLineSize);
    g_bLaunchedFromPlayer = false;
    MEM_FREE(g_pPrevSaveDirectory);
    g_pPrevSaveDirectory = nullptr;
    g_ReStart = true;
    MEM_FREE(g_pExitGame_CMD);
    g_pExitGame_CMD = nullptr;
  }
}

void RequestPlayerRun(const PlayerRunRequest& request) {
  QXStrReplace(&g_pExecuteGame, request.game.c_str());
  QXStrReplace(&g_pExitGame, request.exitGame.empty() ? nullptr : request.exitGame.c_str());
  QXStrReplace(&g_pPrevSaveDirectory, request.prevSave.c_str());
}

void SetDebugMode(bool mode) {
  DebugMode = mode;
  Setup_SetupDataStructureFunctions(mode);
  Setup_VertexBufferFunctions(mode);
}

void SetLaunchedFromPlayer(const char*, bool flag) { g_bLaunchedFromPlayer = flag; }

void ProcessMessages() {}
void Terminate() {}
void INITIALIZE_PlatformSpecific() {}
void FINALIZE_PlatformSpecific() {}
