// world_end_test.cpp -- the world at the end of the game: its Game End
// gives back the shadow surface and both maps (twice without harm), the
// debug key R restarts the game only in the editor's debug mode, the mission
// message shows only while its flag is set, and the empty mission scripts
// answer 0 whatever they are given.
#include <optional>

#include "engine/app/frame_loop.h"
#include "engine/app/startup.h"
#include "engine/core/function_table.h"
#include "engine/sprite/text.h"
#include "game/kit/camera_view.h"
#include "game/kit/kit_scripts.h"
#include "game/world/world_support.h"
#include "tests/app/input_test_events.h"
#include "tests/game/kit/kit_draws.h"
#include "tests/game/sound_log.h"
#include "tests/support/script_errors.h"

// Tests the world's closing and restarting from two sides. The WorldEnd tests call the world's
// Game End and drawing events, and the mission scripts, directly, then look at the maps, the
// surface, the recorded draws and the text settings. The WorldRestart test builds the level and
// sends real key events through the shell's step, because a restart is carried out there and not
// inside the event that asks for it. Maps are examined through engine functions found by name.
void osl_Object_world_Other_3(CInstance* self, CInstance* other);
void osl_Object_world_Draw_73(CInstance* self, CInstance* other);
GAME_SCRIPT(check_letter_requirement);
GAME_SCRIPT(spawn_letter_for_level);
GAME_SCRIPT(buurman_go_to_mission);
GAME_SCRIPT(handle_missions_old);
GAME_SCRIPT(start_level);

namespace {

using namespace gametest;
using game::kNoone;
using game::kWorld;

// ds_exists(id, kind) for a map.
bool MapExists(CInstance* self, double map) {
  int index = -1;
  EXPECT_TRUE(Code_Function_Find("ds_exists", &index));
  QXRValue m(map), kind(1.0), result;  // kind 1: a map
  QXRValue* args[] = {&m, &kind};
  QXOSL_CallLegacyFunction(self, self, result, 2, index, args);
  return REAL_RValue_Ex(&result) > 0.5;
}

class WorldEnd : public KitDraws {};

// The level map and the surface are made here and handed to the world through its slots; the cull
// map is the one the world already has.
TEST_F(WorldEnd, GameEndGivesBackTheSurfaceAndBothMapsAndCanRunTwice) {
  double level = game::Builtin(Self(), Self(), g_FUNC_ds_map_create, {});
  game::Set(kWorld, kSlot_level_obj, level);
  double cull = game::Get(kWorld, kSlot_cull_dict);
  double surface = game::Builtin(Self(), Self(), g_FUNC_surface_create, {32, 32});
  game::Set(kWorld, kSlot_shadow_surface, surface);
  ASSERT_TRUE(MapExists(Self(), level) && MapExists(Self(), cull));
  // The second pass meets a world whose maps and surface are already gone, and must leave them so
  // without failing.
  for (int run = 0; run < 2; ++run) {
    osl_Object_world_Other_3(Instance_Find(world_), Instance_Find(world_));
    EXPECT_FALSE(MapExists(Self(), level));
    EXPECT_FALSE(MapExists(Self(), cull));
    EXPECT_FALSE(game::Truthy(game::Builtin(Self(), Self(), g_FUNC_surface_exists, {surface})));
  }
}

TEST_F(WorldEnd, TheMissionMessageShowsOnlyWhileItsFlagIsSet) {
  CInstance* world = Instance_Find(world_);
  QXOSL_draw_set_font(0);  // the event draws in the current font
  game::Set(kWorld, kSlot_cur_mission_completed, 0);
  // Set to known values first, so that the checks after the call can tell that an event with
  // nothing to show leaves alignment and colour alone.
  QXOSL_draw_set_halign(0);
  QXOSL_draw_set_valign(0);
  EXPECT_TRUE(Drawn([&] { osl_Object_world_Draw_73(world, world); }).empty());
  EXPECT_EQ(Graphics_Text::halign, 0);
  EXPECT_EQ(Graphics_Text::valign, 0);
  EXPECT_EQ(game::DrawColour(Self(), Self()), kColour);
  // The full size is kept aside, since the loop overwrites the view: both sizes are taken from it
  // and do not build on each other.
  double w = game::ViewElement0(world, g_VAR_view_wview), h = game::ViewElement0(world, g_VAR_view_hview);
  // With a view of 640 by 480, size 0.5 puts the text at (160, 120) and size 1 at (320, 240),
  // while its scale stays 2. A fixed position would fail one of the two.
  for (double size : {1.0, 0.5}) {  // the text follows the view's size
    game::SetViewElement0(world, g_VAR_view_wview, w * size);
    game::SetViewElement0(world, g_VAR_view_hview, h * size);
    QXOSL_draw_set_halign(1);
    QXOSL_draw_set_valign(1);
    QXOSL_draw_set_colour(0);
    // The reference is drawn with the settings the event is expected to choose for itself:
    // alignment 1 both ways and colour 0.
    std::vector<RecordedDraw> want = Drawn([&] {
      QXOSL_draw_text_transformed(static_cast<float>(w * size / 2), static_cast<float>(h * size / 2),
                                  "thanks neighbour", 2, 2, 0);
    });
    // Guards the comparison: two empty lists would match and prove nothing.
    ASSERT_FALSE(want.empty());
    // Deliberately different from the reference settings, so the draws match only if the event
    // sets alignment and colour itself.
    QXOSL_draw_set_halign(0);
    QXOSL_draw_set_valign(2);
    QXOSL_draw_set_colour(kColour);
    game::Set(kWorld, kSlot_cur_mission_completed, 1);
    ExpectSameDraws(Drawn([&] { osl_Object_world_Draw_73(world, world); }), want);
    // The event does not put the earlier settings back; what it chose stays in force for whatever
    // draws next.
    EXPECT_EQ(Graphics_Text::halign, 1);
    EXPECT_EQ(Graphics_Text::valign, 1);
    EXPECT_EQ(game::DrawColour(Self(), Self()), 0);
  }
}

// Each script is run in two ways: its compiled function with none, one and three arguments, and
// its script number with none. This covers the function and its place in the script table.
TEST_F(WorldEnd, TheEmptyMissionScriptsAnswerZeroForAnyArguments) {
  TCompiledScript scripts[] = {osl_Script_check_letter_requirement, osl_Script_spawn_letter_for_level,
                               osl_Script_buurman_go_to_mission, osl_Script_handle_missions_old,
                               osl_Script_start_level};
  // Written out as numbers so that a shift in the script constants is noticed; 146 and 148 are not
  // among them.
  const int indices[] = {143, 144, 145, 147, 149};
  const int ids[] = {kScript_check_letter_requirement, kScript_spawn_letter_for_level,
                     kScript_buurman_go_to_mission, kScript_handle_missions_old, kScript_start_level};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ids[i], indices[i]);
    for (const std::vector<double>& args : {std::vector<double>{}, {7}, {1, 2, 3}}) {
      EXPECT_EQ(CallList(scripts[i], args), 0) << indices[i];
      EXPECT_EQ(game::ScriptAt(indices[i], Self(), Self(), {}), 0);
    }
  }
}

// The game as it starts, stepped as the shell steps it: messages, a step
// and the room change the step asked for.
class WorldRestart : public GameRoom {
 protected:
  bool BuildsLevel() const override { return true; }
  void BeforeRoomStarts() override {
    // In place before the level is built, so it is already there for whatever the level's creation
    // does.
    sounds_.emplace();
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorSettings.noErrorWindow = true;
  }
  void TearDown() override {
    // Takes in the whole test: an error message left by any of its steps, the restart included,
    // fails it here.
    EXPECT_EQ(test_errors::TakeLastErrorMessage(), "");
    sounds_.reset();
    GameRoom::TearDown();
  }
  // Press and release each get a step of their own. The release leaves the key up, so that the
  // next call is a fresh press and not a key still held.
  static void PressR() {
    Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_R, SDLK_r));
    SingleStep();
    Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_R, SDLK_r));
    SingleStep();
  }
  static double MapSize(double map) {
    int index = -1;
    EXPECT_TRUE(Code_Function_Find("ds_map_size", &index));
    QXRValue m(map), size;
    QXRValue* args[] = {&m};
    QXOSL_CallLegacyFunction(nullptr, nullptr, size, 1, index, args);
    return REAL_RValue_Ex(&size);
  }
  std::optional<SoundLog> sounds_;
};

TEST_F(WorldRestart, TheKeyRRestartsTheGameOnlyInTheEditorsDebugMode) {
  // A marker: 5 stays as long as the world is not created anew, and a restart replaces it with the
  // count of apples.
  game::SetGlobal(kSlot_appels, 5);
  double level = game::Get(kWorld, kSlot_level_obj);
  PressR();
  EXPECT_EQ(FirstOf(kObject_world), world_) << "no restart while the debug mode is off";
  // The world's Game End would have given this map back, so finding it alive also speaks against a
  // restart.
  EXPECT_TRUE(MapExists(Self(), level));
  EXPECT_EQ(game::GetGlobal(kSlot_appels), 5);

  game::Set(FirstOf(kObject_editor), kSlot_is_active, 1);
  PressR();
  // From here the world is looked up afresh, because world_ still holds the id from before the
  // restart.
  ASSERT_GT(FirstOf(kObject_world), 0);
  // The new world's Create starts the count again; the level's apples count in.
  EXPECT_EQ(game::GetGlobal(kSlot_appels), game::Builtin(Self(), Self(), g_FUNC_instance_number, {double(kObject_obj_apple)}));
  // It was set to 1 just above, so 0 can only come from the editor having been set up again.
  EXPECT_EQ(game::Get(FirstOf(kObject_editor), kSlot_is_active), 0) << "a new editor";
  EXPECT_EQ(MapSize(game::Get(kWorld, kSlot_level_obj)), 7) << "fresh maps";
  EXPECT_EQ(MapSize(game::Get(kWorld, kSlot_cull_dict)), 0);
  // The count for one build of the level; records added on top of the old ones would give 1228.
  EXPECT_EQ(game::Get(FirstOf(kObject_editor), kSlot_created_obj_count), 614);
}

}  // namespace
