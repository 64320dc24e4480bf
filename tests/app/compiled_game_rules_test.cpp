// compiled_game_rules_test.cpp -- the instance rules compiled game code leans
// on, in a game written with the data-file writer and run through the real
// step: the order of Step, Collision and End Step, the typed direct forms of
// the instance queries, deactivation and reactivation, destruction within a
// step, and globals across game_restart.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/app/room_switch.h"
#include "engine/builtins/variables_registration.h"
#include "engine/game_api/compiled_code.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/collision.h"
#include "engine/room/deferred_changes.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "tests/support/written_game.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_writer.h"
#include "tools/datafile/sprt_writer.h"
#include "tests/app/fresh_shell.h"

namespace {

// Objects: a parent without instances of its own, its child (the walker),
// a wall the walker overlaps, a controller running each test's scenario and
// an object to create.
enum : int { kParent, kChild, kWall, kControl, kSpawn };
// The controller has the highest placed id. BuildGame hands that id to the header, and a test
// expects an instance created at run time to get a larger one.
constexpr int kIdWalker = 100001, kIdWall = 100002, kIdControl = 100003;
constexpr int kNoone = -4;

// Filled by the child's event functions. Frame empties it before each frame, so a record never
// mixes two frames.
std::vector<std::string> g_record;
// Frame raises this before running the step, so scenarios see 1 in the first frame, not 0.
int g_frame = 0;
// The controller's scenario per stage; null does nothing.
std::function<void(CInstance* self, CInstance* other)> g_beginStep, g_step, g_endStep;

LinkFunctionRecord g_FUNC_instance_deactivate_object = {"instance_deactivate_object", 0};
LinkFunctionRecord g_FUNC_instance_activate_object = {"instance_activate_object", 0};
// Both link tables end in a null entry, which must stay last when a record is added.
LinkFunctionRecord* g_Funcs[] = {&g_FUNC_instance_deactivate_object, &g_FUNC_instance_activate_object, nullptr};
LinkVariableRecord g_VAR_marker = {"marker", 0};
LinkVariableRecord g_VAR_x = {"x", -1};
LinkVariableRecord g_VAR_id = {"id", -1};
LinkVariableRecord* g_Vars[] = {&g_VAR_marker, &g_VAR_x, &g_VAR_id, nullptr};

// Calls a built-in with one number, as compiled code does.
void CallWith(CInstance* self, CInstance* other, const LinkFunctionRecord& f, double value) {
  // The call takes an array of pointers to values, so the number needs a named local that lives
  // until the call returns.
  QXRValue argument = value;
  QXRValue* args[] = {&argument};
  QXRValue result;
  QXOSL_CallLegacyFunction(self, other, result, 1, f.index, args);
}

// Reads the id through the variable system, as game code would. An instance other than the walker
// or the wall becomes "?", so an event run on the wrong instance shows up as a mismatch in the
// record.
std::string Label(CInstance* self) {
  QXRValue id;
  Variable_GetValue_Direct(self, g_VAR_id.id, ARRAY_INDEX_NONE, &id);
  return id == kIdWalker ? "walker" : id == kIdWall ? "wall" : "?";
}

void osl_Object_child_Step_0(CInstance* self, CInstance*) {
  QXStackTraceNode trace("osl_Object_child_Step_0");
  g_record.push_back("Step " + Label(self));
}
void osl_Object_child_Step_2(CInstance* self, CInstance*) {
  QXStackTraceNode trace("osl_Object_child_Step_2");
  g_record.push_back("EndStep " + Label(self));
}
void osl_Object_child_Draw_0(CInstance* self, CInstance*) {
  QXStackTraceNode trace("osl_Object_child_Draw_0");
  g_record.push_back("Draw " + Label(self));
}
// The walker must arrive as self and the wall as other; swapped, the text would read "Collision
// wall with walker" and the comparison would fail.
void osl_Object_child_Collision_wall(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_child_Collision_wall");
  g_record.push_back("Collision " + Label(self) + " with " + Label(other));
}
void osl_Object_control_Step_1(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_control_Step_1");
  // Calling an empty std::function throws, and most tests set just one or two of the three stages,
  // hence the check here and in the two functions below.
  if (g_beginStep) g_beginStep(self, other);
}
void osl_Object_control_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_control_Step_0");
  if (g_step) g_step(self, other);
}
void osl_Object_control_Step_2(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_control_Step_2");
  if (g_endStep) g_endStep(self, other);
}

// Each value is the index of a function in g_rows and is also what the object events in BuildGame
// store, so both lists must keep the same order. For example, kRowCollision is 3 and g_rows[3] is
// the collision function; kRows comes out as 7, the table's length.
enum Row : uint32_t { kRowStep, kRowEndStep, kRowDraw, kRowCollision, kRowCtlBegin, kRowCtlStep, kRowCtlEnd, kRows };
CompiledFunctionEntry g_rows[kRows] = {
    {"osl_Object_child_Step_0", CompiledFunction(&osl_Object_child_Step_0)},
    {"osl_Object_child_Step_2", CompiledFunction(&osl_Object_child_Step_2)},
    {"osl_Object_child_Draw_0", CompiledFunction(&osl_Object_child_Draw_0)},
    {"osl_Object_child_Collision_wall", CompiledFunction(&osl_Object_child_Collision_wall)},
    {"osl_Object_control_Step_1", CompiledFunction(&osl_Object_control_Step_1)},
    {"osl_Object_control_Step_0", CompiledFunction(&osl_Object_control_Step_0)},
    {"osl_Object_control_Step_2", CompiledFunction(&osl_Object_control_Step_2)},
};

void InitLLVM(SLLVMVars* record) { written_game::FillRecord(record, g_rows, kRows, g_Vars, g_Funcs, 1); }

// Builds the whole game in memory. The function rows written here are the same g_rows that
// InitLLVM registers, so an event's row number means the same function on both sides.
std::vector<uint8_t> BuildGame() {
  using namespace datafile;
  DataFileWriter w;
  const HeaderSpec header = written_game::FirstGenerationHeader(kIdControl, {0});
  written_game::WriteHeaderAndCode(w, header, g_rows);

  WriteSPRT(w, {written_game::BoxSprite("spr_box", 16)}, false);

  // Indexed by the object enum, so the size has to grow with it.
  std::vector<ObjectRecord> objects(5);
  objects[kParent].name = "obj_parent";
  objects[kChild].name = "obj_child";
  // This link lets a query or an activation aimed at kParent reach the walker, although the parent
  // has no instance itself.
  objects[kChild].parent = kParent;
  objects[kChild].sprite = 0;
  // Each entry is event type, subtype and row. For the collision event the subtype is the object
  // collided with, here kWall.
  objects[kChild].events = {{EVENT_STEP, STEP_NORMAL, kRowStep},
                            {EVENT_STEP, STEP_END, kRowEndStep},
                            {EVENT_DRAW, 0, kRowDraw},
                            {EVENT_COLLISION, kWall, kRowCollision}};
  objects[kWall].name = "obj_wall";
  objects[kWall].sprite = 0;
  objects[kControl].name = "obj_control";
  objects[kControl].events = {
      {EVENT_STEP, STEP_BEGIN, kRowCtlBegin}, {EVENT_STEP, STEP_NORMAL, kRowCtlStep}, {EVENT_STEP, STEP_END, kRowCtlEnd}};
  objects[kSpawn].name = "obj_spawn";
  WriteObjects(w, objects, header.version);

  RoomRecord room;
  room.name = "rm_rules";
  // With 16-pixel boxes, the walker covers x from 0 to 16 and the wall starts at 8, so they
  // overlap from the first frame. The walker is listed before the controller, and the destruction
  // test depends on the walker stepping first.
  room.instances = {{0, 0, kChild, kIdWalker}, {8, 0, kWall, kIdWall}, {100, 100, kControl, kIdControl}};
  WriteRoomChunk(w, {room});
  return w.Finish();
}

class CompiledGameRules : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_test::FreshShell();
    g_record.clear();
    g_frame = 0;
    // These are file-level variables that outlive a test, so a scenario left over from an earlier
    // one must not run here.
    g_beginStep = g_step = g_endStep = nullptr;
    written_game::Start(InitLLVM);
    INITIALIZE_Variable_BuiltIn();  // the built-in variables the code reads (id, x)
    // Kept in a member so the bytes stay alive through the test and TearDown.
    image_ = BuildGame();
    ASSERT_TRUE(written_game::Load(image_));
    Run_Start();
    ASSERT_TRUE(Run_Running);
  }
  void TearDown() override {
    // Scenarios may capture locals of the test body by reference, and those are gone by now, so
    // they are dropped before the game is ended.
    g_beginStep = g_step = g_endStep = nullptr;
    Run_EndGame();
    Run_FreeRooms();
    FINALIZE_Collision();
  }
  // One frame of the program; the events it recorded.
  static std::vector<std::string> Frame() {
    g_record.clear();
    ++g_frame;
    MainLoop_Process();
    return g_record;
  }
  std::vector<uint8_t> image_;
};

TEST_F(CompiledGameRules, CollisionsRunAfterStepAndBeforeEndStep) {
  EXPECT_EQ(Frame(), (std::vector<std::string>{"Step walker", "Collision walker with wall", "EndStep walker",
                                               "Draw walker"}));
}

TEST_F(CompiledGameRules, DirectInstanceFormsAnswerAsTheBuiltIns) {
  struct Seen {
    const char* target;
    bool exists;
    int number;
  };
  // The two lists are compared by position, so a look call added in the scenario needs its
  // expected row at the same place.
  std::vector<Seen> expected, seen;
  int created = -1;
  g_step = [&](CInstance* self, CInstance* other) {
    created = QXOSL_instance_create(40, 40, kSpawn);
    // Done before the queries in the same Step, which shows that deactivation counts at once and
    // not from the next frame.
    CallWith(self, other, g_FUNC_instance_deactivate_object, kIdWall);
    auto look = [&](const char* name, int target) {
      seen.push_back({name, QXOSL_instance_exists(self, other, target), QXOSL_instance_number(self, other, target)});
    };
    look("parent with only a child's instance", kParent);
    look("child", kChild);
    look("a deactivated id", kIdWall);
    look("the wall object, deactivated", kWall);
    look("noone", kNoone);
    // Here -1 stands for the calling instance, the controller, which is why self has to be passed
    // to the queries.
    look("self", -1);
    look("a created instance", created);
    look("its object", kSpawn);
    QXRValue id = created;
    QXRValue* args[] = {&id};
    QXOSL_instance_destroy(self, other, 1, args);
    // A destroyed instance stops counting immediately, for its id and for its object, though it is
    // removed later.
    look("the created instance, destroyed", created);
    look("its object, destroyed", kSpawn);
  };
  expected = {{"parent with only a child's instance", true, 1},
              {"child", true, 1},
              {"a deactivated id", false, 0},
              {"the wall object, deactivated", false, 0},
              {"noone", false, 0},
              {"self", true, 1},
              {"a created instance", true, 1},
              {"its object", true, 1},
              {"the created instance, destroyed", false, 0},
              {"its object, destroyed", false, 0}};
  Frame();
  // Also proves that the scenario ran, since created starts at -1.
  ASSERT_GT(created, kIdControl);
  // Stops the test before the loop could index past the shorter list.
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].exists, expected[i].exists) << expected[i].target;
    EXPECT_EQ(seen[i].number, expected[i].number) << expected[i].target;
  }
  EXPECT_EQ(Instance_Find(created), nullptr);  // removed at the end of the step
}

TEST_F(CompiledGameRules, DeactivatedAndReactivatedInstanceGetsStepAndDrawOnceAgain) {
  g_beginStep = [](CInstance* self, CInstance* other) {
    // Begin Step comes before the walker's other events, so a change made here covers the whole
    // frame: frame 2 records nothing and frame 3 is complete again.
    if (g_frame == 2) CallWith(self, other, g_FUNC_instance_deactivate_object, kIdWalker);
    if (g_frame == 3) CallWith(self, other, g_FUNC_instance_activate_object, kIdWalker);
    if (g_frame == 4) {  // both in one stage: it stays active
      // Deactivates by the child object and reactivates by its parent, so this also checks that
      // activation reaches child objects.
      CallWith(self, other, g_FUNC_instance_deactivate_object, kChild);
      CallWith(self, other, g_FUNC_instance_activate_object, kParent);
    }
  };
  const std::vector<std::string> all = {"Step walker", "Collision walker with wall", "EndStep walker", "Draw walker"};
  EXPECT_EQ(Frame(), all);
  EXPECT_EQ(Frame(), std::vector<std::string>{});
  EXPECT_EQ(Frame(), all);
  EXPECT_EQ(Frame(), all);
  // Frame 5 changes nothing; an event registered twice by the earlier switching would appear here
  // as a duplicate.
  EXPECT_EQ(Frame(), all);
}

TEST_F(CompiledGameRules, DestroyedInstanceIsSkippedByEndStepAndReadableByIdUntilRemoval) {
  // The starting values are the opposite of what is expected, so the test fails if the End Step
  // scenario never runs.
  double xSeen = -1;
  bool foundInEndStep = false, liveInEndStep = true;
  g_step = [](CInstance* self, CInstance* other) {
    QXRValue id = kIdWalker;
    QXRValue* args[] = {&id};
    QXOSL_instance_destroy(self, other, 1, args);
  };
  g_endStep = [&](CInstance* self, CInstance* other) {
    CInstance* walker = Instance_Find(kIdWalker);
    foundInEndStep = walker != nullptr;
    liveInEndStep = QXOSL_instance_exists(self, other, kIdWalker);
    QXRValue x;
    // The walker was placed at x 0, so 0 can only come from a successful read; a failed one leaves
    // -1.
    if (Variable_GetValue_Direct(walker, g_VAR_x.id, ARRAY_INDEX_NONE, &x)) xSeen = REAL_RValue_Ex(&x);
  };
  // The controller's Step comes after the walker's: the walker still steps,
  // then is skipped by End Step and Draw.
  EXPECT_EQ(Frame(), (std::vector<std::string>{"Step walker"}));
  EXPECT_TRUE(foundInEndStep);
  EXPECT_FALSE(liveInEndStep);
  EXPECT_EQ(xSeen, 0);
  EXPECT_EQ(Instance_Find(kIdWalker), nullptr);
}

TEST_F(CompiledGameRules, GlobalsSurviveGameRestart) {
  g_step = [](CInstance*, CInstance*) {
    // The controller exists again after the restart and runs this scenario in frame 2 as well;
    // without the check it would restart the game again.
    if (g_frame != 1) return;
    QXRValue kept = "kept";
    Variable_Global_SetVar(VARIABLE_ID_SLOT + 0, ARRAY_INDEX_NONE, &kept);
    QXOSL_game_restart();
  };
  Frame();
  ASSERT_TRUE(Run_Running);
  EXPECT_NE(Instance_Find(kIdWalker), nullptr);  // the game started again
  // A further frame runs in the restarted game before the global is read, so the value has to
  // outlast the restart and a normal step.
  Frame();
  QXRValue global;
  ASSERT_TRUE(Variable_Global_GetVar(VARIABLE_ID_SLOT + 0, ARRAY_INDEX_NONE, &global));
  // The kind is asserted first because the next line follows the string pointer, which is
  // meaningful only for a string value.
  ASSERT_EQ(RValue_Kind(&global), static_cast<uint32_t>(VALUE_STRING));
  EXPECT_STREQ(global.pRefString->m_thing, "kept");
}

}  // namespace
