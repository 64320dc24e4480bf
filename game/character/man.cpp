// man.cpp -- the player character: its Create (its own colours, speech
// bubble, control state and input flags) and its Step (player 1's keys and
// gamepad into the four input flags, the body step, then the logic).
#include "game/character/character.h"

using namespace game;
using namespace game_ids;

namespace {

// Turns keys and pad buttons into four flags of 0 or 1 in each step, clears them where control or
// jumping is withheld, then runs the inherited step and man_logic. The flags are stored on the
// character, where man_logic reads them, so they must be settled before that call. Create runs its
// inherited part first and then replaces values set there, such as neus_color and mouw_part.
constexpr double kKeyX = 88, kKeyZ = 90, kKeyComma = 188, kKeyFullStop = 190;
constexpr double kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
constexpr double kPadFace1 = 32769, kPadShoulderLB = 32775, kPadShoulderRB = 32776;

// 1 when any of the keys (through the check) or pad buttons (in slot) is
// on, tried in order and stopping at the first that is; else 0.
double AnyOf(CInstance* self, CInstance* other, const LinkFunctionRecord& keyCheck, std::initializer_list<double> keys,
             const LinkFunctionRecord& padCheck, double slot, std::initializer_list<double> buttons) {
  for (double key : keys)
    if (Truthy(Builtin(self, other, keyCheck, {key}))) return 1;
  // The pad is asked only when no key was on, and the answer is 1 however many inputs are held, so
  // a flag never adds up to 2.
  for (double button : buttons)
    if (Truthy(Builtin(self, other, padCheck, {slot, button}))) return 1;
  return 0;
}

double Key(CInstance* self, CInstance* other, double key) {
  return Builtin(self, other, g_FUNC_keyboard_check, {key});
}

}  // namespace

void osl_Object_man_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_man_Create_0");
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  int me = SelfId(self);
  int head = RefIn(self, kSlot_ander);
  SelfSet(self, kSlot_neus_color, Script(osl_Script_color_hex, self, other, {16738408}));
  SetText(me, kSlot_name, "");
  SetText(head, kSlot_name, "");
  Set(head, kSlot_can_be_picked_up, 0);
  SelfSet(self, kSlot_prevent_jump, 0);
  int talkie = QXOSL_instance_create(static_cast<float>(X(me)), static_cast<float>(Y(me)), kObject_talkie);
  SelfSet(self, kSlot_my_talkie, talkie);
  Set(talkie, kSlot_target, me);
  SetText(me, kSlot_talk_type, "");
  SelfSet(self, kSlot_van_schouders_afgesprongen, 0);
  SelfSet(self, kSlot_mouw_part, 0.25);
  SelfSet(self, kSlot_forced_let_go, 0);
  SelfSet(self, kSlot_buur_give_timer, 0);
  SelfSet(self, kSlot_controlled, 1);
  SelfSet(self, kSlot_opgepakt_count, 0);
  // Puts a placeholder at index 0 while opgepakt_count stays 0, so Tally in pick_up.cpp writes its
  // first name over it.
  SelfSetAt(self, kSlot_opgepakte_items, 0, 0);
  for (int slot : {kSlot_grab_pressed, kSlot_grab_down, kSlot_jump_pressed, kSlot_jump_down}) SelfSet(self, slot, 0);
}

void osl_Object_man_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_man_Step_0");
  int camera = RefIn(self, kSlot_camera);
  // Pad 0 is read while tamber_AI is on, pad 1 otherwise. The same slot goes to man_logic below,
  // so buttons and stick come from one pad.
  double slot = Truthy(Get(camera, kSlot_tamber_AI)) ? 0 : 1;
  trace.Line(2);
  SelfSet(self, kSlot_grab_pressed,
          AnyOf(self, other, g_FUNC_keyboard_check_pressed, {kKeyX, kKeyFullStop}, g_FUNC_gamepad_button_check_pressed,
                slot, {kPadShoulderRB, kPadShoulderLB}));
  SelfSet(self, kSlot_grab_down, AnyOf(self, other, g_FUNC_keyboard_check, {kKeyX, kKeyFullStop},
                                       g_FUNC_gamepad_button_check, slot, {kPadShoulderRB, kPadShoulderLB}));
  SelfSet(self, kSlot_jump_pressed, AnyOf(self, other, g_FUNC_keyboard_check_pressed, {kKeyZ, kKeyComma},
                                          g_FUNC_gamepad_button_check_pressed, slot, {kPadFace1}));
  SelfSet(self, kSlot_jump_down,
          AnyOf(self, other, g_FUNC_keyboard_check, {kKeyZ, kKeyComma}, g_FUNC_gamepad_button_check, slot, {kPadFace1}));
  trace.Line(3);
  // Control, inside man_logic, changes controlled later in the step, so a change made there
  // reaches these flags on the next step.
  if (!Truthy(SelfGet(self, kSlot_controlled)))
    for (int flag : {kSlot_grab_pressed, kSlot_grab_down, kSlot_jump_pressed, kSlot_jump_down}) SelfSet(self, flag, 0);
  trace.Line(4);
  if (Truthy(SelfGet(self, kSlot_prevent_jump))) {
    SelfSet(self, kSlot_jump_pressed, 0);
    SelfSet(self, kSlot_jump_down, 0);
  }
  trace.Line(5);
  // The block lasts one step: it is used above and cleared before the inherited step and the
  // logic, so a value set during either still stops the next step's jump.
  SelfSet(self, kSlot_prevent_jump, 0);
  trace.Line(6);
  // Must come before the logic, whose ShowPrompt sets talking for one step; cleared afterwards, it
  // would wipe out the prompt just made.
  Set(RefIn(self, kSlot_my_talkie), kSlot_talking, 0);
  trace.Line(7);
  QXOSL_event_inherited(self, other);
  trace.Line(8);
  // Opposite keys cancel: right alone gives 1, left alone -1, both 0. The arrows are not masked by
  // controlled here, because Control zeroes the movement and DriveKart tests controlled itself.
  double horizontal = Key(self, other, kKeyRight) - Key(self, other, kKeyLeft);
  double vertical = Key(self, other, kKeyDown) - Key(self, other, kKeyUp);
  Script(osl_Script_man_logic, self, other, {horizontal, vertical, slot});
}
