// tyres.cpp -- the tyre, a ball item that lies buried until a hole is dug
// beside it, hangs beside a tree crown until grabbed (or the tree is gone)
// or lies free as a crafting ingredient, and the two placers that bury a
// tyre or hang it from the nearest tree.
#include "game/vehicles/vehicle_support.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr double kLyingSprite = 54, kBuriedSprite = 57, kBackFace = 4, kFrontFace = 56;
// In degrees, and lying in the plane of the hanging tyre: its faces look along this plus 90, so
// along 85.
constexpr double kHangingFacing = -5;


// The point pos + u * k for a ground vector u.
Vec3 Off(const Vec3& p, double ux, double uy, double k, double z) { return {p.x + ux * k, p.y + uy * k, z}; }

// Besides drawing, this rewrites the item state that belongs to a buried tyre, so a change made to
// these slots elsewhere lasts only until the next draw. The heights below are given explicitly as
// 0, r / 2 and r, so p.z, read before z is changed here, does not matter.
void DrawBuried(CInstance* self, CInstance* other, const Vec3& p, double r, double t, double s, double wx, double wy) {
  SelfSet(self, kSlot_is_static, 1);
  SelfSet(self, kSlot_sleep_item, 1);
  SelfSet(self, kSlot_craftable, 0);
  // Radius 16 gives ground_z -8, and z is held there.
  SelfSet(self, kSlot_ground_z, -0.5 * SelfGet(self, kSlot_radius));
  SelfSet(self, kSlot_z, SelfGet(self, kSlot_ground_z));
  SelfSet(self, kSlot_hold_radius, r / 2);
  double angle = SelfGet(self, kSlot_angle), turn = CameraGet(self, kSlot_rotation);
  double axv = LengthX(1, angle), ayv = LengthY(1, angle);
  double bxv = LengthX(1, angle + 90), byv = LengthY(1, angle + 90);
  double fx = axv, fy = ayv;
  // Points f up the screen, away from the viewer, once the camera's turn is added. At a total of
  // 270 degrees LengthY is 1, so it flips. The sprites below then run from the far side at +t to
  // the near side at -t.
  if (Above(LengthY(1, angle + turn), 0)) fx = -fx, fy = -fy;
  DrawColour(self, other, SelfGet(self, kSlot_color_dk));
  Vec3 plus = Off(p, bxv, byv, r * wx, 0), minus = Off(p, bxv, byv, -r * wx, 0);
  // Corners come in pairs across the thickness, not round the outline; the second pair must repeat
  // the order of the first or the quad would cross itself.
  Quad(self, other, Off(plus, axv, ayv, t, 0), Off(plus, axv, ayv, -t, 0), Off(minus, axv, ayv, t, 0),
       Off(minus, axv, ayv, -t, 0));
  Quad(self, other, Off(p, axv, ayv, t, 0), Off(p, axv, ayv, -t, 0), Off(p, axv, ayv, t, r), Off(p, axv, ayv, -t, r));
  DrawColour(self, other, kWhiteColour);
  Vec3 n = {axv, ayv, 0};
  SpriteNormal(self, other, kBuriedSprite, 1, Off(p, fx, fy, t, r / 2), n, s * wx, s * wy);
  SpriteNormal(self, other, kBuriedSprite, 1, Off(p, fx, fy, 0, r / 2), n, s * wx, s * wy);
  SpriteNormal(self, other, kBuriedSprite, 0, Off(p, fx, fy, -t, r / 2), n, s * wx, s * wy);
}

// Sets the opposite of the buried state, so a dug-up or fallen tyre becomes a movable crafting
// ingredient at its next draw.
void DrawFree(CInstance* self, CInstance* other, const Vec3& p, double r, double t, double s, double wx, double wy) {
  SelfSet(self, kSlot_hold_radius, r);
  SelfSet(self, kSlot_is_static, 0);
  SelfSet(self, kSlot_sleep_item, 0);
  SelfSet(self, kSlot_craftable, 1);
  double ys = CameraGet(self, kSlot_yscale);
  double dark = SelfGet(self, kSlot_color_dk), top = SelfGet(self, kSlot_color);
  // Bottom to top, so the lighter top layer covers the dark ones. A t of 5 puts them at -5, -1.65,
  // 1.65 and 5 around p.z, which gives the flat sprite its thickness.
  const std::pair<double, double> layers[] = {{-t, dark}, {-0.33 * t, dark}, {0.33 * t, dark}, {t, top}};
  for (auto [dz, colour] : layers)
    Script(osl_Script_sprite, self, other, {kLyingSprite, 0, p.x, p.y, p.z + dz, s * wx, s * wy * ys, 0, colour});
  Script(osl_Script_draw_shadow, self, other, {p.x, p.y, 0, r});
}

// Unlike the other two, this writes no item state.
void DrawHanging(CInstance* self, CInstance* other, const Vec3& p, double r, double s, double wx, double wy) {
  double a = kHangingFacing, turn = CameraGet(self, kSlot_rotation);
  double bxv = LengthX(1, a + 90), byv = LengthY(1, a + 90);
  double fx = LengthX(1, a), fy = LengthY(1, a);
  if (Above(LengthY(1, a + turn), 0)) fx = -fx, fy = -fy;
  double gx = bxv, gy = byv;
  // Points g down the screen, towards the viewer, so the back face at -5 is drawn before the front
  // face at 5. With no camera turn, LengthX(1, -5) is positive and g flips from 85 to 265 degrees.
  if (Above(LengthX(1, a + turn), 0)) gx = -gx, gy = -gy;
  double ys = CameraGet(self, kSlot_yscale), zs = CameraGet(self, kSlot_zscale);
  Vec3 n = {bxv, byv, 0};
  DrawColour(self, other, SelfGet(self, kSlot_color_dk));
  SpriteNormal(self, other, kBackFace, 0, Off(p, gx, gy, -5, p.z), n, s * wx, s * wy);
  // The tread between the faces: 11 wide to span the 10 units separating them, with its upper end
  // leaning away from the viewer.
  Line(self, other, Off(p, fx, fy, r * ys, p.z + r * zs), Off(p, fx, fy, -r * ys, p.z - r * zs), 11);
  DrawColour(self, other, kWhiteColour);
  SpriteNormal(self, other, kFrontFace, 1, Off(p, gx, gy, 5, p.z), n, s * wx, s * wy);
}

}  // namespace

void osl_Object_obj_autoband_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_autoband_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  SelfSet(self, kSlot_radius, 16);
  SelfSet(self, kSlot_draw_radius, 18);
  SelfSet(self, kSlot_hold_radius, SelfGet(self, kSlot_draw_radius));
  SelfSet(self, kSlot_dik_r, 5);
  SelfSet(self, kSlot_color_dk, Hex(self, other, 0x382F2A));
  SelfSet(self, kSlot_color, Hex(self, other, 0x684D55));
  SelfSet(self, kSlot_ground_z, -SelfGet(self, kSlot_radius));
  SelfSet(self, kSlot_set_depth, 1);
  // A new tyre starts free, with no tree; the placers at the end change ingegraven or my_tree
  // after this has run.
  SelfSet(self, kSlot_ingegraven, 0);
  SelfSet(self, kSlot_angle, Random(360));
  SelfSet(self, kSlot_air_friction, 0.97);
  SelfText(self, kSlot_name, "tire");
  SelfSet(self, kSlot_my_tree, kNoone);
  SelfSet(self, kSlot_wobble, 0);
  SelfSet(self, kSlot_wobblerot, 0);
  SelfSet(self, kSlot_start_dropping, 0);
  SelfSet(self, kSlot_drop_timer, 0);
  SelfSet(self, kSlot_do_collision, 0);
}

void osl_Object_obj_autoband_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_autoband_Step_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  if (!SelfHas(self, kSlot_ingegraven)) return;
  int me = SelfId(self);
  trace.Line(2);
  int hole = Nearest(self, other, X(me), Y(me), kObject_obj_gat);
  // With draw radius 18 and a hole of radius 14 the reach is 48 units. Clearing ingegraven below
  // makes the pop-out happen once.
  if (std::trunc(SelfGet(self, kSlot_ingegraven)) > 0 && hole != kNoone &&
      Below(Script(osl_Script_point_dist, self, other, {X(me), Y(me), X(hole), Y(hole)}),
            (SelfGet(self, kSlot_draw_radius) + GetOr0(hole, kSlot_radius)) * 1.5)) {
    SelfSet(self, kSlot_hspd, LengthX(3, -60));
    SelfSet(self, kSlot_vspd, LengthY(3, -60));
    SelfSet(self, kSlot_zspd, 9);
    SelfSet(self, kSlot_ingegraven, 0);
    SelfSet(self, kSlot_is_static, 0);
    // Lifts the tyre out of the negative height that the buried drawing holds it at.
    SelfSet(self, kSlot_z, 5);
    SelfSet(self, kSlot_wobble, 5);
  }
  trace.Line(3);
  int tree = static_cast<int>(SelfGet(self, kSlot_my_tree));
  // Latched: one grab is enough, and letting go does not stop the fall.
  if (tree != kNoone && Above(SelfGet(self, kSlot_pick_up_count), 0)) SelfSet(self, kSlot_start_dropping, 1);
  trace.Line(4);
  if (Truthy(SelfGet(self, kSlot_start_dropping))) SelfSet(self, kSlot_drop_timer, SelfGet(self, kSlot_drop_timer) + 1);
  trace.Line(5);
  // A vanished tree drops the tyre at once. After a grab the timer already reads 1 in the same
  // step, so the fall comes when it reaches 61.
  if (tree != kNoone && (!Truthy(Script(osl_Script_instance_exists_real, self, other, {double(tree)})) ||
                         Above(SelfGet(self, kSlot_drop_timer), 60))) {
    // The local copy must be cleared too, or the block below would pin the tyre to the tree again
    // in this step.
    tree = kNoone;
    SelfSet(self, kSlot_my_tree, kNoone);
    SelfSet(self, kSlot_hspd, LengthX(2, -5));
    SelfSet(self, kSlot_vspd, LengthY(2, -5));
    SelfSet(self, kSlot_zspd, 4);
    SelfSet(self, kSlot_wobble, 5);
  }
  trace.Line(6);
  if (tree != kNoone) {
    // A tree whose Create has not given its height or crown yet reads them
    // as 0; without a crown the tyre hangs at the trunk's own point.
    Vec3 t = {X(tree), Y(tree), GetOr0(tree, kSlot_z)}, c = t;
    int crown = static_cast<int>(GetOr0(tree, kSlot_top));
    if (crown != 0 && QXOSL_instance_exists(self, other, crown)) c = {X(crown), Y(crown), GetOr0(crown, kSlot_z)};
    // Lerp at 1.1 goes a tenth past the crown: trunk y 100 and crown y 60 give 56, then 36 after
    // the 20 is taken off.
    SetPos(me, Lerp(t.x, c.x, 1.1), Lerp(t.y, c.y, 1.1) - 20);
    SelfSet(self, kSlot_z, Lerp(t.z, c.z, 1.1));
    // The position is overwritten each step, so speed from pushes is bled off instead of building
    // up until the fall.
    for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) SelfSet(self, slot, SelfGet(self, slot) * 0.8);
  }
  trace.Line(7);
  ScriptAt(kScript_collide_boundary, self, other, {});
}

void osl_Object_obj_autoband_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_autoband_Draw_0");
  if (!SelfHas(self, kSlot_ingegraven)) return;
  trace.Line(1);
  double wobble = SelfGet(self, kSlot_wobble);
  // The phase turns by 24 degrees a draw at wobble 5 and slows towards 4 as the wobble fades.
  SelfSet(self, kSlot_wobblerot, SelfGet(self, kSlot_wobblerot) + 4 + wobble * 4);
  wobble *= 0.97;
  bool buried = Truthy(SelfGet(self, kSlot_ingegraven));
  // A buried tyre settles about twice as fast, keeping 0.9409 of its wobble per draw instead of
  // 0.97.
  if (buried) wobble *= 0.97;
  SelfSet(self, kSlot_wobble, wobble);
  trace.Line(2);
  double rot = SelfGet(self, kSlot_wobblerot);
  // Width and height swing a quarter turn apart. A wobble of 4.85 stretches each by at most 0.485
  // either way; at 0 both are 1.
  double wx = 1 + LengthX(wobble * 0.1, rot), wy = 1 + LengthY(wobble * 0.1, rot);
  double r = SelfGet(self, kSlot_draw_radius), t = SelfGet(self, kSlot_dik_r), s = r / 64;
  Vec3 p = SelfPos(self);
  trace.Line(3);
  if (buried)
    DrawBuried(self, other, p, r, t, s, wx, wy);
  else if (Same(SelfGet(self, kSlot_my_tree), kNoone))
    DrawFree(self, other, p, r, t, s, wx, wy);
  else
    DrawHanging(self, other, p, r, s, wx, wy);
}

void osl_Object_obj_autoband_in_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_autoband_in_Create_0");
  (void)other;
  int me = SelfId(self);
  int tyre = QXOSL_instance_create(F(X(me)), F(Y(me)), kObject_obj_autoband);
  Set(tyre, kSlot_ingegraven, 1);
}

void osl_Object_obj_autoband_boom_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_autoband_boom_Create_0");
  int me = SelfId(self);
  int tyre = QXOSL_instance_create(F(X(me)), F(Y(me)), kObject_obj_autoband);
  With(self, other, tyre, [&](CInstance* s, CInstance* o) {
    // Only trees that exist at this moment are considered. If there are none, my_tree stays kNoone
    // and the tyre lies free.
    Set(tyre, kSlot_my_tree, Nearest(s, o, X(tyre), Y(tyre), kObject_obj_tree));
  });
}
