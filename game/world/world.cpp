// world.cpp -- the world controller's Create event, which resets the
// game-wide state and builds the level, and its Draw event, which draws
// nothing (so the engine does not draw the world's sprite either).
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

// Order matters here: the registry, the shadow batch and the maps are set up before the level is
// built, because placed objects write into them as they are created. The set-up of named
// placements comes last, since it looks up what the build recorded.
void osl_Object_world_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_world_Create_0");
  // The level editor first: every placement records itself in it.
  trace.Line(1);
  QXOSL_instance_create(0, 0, kObject_editor);
  QXOSL_instance_create(0, 0, kObject_obj_windstreakspawner);
  QXOSL_instance_create(0, 0, kObject_obj_blaadjes);
  trace.Line(2);
  SelfSet(self, kSlot_should_cull, 0);
  trace.Line(3);
  CallIfOffered(self, other, g_FUNC_audio_master_gain, {10});
  trace.Line(4);
  for (int slot : {kSlot_player_trees_made, kSlot_treasure_maps_spawned, kSlot_waypoint_count, kSlot_appels})
    SetGlobal(slot, 0);
  trace.Line(5);
  SelfSet(self, kSlot_appel_spawn_timer, 0);
  SelfSet(self, kSlot_cull_timer, 0);
  // clear_objects destroys every instance without this mark, so the world outlives the emptying
  // and its registry can then be reset in place.
  SelfSet(self, kSlot_dont_clear, 1);
  // The dynamic part of the collider registry.
  trace.Line(6);
  // Only entries below the count are live. Writing kNoone at index 0 makes the list an array from
  // the start without adding an entry; clear_objects returns to this same state.
  SelfSet(self, kSlot_ball_count, 0);
  SelfSetAt(self, kSlot_ball_obj, 0, kNoone);
  SelfSet(self, kSlot_ball_collision_counter, 0);
  SelfSet(self, kSlot_capsule_count, 0);
  SelfSetAt(self, kSlot_capsule_obj, 0, kNoone);
  SelfSet(self, kSlot_capsule_collision_counter, 0);
  trace.Line(7);
  // Drawn before the level is built, as create_obj reseeds the generator for each placement.
  SelfSet(self, kSlot_wind_dir, QXOSL_random(360));
  SelfSet(self, kSlot_wind_rot, QXOSL_random(360));
  // The static part of the registry and the culling lists.
  trace.Line(8);
  for (auto [count, list] : {std::pair{kSlot_static_ball_count, kSlot_static_ball_obj},
                             {kSlot_static_capsule_count, kSlot_static_capsule_obj},
                             {kSlot_misc_collider_count, kSlot_misc_collider},
                             {kSlot_culled_obj_count, kSlot_culled_obj}}) {
    SelfSet(self, count, 0);
    SelfSetAt(self, list, 0, kNoone);
  }
  trace.Line(9);
  SelfSet(self, kSlot_cull_start_index, 0);
  SelfSet(self, kSlot_uncull_start_index, 0);
  // The shadow batch.
  trace.Line(10);
  // DrawBatch reads entries below the counts and sets both back to 0, so the zeros written at
  // index 0 are never drawn.
  SelfSet(self, kSlot_shadow_balls, 0);
  for (int slot : {kSlot_shadow_bal_x, kSlot_shadow_bal_y, kSlot_shadow_bal_z, kSlot_shadow_bal_r,
                   kSlot_shadow_bal_bezier})
    SelfSetAt(self, slot, 0, 0);
  SelfSet(self, kSlot_shadow_lines, 0);
  for (int slot : {kSlot_shadow_line_x1, kSlot_shadow_line_y1, kSlot_shadow_line_z1, kSlot_shadow_line_x2,
                   kSlot_shadow_line_y2, kSlot_shadow_line_z2, kSlot_shadow_line_w})
    SelfSetAt(self, slot, 0, 0);
  trace.Line(11);
  for (const LinkVariableRecord* size : {&g_VAR_room_width, &g_VAR_room_height}) {
    QXRValue one(1.0);
    Variable_SetValue_Direct(self, size->id, ARRAY_INDEX_NONE, &one);
  }
  trace.Line(12);
  // Must exist before world_create: create_obj enters each placement with a non-empty name here,
  // and world_init finds the signs and the sheep through it.
  SelfSet(self, kSlot_level_obj, Builtin(self, other, g_FUNC_ds_map_create, {}));
  SelfSet(self, kSlot_cull_dict, Builtin(self, other, g_FUNC_ds_map_create, {}));
  trace.Line(13);
  SelfSet(self, kSlot_cur_mission_completed, 0);
  // The level: its placed objects' Create events run now and register.
  trace.Line(14);
  // Each row seeds the generator with x + y * 5000, so one at (100, 20) uses 100100. Resetting the
  // counts after this call would lose what the objects registered.
  ScriptAt(kScript_world_create, self, other, {});
  trace.Line(15);
  // kNoone names no surface, so KeptSurface creates one of the view's size at the first Draw Begin
  // that needs it.
  SelfSet(self, kSlot_shadow_surface, kNoone);
  SelfSet(self, kSlot_shadow_copy, kNoone);
  trace.Line(16);
  SelfSet(self, kSlot_no_cull_frames, 30);
  SelfSet(self, kSlot_culling_enabled, 1);
  trace.Line(17);
  ScriptAt(kScript_grass_update, self, other, {1});
  // The missions in their order: apples, football, garden.
  trace.Line(18);
  SelfSet(self, kSlot_mission_complete_timer, 0);
  SelfSet(self, kSlot_active_mission, kNoone);
  SelfSet(self, kSlot_mission_count, 0);
  SelfSetAt(self, kSlot_missions, 0, kNoone);
  // Each pass appends at the current count: the first overwrites the kNoone at index 0, and the
  // three end at indexes 0 to 2 with a count of 3.
  for (int mission : {kScript_mission_apples, kScript_mission_voetbal, kScript_mission_tuin}) {
    int n = static_cast<int>(SelfGet(self, kSlot_mission_count));
    SelfSetAt(self, kSlot_missions, n, mission);
    SelfSet(self, kSlot_mission_count, n + 1);
  }
  // Runs after the appends because it takes its length from the count, giving each mission a
  // cleared flag at its own index.
  for (int i = 0; Below(i, SelfGet(self, kSlot_mission_count)); ++i) SelfSetAt(self, kSlot_mission_completed_arr, i, 0);
  // The looping background sound; its voice is not kept.
  trace.Line(19);
  ScriptAt(kScript_sound, self, other, {14, 1, 0.1, 1});
  trace.Line(20);
  // Volume and target start equal, so nothing fades until Step picks a track. Its first step then
  // goes from 0 to 0.05 * 0.025 = 0.00125.
  for (auto [vol, target] : {std::pair{kSlot_normal_music_vol, kSlot_target_normal_music_vol},
                             {kSlot_forest_music_vol, kSlot_target_forest_music_vol},
                             {kSlot_orchard_music_vol, kSlot_target_orchard_music_vol}}) {
    SelfSet(self, vol, 0);
    SelfSet(self, target, SelfGet(self, vol));
  }
  SelfSet(self, kSlot_music_on, 1);
  trace.Line(21);
  for (int flag : {kSlot_sheep_pen_completed, kSlot_skelter_completed, kSlot_house_completed, kSlot_orchard_completed})
    SelfSet(self, flag, 0);
  trace.Line(22);
  // While any of the three voices is kNoone, Step still eases the volumes but returns before
  // setting a gain.
  for (int music : {kSlot_normal_music, kSlot_forest_music, kSlot_orchard_music}) SelfSet(self, music, kNoone);
  trace.Line(23);
  ScriptAt(kScript_check_goals, self, other, {});
  trace.Line(24);
  ScriptAt(kScript_find_camera, self, other, {});
  trace.Line(25);
  // Names without an entry in the map are skipped. Only trees that exist by now are set fully
  // grown.
  ScriptAt(kScript_world_init, self, other, {});
}

// The world's visible output comes from its Draw Begin event, osl_Object_world_Draw_72.
void osl_Object_world_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_world_Draw_0");
  (void)self;
  (void)other;
}
