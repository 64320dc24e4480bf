// arenas.cpp -- the camera's arenas and marker points: circular arenas (the
// orchard's among them), the two kinds of line points that link into
// chains as they are created, the intro and mailbox trigger circles and the
// three look points, and the treasure's spot, where a hole dug near its centre
// frees the end letter and the cart. In play they draw nothing; their outlines and discs
// show only in debug mode.
#include <algorithm>

#include "game/camera/camera.h"

using namespace game;
using namespace game_ids;

extern LinkFunctionRecord g_FUNC_choose, g_FUNC_draw_set_colour, g_FUNC_instance_nearest, g_FUNC_random,
    g_FUNC_random_range, g_FUNC_lengthdir_x, g_FUNC_lengthdir_y;

namespace {

constexpr double kMagenta = 0xFF00FF, kYellow = 0x00FFFF, kCyan = 0xFFFF00, kOrange = 0x40A0FF,
                 kDarkRed = 0x000080, kBlack = 0x000000;

void Colour(CInstance* self, CInstance* other, double colour) {
  Builtin(self, other, g_FUNC_draw_set_colour, {colour});
}

// A filled disc of world radius r on the ground at the instance.
void Disc(CInstance* self, CInstance* other, double r) {
  Script(osl_Script_circle, self, other, {SelfBuiltin(self, g_VAR_x), SelfBuiltin(self, g_VAR_y), 0, r});
}

// The instance's radius on the ground, in debug mode only.
void GroundOutline(CInstance* self, CInstance* other, double colour) {
  if (!DebugOn()) return;
  GroundEllipse(self, other, colour, SelfGet(self, kSlot_radius));
}

void DebugDisc(CInstance* self, CInstance* other, double colour, double r) {
  if (!DebugOn()) return;
  Colour(self, other, colour);
  Disc(self, other, r);
}

double Choose(CInstance* self, CInstance* other) { return Builtin(self, other, g_FUNC_choose, {400, 500, 600}); }

// A new line point links to every older point of its own object in range:
// it becomes their `prev`, its `next` is the last one visited, and both
// ends of each link take the smaller radius.
void LinkChain(CInstance* self, CInstance* other, int object, double reach) {
  int me = SelfId(self);
  double px = SelfBuiltin(self, g_VAR_x), py = SelfBuiltin(self, g_VAR_y);
  With(self, other, object, [&](CInstance* q, CInstance* o) {
    int id = SelfId(q);
    if (id == me) return;
    if (!Below(Script(osl_Script_point_dist, q, o, {X(id), Y(id), px, py}), reach)) return;
    SelfSet(self, kSlot_next, id);
    SelfSet(q, kSlot_prev, me);
    double r = std::min(SelfGet(q, kSlot_radius), SelfGet(self, kSlot_radius));
    SelfSet(q, kSlot_radius, r);
    SelfSet(self, kSlot_radius, SelfGet(q, kSlot_radius));
  });
}

// Links to points that no longer exist are dropped.
void TidyLinks(CInstance* self, CInstance* other) {
  for (int slot : {kSlot_next, kSlot_prev}) {
    int id = static_cast<int>(SelfGet(self, slot));
    if (!QXOSL_instance_exists(self, other, id)) SelfSet(self, slot, kNoone);
  }
}

void LinePointDrawEnd(CInstance* self, CInstance* other) {
  TidyLinks(self, other);
  if (!DebugOn()) return;
  Colour(self, other, kMagenta);
  int next = static_cast<int>(SelfGet(self, kSlot_next));
  if (next != kNoone) {
    Colour(self, other, kBlack);
    Script(osl_Script_line, self, other,
           {SelfBuiltin(self, g_VAR_x), SelfBuiltin(self, g_VAR_y), 0, X(next), Y(next), 0, 20});
  }
  Disc(self, other, 15);
}

}  // namespace

// ---- marker points

void osl_Object_camera_angle_point_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_camera_angle_point_Create_0");
  Script(osl_Script_find_camera, self, other, {});
}
void osl_Object_camera_angle_point_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_camera_angle_point_Draw_0");
  DebugDisc(self, other, kMagenta, 20);
}
void osl_Object_camera_intro_point_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_camera_intro_point_Create_0");
  Script(osl_Script_find_camera, self, other, {});
}
void osl_Object_camera_intro_point_Draw_73(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_camera_intro_point_Draw_73");
  DebugDisc(self, other, kMagenta, 20);
}
void osl_Object_camera_einde_point_Draw_73(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_camera_einde_point_Draw_73");
  DebugDisc(self, other, kDarkRed, 20);
}

// ---- circular arenas

void osl_Object_camera_arena_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_camera_arena_Create_0");
  SelfSet(self, kSlot_zoom_targ, 0.8);
  SelfSet(self, kSlot_radius, Choose(self, other));
  SelfSet(self, kSlot_next, kNoone);
  SelfSet(self, kSlot_prev, kNoone);
  SelfSet(self, kSlot_orchard, 0);
  Script(osl_Script_find_camera, self, other, {});
}
// Near the orchard's goal centre the arena zooms out less.
void osl_Object_camera_arena_Draw_72(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_camera_arena_Draw_72");
  double d = Script(osl_Script_point_dist, self, other,
                    {SelfBuiltin(self, g_VAR_x), SelfBuiltin(self, g_VAR_y), GetOr(kWorld, kSlot_orchard_check_x, 0),
                     GetOr(kWorld, kSlot_orchard_check_y, 0)});
  if (Below(d, 300)) SelfSet(self, kSlot_zoom_targ, 0.92);
  GroundOutline(self, other, kYellow);
}
void osl_Object_camera_arena_Draw_73(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_camera_arena_Draw_73");
  DebugDisc(self, other, kMagenta, 15);
}
void osl_Object_obj_orchard_arena_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_orchard_arena_Create_0");
  osl_Object_camera_arena_Create_0(self, other);
  SelfSet(self, kSlot_orchard, 1);
}

// ---- line points

void osl_Object_camera_arena_line_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_camera_arena_line_Create_0");
  SelfSet(self, kSlot_zoom_targ, 0.85);
  SelfSet(self, kSlot_radius, Choose(self, other));
  SelfSet(self, kSlot_next, kNoone);
  SelfSet(self, kSlot_prev, kNoone);
  Script(osl_Script_find_camera, self, other, {});
  LinkChain(self, other, kObject_camera_arena_line, 1200);
}
void osl_Object_camera_arena_line_Draw_72(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_camera_arena_line_Draw_72");
  (void)self;
  (void)other;
}
void osl_Object_camera_arena_line_Draw_73(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_camera_arena_line_Draw_73");
  LinePointDrawEnd(self, other);
}

void osl_Object_camera_arena_line_2_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_camera_arena_line_2_Create_0");
  SelfSet(self, kSlot_zoom_targ, 0.8);
  SelfSet(self, kSlot_radius, 450);
  SelfSet(self, kSlot_next, kNoone);
  SelfSet(self, kSlot_prev, kNoone);
  Script(osl_Script_find_camera, self, other, {});
  LinkChain(self, other, kObject_camera_arena_line_2, 2400);
}
void osl_Object_camera_arena_line_2_Draw_72(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_camera_arena_line_2_Draw_72");
  GroundOutline(self, other, kCyan);
}
void osl_Object_camera_arena_line_2_Draw_73(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_camera_arena_line_2_Draw_73");
  LinePointDrawEnd(self, other);
}

// ---- trigger circles

void osl_Object_obj_intro_arena_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_intro_arena_Create_0");
  SelfSet(self, kSlot_radius, 100);
  Script(osl_Script_find_camera, self, other, {});
}
void osl_Object_obj_intro_arena_Draw_72(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_intro_arena_Draw_72");
  GroundOutline(self, other, kYellow);
}
void osl_Object_obj_intro_arena_Draw_73(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_intro_arena_Draw_73");
  DebugDisc(self, other, kOrange, 10);
}
void osl_Object_obj_brievenbus_area_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_brievenbus_area_Create_0");
  SelfSet(self, kSlot_radius, 150);
  Script(osl_Script_find_camera, self, other, {});
}
void osl_Object_obj_brievenbus_area_Draw_72(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_brievenbus_area_Draw_72");
  GroundOutline(self, other, kYellow);
}
void osl_Object_obj_brievenbus_area_Draw_73(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_brievenbus_area_Draw_73");
  DebugDisc(self, other, kOrange, 10);
}

// ---- the treasure's spot

void osl_Object_obj_einde_arena_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_einde_arena_Create_0");
  SelfSet(self, kSlot_radius, 300);
  SelfSet(self, kSlot_dig_radius, 90);
  SelfSet(self, kSlot_dug_out, 0);
  Script(osl_Script_find_camera, self, other, {});
}

// The first hole dug near enough to the centre frees the end letter, which
// jumps out sideways, and leaves the cart sunk in the hole.
void osl_Object_obj_einde_arena_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_einde_arena_Step_0");
  if (Truthy(SelfGet(self, kSlot_dug_out))) return;
  double x = SelfBuiltin(self, g_VAR_x), y = SelfBuiltin(self, g_VAR_y);
  int hole = static_cast<int>(Builtin(self, other, g_FUNC_instance_nearest, {x, y, kObject_obj_gat}));
  if (hole == kNoone || !QXOSL_instance_exists(self, other, hole)) return;
  double hx = X(hole), hy = Y(hole);
  if (!Below(Script(osl_Script_point_dist, self, other, {x, y, hx, hy}), SelfGet(self, kSlot_dig_radius))) return;
  SelfSet(self, kSlot_dug_out, 1);
  int letter = QXOSL_instance_create(static_cast<float>(hx), static_cast<float>(hy), kObject_obj_end_letter);
  Set(letter, kSlot_z, 0);
  Set(letter, kSlot_in_brievenbus, 0);
  double d = Builtin(self, other, g_FUNC_random, {360});
  double s = Builtin(self, other, g_FUNC_random_range, {1, 3});
  Set(letter, kSlot_hspd, Builtin(self, other, g_FUNC_lengthdir_x, {s, d}));
  Set(letter, kSlot_vspd, Builtin(self, other, g_FUNC_lengthdir_y, {s, d}));
  Set(letter, kSlot_zspd, 4);
  int cart = QXOSL_instance_create(static_cast<float>(hx), static_cast<float>(hy), kObject_obj_karretje);
  Set(cart, kSlot_ground_z, -50);
  Set(cart, kSlot_z, -50);
  // The cart's Create gives it its other end.
  int ander = static_cast<int>(GetOr(cart, kSlot_ander, kNoone));
  if (ander != kNoone && QXOSL_instance_exists(self, other, ander)) {
    Set(ander, kSlot_ground_z, -50);
    Set(ander, kSlot_z, -50);
  }
}

void osl_Object_obj_einde_arena_Draw_72(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_einde_arena_Draw_72");
  if (!DebugOn()) return;
  GroundEllipse(self, other, kYellow, SelfGet(self, kSlot_radius));
  GroundEllipse(self, other, kOrange, SelfGet(self, kSlot_dig_radius));
}

void osl_Object_obj_einde_arena_Draw_73(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_einde_arena_Draw_73");
  DebugDisc(self, other, kOrange, 10);
}
