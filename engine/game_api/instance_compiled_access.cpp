// instance_compiled_access.cpp -- variable access on an instance as compiled
// code holds it (a CInstance pointer), through the instance's object part.
#include "engine/game_api/compiled_code.h"
#include "engine/object/instance.h"

namespace {

// Passes each variable access by compiled code on to the QXObjectBase form of the same call.
QXObjectBase* ObjectPart(CInstance* instance) { return instance; }

}  // namespace

bool Variable_GetValue_Direct(CInstance* instance, int id, int arrayIndex, RValue* result) {
  // The conversion picks the other overload; passing the CInstance pointer itself would call this
  // function again without end.
  return Variable_GetValue_Direct(ObjectPart(instance), id, arrayIndex, result);
}

bool Variable_SetValue_Direct(CInstance* instance, int id, int arrayIndex, RValue* value) {
  return Variable_SetValue_Direct(ObjectPart(instance), id, arrayIndex, value);
}

bool QXOSL_Variable_GetValue(CInstance* instance, int slot, int arrayIndex, RValue* result) {
  // A negative slot would give an id below VARIABLE_ID_SLOT, which is no slot id.
  if (!instance || slot < 0) return false;
  return Variable_GetValue_Direct(ObjectPart(instance), VARIABLE_ID_SLOT + slot, arrayIndex, result);
}

bool QXOSL_Variable_SetValue(CInstance* instance, int slot, int arrayIndex, RValue* value) {
  if (!instance || slot < 0) return false;
  return Variable_SetValue_Direct(ObjectPart(instance), VARIABLE_ID_SLOT + slot, arrayIndex, value);
}
