// instance_copy_layers_test.cpp -- instance_copy in a running second-generation
// game: the copy's layer element sits on the layer the copy names (the
// source's), and when the copy is destroyed its element goes with it, so the
// frames after draw no freed instance and the console reports no broken
// layer.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/console.h"
#include "engine/core/rvalue.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "tests/app/running_program.h"
#include "tests/builtins/builtin_call.h"
#include "tests/support/line_console.h"
#include "tests/support/written_game.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_layer_writer.h"
#include "tools/datafile/room_writer.h"

namespace {

constexpr int kSource = 100001;
constexpr int kRoomLayer = 1;

// What the source's first step saw right after instance_copy(false).
struct CopySeen {
  int copy = -1;
  int sourceLayer = -2;
  int copyLayer = -2;     // the layer the copy names
  int elementLayer = -2;  // the layer its element is on
};
CopySeen g_copy;
bool g_destroyCopy = true;
int g_steps = 0;
int g_draws = 0;

double CallAs(CInstance* self, const char* name, std::vector<QXRValue> args) {
  QXRValue result;
  builtin_test::Fn(name)(result, self, self, static_cast<int>(args.size()), args.data());
  return result.val;
}

void osl_Step(CInstance* self, CInstance*) {
  if (self->m_id != kSource || g_steps++ != 0) return;
  g_copy.copy = static_cast<int>(CallAs(self, "instance_copy", {test_qx::Num(0)}));
  CInstance* copy = Instance_Find(g_copy.copy);
  ASSERT_NE(copy, nullptr);
  g_copy.sourceLayer = self->m_layerId;
  g_copy.copyLayer = copy->m_layerId;
  g_copy.elementLayer = CLayerManager::GetLayerIDForInstance(Run_Room, g_copy.copy);
  if (g_destroyCopy) CallAs(self, "instance_destroy", {test_qx::Num(g_copy.copy), test_qx::Num(0)});
}

// Every drawn instance is read, as the room's draw pass reads it.
void osl_Draw(CInstance* self, CInstance*) { g_draws += self->m_id > 0; }

CompiledFunctionEntry g_rows[] = {{"osl_Step", CompiledFunction(&osl_Step)},
                                  {"osl_Draw", CompiledFunction(&osl_Draw)}};

// One room whose instance layer (id 1, depth 0) holds the source; the
// object's own depth (50) is another, so the room puts a new instance of it
// on a dynamic layer until it learns better.
std::vector<uint8_t> BuildGame() {
  using namespace datafile;
  DataFileWriter w;
  HeaderSpec header;
  header.majorVersion = 2;
  header.width = header.height = 200;
  header.lastInstanceId = kSource;
  header.roomOrder = {0};
  written_game::WriteHeaderAndCode(w, header, g_rows);
  ObjectRecord object;
  object.name = "obj_source";
  object.depth = 50;
  object.events = {{EVENT_STEP, 0, 0}, {EVENT_DRAW, 0, 1}};
  WriteObjects(w, {object}, header.version);
  RoomRecord room;
  room.name = "rm_only";
  room.width = room.height = 200;
  room.flags = 2 << 16;  // the record holds its layer list
  room.instances = {{10, 10, 0, kSource}};
  RoomLayerRecord layer;
  layer.name = "Instances";
  layer.id = kRoomLayer;
  layer.type = 2;
  layer.instances = {kSource};
  room.layers = RoomLayers({layer});
  WriteRoomChunk(w, {room});
  return w.Finish();
}

void InitLLVM(SLLVMVars* record) { written_game::InitRows<g_rows>(record); }

class CopyGame : public running_program::RunningProgram {
 protected:
  void Start(bool destroyCopy) {
    g_copy = CopySeen{};
    g_steps = g_draws = 0;
    g_destroyCopy = destroyCopy;
    previous_ = dbg_csol;
    dbg_csol = &console_;
    Launch(BuildGame(), InitLLVM);
  }
  void TearDown() override {
    RunningProgram::TearDown();
    if (previous_) dbg_csol = previous_;
  }
  LineConsole console_;
  tagIConsole* previous_ = nullptr;
};

class InstanceCopyLayers : public CopyGame, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { Start(GetParam()); }
};

TEST_P(InstanceCopyLayers, TheCopysElementIsOnTheLayerItNamesAndLeavesWithIt) {
  for (int i = 0; i < 4; ++i) Tick();
  ASSERT_GE(g_steps, 2) << "the game did not step";
  ASSERT_GT(g_copy.copy, kSource);
  // The copy is on the source's layer, and its element says the same.
  EXPECT_EQ(g_copy.sourceLayer, kRoomLayer);
  EXPECT_EQ(g_copy.copyLayer, kRoomLayer);
  EXPECT_EQ(g_copy.elementLayer, kRoomLayer);
  EXPECT_EQ(console_.Count("Layer system integrity compromised"), 0);
  EXPECT_EQ(console_.Count("Attempting to add instance"), 0);
  ASSERT_NE(Run_Room, nullptr);
  CInstance* copy = Instance_Find(g_copy.copy);
  if (g_destroyCopy) {
    // Gone from the room, and no layer element holds it any more.
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(Run_Room->m_InstanceElementLookup.Find(g_copy.copy), nullptr);
  } else {
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(CLayerManager::GetLayerIDForInstance(Run_Room, g_copy.copy), copy->m_layerId);
    // Destroyed later, by the script, it leaves its layer too.
    CallAs(copy, "instance_destroy", {});
    for (int i = 0; i < 2; ++i) Tick();
    EXPECT_EQ(Instance_Find(g_copy.copy), nullptr);
    EXPECT_EQ(Run_Room->m_InstanceElementLookup.Find(g_copy.copy), nullptr);
    EXPECT_EQ(console_.Count("Layer system integrity compromised"), 0);
  }
  EXPECT_GT(g_draws, 0);
}

INSTANTIATE_TEST_SUITE_P(DestroyedAtOnceOrKept, InstanceCopyLayers, ::testing::Values(true, false));

// An instance whose layer id has come apart from its element (here it names
// no layer) is destroyed: the room frees it, and its element leaves the layer
// with it rather than holding it for the next frames' draw.
class DestroyedInstanceLayers : public CopyGame {
 protected:
  void SetUp() override { Start(true); }
};

TEST_F(DestroyedInstanceLayers, AnElementItsLayerIdDoesNotLeadToGoesWithIt) {
  for (int i = 0; i < 2; ++i) Tick();
  CInstance* source = Instance_Find(kSource);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(Run_Room->m_InstanceElementLookup.Find(kSource), nullptr);
  source->m_layerId = -1;
  CallAs(source, "instance_destroy", {});
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(Instance_Find(kSource), nullptr);
  EXPECT_EQ(Run_Room->m_InstanceElementLookup.Find(kSource), nullptr);
  CLayer* layer = CLayerManager::GetLayerFromID(Run_Room, kRoomLayer);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->m_elements.count, 0);
}

}  // namespace
