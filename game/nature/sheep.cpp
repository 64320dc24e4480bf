// sheep.cpp -- the sheep's body: its Create (two nodes, wool blobs, four
// feet), its Destroy, its End Step (kept twice its radius from the level's
// edge and from fences) and its Draw (eyes, body, wool and head in depth
// order, ears, shadow); and the feet, which keep behind their sheep and
// draw its legs.
#include "game/nature/nature_support.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr double kSkin = 0x423227, kWool = 0xFFEECE;
// Create and Destroy loop on this, but Legs in the step code counts to a plain 4 and pairs the
// feet by number, so changing it here alone would break the gait.
constexpr int kFeet = 4;

// The head node's point.
Vec3 HeadPoint(CInstance* self) {
  // hoofd is the same instance as ander, as set at the end of Create.
  int head = RefIn(self, kSlot_hoofd);
  return {X(head), Y(head), Get(head, kSlot_z)};
}

}  // namespace

// Builds the sheep on top of the inherited two-ended body. The inherited event has to run first:
// ander, the other end, is read right after it and becomes the head, and the z handed to the feet
// is not set here either.
void osl_Object_obj_schaap_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_schaap_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  double x = X(me), y = Y(me);
  int ander = RefIn(self, kSlot_ander);
  trace.Line(2);
  SelfSet(self, kSlot_huid_color, Hex(self, other, kSkin));
  SelfSet(self, kSlot_wol_color, Hex(self, other, kWool));
  double radius = QXOSL_random_range(16, 19);
  SelfSet(self, kSlot_radius, radius);
  // The head keeps its proportion to the random body size: radius 18 gives a head of 11.7.
  SelfSet(self, kSlot_hoofd_radius, radius * 0.65);
  SelfSet(self, kSlot_length, 50);
  SelfSet(self, kSlot_angle, 0);
  SelfSet(self, kSlot_xtarg, x);
  SelfSet(self, kSlot_ytarg, y);
  SelfSetText(self, kSlot_state, "idle");
  // Counted in seconds, since the idle state takes off 1/60 a step: the first walk starts after 2
  // to 6 seconds.
  SelfSet(self, kSlot_loop_timer, QXOSL_random_range(2, 6));
  SelfSet(self, kSlot_panic_timer, 0);
  SelfSet(self, kSlot_collide_only_with_statics, 0);
  SelfSetText(self, kSlot_name, "sheep");
  SetText(ander, kSlot_name, "sheep");
  // The share of the way from this node to the head that the drawn body covers; the wool takes 0.8
  // of that.
  SelfSet(self, kSlot_lichaam_t, 0.6);
  SelfSet(self, kSlot_wols, 10);
  // Ten blobs along the first 0.48 of the body, each on a sphere of half
  // the radius about its point, lifted by half of that.
  trace.Line(3);
  double r = radius * 0.5;
  double wols = SelfGet(self, kSlot_wols);
  for (int i = 0; Below(i, wols); ++i) {
    // wols is a double, so i / (wols - 1) is a real division: of ten blobs the first sits at 0,
    // the fourth at 0.16 and the last at 0.48. The count must be at least 2, or the divisor
    // becomes zero.
    SelfSetAt(self, kSlot_wol_t, i, Lerp(0, SelfGet(self, kSlot_lichaam_t) * 0.8, i / (wols - 1)));
    double a = QXOSL_random(360);
    double b = QXOSL_random(360);
    // b is the height angle on the sphere and ring the radius of the level circle at that height;
    // a then picks the point on the circle. With r 8 and b 60 the ring is 4. A negative ring just
    // lands on the opposite side.
    double ring = QXOSL_lengthdir_x(static_cast<float>(r), static_cast<float>(b));
    SelfSetAt(self, kSlot_wol_xoff, i, QXOSL_lengthdir_x(static_cast<float>(ring), static_cast<float>(a)));
    SelfSetAt(self, kSlot_wol_yoff, i, QXOSL_lengthdir_y(static_cast<float>(ring), static_cast<float>(a)));
    SelfSetAt(self, kSlot_wol_zoff, i, r * 0.5 + QXOSL_lengthdir_y(static_cast<float>(r), static_cast<float>(b)));
    SelfSetAt(self, kSlot_wol_radius, i, QXOSL_random_range(18, 22));
  }
  trace.Line(4);
  double z = SelfGet(self, kSlot_z);
  for (int i = 0; i < kFeet; ++i) {
    // The foot's own Create runs inside this call and sets its index to 0, so index and parent
    // have to be written afterwards.
    int foot = QXOSL_instance_create(static_cast<float>(x), static_cast<float>(y), kObject_obj_schaap_voet);
    SelfSetAt(self, kSlot_voet, i, foot);
    Set(foot, kSlot_index, i);
    Set(foot, kSlot_parent, me);
    // voet_x, y and z are where a foot is going, the prev values where it came from, and
    // voet_lerp_t how far along it is. Starting at 0 makes the feet glide from the sheep's height
    // down to the ground in the first steps.
    SelfSetAt(self, kSlot_voet_x, i, x);
    SelfSetAt(self, kSlot_voet_y, i, y);
    SelfSetAt(self, kSlot_voet_z, i, 0);
    SelfSetAt(self, kSlot_voet_xprev, i, x);
    SelfSetAt(self, kSlot_voet_yprev, i, y);
    SelfSetAt(self, kSlot_voet_zprev, i, z);
    SelfSetAt(self, kSlot_voet_t, i, 0);
    SelfSetAt(self, kSlot_voet_lerp_t, i, 0);
    // The hips are placeholders until Legs works them out in the first full step, but the feet's
    // Draw needs the entries to exist.
    SelfSetAt(self, kSlot_heup_x, i, 0);
    SelfSetAt(self, kSlot_heup_y, i, 0);
    SelfSetAt(self, kSlot_heup_z, i, 0);
  }
  trace.Line(5);
  // Counted in steps: 1 to 9 seconds times the room speed, so 60 to 540 at 60 steps a second.
  SelfSet(self, kSlot_beh_timer, QXOSL_random_range(1, 9) * SelfBuiltin(self, g_VAR_room_speed));
  // stap_snelheid doubles as a marker: Step_0 leaves early on a sheep that lacks it, so it must be
  // set here.
  static const std::pair<int, double> kStart[] = {
      {kSlot_stap_teller, 0}, {kSlot_stap_index, 0}, {kSlot_stap_snelheid, 30}};
  for (auto [slot, value] : kStart) SelfSet(self, slot, value);
  SelfSet(self, kSlot_hoofd, ander);
  static const std::pair<int, double> kRest[] = {
      {kSlot_can_attach_rope, 0}, {kSlot_craftable, 1}, {kSlot_has_wol, 1}, {kSlot_wol_scale, 0},
      {kSlot_eet_timer, 0}, {kSlot_can_be_picked_up, 0}};
  for (auto [slot, value] : kRest) SelfSet(self, slot, value);
  // Neither end may be picked up, so the flag is cleared on the head as well as on the body.
  Set(ander, kSlot_can_be_picked_up, 0);
  SelfSet(self, kSlot_last_x, x);
  SelfSet(self, kSlot_last_y, y);
  // init is a countdown: ScanFence takes one off per step and looks for fences when it reaches 0,
  // in the sixth step.
  static const std::pair<int, double> kRules[] = {
      {kSlot_hek_collide, 0}, {kSlot_boundary_collide, 0}, {kSlot_set_start_pos_in_pen, 0},
      {kSlot_chase_if_hekjes_destroyed, 0}, {kSlot_init, 6}, {kSlot_start_hekjes_count, 0}};
  for (auto [slot, value] : kRules) SelfSet(self, slot, value);
  // Makes the array exist from the start. The count is still 0, so this entry is not read, and the
  // first fence found overwrites it.
  SelfSetAt(self, kSlot_start_hekjes, 0, kNoone);
}

// The feet go with the sheep, and so does its head node: the beam's own
// Destroy leaves its other end, which would stay behind as a body nobody
// can pick up.
void osl_Object_obj_schaap_Destroy_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_schaap_Destroy_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  for (int i = 0; i < kFeet; ++i) {
    QXRValue foot(SelfGetAt(self, kSlot_voet, i));
    QXRValue* args[] = {&foot};
    QXOSL_instance_destroy(self, other, 1, args);
  }
  int head = RefIn(self, kSlot_hoofd);
  // The head may already be gone when the sheep is destroyed, so it is checked before it is
  // destroyed in turn.
  if (head != kNoone && ExistsReal(self, other, head)) {
    QXRValue h(static_cast<double>(head));
    QXRValue* args[] = {&h};
    QXOSL_instance_destroy(self, other, 1, args);
  }
}

void osl_Object_obj_schaap_Step_2(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_schaap_Step_2");
  int me = SelfId(self);
  trace.Line(1);
  // Taken before the inherited event and the two collision scripts, so last_x and last_y hold the
  // position from before this event's corrections.
  SelfSet(self, kSlot_last_x, X(me));
  SelfSet(self, kSlot_last_y, Y(me));
  trace.Line(2);
  QXOSL_event_inherited(self, other);
  trace.Line(3);
  // The radius is doubled just for the two collision scripts and halved again below. Both steps
  // must stay paired: an early return in between would leave the sheep twice as large, and larger
  // again on the next step.
  SelfSet(self, kSlot_radius, SelfGet(self, kSlot_radius) * 2);
  // Both results are kept because Wander reads them in the following Step to give up a walk that
  // runs into something.
  SelfSet(self, kSlot_boundary_collide, ScriptAt(kScript_collide_boundary, self, other, {}));
  SelfSet(self, kSlot_hek_collide, ScriptAt(kScript_collide_hek, self, other, {double(kObject_obj_hek), 1}));
  SelfSet(self, kSlot_radius, SelfGet(self, kSlot_radius) / 2);
}

void osl_Object_obj_schaap_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_schaap_Draw_0");
  int me = SelfId(self);
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  trace.Line(1);
  double angle = SelfGet(self, kSlot_angle);
  // Unit vectors along the body and square to it. Step_0 sets the angle from body to head, so forX
  // and forY point towards the face.
  double forX = QXOSL_lengthdir_x(1, static_cast<float>(angle)), forY = QXOSL_lengthdir_y(1, static_cast<float>(angle));
  double sideX = QXOSL_lengthdir_x(1, static_cast<float>(angle + 90));
  double sideY = QXOSL_lengthdir_y(1, static_cast<float>(angle + 90));
  SelfSet(self, kSlot_for_x, forX);
  SelfSet(self, kSlot_for_y, forY);
  SelfSet(self, kSlot_side_x, sideX);
  SelfSet(self, kSlot_side_y, sideY);
  trace.Line(2);
  Vec3 h = HeadPoint(self);
  double headDepth = DepthAt(self, other, h.x, h.y, h.z);
  SelfSet(self, kSlot_hoofd_depth, headDepth);
  double hr = SelfGet(self, kSlot_hoofd_radius), radius = SelfGet(self, kSlot_radius);
  trace.Line(3);
  for (int i = 0; i < 2; ++i) {
    // Turns i into a side: 0 gives -1 and 1 gives +1. With a head radius of 10 the eyes sit 8 to
    // either side of the head's point and 9 above it.
    double s = 2 * i - 1;
    double ex = h.x + sideX * hr * 0.8 * s, ey = h.y + sideY * hr * 0.8 * s, ez = h.z + hr * 0.9;
    SelfSetAt(self, kSlot_oog_x, i, ex);
    SelfSetAt(self, kSlot_oog_y, i, ey);
    SelfSetAt(self, kSlot_oog_z, i, ez);
    // An eye gets its own depth, since one may lie behind the head while the other is before it.
    SelfSetAt(self, kSlot_oog_depth, i, DepthAt(self, other, ex, ey, ez));
  }
  trace.Line(4);
  // The eye script runs twice, with 0 before the body is drawn and with 1 after the head and ears,
  // so eyes can end up beneath the sheep or on top of it.
  Script(osl_Script_draw_schaap_ogen, self, other, {0});
  trace.Line(5);
  SetDrawColour(SelfGet(self, kSlot_wol_color));
  double t = SelfGet(self, kSlot_lichaam_t);
  // The body is one thick rounded line, from this node to lichaam_t of the way to the head, and as
  // wide as twice the radius.
  Script(osl_Script_line_rounded, self, other,
         {x, y, z, Lerp(x, h.x, t), Lerp(y, h.y, t), Lerp(z, h.z, t), radius * 2});
  trace.Line(6);
  double depth = SelfBuiltin(self, g_VAR_depth);
  // A larger depth lies further back. With depth 100 and radius 18 a head at 118 still counts as
  // in front, so the wool goes beneath it; at 119 the wool is drawn after the head and covers it.
  bool headInFront = !Above(headDepth, depth + radius);
  if (headInFront) Script(osl_Script_draw_wol, self, other, {});
  trace.Line(7);
  SetDrawColour(SelfGet(self, kSlot_huid_color));
  // The head is a short thick line tilted downwards: its front end lies 0.4 of the head radius
  // forward and as much lower, its back end the same distance back and higher.
  double hx = forX * hr * 0.4, hy = forY * hr * 0.4, hz = -0.4 * hr;
  double hc = h.z + radius * 0.33;
  Script(osl_Script_line_rounded, self, other, {h.x + hx, h.y + hy, hc + hz, h.x - hx, h.y - hy, hc - hz, hr * 2});
  trace.Line(8);
  for (int i = 0; i < 2; ++i) {
    double s = 2 * i - 1;
    // The ears grow from the head's raised back end, out to the side, backwards and up. The line
    // is 12 wide and the circle at the tip has radius 6, so the end looks rounded.
    double ex = h.x - hx + sideX * hr * s * 1.2 - forX * hr * 0.66;
    double ey = h.y - hy + sideY * hr * s * 1.2 - forY * hr * 0.66;
    double ez = h.z - hz + hr;
    Script(osl_Script_circle, self, other, {ex, ey, ez, 6, 1, 1, 0, 0});
    Script(osl_Script_line, self, other, {h.x - hx, h.y - hy, h.z - hz, ex, ey, ez, 12, 0});
  }
  trace.Line(9);
  Script(osl_Script_draw_schaap_ogen, self, other, {1});
  trace.Line(10);
  if (!headInFront) Script(osl_Script_draw_wol, self, other, {});
  trace.Line(11);
  // The shadow lies on the ground at 0.35 of the way to the head, a little forward of the middle
  // of the drawn body, which is at 0.3.
  Script(osl_Script_draw_shadow, self, other, {Lerp(x, h.x, 0.35), Lerp(y, h.y, 0.35), 0, radius * 1.4});
}

// ---- the feet

void osl_Object_obj_schaap_voet_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_schaap_voet_Create_0");
  SelfSet(self, kSlot_z, 0);
  // A valid number until the sheep writes the real one right after creating the foot.
  SelfSet(self, kSlot_index, 0);
  ScriptAt(kScript_find_camera, self, other, {});
}

// A foot never draws before its sheep's body: its depth stays at least
// one more than the sheep's. A foot whose sheep is gone keeps its own.
void osl_Object_obj_schaap_voet_Step_2(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_schaap_voet_Step_2");
  int me = SelfId(self);
  // The sheep's Step has already moved the foot, so the depth belongs to this step's position.
  double own = DepthAt(self, other, X(me), Y(me), SelfGet(self, kSlot_z));
  int sheep = RefIn(self, kSlot_parent);
  if (sheep != kNoone && ExistsReal(self, other, sheep)) {
    // With the sheep at depth 50, a foot at 48 is pushed back to 51, while one at 60 stays at 60.
    double behind = DepthOf(sheep) + 1;
    if (Above(behind, own)) own = behind;
  }
  SetDepth(self, own);
}

void osl_Object_obj_schaap_voet_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_schaap_voet_Draw_0");
  int me = SelfId(self);
  int i = static_cast<int>(SelfGet(self, kSlot_index));
  double fx = X(me), fy = Y(me), fz = SelfGet(self, kSlot_z);
  // Runs with the sheep as the acting instance, because the hip positions and the skin colour are
  // its own. The foot's position is taken beforehand, while self is still the foot.
  With(self, other, RefIn(self, kSlot_parent), [&](CInstance* sheep, CInstance* foot) {
    SetDrawColour(SelfGet(sheep, kSlot_huid_color));
    Script(osl_Script_line_rounded, sheep, foot,
           {SelfGetAt(sheep, kSlot_heup_x, i), SelfGetAt(sheep, kSlot_heup_y, i), SelfGetAt(sheep, kSlot_heup_z, i),
            fx, fy, fz, 6});
  });
}
