// character.h -- what the character code shares: the object events of the
// characters by the names of their code entries (for code and tests that run
// them directly) and reading the instances a character refers to.
#pragma once

#include <cstring>

#include "game/common/scripts.h"

namespace game {

// A reference value as an instance id: noone while it holds no number, so a
// write through it never falls through to an object index.
inline int RefValue(const QXRValue& ref) {
  switch (ref.kind & KIND_MASK) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
      return INT32_RValue(const_cast<QXRValue*>(&ref));
    default:
      return kNoone;
  }
}
// The instance named by a reference variable of the caller (its head, its
// speech bubble, its camera).
inline int RefIn(CInstance* self, int slot) {
  QXRValue ref;
  QXOSL_Variable_GetValue(self, slot, ARRAY_INDEX_NONE, &ref);
  return RefValue(ref);
}
// The instance named by a reference variable of another instance.
inline int RefOf(int target, int slot) {
  QXRValue ref;
  QXOSL_Variable_GetValue(target, slot, ARRAY_INDEX_NONE, &ref);
  return RefValue(ref);
}

// True when the variable of the instance holds a number (a body whose own
// Create did not run the protocol's Create has none).
inline bool HasNumber(int target, int slot) {
  QXRValue v;
  QXOSL_Variable_GetValue(target, slot, ARRAY_INDEX_NONE, &v);
  return RefValue(v) != kNoone || (v.kind & KIND_MASK) == VALUE_REAL;
}

// True when the variable holds the string (a value that is no string never
// matches).
inline bool IsText(int target, int slot, const char* text) {
  QXRValue v;
  QXOSL_Variable_GetValue(target, slot, ARRAY_INDEX_NONE, &v);
  if ((v.kind & KIND_MASK) != VALUE_STRING) return false;
  const char* s = QXGetString(&v, 0);
  return s && std::strcmp(s, text) == 0;
}

}  // namespace game

#define GAME_EVENT(name) void osl_Object_##name(CInstance* self, CInstance* other)

GAME_EVENT(man_parent_Create_0);
GAME_EVENT(man_parent_Alarm_0);
GAME_EVENT(man_Create_0);
GAME_EVENT(man_Step_0);

GAME_EVENT(man_parent_Step_0);
GAME_EVENT(man_parent_Step_2);
GAME_EVENT(man_parent_Draw_0);
GAME_EVENT(man_hand_voet_Create_0);
GAME_EVENT(man_hand_voet_Step_0);
GAME_EVENT(man_hand_voet_Draw_0);

// Landing on things, taking, holding and letting go, the standing jump and
// the face of the drawing.
GAME_SCRIPT(man_spring_op_iets);
GAME_SCRIPT(man_pick_up);
GAME_SCRIPT(man_let_go);
GAME_SCRIPT(man_jump);
GAME_SCRIPT(man_hold_item);
GAME_SCRIPT(draw_man_ledematen);
