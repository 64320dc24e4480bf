// vm_push.cpp -- moving values between constants, variables of every scope
// and the value stack: push, pop, duplicate and discard.
#include <cstring>

#include "engine/core/builtin_variables.h"
#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/core/global_variables.h"
#include "engine/core/ref_array.h"
#include "engine/core/script.h"
#include "engine/core/script_object.h"
#include "engine/core/target_ids.h"
#include "engine/core/variable_names.h"
#include "engine/datafile/string_chunk.h"
#include "engine/object/instance.h"
#include "engine/object/variable_target.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_function.h"
#include "engine/script/js_object.h"
#include "engine/vm/vm_handlers.h"

// Moves values between constants, variables and a value stack that grows downward: a push lowers
// sp and a pop returns a higher one. Each handler takes the instruction word, sp and operand and
// answers the new sp. Variable accesses first try a fast path for plain scalar slots, which
// touches nothing lasting when it declines; otherwise DecodeReference takes index and target off
// the stack and ReadVariable or WriteVariable acts by target. A stack item owns its string or
// value reference, so code that takes an item clears its slot or releases it exactly once.
// Failures still leave the stack at the depth the instruction promises.
RefString* VM_NewString(const char* text) { return RefString::Create(text ? text : ""); }

// The text belongs to the string record, so it stays valid only while something still holds that
// record. A null record or one without text reads as an empty string, so callers never get null.
const char* VM_ItemText(const uint8_t* item) {
  auto* record = VM_Read<RefString*>(item);
  return record && record->m_thing ? record->m_thing : "";
}

// Drops the reference a stack item of this type owns and blanks its slot, so releasing the same
// slot again does nothing. Numbers, integers and bools own nothing and pass through untouched.
// Strings occupy a bare record pointer, while a variable is a full 16-byte value.
void VM_ReleaseItem(int type, uint8_t* item) {
  if (type == VMT_STRING || type == VMT_DEBUG_STRING) {
    if (auto* record = VM_Read<RefString*>(item)) record->dec();
    VM_Write<RefString*>(item, nullptr);
  } else if (type == VMT_VARIABLE) {
    // The value is copied out because the stack moves in 4-byte steps, so an item need not be
    // aligned for an RValue.
    RValue value;
    memcpy(&value, item, 16);
    FREE_RValue(&value);
    VM_ClearValue(item);
  }
}

namespace {

// The name of a variable for messages, by the scope its target gives (the
// global and local targets their own names, every other target the
// instance names), as the running code's names tell it.
const char* VarName(const VMExec* exec, int target, int id) {
  // Any target other than global or local, object numbers included, is looked up under the
  // instance names.
  const int scope = target == VARIABLE_SCOPE_GLOBAL || target == VARIABLE_SCOPE_LOCAL ? target : VARIABLE_SCOPE_INSTANCE;
  // Without a running context the lookup goes by an empty code name; a failed lookup still answers
  // printable text, so the result can go straight into a format string.
  const char* code = exec && exec->context && exec->context->codeName ? exec->context->codeName : "";
  const char* name = Code_Variable_Find_Name(code, scope, id);
  return name ? name : "<unknown variable>";
}

// The object a member access reads or writes: an object value as it is; an
// unset value raises a ReferenceError, undefined and null a TypeError; other
// kinds become their object form when convert is set (a TypeError when they
// have none) and raise the TypeError otherwise. Null when it threw. With
// member set (a member access) the errors naming the variable are not raised
// while bad references are ignored: the read gives undefined, the store
// stores nothing.
QXObjectBase* ObjectOf(VMExec* exec, RValue* v, int id, int index, bool convert, bool member) {
  uint32_t kind = RValue_Kind(v);
  if (kind == VALUE_OBJECT && v->pObj) return v->pObj;
  // VALUE_OBJECT can only get here with a null object pointer, since the test above returned the
  // others, so it counts as unresolved. Without convert every remaining kind is unresolved,
  // numbers and strings too.
  bool unresolved = kind == VALUE_UNSET || kind == VALUE_UNDEFINED || kind == VALUE_NULL || kind == VALUE_OBJECT || !convert;
  if (member && unresolved && g_fJSIgnoreBadRefs) return nullptr;
  char text[256];
  snprintf(text, sizeof text, "Variable %s.%s(%d, %d) cannot be resolved.", "<unknown>", VarName(exec, VARIABLE_SCOPE_INSTANCE, id), id, index);
  if (kind == VALUE_UNSET) {
    VM_ThrowError(exec, "ReferenceError", text);
    return nullptr;
  }
  if (kind == VALUE_UNDEFINED || kind == VALUE_NULL || kind == VALUE_OBJECT || !convert) {
    VM_ThrowError(exec, "TypeError", text);
    return nullptr;
  }
  // Only kinds that may have an object form get here, such as a number or a string when convert is
  // set.
  RValue object;
  RValue_SetUndefined(&object);
  if (F_JS_ToObject(&object, v) != 0 || RValue_Kind(&object) != VALUE_OBJECT || !object.pObj) {
    FREE_RValue(&object);
    // The conversion may already have thrown; a second error would replace the first, so one is
    // raised only when no unwind is under way.
    if (!g_fDoExceptionUnwind) VM_ThrowError(exec, "TypeError", "unable to convert to object");
    return nullptr;
  }
  return object.pObj;
}

// The property name of a key: its string form (a new string the caller
// releases); false when the conversion failed or threw.
bool KeyName(RValue* key, RValue* name) {
  RValue_SetUndefined(name);
  if (F_JS_ToString(name, key) != 0 || RValue_Kind(name) != VALUE_STRING) {
    FREE_RValue(name);
    RValue_SetUndefined(name);
    return false;
  }
  return true;
}
// The pointer lives inside name's string record: use it before name is released.
inline const char* NameText(const RValue* name) {
  return name->pRefString && name->pRefString->m_thing ? name->pRefString->m_thing : "";
}

// The arguments of the function whose locals are scope: the element store of
// the arguments object its call left in local slot 0, or null.
QXObjectBase* ArgumentsStoreOf(QXObjectBase* scope) {
  RValue* argsObject = scope->PeekSlotRef(0);
  if (!argsObject || RValue_Kind(argsObject) != VALUE_OBJECT || !argsObject->pObj) return nullptr;
  return JS_Argument_ElementStore(argsObject->pObj);
}

// The cell of a member along the prototype chain, or null. The slot is the
// name table's; a function object keeps "prototype" in a slot of its own.
RValue* MemberCell(QXObjectBase* object, int slot) {
  for (int guard = 0; object && guard < 1000; object = object->m_pPrototype, ++guard) {
    if (RValue* cell = object->PeekSlotRef(JS_MemberSlot(object, slot))) {
      if (RValue_Kind(cell) != VALUE_UNSET) return cell;
    }
  }
  return nullptr;
}

// Reads variable id of target into out; false when the read failed.
bool ReadVariable(VMExec* exec, int target, int id, int index, RValue* out, uint8_t** sp) {
  switch (target) {
    case VMTARGET_SELF:
      return Variable_GetValue_Direct(exec->self, id, index, out);
    case VMTARGET_OTHER:
      return Variable_GetValue_Direct(exec->other, id, index, out);
    case VMTARGET_NOONE:
      // The flag picks the "unable to find any instance" message in PushVariable instead of the
      // general one.
      g_fInstanceNotFound = true;
      return false;
    case VMTARGET_GLOBAL:
      return Variable_Global_GetVar(id, index, out);
    case VMTARGET_DECLARED_GLOBAL:
      if (Variable_Global_Declared(id)) return Variable_Global_GetVar(id, index, out);
      return Variable_GetValue_Direct(exec->self, id, index, out);
    case VMTARGET_LOCAL:
      // Ids below VARIABLE_ID_SLOT do not name slots, so they cannot be locals.
      if (!exec->locals || id < VARIABLE_ID_SLOT) return false;
      return Variable_GetValue_Direct(exec->locals, id, index, out);
    case VMTARGET_LOCAL_OR_SELF:
      if (exec->locals && id >= VARIABLE_ID_SLOT && Variable_GetValue_Direct(exec->locals, id, index, out) &&
          RValue_Kind(out) != VALUE_UNSET)
        return true;
      // The try on the locals may have left something in out, so it is reset before self is asked.
      RValue_SetUnset(out);
      return Variable_GetValue_Direct(exec->self, id, index, out);
    case VMTARGET_MEMBER: {
      // The member's slot on the object, else along its prototype chain; an
      // accessor runs its getter on the object.
      RValue v = VM_PeekValue(*sp);
      // Primitives are converted here, so reading a member of a string or number works, while the
      // matching store in WriteVariable passes convert as false and raises a TypeError.
      QXObjectBase* object = ObjectOf(exec, &v, id, index, true, true);
      FREE_RValue(&v);
      VM_ClearValue(*sp);
      *sp += 16;
      RValue_SetUndefined(out);
      // Null means ObjectOf threw or the bad reference is being ignored. Answering true with
      // undefined keeps PushVariable from adding a "Variable Get" failure on top.
      if (!object) return true;
      RValue* cell = MemberCell(object, id - VARIABLE_ID_SLOT);
      // A member found nowhere along the chain reads as undefined and is not an error, unlike an
      // unset plain variable.
      if (!cell) return true;
      if (JS_IsAccessorHolder(cell)) {
        // The getter is called with a copy of the holder, so the call does not lean on the cell,
        // which script code could change. The receiver is the object first asked, even when the
        // accessor was inherited.
        RValue accessor = *cell;
        Call_Accessor_Get(object, out, &accessor);
        if (RValue_Kind(out) == VALUE_UNSET) RValue_SetUndefined(out);
        return true;
      }
      RValue_SetUnset(out);
      bool ok = GET_RValue(out, cell, index);
      if (RValue_Kind(out) == VALUE_UNSET) RValue_SetUndefined(out);
      return ok;
    }
    case VMTARGET_CONTAINER: {
      // An array by the key's number, any other object by the key's text
      // through [[Get]] (prototypes, accessors and the object's own hooks).
      RValue containerCopy = VM_PeekValue(*sp), keyCopy = VM_PeekValue(*sp + 16);
      // The container lies on top with its key 16 bytes above it. Both are worked on as local
      // copies and released together once the read is done.
      RValue* container = &containerCopy;
      RValue* key = &keyCopy;
      bool ok = true;
      uint32_t kind = RValue_Kind(container);
      RValue_SetUndefined(out);
      if (kind == VALUE_ARRAY) {
        double k = RValue_Kind(key) == VALUE_INT32 ? key->v32 : REAL_RValue_Ex(key);
        // The fraction is cut off, so 2.7 reads element 2. Negative keys, NaN and keys of
        // 2147483647 or more become -1, which also keeps the cast within the range of int.
        int at = k >= 0 && k < 2147483647.0 ? static_cast<int>(k) : -1;
        RValue_SetUnset(out);
        ok = GET_RValue(out, container, at);
      } else if (QXObjectBase* object = ObjectOf(exec, container, id, index, true, false)) {
        RValue name;
        if (KeyName(key, &name)) {
          RValue_SetUnset(out);
          F_JS_Object_Get(object, out, NameText(&name));
        } else if (!g_fDoExceptionUnwind) {
          // KeyName can fail without throwing; the error is raised here only in that case.
          VM_ThrowError(exec, "TypeError", "could not convert array-style access key to a string");
        }
        FREE_RValue(&name);
      }
      // Released after the read, since out is filled from data the container may be the last to
      // hold.
      FREE_RValue(container);
      FREE_RValue(key);
      VM_ClearValue(*sp);
      VM_ClearValue(*sp + 16);
      *sp += 32;
      if (RValue_Kind(out) == VALUE_UNSET) RValue_SetUndefined(out);
      return ok;
    }
    case VMTARGET_SCOPE:
      return Variable_Scope_GetVar(id, index, out);
    case VMTARGET_ENCLOSING:
      // Walks from the innermost scope outward; a scope whose cell is unset does not hide the same
      // variable further out.
      for (QXObjectBase* scope = exec->locals; scope; scope = scope->m_pScope) {
        RValue* cell = scope->PeekSlotRef(id - VARIABLE_ID_SLOT);
        if (cell && RValue_Kind(cell) != VALUE_UNSET) return GET_RValue(out, cell, index);
      }
      return false;
    case VMTARGET_ARGUMENT: {
      // The id packs two bytes: bits 8 to 15 say how many scopes to go out, bits 0 to 7 which
      // argument. An id of 0x0203 means argument 3 of the function two scopes out, while 0x0003 is
      // argument 3 of the running one.
      int depth = (id >> 8) & 0xFF, slot = id & 0xFF;
      if (depth == 0) {
        // Only the arguments actually passed are readable; a slot at or past the count fails the
        // read.
        if (slot >= g_ArgumentCount || !Argument) return false;
        COPY_RValue(out, &Argument[slot]);
        return true;
      }
      QXObjectBase* scope = exec->locals;
      for (int i = 0; i < depth && scope; ++i) scope = scope->m_pScope;
      if (!scope) return false;
      // An outer function's arguments are no longer in the Argument array, so they are read from
      // the store its arguments object keeps.
      QXObjectBase* store = ArgumentsStoreOf(scope);
      if (!store) return false;
      RValue* cell = store->PeekSlotRef(slot);
      if (!cell) return false;
      COPY_RValue(out, cell);
      return true;
    }
    case VMTARGET_UNSET:
      // Reads the unset value on purpose; PushVariable exempts this target from its "not set"
      // message.
      RValue_SetUnset(out);
      return true;
    default:
      // Non-negative targets go through the general instance lookup, as does VMTARGET_ALL, which
      // DoPop refuses for stores.
      if (target >= 0 || target == VMTARGET_ALL) return Variable_GetValue(target, id, index, out);
      return false;
  }
}

// The target a read's messages name: self stands for its object.
int MessageTarget(VMExec* exec, int target) {
  // The kind test must come before the cast, because self can also be a plain script object that
  // is no CInstance.
  if (target == VMTARGET_SELF && exec->self && exec->self->m_kind == OBJECT_KIND_INSTANCE)
    return static_cast<CInstance*>(exec->self)->m_objectIndex;
  return target;
}

// Decodes a reference: index, target and id; sp moves over what is popped.
void DecodeReference(uint32_t word, const uint8_t* operand, uint8_t** sp, int* target, int* id, int* index) {
  uint32_t ref = VM_Read<uint32_t>(operand);
  *index = VM_NO_INDEX;
  if (!(ref & VMREF_SCALAR)) {
    *index = VM_Read<int32_t>(*sp);
    *sp += 4;
  }
  if (ref & VMREF_TARGET_IMMEDIATE) {
    *target = VM_Immediate(word);
  } else {
    *target = VM_Read<int32_t>(*sp);
    *sp += 4;
  }
  // Turns a small instance number into an instance id; it applies to immediate and popped targets
  // alike.
  if (ref & VMREF_ADD_INSTANCE) *target += INSTANCE_FIRST_ID;
  *id = static_cast<int>(ref & VMREF_ID_MASK);
}

inline bool PlainKind(const RValue* v) { return VM_PlainKind(v->kind); }
constexpr uint32_t kScalarImmediate = VMREF_SCALAR | VMREF_TARGET_IMMEDIATE;

// The common reads: a scalar slot of the locals or of self, or an argument
// of the running script, holding a plain value; null when the word or the
// value is of another form (nothing is pushed then).
inline uint8_t* FastSlotPush(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec) {
  uint32_t ref = VM_Read<uint32_t>(operand);
  // Demands that both scalar and immediate-target bits are set and the add-instance bit is clear,
  // in one comparison.
  if ((ref & (kScalarImmediate | VMREF_ADD_INSTANCE)) != kScalarImmediate) return nullptr;
  const int target = VM_Immediate(word);
  const int id = static_cast<int>(ref & VMREF_ID_MASK);
  const RValue* cell = nullptr;
  if (target == VMTARGET_LOCAL || target == VMTARGET_SELF) {
    QXObjectBase* scope = target == VMTARGET_LOCAL ? exec->locals : exec->self;
    cell = scope && id >= VARIABLE_ID_SLOT ? scope->PeekSlotRef(id - VARIABLE_ID_SLOT) : nullptr;
  } else if (target == VMTARGET_ARGUMENT) {
    const int slot = id & 0xFF;
    // Only depth 0 is taken here; arguments of outer functions need the scope walk in
    // ReadVariable.
    if (((id >> 8) & 0xFF) == 0 && slot < g_ArgumentCount && Argument) cell = &Argument[slot];
  }
  if (!cell || !PlainKind(cell)) return nullptr;
  // Plain kinds copy as their 16 bytes; a text counts its record up.
  sp -= 16;
  memcpy(sp, cell, 16);
  // The stack item is a second owner of the record; without this count the later pop would release
  // the variable's own reference.
  if (RValue_Kind(cell) == VALUE_STRING && cell->pRefString) cell->pRefString->inc();
  return sp;
}

// Every path out pushes exactly one 16-byte value, even after an error, so the instructions that
// follow find the stack depth they expect.
uint8_t* PushVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec) {
  if (word & VM_HAS_OPERAND) {
    if (uint8_t* pushed = FastSlotPush(word, sp, operand, exec)) return pushed;
  }
  int target, id, index;
  bool dynamic = false;
  if (word & VM_HAS_OPERAND) {
    // Remembers that the target came from the stack, since afterwards a popped target looks the
    // same as an immediate one.
    dynamic = !(VM_Read<uint32_t>(operand) & VMREF_TARGET_IMMEDIATE);
    DecodeReference(word, operand, &sp, &target, &id, &index);
  } else {
    target = VM_Immediate(word);
    id = -1;
    index = VM_NO_INDEX;
  }
  RValue result;
  // Starting from unset means a read that fails without writing pushes unset and not leftover
  // memory.
  RValue_SetUnset(&result);
  // The member and container forms would take further items off the stack, so they are allowed
  // only when the instruction itself names them. A script-supplied number that matches one of them
  // is refused here before ReadVariable can pop anything.
  if (dynamic && (target == VMTARGET_MEMBER || target == VMTARGET_CONTAINER || target < VMTARGET_UNSET)) {
    VM_Fail(exec, "Push :: Execution Error - Variable references invalid object (%d).%s", target, VarName(exec, target, id));
    return VM_PushValue(sp, result);
  }
  // ReadVariable only ever sets this flag, so a value left by an earlier read must be cleared or
  // it would pick the wrong message.
  g_fInstanceNotFound = false;
  bool ok = ReadVariable(exec, target, id, index, &result, &sp);
  // A getter or a conversion threw: the value is still pushed for balance, but no second error is
  // reported.
  if (g_fDoExceptionUnwind) return VM_PushValue(sp, result);
  if (ok && RValue_Kind(&result) == VALUE_UNSET && target != VMTARGET_UNSET && !g_fJSGarbageCollection) {
    VM_Fail(exec, "Variable %s.%s(%d, %d) not set before reading it.",
            Variable_GetObjectName(MessageTarget(exec, target), id), VarName(exec, target, id), id, index);
  } else if (!ok) {
    if (g_fIndexOutOfRange) {
      // Cleared once used, so the next failure is not taken for an index error.
      g_fIndexOutOfRange = false;
      VM_Fail(exec, "Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
              g_nIndexOutOfRange1, g_nIndexOutOfRange2, g_nMaxIndexRange1, g_nMaxIndexRange2, target, VarName(exec, target, id), id,
              index);
    } else if (g_fInstanceNotFound) {
      VM_Fail(exec, "Unable to find any instance for object index '%d' name '%s'", target,
              Variable_GetObjectName(target, id));
    } else {
      VM_Fail(exec, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", MessageTarget(exec, target), VarName(exec, target, id),
              id, index);
    }
  }
  return VM_PushValue(sp, result);
}

// Writes value into variable id of target; false when the store failed.
bool WriteVariable(VMExec* exec, int target, int id, int index, RValue* value, RValue* object, RValue* container,
                   RValue* key) {
  switch (target) {
    case VMTARGET_SELF:
      return Variable_SetValue_Direct(exec->self, id, index, value);
    case VMTARGET_OTHER:
      return Variable_SetValue_Direct(exec->other, id, index, value);
    case VMTARGET_GLOBAL:
      Variable_Global_SetVar(id, index, value);
      return true;
    case VMTARGET_DECLARED_GLOBAL:
    case VMTARGET_LOCAL_OR_SELF:
      if (Variable_Global_Declared(id)) {
        Variable_Global_SetVar(id, index, value);
        return true;
      }
      return Variable_SetValue_Direct(exec->self, id, index, value);
    case VMTARGET_LOCAL:
      // With no locals the value is dropped and the store counts as done.
      if (!exec->locals) return true;
      return Variable_SetValue_Direct(exec->locals, id, index, value);
    case VMTARGET_MEMBER: {
      // In place when the object has the member (an accessor runs its
      // setter); an inherited accessor runs its setter; otherwise the member
      // is made with every attribute when the object may grow.
      QXObjectBase* o = ObjectOf(exec, object, id, index, false, true);
      // ObjectOf has thrown or the bad reference is ignored; true keeps DoPop from adding its
      // read-only message.
      if (!o) return true;
      int slot = id - VARIABLE_ID_SLOT;
      RValue* own = o->PeekSlotRef(JS_MemberSlot(o, slot));
      if (own && RValue_Kind(own) != VALUE_UNSET) {
        if (JS_IsAccessorHolder(own)) {
          RValue accessor = *own;
          Call_Accessor_Set(o, value, &accessor);
          return true;
        }
        // A whole-value store replaces the cell's flags along with its contents, so the member's
        // attributes are saved and put back. An indexed store changes an element inside the value
        // and needs no restoring.
        uint32_t attributes = own->flags;
        SET_RValue(own, value, index);
        if (index == VM_NO_INDEX) own->flags = attributes;
        return true;
      }
      // The search starts at the prototype because the object's own cell was just found missing or
      // unset.
      RValue* inherited = MemberCell(o->m_pPrototype, slot);
      if (inherited && JS_IsAccessorHolder(inherited)) {
        RValue accessor = *inherited;
        Call_Accessor_Set(o, value, &accessor);
        return true;
      }
      // An inherited member that is not writable may not be shadowed.
      if (inherited && !(inherited->flags & JS_ATTR_WRITABLE)) return true;
      // A store to an object that may not grow is dropped without an error.
      if (!o->IsExtensible()) return true;
      RValue* cell = o->GetSlotRef(JS_MemberSlot(o, slot));
      SET_RValue(cell, value, index);
      if (index == VM_NO_INDEX) cell->flags = JS_ATTR_ALL;
      return true;
    }
    case VMTARGET_CONTAINER: {
      uint32_t kind = RValue_Kind(container);
      if (kind == VALUE_ARRAY) {
        double k = RValue_Kind(key) == VALUE_INT32 ? key->v32 : REAL_RValue_Ex(key);
        // Unlike the read, which turns a bad key into -1, the store refuses it, so DoPop reports
        // the failure. NaN fails the test as well, because the comparison is negated as a whole.
        if (!(k >= 0 && k < 2147483647.0)) return false;
        SET_RValue(container, value, static_cast<int>(k));
        return true;
      }
      if (kind == VALUE_OBJECT && container->pObj) {
        RValue name;
        if (!KeyName(key, &name)) {
          if (!g_fDoExceptionUnwind) VM_ThrowError(exec, "TypeError", "could not convert array-style access key to a string");
          return true;
        }
        JS_Object_Put(container->pObj, value, NameText(&name), false);
        FREE_RValue(&name);
        return true;
      }
      VM_Fail(exec, "Variable %s[%s](%d, %d) cannot be resolved.", "<container>", "<key>", id, index);
      return true;
    }
    case VMTARGET_SCOPE:
      Variable_Scope_SetVar(id, index, value);
      return true;
    case VMTARGET_ENCLOSING:
      for (QXObjectBase* scope = exec->locals; scope; scope = scope->m_pScope) {
        RValue* cell = scope->PeekSlotRef(id - VARIABLE_ID_SLOT);
        // Assigns to the nearest scope that already holds the variable; when none does, the store
        // fails and creates nothing.
        if (cell && RValue_Kind(cell) != VALUE_UNSET) {
          SET_RValue(cell, value, index);
          return true;
        }
      }
      return false;
    case VMTARGET_ARGUMENT: {
      int depth = (id >> 8) & 0xFF, slot = id & 0xFF;
      if (depth == 0) {
        if (slot >= g_ArgumentCount || !Argument) return false;
        // The old argument is released first because COPY_RValue fills the cell anew; the array
        // then holds its own reference beside the one DoPop frees.
        FREE_RValue(&Argument[slot]);
        COPY_RValue(&Argument[slot], value);
        return true;
      }
      QXObjectBase* scope = exec->locals;
      for (int i = 0; i < depth && scope; ++i) scope = scope->m_pScope;
      QXObjectBase* store = scope ? ArgumentsStoreOf(scope) : nullptr;
      if (!store) {
        // The failure is reported here, so true is returned to keep DoPop from reporting it again.
        VM_Fail(exec, "Unable to find any instance for argument scope '%d / %d'", depth, slot);
        return true;
      }
      RValue* cell = store->GetSlotRef(slot);
      FREE_RValue(cell);
      COPY_RValue(cell, value);
      return true;
    }
    default:
      if (target >= 0) return Variable_SetValue(target, id, index, value);
      VM_Fail(exec, "Pop :: Execution Error - Variable references invalid object (%d).%s", target, VarName(exec, target, id));
      return true;
  }
}

// Reads the popped value of type t at item into v (owning it); answers the width.
int TakePopValue(int t, bool longAsNumber, uint8_t* item, RValue* v) {
  switch (t) {
    case VMT_DOUBLE:
      RValue_SetReal(v, VM_Read<double>(item));
      return 8;
    case VMT_INT:
      // Integers are stored in variables as reals, so an int 5 becomes 5.0.
      RValue_SetReal(v, VM_Read<int32_t>(item));
      return 4;
    case VMT_BOOL:
      v->val = VM_Read<int32_t>(item) ? 1.0 : 0.0;
      v->flags = 0;
      v->kind = VALUE_BOOL;
      return 4;
    case VMT_LONG:
      // As a number, a 64-bit integer beyond 2^53 may be rounded; the other form keeps all its
      // bits as VALUE_INT64.
      if (longAsNumber) {
        RValue_SetReal(v, static_cast<double>(VM_Read<int64_t>(item)));
      } else {
        v->v64 = VM_Read<int64_t>(item);
        v->flags = 0;
        v->kind = VALUE_INT64;
      }
      return 8;
    case VMT_STRING:
      v->pRefString = VM_Read<RefString*>(item);
      v->flags = 0;
      v->kind = VALUE_STRING;
      VM_Write<RefString*>(item, nullptr);
      return 8;
    case VMT_VARIABLE:
      memcpy(v, item, 16);
      VM_ClearValue(item);
      return 16;
    default:
      RValue_SetUndefined(v);
      return 0;
  }
}

// Deletes a property through the delete hook the object carries or
// inherits (the default one when none does); answer receives its result.
void DeleteMember(QXObjectBase* object, const char* name, RValue* answer) {
  DeletePropertyHook hook = nullptr;
  int hops = 0;
  // The nearest hook wins, the object's own before any inherited one, and the hop limit ends the
  // walk on a looping chain.
  for (QXObjectBase* o = object; o && !hook && hops < kPrototypeChainLimit; o = o->m_pPrototype, ++hops) hook = o->m_deleteProperty;
  (hook ? hook : JS_DeleteProperty)(object, answer, name, false);
  if (RValue_Kind(answer) != VALUE_BOOL) {
    // Hooks may answer with a number: 1.0 becomes true and 0.0 false, while any other kind,
    // undefined included, counts as false. The test is made before the answer is released.
    bool done = RValue_Kind(answer) == VALUE_REAL && answer->val != 0;
    FREE_RValue(answer);
    answer->val = done ? 1.0 : 0.0;
    answer->flags = 0;
    answer->kind = VALUE_BOOL;
  }
}

// Pops with second type 8 (delete) and 9 (declare): no value is popped.
uint8_t* DeleteOrDeclare(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec) {
  int target, id, index;
  uint8_t* p = sp;
  DecodeReference(word, operand, &p, &target, &id, &index);
  const bool erase = VM_Type2(word) == VMT_DELETE;
  RValue answer;
  // The answer starts as true, so deleting from something that is not an object, a number for
  // instance, succeeds without doing anything.
  answer.val = 1.0;
  answer.flags = 0;
  answer.kind = VALUE_BOOL;
  if (target == VMTARGET_MEMBER || target == VMTARGET_CONTAINER) {
    // Keeps the address of the popped items, because p moves past them before they are released
    // and cleared.
    uint8_t* slots = p;
    RValue objectCopy = VM_PeekValue(p), keyCopy;
    RValue* object = &objectCopy;
    RValue* key = nullptr;
    if (target == VMTARGET_CONTAINER) {
      keyCopy = VM_PeekValue(p + 16);
      key = &keyCopy;
    }
    p += key ? 32 : 16;
    uint32_t kind = RValue_Kind(object);
    if (kind == VALUE_UNSET) {
      VM_ThrowError(exec, "ReferenceError", "Cannot find variable to delete");
    } else if (kind == VALUE_OBJECT && object->pObj) {
      // The object's own delete hook decides (configurable members only).
      if (!key) {
        // The member of the slot a member read reaches: named as the name table names it.
        DeleteMember(object->pObj, Code_Variable_Find_Name(nullptr, VARIABLE_SCOPE_INSTANCE, id), &answer);
      } else {
        RValue name;
        if (KeyName(key, &name)) DeleteMember(object->pObj, NameText(&name), &answer);
        else if (!g_fDoExceptionUnwind) VM_ThrowError(exec, "TypeError", "could not convert array-style access key to a string");
        FREE_RValue(&name);
      }
    }
    FREE_RValue(object);
    VM_ClearValue(slots);
    if (key) {
      FREE_RValue(key);
      VM_ClearValue(slots + 16);
    }
    // The member and container forms pop 16 or 32 bytes and push the 16-byte answer. The slot form
    // at the end of this function pushes none.
    return VM_PushValue(p, answer);
  }
  if (target == VMTARGET_SCOPE) {
    answer.val = Variable_Scope_DeleteVar(id, index) ? 1.0 : 0.0;
    return VM_PushValue(p, answer);
  }
  // -12: the slot of the scope chain.
  if (erase) {
    for (QXObjectBase* scope = exec->locals; scope; scope = scope->m_pScope) {
      RValue* cell = scope->PeekSlotRef(id - VARIABLE_ID_SLOT);
      if (!cell || RValue_Kind(cell) == VALUE_UNSET) continue;
      // A variable that may not be deleted stays, but the search still ends there, so an outer
      // variable of the same name is not removed in its place.
      if (cell->flags & JS_ATTR_CONFIGURABLE) {
        FREE_RValue(cell);
        RValue_SetUnset(cell);
      }
      break;
    }
  } else if (id != VARIABLE_ID_SLOT && exec->locals) {
    RValue* cell = exec->locals->GetSlotRef(id - VARIABLE_ID_SLOT);
    // Declaring a variable that already has a value keeps it; only an unset cell becomes
    // undefined.
    if (RValue_Kind(cell) == VALUE_UNSET) {
      RValue_SetUndefined(cell);
      // The configurable attribute is left out, so the erase branch above will not remove a
      // declared variable.
      cell->flags = JS_ATTR_ENUMERABLE | JS_ATTR_WRITABLE;
    }
  }
  return p;
}

}  // namespace

VM_HANDLER(DoPush) {
  switch (VM_Type1(word)) {
    case VMT_DOUBLE:
    // Both are raw 8-byte constants, so they are copied bit for bit with no conversion.
    case VMT_LONG:
      sp -= 8;
      memcpy(sp, operand, 8);
      return sp;
    case VMT_FLOAT:
    case VMT_INT:
    case VMT_BOOL:
      sp -= 4;
      memcpy(sp, operand, 4);
      return sp;
    case VMT_NONE:
      sp -= 4;
      // No operand is read for this type: the value sits in the instruction word and is pushed as
      // a 4-byte integer.
      VM_Write<int32_t>(sp, VM_Immediate(word));
      return sp;
    case VMT_STRING:
    case VMT_DEBUG_STRING: {
      uint32_t n = VM_Read<uint32_t>(operand);
      const char* text = nullptr;
      // An index past the string table gives null text, which VM_NewString turns into an empty
      // string. A debug string with no text is pushed as a null record instead, which VM_ItemText
      // and VM_ReleaseItem both accept.
      if (VM_Type1(word) == VMT_STRING) text = n < g_QXStringCount ? String_Get(n) : nullptr;
      else if (VM_Debugger() && n < VM_Debugger()->PatchStringCount()) text = VM_Debugger()->PatchString(n);
      sp -= 8;
      VM_Write<RefString*>(sp, text || VM_Type1(word) == VMT_STRING ? VM_NewString(text) : nullptr);
      return sp;
    }
    case VMT_VARIABLE:
      return PushVariable(word, sp, operand, exec);
    default:
      return sp;
  }
}

namespace {
// Pushes before it reports, so the stack is balanced even when the slot is missing or unset. The
// pushed bytes take over the reference COPY_RValue made, which is why v is not released.
uint8_t* PushSlot(VMExec* exec, uint8_t* sp, QXObjectBase* scope, int id, bool local) {
  RValue v;
  RValue_SetUnset(&v);
  RValue* cell = scope ? scope->PeekSlotRef(id - VARIABLE_ID_SLOT) : nullptr;
  if (cell) COPY_RValue(&v, cell);
  sp = VM_PushValue(sp, v);
  if (RValue_Kind(&v) == VALUE_UNSET) {
    if (local) VM_Fail(exec, "local variable %s(%d, %d) not set before reading it.", VarName(exec, VARIABLE_SCOPE_LOCAL, id), id, VM_NO_INDEX);
    else VM_Fail(exec, "global variable name '%s' index (%d) not set before reading it.", VarName(exec, VARIABLE_SCOPE_GLOBAL, id), id);
  }
  return sp;
}
}  // namespace

VM_HANDLER(DoPushLocal) {
  return PushSlot(exec, sp, exec->locals, static_cast<int>(VM_Read<uint32_t>(operand) & VMREF_ID_MASK), true);
  (void)word;
}

VM_HANDLER(DoPushGlobal) {
  (void)word;
  int id = static_cast<int>(VM_Read<uint32_t>(operand) & VMREF_ID_MASK);
  RValue v;
  RValue_SetUnset(&v);
  Variable_Global_GetVar(id, VM_NO_INDEX, &v);
  sp = VM_PushValue(sp, v);
  if (RValue_Kind(&v) == VALUE_UNSET)
    VM_Fail(exec, "global variable name '%s' index (%d) not set before reading it.", VarName(exec, VARIABLE_SCOPE_GLOBAL, id), id);
  return sp;
}

VM_HANDLER(DoPushBuiltin) {
  (void)word;
  int id = static_cast<int>(VM_Read<uint32_t>(operand) & VMREF_ID_MASK);
  RValue v;
  // The default of 0.0 is pushed when the id is out of range or the variable has no getter.
  RValue_SetReal(&v, 0.0);
  if (id >= builtin_numb) {
    VM_Fail(exec, "DoPushBuiltin :: variable index is out of range %d max is %d", id, builtin_numb);
  } else if (builtin_variables[id].getter) {
    builtin_variables[id].getter(nullptr, VM_NO_INDEX, &v);
  }
  return VM_PushValue(sp, v);
}

VM_HANDLER(DoPushImmediate) {
  (void)operand;
  (void)exec;
  sp -= 4;
  VM_Write<int32_t>(sp, VM_Immediate(word));
  return sp;
}

VM_HANDLER(DoConvIntToVariable) {
  (void)word;
  (void)operand;
  (void)exec;
  // The integer must be read before sp moves, because the 16-byte value is written over it: 4
  // bytes go, 16 come, and sp drops by 12.
  int32_t i = VM_Read<int32_t>(sp);
  sp -= 12;
  RValue v;
  RValue_SetReal(&v, i);
  memcpy(sp, &v, 16);
  return sp;
}

VM_HANDLER(DoPopLocalVariable) {
  uint32_t ref = VM_Read<uint32_t>(operand);
  int index = VM_NO_INDEX;
  if (!(ref & VMREF_SCALAR)) {
    index = VM_Read<int32_t>(sp);
    sp += 4;
  }
  // A target on the stack is skipped unread, since this handler always stores to the locals.
  if (!(ref & VMREF_TARGET_IMMEDIATE)) sp += 4;
  (void)word;
  RValue v = VM_PeekValue(sp);
  int id = static_cast<int>(ref & VMREF_ID_MASK);
  // Without locals the value is simply dropped; either way it is released and its 16 bytes popped.
  if (exec->locals) SET_RValue(exec->locals->GetSlotRef(id - VARIABLE_ID_SLOT), &v, index);
  FREE_RValue(&v);
  VM_ClearValue(sp);
  return sp + 16;
}

namespace {

// The common store: a scalar slot of the locals taking a plain value; null
// when the word or the value is of another form (the value stays on the
// stack for the general store).
inline uint8_t* FastLocalPop(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec) {
  uint32_t ref = VM_Read<uint32_t>(operand);
  int id = static_cast<int>(ref & VMREF_ID_MASK);
  // Words with VMREF_NO_CONFIGURE are turned away because DoPop has to adjust the value's flags
  // before storing it.
  if ((ref & (kScalarImmediate | VMREF_ADD_INSTANCE | VMREF_NO_CONFIGURE)) != kScalarImmediate ||
      VM_Immediate(word) != VMTARGET_LOCAL || !exec->locals || id < VARIABLE_ID_SLOT)
    return nullptr;
  const int t1 = VM_Type1(word), t2 = VM_Type2(word);
  RValue value;
  RValue_SetUndefined(&value);
  int width = TakePopValue(t2, t1 == VMT_INT, sp, &value);
  if (PlainKind(&value)) {
    RValue* cell = exec->locals->GetSlotRef(id - VARIABLE_ID_SLOT);
    // The old content is released, then the raw assignment moves the popped reference into the
    // cell with no count change.
    FREE_RValue(cell);
    *cell = value;
    return sp + width;
  }
  // Only a 16-byte value can be of another kind: it goes back.
  memcpy(sp, &value, 16);
  return nullptr;
}

VM_HANDLER(DoPushConstant8) {
  (void)word;
  (void)exec;
  sp -= 8;
  memcpy(sp, operand, 8);
  return sp;
}

VM_HANDLER(DoPushScalarSlot) {
  // The fallback decodes the same word again from an unchanged sp, so this handler gives correct
  // results for values of any kind.
  if (uint8_t* pushed = FastSlotPush(word, sp, operand, exec)) return pushed;
  return DoPush(word, sp, operand, exec);
}

VM_HANDLER(DoPopScalarLocal) {
  if (uint8_t* popped = FastLocalPop(word, sp, operand, exec)) return popped;
  return DoPop(word, sp, operand, exec);
}

}  // namespace

// Picks a handler for one instruction from its word and operand alone, before any value is known.
// Null means there is no special handler, and form is then left untouched. The handlers chosen for
// slots recheck the value at run time and fall back to DoPush or DoPop.
VMHandler VM_SlotHandler(uint32_t word, const uint8_t* operand, uint16_t* form) {
  if (!(word & VM_HAS_OPERAND)) return nullptr;
  const int op = VM_Opcode(word), t1 = VM_Type1(word), t2 = VM_Type2(word);
  uint32_t ref = VM_Read<uint32_t>(operand);
  bool scalarImmediate = (ref & (kScalarImmediate | VMREF_ADD_INSTANCE)) == kScalarImmediate;
  int target = VM_Immediate(word);
  const int id = static_cast<int>(ref & VMREF_ID_MASK);
  // VMF_CALL is the form for a chosen handler whose word matches none of the narrower forms, such
  // as an argument of an outer function or an id below VARIABLE_ID_SLOT.
  uint16_t chosen = VMF_CALL;
  VMHandler handler = nullptr;
  if (op == OP_PUSH && (t1 == VMT_DOUBLE || t1 == VMT_LONG)) {
    chosen = VMF_PUSH8;
    handler = DoPushConstant8;
  } else if (op == OP_PUSH && t1 == VMT_VARIABLE && scalarImmediate &&
             (target == VMTARGET_LOCAL || target == VMTARGET_SELF || target == VMTARGET_ARGUMENT)) {
    if (target == VMTARGET_ARGUMENT) chosen = ((id >> 8) & 0xFF) == 0 ? VMF_PUSH_ARG : VMF_CALL;
    else if (id >= VARIABLE_ID_SLOT) chosen = target == VMTARGET_LOCAL ? VMF_PUSH_LOCAL : VMF_PUSH_SELF;
    handler = DoPushScalarSlot;
  } else if (op == OP_POP && (t1 == VMT_INT || t1 == VMT_VARIABLE) && t2 != VMT_DELETE && t2 != VMT_UNDEFINED &&
             scalarImmediate && !(ref & VMREF_NO_CONFIGURE) && target == VMTARGET_LOCAL) {
    // Only doubles and full values get the narrower form; a string or integer store still uses the
    // handler, but under VMF_CALL.
    if (id >= VARIABLE_ID_SLOT && (t2 == VMT_DOUBLE || t2 == VMT_VARIABLE)) chosen = VMF_POP_LOCAL;
    handler = DoPopScalarLocal;
  }
  if (handler && form) *form = chosen;
  return handler;
}

VM_HANDLER(DoPop) {
  const int t1 = VM_Type1(word), t2 = VM_Type2(word);
  // A stack shuffle, not a store: the w bytes on top trade places with those 4 * b0 bytes up. With
  // w = 16, b0 = 4 and b1 = 0, bytes 16 to 31 move down to 0 to 15 and the saved top goes to 16 to
  // 31, so the two values are exchanged. The copy in saved is needed because the move overwrites
  // the top. No counts change, as items only move.
  if (t1 == VMT_NONE) {
    int w = ParamSizeOnStack(t2);
    int b0 = static_cast<int8_t>(word & 0xFF), b1 = static_cast<int8_t>((word >> 8) & 0xFF);
    uint8_t saved[16];
    memcpy(saved, sp, static_cast<size_t>(w));
    uint8_t* at = sp + 4 * b0;
    memmove(at - w, at, static_cast<size_t>(w));
    memcpy(at, saved, static_cast<size_t>(w));
    return sp + 4 * b1;
  }
  if (t1 != VMT_INT && t1 != VMT_VARIABLE) {
    VM_Fail(exec, "Pop :: Execution Error - Instruction malformed");
    return sp;
  }
  if (t2 == VMT_DELETE || t2 == VMT_UNDEFINED) return DeleteOrDeclare(word, sp, operand, exec);
  RValue value;
  RValue_SetUndefined(&value);
  uint8_t* p = sp;
  // Must run before anything is taken through p; on null the value is back at sp and p still
  // equals sp.
  if (uint8_t* popped = FastLocalPop(word, sp, operand, exec)) return popped;
  // The first type decides where the value lies. For VMT_INT it is on top, above index, target and
  // object, and is taken now; for VMT_VARIABLE it lies under them and is taken after they are
  // popped. Swapping these steps would read the reference's parts as the value.
  if (t1 == VMT_INT) p += TakePopValue(t2, true, p, &value);
  int target, id, index;
  bool dynamic = !(VM_Read<uint32_t>(operand) & VMREF_TARGET_IMMEDIATE);
  DecodeReference(word, operand, &p, &target, &id, &index);
  // The object forms' values, as copies (their slots need not lie on a
  // 16-byte boundary); the pop releases them.
  RValue objectCopy, containerCopy, keyCopy;
  RValue* object = nullptr;
  RValue* container = nullptr;
  RValue* key = nullptr;
  if (dynamic && (target == VMTARGET_MEMBER || target == VMTARGET_CONTAINER)) {
    // This value falls under the range test further down, so the store ends in the "invalid
    // object" error without any object being popped.
    target = -100;  // a popped target cannot name the object forms
  } else if (target == VMTARGET_MEMBER) {
    objectCopy = VM_PeekValue(p);
    object = &objectCopy;
    p += 16;
  } else if (target == VMTARGET_CONTAINER) {
    containerCopy = VM_PeekValue(p);
    keyCopy = VM_PeekValue(p + 16);
    container = &containerCopy;
    key = &keyCopy;
    p += 32;
  }
  if (t1 == VMT_VARIABLE) p += TakePopValue(t2, false, p, &value);
  if (t1 == VMT_INT && RValue_Kind(&value) != VALUE_UNSET && (VM_Read<uint32_t>(operand) & VMREF_NO_CONFIGURE) &&
      t2 == VMT_VARIABLE)
    value.flags &= ~2u;
  // While this flag is set an unset value may not be stored and raises a ReferenceError; otherwise
  // it goes on to the store.
  if (g_fJSGarbageCollection && RValue_Kind(&value) == VALUE_UNSET) {
    char text[256];
    snprintf(text, sizeof text, "Attempting to set variable %s to an invalid value", VarName(exec, target, id));
    VM_ThrowError(exec, "ReferenceError", text);
  } else if (target == VMTARGET_ALL || target == VMTARGET_NOONE || target < VMTARGET_ARGUMENT) {
    VM_Fail(exec, "Pop :: Execution Error - Variable references invalid object (%d).%s", target, VarName(exec, target, id));
  } else if (!WriteVariable(exec, target, id, index, &value, object, container, key)) {
    if (g_fIndexOutOfRange) {
      g_fIndexOutOfRange = false;
      VM_Fail(exec, "Pop :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
              g_nIndexOutOfRange1, g_nIndexOutOfRange2, g_nMaxIndexRange1, g_nMaxIndexRange2, target, VarName(exec, target, id), id,
              index);
    } else {
      VM_Fail(exec, "Pop :: Execution Error - Variable set failed %s - read only variable?", VarName(exec, target, id));
    }
  }
  // Reached on success, failure and throw alike, so what was popped is released exactly once.
  FREE_RValue(&value);
  if (object) FREE_RValue(object);
  if (container) FREE_RValue(container);
  if (key) FREE_RValue(key);
  return p;
}

VM_HANDLER(DoDup) {
  (void)operand;
  const int t = VM_Type1(word);
  // A zero second byte means duplicate and the low byte holds the number of items less one. With
  // type int and low byte 1, n is 2 and w is 4, so the top 8 bytes are repeated, for example an
  // index and target needed for both a read and a store.
  if ((word & 0xFF00) == 0) {
    int n = static_cast<int>(word & 0xFF) + 1;
    int w = ParamSizeOnStack(t);
    if (w == 0) return sp;
    uint8_t* from = sp;
    sp -= n * w;
    // The new area ends exactly where the old one starts, so the ranges do not overlap and the
    // items keep their order.
    memcpy(sp, from, static_cast<size_t>(n * w));
    for (int i = 0; i < n; ++i) {
      uint8_t* item = sp + i * w;
      if (t == VMT_VARIABLE) {
        // The raw bytes alone would make two owners of one reference, so each value is copied
        // again through COPY_RValue. VM_PushValue writes 16 bytes below the address it gets, hence
        // item + 16 to land on item.
        RValue copy, original = VM_PeekValue(from + i * w);
        RValue_SetUnset(&copy);
        COPY_RValue(&copy, &original);
        VM_PushValue(item + 16, copy);
      }
      else if ((t == VMT_STRING || t == VMT_DEBUG_STRING) && VM_Read<RefString*>(item)) VM_Read<RefString*>(item)->inc();
    }
    return sp;
  }
  if (t != VMT_VARIABLE) {
    // Kinds past the string have nothing to exchange: the swap leaves the stack as it is.
    if (t > VMT_STRING) return sp;
    QXError("Argument type %d currently unhandled by DoDup swap mode", t);
    VM_StopExec(exec);
    return sp;
  }
  // Swap mode: the top a values go beneath the next b values, each count taking four bits. With a
  // = 1 and b = 2 a stack A B C, top first, becomes B C A. Values only change places, so no
  // reference is counted or released.
  int a = static_cast<int>((word >> 4) & 0xF), b = static_cast<int>(word & 0xF);
  if (a + b == 0) return sp;
  // Four bits limit a to 15, so at most 240 bytes are saved here.
  uint8_t temp[16 * 30];
  memcpy(temp, sp, static_cast<size_t>(16 * a));
  memmove(sp, sp + 16 * a, static_cast<size_t>(16 * b));
  memcpy(sp + 16 * b, temp, static_cast<size_t>(16 * a));
  return sp;
}

VM_HANDLER(DoPopNull) {
  (void)operand;
  // Break instructions share this handler, so they are recognised before the word is read as a
  // typed discard.
  if (VM_IsBreakWord(word)) return DoBreak(word, 0, sp, operand, exec, true);
  const int t = VM_Type1(word);
  // Discarding an unset value means an expression read a variable that does not exist, which is an
  // error even though the result is not used. The 16 bytes are still popped.
  if (t == VMT_VARIABLE && (VM_PeekValue(sp).kind & KIND_MASK) == VALUE_UNSET) {
    VM_ThrowError(exec, "ReferenceError", "DoPopNull : Could not find variable");
    return sp + 16;
  }
  VM_ReleaseItem(t, sp);
  return sp + ParamSizeOnStack(t);
}
