// startup_test.cpp -- the fixed orders of start-up and shutdown, the command
// line start-up builds, relaunch command lines and the path prefixes.
#include "engine/app/startup.h"
#include "engine/core/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/app/command_line.h"
#include "engine/app/frame_loop.h"
#include "engine/app/input_dispatch.h"
#include "engine/app/wiring.h"
#include "engine/app/room_switch.h"
#include "engine/builtins/gestures.h"
#include "engine/builtins/interaction_builtins.h"
#include "engine/core/console.h"
#include "engine/core/function_table.h"
#include "engine/core/game_format.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/json_convert.h"
#include "engine/datafile/data_file.h"
#include "engine/draw/action_builtins.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/object/instance_world.h"
#include "engine/particles/particle_draw.h"
#include "engine/physics/physics_world.h"
#include "engine/room/room.h"
#include "engine/room/run_state.h"
#include "engine/script/js_json.h"
#include "tests/app/fresh_shell.h"

namespace {

// Routine names in the order the engine reported them. Record appends to it, and both SetUp and
// Traced empty it, so an answer from Traced holds nothing of an earlier call.
std::vector<std::string> g_trace;

// Goes into g_pStartupTrace, which the start-up and shutdown code calls with a routine's name. The
// name is copied into a string, so the trace does not depend on how long the pointer stays valid.
void Record(const char* routine) { g_trace.emplace_back(routine); }

// Puts the shell's process-wide state back to a known start and listens in on the routine trace.
// The cases drive real engine entry points, so what they change in globals beyond this set-up they
// have to undo themselves.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_test::FreshShell();
    g_trace.clear();
    g_pStartupTrace = Record;
    // Without a game the loader would end the process; these tests go on.
    g_DataFileHooks.noGame = [] {};
    // Left-over relaunch arguments would make Mac_Startup start from them instead of building a
    // command line from g_argc and g_argv.
    g_RelaunchArguments.clear();
  }
  void TearDown() override {
    // The hook is a process-wide pointer; left in place, it would keep adding to g_trace from
    // cases that do not use this fixture.
    g_pStartupTrace = nullptr;
    g_RelaunchArguments.clear();
  }

  // Runs f and answers the routines it ran, in order.
  template <typename F>
  std::vector<std::string> Traced(F f) {
    g_trace.clear();
    f();
    // Returned by value, so a later Traced call, which clears g_trace, leaves an earlier answer
    // intact.
    return g_trace;
  }
};

// The globals these strings go into are released with MEM_FREE, so the memory has to come from
// MEM_ALLOC; a literal there would break the release. The extra byte holds the terminator: "x.dat"
// takes 6 bytes. The text must not be null, which is why callers test for null first.
char* Copy(const char* text) {
  char* c = static_cast<char*>(MEM_ALLOC(strlen(text) + 1));
  strcpy(c, text);
  return c;
}

// The process id in the name keeps test runs going on at the same time apart, and the removal
// clears what an earlier process with the same id left behind. The caller deletes the folder when
// done.
std::filesystem::path FreshFolder(const char* name) {
  std::filesystem::path p = std::filesystem::temp_directory_path() / ("tuffet_test_" + std::to_string(getpid()) + "_" + name);
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

TEST_F(Startup, InitRunsTheInitialisersInTheirFixedOrder) {
  const std::vector<std::string> expected = {
      "RomDisk::Init",          "Timing_Init",
      "InitFastCRC",            "INITIALIZE_PlatformSpecific",
      "INITIALIZE_Support_File", "INITIALIZE_Graphics_Draw",
      "INITIALIZE_Code_Constant", "INITIALIZE_Graphics_Window",
      "INITIALIZE_Particle_Main", "INITIALIZE_Run_Global",
      "INITIALIZE_Sound_DirectX", "INITIALIZE_Variable_BuiltIn",
      "INITIALIZE_Path",        "INITIALIZE_Score",
      "INITIALIZE_Main",        "CCameraManager::SetupOSLFunctions",
      "ProcessMessages",
  };
  // Starts as false, so the check below passes only on what Init itself answered; Traced hands
  // back the names alone, hence the capture.
  bool result = false;
  EXPECT_EQ(Traced([&] { result = Init(); }), expected);
  EXPECT_TRUE(result);
}

TEST_F(Startup, InitFillsThePhysicsHooks) {
  // The hooks are emptied first, so what is found in them afterwards was put there by this Init
  // call and not by an earlier case.
  g_RoomHooks = RoomHooks{};
  g_InstanceWorldHooks.destroyPhysicsBody = nullptr;
  g_InstanceWorldHooks.rebuildPhysicsBody = nullptr;
  ASSERT_TRUE(Init());
  // For the three world hooks only their presence is checked; the three body hooks below are
  // pinned to the exact physics functions.
  EXPECT_EQ(g_RoomHooks.createPhysicsWorld != nullptr, true);
  EXPECT_EQ(g_RoomHooks.copyPhysicsWorld != nullptr, true);
  EXPECT_EQ(g_RoomHooks.destroyPhysicsWorld != nullptr, true);
  EXPECT_EQ(g_RoomHooks.createPhysicsBody, &Physics_CreateInstanceBody);
  EXPECT_EQ(g_InstanceWorldHooks.destroyPhysicsBody, &Physics_DestroyBody);
  EXPECT_EQ(g_InstanceWorldHooks.rebuildPhysicsBody, &Physics_RebuildBody);
}

TEST_F(Startup, InitRoutesTheNumberGettersThroughTheScriptLayer) {
  g_pfnJSToNumber = nullptr;
  ASSERT_TRUE(Init());
  ASSERT_NE(g_pfnJSToNumber, nullptr);
  // Unicode white space around a hexadecimal text: the layer's StringToNumber.
  RValue arg;
  RValue_SetUndefined(&arg);
  // The bytes are UTF-8 for U+3000 and U+2028, around the text 0x1A, which is 26. The space after
  // the first escape is needed: a hexadecimal escape takes in every hex digit that follows, so
  // without it the 0 of 0x1A would become part of the escape.
  QXCreateString(&arg, "\xE3\x80\x80 0x1A \xE2\x80\xA8");
  EXPECT_EQ(QXGetReal(&arg, 0), 26);
  FREE_RValue(&arg);
}

TEST_F(Startup, InitEncodesScriptObjectsThroughTheScriptLayer) {
  g_pfnEncodeObject = nullptr;
  ASSERT_TRUE(Init());
  EXPECT_EQ(g_pfnEncodeObject, &EncodeObject);
}

TEST_F(Startup, InitOSLFunctionsRegistersTheFamiliesInOrderAndEndsWithFini) {
  const std::vector<std::string> expected = {
      "HighScore_InitLoad",      "InitGameFunctions",         "InitMathFunctions",
      "InitGraphicFunctions",    "InitActionFunctions",       "InitFileFunctions",
      "InitResourceFunctions",   "InitInteractionFunctions",  "Init3DFunctions",
      "InitParticlesFunctions",  "InitMiscFunctions",         "InitDataStructuresFunctions",
      "InitSoundFunctions",      "InitPhysicsFunctions",      "InitGamepadFunctions",
      "InitBufferFunctions",     "InitBufferVertexFunctions", "InitNetworkingFunctions",
      "InitShaderFunctions",     "InitVertexFormats",         "InitSteamFunctions",
      "InitPushFunctions",       "InitKopaFunctions",         "InitMetroFunctions",
      "CLayerManager::InitLayerFunctions",
  };
  // Without this call the family names are not printed at all, as the next case shows.
  Console_EnableInitConsole();
  testing::internal::CaptureStdout();
  std::vector<std::string> ran = Traced(InitOSLFunctions);
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ran, expected);
  // The gamepad start-up prints its own lines on the release console
  // between "Gamepad.." and "Buffers..".
  const std::string before =
      "HighScore..Game..Math..Graphic..Action..File..Resource..Interaction..3D..Particle..Misc..DS..Sound..Physics.."
      "Gamepad..";
  // The printed names are fewer than the traced ones: the vertex buffer, vertex format, Steam,
  // Metro and layer families have no text of their own here. Their place in the order is held by
  // the trace comparison alone.
  const std::string after = "Buffers..Networking..Shaders..InitPushFunctions...Kopa..Fini\n";
  // Guards the two cuts below. With a shorter output the unsigned subtraction would wrap round and
  // substr would throw; the sum of both lengths also keeps head and tail from overlapping.
  ASSERT_GE(printed.size(), before.size() + after.size());
  EXPECT_EQ(printed.substr(0, before.size()), before);
  EXPECT_EQ(printed.substr(printed.size() - after.size()), after);
  // The particle family is there with the rest.
  int id = -1;
  EXPECT_TRUE(Code_Function_Find("part_system_create", &id));
  EXPECT_TRUE(Code_Function_Find("effect_create_below", &id));
}

TEST_F(Startup, StartupConsoleStaysSilentWithoutDebugOutput) {
  testing::internal::CaptureStdout();
  InitOSLFunctions();
  // Only the release console's own lines (the gamepad start-up) reach it.
  const std::string printed = testing::internal::GetCapturedStdout();
  // The output need not be empty because of the gamepad lines, so the first and the last piece of
  // the start-up text are looked for instead.
  EXPECT_EQ(printed.find("HighScore.."), std::string::npos);
  EXPECT_EQ(printed.find("Fini"), std::string::npos);
}

TEST_F(Startup, MacEndEndsTheGameThenFinalisesInTheirFixedOrder) {
  // Kept apart from the longer list below because it is used twice: as the middle part of Mac_End
  // and as the whole of a direct Quit.
  const std::vector<std::string> quit = {
      "CleanGestures",           "FreeAllObjects",          "FreeAllDataStructures", "ResetGC",
      "QuitKopaFunctions",       "QuitNetworkingFunctions", "Steam_Shutdown",        "FINALIZE_Score",
      "FINALIZE_Code_Constant",  "FINALIZE_Code_Function",  "FINALIZE_Code_Main",    "FINALIZE_Code_Variable",
      "FINALIZE_Motion_Grid",    "FINALIZE_Room_Main",      "FINALIZE_Instance_Class", "FINALIZE_Run_Main",
      "FINALIZE_Object_Lists",   "FINALIZE_Object_Main",    "FINALIZE_Object_Class", "FINALIZE_Particle_Main",
      "FINALIZE_Sprite_Class",   "FINALIZE_Sprite_Main",    "FINALIZE_Support_File", "FINALIZE_VertexFormats",
      "FINALIZE_Graphics_Display", "FINALIZE_Background",   "FINALIZE_Graphics_Texture", "FINALIZE_Script_Main",
      "FINALIZE_Variable_Main",  "FINALIZE_Font_Main",      "FINALIZE_Graphics_Text", "FINALIZE_Event_Action",
      "FINALIZE_Function_File",  "FINALIZE_Timeline_Main",  "FINALIZE_Runner_Form",  "FINALIZE_Sound",
      "FINALIZE_All",            "CProfiler::Clean",        "GR_D3D_End",            "FINALIZE_PlatformSpecific",
      "VM::Quit",                "FreeAllBuffers",
  };
  // Mac_End wraps the Quit list: four steps that end the running game come first, then the
  // finalisers, and RunGame follows once they are through. A relaunch is therefore prepared after
  // the old game has been taken down.
  std::vector<std::string> expected = {"Run_EndGame", "IO_Quit", "SND_End", "CProfiler::ProfileDump"};
  expected.insert(expected.end(), quit.begin(), quit.end());
  expected.push_back("RunGame");
  expected.push_back("FINALIZE_Run_Global");

  // A cleared run flag is what lets Mac_End call Run_EndGame; the last part of this case sets the
  // flag and sees that step left out.
  Run_Running = false;
  // Set beforehand so that the check after Mac_End proves the flag was cleared. While it is set
  // the path prefixes are not worked out again, and the next game would get the folder of the last
  // one.
  g_InitFilePathBuffer = true;
  EXPECT_EQ(Traced(Mac_End), expected);
  EXPECT_FALSE(g_InitFilePathBuffer);
  // This Quit comes straight after the one inside Mac_End, so the finalisers have to cope with
  // state that is already released and still run in the same order.
  EXPECT_EQ(Traced(Quit), quit);

  // With the run flag still set the game's end is skipped.
  Run_Running = true;
  std::vector<std::string> ran = Traced(Mac_End);
  // Ends the case on an empty trace, since front() of an empty vector is undefined.
  ASSERT_FALSE(ran.empty());
  EXPECT_EQ(ran.front(), "IO_Quit");
}

// What the device holds, read as Quit reaches each routine: the GL objects
// of a plain texture and of a surface, the blank texture, the table's rows.
struct DeviceAtRoutine {
  std::string routine;
  bool blank, surfaceFramebuffer, surfaceRecord;
  // The value of tex_numb, the number of rows in the texture table.
  int rows;
};
std::vector<DeviceAtRoutine> g_deviceTrace;
// Id of the surface that RecordDevice looks up. It is a global because the trace hook passes
// nothing but the routine's name.
int g_probeSurface = -1;

// Takes the snapshot before the named routine does its work. What a routine changed is therefore
// seen in the entry of the one that follows it: the effect of FINALIZE_Graphics_Display shows at
// FINALIZE_Background.
void RecordDevice(const char* routine) {
  RSurface* s = GR_Surface_Get(g_probeSurface);
  // The texture is reached through the surface record, so once the record is gone the lookup is
  // skipped and the framebuffer counts as absent.
  Texture* target = s != nullptr ? GR_Texture_Get_Surface(s->texture) : nullptr;
  // Framebuffer name 0 is the default framebuffer in OpenGL, so only a positive name stands for an
  // object of the surface's own.
  g_deviceTrace.push_back({routine, g_pBlankTexture != nullptr, target != nullptr && target->framebuffer > 0,
                           s != nullptr, tex_numb});
}

TEST_F(Startup, QuitGivesTheDisplayBackThenTheTextureTableInTheirPlaces) {
  // The two start phases open the device (no game: the second stops at the
  // load); a surface is a render target, whose GL objects only a forced
  // flush deletes.
  for (int phase = 0; phase < 2; ++phase) {
    testing::internal::CaptureStdout();
    BeginToEnd();
    testing::internal::GetCapturedStdout();
  }
  ASSERT_TRUE(g_GraphicsInitialised);
  // Made after both phases, because a render target needs the open device.
  g_probeSurface = GR_Surface_Create(32, 32, -1);
  ASSERT_GE(g_probeSurface, 0);
  g_deviceTrace.clear();
  // The device recorder listens during this Quit only. Record goes back in afterwards, so the
  // restart further down adds nothing to g_deviceTrace.
  g_pStartupTrace = RecordDevice;
  Quit();
  g_pStartupTrace = Record;
  // Finds the first snapshot taken for a routine. A name that never came fails the expectation and
  // yields a zeroed entry, so the remaining checks still run without reading past the end.
  auto at = [](const char* routine) {
    auto it = std::find_if(g_deviceTrace.begin(), g_deviceTrace.end(),
                           [&](const DeviceAtRoutine& d) { return d.routine == routine; });
    EXPECT_NE(it, g_deviceTrace.end()) << routine;
    return it != g_deviceTrace.end() ? *it : DeviceAtRoutine{};
  };
  // Before the display's finaliser the device holds everything.
  const DeviceAtRoutine display = at("FINALIZE_Graphics_Display");
  EXPECT_TRUE(display.blank);
  EXPECT_TRUE(display.surfaceFramebuffer);
  EXPECT_GT(display.rows, 0);
  // After it the GL objects are gone, render targets too; the rows stay.
  const DeviceAtRoutine background = at("FINALIZE_Background");
  EXPECT_FALSE(background.blank);
  EXPECT_FALSE(background.surfaceFramebuffer);
  // The record outlives its framebuffer: dropping the GL objects does not yet give up the
  // surface's id.
  EXPECT_TRUE(background.surfaceRecord);
  EXPECT_EQ(background.rows, display.rows);
  // After the texture finaliser the rows and the surface records are gone,
  // long before the device closes.
  const DeviceAtRoutine script = at("FINALIZE_Script_Main");
  EXPECT_EQ(script.rows, 0);
  EXPECT_FALSE(script.surfaceRecord);
  EXPECT_EQ(at("GR_D3D_End").rows, 0);
  EXPECT_FALSE(g_GraphicsInitialised);

  // The device starts over on the same window and draws again.
  g_bGetResolution = false;
  testing::internal::CaptureStdout();
  // One call is enough here: with g_bGetResolution false, BeginToEnd goes straight to the second
  // phase, which opens the graphics.
  BeginToEnd();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(g_GraphicsInitialised);
  ASSERT_NE(g_pBlankTexture, nullptr);
  const int surface = GR_Surface_Create(16, 16, -1);
  EXPECT_GE(surface, 0);
  EXPECT_TRUE(GR_Surface_Exists(surface));
  Quit();
}

TEST_F(Startup, FirstPhaseWithoutGameDataReportsItAndStillCreatesTheWindow) {
  // This flag chooses the phase. While it is true BeginToEnd runs the first phase and clears it;
  // the next call then runs the second.
  g_bGetResolution = true;
  testing::internal::CaptureStdout();
  std::vector<std::string> ran = Traced(BeginToEnd);
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ran, (std::vector<std::string>{"Code_Error::Create", "RunnerLoadGame", "CreateDesktopWindow"}));
  EXPECT_NE(printed.find("No game data loaded\n"), std::string::npos);
  EXPECT_FALSE(g_bGetResolution);

  // The second phase opens the graphics on that window and stops at the
  // load of the missing game data.
  testing::internal::CaptureStdout();
  // Without game data the second phase stops at the load.
  EXPECT_EQ(Traced(BeginToEnd),
            (std::vector<std::string>{"Code_Error::Create", "InitGraphics", "IO_Init", "ProcessMessages",
                                      "GR_D3D_Start_Frame", "Part_CreateTextures", "Debug_InitRemoteInterface",
                                      "VM::Init", "Run_Score::Create", "RunnerLoadWad"}));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(g_StartFailed);
  // The particle shapes and the flat texture exist from the second phase on.
  for (Texture* t : g_ParticleTextures) EXPECT_NE(t, nullptr);
  // The flat texture sits one place past the particle shapes, at index kParticleShapeCount, so the
  // array needs that extra element.
  EXPECT_EQ(g_pFlatTexture, g_ParticleTextures[kParticleShapeCount]);
}

TEST_F(Startup, FirstPhasePrintsItsStepsOnTheStartupConsole) {
  Console_EnableInitConsole();
  testing::internal::CaptureStdout();
  BeginToEnd();
  std::string printed = testing::internal::GetCapturedStdout();
  // The round brackets matter: with braces the string would hold two characters, code 39 and a
  // star, instead of 39 stars.
  const std::string stars(39, '*');
  // The window's own log lines follow "Create Window".
  const std::string expected = "Create Error Form\n" + stars + "\nKopa Games Runner v1.0(9999)[r45043]\n" + stars +
                               "\nRunnerLoadGame: \nGet Resolution\nNo game data loaded\nCreate Window\n";
  EXPECT_EQ(printed.substr(0, expected.size()), expected);
}

TEST_F(Startup, DoTheWorkFailsWhenTheSecondPassFails) {
  testing::internal::CaptureStdout();
  // Starts as true, so the false expected below has to come from DoTheWork.
  bool started = true;
  EXPECT_EQ(Traced([&] { started = DoTheWork(); }), (std::vector<std::string>{"RunnerLoadWad"}));
  EXPECT_FALSE(started);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Failed to load the game\n"), std::string::npos);
}

// One row of the command line test. A null pointer leaves the matching engine setting unset, and
// expected is the whole line, with the blank after its last part.
struct BuiltLineCase {
  std::vector<const char*> args;
  const char* game;
  const char* requested;
  bool package;
  const char* debugFile;
  const char* releaseFile;
  const char* expected;
};

// The program's own name is dropped and each other argument is followed by a blank. A package
// build then adds the quoted game and the console files; a name already in g_pGameName goes before
// the requested file, so "-x" with /named.dat gives -x -game "/named.dat". The last row has a
// debug file but is no package build, and gets neither addition.
TEST_F(Startup, StartupBuildsTheCommandLineFromTheArgumentsAndThePackage) {
  const BuiltLineCase cases[] = {
      {{"/bin/tuffet"}, nullptr, "/g/game.ios", true, nullptr, nullptr, "-game \"/g/game.ios\" "},
      {{"/bin/tuffet", "-debug", "-noaudio"}, nullptr, "/g/game.ios", true, nullptr, nullptr,
       "-debug -noaudio -game \"/g/game.ios\" "},
      {{"/bin/tuffet", "-x"}, "/named.dat", "/g/game.ios", true, nullptr, nullptr, "-x -game \"/named.dat\" "},
      {{"/bin/tuffet", "-x"}, nullptr, "/g/game.ios", true, "d.log", "r.log",
       "-x -game \"/g/game.ios\" -debugoutput \"d.log\" -output \"r.log\" "},
      {{"/bin/tuffet", "-headless"}, nullptr, nullptr, false, "d.log", nullptr, "-headless "},
  };
  for (const BuiltLineCase& c : cases) {
    // The line of the row before has to go, because Mac_Startup processes a kept command line as
    // it stands and would not build a new one.
    MEM_FREE(g_pCommandLine);
    g_pCommandLine = nullptr;
    std::vector<char*> argv;
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    g_argc = static_cast<int>(argv.size());
    g_argv = argv.data();
    MEM_FREE(g_pGameName);
    // The name is an allocated copy because the next row frees it. The requested file below is a
    // borrowed literal instead, so it is set back to null and not freed.
    g_pGameName = c.game ? Copy(c.game) : nullptr;
    g_requestedExecutableFile = const_cast<char*>(c.requested);
    g_PackageBuild = c.package;
    Console_SetDebugFile(c.debugFile);
    Console_SetReleaseFile(c.releaseFile);
    g_ConsoleSettings.inhibitStdout = true;
    Mac_Startup();
    ASSERT_NE(g_pCommandLine, nullptr);
    EXPECT_STREQ(g_pCommandLine, c.expected);
    g_requestedExecutableFile = nullptr;
  }
  // Once after the loop is enough, since each row sets both console files anew, to null where it
  // has none.
  Console_Reset();
}

TEST_F(Startup, StartupProcessesTheKeptCommandLineAndRunsInitThenTheFirstPhase) {
  g_ConsoleSettings.inhibitStdout = true;
  // With a line already present the program's arguments are not consulted. The quotes keep the
  // blank in "/a b/c.dat" from splitting the name and are not part of g_pGameName.
  g_pCommandLine = Copy("-noaudio -game \"/a b/c.dat\"");
  std::vector<std::string> ran = Traced(Mac_Startup);
  EXPECT_STREQ(g_pCommandLine, "-noaudio -game \"/a b/c.dat\"");
  EXPECT_TRUE(g_fNoAudio);
  EXPECT_STREQ(g_pGameName, "/a b/c.dat");
  ASSERT_FALSE(ran.empty());
  EXPECT_EQ(ran.front(), "RomDisk::Init");
  EXPECT_EQ(ran.back(), "CreateDesktopWindow");
  EXPECT_FALSE(g_bGetResolution);
}

TEST_F(Startup, HugeArgumentListIsKeptWhole) {
  std::vector<std::string> storage(2000, std::string(100, 'a'));
  storage.front() = "/bin/tuffet";
  std::vector<char*> argv;
  // The pointers lead into the strings of storage, which must therefore stay alive and unchanged
  // until Mac_Startup has returned.
  for (std::string& s : storage) argv.push_back(s.data());
  g_argc = static_cast<int>(argv.size());
  g_argv = argv.data();
  g_PackageBuild = true;
  g_requestedExecutableFile = const_cast<char*>("/g/game.ios");
  g_ConsoleSettings.inhibitStdout = true;
  Mac_Startup();
  g_requestedExecutableFile = nullptr;
  const std::string game = "-game \"/g/game.ios\" ";
  // Of the 2000 arguments the program name is dropped; the other 1999 take 100 characters and a
  // blank each, which makes 201899. The game option adds 20, so the line is 201919 characters
  // long.
  ASSERT_EQ(strlen(g_pCommandLine), 1999u * 101u + game.size());
  EXPECT_EQ(std::string(g_pCommandLine).substr(1999u * 101u), game);
  EXPECT_STREQ(g_pGameName, "/g/game.ios");
}

using Arguments = std::vector<std::string>;

TEST_F(Startup, ExitFileBecomesTheNextStartsArguments) {
  ProcessCommandLine("-game a.dat -exit \"/menu/main game.dat\"");
  // This flag, the player flag and the previous save folder are set on purpose, so that the checks
  // after Mac_End show that a relaunch clears them.
  aborterror = true;
  g_bLaunchedFromPlayer = true;
  MEM_FREE(g_pPrevSaveDirectory);  // a player run of an earlier case may have kept one
  g_pPrevSaveDirectory = Copy("/save/prev/");
  g_ConsoleSettings.inhibitStdout = true;
  Run_Running = false;
  Mac_End();
  // The arguments are a list without quotes, where the name with its blank is a single entry; the
  // quotes appear only in the text form of the line.
  EXPECT_EQ(g_RelaunchArguments, (Arguments{"-game", "/menu/main game.dat"}));
  EXPECT_STREQ(g_pCommandLine, "-game \"/menu/main game.dat\"");
  EXPECT_TRUE(g_ReStart);
  EXPECT_EQ(g_pExitGame_CMD, nullptr);
  EXPECT_FALSE(aborterror);
  EXPECT_FALSE(g_bLaunchedFromPlayer);
  EXPECT_EQ(g_pPrevSaveDirectory, nullptr);

  // The next start-up reads that game: the first phase runs again.
  g_ReStart = false;
  std::vector<std::string> ran = Traced(Mac_Startup);
  EXPECT_STREQ(g_pGameName, "/menu/main game.dat");
  EXPECT_NE(std::find(ran.begin(), ran.end(), "RunnerLoadGame"), ran.end());
  EXPECT_NE(std::find(ran.begin(), ran.end(), "CreateDesktopWindow"), ran.end());

  // That game has no "-exit": its end leaves no relaunch.
  Mac_End();
  EXPECT_FALSE(g_ReStart);
}

TEST_F(Startup, PlayerRunRequestBecomesTheNextStartsArguments) {
  struct Case {
    const char* execute;
    const char* exit;
    Arguments expected;
    const char* line;  // the kept command line, also printed
  };
  const Case cases[] = {
      {"/games/b.dat", "/games/a.dat", {"-game", "/games/b.dat", "-exit", "/games/a.dat"},
       "-game \"/games/b.dat\" -exit \"/games/a.dat\""},
      {"/games/b.dat", nullptr, {"-game", "/games/b.dat"}, "-game \"/games/b.dat\""},
  };
  for (const Case& c : cases) {
    // RunGame takes these strings over and sets both pointers to null, so the case does not free
    // them. The exit file from the command line is left untouched and has to be freed here.
    g_pExecuteGame = Copy(c.execute);
    g_pExitGame = c.exit ? Copy(c.exit) : nullptr;
    g_pExitGame_CMD = Copy("/ignored.dat");  // a player-run request goes first
    g_ReStart = false;
    g_bLaunchedFromPlayer = false;
    g_ConsoleSettings.inhibitStdout = false;
    testing::internal::CaptureStdout();
    RunGame();
    const std::string printed = testing::internal::GetCapturedStdout();
    g_ConsoleSettings.inhibitStdout = true;
    EXPECT_EQ(printed, std::string(c.line) + "\n");
    EXPECT_STREQ(g_pCommandLine, c.line);
    EXPECT_EQ(g_RelaunchArguments, c.expected);
    EXPECT_TRUE(g_ReStart);
    EXPECT_TRUE(g_bLaunchedFromPlayer);
    EXPECT_EQ(g_pExecuteGame, nullptr);
    EXPECT_EQ(g_pExitGame, nullptr);
    EXPECT_STREQ(g_pExitGame_CMD, "/ignored.dat");
    MEM_FREE(g_pExitGame_CMD);
    g_pExitGame_CMD = nullptr;
  }
  // A launched game starts from the relaunch arguments: start-up builds no
  // command line, and logs the kept one as it processes them.
  char* kept = g_pCommandLine;
  g_ConsoleSettings.inhibitStdout = false;
  testing::internal::CaptureStdout();
  Mac_Startup();
  const std::string log = testing::internal::GetCapturedStdout();
  g_ConsoleSettings.inhibitStdout = true;
  // Compares addresses, not text: the very same buffer must still be in place, which a line
  // rebuilt with equal text would not satisfy.
  EXPECT_EQ(kept, g_pCommandLine);
  EXPECT_NE(log.find("Processing command line -game \"/games/b.dat\"\n"), std::string::npos) << log;
  // The last row of the table counts here: it had no exit file, so the arguments are just -game
  // and /games/b.dat.
  EXPECT_STREQ(g_pGameName, "/games/b.dat");
}

TEST_F(Startup, QuotesAndBlanksInRelaunchedNamesAddNoOptions) {
  g_ConsoleSettings.inhibitStdout = true;
  // Put between quotes in a line and split again, this name would read as -game "/games/b", then
  // -debugoutput "/tmp/stolen.txt", then -game "/games/c.dat". As one entry of the argument list
  // it stays a single name.
  const char* sly = "/games/b\" -debugoutput \"/tmp/stolen.txt\" -game \"/games/c.dat";
  g_pExecuteGame = Copy(sly);
  g_pExitGame = Copy("/games/a\" -headless \"x");
  // Both flags start as false, so the checks below would notice an option picked out of either
  // name.
  g_DebugConsoleOutput = false;
  g_fHeadless = false;
  RunGame();
  Mac_Startup();
  EXPECT_STREQ(g_pGameName, sly);
  EXPECT_STREQ(g_pExitGame_CMD, "/games/a\" -headless \"x");
  EXPECT_FALSE(g_DebugConsoleOutput);
  EXPECT_FALSE(g_fHeadless);
  MEM_FREE(g_pExitGame_CMD);
  g_pExitGame_CMD = nullptr;
  g_ReStart = false;
  g_bLaunchedFromPlayer = false;
}

TEST_F(Startup, NothingPendingLeavesTheCommandLineAlone) {
  g_pCommandLine = Copy("-game \"x.dat\" ");
  RunGame();
  // The blank at the end shows that the line was not rewritten, as the lines RunGame writes end
  // without one.
  EXPECT_STREQ(g_pCommandLine, "-game \"x.dat\" ");
  EXPECT_TRUE(g_RelaunchArguments.empty());
  EXPECT_FALSE(g_ReStart);
}

TEST_F(Startup, RelaunchOfAVeryLongPathIsKeptWhole) {
  // The path has 6005 characters: the slash, 6000 letters and ".dat". It must come through uncut
  // both as an argument and inside the quoted line.
  std::string path = "/" + std::string(6000, 'p') + ".dat";
  g_pExitGame_CMD = Copy(path.c_str());
  RunGame();
  EXPECT_EQ(g_RelaunchArguments, (Arguments{"-game", path}));
  EXPECT_EQ(std::string(g_pCommandLine), "-game \"" + path + "\"");
}

TEST_F(Startup, FilePrefixIsTheGameFolder) {
  std::filesystem::path data = FreshFolder("prefix");
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  // The table holds pointers into this string, so it has to outlive the loop. The slash is added
  // because the expected prefix ends in one.
  const std::string cwd = std::filesystem::current_path().string() + "/";
  // The name is cut after its last slash. Without a slash the last backslash is the cut and a
  // slash takes its place: C:\games\x.dat gives C:\games/. In a\b/c\d.dat the slash wins although
  // a backslash follows it, giving a\b/. A bare name, or none, gives the working folder.
  const std::pair<const char*, const char*> cases[] = {
      {nullptr, cwd.c_str()},
      {"game.dat", cwd.c_str()},
      {"/game.dat", "/"},
      {"/a/b/game.dat", "/a/b/"},
      {"rel/game.dat", "rel/"},
      {"C:\\games\\x.dat", "C:\\games/"},
      {"a\\b/c\\d.dat", "a\\b/"},
  };
  for (const auto& [name, prefix] : cases) {
    MEM_FREE(g_pGameName);
    g_pGameName = name ? Copy(name) : nullptr;
    // Forces a new computation for this row; otherwise the prefix of the row before would come
    // back.
    g_InitFilePathBuffer = false;
    EXPECT_STREQ(GetFilePrePend(), prefix) << (name ? name : "(none)");
    EXPECT_TRUE(g_InitFilePathBuffer);
  }
  // Computed once until shutdown forgets it.
  MEM_FREE(g_pGameName);
  g_pGameName = Copy("/other/x.dat");
  // Still the answer of the table's last row, although the game name has changed since.
  EXPECT_STREQ(sysGetFilePrePend(), "a\\b/");
  g_InitFilePathBuffer = false;
  EXPECT_STREQ(sysGetFilePrePend(), "/other/");
  std::filesystem::remove_all(data);
}

TEST_F(Startup, SaveFolderLiesUnderTheUserDataFolderAndIsCreated) {
  std::filesystem::path root = FreshFolder("save");
  // Only root exists at this point, so the call has to create both this folder and the tuffet
  // folder inside it.
  std::filesystem::path xdg = root / "xdg";
  setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  EXPECT_EQ(std::string(GetSavePrePend()), (xdg / "tuffet").string() + "/");
  EXPECT_TRUE(std::filesystem::is_directory(xdg / "tuffet"));

  // Without an absolute XDG_DATA_HOME: ~/.local/share.
  setenv("XDG_DATA_HOME", "relative/path", 1);
  setenv("HOME", root.c_str(), 1);
  // This form has no slash at the end; the save prefix below is the same path with one added.
  EXPECT_EQ(pathForDataFile(), (root / ".local/share/tuffet").string());
  unsetenv("XDG_DATA_HOME");
  // The save prefix is kept under the same flag as the file prefix, so without this the xdg answer
  // from above would be returned again.
  g_InitFilePathBuffer = false;
  EXPECT_EQ(std::string(sysGetSavePrePend()), (root / ".local/share/tuffet").string() + "/");
  EXPECT_TRUE(std::filesystem::is_directory(root / ".local/share/tuffet"));
  std::filesystem::remove_all(root);
}

TEST_F(Startup, ExeNameIsThisProgram) {
  std::string name = GetExeName();
  // Tied to the name of the test binary: renaming that target means changing this line as well.
  EXPECT_EQ(std::filesystem::path(name).filename(), "test_app");
  // On Linux this link leads to the running binary, and canonical resolves it, so the name must be
  // a full path without links.
  EXPECT_EQ(std::filesystem::path(name), std::filesystem::canonical("/proc/self/exe"));
}

TEST_F(Startup, SetDebugModeStoresTheMode) {
  SetDebugMode(true);
  EXPECT_TRUE(DebugMode);
  SetDebugMode(false);
  EXPECT_FALSE(DebugMode);
}

}  // namespace

namespace {

// The interaction family brings the gesture family with it in
// second-generation data only, and the action family registers at its place.
TEST(StartupSeams, GesturesAndActionsAreWiredByTheStartUpItself) {
  // Emptied first, so that the gesture family can only come in through what Wiring_Install sets.
  g_InteractionHooks = InteractionHooks();
  Wiring_Install();
  g_isVireo = true;
  InitInteractionFunctions();
  InitActionFunctions();
  int id = -1;
  EXPECT_TRUE(Code_Function_Find("gesture_get_tap_count", &id));
  EXPECT_TRUE(Code_Function_Find("action_if_number", &id));
  // Empties the function table between the halves; otherwise the gesture name registered above
  // would still be found in first-generation mode.
  FINALIZE_Code_Function();
  g_isVireo = false;
  InitInteractionFunctions();
  EXPECT_FALSE(Code_Function_Find("gesture_get_tap_count", &id));
  FINALIZE_Code_Function();
}

}  // namespace
