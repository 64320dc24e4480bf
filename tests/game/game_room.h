// game_room.h -- a headless fixture room of the game itself: the built data
// file loaded with its real object table and the game's compiled code, the
// room started, the world controller and the camera given the state their
// Create events give them, and helpers that create instances, set and read
// their variables and call the game's scripts.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/app/room_switch.h"
#include "engine/builtins/variables_registration.h"
#include "engine/core/random.h"
#include "engine/gfx/device.h"
#include "engine/gfx/surface.h"
#include "engine/object/instance.h"
#include "engine/object/collision.h"
#include "engine/sprite/text.h"
#include "game/common/scripts.h"
#include "game/physics/physics_support.h"
#include "game/link/game_link.h"
#include "tests/support/script_errors.h"
#include "tests/support/written_game.h"

extern LinkFunctionRecord g_FUNC_ds_map_create;

namespace gametest {

using namespace game_ids;

// The game's link record with the world controller's events on the
// placeholder: the room starts without the level, for tests that build
// their own bodies on empty registries. A world whose Create never ran
// holds the state a test gives it and does nothing of its own each step
// and frame (no goals, wind, culling, music or ground pass).
inline void InitLLVMWithoutLevel(SLLVMVars* record) {
  Game_InitLLVM(record);
  for (uint32_t i = 0; i < record->nCompiledFunctions; ++i)
    if (std::string(record->pOSLFuncs[i].pName).rfind("osl_Object_world_", 0) == 0)
      BindEvent(record->pOSLFuncs[i], record->pOSLFuncs[i].pName, nullptr);
}

class GameRoom : public ::testing::Test {
 protected:
  // True for a fixture whose room starts as the game does: the world's
  // Create builds the whole level and gives every world variable its value.
  virtual bool BuildsLevel() const { return false; }
  // The data file the room starts from: the build's game file, unless a
  // fixture writes one whose room places more.
  virtual std::vector<uint8_t> GameImage() const {
    std::ifstream in(TUFFET_GAME_FILE, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Runs once the engine is started, before the game's data file is read.
  virtual void BeforeLoad() {}
  // Runs once the game is loaded, right before its room starts.
  virtual void BeforeRoomStarts() {}
  // Fills the link record the room runs with.
  using RecordInit = void (*)(SLLVMVars*);
  virtual RecordInit LinkRecord() const { return BuildsLevel() ? Game_InitLLVM : InitLLVMWithoutLevel; }

  void SetUp() override {
    // Each case starts as a fresh process would: no script error pending
    // from an earlier case, the random generator as the engine starts it.
    test_errors::TakeLastErrorMessage();
    InitRandom(0);
    ChangeToOldPoly(false);
    written_game::Start(LinkRecord());
    written_game::LeaveSoundOut();
    INITIALIZE_Variable_BuiltIn();
    BeforeLoad();
    image_ = GameImage();
    ASSERT_FALSE(image_.empty()) << TUFFET_GAME_FILE;
    ASSERT_TRUE(written_game::LoadInWindow(image_));
    Variable_Global_Init();
    BeforeRoomStarts();
    Run_Start();
    ASSERT_TRUE(Run_Running);
    camera_ = FirstOf(kObject_o_camera);
    world_ = FirstOf(kObject_world);
    ASSERT_GT(camera_, 0);
    ASSERT_GT(world_, 0);
    if (!BuildsLevel()) InitWorld();
    SetCamera(0, 0, 0, 0, 1, 1, 1);
    self_ = Make(kObject_object113, 0, 0);
    game::Set(self_, kSlot_camera, camera_);
  }
  void TearDown() override {
    written_game::LeaveFullScreen();
    Run_EndGame();
    Run_FreeRooms();
    // A stepped room drew its frame into surfaces of its own.
    GR_Surface_FreeAll();
    FINALIZE_Collision();
    // The device's textures read the game's image, which goes with the
    // fixture: they go now, as the shutdown ends them (the text layer lets go
    // of the debug font first), not at the next case's device start.
    FINALIZE_Graphics_Text();
    GR_D3D_End();
  }

  static int FirstOf(int object) {
    int found = -1;
    SWithIterator it;
    CInstance* s = nullptr;
    CInstance* o = nullptr;
    if (QXOSL_NewWithIterator(&it, &s, &o, object) > 0) found = game::SelfId(s);
    QXOSL_DeleteWithIterator(&it, &s, &o);
    return found;
  }

  // The state the world controller's Create event gives its batches, its
  // collider registry and its culled record.
  void InitWorld() {
    using game::kWorld;
    game::Set(kWorld, kSlot_shadow_balls, 0);
    for (int slot : {kSlot_shadow_bal_x, kSlot_shadow_bal_y, kSlot_shadow_bal_z, kSlot_shadow_bal_r,
                     kSlot_shadow_bal_bezier})
      game::SetAt(kWorld, slot, 0, 0);
    game::Set(kWorld, kSlot_shadow_lines, 0);
    for (int slot : {kSlot_shadow_line_x1, kSlot_shadow_line_y1, kSlot_shadow_line_z1, kSlot_shadow_line_x2,
                     kSlot_shadow_line_y2, kSlot_shadow_line_z2, kSlot_shadow_line_w})
      game::SetAt(kWorld, slot, 0, 0);
    for (auto [list, count] : {std::pair{kSlot_ball_obj, kSlot_ball_count}, {kSlot_capsule_obj, kSlot_capsule_count},
                               {kSlot_static_ball_obj, kSlot_static_ball_count},
                               {kSlot_static_capsule_obj, kSlot_static_capsule_count},
                               {kSlot_misc_collider, kSlot_misc_collider_count},
                               {kSlot_culled_obj, kSlot_culled_obj_count}}) {
      game::Set(kWorld, count, 0);
      game::SetAt(kWorld, list, 0, game::kNoone);
    }
    game::Set(kWorld, kSlot_ball_collision_counter, 0);
    game::Set(kWorld, kSlot_capsule_collision_counter, 0);
    game::Set(kWorld, kSlot_cull_dict, game::Builtin(Self(), nullptr, g_FUNC_ds_map_create, {}));
    game::Set(kWorld, kSlot_should_cull, 0);
  }

  // The camera at (x, y, z), turned by rotation degrees and tilted by
  // pitch degrees, as its Step sets its matrix and scales.
  void SetCamera(double x, double y, double z, double rotation, double zoom, double yscale, double zscale,
                 double width = 480, double height = 270) {
    game::SetBuiltin(camera_, g_VAR_x, x);
    game::SetBuiltin(camera_, g_VAR_y, y);
    game::Set(camera_, kSlot_z, z);
    double r = rotation * 3.14159265358979323846 / 180;
    game::Set(camera_, kSlot_m00, std::cos(r));
    game::Set(camera_, kSlot_m10, std::sin(r));
    game::Set(camera_, kSlot_m01, -std::sin(r));
    game::Set(camera_, kSlot_m11, std::cos(r));
    game::Set(camera_, kSlot_zoom, zoom);
    game::Set(camera_, kSlot_yscale, yscale);
    game::Set(camera_, kSlot_zscale, zscale);
    game::Set(camera_, kSlot_width, width);
    game::Set(camera_, kSlot_height, height);
  }
  // Exact matrix entries (for turns where cos and sin are whole numbers).
  void SetCameraMatrix(double m00, double m01, double m10, double m11) {
    game::Set(camera_, kSlot_m00, m00);
    game::Set(camera_, kSlot_m01, m01);
    game::Set(camera_, kSlot_m10, m10);
    game::Set(camera_, kSlot_m11, m11);
  }

  // An instance of the object at (x, y); its Create event runs.
  static int Make(int object, double x, double y) { return QXOSL_instance_create(static_cast<float>(x), static_cast<float>(y), object); }
  // The same, then put at exactly (x, y) whatever its Create did, drawing
  // and measured for the fixture's camera.
  int MakeAt(int object, double x, double y) {
    int id = Make(object, x, y);
    game::SetBuiltin(id, g_VAR_x, x);
    game::SetBuiltin(id, g_VAR_y, y);
    game::Set(id, kSlot_camera, camera_);
    return id;
  }
  // An instance put at (x, y) and height z with its three speeds zero.
  static void PutAtRest(int id, double x, double y, double z) {
    game::SetBuiltin(id, g_VAR_x, x);
    game::SetBuiltin(id, g_VAR_y, y);
    game::Set(id, kSlot_z, z);
    for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) game::Set(id, slot, 0);
  }
  // A node: position, height, velocities zero, mass and radius.
  static int Node(int object, double x, double y, double z, double mass = 10, double radius = 0) {
    int id = Make(object, x, y);
    PutAtRest(id, x, y, z);
    game::Set(id, kSlot_mass, mass);
    game::Set(id, kSlot_radius, radius);
    game::Set(id, kSlot_is_static, 0);
    game::Set(id, kSlot_should_cull, 1);
    game::Set(id, kSlot_ignore_list_length, 0);
    game::SetAt(id, kSlot_ignore_list, 0, game::kNoone);
    return id;
  }
  // A beam from a to b: its capsule end (an obj_capsule) and its ander end.
  static int Beam(game::Vec3 a, game::Vec3 b, double radius = 5, double mass = 10, double anderMass = 10) {
    int c = Node(kObject_obj_capsule, a.x, a.y, a.z, mass, radius);
    int e = Node(kObject_obj_moveable, b.x, b.y, b.z, anderMass, radius);
    game::Set(c, kSlot_ander, e);
    game::Set(c, kSlot_connect_list_length, 0);
    game::Set(c, kSlot_my_cons_count, 0);
    game::SetAt(c, kSlot_connections_capsules, 0, game::kNoone);
    game::SetAt(c, kSlot_my_cons, 0, game::kNoone);
    return c;
  }
  static game::Vec3 Velocity(int id) {
    return {game::Get(id, kSlot_hspd), game::Get(id, kSlot_vspd), game::Get(id, kSlot_zspd)};
  }

  CInstance* Self() const { return Instance_Find(self_); }
  // Calls a script with self_ as self and number arguments; its result.
  double Call(TCompiledScript script, std::initializer_list<double> numbers) {
    return game::Script(script, Self(), Self(), numbers);
  }
  // The same with a list of numbers, as many as the list holds; the result
  // starts as 99 so that a script's own result shows.
  double CallList(TCompiledScript script, const std::vector<double>& numbers) {
    std::vector<QXRValue> values(numbers.begin(), numbers.end());
    std::vector<QXRValue*> args;
    for (QXRValue& v : values) args.push_back(&v);
    QXRValue result(99.0);
    script(Self(), Self(), result, static_cast<int>(args.size()), args.data());
    return REAL_RValue_Ex(&result);
  }
  double Res(int slot) const { return game::Get(self_, slot); }
  static void ExpectVelocity(int id, game::Vec3 want, double tolerance = 1e-9) {
    game::Vec3 v = Velocity(id);
    EXPECT_NEAR(v.x, want.x, tolerance);
    EXPECT_NEAR(v.y, want.y, tolerance);
    EXPECT_NEAR(v.z, want.z, tolerance);
  }

  std::vector<uint8_t> image_;
  int camera_ = -1, world_ = -1, self_ = -1;
};

}  // namespace gametest
