// end_to_end_game_test.cpp -- a whole game from a written data file run
// headless frame after frame: two rooms, a parent chain of three objects,
// an alarm, a timeline, a persistent instance and creation code. Compiled
// functions bound through the link record record every event they run; the
// record must show the engine's fixed order, with the deferred depth change,
// deactivation and destruction applied between the stages.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/command_line.h"
#include "engine/app/frame_loop.h"
#include "engine/app/game_chunks.h"
#include "engine/app/room_switch.h"
#include "engine/app/startup.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/error.h"
#include "engine/core/link_record.h"
#include "engine/core/timing.h"
#include "engine/datafile/data_file.h"
#include "engine/extensions/extension_packages.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/object/object.h"
#include "engine/room/deferred_changes.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "tests/support/script_errors.h"
#include "tests/support/written_game.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_writer.h"
#include "tools/datafile/tmln_writer.h"
#include "tests/app/fresh_shell.h"

namespace {

// Rows of the compiled code (code indices of the data file).
enum Row : uint32_t { kRowEvent, kRowInstanceCode, kRowRoomCode, kRowMoment, kRowCount };

// Objects and placed instances.
enum : int { kBase, kMid, kLeaf, kKeeper };
constexpr int kIdA = 100001;  // obj_leaf in the first room (inherits from obj_mid, obj_base)
constexpr int kIdB = 100002;  // obj_base in the first room, runs the timeline and the alarm
constexpr int kIdK = 100003;  // obj_keeper, persistent
constexpr int kIdC = 100004;  // obj_mid in the second room

std::vector<std::string> g_record;
int g_frame = 0;  // frame being run; 0 while the game starts
// A test's own behaviour for an event, run after it was recorded.
std::function<void(const char* event, CInstance* self)> g_behave;

const char* Label(const CInstance* self) {
  switch (self ? self->m_id : 0) {
    case kIdA: return "A";
    case kIdB: return "B";
    case kIdK: return "K";
    case kIdC: return "C";
    default: return "?";
  }
}

std::string EventName() {
  if (Current_Event_Type == EVENT_CLEANUP) return "CleanUp";
  return Get_Event_Name_Short(Current_Event_Type, Current_Event_Number);
}

// ---- compiled functions, as generated code would call in
void osl_Event(CInstance* self, CInstance*) {
  std::string event = EventName();
  g_record.push_back(event + " " + Label(self) + "/" + Object_Name(Current_Object));
  if (g_behave) g_behave(event.c_str(), self);
}
void osl_InstanceCode(CInstance* self, CInstance*) { g_record.push_back(std::string("Code ") + Label(self)); }
void osl_RoomCode(CInstance*, CInstance*) { g_record.push_back("RoomCode " + std::string(Room_Name(Current_Room))); }
void osl_Moment(CInstance* self, CInstance*) {
  g_record.push_back("Moment " + std::to_string(Current_Event_Number) + " " + Label(self));
}

CompiledFunctionEntry g_rows[] = {
    {"osl_Event", CompiledFunction(&osl_Event)},
    {"osl_InstanceCode", CompiledFunction(&osl_InstanceCode)},
    {"osl_RoomCode", CompiledFunction(&osl_RoomCode)},
    {"osl_Moment", CompiledFunction(&osl_Moment)},
};

// ---- the data file
std::vector<uint8_t> BuildGame() {
  using namespace datafile;
  DataFileWriter w;
  const HeaderSpec header = written_game::FirstGenerationHeader(kIdC, {0, 1});
  written_game::WriteHeaderAndCode(w, header, g_rows);

  auto events = [](std::vector<std::pair<uint32_t, uint32_t>> list) {
    std::vector<ObjectRecord::Event> out;
    for (auto [type, subtype] : list) out.push_back({type, subtype, kRowEvent});
    return out;
  };
  std::vector<ObjectRecord> objects(4);
  objects[kBase].name = "obj_base";
  objects[kBase].events = events({{EVENT_PRE_CREATE, 0}, {EVENT_CREATE, 0}, {EVENT_ALARM, 0}, {EVENT_STEP, STEP_BEGIN},
                                  {EVENT_STEP, STEP_NORMAL}, {EVENT_STEP, STEP_END}, {EVENT_DRAW, 0},
                                  {EVENT_OTHER, 2}, {EVENT_OTHER, 3}, {EVENT_OTHER, 4}, {EVENT_OTHER, 5},
                                  {EVENT_CLEANUP, 0}});
  objects[kMid].name = "obj_mid";
  objects[kMid].parent = kBase;
  objects[kMid].events = events({{EVENT_CREATE, 0}});
  objects[kLeaf].name = "obj_leaf";
  objects[kLeaf].parent = kMid;
  objects[kKeeper].name = "obj_keeper";
  objects[kKeeper].persistent = true;
  objects[kKeeper].events = events({{EVENT_CREATE, 0}, {EVENT_STEP, STEP_NORMAL}, {EVENT_OTHER, 2}, {EVENT_OTHER, 3},
                                    {EVENT_OTHER, 4}, {EVENT_OTHER, 5}, {EVENT_CLEANUP, 0}});
  WriteObjects(w, objects, header.version);

  std::vector<RoomRecord> rooms(2);
  rooms[0].name = "rm_first";
  rooms[0].creationCode = kRowRoomCode;
  rooms[0].instances = {{10, 10, kLeaf, kIdA, static_cast<int32_t>(kRowInstanceCode)},
                        {20, 10, kBase, kIdB},
                        {30, 10, kKeeper, kIdK}};
  rooms[1].name = "rm_second";
  rooms[1].instances = {{40, 10, kMid, kIdC}};
  WriteRoomChunk(w, rooms);

  WriteTimelines(w, {{false, "tl_walk", {{0, kRowMoment}, {1, kRowMoment}}}});
  return w.Finish();
}

class EndToEndGame : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_test::FreshShell();
    g_record.clear();
    g_frame = 0;
    g_behave = nullptr;
    written_game::Start(written_game::InitRows<g_rows>);
    image_ = BuildGame();
    ASSERT_TRUE(written_game::Load(image_));
  }
  void TearDown() override {
    g_behave = nullptr;
    Run_FreeRooms();
  }

  // Frames until the loop stops or the limit; answers the frames run.
  int RunFrames(int limit) { return written_game::RunFrames(limit, &g_frame); }

  std::vector<uint8_t> image_;
};

// The behaviour of the test game (besides recording).
void GameBehaviour(const char* event, CInstance* self) {
  std::string e = event;
  if (e == "Create" && self->m_id == kIdB) {
    self->SetTimer(0, 2);
    self->m_timelineIndex = 0;
    self->m_timelinePosition = 0;
    self->m_timelineSpeed = 1;
    self->m_timelineRunning = true;
  }
  if (e == "Create" && self->m_id == kIdK) self->SetTimer(5, 77);  // state that must travel with K
  if (e == "Step" && self->m_id == kIdB && g_frame == 1) {
    self->m_depth = -5;  // as the depth setter does: the change waits for the end of the stage
    g_InstanceChangeDepth.AddUnique(self);
  }
  if (e == "Alarm 0" && self->m_id == kIdB) {
    CInstance* a = Instance_Find(kIdA);
    a->SetDeactivated(true);  // as instance_deactivate_object does
    g_InstanceActivateDeactive.AddUnique(a);
  }
  if (e == "Step" && self->m_id == kIdB && g_frame == 2) {
    self->m_marked = true;  // as instance_destroy does
    ++CInstance::ms_markedCount;
  }
  if (e == "Step" && self->m_id == kIdK && g_frame == 3) New_Room = 1;             // room_goto
  if (e == "Step" && self->m_id == kIdK && g_frame == 4) New_Room = ROOM_ENDGAME;  // game_end
}

TEST_F(EndToEndGame, EventsRunInTheEnginesOrderFromStartToEnd) {
  g_behave = GameBehaviour;
  Run_Start();
  ASSERT_TRUE(Run_Running);
  EXPECT_EQ(RunFrames(10), 4);
  EXPECT_FALSE(Run_Running);
  Run_EndGame();

  const std::vector<std::string> expected = {
      // The first room: per placed instance Pre-Create, Create, its code;
      // then Game Start, the room's code and Room Start for all.
      "PreCreate A/obj_base", "Create A/obj_mid", "Code A",
      "PreCreate B/obj_base", "Create B/obj_base",
      "Create K/obj_keeper",
      "Game Start A/obj_base", "Game Start B/obj_base", "Game Start K/obj_keeper",
      "RoomCode rm_first",
      "Room Start A/obj_base", "Room Start B/obj_base", "Room Start K/obj_keeper",
      // Frame 1: passes walk the objects with the event in index order.
      "BeginStep B/obj_base", "BeginStep A/obj_base",
      "Moment 0 B",
      "Step B/obj_base", "Step A/obj_base", "Step K/obj_keeper",
      "EndStep B/obj_base", "EndStep A/obj_base",
      // Drawn deepest first: B's new depth (-5) was applied after the Step stage.
      "Draw A/obj_base", "Draw B/obj_base",
      // Frame 2: the alarm set to 2 fires; A is deactivated by it, B destroys
      // itself in Step and gets no End Step or Draw.
      "BeginStep B/obj_base", "BeginStep A/obj_base",
      "Moment 1 B",
      "Alarm 0 B/obj_base",
      "Step B/obj_base", "Step K/obj_keeper",
      // Frame 3: K asks for the second room in Step: the step ends there.
      "Step K/obj_keeper",
      "Room End K/obj_keeper",
      "PreCreate C/obj_base", "Create C/obj_mid",
      "Room Start C/obj_base", "Room Start K/obj_keeper",
      // Frame 4: K ends the game in Step.
      "BeginStep C/obj_base",
      "Step C/obj_base", "Step K/obj_keeper",
      // The game's end.
      "Room End C/obj_base", "Room End K/obj_keeper",
      "CleanUp K/obj_keeper",
      "Game End C/obj_base", "Game End K/obj_keeper",
  };
  EXPECT_EQ(g_record, expected);
  EXPECT_EQ(Run_Room, nullptr);
}

TEST_F(EndToEndGame, DeferredChangesApplyBetweenStagesAndPersistentStateTravels) {
  g_behave = GameBehaviour;
  Run_Start();
  ASSERT_TRUE(Run_Running);

  RunFrames(1);
  // B's depth change was applied: B stands first, its list depth taken.
  CInstance* b = Instance_Find(kIdB);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Run_Room->m_Active.first, b);
  EXPECT_EQ(b->m_listDepth, -5.0f);
  EXPECT_EQ(g_InstanceChangeDepth.count, 0);

  g_frame = 2;
  MainLoop_Process();
  // A went to the deactivated list; B was removed at the end of the step.
  CInstance* a = Instance_Find(kIdA);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Run_Room->m_Deactive.first, a);
  EXPECT_EQ(Instance_Find(kIdB), nullptr);
  EXPECT_EQ(Run_Room->m_Active.count, 1);
  EXPECT_EQ(g_InstanceActivateDeactive.count, 0);

  g_frame = 3;
  MainLoop_Process();
  EXPECT_EQ(Current_Room, 1);
  CInstance* k = Instance_Find(kIdK);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->GetTimer(5), 77);  // its state came along
  EXPECT_EQ(Instance_Find(kIdA), nullptr);  // the first room is gone with its instances
  EXPECT_EQ(persnumb, 0);
}

TEST_F(EndToEndGame, RestartEndsTheGameAndStartsItAgain) {
  g_behave = [](const char* event, CInstance* self) {
    GameBehaviour(event, self);
    if (std::string(event) == "Step" && self->m_id == kIdK && g_frame == 1) New_Room = ROOM_RESTART;
  };
  Run_Start();
  RunFrames(1);
  ASSERT_TRUE(Run_Running);
  // Frame 1 up to K's Step, then the game's end and a new start. B's depth
  // change of that Step was applied before the step ended: B ends first.
  const std::vector<std::string> expected = {
      "Step K/obj_keeper",
      "Room End B/obj_base", "Room End A/obj_base", "Room End K/obj_keeper",
      "CleanUp K/obj_keeper",
      "Game End B/obj_base", "Game End A/obj_base", "Game End K/obj_keeper",
      "PreCreate A/obj_base", "Create A/obj_mid", "Code A",
      "PreCreate B/obj_base", "Create B/obj_base",
      "Create K/obj_keeper",
      "Game Start A/obj_base", "Game Start B/obj_base", "Game Start K/obj_keeper",
      "RoomCode rm_first",
      "Room Start A/obj_base", "Room Start B/obj_base", "Room Start K/obj_keeper",
  };
  ASSERT_GE(g_record.size(), expected.size());
  std::vector<std::string> tail(g_record.end() - static_cast<long>(expected.size()), g_record.end());
  EXPECT_EQ(tail, expected);
  EXPECT_EQ(Current_Room, 0);
}

TEST_F(EndToEndGame, FailedExtensionStartSaysSoAndNoRoomStarts) {
  // A package whose start function is nowhere to be found.
  CExtensionPackage broken;
  broken.name = "broken";
  broken.files.emplace_back();
  broken.files.back().initName = "nowhere";
  Extension_Packages().push_back(&broken);
  ErrorSettings settings = g_ErrorSettings;
  g_ErrorSettings.noErrorWindow = true;
  testing::internal::CaptureStdout();
  Run_Start();
  std::string out = testing::internal::GetCapturedStdout();
  Extension_Packages().pop_back();
  g_ErrorSettings = settings;
  EXPECT_FALSE(Run_Running);
  EXPECT_EQ(Run_Room, nullptr);
  EXPECT_TRUE(g_record.empty());
  EXPECT_NE(out.find("extensions could not be initialised"), std::string::npos) << out;
  const std::string error = Display_Error_Message && Display_Error_Message->m_thing ? Display_Error_Message->m_thing : "";
  EXPECT_NE(error.find("Could not locate initialization function nowhere"), std::string::npos) << error;
  test_errors::TakeLastErrorMessage();
  New_Room = ROOM_NONE;
}

// "-headless": the process ends right after the first room's creation code,
// with the finalisers run (the trace shows them) and no Room Start.
TEST_F(EndToEndGame, HeadlessExitsAfterTheFirstRoomsCreationCodeThroughTheFinalisers) {
  std::string log = testing::TempDir() + "end_to_end_headless.log";
  std::remove(log.c_str());
  static std::string s_log;
  s_log = log;
  EXPECT_EXIT(
      {
        g_fExitAfterFirstRoomCreationCode = true;
        g_pStartupTrace = [](const char* routine) {
          std::ofstream(s_log, std::ios::app) << "trace " << routine << "\n";
        };
        g_behave = [](const char* event, CInstance* self) {
          std::ofstream(s_log, std::ios::app) << event << " " << Label(self) << "\n";
        };
        Run_Start();
        std::ofstream(s_log, std::ios::app) << "returned\n";
        std::exit(3);
      },
      testing::ExitedWithCode(0), "");
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  EXPECT_NE(s.find("Game Start K"), std::string::npos) << s;
  EXPECT_EQ(s.find("Room Start"), std::string::npos) << s;
  EXPECT_EQ(s.find("returned"), std::string::npos) << s;
  EXPECT_NE(s.find("trace FINALIZE_Score"), std::string::npos) << s;
  EXPECT_NE(s.find("trace FINALIZE_Run_Global"), std::string::npos) << s;
}

}  // namespace
