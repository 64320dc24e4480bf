// scripts.h -- the compiled scripts of the drawing kit and the physics that
// other game code calls directly (same self and other), by the names of
// their code entries.
#pragma once

#include "game/common/script_support.h"

#define GAME_SCRIPT(name) QXRValue& osl_Script_##name(CInstance* self, CInstance* other, QXRValue& result, int argc, QXRValue** args)

// Projection, depth and colour.
GAME_SCRIPT(world_pos_to_screen_pos);
GAME_SCRIPT(screen_pos_to_world_pos);
GAME_SCRIPT(position_to_depth);
GAME_SCRIPT(color_hex);
// World circles, lines and sprites.
GAME_SCRIPT(circle);
GAME_SCRIPT(circle_half);
GAME_SCRIPT(circle_half_hires);
GAME_SCRIPT(line);
GAME_SCRIPT(line_rounded);
GAME_SCRIPT(sprite);
GAME_SCRIPT(sprite_screen);
GAME_SCRIPT(draw_shadow);
// Scalar and point scripts.
GAME_SCRIPT(sqrt_);
GAME_SCRIPT(getsign);
GAME_SCRIPT(dot);
GAME_SCRIPT(point_dist);
GAME_SCRIPT(point_dist_3d);
GAME_SCRIPT(point_dist_squared);
GAME_SCRIPT(point_dist_3d_squared);
GAME_SCRIPT(lerp_angle);
GAME_SCRIPT(ease);
GAME_SCRIPT(sagitta);
GAME_SCRIPT(instance_nth_nearest);
GAME_SCRIPT(instance_exists_real);
// Segments.
GAME_SCRIPT(point_line_distance_3d_squared);
GAME_SCRIPT(point_line_distance_3d);
GAME_SCRIPT(point_line_projection_3d);
GAME_SCRIPT(point_line_distance_2d_squared);
GAME_SCRIPT(line_line_distance_3d_squared);
GAME_SCRIPT(sphere_line_collision);
GAME_SCRIPT(is_in_polygon);
// Springs.
GAME_SCRIPT(spring);
GAME_SCRIPT(spring_to_point);
GAME_SCRIPT(spring_node);
GAME_SCRIPT(spring_node_to_point);
GAME_SCRIPT(spring_capsules);
GAME_SCRIPT(spring_capsule_ball);
GAME_SCRIPT(spring_capsule_to_point);
// Collisions.
GAME_SCRIPT(ball_ball_collision);
GAME_SCRIPT(cylinder_ball_collision);
GAME_SCRIPT(capsule_capsule_collision);
GAME_SCRIPT(capsule_ball_collision);
GAME_SCRIPT(cylinder_capsule_collision);
GAME_SCRIPT(slow_capsule);
// Ignore lists, connections, registry and culling.
GAME_SCRIPT(is_in_ignore_list);
GAME_SCRIPT(add_to_ignore_list);
GAME_SCRIPT(remove_from_ignore_list);
GAME_SCRIPT(connect_capsules);
GAME_SCRIPT(disconnect_capsules);
GAME_SCRIPT(remove_from_array);
GAME_SCRIPT(ds_list_contains);
GAME_SCRIPT(mark_as_static);
GAME_SCRIPT(unmark_as_static);
GAME_SCRIPT(cull_object);
GAME_SCRIPT(uncull_object);
GAME_SCRIPT(obj_is_culled);
GAME_SCRIPT(manage_culling);
// Push-outs from the level's edge and the fences.
GAME_SCRIPT(collide_boundary);
GAME_SCRIPT(collide_hek);
// Local frames of two-ended bodies.
GAME_SCRIPT(set_axes);
// The character's body frame and feet.
GAME_SCRIPT(man_set_positioning_vars);
GAME_SCRIPT(stap_voet);
// The character logic of both characters.
GAME_SCRIPT(man_logic);

namespace game {

// color_hex: an 0xRRGGBB colour as the engine's colour value.
inline double Hex(CInstance* self, CInstance* other, double rgb) {
  return Script(osl_Script_color_hex, self, other, {rgb});
}
inline double DepthAt(CInstance* self, CInstance* other, double x, double y, double z) {
  return Script(osl_Script_position_to_depth, self, other, {x, y, z});
}
// instance_exists_real: alive, or culled. Nothing can be culled before the
// world keeps its culled record, so until then only the living count.
inline bool ExistsReal(CInstance* self, CInstance* other, int target) {
  if (QXOSL_instance_exists(self, other, target)) return true;
  if (target == kNoone || GetOr(kWorld, game_ids::kSlot_cull_dict, -1) < 0) return false;
  return Truthy(Script(osl_Script_instance_exists_real, self, other, {static_cast<double>(target)}));
}

}  // namespace game
