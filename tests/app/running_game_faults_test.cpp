// running_game_faults_test.cpp -- what a script meets in the running game,
// in a second-generation game written with the data-file writer and run in
// its window through the real start-up and frame loop: window_get_fullscreen
// answers the window's real mode, a surface target that cannot be set leaves
// the surface stack balanced, the room's last events (Room End, Clean Up,
// Game End) see its layers, timeline moments do not count towards the event
// nesting limit, a moment may delete its own timeline, the asynchronous pass
// takes the push notifications before the request list, and the frame's
// pacing leaves out the profiler's own
// time.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/app/room_switch.h"
#include "engine/builtins/variables_registration.h"
#include "engine/core/compiled_calls.h"
#include "engine/core/error.h"
#include "engine/core/profiler.h"
#include "engine/core/ref_array.h"
#include "engine/data/async_requests.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_tables.h"
#include "engine/datafile/game_header.h"
#include "engine/draw/surface_builtins.h"
#include "engine/gfx/device.h"
#include "engine/gfx/gl_view.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/surface_target.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/window_bridge.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/timeline.h"
#include "engine/platform/window_system.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "engine/services/push_queue.h"
#include "tests/app/fresh_shell.h"
#include "tests/support/written_game.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_layer_writer.h"
#include "tools/datafile/room_writer.h"
#include "tools/datafile/tmln_writer.h"

namespace {

// Objects, rooms and layers of the game.
enum : int { kCtl, kSpawn };
constexpr int kIdCtl = 100001;
constexpr int kLayerA = 7, kLayerB = 8;  // "things" in rm_a, "others" in rm_b

// One compiled function runs every event; the case's handler decides.
using Handler = std::function<void(int type, int subtype, CInstance* self)>;
Handler g_handler;
int g_frame = 0;

LinkFunctionRecord g_FUNC_window_set_fullscreen = {"window_set_fullscreen", 0};
LinkFunctionRecord g_FUNC_window_get_fullscreen = {"window_get_fullscreen", 0};
LinkFunctionRecord g_FUNC_surface_create = {"surface_create", 0};
LinkFunctionRecord g_FUNC_surface_set_target = {"surface_set_target", 0};
LinkFunctionRecord g_FUNC_surface_reset_target = {"surface_reset_target", 0};
LinkFunctionRecord g_FUNC_surface_free = {"surface_free", 0};
LinkFunctionRecord g_FUNC_room_goto = {"room_goto", 0};
LinkFunctionRecord g_FUNC_game_restart = {"game_restart", 0};
LinkFunctionRecord g_FUNC_instance_create_layer = {"instance_create_layer", 0};
LinkFunctionRecord g_FUNC_event_user = {"event_user", 0};
LinkFunctionRecord g_FUNC_timeline_delete = {"timeline_delete", 0};
LinkFunctionRecord* g_funcs[] = {&g_FUNC_window_set_fullscreen, &g_FUNC_window_get_fullscreen,
                                 &g_FUNC_surface_create,        &g_FUNC_surface_set_target,
                                 &g_FUNC_surface_reset_target,  &g_FUNC_surface_free,
                                 &g_FUNC_room_goto,             &g_FUNC_game_restart,
                                 &g_FUNC_instance_create_layer, &g_FUNC_event_user,
                                 &g_FUNC_timeline_delete,
                                 nullptr};
LinkVariableRecord g_VAR_layer = {"layer", -1};
LinkVariableRecord* g_vars[] = {&g_VAR_layer, nullptr};

// A built-in called as compiled code calls it; its result as a number.
double Call(CInstance* self, const LinkFunctionRecord& f, std::vector<double> values = {}) {
  std::vector<QXRValue> args(values.begin(), values.end());
  std::vector<QXRValue*> pointers;
  for (QXRValue& a : args) pointers.push_back(&a);
  QXRValue result;
  QXOSL_CallLegacyFunction(self, self, result, static_cast<int>(args.size()), f.index, pointers.data());
  return RValue_Kind(&result) == VALUE_REAL ? result.val : -99;
}

// The layer the instance is on, a dynamic one too (which the variable
// `layer` reads as -1).
int LayerOf(const CInstance* self) { return self->m_onLayer ? self->m_layerId : -1; }

void osl_Event(CInstance* self, CInstance*) {
  QXStackTraceNode trace("osl_Event");
  if (g_handler) g_handler(Current_Event_Type, Current_Event_Number, self);
}

CompiledFunctionEntry g_rows[] = {{"osl_Event", CompiledFunction(&osl_Event)}};

void InitLLVM(SLLVMVars* record) { written_game::FillRecord(record, g_rows, 1, g_vars, g_funcs, 1); }

// The game: obj_ctl (persistent, placed on rm_a's instance layer, every
// event of the cases, a timeline of one moment at step 0) and obj_spawn,
// in two rooms of 320 x 240 with an instance layer each.
std::vector<uint8_t> BuildGame(uint32_t screenFlags) {
  using namespace datafile;
  DataFileWriter w;
  HeaderSpec header;
  header.version = 15;
  header.width = 320;
  header.height = 240;
  header.screenFlags = screenFlags;
  header.lastInstanceId = kIdCtl;
  header.roomOrder = {0, 1};
  WriteHeaderChunk(w, header);
  WriteCodeChunk(w, {{"osl_Event", {0}, 0, 0, 0, 0, true}});
  std::vector<ObjectRecord> objects(2);
  objects[kCtl].name = "obj_ctl";
  objects[kCtl].persistent = true;
  for (auto [type, subtype] : std::vector<std::pair<uint32_t, uint32_t>>{{EVENT_STEP, STEP_NORMAL},
                                                                         {EVENT_DRAW, 0},
                                                                         {EVENT_DRAW, DRAW_GUI},
                                                                         {EVENT_OTHER, 3},    // Game End
                                                                         {EVENT_OTHER, 5},    // Room End
                                                                         {EVENT_OTHER, 10},   // User 0
                                                                         {EVENT_OTHER, 62},   // HTTP
                                                                         {EVENT_CLEANUP, 0}})
    objects[kCtl].events.push_back({type, subtype, 0});
  objects[kSpawn].name = "obj_spawn";
  WriteObjects(w, objects, header.version);
  WriteTimelines(w, {{false, "tl_nest", {{0, 0}}}});
  auto room = [](const char* name, int layerId, const char* layerName, std::vector<RoomInstanceRecord> placed) {
    RoomRecord r;
    r.name = name;
    r.width = 320;
    r.height = 240;
    r.flags = 2 << 16;
    r.instances = placed;
    RoomLayerRecord layer;
    layer.id = layerId;
    layer.type = 2;
    layer.name = layerName;
    for (const RoomInstanceRecord& i : placed) layer.instances.push_back(i.id);
    r.layers = RoomLayers({layer});
    return r;
  };
  WriteRoomChunk(w, {room("rm_a", kLayerA, "things", {{40, 40, kCtl, kIdCtl}}), room("rm_b", kLayerB, "others", {})});
  return w.Finish();
}

class RunningGameFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_test::FreshShell();
    g_handler = nullptr;
    g_frame = 0;
  }
  // Start-up as the program runs it, in the window at the header's size.
  void Start(uint32_t screenFlags = 2 | 0x80) {
    written_game::Start(InitLLVM);
    INITIALIZE_Variable_BuiltIn();  // the built-in variables the code reads (layer)
    g_ForceSleepTiming = true;  // no wait for the vertical blank
    g_ErrorSettings.noErrorWindow = true;
    image_ = BuildGame(screenFlags);
    ASSERT_TRUE(written_game::LoadInWindow(image_));
    Variable_Global_Init();
    Run_Start();
    ASSERT_TRUE(Run_Running);
  }
  void TearDown() override {
    g_handler = nullptr;
    g_Profiler.Enable(false);
    written_game::LeaveFullScreen();
    Run_EndGame();
    Run_FreeRooms();
    FINALIZE_Object_Main();  // a later case in the process starts without this game's objects
    FINALIZE_Timeline_Main();
    Room_Init();  // the room resources name texts of this case's data file
    if (g_GraphicsInitialised) GR_D3D_End();
    if (GLView_HasContext()) GLView_Destroy();
    test_errors::ClearErrorState();
  }
  // One tick of the shell's running state.
  static void Frame() {
    ++g_frame;
    g_fFlip = false;
    GLView_BeginRender(false);
    MainLoop_Process();
    GLView_EndRender(g_fFlip);
  }
  // The game's Step asks for full screen in the first frame and reads
  // window_get_fullscreen in the next two; the window's mode after them.
  std::vector<double> FullScreenAnswers(bool* full) {
    std::vector<double> answers;
    g_handler = [&](int type, int subtype, CInstance* self) {
      if (type != EVENT_STEP || subtype != STEP_NORMAL) return;
      if (g_frame == 1) Call(self, g_FUNC_window_set_fullscreen, {1});
      if (g_frame >= 2) answers.push_back(Call(self, g_FUNC_window_get_fullscreen));
    };
    for (int i = 0; i < 3; ++i) Frame();
    g_handler = nullptr;
    *full = g_WindowSystem.isFullScreen();
    return answers;
  }
  std::vector<uint8_t> image_;
};

// A game whose header does not allow switching stays in its window, and
// window_get_fullscreen says so once the switch was tried (the next frame's
// device reset)...
TEST_F(RunningGameFaults, WindowGetFullscreenAnswersTheWindowWhenSwitchingIsNotAllowed) {
  Start(2);
  bool full = true;
  EXPECT_EQ(FullScreenAnswers(&full), (std::vector<double>{0, 0}));
  EXPECT_FALSE(full);
}

// ... and one that allows it goes full screen and says that.
TEST_F(RunningGameFaults, WindowGetFullscreenAnswersTheWindowWhenSwitchingIsAllowed) {
  Start(2 | 0x80);
  bool full = false;
  EXPECT_EQ(FullScreenAnswers(&full), (std::vector<double>{1, 1}));
  EXPECT_TRUE(full);
}

// The Draw event sets a surface as the target, drawing into it only when
// that worked. When it cannot be set the call answers 0 and takes its frame
// off the surface stack again: the room's drawing then ends normally, with
// no "Unbalanced surface stack" error, and the GUI is drawn.
TEST_F(RunningGameFaults, ASurfaceTargetThatCannotBeSetLeavesTheStackBalanced) {
  struct Case {
    const char* name;
    bool stackFull;  // else the surface's framebuffer is gone
  } cases[] = {{"the surface's framebuffer is gone", false}, {"the render-buffer stack is full", true}};
  Start();
  int surface = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> record;
    g_handler = [&](int type, int subtype, CInstance* self) {
      if (type == EVENT_STEP && surface < 0) surface = static_cast<int>(Call(self, g_FUNC_surface_create, {16, 16}));
      if (type == EVENT_DRAW && subtype == DRAW_GUI) record.push_back("GUI");
      if (type != EVENT_DRAW || subtype != 0 || surface < 0) return;
      Texture* t = GR_Texture_Get_Surface(GR_Surface_Get_Texture(surface));
      const int framebuffer = t->framebuffer;
      int pushed = 0;
      if (c.stackFull) {
        while (pushRenderBufferStack()) ++pushed;  // as deeper targets would hold it
      } else {
        t->framebuffer = 0;  // as a driver that lost it leaves the surface
      }
      const int depth = StackSP;
      if (Call(self, g_FUNC_surface_set_target, {static_cast<double>(surface)}) != 0) {
        record.push_back("set");
        Call(self, g_FUNC_surface_reset_target);
      }
      record.push_back(StackSP == depth ? "balanced" : "left a frame");
      t->framebuffer = framebuffer;
      while (pushed-- > 0) popRenderBufferStack();
    };
    test_errors::ClearErrorState();
    g_ErrorSettings.noErrorWindow = true;
    Frame();
    Frame();
    EXPECT_EQ(record, (std::vector<std::string>{"balanced", "GUI", "balanced", "GUI"}));
    EXPECT_EQ(StackSP, 0);
    const std::string error = Display_Error_Message && Display_Error_Message->m_thing ? Display_Error_Message->m_thing : "";
    EXPECT_EQ(error.find("Unbalanced surface stack"), std::string::npos) << error;
  }
  // The surface itself still takes drawing.
  g_handler = nullptr;
  EXPECT_TRUE(QXOSL_surface_set_target(surface));
  EXPECT_TRUE(QXOSL_surface_reset_target());
  GR_Surface_Free(surface, true);
}

// The room's last events run while its layers still hold their instances:
// each sees its instance's layer and can make an instance on it. Room End
// for a room change (the persistent controller goes on to a layer of the
// next room); Room End, the persistent instance's Clean Up and Game End, in
// that order, for a restart.
TEST_F(RunningGameFaults, RoomEndCleanUpAndGameEndSeeTheRoomsLayers) {
  Start();
  std::vector<std::string> record;
  std::vector<int> layers;
  g_handler = [&](int type, int subtype, CInstance* self) {
    if (type == EVENT_STEP && g_frame == 1) Call(self, g_FUNC_room_goto, {1});
    if (type == EVENT_STEP && g_frame == 2) Call(self, g_FUNC_game_restart);
    const char* name = type == EVENT_CLEANUP                ? "CleanUp"
                       : type == EVENT_OTHER && subtype == 5 ? "RoomEnd"
                       : type == EVENT_OTHER && subtype == 3 ? "GameEnd"
                                                             : nullptr;
    if (!name) return;
    const int layer = LayerOf(self);
    const double made = Call(self, g_FUNC_instance_create_layer, {0, 0, static_cast<double>(layer), kSpawn});
    CInstance* spawn = Instance_Find(static_cast<int>(made));
    layers.push_back(layer);
    record.push_back(std::string(name) + ", made " +
                     (spawn && spawn->m_onLayer && spawn->m_layerId == layer ? "on its layer" : "nothing"));
  };
  Frame();  // rm_a ends
  ASSERT_EQ(Current_Room, 1);
  Frame();  // the restart ends the game
  EXPECT_EQ(record, (std::vector<std::string>{"RoomEnd, made on its layer", "RoomEnd, made on its layer",
                                              "CleanUp, made on its layer", "GameEnd, made on its layer"}));
  ASSERT_EQ(layers.size(), 4u);
  EXPECT_EQ(layers[0], kLayerA);
  EXPECT_GE(layers[1], 0);
  EXPECT_EQ(layers[2], layers[1]);
  EXPECT_EQ(layers[3], layers[1]);
  EXPECT_EQ(Current_Room, 0);  // started again
}

// A moment whose code raises User Event 0, which raises itself again: the
// events nest 32 deep inside the moment, the moment not counted, and the
// 33rd reports the recursion error.
TEST_F(RunningGameFaults, TimelineMomentsDoNotCountTowardsTheNestingLimit) {
  Start();
  // The recursion error is fatal: run from the player it ends the game
  // instead of the process, and the levels beneath it go on.
  g_ErrorSettings.launchedFromPlayer = true;
  int depth = 0, deepest = 0, nestingInMoment = -1;
  g_handler = [&](int type, int subtype, CInstance* self) {
    if (type == EVENT_STEP && g_frame == 1) {
      self->m_timelineIndex = 0;
      self->m_timelinePosition = 0;
      self->m_timelineSpeed = 1;
      self->m_timelineRunning = true;
    }
    if (type == EVENT_TYPE_TIMELINE) {
      nestingInMoment = g_EventNesting;
      Call(self, g_FUNC_event_user, {0});
    }
    if (type == EVENT_OTHER && subtype == 10) {
      deepest = std::max(deepest, ++depth);
      if (depth < 40) Call(self, g_FUNC_event_user, {0});
      --depth;
    }
  };
  Frame();
  Frame();  // the timeline runs its moment
  EXPECT_EQ(nestingInMoment, 0);
  EXPECT_EQ(deepest, EVENT_NESTING_LIMIT);
  EXPECT_EQ(test_errors::TakeLastErrorMessage(),
            "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
  EXPECT_EQ(g_EventNesting, 0);
}

// A looping timeline whose only moment deletes the timeline as it runs: the
// pass reads what is left after the moment (no timeline, so no loop to wrap
// the position), not the timeline it freed, and play goes on.
TEST_F(RunningGameFaults, AMomentThatDeletesItsTimelineLeavesThePassWithoutIt) {
  Start();
  int moments = 0;
  float position = -1;
  g_handler = [&](int type, int, CInstance* self) {
    if (type == EVENT_STEP && g_frame == 1) {
      self->m_timelineIndex = 0;
      self->m_timelinePosition = 0;
      self->m_timelineSpeed = 1;
      self->m_timelineLoop = true;
      self->m_timelineRunning = true;
    }
    if (type == EVENT_STEP && g_frame == 3) position = self->m_timelinePosition;
    if (type == EVENT_TYPE_TIMELINE) {
      ++moments;
      EXPECT_EQ(Call(self, g_FUNC_timeline_delete, {0}), 1);
    }
  };
  Frame();
  Frame();  // the moment runs and deletes its timeline
  Frame();
  EXPECT_EQ(moments, 1);
  EXPECT_FALSE(TimeLine_Exists(0));
  EXPECT_EQ(position, 1.0f);  // moved on by its speed, not wrapped to 0
  EXPECT_TRUE(Run_Running);
}

// A push notification queued before the step (as the platform's thread
// would) is dispatched before the finished request raises its HTTP event:
// the event finds the queue empty. One the event queues waits for the next
// step's pass.
TEST_F(RunningGameFaults, TheAsyncPassTakesPushNotificationsBeforeTheRequestList) {
  Start();
  std::vector<int> queuedDuringEvent;
  g_handler = [&](int type, int subtype, CInstance*) {
    if (type != EVENT_OTHER || subtype != 62) return;
    queuedDuringEvent.push_back(Push_QueuedCount());
    Push_SendEvent(2, PUSH_EVENT_LOCAL, "from the event");
  };
  Frame();
  Push_SendEvent(1, PUSH_EVENT_LOCAL, "before the step");
  CreateAsynEventWithDSMap(DS_CreateMap(), 62);
  Frame();
  EXPECT_EQ(queuedDuringEvent, std::vector<int>{0});
  EXPECT_EQ(Push_QueuedCount(), 1);
  Frame();
  EXPECT_EQ(Push_QueuedCount(), 0);
}

// An engine clock only the main thread moves: each of its readings costs
// 3 us and its pauses pass at once. The game's other threads (the mixer,
// the display link) read it without moving it, and their waits pass
// without moving it.
class MainThreadClock {
 public:
  MainThreadClock() {
    s_main = std::this_thread::get_id();
    s_now = 1000000;
    saved_ = g_TimingClock;
    g_TimingClock = {Now, Pause, saved_.calendar};
    Timing_Init();
  }
  ~MainThreadClock() { g_TimingClock = saved_; }
  MainThreadClock(const MainThreadClock&) = delete;
  MainThreadClock& operator=(const MainThreadClock&) = delete;

 private:
  static bool Main() { return std::this_thread::get_id() == s_main; }
  static int64_t Now() { return Main() ? s_now.fetch_add(3) : s_now.load(); }
  static void Pause(int64_t microseconds) {
    if (Main() && microseconds > 0) s_now += microseconds;
    if (!Main()) std::this_thread::yield();
  }
  static inline std::atomic<int64_t> s_now{0};
  static inline std::thread::id s_main;
  TimingClock saved_{};
};

// With the profiler on (as a debugger asks for it), a frame's time since
// the last one leaves out the profiler's own time of the last frame, and
// the pacing sleeps for the rest of the frame's time.
TEST_F(RunningGameFaults, TheFramesElapsedTimeLeavesOutTheProfilersOwnTime) {
  MainThreadClock clock;
  Start();
  g_bRoomSpeedSync = true;
  g_SleepMargin = 0;
  g_Profiler.Enable(true);
  Frame();
  const int64_t last = lasttime;
  Frame();
  ASSERT_TRUE(g_bProfile);
  ASSERT_GT(g_ProfileCodeTime, 0);
  EXPECT_EQ(diff, curtime - last - g_ProfileCodeTime);
  ASSERT_LT(diff, 1000000 / 60);
  EXPECT_EQ(slp, 1000000 / 60 - diff);
  g_Profiler.Enable(false);
}

// With the profiler on, every frame's opening and closing on the device is
// a node of its own, once a frame.
TEST_F(RunningGameFaults, ProfiledFramesRecordTheDevicesFrameStartAndEnd) {
  Start();
  auto calls = [](int tag) {
    uint64_t all = 0;
    for (const ProfileNode& n : g_Profiler.m_nodes)
      if (n.key == Profile_Key(PROFILE_KIND_TAG, tag)) all += n.calls;
    return all;
  };
  const uint64_t starts = calls(PROFILE_TAG_START_FRAME), ends = calls(PROFILE_TAG_END_FRAME);
  g_Profiler.Enable(true);
  for (int i = 0; i < 2; ++i) Frame();
  ASSERT_TRUE(g_bProfile);
  EXPECT_EQ(calls(PROFILE_TAG_START_FRAME) - starts, 2u);
  EXPECT_EQ(calls(PROFILE_TAG_END_FRAME) - ends, 2u);
  g_Profiler.Enable(false);
  CProfiler::Clean();
}

}  // namespace
