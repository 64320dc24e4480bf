// man_logic.cpp -- the character logic that runs after the body step: the
// blocked-movement flag, the movement input turned into the world through
// the camera, the control rules of the menus and the intro walk, walking,
// moving along a beam, driving the go-kart, jumping off a support and
// walking on the ground, then the later stages (logic_stages.h), in the
// logic's fixed stage order.
#include <algorithm>
#include <utility>

#include "game/character/logic_stages.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr double kPadAxisLH = 32785, kPadAxisLV = 32786;
constexpr int kKart = kObject_obj_skelter;
constexpr double kJumpSound = 12;

// Stage 1: the held item is a tool whose running use animation stops its
// holder, each test made only while the ones before it hold.
bool MovementBlocked(CInstance* self) {
  int item = static_cast<int>(SelfGet(self, kSlot_item));
  if (Same(item, kNoone)) return false;
  for (int slot : {kSlot_is_capsule, kSlot_is_tool, kSlot_do_animation, kSlot_stop_movement})
    if (!Truthy(Get(item, slot))) return false;
  return true;
}

// Stage 2: the screen input plus the left stick outside its dead zone,
// each axis on its own, clamped and turned into the world by the transpose
// of the camera's ground-plane rotation.
void ReadInput(CInstance* self, CInstance* other, QXRValue** args, LogicStep* step) {
  step->inputX = Arg(args, 0);
  step->inputY = Arg(args, 1);
  double slot = Arg(args, 2);
  double ax = Builtin(self, other, g_FUNC_gamepad_axis_value, {slot, kPadAxisLH});
  double ay = Builtin(self, other, g_FUNC_gamepad_axis_value, {slot, kPadAxisLV});
  if (Above(QXOSL_abs(ax), 0.2)) step->inputX += ax;
  if (Above(QXOSL_abs(ay), 0.2)) step->inputY += ay;
  step->inputX = Clamp(step->inputX, -1, 1);
  step->inputY = Clamp(step->inputY, -1, 1);
  int camera = RefIn(self, kSlot_camera);
  step->moveX = step->inputX * Get(camera, kSlot_m00) + step->inputY * Get(camera, kSlot_m01);
  step->moveY = step->inputX * Get(camera, kSlot_m10) + step->inputY * Get(camera, kSlot_m11);
}

// A walk the game makes for the character: turn a share t of the way to d
// and push 0.45 along d, the head 1.05 times as much.
void ScriptedStep(CInstance* self, CInstance* other, double d, double t) {
  Turn(self, other, d, t);
  double px = QXOSL_lengthdir_x(0.45f, static_cast<float>(d));
  double py = QXOSL_lengthdir_y(0.45f, static_cast<float>(d));
  SelfSet(self, kSlot_hspd, SelfGet(self, kSlot_hspd) + px);
  SelfSet(self, kSlot_vspd, SelfGet(self, kSlot_vspd) + py);
  int head = RefIn(self, kSlot_hoofd);
  Add(head, kSlot_hspd, px * 1.05);
  Add(head, kSlot_vspd, py * 1.05);
}

// Stage 3: the pause menu takes control; the title menu walks the character
// to its spot beside the intro arena; without control and without a menu the
// intro walk runs until the character is past the arena, then control is
// handed over. Without control nothing moves the character by input.
void Control(CInstance* self, CInstance* other, LogicStep* step) {
  int camera = RefIn(self, kSlot_camera);
  if (Truthy(Get(camera, kSlot_escape_menu))) SelfSet(self, kSlot_controlled, 0);
  int me = SelfId(self);
  double x = X(me), y = Y(me);
  const int arena = kObject_obj_intro_arena;
  if (Truthy(Get(camera, kSlot_menu))) {
    SelfSet(self, kSlot_controlled, 0);
    double sx = X(arena) - 240, sy = Y(arena) - 160;
    if (Above(Script(osl_Script_point_dist, self, other, {x, y, sx, sy}), 10))
      ScriptedStep(self, other, Direction(x, y, sx, sy), 0.05);
  } else if (!Truthy(SelfGet(self, kSlot_controlled)) && !Truthy(Get(camera, kSlot_escape_menu))) {
    double ax = X(arena), ay = Y(arena);
    if (Above(Script(osl_Script_point_dist, self, other, {x, y, ax, ay}), 2 * Get(arena, kSlot_radius)) &&
        Above(y, ay) && Above(x, ax)) {
      SelfSet(self, kSlot_controlled, 1);
    } else {
      ScriptedStep(self, other, Direction(x, y, ax + 300, ay + 200), 0.15);
    }
  }
  if (!Truthy(SelfGet(self, kSlot_controlled))) {
    step->moveX = 0;
    step->moveY = 0;
  }
}

// Stage 4: the walking direction and impulse; a free character that holds
// nothing resting turns towards where it walks.
void Walking(CInstance* self, CInstance* other, LogicStep* step) {
  step->moveSpeed = 0;
  step->moveDir = 0;
  step->moving = 0;
  if ((Same(step->moveX, 0) && Same(step->moveY, 0)) || step->moveBlocked) return;
  step->moveDir = Direction(0, 0, step->moveX, step->moveY);
  step->moving = 1;
  step->moveSpeed = 0.55 - 0.15 * SelfGet(self, kSlot_hold_up);
  int item = static_cast<int>(SelfGet(self, kSlot_item));
  if (Same(SelfGet(self, kSlot_staat_op), kNoone) &&
      (Same(item, kNoone) || !Truthy(Get(item, kSlot_sleep_item))))
    Turn(self, other, step->moveDir, 0.05);
}

// The go-kart driven by the screen input: the pedal push pulsing with the
// crank, the steering target, and the driver swaying with the crank and
// following the kart. Without control the kart gets no input, so the keys
// that work the pause menu do not drive it.
void DriveKart(CInstance* self, CInstance* other, const LogicStep& step, int kart) {
  bool controlled = Truthy(SelfGet(self, kSlot_controlled));
  double inputX = controlled ? step.inputX : 0, inputY = controlled ? step.inputY : 0;
  double crank = Get(kart, kSlot_trapper_rot), heading = Get(kart, kSlot_angle);
  double k = (LengthY(0.03, 2 * crank - 30) + 0.04) * 1.5;
  double kx = LengthX(-inputY, heading) * k, ky = LengthY(-inputY, heading) * k;
  Add(kart, kSlot_hspd, kx);
  Add(kart, kSlot_vspd, ky);
  Set(kart, kSlot_rij_angle_targ, inputX * -40);
  double e = 0;
  if (!Same(inputY, 0)) {
    double fade = std::max(0.0, 4 - Get(kart, kSlot_real_speed)) / 4;
    e = -LengthX(0.2 * Script(osl_Script_sqrt_, self, other, {fade}), crank + 60);
    if (Above(inputY, 0)) e *= 0.5;
  }
  double sx = LengthX(e + 0.1 * inputX, heading + 90), sy = LengthY(e + 0.1 * inputX, heading + 90);
  Vec3 v = {Get(kart, kSlot_hspd), Get(kart, kSlot_vspd), Get(kart, kSlot_zspd)};
  SelfSet(self, kSlot_hspd, SelfGet(self, kSlot_hspd) + (0.08 * v.x + 0.5 * sx));
  SelfSet(self, kSlot_vspd, SelfGet(self, kSlot_vspd) + (0.08 * v.y + 0.5 * sy));
  SelfSet(self, kSlot_zspd, SelfGet(self, kSlot_zspd) + 0.08 * v.z);
  Push(RefIn(self, kSlot_hoofd), 0.1 * v.x + 2 * kx + 2 * sx, 0.1 * v.y + 2 * ky + 2 * sy, 0.1 * v.z);
}

// Stage 5: on a beam the character faces along it and its push is split
// along and across the beam and tilted by the beam's pitch; the go-kart is
// driven; any other support takes a flat push. Every support halves the
// walking impulse for the rest of the step.
void OnSupport(CInstance* self, CInstance* other, LogicStep* step) {
  int support = static_cast<int>(SelfGet(self, kSlot_staat_op));
  int head = RefIn(self, kSlot_hoofd);
  int me = SelfId(self);
  if (!Truthy(Get(support, kSlot_is_capsule))) {
    step->moveSpeed *= 0.5;
    double px = LengthX(step->moveSpeed, step->moveDir), py = LengthY(step->moveSpeed, step->moveDir);
    Push(me, px, py, 0);
    Push(head, px, py, 0);
    return;
  }
  Turn(self, other, SelfGet(self, kSlot_sta_dir), 0.45);
  step->moveSpeed *= 0.5;
  int low = support, high = static_cast<int>(Get(support, kSlot_ander));
  if (Above(Get(low, kSlot_z), Get(high, kSlot_z))) std::swap(low, high);
  Vec3 l = NodePos(low), h = NodePos(high);
  double b = Direction(l.x, l.y, h.x, h.y);
  double g = Script(osl_Script_point_dist, self, other, {l.x, l.y, h.x, h.y});
  double p = Direction(0, l.z, g, h.z);
  double along = LengthX(step->moveSpeed, step->moveDir - b), across = LengthY(step->moveSpeed, step->moveDir - b);
  double up = LengthY(along, p), flat = LengthX(along, p);
  double ix = LengthX(across, b - 90) + LengthX(flat, b);
  double iy = LengthY(across, b - 90) + LengthY(flat, b);
  if (ObjectOf(support) == kKart) {
    DriveKart(self, other, *step, support);
    return;
  }
  Push(me, ix, iy, up);
  Push(head, 0.8 * ix, 0.8 * iy, 0.8 * up);
}

// Stage 6: the jump button throws the character off its support (a hop
// along the heading, higher off the kart, or a leap where it walks), with
// the jump sound; a support that stopped being standable is left.
void LeaveSupport(CInstance* self, CInstance* other, LogicStep* step) {
  int support = static_cast<int>(SelfGet(self, kSlot_staat_op));
  if (Truthy(SelfGet(self, kSlot_jump_pressed))) {
    double angle = SelfGet(self, kSlot_angle);
    step->jumpX = LengthX(1.5, angle);
    step->jumpY = LengthY(1.5, angle);
    step->jumpZ = 5;
    if (Same(step->moveX, 0) && Same(step->moveY, 0)) {
      if (ObjectOf(support) == kKart) {
        step->jumpX *= 1.5;
        step->jumpY *= 1.5;
        step->jumpZ *= 1.5;
      }
    } else {
      step->jumpX = LengthX(2.5, step->moveDir);
      step->jumpY = LengthY(2.5, step->moveDir);
      step->jumpZ = 9;
    }
    ApplyJump(self, *step);
    SelfSet(self, kSlot_on_ground, 0);
    int me = SelfId(self);
    ScriptAt(kScript_sound_world, self, other,
             {X(me), Y(me), SelfGet(self, kSlot_z), kJumpSound, 0.8 * SelfGet(self, kSlot_man_pitch), 0.15});
    SelfSet(self, kSlot_staat_op, kNoone);
  } else if (!Truthy(Get(support, kSlot_standable))) {
    SelfSet(self, kSlot_staat_op, kNoone);
    SelfSet(self, kSlot_on_ground, 0);
  }
}

// Stage 7: on the ground the jumped-off states end and the walking impulse
// is applied and kept where the neighbour can follow it.
void OnGround(CInstance* self, const LogicStep& step) {
  SelfSet(self, kSlot_van_schouders_afgesprongen, 0);
  SelfSet(self, kSlot_van_ladder_afgesprongen, 0);
  double px = LengthX(step.moveSpeed, step.moveDir), py = LengthY(step.moveSpeed, step.moveDir);
  SelfSet(self, kSlot_hspd_plus, px);
  SelfSet(self, kSlot_vspd_plus, py);
  SelfSet(self, kSlot_hspd, SelfGet(self, kSlot_hspd) + px);
  SelfSet(self, kSlot_vspd, SelfGet(self, kSlot_vspd) + py);
  int head = RefIn(self, kSlot_hoofd);
  Add(head, kSlot_hspd, 1.05 * px);
  Add(head, kSlot_vspd, 1.05 * py);
}

}  // namespace

// man_logic(horizontal input, vertical input, gamepad slot): the stages in
// their fixed order, each run once; none ends the script early.
GAME_SCRIPT(man_logic) {
  QXStackTraceNode trace("osl_Script_man_logic");
  (void)argc;
  Zero(result);
  LogicStep step;
  trace.Line(1);
  step.moveBlocked = MovementBlocked(self);
  trace.Line(2);
  ReadInput(self, other, args, &step);
  trace.Line(3);
  Control(self, other, &step);
  trace.Line(4);
  Walking(self, other, &step);
  trace.Line(5);
  if (!Same(SelfGet(self, kSlot_staat_op), kNoone)) {
    OnSupport(self, other, &step);
    trace.Line(6);
    LeaveSupport(self, other, &step);
  }
  trace.Line(7);
  if (Truthy(SelfGet(self, kSlot_on_ground))) OnGround(self, step);
  trace.Line(8);
  TargetsAndPrompts(self, other, &step);
  trace.Line(9);
  GrabActions(self, other, step);
  trace.Line(10);
  Shoulders(self, other, &step);
  trace.Line(11);
  UseActions(self, other, step);
  return result;
}
