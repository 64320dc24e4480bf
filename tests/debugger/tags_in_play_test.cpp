// tags_in_play_test.cpp -- the tags of the frame as a debugger client sees
// them: a second-generation game written with the data-file writer runs in
// its window through the real start-up and frame loop, a debug server
// listens on 127.0.0.1 (start-up makes none), and a client connected to it
// reads the tags in its ping, the update the development environment asks
// for every frame. The game's scripts make, resize and free a surface, flush
// the textures, show an error and a message, save and load a game, switch
// rooms and restart; each caller tags what it did, as it did it. With the
// program's error window wired, an error the scripts show goes to the
// connected client instead and the game plays on once the client resumes
// it; with profiling asked for in the pings, the ping carries the frames'
// profile.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/app/message_window_dialogs.h"
#include "engine/app/room_switch.h"
#include "engine/audio/sound_hardware.h"
#include "engine/core/compiled_calls.h"
#include "engine/core/error.h"
#include "engine/core/timing.h"
#include "engine/data/buffer_table.h"
#include "engine/data/save_paths.h"
#include "engine/gfx/device.h"
#include "engine/gfx/gl_view.h"
#include "engine/net/server.h"
#include "engine/object/event.h"
#include "engine/object/object.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "tests/app/fresh_shell.h"
#include "tests/debugger/debug_client.h"
#include "tests/debugger/debugger_fixture.h"
#include "tests/support/written_game.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_layer_writer.h"
#include "tools/datafile/room_writer.h"

namespace {

using debugger_test::Bare;
using debugger_test::Bytes;
using debugger_test::DebugClient;
using debugger_test::Padded;
using debugger_test::Reader;

constexpr int kIdCtl = 100001;

// The controller's Step: the case's scenario, frame by frame once it runs.
std::function<void(CInstance* self)> g_step;

LinkFunctionRecord g_FUNC_surface_create = {"surface_create", 0};
LinkFunctionRecord g_FUNC_surface_resize = {"surface_resize", 0};
LinkFunctionRecord g_FUNC_surface_free = {"surface_free", 0};
LinkFunctionRecord g_FUNC_draw_texture_flush = {"draw_texture_flush", 0};
LinkFunctionRecord g_FUNC_show_error = {"show_error", 0};
LinkFunctionRecord g_FUNC_show_message = {"show_message", 0};
LinkFunctionRecord g_FUNC_buffer_create = {"buffer_create", 0};
LinkFunctionRecord g_FUNC_buffer_delete = {"buffer_delete", 0};
LinkFunctionRecord g_FUNC_game_save_buffer = {"game_save_buffer", 0};
LinkFunctionRecord g_FUNC_game_load_buffer = {"game_load_buffer", 0};
LinkFunctionRecord g_FUNC_room_goto = {"room_goto", 0};
LinkFunctionRecord g_FUNC_game_restart = {"game_restart", 0};
LinkFunctionRecord* g_funcs[] = {&g_FUNC_surface_create,   &g_FUNC_surface_resize,     &g_FUNC_surface_free,
                                 &g_FUNC_draw_texture_flush, &g_FUNC_show_error,       &g_FUNC_show_message,
                                 &g_FUNC_buffer_create,    &g_FUNC_buffer_delete,      &g_FUNC_game_save_buffer,
                                 &g_FUNC_game_load_buffer, &g_FUNC_room_goto,          &g_FUNC_game_restart,
                                 nullptr};
LinkVariableRecord* g_vars[] = {nullptr};

// A built-in called as compiled code calls it, with numbers or a text; its
// result as a number.
double Call(CInstance* self, const LinkFunctionRecord& f, std::vector<QXRValue> args = {}) {
  std::vector<QXRValue*> pointers;
  for (QXRValue& a : args) pointers.push_back(&a);
  QXRValue result;
  QXOSL_CallLegacyFunction(self, self, result, static_cast<int>(args.size()), f.index, pointers.data());
  return RValue_Kind(&result) == VALUE_REAL ? result.val : -99;
}

void osl_Step(CInstance* self, CInstance*) {
  QXStackTraceNode trace("osl_Step");
  if (g_step) g_step(self);
}
CompiledFunctionEntry g_rows[] = {{"osl_Step", CompiledFunction(&osl_Step)}};
void InitLLVM(SLLVMVars* record) { written_game::FillRecord(record, g_rows, 1, g_vars, g_funcs, 0); }

// Two rooms with a layer each; the persistent controller in the first.
std::vector<uint8_t> BuildGame() {
  using namespace datafile;
  DataFileWriter w;
  HeaderSpec header;
  header.version = 15;
  header.width = 320;
  header.height = 240;
  header.lastInstanceId = kIdCtl;
  header.roomOrder = {0, 1};
  WriteHeaderChunk(w, header);
  WriteCodeChunk(w, {{"osl_Step", {0}, 0, 0, 0, 0, true}});
  std::vector<ObjectRecord> objects(1);
  objects[0].name = "obj_ctl";
  objects[0].persistent = true;
  objects[0].events = {{EVENT_STEP, STEP_NORMAL, 0}};
  WriteObjects(w, objects, header.version);
  auto room = [](const char* name, int layerId, std::vector<RoomInstanceRecord> placed) {
    RoomRecord r;
    r.name = name;
    r.width = 320;
    r.height = 240;
    r.flags = 2 << 16;
    r.instances = placed;
    RoomLayerRecord layer;
    layer.id = layerId;
    layer.type = 2;
    for (const RoomInstanceRecord& i : placed) layer.instances.push_back(i.id);
    r.layers = RoomLayers({layer});
    return r;
  };
  WriteRoomChunk(w, {room("rm_a", 7, {{40, 40, 0, kIdCtl}}), room("rm_b", 8, {})});
  return w.Finish();
}

struct Tag {
  int kind;
  std::string text;
  bool operator==(const Tag& o) const { return kind == o.kind && text == o.text; }
};
void PrintTo(const Tag& t, std::ostream* os) { *os << t.kind << " \"" << t.text << "\""; }

class TagsInPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_test::FreshShell();
    g_step = nullptr;
    // A save area of the case's own, where the server keeps its token.
    char folder[] = "/tmp/tuffet_tags_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    root_ = folder;
    const char* xdg = getenv("XDG_DATA_HOME");
    hadXdg_ = xdg != nullptr;
    savedXdg_ = xdg ? xdg : "";
    setenv("XDG_DATA_HOME", root_.c_str(), 1);
    g_InitFilePathBuffer = false;
    savedPort_ = g_DebuggerServerPort;

    written_game::Start(InitLLVM);
    g_ForceSleepTiming = true;
    g_ErrorSettings.noErrorWindow = true;  // show_error reports to the log only
    image_ = BuildGame();
    ASSERT_TRUE(written_game::LoadInWindow(image_));
    Variable_Global_Init();
    Run_Start();
    ASSERT_TRUE(Run_Running);
    // The debugger's server on this machine, on a port the system picks.
    g_DebuggerServerPort = 0;
    snprintf(g_DebuggerBindAddress, sizeof g_DebuggerBindAddress, "127.0.0.1");
    g_DebuggerTokenSetting[0] = '\0';
    ASSERT_TRUE(Debugger_CreateServer(true));
  }
  void TearDown() override {
    g_step = nullptr;
    g_ErrorHooks = {};
    if (keptClock_.now) g_TimingClock = keptClock_;
    client_.Close();
    for (int i = 0; i < 50 && DebuggerIsConnected(); ++i) TickDebugger();
    Debugger_DestroyServer();
    Debug_FreeTags();
    g_DebuggerServerPort = savedPort_;
    Run_EndGame();
    SND_End();  // the audio device's mixing thread ends with it
    Run_FreeRooms();
    FINALIZE_Object_Main();  // a later case in the process starts without this game's objects
    Room_Init();
    if (g_GraphicsInitialised) GR_D3D_End();
    if (GLView_HasContext()) GLView_Destroy();
    test_errors::ClearErrorState();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    if (hadXdg_) setenv("XDG_DATA_HOME", savedXdg_.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    g_InitFilePathBuffer = false;
  }
  // One tick of the shell's running state.
  void Frame() {
    ++frame_;
    g_fFlip = false;
    GLView_BeginRender(false);
    MainLoop_Process();
    GLView_EndRender(g_fFlip);
  }
  // The client connects and is admitted while the game runs frame by frame.
  void Connect() {
    client_.pump = [this] { Frame(); };
    ASSERT_TRUE(client_.Connect(g_pServer->Port()));
    ASSERT_TRUE(client_.Handshake(Debugger_Token()));
    for (int i = 0; i < 10 && !DebuggerIsConnected(); ++i) Frame();
    ASSERT_TRUE(DebuggerIsConnected());
  }
  // The tags of the client's ping, read from its reply.
  std::vector<Tag> PingTags() {
    client_.Send(Padded(eNC_Ping, Bytes().U32(9).U32(0)));
    const std::string reply = client_.Reply();
    Reader r{reply};
    EXPECT_EQ(r.U32(), kNetDebugMagic);
    EXPECT_EQ(r.U32(), reply.size());
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_Ping));
    r.U32();                          // paused
    EXPECT_EQ(r.U32(), 9u);           // the echo
    uint32_t samples = r.U32();       // the frame rates since the last ping
    for (uint32_t i = 0; i < samples; ++i) r.F32();
    r.U32();                          // fps
    r.U32();                          // memory
    EXPECT_EQ(r.U64(), 0u);
    std::vector<Tag> tags;
    if (!r.Has(2)) return tags;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(reply.data()) + r.at;
    uint16_t count = static_cast<uint16_t>(p[0] | p[1] << 8);
    r.at += 2;
    for (uint16_t i = 0; i < count && r.Has(6); ++i) {
      p = reinterpret_cast<const uint8_t*>(reply.data()) + r.at;
      int kind = p[0] | p[1] << 8;
      r.at += 2;
      uint32_t length = r.U32();
      if (!r.Has(length) || length == 0) break;
      tags.push_back({kind, reply.substr(r.at, length - 1)});
      r.at += length;
    }
    return tags;
  }

  DebugClient client_;
  TimingClock keptClock_{};
  int frame_ = 0;
  std::vector<uint8_t> image_;
  std::string root_, savedXdg_;
  bool hadXdg_ = false;
  int savedPort_ = 0;
};

TEST_F(TagsInPlay, TheClientSeesTheTagsOfWhatTheScriptsDidInTheFrames) {
  Connect();
  EXPECT_EQ(PingTags(), std::vector<Tag>{});  // nothing was done yet
  int surface = -1, step = 0;
  g_step = [&](CInstance* self) {
    switch (step++) {
      case 0: {
        surface = static_cast<int>(Call(self, g_FUNC_surface_create, {8.0, 8.0}));
        Call(self, g_FUNC_surface_resize, {static_cast<double>(surface), 16.0, 4.0});
        Call(self, g_FUNC_surface_free, {static_cast<double>(surface)});
        Call(self, g_FUNC_draw_texture_flush);
        Call(self, g_FUNC_show_error, {"it broke", 0.0});
        Call(self, g_FUNC_show_message, {"hello"});
        const double buffer = Call(self, g_FUNC_buffer_create, {1024.0, 1.0, 1.0});
        Call(self, g_FUNC_game_save_buffer, {buffer});
        Call(self, g_FUNC_game_load_buffer, {buffer});
        break;
      }
      case 1:  // the load was carried out at the start of this step
        Call(self, g_FUNC_room_goto, {1.0});
        break;
      case 2:
        Call(self, g_FUNC_game_restart);
        break;
      default:
        break;
    }
  };
  for (int i = 0; i < 4; ++i) Frame();
  ASSERT_GE(surface, 0);
  ASSERT_GE(step, 3);
  const std::string id = std::to_string(surface);
  EXPECT_EQ(PingTags(), (std::vector<Tag>{{4, "Create 8x8 surface (id " + id + ")"},
                                          {4, "Resize surface to 16x4 (id " + id + ")"},
                                          {4, "Free surface (id " + id + ")"},
                                          {4, "Flushed all textures"},
                                          {1, "Show error"},
                                          {1, "Show modal dialog"},
                                          {2, "Save game"},
                                          {2, "Load game"},
                                          {2, "Room switch from rm_a to rm_b"},
                                          {2, "Game restarted"}}));
  // The ping took them: the next one has none.
  g_step = nullptr;
  Frame();
  EXPECT_EQ(PingTags(), std::vector<Tag>{});
}

}  // namespace

namespace {

// A clock the case moves: the steps cost what the case says, nothing else
// takes time. Other threads' pauses (the audio mixer's) go to the clock's
// own pause and leave it alone.
std::atomic<int64_t> g_fakeMicros{0};
std::thread::id g_caseThread;
void (*g_otherThreadsPause)(int64_t) = nullptr;  // the clock's own pause

class DebuggerInPlay : public TagsInPlay {
 protected:
  // Ping flags: 1 profiles the frames, 2 leaves room-speed waiting off (the
  // case's clock moves only with the steps).
  static constexpr uint32_t kNoWait = 2, kProfileNoWait = 3;
  void UseFakeClock() {
    keptClock_ = g_TimingClock;
    g_fakeMicros = g_TimingClock.now();
    g_TimingClock.now = [] { return g_fakeMicros.load(); };
    g_caseThread = std::this_thread::get_id();
    g_otherThreadsPause = keptClock_.pause;
    g_TimingClock.pause = [](int64_t us) {
      if (std::this_thread::get_id() == g_caseThread) {
        g_fakeMicros += us > 0 ? us : 0;
      } else if (g_otherThreadsPause) {
        g_otherThreadsPause(us);
      }
    };
  }
  // The profile block that ends a ping's reply: frames, frame and step
  // milliseconds (totals), the node count.
  struct Profile {
    uint32_t frames = 0;
    float frameMs = 0, stepMs = 0;
    uint32_t nodes = 0;
  };
  Profile PingProfile(uint32_t flags) {
    client_.Send(Padded(eNC_Ping, Bytes().U32(9).U32(flags)));
    const std::string reply = client_.Reply();
    Reader r{reply};
    r.U32();
    EXPECT_EQ(r.U32(), reply.size());
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_Ping));
    r.U32();
    r.U32();
    for (uint32_t i = r.U32(); i > 0; --i) r.F32();
    r.U32();
    r.U32();
    r.U64();
    // Tags: a 16-bit count, each a 16-bit kind and a text.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(reply.data());
    uint16_t count = static_cast<uint16_t>(p[r.at] | p[r.at + 1] << 8);
    r.at += 2;
    for (uint16_t i = 0; i < count; ++i) {
      r.at += 2;
      r.at += r.U32();
    }
    r.at += r.U32();  // the console output
    Profile profile;
    profile.frames = r.U32();
    if (profile.frames == 0) return profile;
    profile.frameMs = r.F32();
    profile.stepMs = r.F32();
    r.F32();
    profile.nodes = r.U32();
    return profile;
  }
};

// show_error(text, false) with a client connected: the client is told the
// error while the game is held, and after it resumes the game plays on
// (no game end, the steps go on); a fatal one still ends the game.
TEST_F(DebuggerInPlay, AShownErrorGoesToTheClientAndTheGamePlaysOnAfterItResumes) {
  ErrorWindow_Install();
  g_ErrorSettings.noErrorWindow = false;
  g_ErrorSettings.displayErrors = true;
  g_ErrorSettings.abortErrors = false;
  Connect();
  int steps = 0;
  bool shown = false;
  g_step = [&](CInstance* self) {
    ++steps;
    if (!shown) {
      shown = true;
      Call(self, g_FUNC_show_error, {"the cellar flooded", 0.0});
    }
  };
  // What the client sends while the game is held: the state, then resume.
  client_.Send(Padded(eNC_Update, Bytes().U32(0)));
  client_.Send(Bare(eNC_Resume));
  Frame();
  ASSERT_TRUE(shown);
  client_.pump = [] {};
  const std::string state = client_.Reply();
  Reader r{state};
  r.U32();
  r.U32();
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_Update));
  EXPECT_EQ(r.U32(), 1u) << "the game is held while the client sees the error";
  EXPECT_NE(state.find("the cellar flooded"), std::string::npos);
  EXPECT_FALSE(Run_Paused);
  EXPECT_FALSE(aborterror);
  client_.pump = [this] { Frame(); };
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(steps, 6) << "the game plays on after the client resumed it";
  EXPECT_TRUE(Run_Running);
  EXPECT_EQ(New_Room, ROOM_NONE);

  g_step = [&](CInstance* self) { Call(self, g_FUNC_show_error, {"the roof fell in", 1.0}); };
  client_.Send(Bare(eNC_Resume));
  Frame();
  EXPECT_TRUE(aborterror) << "a fatal error still ends the game";
}

// With profiling on, the ping's profile block holds the frames since the
// last ping, and a step that costs 5 ms reads as 5 ms.
TEST_F(DebuggerInPlay, ThePingCarriesTheProfileOfWholeFrames) {
  Connect();
  UseFakeClock();
  g_step = [](CInstance*) { g_fakeMicros += 5000; };
  EXPECT_EQ(PingProfile(kProfileNoWait).frames, 0u);  // profiling starts with this ping
  for (int i = 0; i < 20; ++i) Frame();
  const Profile profile = PingProfile(kProfileNoWait);
  ASSERT_GE(profile.frames, 20u);
  EXPECT_GT(profile.nodes, 1u);
  EXPECT_NEAR(profile.stepMs / profile.frames, 5.0, 1.0);
  EXPECT_NEAR(profile.frameMs / profile.frames, 5.0, 1.0);
  // Profiling off: the block is empty.
  PingProfile(kNoWait);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(PingProfile(kNoWait).frames, 0u);
}

}  // namespace
