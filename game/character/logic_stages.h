// logic_stages.h -- what the stages of the character logic share: the values
// of one run that pass from a stage to the later ones, the small movement
// and reference helpers, and the later stages (targets and prompts, grab,
// shoulders, use) that man_logic runs in its fixed order.
#pragma once

#include <cstring>
#include <initializer_list>

#include "game/character/character.h"
#include "game/physics/physics_support.h"
#include "game/world/world_support.h"

namespace game {

// Values that live for one run of the logic and pass from a stage to the
// later ones; never stored on the character.
struct LogicStep {
  bool moveBlocked = false;
  double inputX = 0, inputY = 0;
  double moveX = 0, moveY = 0;
  double moveDir = 0, moveSpeed = 0, moving = 0;
  double jumpX = 0, jumpY = 0, jumpZ = 0;
  // What the grab button would act on and whether it forms a recipe with
  // the held item (targets and prompts).
  int grabTarget = kNoone;
  double craftFlag = 0;
  // Where letting go would tie the held beam or sheet (connection search).
  int connectTarget = kNoone;
  double heldRopeIndex = 0, candidateIndex = 0;
};

inline void Push(int id, double dx, double dy, double dz) {
  Add(id, game_ids::kSlot_hspd, dx);
  Add(id, game_ids::kSlot_vspd, dy);
  Add(id, game_ids::kSlot_zspd, dz);
}
// Turns the calling character's heading a share t of the way to target.
inline void Turn(CInstance* self, CInstance* other, double target, double t) {
  double angle = SelfGet(self, game_ids::kSlot_angle);
  SelfSet(self, game_ids::kSlot_angle, angle + Script(osl_Script_lerp_angle, self, other, {angle, target, t}));
}
// A jump's velocity replaces the body's, the head takes 1.1 times its push
// and the same rise.
inline void ApplyJump(CInstance* self, const LogicStep& step) {
  using namespace game_ids;
  SelfSet(self, kSlot_hspd, step.jumpX);
  SelfSet(self, kSlot_vspd, step.jumpY);
  SelfSet(self, kSlot_zspd, step.jumpZ);
  int head = RefIn(self, kSlot_hoofd);
  Set(head, kSlot_hspd, 1.1 * step.jumpX);
  Set(head, kSlot_vspd, 1.1 * step.jumpY);
  Set(head, kSlot_zspd, step.jumpZ);
}

// The text value as a string variable holds it; false for anything that is
// not a string.
inline bool IsText(const QXRValue& v, const char* text) {
  return (v.kind & KIND_MASK) == VALUE_STRING && v.pRefString && v.pRefString->m_thing &&
         std::strcmp(v.pRefString->m_thing, text) == 0;
}
inline bool HasText(int target, int slot, const char* text) {
  QXRValue v;
  QXOSL_Variable_GetValue(target, slot, ARRAY_INDEX_NONE, &v);
  return IsText(v, text);
}

// A script another part of the game owns, by its index, with any script
// values as arguments; the result starts as fallback, so a script that is
// not built yet answers it.
inline double CallScript(int index, CInstance* self, CInstance* other, std::initializer_list<QXRValue> values,
                         double fallback) {
  QXRValue v[12];
  QXRValue* args[12];
  int n = 0;
  for (const QXRValue& value : values) {
    v[n] = value;
    args[n] = &v[n];
    ++n;
  }
  QXRValue result(fallback);
  QXOSL_CallScriptFunction(self, other, result, n, index, args);
  return REAL_RValue_Ex(&result);
}
// The same with number arguments, answering an instance or noone.
inline int FindScript(int index, CInstance* self, CInstance* other, std::initializer_list<double> numbers) {
  NumberArgs a(numbers);
  QXRValue result(static_cast<double>(kNoone));
  QXOSL_CallScriptFunction(self, other, result, a.count, index, a.args);
  return RefValue(result);
}

// The stages after walking and jumping, in the order man_logic runs them.
void TargetsAndPrompts(CInstance* self, CInstance* other, LogicStep* step);  // stage 8
void ConnectionSearch(CInstance* self, CInstance* other, LogicStep* step);   // inside stage 8
void GrabActions(CInstance* self, CInstance* other, const LogicStep& step);  // stage 9
void Shoulders(CInstance* self, CInstance* other, LogicStep* step);          // stage 10
void UseActions(CInstance* self, CInstance* other, const LogicStep& step);   // stage 11

// The prompt protocol: the bubble's text, what it points at and where
// (pointSlot, the bubble's target_t or target_z_offset, set to pointValue;
// none when pointSlot is -1), talking for this step, then the character's
// prompt kind.
void ShowPrompt(CInstance* self, const QXRValue& text, int target, int pointSlot, double pointValue,
                const char* kind);

}  // namespace game

GAME_SCRIPT(man_ga_op_ladder);
GAME_SCRIPT(man_klim_state);
