// particle_game_test.cpp -- particles in a running game written by the test,
// through the engine's own wiring of the frame loop and the room switch:
// the update after End Step, the effects emptied at room start, and (with
// second-generation data) the systems placed on the room's layers at room
// start and taken off, the non-persistent ones destroyed, at room end.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/app/game_chunks.h"
#include "engine/app/room_switch.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/game_format.h"
#include "engine/core/link_record.h"
#include "engine/core/profiler.h"
#include "engine/datafile/data_file.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/particles/effects.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_types.h"
#include "engine/object/collision.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "engine/sprite/sprite_table.h"
#include "tests/support/written_game.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_writer.h"

namespace {

constexpr int kIdMaker = 100001;

int g_persistent = -1, g_passing = -1;

// The maker's Create event: a persistent system streaming two particles a
// step, a system made non-persistent, and a ring effect below.
void osl_Event(CInstance*, CInstance*) {
  if (Current_Event_Type != EVENT_CREATE || Current_Room != 0) return;
  g_persistent = ParticleSystem_Create(-1, true);
  g_passing = ParticleSystem_Create(-1, false);
  int t = ParticleType_Create();
  ParticleType_Speed(t, 1, 1, 0, 0);
  int e = ParticleSystem_Emitter_Create(g_persistent);
  ParticleSystem_Emitter_Region(g_persistent, e, 100, 100, 50, 50, kPsShapeRectangle, kPsDistrLinear);
  ParticleSystem_Emitter_Stream(g_persistent, e, t, 2);
  Effect_Create(true, 1, 10, 10, 1, 0xFFFFFF);
}

CompiledFunctionEntry g_rows[] = {{"osl_Event", CompiledFunction(&osl_Event)}};
LinkVariableRecord* g_noVars[] = {nullptr};
LinkFunctionRecord* g_noFuncs[] = {nullptr};

void InitLLVM(SLLVMVars* record) {
  written_game::FillRecord(record, g_rows, 1, g_noVars, g_noFuncs, 1);
}

std::vector<uint8_t> BuildGame(bool secondGeneration) {
  using namespace datafile;
  DataFileWriter w;
  HeaderSpec header;
  header.version = 15;
  header.majorVersion = secondGeneration ? 2 : 1;
  header.lastInstanceId = kIdMaker;
  header.roomOrder = {0, 1};
  WriteHeaderChunk(w, header);
  WriteCodeChunk(w, {{g_rows[0].pName, {0}, 0, 0, 0, 0, true}});
  std::vector<ObjectRecord> objects(1);
  objects[0].name = "obj_maker";
  objects[0].events = {{EVENT_CREATE, 0, 0}};
  WriteObjects(w, objects, header.version);
  std::vector<RoomRecord> rooms(2);
  rooms[0].name = "rm_first";
  rooms[0].instances = {{0, 0, 0, kIdMaker}};
  rooms[1].name = "rm_second";
  WriteRoomChunk(w, rooms);
  return w.Finish();
}

class ParticleGame : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    g_persistent = g_passing = -1;
    written_game::Start(InitLLVM);
    INITIALIZE_Particle_Main();
    image_ = BuildGame(GetParam());
    ASSERT_TRUE(written_game::Load(image_));
    ASSERT_EQ(g_isVireo, GetParam());
  }
  void TearDown() override {
    Run_FreeRooms();
    INITIALIZE_Particle_Main();
    FINALIZE_Collision();
    FINALIZE_Sprite_Main();
    g_isVireo = false;
  }
  std::vector<uint8_t> image_;
};

TEST_P(ParticleGame, FramesUpdateTheSystemsAndRoomChangesMoveThem) {
  Run_Start();
  ASSERT_TRUE(Run_Running);
  ASSERT_TRUE(ParticleSystem_Exists(g_persistent));
  EXPECT_EQ(ParticleSystem_Particles_Count(ps_below), 1);
  for (int frame = 0; frame < 3; ++frame) MainLoop_Process();
  // Streamed at the end of each update, moved by the updates after.
  ASSERT_EQ(ParticleSystem_Particles_Count(g_persistent), 6);
  const RParticleSystem* s = ParticleSystem_Get(g_persistent);
  const RParticle oldest = ParticleSystem_Particle(g_persistent, 0);
  EXPECT_FLOAT_EQ(oldest.x, 102);
  EXPECT_FLOAT_EQ(oldest.y, 50);
  EXPECT_EQ(oldest.age, 2);
  if (GetParam()) {
    ASSERT_NE(CLayerManager::GetElementFromID(Run_Room, s->elementId), nullptr) << "on a layer of the room";
  }

  SwitchRoom(1);
  ASSERT_EQ(Current_Room, 1);
  EXPECT_EQ(ParticleSystem_Particles_Count(ps_below), 0) << "effects emptied at room start";
  ASSERT_TRUE(ParticleSystem_Exists(g_persistent));
  EXPECT_EQ(ParticleSystem_Particles_Count(g_persistent), 6) << "systems outlive the room";
  if (GetParam()) {
    EXPECT_FALSE(ParticleSystem_Exists(g_passing)) << "made non-persistent: gone with its room";
    s = ParticleSystem_Get(g_persistent);
    CLayer* layer = nullptr;
    ASSERT_NE(CLayerManager::GetElementFromID(Run_Room, s->elementId, &layer), nullptr) << "placed in the new room";
    EXPECT_EQ(layer->m_depth, 0);
  } else {
    EXPECT_TRUE(ParticleSystem_Exists(g_passing));
  }
  MainLoop_Process();
  EXPECT_EQ(ParticleSystem_Particles_Count(g_persistent), 8);
  Run_EndGame();
}

// With profiling on, the frame loop brackets each frame and step and the
// particle update opens its own node under the step.
TEST_P(ParticleGame, ProfiledFramesRecordTheStepAndTheParticleUpdate) {
  Run_Start();
  ASSERT_TRUE(g_Profiler.m_ready);
  g_Profiler.Enable(true);
  for (int frame = 0; frame < 2; ++frame) MainLoop_Process();
  EXPECT_EQ(g_Profiler.m_frameCount, 2);
  const ProfileNode* step = nullptr;
  const ProfileNode* particles = nullptr;
  for (const ProfileNode& n : g_Profiler.m_nodes) {
    if (n.key == Profile_Key(PROFILE_KIND_TAG, PROFILE_TAG_DO_A_STEP)) step = &n;
    if (n.key == Profile_Key(PROFILE_KIND_TAG, PROFILE_TAG_PARTICLE_SYSTEM_UPDATE_ALL)) particles = &n;
  }
  ASSERT_NE(step, nullptr);
  ASSERT_NE(particles, nullptr);
  EXPECT_EQ(step->calls, 2u);
  EXPECT_EQ(particles->calls, 2u);
  CProfiler::Clean();
}

INSTANTIATE_TEST_SUITE_P(Generations, ParticleGame, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SecondGeneration" : "FirstGeneration"; });

}  // namespace
