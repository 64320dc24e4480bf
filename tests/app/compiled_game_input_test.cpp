// compiled_game_input_test.cpp -- a game written with the data-file writer,
// its events compiled against the one compiled-code header, run through the
// program's real start-up and step: R pressed in the window gives Key Press,
// the mouse moved onto the player and clicked gives its mouse events, and
// every seam whose module exists is wired once start-up has run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/app/app_delegate.h"
#include "engine/app/command_line.h"
#include "engine/app/frame_loop.h"
#include "engine/app/input_dispatch.h"
#include "engine/app/room_switch.h"
#include "engine/app/startup.h"
#include "engine/app/startup_states.h"
#include "engine/builtins/interaction_builtins.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/constants.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/core/script.h"
#include "engine/core/variable_names.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_options.h"
#include "engine/draw/display_builtins.h"
#include "engine/draw/shape_builtins.h"
#include "engine/draw/texture_builtins.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/gfx/surface_target.h"
#include "engine/gfx/view_room.h"
#include "engine/gfx/window_view.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/object/motion_grid.h"
#include "engine/room/instance_commands.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "tests/app/input_test_events.h"
#include "tests/app/key_game_code.h"
#include "tests/app/shell_fakes.h"
#include "tests/support/written_game.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_writer.h"
#include "tools/datafile/script_writer.h"
#include "tools/datafile/sprt_writer.h"
#include "tests/app/fresh_shell.h"

namespace {

constexpr int kPlayerId = 100001;
constexpr int kRoomSize = 200;
// The player's 40 x 40 box at (50, 50); window and room share their scale.
constexpr int kPlayerX = 50, kPlayerY = 50, kPlayerSize = 40;

std::vector<uint8_t> BuildGame() {
  using namespace datafile;
  DataFileWriter w;
  HeaderSpec header;
  header.majorVersion = 1;
  header.width = header.height = kRoomSize;
  header.lastInstanceId = kPlayerId;
  header.roomOrder = {0};
  WriteHeaderChunk(w, header);

  std::vector<CodeEntrySpec> code;
  for (const CompiledFunctionEntry& row : key_game::g_OSLFuncs) code.push_back({row.pName, {0}, 0, 0, 0, 0, true});
  WriteCodeChunk(w, code);
  // Scripts without code: none at all, and one past the compiled rows.
  WriteScriptChunk(w, {{"scr_none", 0xFFFFFFFFu}, {"scr_past", key_game::kRowCount + 5}});

  WriteSPRT(w, {written_game::BoxSprite("spr_player", kPlayerSize)}, false);

  ObjectRecord player;
  player.name = "obj_player";
  player.sprite = 0;
  player.visible = false;  // the box has no image to draw
  player.events = {{EVENT_CREATE, 0, key_game::kRowCreate},
                   {EVENT_KEYPRESS, 'R', key_game::kRowKeyPressR},
                   {EVENT_MOUSE, 4, key_game::kRowMouseLeftPressed},
                   {EVENT_MOUSE, 10, key_game::kRowMouseEnter},
                   {EVENT_MOUSE, 11, key_game::kRowMouseLeave}};
  WriteObjects(w, {player}, header.version);

  RoomRecord room;
  room.name = "rm_field";
  room.width = room.height = kRoomSize;
  room.instances = {{kPlayerX, kPlayerY, 0, kPlayerId}};
  WriteRoomChunk(w, {room});
  return w.Finish();
}

class CompiledGameInput : public ::testing::Test {
 protected:
  std::filesystem::path folder;
  void SetUp() override {
    shell_test::FreshShell();
    folder = std::filesystem::temp_directory_path() / ("tuffet_compiled_input_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    g_ShellClock = {FakeNow, FakeSleep};
    g_fakeNow = 1000000;
    std::string path = (folder / "game.ios").string();
    std::vector<uint8_t> bytes = BuildGame();
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);

    // As the program's main does: the game registers its compiled code, the
    // launch arguments name the game, then the application launches.
    key_game::Register();
    argv_ = {"tuffet", "-game", path};
    static char* args[3];
    for (int i = 0; i < 3; ++i) args[i] = argv_[i].data();
    g_argc = 3;
    g_argv = args;
    g_CommandLineProcessed = false;  // an earlier case in the process launched too
    CommandLine_ProcessLaunchArguments(g_argc, g_argv);
    g_requestedExecutableFile = QXStrDup(g_pGameName);
    AppDelegate_Launch();
    for (int i = 0; i < 400 && g_AppDelegate.engineState != kStateRunning; ++i) Tick();
    ASSERT_EQ(g_AppDelegate.engineState, kStateRunning);
    ASSERT_TRUE(Run_Running);
  }
  void TearDown() override {
    AppDelegate_HandleWindowEvent(WindowEvent::QuitRequested, 0, 0);
    while (g_AppDelegate.engineState != kStateQuit) AppDelegate_TimerFunc();
    std::filesystem::remove_all(folder);
  }

  std::vector<std::string> argv_;

  // One turn of the program's run loop: the window's events, then the tick.
  static void Tick() {
    g_WindowSystem.pumpEvents(AppDelegate_HandleWindowEvent);
    AppDelegate_TimerFunc();
    g_fakeNow += 50000;
  }
  // Queues an event where the window system puts what the user does.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
  static void Key(Uint32 type, SDL_Scancode code, SDL_Keycode sym) { Push(KeyEvent(type, code, sym)); }
  static void Motion(int x, int y) { Push(MotionEvent(x, y)); }
  static void Button(Uint32 type, int x, int y) { Push(ButtonEvent(type, SDL_BUTTON_LEFT, x, y)); }

  // A counter the compiled events keep on the player, read by its id.
  static double Counter(key_game::Slot slot) {
    RValue v{};
    RValue_SetUndefined(&v);
    EXPECT_TRUE(QXOSL_Variable_GetValue(kPlayerId, slot, ARRAY_INDEX_NONE, &v)) << slot;
    double d = RValue_Kind(&v) == VALUE_UNDEFINED ? -1 : REAL_RValue_Ex(&v);
    FREE_RValue(&v);
    return d;
  }
};

TEST_F(CompiledGameInput, PressingRRaisesKeyPressOnceThroughTheRealStep) {
  Tick();
  EXPECT_EQ(Counter(key_game::kSlotPresses), 0);

  Key(SDL_KEYDOWN, SDL_SCANCODE_R, SDLK_r);
  Tick();
  EXPECT_EQ(Counter(key_game::kSlotPresses), 1);
  EXPECT_EQ(Counter(key_game::kSlotHeld), 1);  // keyboard_check(ord("R")) through the link record

  // Held: no second press; let go and press again: a second one.
  Tick();
  EXPECT_EQ(Counter(key_game::kSlotPresses), 1);
  Key(SDL_KEYUP, SDL_SCANCODE_R, SDLK_r);
  Tick();
  Key(SDL_KEYDOWN, SDL_SCANCODE_R, SDLK_r);
  Tick();
  EXPECT_EQ(Counter(key_game::kSlotPresses), 2);
}

TEST_F(CompiledGameInput, MovingOntoThePlayerAndClickingRaisesItsMouseEvents) {
  Motion(10, 10);
  Tick();
  EXPECT_EQ(Counter(key_game::kSlotEnters), 0);

  const int inX = kPlayerX + 10, inY = kPlayerY + 10;
  Motion(inX, inY);
  Tick();
  EXPECT_EQ(Counter(key_game::kSlotEnters), 1);
  EXPECT_EQ(Counter(key_game::kSlotClicks), 0);

  Button(SDL_MOUSEBUTTONDOWN, inX, inY);
  Tick();
  EXPECT_EQ(Counter(key_game::kSlotClicks), 1);
  EXPECT_EQ(Counter(key_game::kSlotMouseX), inX);
  Button(SDL_MOUSEBUTTONUP, inX, inY);
  Tick();
  EXPECT_EQ(Counter(key_game::kSlotClicks), 1);

  Motion(kPlayerX + kPlayerSize + 20, inY);
  Tick();
  EXPECT_EQ(Counter(key_game::kSlotLeaves), 1);
  EXPECT_EQ(Counter(key_game::kSlotEnters), 1);
}

// The started room's instance lists are the running world's: the events,
// with blocks and the collision tree walk the same active list the room
// keeps, and its persistence is the world's.
TEST_F(CompiledGameInput, TheRunningRoomsListsAreTheWorlds) {
  Tick();
  CRoom* room = Run_Room;
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(g_RunInstances, static_cast<RoomInstances*>(room));
  ASSERT_NE(World_ActiveHead(), nullptr);
  EXPECT_EQ(World_ActiveHead(), room->m_Active.first);
  EXPECT_EQ(World_ActiveHead()->m_objectIndex, 0);  // the player
  EXPECT_EQ(World_RoomPersistent(), room->m_persistent);
  EXPECT_FALSE(World_RoomChangePending());
}

// The game above started although two of its scripts have no code; calling
// them gives the number 0.
TEST_F(CompiledGameInput, ScriptsWithoutCodeStartTheGameAndAnswerZero) {
  for (const char* name : {"scr_none", "scr_past"}) {
    int index = Script_Find(name);
    ASSERT_GE(index, 0) << name;
    EXPECT_EQ(Script_Data(index)->m_pFunc, nullptr) << name;
    QXRValue result = "kept";
    QXOSL_CallScriptFunction(nullptr, nullptr, result, 0, index, nullptr);
    EXPECT_EQ(RValue_Kind(&result), static_cast<uint32_t>(VALUE_REAL)) << name;
    EXPECT_TRUE(result == 0) << name;
  }
}

// Every seam whose module exists is served once the program has started;
// the ones still null name their module beside their table.
TEST_F(CompiledGameInput, RealStartUpWiresEverySeamWhoseModuleExists) {
#define SEAM(hook) {#hook, (hook) != nullptr}
  const struct {
    const char* name;
    bool set;
  } seams[] = {
      SEAM(g_DataFileHooks.applyOptions), SEAM(g_DataFileHooks.afterHeader),
      SEAM(g_DataFileHooks.beforeSecondPass), SEAM(g_DataFileHooks.afterSecondPass),
      SEAM(g_InstanceWorldHooks.layerActivation),
      SEAM(g_InteractionHooks.showMessage), SEAM(g_InteractionHooks.setMessageBackground),
      SEAM(g_InteractionHooks.setMessageButtonSprite), SEAM(g_InteractionHooks.pumpModalEvents),
      SEAM(g_GameOptionsHooks.windowColour), SEAM(g_GameOptionsHooks.drawColour),
      SEAM(g_GameOptionsHooks.initialDrawColour),
      SEAM(g_RoomDrawHooks.updateDefaultCamera), SEAM(g_RoomDrawHooks.inGUIZone), SEAM(g_RoomDrawHooks.setGuiView),
      SEAM(g_CameraHooks.followTarget), SEAM(g_CameraHooks.runScript), SEAM(g_CameraHooks.createScriptInstance),
      SEAM(g_CameraHooks.deleteScriptInstance),
      SEAM(g_WindowViewHooks.keepAspectRatio), SEAM(g_WindowViewHooks.displayScale),
      SEAM(g_RoomViewHooks.roomSize), SEAM(g_RoomViewHooks.roomView),
      SEAM(g_ErrorHooks.currentContext), SEAM(g_ErrorHooks.showWindow), SEAM(g_ErrorHooks.toDebugger),
      SEAM(g_ErrorHooks.gameEnd),
      SEAM(g_ErrorHooks.clearInput), SEAM(g_ErrorHooks.setPendingRoom),
      SEAM(g_DebugOverlayHooks.gamePaused), SEAM(g_DebugOverlayHooks.pointerSpace),
  };
#undef SEAM
  for (const auto& seam : seams) EXPECT_TRUE(seam.set) << seam.name << " is not set at start-up";
  for (int kind = 0; kind < CONSTANT_RESOURCE_COUNT; ++kind) {
    if (kind == CONSTANT_RESOURCE_SOUND || kind == CONSTANT_RESOURCE_AUDIO) continue;
    EXPECT_NE(g_ConstantResourceFind[kind], nullptr) << "resource finder " << kind << " is not set at start-up";
  }
  // The named constants find the game's resources by name.
  RValue index;
  EXPECT_TRUE(Code_Constant_Find("obj_player", &index));
  EXPECT_EQ(index.val, 0);
}

}  // namespace
