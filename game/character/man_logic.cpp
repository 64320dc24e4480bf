// man_logic.cpp -- the character logic that runs after the body step: the
// blocked-movement flag, the movement input turned into the world through
// the camera, and the control rules of the menus and the intro walk, in the
// logic's fixed stage order.
#include "game/character/character.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr double kPadAxisLH = 32785, kPadAxisLV = 32786;

// Values that live for one run of the logic and pass from a stage to the
// later ones; never stored on the character.
struct LogicStep {
  bool moveBlocked = false;
  double inputX = 0, inputY = 0;
  double moveX = 0, moveY = 0;
};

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
  double angle = SelfGet(self, kSlot_angle);
  SelfSet(self, kSlot_angle, angle + Script(osl_Script_lerp_angle, self, other, {angle, d, t}));
  double px = QXOSL_lengthdir_x(0.45f, static_cast<float>(d));
  double py = QXOSL_lengthdir_y(0.45f, static_cast<float>(d));
  SelfSet(self, kSlot_hspd, SelfGet(self, kSlot_hspd) + px);
  SelfSet(self, kSlot_vspd, SelfGet(self, kSlot_vspd) + py);
  int head = RefIn(self, kSlot_hoofd);
  Add(head, kSlot_hspd, px * 1.05);
  Add(head, kSlot_vspd, py * 1.05);
}

double Direction(double x1, double y1, double x2, double y2) {
  return QXOSL_point_direction(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                               static_cast<float>(y2));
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
  return result;
}
