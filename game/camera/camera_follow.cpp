// camera_follow.cpp -- the camera following play: which camera arena the
// player character is in, the arena target, the eased position, height,
// zoom, turn and tilt, and the intro, ending and second-character weights.
#include <algorithm>

#include "game/camera/camera.h"

using namespace game;
using namespace game_ids;

namespace {

double Ease(CInstance* self, CInstance* other, double a, double b, double t) {
  return Script(osl_Script_ease, self, other, {a, b, t});
}

double PointDist(CInstance* self, CInstance* other, double x1, double y1, double x2, double y2) {
  return Script(osl_Script_point_dist, self, other, {x1, y1, x2, y2});
}

// The point of the segment from an arena to its `next` nearest to the
// player character; the projection lands on the instance making the call.
void NearestOnSegment(CInstance* caller, CInstance* other, int arena, double manX, double manY, double* px,
                      double* py) {
  int next = static_cast<int>(Get(arena, kSlot_next));
  Script(osl_Script_point_line_distance_2d_squared, caller, other,
         {manX, manY, X(arena), Y(arena), X(next), Y(next), 1});
  *px = SelfGet(caller, kSlot_res_proj_x);
  *py = SelfGet(caller, kSlot_res_proj_y);
}

bool IsInstanceOf(CInstance* self, CInstance* other, int id, int object) {
  if (!QXOSL_instance_exists(self, other, id)) return false;
  double index = GetBuiltin(id, g_VAR_object_index);
  return Same(index, object) ||
         Truthy(Builtin(self, other, g_FUNC_object_is_ancestor, {index, static_cast<double>(object)}));
}

}  // namespace

namespace game {

void CameraFollow(CInstance* self, CInstance* other, bool debug) {
  int lastArena = static_cast<int>(SelfGet(self, kSlot_last_arena));
  if (!ExistsReal(self, other, lastArena)) SelfSet(self, kSlot_last_arena, kNoone);
  if (!ExistsReal(self, other, kObject_man) || debug) return;

  int man = FirstInstance(self, other, kObject_man);
  double manX = X(man), manY = Y(man);

  // 1. Entering an arena takes 50 units more than staying in it. An arena
  // that has vanished since the last step is not kept as the target.
  double margin = -50;
  int current = static_cast<int>(SelfGet(self, kSlot_current_arena));
  if (current != kNoone && ExistsReal(self, other, current)) {
    SelfSet(self, kSlot_last_arena, SelfGet(self, kSlot_current_arena));
    margin = 50;
  }
  SelfSet(self, kSlot_current_arena, kNoone);

  // 2. Circles and chain heads; the last match wins.
  double found = kNoone;
  With(self, other, kObject_camera_arena, [&](CInstance* s, CInstance* o) {
    if (!Same(SelfGet(s, kSlot_prev), kNoone)) return;
    int arena = SelfId(s);
    double px = X(arena), py = Y(arena);
    if (!Same(SelfGet(s, kSlot_next), kNoone)) NearestOnSegment(s, o, arena, manX, manY, &px, &py);
    if (Below(PointDist(s, o, px, py, manX, manY), SelfGet(s, kSlot_radius) + margin)) found = arena;
  });
  // 3. Near the mailbox the second line chain's head is the arena.
  if (Same(found, kNoone)) {
    With(self, other, kObject_obj_brievenbus_area, [&](CInstance* s, CInstance* o) {
      int area = SelfId(s);
      if (!Below(PointDist(s, o, manX, manY, X(area), Y(area)), SelfGet(s, kSlot_radius))) return;
      With(s, o, kObject_camera_arena_line_2, [&](CInstance* line, CInstance*) {
        if (Same(SelfGet(line, kSlot_prev), kNoone)) found = SelfId(line);
      });
    });
  }
  SelfSet(self, kSlot_current_arena, found);

  // 4. The look point, blended towards the intro and the ending points.
  double introLerp = SelfGet(self, kSlot_intro_lerp), eindeLerp = SelfGet(self, kSlot_einde_lerp);
  double ax = Ease(self, other, X(kObject_camera_angle_point), X(kObject_camera_intro_point), introLerp);
  double ay = Ease(self, other, Y(kObject_camera_angle_point), Y(kObject_camera_intro_point), introLerp);
  ax = Ease(self, other, ax, X(kObject_camera_einde_point), eindeLerp);
  ay = Ease(self, other, ay, Y(kObject_camera_einde_point), eindeLerp);
  // 5.-7. Targets, the character point and the intro target.
  double tx = 0, ty = 0, tz = 1.1;
  double half = SelfGet(self, kSlot_tamber_lerp) / 2;
  double cx = Lerp(manX, X(kObject_buurman), half);
  double cy = Lerp(manY, Y(kObject_buurman), half);
  double ix = X(kObject_obj_intro_arena) + 370, iy = Y(kObject_obj_intro_arena) + 250;
  // 8. The arena target follows the arena one step late.
  int last = static_cast<int>(SelfGet(self, kSlot_last_arena));
  if (last == kNoone) {
    tx = ix;
    ty = iy;
  } else {
    SelfSet(self, kSlot_in_intro, 0);
    tx = X(last);
    ty = Y(last);
    tz = Get(last, kSlot_zoom_targ);
    if (!Same(Get(last, kSlot_next), kNoone)) NearestOnSegment(self, other, last, manX, manY, &tx, &ty);
  }
  // 9. The go-kart blends faster.
  double k = 0.007;
  double staatOp = Get(man, kSlot_staat_op);
  if (!Same(staatOp, kNoone) && IsInstanceOf(self, other, static_cast<int>(staatOp), kObject_obj_skelter)) k = 0.012;
  // 10. The arena weight, not clamped.
  double w = SelfGet(self, kSlot_cam_lerp_t);
  bool titleOpen = !Below(SelfGet(self, kSlot_menu), 1);
  bool inArena = !Same(found, kNoone);
  if ((inArena || titleOpen) && Below(w, 1)) w += k;
  else if (!inArena && !titleOpen && Above(w, 0)) w -= k;
  SelfSet(self, kSlot_cam_lerp_t, w);
  // 11. North of the intro target the view is pulled towards it.
  if (QXOSL_instance_exists(self, other, kObject_obj_intro_arena) && Below(manY, iy)) {
    double f = Clamp(std::fabs(manY - iy) / 800, 0, 0.55);
    cy += (iy - cy) * f;
    cx += (ix - cx) * f;
  }
  // 12. The title menu looks at the intro target.
  if (Truthy(SelfGet(self, kSlot_menu))) {
    tx = ix;
    ty = iy;
  }
  // 13.-15. Position, height and zoom.
  double x = Ease(self, other, cx, Lerp(cx, tx, 0.5), w);
  double y = Ease(self, other, cy, Lerp(cy, ty, 0.5), w);
  SelfSetBuiltin(self, g_VAR_x, x);
  SelfSetBuiltin(self, g_VAR_y, y);
  x = SelfBuiltin(self, g_VAR_x);
  y = SelfBuiltin(self, g_VAR_y);
  introLerp = SelfGet(self, kSlot_intro_lerp);
  double z = Ease(self, other, 40, Ease(self, other, 80, 120, introLerp), w);
  SelfSet(self, kSlot_z, z);
  SelfSet(self, kSlot_game_zoom, Ease(self, other, 1.1, tz, w));
  // 16. The turn keeps the look point straight below the view centre.
  double rotation = SelfGet(self, kSlot_rotation);
  double target = 90 - QXOSL_point_direction(static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(x),
                                             static_cast<float>(y));
  rotation += Script(osl_Script_lerp_angle, self, other, {rotation, target, 1});
  SelfSet(self, kSlot_rotation, rotation);
  // 17. The tilt looks down 25 degrees past a point h high seen from d away.
  double h = Ease(self, other, 200, 300, introLerp);
  double d = std::max(PointDist(self, other, ax, ay, x, y), 600.0);
  double pitch = SelfGet(self, kSlot_pitch);
  double elevation = QXOSL_point_direction(0, static_cast<float>(h), static_cast<float>(d), static_cast<float>(z));
  pitch += Script(osl_Script_lerp_angle, self, other, {pitch, -25 - elevation, 1});
  SelfSet(self, kSlot_pitch, pitch);
}

void CameraAfterFollow(CInstance* self, CInstance* other) {
  int man = FirstInstance(self, other, kObject_man);
  double manX = X(man), manY = Y(man);
  // 18. Back in the intro region the intro move returns.
  if (Same(SelfGet(self, kSlot_current_arena), kNoone) && Below(manY, -200) && Above(manX, -50))
    SelfSet(self, kSlot_in_intro, 1);
  // 19. The ending area, once the treasure map is complete; 50 more to stay
  // in than to enter.
  if (QXOSL_instance_exists(self, other, kObject_obj_einde_arena) &&
      !Below(SelfGet(self, kSlot_schatkaart_complete), 1)) {
    int area = FirstInstance(self, other, kObject_obj_einde_arena);
    double reach = Get(area, kSlot_radius) + 50 * SelfGet(self, kSlot_in_einde);
    SelfSet(self, kSlot_in_einde, Below(PointDist(self, other, manX, manY, X(area), Y(area)), reach) ? 1 : 0);
  }
}

void CameraMoveWeights(CInstance* self) {
  for (auto [flag, weight] : {std::pair{kSlot_in_intro, kSlot_intro_lerp}, {kSlot_in_einde, kSlot_einde_lerp}}) {
    double on = SelfGet(self, flag), w = SelfGet(self, weight);
    if (!Below(on, 1) && Below(w, 1)) SelfSet(self, weight, w + 0.007);
    else if (!Truthy(on) && Above(w, 0)) SelfSet(self, weight, w - 0.007);
  }
}

// The neighbour enters the followed point only while a second player drives
// it and play is under control.
void CameraTamberWeight(CInstance* self) {
  bool controlled = !Below(Get(kObject_man, kSlot_controlled), 1);
  double target = controlled && !Truthy(SelfGet(self, kSlot_tamber_AI)) ? 1 : 0;
  double w = SelfGet(self, kSlot_tamber_lerp);
  SelfSet(self, kSlot_tamber_lerp, w + (target - w) * 0.1);
}

}  // namespace game
