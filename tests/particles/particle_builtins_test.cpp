// particle_builtins_test.cpp -- the particle and effect built-ins: every
// name with its argument count, the layer names only for second-generation
// data, and calls through the function table as scripts make them.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/function_table.h"
#include "engine/particles/effects.h"
#include "engine/particles/particle_builtins.h"
#include "engine/particles/particle_layers.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "particles/particle_fixture.h"
#include "support/value_helpers.h"

namespace {

using test_values::Real;

// Drives the particle built-ins by name through the global function table and checks the outcome
// in the particle, effect and layer state behind them. A test first calls Register, which empties
// the table and refills it for one data generation; Call then looks a name up, runs it and hands
// back a number. The layer tests also point Run_Room at the fixture's room, and TearDown takes
// that as the sign that layers and room resources need to be cleaned up.
class ParticleBuiltins : public parttest::ParticleTest {
 protected:
  void Register(bool vireo) {
    FINALIZE_Code_Function();
    // The flag has to be set before registration, which reads it to decide whether the layer names
    // go in.
    g_isVireo = vireo;
    InitParticlesFunctions();
  }
  void TearDown() override {
    FINALIZE_Code_Function();
    if (Run_Room == &room_) {
      // Particle systems go first, while the layers that hold their elements still exist. The
      // layers of the running room and of each room resource follow, and only then are the rooms
      // themselves freed.
      INITIALIZE_Particle_Main();
      CLayerManager::CleanRoomLayers(&room_);
      CLayerManager::m_nTargetRoom = -1;
      for (int i = 0; i < Room_Number(); ++i)
        if (CRoom* r = Room_Data(i)) CLayerManager::CleanRoomLayers(r);
      Room_Free();
      Run_Room = nullptr;
      CLayerManager::Close();
    }
    ParticleTest::TearDown();
  }
  // Calls the built-in by name; its result as a number (NaN when it wrote none).
  double Call(const char* name, std::vector<RValue> args = {}) {
    // A failed EXPECT does not stop the function, so id starts at -1 and is range-checked before
    // it indexes the table. An unknown name then reports a failure and returns NaN.
    int id = -1;
    EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
    RValue result = Real(std::nan(""));
    if (id >= 0 && id < the_numb)
      the_functions[id].function(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    // Arguments are released here, after the call, so callers pass fresh values such as
    // Str("Sparks") and don't free them. The number is copied out of result before that is
    // released too.
    for (RValue& a : args) FREE_RValue(&a);
    double r = result.val;
    FREE_RValue(&result);
    return r;
  }

  CRoom room_;
};

struct Name {
  const char* name;
  int arguments;
};

// Names with both spellings, color and colour, are separate entries and count separately towards
// the 61. Order doesn't matter, since lookups go by name.
const Name kNames[] = {
    {"part_type_create", 0}, {"part_type_destroy", 1}, {"part_type_exists", 1}, {"part_type_clear", 1},
    {"part_type_shape", 2}, {"part_type_sprite", 5}, {"part_type_size", 5}, {"part_type_scale", 3},
    {"part_type_life", 3}, {"part_type_step", 3}, {"part_type_death", 3}, {"part_type_speed", 5},
    {"part_type_direction", 5}, {"part_type_orientation", 6}, {"part_type_gravity", 3},
    {"part_type_color_mix", 3}, {"part_type_colour_mix", 3}, {"part_type_color_rgb", 7},
    {"part_type_colour_rgb", 7}, {"part_type_color_hsv", 7}, {"part_type_colour_hsv", 7},
    {"part_type_color1", 2}, {"part_type_colour1", 2}, {"part_type_color2", 3}, {"part_type_colour2", 3},
    {"part_type_color3", 4}, {"part_type_colour3", 4}, {"part_type_color", 4}, {"part_type_colour", 4},
    {"part_type_alpha1", 2}, {"part_type_alpha2", 3}, {"part_type_alpha3", 4}, {"part_type_alpha", 4},
    {"part_type_blend", 2}, {"part_system_create", 0}, {"part_system_destroy", 1}, {"part_system_exists", 1},
    {"part_system_clear", 1}, {"part_system_draw_order", 2}, {"part_system_depth", 2},
    {"part_system_position", 3}, {"part_system_automatic_update", 2}, {"part_system_automatic_draw", 2},
    {"part_system_update", 1}, {"part_system_drawit", 1}, {"part_particles_create", 5},
    {"part_particles_create_color", 6}, {"part_particles_create_colour", 6}, {"part_particles_clear", 1},
    {"part_particles_count", 1}, {"part_emitter_create", 1}, {"part_emitter_destroy", 2},
    {"part_emitter_destroy_all", 1}, {"part_emitter_exists", 2}, {"part_emitter_clear", 2},
    {"part_emitter_region", 8}, {"part_emitter_burst", 4}, {"part_emitter_stream", 4},
    {"effect_create_below", 5}, {"effect_create_above", 5}, {"effect_clear", 0}};
const Name kLayerNames[] = {{"part_system_create_layer", 2}, {"part_system_get_layer", 1}, {"part_system_layer", 2}};

TEST_F(ParticleBuiltins, EveryNameRegistersWithItsCountAndTheLayerNamesOnlyForSecondGeneration) {
  static_assert(sizeof(kNames) / sizeof(kNames[0]) == 61);
  // Register empties the table each round, so the second total is 64 (61 + 3) and not 125. As the
  // listed names are all found and the total matches, nothing unlisted can have been registered.
  for (bool vireo : {false, true}) {
    Register(vireo);
    EXPECT_EQ(the_numb, vireo ? 64 : 61);
    for (const Name& n : kNames) {
      int id = -1;
      ASSERT_TRUE(Code_Function_Find(n.name, &id)) << n.name;
      EXPECT_EQ(Function_GetArguments(id), n.arguments) << n.name;
    }
    for (const Name& n : kLayerNames) {
      int id = -1;
      EXPECT_EQ(Code_Function_Find(n.name, &id), vireo) << n.name;
      if (vireo) {
        EXPECT_EQ(Function_GetArguments(id), n.arguments) << n.name;
      }
    }
  }
}

TEST_F(ParticleBuiltins, CallsReachTheOperations) {
  Register(false);
  int t = static_cast<int>(Call("part_type_create"));
  EXPECT_EQ(Call("part_type_exists", {Real(t)}), 1);
  EXPECT_EQ(Call("part_type_exists", {Real(t + 1)}), 0);
  Call("part_type_colour", {Real(t), Real(1), Real(2), Real(3)});
  // The pointer is kept across the following calls, which change the type in place.
  const RParticleType* p = ParticleType_Get(t);
  EXPECT_EQ(p->colourMode, kPartColourThree);
  EXPECT_EQ(p->colour[2], 3);
  Call("part_type_alpha", {Real(t), Real(0.1), Real(0.2), Real(0.3)});
  EXPECT_FLOAT_EQ(p->alphaMiddle, 0.2f);
  // After the type and sprite 4, the flags 0, 1, 1 land in animate, stretch and randomFrame in
  // that order.
  Call("part_type_sprite", {Real(t), Real(4), Real(0), Real(1), Real(1)});
  EXPECT_TRUE(p->sprite == 4 && !p->animate && p->stretch && p->randomFrame);

  int s = static_cast<int>(Call("part_system_create"));
  EXPECT_EQ(Call("part_system_exists", {Real(s)}), 1);
  // s + 5 names no system: counting gives 0, while making an emitter gives -1.
  EXPECT_EQ(Call("part_particles_count", {Real(s + 5)}), 0);
  EXPECT_EQ(Call("part_emitter_create", {Real(s + 5)}), -1);
  Call("part_particles_create_colour", {Real(s), Real(3), Real(4), Real(t), Real(0x0000FF), Real(2)});
  EXPECT_EQ(Call("part_particles_count", {Real(s)}), 2);
  EXPECT_EQ(P(s, 0).colour, 0x0000FFu);
  int e = static_cast<int>(Call("part_emitter_create", {Real(s)}));
  Call("part_emitter_region", {Real(s), Real(e), Real(0), Real(10), Real(0), Real(10), Real(3), Real(0)});
  // The burst adds 3 particles to the 2 created directly, which makes 5.
  Call("part_emitter_burst", {Real(s), Real(e), Real(t), Real(3)});
  EXPECT_EQ(Call("part_particles_count", {Real(s)}), 5);
  Call("part_system_update", {Real(s)});
  EXPECT_EQ(P(s, 0).age, 1);
  EXPECT_TRUE(std::isnan(Call("part_system_depth", {Real(s), Real(7)}))) << "returns nothing";
  EXPECT_EQ(ParticleSystem_Get(s)->depth, 7);

  Call("effect_create_above", {Real(1), Real(5), Real(5), Real(0), Real(0xFFFFFF)});
  EXPECT_EQ(ParticleSystem_Particles_Count(ps_above), 1);
  Call("effect_clear");
  EXPECT_EQ(ParticleSystem_Particles_Count(ps_above), 0);
}

TEST_F(ParticleBuiltins, LayerBuiltinsFindLayersByNameOrId) {
  Register(true);
  CLayerManager::Init();
  Run_Room = &room_;
  CLayer* layer = CLayerManager::AddLayer(&room_, 300, "Sparks");
  EXPECT_EQ(Call("part_system_create_layer", {test_values::Str("Nowhere"), Real(1)}), -1);
  EXPECT_EQ(pscount, 0) << "nothing made";
  // With the second argument left out the system is not persistent, so it is marked to be
  // destroyed at room end. A plain part_system_create below leaves that mark off.
  int s = static_cast<int>(Call("part_system_create_layer", {test_values::Str("Sparks")}));
  ASSERT_GE(s, 0);
  EXPECT_EQ(Call("part_system_get_layer", {Real(s)}), layer->m_id);
  EXPECT_TRUE(ParticleSystem_Get(s)->destroyAtRoomEnd) << "not persistent without the argument";
  int d = static_cast<int>(Call("part_system_create"));
  EXPECT_FALSE(ParticleSystem_Get(d)->destroyAtRoomEnd);
  EXPECT_EQ(Call("part_system_get_layer", {Real(d)}), -1);
  // This -1 does not mean failure: the next call shows that the system has moved to the layer.
  EXPECT_EQ(Call("part_system_layer", {Real(d), Real(layer->m_id)}), -1);
  EXPECT_EQ(Call("part_system_get_layer", {Real(d)}), layer->m_id);
  CLayer* on = nullptr;
  // The element lookup also reports the layer holding the element, which proves the system really
  // sits there and doesn't merely remember the layer's id.
  ASSERT_NE(CLayerManager::GetElementFromID(&room_, ParticleSystem_Get(d)->elementId, &on), nullptr);
  EXPECT_EQ(on, layer);
}

// Layer lookups read the room the layer built-ins target: a room resource
// while one is set (its layers, not the running room's), the running room
// again after the reset or when the target names no room.
TEST_F(ParticleBuiltins, LayerLookupsFollowTheLayerTargetRoom) {
  Register(true);
  CLayerManager::Init();
  Room_Init();
  Room_Install();
  Run_Room = &room_;
  CLayer* sparks = CLayerManager::AddLayer(&room_, 300, "Sparks");
  int other = Room_Add();
  CRoom* resource = Room_Data(other);
  ASSERT_NE(resource, nullptr);
  CLayer* far = CLayerManager::AddLayer(resource, 400, "Far");
  ASSERT_NE(far, nullptr);
  // From here on names and ids are looked up in the resource room, while Run_Room stays the room
  // in which elements are placed.
  CLayerManager::m_nTargetRoom = other;

  EXPECT_EQ(Call("part_system_create_layer", {test_values::Str("Sparks"), Real(1)}), -1)
      << "the target room has no such layer";
  // The same rule holds below the built-ins: an id that only the running room knows is refused as
  // well.
  EXPECT_EQ(ParticleSystem_Create(sparks->m_id, true), -1);
  EXPECT_EQ(pscount, 0) << "nothing made";

  // Found in the target room, placed by depth in the running room.
  int s = static_cast<int>(Call("part_system_create_layer", {test_values::Str("Far"), Real(1)}));
  ASSERT_GE(s, 0);
  EXPECT_EQ(ParticleSystem_GetLayer(s), far->m_id);
  CLayer* on = nullptr;
  ASSERT_NE(CLayerManager::GetElementFromID(&room_, ParticleSystem_Get(s)->elementId, &on), nullptr);
  // The system reports the id of Far, yet its element sits on a running-room layer at depth 0, not
  // at Far's 400. The resource room gets no element.
  EXPECT_EQ(on->m_depth, 0);
  EXPECT_EQ(CLayerManager::GetElementFromID(resource, ParticleSystem_Get(s)->elementId), nullptr);
  int direct = ParticleSystem_Create(far->m_id, false);
  ASSERT_GE(direct, 0);
  EXPECT_EQ(ParticleSystem_GetLayer(direct), far->m_id);

  // part_system_layer: a layer of the target room is taken (placed by depth
  // here), one only the running room has is not found.
  int d = static_cast<int>(Call("part_system_create"));
  // Depth 25 is set before the move so that the placement can be told from the default: the
  // element must end up on a layer of depth 25.
  Call("part_system_depth", {Real(d), Real(25)});
  EXPECT_EQ(Call("part_system_layer", {Real(d), test_values::Str("Sparks")}), -1);
  EXPECT_EQ(ParticleSystem_GetLayer(d), -1);
  // The lower-case name still finds the layer "Far", so names match without regard to case.
  Call("part_system_layer", {Real(d), test_values::Str("far")});
  EXPECT_EQ(ParticleSystem_GetLayer(d), far->m_id);
  ASSERT_NE(CLayerManager::GetElementFromID(&room_, ParticleSystem_Get(d)->elementId, &on), nullptr);
  EXPECT_EQ(on->m_depth, 25);

  // A target that names no room, and the reset: the running room again.
  for (int target : {1000, -1}) {
    CLayerManager::m_nTargetRoom = target;
    int t = static_cast<int>(Call("part_system_create_layer", {test_values::Str("Sparks")}));
    ASSERT_GE(t, 0) << target;
    ASSERT_NE(CLayerManager::GetElementFromID(&room_, ParticleSystem_Get(t)->elementId, &on), nullptr);
    EXPECT_EQ(on, sparks) << target;
    EXPECT_EQ(Call("part_system_create_layer", {test_values::Str("Far")}), -1) << target;
    // The system d last reported Far's id; moving it by numeric id shows that id lookups return to
    // the running room too.
    Call("part_system_layer", {Real(d), Real(sparks->m_id)});
    EXPECT_EQ(ParticleSystem_GetLayer(d), sparks->m_id) << target;
  }
}

}  // namespace
