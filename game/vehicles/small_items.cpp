// small_items.cpp -- the garden's small items and decor: the rock and the
// battery (carried items), the red barrel, the boulders, the navigation
// poles with their pointer arm, and the marker that puts a sheep without
// wool in its place.
#include "game/camera/camera.h"
#include "game/kit/kit_scripts.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

extern LinkFunctionRecord g_FUNC_random_range, g_FUNC_choose, g_FUNC_random;
extern LinkVariableRecord g_VAR_depth;

namespace {

// Sprite asset indices of the data file.
constexpr double kSprGroundSquare = 4, kSprDisc = 2, kSprLid = 22, kSprBoulder = 46;
// Unlike the sprite indices above, this one is a sound; the rock's Create stores it in drop_sound.
constexpr double kRockDropSound = 23;

// A copy of a position, so moving the instance afterwards does not change it.
struct Place {
  double x, y, z;
};
// Height reads as 0 on an instance that has not been given one, so objects whose Create sets no z,
// such as the sheep marker, can use the same helper.
Place Where(CInstance* self) {
  return {SelfBuiltin(self, g_VAR_x), SelfBuiltin(self, g_VAR_y), SelfGetOr0(self, kSlot_z)};
}

// The depth comes from the point passed in, not from the instance, so a caller can sort by its
// real height (rock, battery) or pass z 0 to sort by its ground point (boulder, navigation pole).
void SetDepthAt(CInstance* self, CInstance* other, double x, double y, double z) {
  QXRValue depth(Script(osl_Script_position_to_depth, self, other, {x, y, z}));
  Variable_SetValue_Direct(self, g_VAR_depth.id, ARRAY_INDEX_NONE, &depth);
}
// Takes a colour already in the engine's blue-green-red order. Values written 0xRRGGBB must go
// through HexColour, or red and blue would swap.
void Colour(CInstance* self, CInstance* other, double colour) {
  Builtin(self, other, g_FUNC_draw_set_colour, {colour});
}
void HexColour(CInstance* self, CInstance* other, double rgb) {
  Colour(self, other, Script(osl_Script_color_hex, self, other, {rgb}));
}
void SetText(CInstance* self, int slot, const char* text) {
  QXRValue v(text);
  QXOSL_Variable_SetValue(self, slot, ARRAY_INDEX_NONE, &v);
}
// A flat disc of sprite s facing along (0, 0, nz) at height z.
void Face(CInstance* self, CInstance* other, double sprite, Place p, double z, double nz, double scale) {
  // Only x and y of p are used; the height is the separate z. An nz of 1 makes the disc look up,
  // as on a lid, and -1 down, as on a base.
  Script(osl_Script_sprite_normal, self, other, {sprite, 0, p.x, p.y, z, 0, 0, nz, scale, scale, 0});
}
// An upright body of width 2r from height z1 to z2.
void Upright(CInstance* self, CInstance* other, Place p, double z1, double z2, double r) {
  // The line width is the full diameter, hence the doubled radius; p.z plays no part.
  Script(osl_Script_line, self, other, {p.x, p.y, z1, p.x, p.y, z2, 2 * r, 0});
}

}  // namespace

// ---- rock

void osl_Object_obj_rock_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_rock_Create_0");
  QXOSL_event_inherited(self, other);
  // Must come before ground_z, which reads it back: radius 16 gives ground_z -16.
  SelfSet(self, kSlot_radius, 16);
  SetText(self, kSlot_name, "rock");
  // The item rests with its centre on the ground.
  SelfSet(self, kSlot_ground_z, -SelfGet(self, kSlot_radius));
  SelfSet(self, kSlot_mass, 3);
  SelfSet(self, kSlot_sta_radius, 2);
  SelfSet(self, kSlot_sta_z_offset, 10);
  SelfSet(self, kSlot_do_collision, 0);
  SelfSet(self, kSlot_drop_sound, kRockDropSound);
  SelfSet(self, kSlot_craftable, 1);
}

// The inherited Step is not called here, so this event does nothing beyond keeping the depth in
// line with the rock's present position.
void osl_Object_obj_rock_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_rock_Step_0");
  Place p = Where(self);
  SetDepthAt(self, other, p.x, p.y, p.z);
}

void osl_Object_obj_rock_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_rock_Draw_0");
  Place p = Where(self);
  double r = SelfGet(self, kSlot_radius);
  HexColour(self, other, 0x937E6D);
  // The corners go round the square in order, each with its own height. Radius 16 makes it 32
  // units on a side, and the half circle below shares its centre and radius.
  Script(osl_Script_sprite_perspective, self, other,
         {kSprGroundSquare, 0, p.x - r, p.y - r, p.z, p.x + r, p.y - r, p.z, p.x + r, p.y + r, p.z, p.x - r, p.y + r,
          p.z});
  Script(osl_Script_circle_half, self, other, {p.x, p.y, p.z, r, 1, 1});
  Script(osl_Script_draw_shadow, self, other, {p.x, p.y, p.z, 1.2 * r});
}

// ---- battery

void osl_Object_obj_battery_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_battery_Create_0");
  QXOSL_event_inherited(self, other);
  SelfSet(self, kSlot_radius, 15);
  SetText(self, kSlot_name, "battery");
}

// A black lower half and an orange upper half with a grey top and a
// terminal, always standing on the ground; only the depth follows z.
void osl_Object_obj_battery_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_battery_Draw_0");
  Place p = Where(self);
  // All sizes follow the radius: 15 gives a height of 52.5, a colour seam at 26.25 and a disc
  // scale of 0.9375.
  double r = SelfGet(self, kSlot_radius), h = 3.5 * r, s = r / 16;
  SetDepthAt(self, other, p.x, p.y, p.z);
  Colour(self, other, 0x000000);
  Upright(self, other, p, 0, 0.5 * h, r);
  Face(self, other, kSprDisc, p, 0, -1, s);
  HexColour(self, other, 0xFFA556);
  Face(self, other, kSprDisc, p, 0.5 * h, -1, s);
  Upright(self, other, p, 0.5 * h, h, r);
  HexColour(self, other, 0x455358);
  // Three discs share height h and are drawn largest first: the white one at 0.9 leaves a grey
  // rim, and the grey one at 0.2 is the terminal. In another order the large disc would cover the
  // small ones.
  Face(self, other, kSprDisc, p, h, 1, s);
  Colour(self, other, kWhiteColour);
  Face(self, other, kSprDisc, p, h, 1, 0.9 * s);
  HexColour(self, other, 0x455358);
  Face(self, other, kSprDisc, p, h, 1, 0.2 * s);
}

// ---- barrel

void osl_Object_obj_barrel_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_barrel_Create_0");
  QXOSL_event_inherited(self, other);
  SelfSet(self, kSlot_radius, 16);
}

void osl_Object_obj_barrel_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_barrel_Draw_0");
  Place p = Where(self);
  // Radius 16 gives height 48 and disc scale 1. The body starts at height 0 whatever the barrel's
  // z is.
  double r = SelfGet(self, kSlot_radius), h = 3 * r, s = r / 16;
  HexColour(self, other, 0xCC2418);
  Upright(self, other, p, 0, h, r);
  Face(self, other, kSprDisc, p, 0, -1, s);
  HexColour(self, other, 0xB75247);
  Face(self, other, kSprLid, p, h, 1, s);
}

// ---- boulder

void osl_Object_obj_boulder_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_boulder_Create_0");
  QXOSL_event_inherited(self, other);
  // Size and mirroring are drawn once and stored, because Draw reads them every time and fresh
  // random values there would make the boulder flicker.
  SelfSet(self, kSlot_radius, Builtin(self, other, g_FUNC_random_range, {50, 100}));
  // Stored already converted to the engine's order, which is why Draw hands it to Colour and not
  // to HexColour.
  SelfSet(self, kSlot_c, Builtin(self, other, g_FUNC_choose, {Script(osl_Script_color_hex, self, other, {0xFFDECC})}));
  SelfSet(self, kSlot_flip_top, Builtin(self, other, g_FUNC_choose, {-1, 1}));
}

// The sprite's width spans the diameter; flip_top -1 mirrors it.
void osl_Object_obj_boulder_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_boulder_Draw_0");
  Place p = Where(self);
  Colour(self, other, SelfGet(self, kSlot_c));
  // If the sprite were 100 wide, radius 75 would give scale 1.5 and a boulder 150 across.
  double scale = SelfGet(self, kSlot_radius) / Builtin(self, other, g_FUNC_sprite_get_width, {kSprBoulder}) * 2;
  Script(osl_Script_sprite, self, other,
         {kSprBoulder, 0, p.x, p.y, 0, SelfGet(self, kSlot_flip_top) * scale, scale, 0, -1, 0});
  SetDepthAt(self, other, p.x, p.y, 0);
}

// ---- navigation pole

void osl_Object_obj_navigationpole_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_navigationpole_Create_0");
  QXOSL_event_inherited(self, other);
  SelfSet(self, kSlot_height, 120);
  SelfSet(self, kSlot_radius, 4);
  SelfSet(self, kSlot_sta_radius, 4);
  // Picked once, so each pole's arm keeps its own heading.
  SelfSet(self, kSlot_angle, Builtin(self, other, g_FUNC_random, {360}));
}

// A post with a cap and a 40-unit arm at nine tenths of its height.
void osl_Object_obj_navigationpole_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_navigationpole_Draw_0");
  Place p = Where(self);
  double h = SelfGet(self, kSlot_height), r = SelfGet(self, kSlot_radius), a = SelfGet(self, kSlot_angle);
  SetDepthAt(self, other, p.x, p.y, 0);
  HexColour(self, other, 0x7C5A49);
  Upright(self, other, p, 0, h, r);
  Script(osl_Script_circle, self, other, {p.x, p.y, h, r, 1, 1, 0, 0});
  // Height 120 puts the arm at 108. Since y grows down the screen, an angle of 90 ends the arm at
  // y - 40.
  double arm = 0.9 * h;
  float fa = static_cast<float>(a);
  Script(osl_Script_line_rounded, self, other,
         {p.x, p.y, arm, p.x + QXOSL_lengthdir_x(40, fa), p.y + QXOSL_lengthdir_y(40, fa), arm, 2 * r});
  Script(osl_Script_draw_shadow, self, other, {p.x, p.y, 0, 2 * r});
}

// ---- sheep without wool

void osl_Object_obj_schaap_no_wol_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_schaap_no_wol_Create_0");
  Script(osl_Script_find_camera, self, other, {});
  Place p = Where(self);
  int sheep = QXOSL_instance_create(static_cast<float>(p.x), static_cast<float>(p.y), kObject_obj_schaap);
  // The sheep's Create has already run inside instance_create, so this write comes last and
  // overrides any has_wol value set there.
  With(self, other, sheep, [&](CInstance* s, CInstance*) { SelfSet(s, kSlot_has_wol, 0); });
}

// Having its own Draw event replaces the engine's default drawing, so outside debug mode the
// marker shows nothing.
void osl_Object_obj_schaap_no_wol_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_schaap_no_wol_Draw_0");
  if (!DebugOn()) return;
  Place p = Where(self);
  Colour(self, other, 0x0000FF);
  // The label needs screen coordinates, while the circle below takes the world point itself.
  ScreenPoint s = ProjectThroughScript(self, other, p.x, p.y, 0);
  QXRValue args[6] = {s.x, s.y, QXRValue("schaap no wol"), 1.0, 1.0, 0.0};
  // The script takes pointers, so args must stay alive through the call, and the count passed must
  // match both arrays.
  QXRValue* argv[6] = {&args[0], &args[1], &args[2], &args[3], &args[4], &args[5]};
  QXRValue result;
  osl_Script_text_draw(self, other, result, 6, argv);
  Script(osl_Script_circle, self, other, {p.x, p.y, 0, 4});
}
