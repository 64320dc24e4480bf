// vm_calls.cpp -- calls of built-ins, scripts, extension functions and
// callable values, branches, with blocks, return and exit.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/builtin_variables.h"
#include "engine/core/collector.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/profiler.h"
#include "engine/core/ref_array.h"
#include "engine/core/script.h"
#include "engine/core/script_object.h"
#include "engine/core/target_ids.h"
#include "engine/datafile/variable_chunk.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/target_walk.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_function.h"
#include "engine/script/js_object.h"
#include "engine/vm/vm_handlers.h"

namespace {

// Built-ins take the running self as an instance; a script object other than
// an instance is handed over as it is, as the variable getters do.
CInstance* AsInstance(QXObjectBase* o) { return reinterpret_cast<CInstance*>(o); }

// The n arguments at sp (moved to args for the call) give way to the result.
uint8_t* ReplaceArguments(uint8_t* args, uint8_t* sp, int n, RValue* result) {
  // The release works on the aligned copies at args, while the pop counts from the original sp.
  // The stack grows down, so with n = 3 sp rises by 48 and the result is pushed just under that
  // point.
  VM_ReleaseArguments(reinterpret_cast<RValue*>(args), n);
  sp += 16 * n;
  return VM_PushValue(sp, *result);
}
uint8_t* ReplaceArguments(uint8_t* sp, int n, RValue* result) { return ReplaceArguments(sp, sp, n, result); }

}  // namespace


// Runs a built-in to completion inside this handler, unlike a script call, which just enters a
// frame. The globals changed for the call (g_pFunction, the stack trace head, g_pCurrentExec) must
// be put back on both ways out.
VM_HANDLER(DoCallLibrary) {
  const int n = static_cast<int>(word & 0xFFFF);
  const int32_t id = VM_Read<int32_t>(operand);
  FunctionTableEntry* row = &the_functions[id];
  FunctionTableEntry* saved = g_pFunction;
  g_pFunction = row;
  // The trace node lives in this C++ frame and is linked at the head of the list, so it has to be
  // unlinked before the handler returns.
  SQXStackTrace node{SQXStackTrace::s_pStart, row->Name(), -1};
  SQXStackTrace::s_pStart = &node;
  RValue result;
  // A row without a function leaves this value as the answer, so such a call yields undefined.
  RValue_SetUndefined(&result);
  size_t mark = QXGetString_ScratchMark();
  if (g_fJSGarbageCollection) PushContextStack(nullptr);
  uint8_t* args = VM_AlignArguments(sp, n);
  if (row->function) {
    // This node hides the trace node inside the block alone; the pPrev read further down belongs
    // to the trace node again.
    ProfileScope node(PROFILE_KIND_BUILTIN, id);
    row->function(result, AsInstance(exec->self), AsInstance(exec->other), n, reinterpret_cast<RValue*>(args));
  }
  if (g_fJSGarbageCollection) PopContextStack();
  QXGetString_ScratchRelease(mark);
  SQXStackTrace::s_pStart = node.pPrev;
  g_pFunction = saved;
  g_pCurrentExec = exec;
  // On an unwind or stop the result is dropped, the arguments go back to their places at sp and sp
  // is returned unchanged. They stay on the stack as if the call had not consumed them.
  if (g_fDoExceptionUnwind || exec->stopped) {
    FREE_RValue(&result);
    VM_UnalignArguments(args, sp, n);
    return sp;
  }
  return ReplaceArguments(args, sp, n, &result);
}

VMCallee* g_VMCallees = nullptr;
uint32_t g_VMCalleeCount = 0;

// Remembers the context and first instruction of a script by its index, stamped with the current
// g_CodeGeneration so that an entry from older code can be told apart. A null context clears an
// existing entry but does not grow the table for one that was not there.
void VM_KeepCallee(int index, const VMCodeContext* context) {
  // The upper limit also bounds the doubling below: the table ends at 1 << 20 entries at most, and
  // count cannot overflow.
  if (index < 0 || index >= (1 << 20)) return;
  const auto at = static_cast<uint32_t>(index);
  if (at >= g_VMCalleeCount) {
    if (!context) return;
    // Index 200 on an empty table starts at 64 and doubles to 128, then 256, the first size that
    // holds it.
    uint32_t count = g_VMCalleeCount ? g_VMCalleeCount : 64;
    while (count <= at) count *= 2;
    // The trailing parentheses zero the new entries, so indices not yet kept read as empty.
    auto* grown = new VMCallee[count]();
    std::copy(g_VMCallees, g_VMCallees + g_VMCalleeCount, grown);
    delete[] g_VMCallees;
    g_VMCallees = grown;
    g_VMCalleeCount = count;
  }
  g_VMCallees[at] = VMCallee{g_CodeGeneration, context, context ? context->instrs + context->entryIndex : nullptr};
}

// Finds or makes the context for one code and entry offset, kept in a list on the buffer. The
// buffer must already be prepared, since its converted code and jump index are read here without a
// check.
const VMCodeContext* VM_CodeContext(CCode* code, const char* name) {
  VMBuffer* buffer = code->m_pVM;
  const auto entry = static_cast<uint32_t>(code->m_offset);
  VMCodeContext* c = buffer->m_pContexts;
  while (c && (c->owner != code || c->entryOffset != entry)) c = c->next;
  if (!c) {
    c = new VMCodeContext;
    c->next = buffer->m_pContexts;
    buffer->m_pContexts = c;
    c->owner = code;
    c->buffer = buffer;
    c->entryOffset = entry;
  }
  // From here on the fields are refreshed for a found context too. Its address stays the same for
  // frames that hold it, while its pointers follow the buffer's present contents.
  c->codeName = name ? name : code->m_pName ? code->m_pName : "<unnamed>";
  c->debugBuffer = code->m_pVMDebugInfo;
  c->sourceText = code->m_str;
  c->instrs = static_cast<const VMInstr*>(buffer->m_pConvertedBuffer);
  c->index = static_cast<const uint32_t*>(buffer->m_pJumpBuffer);
  c->code = buffer->m_pBuffer;
  c->codeSize = static_cast<uint32_t>(buffer->m_size);
  // The jump index has one element per 4 bytes of code and gives the position among the converted
  // instructions: entry offset 40 reads index[10].
  c->entryIndex = c->index[entry / 4];
  // Code that never touches its locals runs without them.
  c->locals = (code->m_flags & 4) || buffer->m_localsFree ? -1 : code->m_locals;
  c->need = static_cast<int64_t>(sizeof(VMFrameRecord)) + buffer->m_maxDepth + 1024;
  return c;
}

VM_HANDLER(DoCallOSL) {
  const int n = static_cast<int>(word & 0xFFFF);
  const int32_t id = VM_Read<int32_t>(operand);
  const int index = id - FUNCTION_ID_SCRIPT;
  // DoCallScript returns a stack pointer whether it entered the script or not; a greater call
  // depth is what tells the two apart.
  const int depth = exec->callDepth;
  uint8_t* result = DoCallScript(Script_Data(index), n, sp, exec, nullptr, nullptr);
  // A plain call that entered its script: the next of the index may go
  // straight there while nothing of the code changed (nor was changed by
  // the preparation this one ran).
  if (exec->callDepth > depth && !(exec->record->extras & VM_FRAME_PROFILED)) VM_KeepCallee(index, exec->context);
  return result;
}

// Enters a script without running it: it builds the frame and points exec at the callee's first
// instruction, so the body runs after the handler returns. With no frame entered, callDepth is
// unchanged, which callers use to detect this. Locals passed in count as borrowed unless the
// caller hands them over afterwards.
uint8_t* DoCallScript(CScript* script, int argc, uint8_t* sp, VMExec* exec, QXObjectBase* locals,
                      QXObjectBase* argumentsObject) {
  if (!script) {
    VM_Fail(exec, "call to non-existent script\n");
    return sp;
  }
  CCode* code = script->GetCode();
  if (!code || !code->m_pVM || code->m_pVM->m_size <= 0) {
    // A script that exists but has no code is no error: its arguments are released and the call
    // answers 0.
    RValue zero;
    RValue_SetReal(&zero, 0.0);
    return ReplaceArguments(sp, argc, &zero);
  }
  VMBuffer* buffer = code->m_pVM;
  const char* name = code->m_pName ? code->m_pName : (script->m_pName ? script->m_pName : "<unnamed>");
  // Preparation runs just when the buffer is not ready for this entry offset. If it fails, the
  // check is run again to get the text of the reason, and the arguments stay on the stack.
  if (!VM_BufferReady(buffer, static_cast<uint32_t>(code->m_offset)) &&
      !VM_PrepareBuffer(buffer, static_cast<uint32_t>(code->m_offset), name)) {
    std::string why = VM_CheckBuffer(buffer, static_cast<uint32_t>(code->m_offset), name);
    VM_Fail(exec, "Code %s refused: %s", name, why.c_str());
    return sp;
  }
  if (g_VMCallDepth >= VM_MAX_CALL_DEPTH) {
    VM_ThrowError(exec, "RangeError", "Maximum call stack size exceeded");
    return sp;
  }
  if (g_fVMTrace) dbg_csol->Output("script call = %s\n", script->m_pName ? script->m_pName : name);
  // This has to follow the preparation, because the context takes its instruction and index
  // pointers from the prepared buffer.
  const VMCodeContext* context = VM_CodeContext(code, name);
  // Making room can move the stack, so sp is replaced here and every address below is derived from
  // the new value.
  sp = VM_EnsureStack(exec, sp, context->need);
  // The callee's arguments and record start on a 16-byte boundary; its
  // return gives the bytes skipped back.
  uint8_t* aligned = argc > 0 ? VM_AlignArguments(sp, argc) : sp - (reinterpret_cast<uintptr_t>(sp) & 15);
  // Read the caller's context before entering the frame, which makes the callee's context the
  // current one. The frame needs the caller's version to turn its pc into the instruction to
  // resume at.
  const VMCodeContext* caller = exec->context;
  VMFrameRecord* r = VM_EnterFrame(exec, aligned, argc, static_cast<uint32_t>(sp - aligned), exec->pc,
                                   caller->instrs + caller->index[exec->pc / 4], context);
  // The position is held twice, as a byte offset and as an instruction index; the two must be set
  // together.
  exec->pc = context->entryOffset;
  exec->nextIndex = context->entryIndex;
  // Code that never touches its locals runs without them (a debugger gets
  // them to show and to evaluate in).
  if ((code->m_flags & 4) || (!locals && context->locals < 0 && !VM_Debugger())) {
    exec->locals = nullptr;
    exec->localsBorrowed = 1;
  } else if (!locals) {
    // These locals are made for this frame, so it is marked as their owner; the other two branches
    // mark them as borrowed.
    exec->locals = VM_NewLocals(code->m_locals);
    exec->localsBorrowed = 0;
    r->extras |= VM_FRAME_OWN_LOCALS;
  } else {
    exec->locals = locals;
    exec->localsBorrowed = 1;
    if (g_fJSGarbageCollection && argumentsObject) {
      // The arguments object takes slot 0 of the locals. The slot's old value is released first,
      // since the fields are then overwritten directly.
      RValue* slot = locals->GetSlotRef(0);
      FREE_RValue(slot);
      slot->pObj = argumentsObject;
      slot->flags = 5;
      slot->kind = VALUE_OBJECT;
    }
  }
  if (g_bProfile) {
    g_Profiler.Push(PROFILE_KIND_CODE, code->m_CodeIndex);
    // The flag records on the frame that a profiler entry was pushed, whatever g_bProfile says
    // later. DoCallOSL also reads it and keeps no shortcut for such a call.
    r->extras |= VM_FRAME_PROFILED;
  }
  // The frame record is the lowest thing on the stack now, so its address serves as the callee's
  // starting sp.
  return reinterpret_cast<uint8_t*>(r);
}

// With an int type the operand holds a function id, and the ranges are tested from the top down:
// the script test has no upper bound, so extension ids must be taken out before it. With a
// variable type the callee itself lies on the stack.
VM_HANDLER(DoCall) {
  int n = static_cast<int>(word & 0xFFFF);
  if (VM_Type1(word) == VMT_INT) {
    const int32_t id = VM_Read<int32_t>(operand);
    if (id == FUNCTION_ID_SCRIPT_EXECUTE) {
      if (n < 1) {
        VM_Fail(exec, "script_execute needs a script");
        return sp;
      }
      RValue head = VM_PeekValue(sp);
      if (RValue_Kind(&head) == VALUE_OBJECT) {
        // A method: it runs as a callable value with the other arguments.
        RValue result;
        RValue_SetUndefined(&result);
        uint8_t* args = VM_AlignArguments(sp, n);
        auto* first = reinterpret_cast<RValue*>(args);
        // The method sits in the first slot and its arguments follow, hence n - 1 and first + 1. A
        // return of 1 is handled below as "not a function".
        int called = Call_RValue(exec->self, &result, first, n - 1, first + 1);
        g_pCurrentExec = exec;
        if (called == 1 || g_fDoExceptionUnwind || exec->stopped) {
          FREE_RValue(&result);
          VM_UnalignArguments(args, sp, n);
          if (called == 1) VM_ThrowError(exec, "TypeError", "script_execute argument is not a function");
          return sp;
        }
        // All n slots go, the method's own included, and the result takes their place.
        return ReplaceArguments(args, sp, n, &result);
      }
      int index = QXGetInt32(&head, 0);
      CScript* script = Script_Data(index);
      if (!script) {
        VM_Fail(exec, "call to non-existent script\n");
        return sp;
      }
      // The script number is popped before the call, so the callee sees just the rest:
      // script_execute(s, a, b) has n = 3 and enters s with two arguments starting at sp + 16.
      VM_ReleaseItem(VMT_VARIABLE, sp);
      return DoCallScript(script, n - 1, sp + 16, exec, nullptr, nullptr);
    }
    if (id >= FUNCTION_ID_EXTENSION) {
      // An id no package binds leaves the result as it was: undefined.
      VMExtensions* ext = VM_Extensions();
      int ext_id = id - FUNCTION_ID_EXTENSION;
      RValue result;
      RValue_SetUndefined(&result);
      uint8_t* args = VM_AlignArguments(sp, n);
      if (ext && ext->Exists(ext_id)) ext->Call(ext_id, n, reinterpret_cast<RValue*>(args), &result);
      g_pCurrentExec = exec;
      return ReplaceArguments(args, sp, n, &result);
    }
    if (id >= FUNCTION_ID_SCRIPT) return DoCallOSL(word, sp, operand, exec);
    return DoCallLibrary(word, sp, operand, exec);
  }
  if (VM_Type1(word) != VMT_VARIABLE) {
    VM_Fail(exec, "DoCall :: Execution Engine type error");
    return sp;
  }
  // A value call: callee, this, then the arguments (read as copies: their
  // slots need not lie on a 16-byte boundary).
  RValue calleeValue = VM_PeekValue(sp);
  RValue thisCopy = VM_PeekValue(sp + 16);
  RValue* callee = &calleeValue;
  RValue* thisValue = &thisCopy;
  uint32_t kind = RValue_Kind(callee);
  CScriptRef* ref = nullptr;
  if (kind == VALUE_OBJECT && callee->pObj && callee->pObj->m_kind == OBJECT_KIND_SCRIPTREF)
    ref = static_cast<CScriptRef*>(callee->pObj);
  // A bound function runs its target with the bound receiver and the bound
  // arguments in front of the pushed ones; bindings of bindings nest.
  QXObjectBase* receiver = nullptr;
  std::vector<RValue> bound;
  // The level limit ends a chain of bindings that loops back on itself. If the limit is hit, ref
  // still has nothing to call and the error below is thrown.
  for (int level = 0; ref && !ref->m_callScript && !ref->m_callCpp && level < 64; ++level) {
    RValue target, store;
    JS_DefaultGetOwnProperty(ref, &target, "[[BoundTarget]]");
    JS_DefaultGetOwnProperty(ref, &store, "[[BoundArgs]]");
    // A deeper binding replaces the receiver found so far, so f.bind(a).bind(b) runs with a.
    if (RValue_Kind(&ref->m_boundThis) == VALUE_OBJECT && ref->m_boundThis.pObj) receiver = ref->m_boundThis.pObj;
    std::vector<RValue> front;
    if (RValue_Kind(&store) == VALUE_OBJECT && store.pObj && store.pObj->m_yyvars) {
      for (int i = 0; i < store.pObj->m_numVars; ++i) {
        RValue copy;
        RValue_SetUnset(&copy);
        COPY_RValue(&copy, &store.pObj->m_yyvars[i]);
        front.push_back(copy);
      }
    }
    // Deeper arguments go in front of those already collected: for f.bind(t, 1).bind(t, 2) called
    // with 3, bound is first {2}, then {1, 2}, and the callee gets 1, 2, 3.
    bound.insert(bound.begin(), front.begin(), front.end());
    CScriptRef* next = nullptr;
    if (RValue_Kind(&target) == VALUE_OBJECT && target.pObj && target.pObj->m_kind == OBJECT_KIND_SCRIPTREF)
      next = static_cast<CScriptRef*>(target.pObj);
    FREE_RValue(&target);
    FREE_RValue(&store);
    ref = next;
  }
  if (!ref && kind != VALUE_UNSET && g_fJSIgnoreBadRefs) {
    // Ignored: the call answers undefined in the place of all it would take.
    VM_ReleaseArguments(bound.data(), static_cast<int>(bound.size()));
    // The n + 2 slots are the callee, this and the arguments. An unset callee does not come here
    // and still throws a ReferenceError.
    for (int i = 0; i < n + 2; ++i) VM_ReleaseItem(VMT_VARIABLE, sp + 16 * i);
    RValue undefined;
    RValue_SetUndefined(&undefined);
    return VM_PushValue(sp + 16 * (n + 2), undefined);
  }
  if (kind == VALUE_UNSET || !ref || (!ref->m_callScript && !ref->m_callCpp)) {
    const char* why = kind == VALUE_UNSET ? "Invalid callv target" : !ref ? "Invalid callv target #2" : "Invalid callv target #1";
    VM_ReleaseArguments(bound.data(), static_cast<int>(bound.size()));
    VM_ReleaseItem(VMT_VARIABLE, sp);
    VM_ThrowError(exec, kind == VALUE_UNSET ? "ReferenceError" : "TypeError", why);
    return sp + 16;
  }
  // The final target may carry a receiver of its own, which wins over those of the bindings around
  // it. The pushed this counts just when no binding gave one.
  if (RValue_Kind(&ref->m_boundThis) == VALUE_OBJECT && ref->m_boundThis.pObj) receiver = ref->m_boundThis.pObj;
  if (!receiver) {
    uint32_t thisKind = RValue_Kind(thisValue);
    if (thisKind == VALUE_OBJECT && thisValue->pObj) {
      receiver = thisValue->pObj;
    } else if (thisKind == VALUE_UNDEFINED || thisKind == VALUE_NULL || thisKind == VALUE_UNSET ||
               thisKind == VALUE_OBJECT) {
      receiver = exec->self;  // a plain call: the running self
    } else {
      RValue object;
      RValue_SetUndefined(&object);
      if (F_JS_ToObject(&object, thisValue) != 0 || RValue_Kind(&object) != VALUE_OBJECT || !object.pObj) {
        FREE_RValue(&object);
        VM_ReleaseArguments(bound.data(), static_cast<int>(bound.size()));
        VM_Fail(exec, "could not convert rvalue of kind=%d to object", static_cast<int>(thisKind));
        return sp;
      }
      receiver = object.pObj;  // the wrapper lives as long as the collector keeps it
    }
  }
  // Drop callee and this: the arguments move up to sit where they were.
  VM_ReleaseItem(VMT_VARIABLE, sp);
  VM_ReleaseItem(VMT_VARIABLE, sp + 16);
  uint8_t* args = sp + 32;
  int declared = 0;
  if (ref->m_callScript) {
    // A script function is padded up to its "length", so missing arguments have slots to read. The
    // cap keeps a huge value of the property from demanding that much stack.
    if (RValue* length = ref->FindValue("length")) declared = static_cast<int>(REAL_RValue_Ex(length));
    if (declared > 1024) declared = 1024;
  }
  // With one pushed argument, one bound and a length of 4, total is 2, padded is 4 and extra is 3.
  int total = n + static_cast<int>(bound.size());
  int padded = declared > total ? declared : total;
  int extra = padded - n;  // slots added below the pushed arguments
  // The arguments end where they ended; they start (padded) slots earlier.
  uint8_t* end = args + 16 * n;
  // Up to two extra slots fit in the 32 bytes that callee and this gave up; more need fresh room.
  // The end is kept as a distance because the stack may move meanwhile.
  if (extra > 2) {
    int32_t endDistance = VM_Distance(exec, end);
    sp = VM_EnsureStack(exec, sp, 16 * static_cast<int64_t>(extra));
    end = VM_FromDistance(exec, endDistance);
    args = end - 16 * n;
  }
  uint8_t* newArgs = end - 16 * padded;
  // The pushed arguments must move before the padding is cleared, as the two can overlap: in the
  // example above the argument leaves slot 3 for slot 1, and slots 2 and 3 are then cleared.
  memmove(newArgs + 16 * bound.size(), args, static_cast<size_t>(16 * n));
  // The bytes are moved, not copied as values: the stack slots now own the bound arguments, so
  // bound is not released after this.
  for (size_t i = 0; i < bound.size(); ++i) memcpy(newArgs + 16 * i, &bound[i], 16);
  for (int i = total; i < padded; ++i) VM_ClearValue(newArgs + 16 * i);
  if (ref->m_callScript) {
    QXObjectBase* locals = nullptr;
    CCode* code = ref->m_callScript->GetCode();
    int flags = code ? code->m_flags : 0;
    if (!(flags & 4)) {
      locals = QXObjectBase::Alloc(static_cast<unsigned>(g_nLocalVariables > 0 ? g_nLocalVariables : 0), VALUE_UNSET, false);
      locals->m_className = "Locals";
      if (RValue_Kind(&ref->m_scope) == VALUE_OBJECT) locals->m_pScope = ref->m_scope.pObj;
    }
    // The arguments object lives in slot 0 of the locals, which only the
    // collector releases: without it none is made.
    QXObjectBase* argumentsObject = nullptr;
    if ((flags & 1) && locals && g_fJSGarbageCollection) {
      RValue made;
      RValue_SetUndefined(&made);
      // It copies what it reads: an aligned view of the arguments will do.
      std::vector<RValue> view(static_cast<size_t>(padded));
      if (padded > 0) memcpy(static_cast<void*>(view.data()), newArgs, 16 * static_cast<size_t>(padded));
      CreateArgumentsObject(&made, ref, padded, view.data(), false);
      if (RValue_Kind(&made) == VALUE_OBJECT) argumentsObject = made.pObj;
    }
    int depthBefore = exec->callDepth;
    uint8_t* result = DoCallScript(ref->m_callScript, padded, newArgs, exec, locals, argumentsObject);
    // Self is switched once the frame is entered, so a refused call leaves the caller's self
    // alone. Without flag 2 the frame also takes over the locals made above; with it they remain
    // borrowed.
    if (exec->callDepth > depthBefore) {
      exec->self = receiver;
      if (locals && !(flags & 2)) {
        exec->localsBorrowed = 0;
        exec->record->extras |= VM_FRAME_OWN_LOCALS;
      }
    } else if (locals) {
      // No frame took the locals, so they are freed here.
      QXObjectBase::Free(locals);
    }
    return result;
  }
  RValue result;
  RValue_SetUndefined(&result);
  if (g_fJSGarbageCollection) PushContextStack(nullptr);
  uint8_t* alignedArgs = VM_AlignArguments(newArgs, padded);
  ref->m_callCpp(result, AsInstance(receiver), AsInstance(exec->other), padded, reinterpret_cast<RValue*>(alignedArgs));
  if (g_fJSGarbageCollection) PopContextStack();
  g_pCurrentExec = exec;
  if (g_fDoExceptionUnwind || exec->stopped) {
    FREE_RValue(&result);
    VM_UnalignArguments(alignedArgs, newArgs, padded);
    // Callee and this are already gone, so the stack handed back starts at the padded argument
    // list, not at the original sp.
    return newArgs;
  }
  return ReplaceArguments(alignedArgs, newArgs, padded, &result);
}

// ---- branches

VM_HANDLER(DoBranch) {
  (void)sp;
  (void)operand;
  // The distance counts from currentOffset, not from pc. The sum is made in signed 64 bits so that
  // a backward branch comes out right before it is narrowed.
  VM_JumpTo(exec, static_cast<uint32_t>(static_cast<int64_t>(exec->currentOffset) + VM_BranchBytes(word)));
  return sp;
}

VM_HANDLER(DoBranchTrue) {
  (void)operand;
  // The condition is a plain 4-byte int, popped whether or not the branch is taken.
  int32_t v = VM_Read<int32_t>(sp);
  if (v != 0) VM_JumpTo(exec, static_cast<uint32_t>(static_cast<int64_t>(exec->currentOffset) + VM_BranchBytes(word)));
  return sp + 4;
}

VM_HANDLER(DoBranchFalse) {
  (void)operand;
  int32_t v = VM_Read<int32_t>(sp);
  if (v == 0) VM_JumpTo(exec, static_cast<uint32_t>(static_cast<int64_t>(exec->currentOffset) + VM_BranchBytes(word)));
  return sp + 4;
}

// ---- with blocks

namespace {

bool Live(CInstance* instance) { return instance && instance->IsLive(); }

// The instance of an id if it still exists and runs.
CInstance* Resolve(int32_t id) {
  CInstance* instance = Instance_Find(id);
  return Live(instance) ? instance : nullptr;
}

// Instances a target names, in the order the block visits them: of an
// object's pending entries only those of exactly that object.
std::vector<int32_t> Targets(int target) {
  std::vector<CInstance*> list;
  // An object index that does not exist, or a negative target other than all, gives an empty list,
  // and the block's body is then skipped.
  if (target == VMTARGET_ALL || target >= INSTANCE_FIRST_ID || (target >= 0 && Object_Exists(target))) {
    TargetWalk(target, nullptr, nullptr, [&list, target](CInstance* instance, TargetSource source) {
      const bool pending = source == TARGET_SOURCE_PENDING_CHANGE || source == TARGET_SOURCE_PENDING_ACTIVATION;
      if (!pending || instance->m_objectIndex == target) list.push_back(instance);
      return true;
    });
  }
  // Ids are kept instead of pointers because the body may destroy instances that are still to be
  // visited; Advance looks each id up again when its turn comes.
  std::vector<int32_t> ids;
  for (CInstance* instance : list) {
    if (!Live(instance)) continue;
    bool seen = false;
    for (int32_t id : ids) seen = seen || id == instance->m_id;
    if (!seen) ids.push_back(instance->m_id);
  }
  // Two are visited in list order, three or more from the last to the first.
  if (ids.size() >= 3) std::reverse(ids.begin(), ids.end());
  return ids;
}

// Moves self to the next instance still alive; false when none is left.
bool Advance(VMExec* exec, VMWith& with) {
  while (with.next < with.ids.size()) {
    // The position moves on before the instance is checked, so a dead one is passed over for good.
    CInstance* instance = Resolve(with.ids[with.next++]);
    if (instance) {
      exec->self = instance;
      return true;
    }
  }
  return false;
}

void Close(VMExec* exec) {
  VMWith& with = exec->withs.back();
  exec->self = with.savedSelf;
  exec->other = with.savedOther;
  // The pop comes last because with refers to the element being removed.
  exec->withs.pop_back();
}

}  // namespace

VM_HANDLER(DoPushEnv) {
  (void)operand;
  // Bit 23 marks an object on the stack and is no part of the distance, so it is masked out first.
  const uint32_t jump = static_cast<uint32_t>(static_cast<int64_t>(exec->currentOffset) + VM_BranchBytes(word & ~(1u << 23)));
  // The frame's first with block: the return (or a catch) closes every one
  // from here up.
  if (VMFrameRecord* r = exec->record; r && !(r->extras & VM_FRAME_WITH)) {
    // The height is taken before this block is pushed, so closing down to it includes this first
    // one.
    r->withHeight = static_cast<int32_t>(exec->withs.size());
    r->extras |= VM_FRAME_WITH;
  }
  VMWith with{exec->self, exec->other, {}, 0, false};
  if (word & (1u << 23)) {
    RValue v = VM_PeekValue(sp);
    VM_ReleaseItem(VMT_VARIABLE, sp);
    if (RValue_Kind(&v) != VALUE_OBJECT || !v.pObj) {
      VM_Fail(exec, "FOo");
      return sp + 16;
    }
    QXObjectBase* object = v.pObj;
    // An object scope has no list to walk; the flag makes pop-env close it after a single pass.
    with.objectScope = true;
    exec->withs.push_back(with);
    exec->other = exec->self;
    exec->self = object;
    return sp + 16;
  }
  int32_t target = VM_Read<int32_t>(sp);
  sp += 4;
  if (target == VMTARGET_GLOBAL) {
    VM_Fail(exec, "Cannot use global in with statement");
    // The entry is pushed despite the failure, so that a matching pop-env has one to close.
    exec->withs.push_back(with);
    return sp;
  }
  if (target == VMTARGET_LOCAL) {
    VM_Fail(exec, "Cannot use local in with statement");
    exec->withs.push_back(with);
    return sp;
  }
  if (target == VMTARGET_SELF || target == VMTARGET_DECLARED_GLOBAL) {
    // The id list stays empty, so the body runs once and pop-env then finds no next instance and
    // closes the block.
    exec->withs.push_back(with);
    exec->other = exec->self;
    return sp;
  }
  if (target == VMTARGET_OTHER) {
    exec->withs.push_back(with);
    QXObjectBase* self = exec->self;
    exec->self = exec->other;
    exec->other = self;
    return sp;
  }
  if (target < VMTARGET_ALL) {
    // noone and unknown targets: the body is skipped
    exec->withs.push_back(with);
    exec->withs.back().next = 0;
    VM_JumpTo(exec, jump);
    return sp;
  }
  // The list is fixed on entry: instances created by the body are not visited by this block.
  with.ids = Targets(target);
  exec->withs.push_back(with);
  // Advance must work on the stored entry, since pushing copied with and pop-env continues from
  // the stored position.
  VMWith& open = exec->withs.back();
  // Advance overwrites self, so the old one is saved first; it becomes other for every pass of the
  // block.
  QXObjectBase* current = exec->self;
  if (!Advance(exec, open)) {
    VM_JumpTo(exec, jump);  // its pop-env ends the block
    return sp;
  }
  exec->other = current;
  return sp;
}

VM_HANDLER(DoPopEnv) {
  (void)operand;
  if (exec->withs.empty()) {
    VM_Fail(exec, "with block state lost");
    return sp;
  }
  // Leaving the block early closes it at once, without going on to the next instance.
  if (((word >> 16) & 0xFF) == VM_EARLY_POP_ENV) {
    Close(exec);
    return sp;
  }
  VMWith& with = exec->withs.back();
  if (!with.objectScope && Advance(exec, with)) {
    // Another instance is left: the branch leads back for a further pass, and the block stays
    // open.
    VM_JumpTo(exec, static_cast<uint32_t>(static_cast<int64_t>(exec->currentOffset) + VM_BranchBytes(word)));
    return sp;
  }
  Close(exec);
  return sp;
}

// ---- leaving a script

VM_HANDLER(DoRet) {
  (void)operand;
  const int t = VM_Type1(word);
  RValue value;
  if (t == VMT_NONE) {
    RValue_SetUndefined(&value);
  } else {
    uint8_t* after = boxType(value, t, sp);
    // The value has moved into the local, so its slot is emptied; otherwise the frame's cleanup
    // could release the same reference a second time.
    if (t == VMT_VARIABLE) VM_ClearValue(sp);
    else if (t == VMT_STRING || t == VMT_DEBUG_STRING) VM_Write<RefString*>(sp, nullptr);
    sp = after;
  }
  if (exec->callDepth == 0) {
    ++g_retCount;
    // In the outermost code there is no frame to return to: a pc at the end of the code stops the
    // run, with the value left on the stack.
    exec->pc = exec->context->codeSize;
    return VM_PushValue(sp, value);
  }
  // The value waits in a C++ local while the callee's part of the stack is taken down, and is then
  // pushed onto the caller's.
  sp = PerformReturn(sp, exec);
  return VM_PushValue(sp, value);
}

VM_HANDLER(DoExit) {
  (void)word;
  (void)operand;
  // Outermost code that exits leaves no value behind, unlike a return there.
  if (exec->callDepth == 0) {
    exec->pc = exec->context->codeSize;
    return sp;
  }
  VM_ReleaseEndValue(exec, sp);
  sp = PerformReturn(sp, exec);
  RValue zero;
  // A script left by exit answers 0 to its caller, whereas a return without a value answers
  // undefined.
  RValue_SetReal(&zero, 0.0);
  return VM_PushValue(sp, zero);
}
