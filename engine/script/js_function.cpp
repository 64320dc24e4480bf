// js_function.cpp -- calls, the arguments object, instanceof, run-time script
// references and Function.prototype's functions.
#include "engine/core/function_table.h"
#include "engine/core/result_setters.h"
#include "engine/script/js_function.h"

#include "engine/script/js_construct.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/core/code_entry.h"
#include "engine/core/collector.h"
#include "engine/core/link_record.h"
#include "engine/core/profiler.h"
#include "engine/core/qx_rvalue.h"
#include "engine/core/script.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_object.h"

// Turns a call on a script object into running code and builds the function objects, arguments
// objects and bound functions such calls use. Calls made through Call_RValue, call and apply meet
// in Call_ScriptRef, which chooses between a bound target, a native callback and a script; scripts
// run compiled code when there is some, else go through this bytecode hook. An arguments object
// keeps its elements in a separate store object held in one slot, which the JS_Argument functions
// read and write by index. Failures are reported through the thrown-exception state, so callers
// must check for a return of 2 before going on.
void (*g_pfnJSRunBytecode)(CScriptRef* function, QXObjectBase* self, RValue* result, int argc, RValue* args,
                           QXObjectBase* argumentsObject) = nullptr;

namespace {

// apply spreads at most this many members into a call.
constexpr uint32_t kMaxApplyArguments = 1u << 20;

// Booleans and numeric strings do not count, so a "length" holding "3" is read by FunctionLength
// as 0.
bool IsNumberLike(const RValue* v) {
  uint32_t k = RValue_Kind(v);
  return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64;
}

bool HoldsObject(const RValue* v) { return RValue_Kind(v) == VALUE_OBJECT && v->pObj; }

CInstance* AsInstance(QXObjectBase* o) { return reinterpret_cast<CInstance*>(o); }
QXObjectBase* AsObject(CInstance* i) { return reinterpret_cast<QXObjectBase*>(i); }

RValue ObjectValue(QXObjectBase* o) {
  RValue v;
  v.pObj = o;
  v.flags = 0;
  v.kind = VALUE_OBJECT;
  return v;
}

// The number member "length" of a function object (0 when none).
int FunctionLength(QXObjectBase* function) {
  RValue length;
  // Reads through the default lookup, so no object hook runs. Only values above 0 and below 65536
  // are taken, with the fraction dropped: 2.7 gives 2, while -1, 65536 and NaN all give 0.
  JS_DefaultGetOwnProperty(function, &length, "length");
  double d = IsNumberLike(&length) ? JS_NumberOf(&length) : 0.0;
  FREE_RValue(&length);
  return d > 0 && d < 65536 ? static_cast<int>(d) : 0;
}

// Stores value into slot of object with attributes (counted copy).
void StoreSlot(QXObjectBase* object, int slot, const RValue* value, uint32_t attributes) {
  RValue* cell = object->InternalGetQXVar(slot);
  // The new value is counted before the old one is freed, so storing a cell's own value back into
  // it cannot release that value halfway.
  RValue copy;
  RValue_SetUnset(&copy);
  COPY_RValue(&copy, value);
  FREE_RValue(cell);
  *cell = copy;
  // Must follow the assignment above, which overwrites the cell's flags with those of the copy.
  cell->flags = attributes;
}

// The this object of call, apply and bind from their first argument.
QXObjectBase* ThisFrom(int argc, RValue* args) {
  // A missing, undefined or null this argument, or an object value with a null pointer, falls back
  // to the head of the scope.
  if (argc < 1) return g_pScopeHead;
  const RValue* t = &args[0];
  if (RValue_Kind(t) == VALUE_OBJECT) return t->pObj ? t->pObj : g_pScopeHead;
  uint32_t k = RValue_Kind(t);
  // Primitives are wrapped as objects, so the callee receives an object as this; a failed
  // conversion also ends at the scope head.
  if (k == VALUE_REAL || k == VALUE_STRING || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL) {
    RValue o;
    RValue_SetUndefined(&o);
    if (F_JS_ToObject(&o, t) == 0 && HoldsObject(&o)) return o.pObj;
  }
  return g_pScopeHead;
}

// The function object a built-in of Function.prototype runs on, or null
// after throwing.
CScriptRef* CallableSelf(CInstance* self, const char* message) {
  // The kind check is what makes the downcast below valid. On null the TypeError is already
  // pending, so the caller only has to return.
  QXObjectBase* f = AsObject(self);
  if (!f || f->m_kind != OBJECT_KIND_SCRIPTREF) {
    JSThrowTypeError(message);
    return nullptr;
  }
  return static_cast<CScriptRef*>(f);
}

// The native callback is set and no script is, so calling this function goes through the m_callCpp
// branch of Call_ScriptRef and throws.
QXObjectBase* NewThrowerFunction() {
  RValue v;
  QXSetScriptRef(&v);
  auto* ref = static_cast<CScriptRef*>(v.pObj);
  ref->m_callCpp = F_JSThrowTypeError;
  JS_SetupFunctionObject(ref, 0);
  return ref;
}

// Runs a script reference's script: its compiled function with the
// compiled signature, else its bytecode through the interpreter.
void RunScript(CScriptRef* f, QXObjectBase* self, RValue* out, int argc, RValue* args) {
  CScript* script = f->m_callScript;
  CCode* code = f->m_code ? f->m_code : script->GetCode();
  int length = FunctionLength(f);
  // The callee sees at least as many arguments as its "length" declares. With length 3 and one
  // argument passed, m is 3 and the list becomes the argument, undefined, undefined; with five
  // passed, the caller's array is used as it is.
  int m = argc > length ? argc : length;
  std::vector<RValue> padded;
  RValue* passed = args;
  if (m > argc) {
    padded.resize(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
      // A plain struct copy that takes no reference: the caller still owns the value, and the
      // vector frees nothing when it goes.
      if (i < argc) padded[static_cast<size_t>(i)] = args[i];
      else RValue_SetUndefined(&padded[static_cast<size_t>(i)]);
    }
    passed = padded.data();
  }
  // The script's own compiled entry wins over the one attached to its code.
  const CompiledFunctionEntry* entry = script->m_pFunc ? script->m_pFunc : (code ? code->m_pFunc : nullptr);
  // The call counts in the profile under its code entry, as a call made by
  // the interpreter does.
  std::optional<ProfileScope> node;
  if (code) node.emplace(PROFILE_KIND_CODE, code->m_CodeIndex);
  PushContextStack(self);
  if (entry && entry->pFunc) {
    // Compiled functions take an array of pointers to their arguments, not the values in a row.
    std::vector<QXRValue*> pointers(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) pointers[static_cast<size_t>(i)] = static_cast<QXRValue*>(&passed[i]);
    entry->Script()(AsInstance(self), AsInstance(self), *static_cast<QXRValue*>(out), m, pointers.data());
  } else if (code && g_pfnJSRunBytecode) {
    RValue arguments;
    RValue_SetUndefined(&arguments);
    // The arguments object is built only for code with this flag bit set; other code gets a null
    // pointer for it.
    if (code->m_flags & 1) CreateArgumentsObject(&arguments, f, m, passed, false);
    g_pfnJSRunBytecode(f, self, out, m, passed, HoldsObject(&arguments) ? arguments.pObj : nullptr);
  }
  PopContextStack();
}

}  // namespace

// Accepts names made of decimal digits only; a sign, point or space makes it return false and
// leaves index unwritten.
bool JS_IsIndexName(const char* name, uint32_t* index) {
  uint64_t v = 0;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    // Pinning at the 32-bit maximum keeps the 64-bit sum from overflowing on long digit strings:
    // "4294967296" yields 4294967295, which the bounds checks of the callers then turn away.
    if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull;
  }
  *index = static_cast<uint32_t>(v);
  return true;
}

// Returns 1 when the value is not a function object, 2 when an exception is unwinding or entry was
// refused, and 0 on success.
int Call_RValue(QXObjectBase* self, RValue* result, RValue* function, int argc, RValue* args) {
  if (!HoldsObject(function) || function->pObj->m_kind != OBJECT_KIND_SCRIPTREF) return 1;
  return Call_ScriptRef(self, result, static_cast<CScriptRef*>(function->pObj), argc, args);
}

int Call_ScriptRef(QXObjectBase* self, RValue* result, CScriptRef* f, int argc, RValue* args) {
  // A refused entry returns before the guard below exists, so JS_LeaveNative runs only for entries
  // that succeeded, whichever way the function ends.
  if (!JS_EnterNative()) return 2;
  struct Leave {
    ~Leave() { JS_LeaveNative(); }
  } leave;
  // A bound this overrides the caller's. When a bound function is bound again, the recursive call
  // below applies the inner function's own this last, so the first binding wins.
  if (HoldsObject(&f->m_boundThis)) self = f->m_boundThis.pObj;
  RValue scratch;
  RValue_SetUndefined(&scratch);
  RValue* out = result ? result : &scratch;
  // Having neither a script nor a native callback is what marks a bound function; bind leaves both
  // unset.
  if (!f->m_callScript && !f->m_callCpp) {
    // A bound function: its target with the bound arguments in front.
    RValue target, bound;
    JS_DefaultGetOwnProperty(f, &target, "[[BoundTarget]]");
    if (HoldsObject(&target) && target.pObj->m_kind == OBJECT_KIND_SCRIPTREF) {
      JS_DefaultGetOwnProperty(f, &bound, "[[BoundArgs]]");
      QXObjectBase* store = HoldsObject(&bound) ? bound.pObj : nullptr;
      int k = store && store->m_yyvars ? store->m_numVars : 0;
      // With two bound arguments and three passed, the target gets five: the bound ones at 0 and
      // 1, the call's at 2 to 4. The copies are uncounted; the store and the caller keep
      // ownership.
      std::vector<RValue> all(static_cast<size_t>(k + argc));
      for (int i = 0; i < k; ++i) all[static_cast<size_t>(i)] = store->m_yyvars[i];
      for (int i = 0; i < argc; ++i) all[static_cast<size_t>(k + i)] = args[i];
      Call_ScriptRef(self, out, static_cast<CScriptRef*>(target.pObj), k + argc, all.data());
    }
  } else if (!f->m_callScript) {
    PushContextStack(self);
    f->m_callCpp(*out, AsInstance(self), AsInstance(self), argc, args);
    PopContextStack();
  } else {
    RunScript(f, self, out, argc, args);
  }
  // Holds a value only when the caller passed no result; otherwise it is still undefined here.
  FREE_RValue(&scratch);
  return g_fThrownExceptionUnwinding ? 2 : 0;
}

void CreateArgumentsObject(RValue* out, QXObjectBase* callee, int argc, RValue* args, bool strict) {
  QXSetInstance(out);
  QXObjectBase* o = out->pObj;
  JS_StandardSetup(o, "Arguments");
  // Own-property reads now go to JS_Argument_Get, which looks in the element store before the
  // named members.
  o->m_getOwnProperty = JS_Argument_Get;
  PushContextStack(o);
  // "length" tells the argc received, without the enumerable attribute, so for-in does not list
  // it.
  o->Add("length", static_cast<double>(argc), JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
  int length = callee ? FunctionLength(callee) : 0;
  // The store is sized for the declared parameters too: with argc 1 and a callee length of 3,
  // "length" is 1 but three cells are requested, and only cell 0 is filled from args.
  int count = argc > length ? argc : length;
  QXObjectBase* store = QXObjectBase::Alloc(static_cast<unsigned>(count), static_cast<int>(VALUE_UNDEFINED), false);
  RValue storeValue = ObjectValue(store);
  StoreSlot(o, JS_ARGUMENTS_STORE_SLOT, &storeValue, 0);
  for (int i = argc; i-- > 0;) StoreSlot(store, i, &args[i], JS_ATTR_ALL);
  // "callee" is added only for a non-strict object with a known callee, and like "length" it is
  // not enumerable.
  if (!strict && callee) {
    RValue c = ObjectValue(callee), d;
    JS_MakeDataDescriptor(&d, &c, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
    JS_DefineOwnProperty(o, "callee", &d, false);
  }
  PopContextStack();
}

QXObjectBase* JS_Argument_ElementStore(QXObjectBase* arguments) {
  const RValue* cell = arguments ? arguments->PeekSlotRef(JS_ARGUMENTS_STORE_SLOT) : nullptr;
  return cell && HoldsObject(cell) ? cell->pObj : nullptr;
}

// An unset result means that there is no such property. An index inside the store is answered from
// its cell, undefined if the cell is absent; every other name, including an index past the end,
// goes to the default lookup.
void JS_Argument_Get(QXObjectBase* arguments, RValue* out, const char* name) {
  RValue_SetUnset(out);
  uint32_t index;
  QXObjectBase* store = JS_Argument_ElementStore(arguments);
  if (store && JS_IsIndexName(name, &index) && index < static_cast<uint32_t>(store->m_numVars)) {
    const RValue* cell = store->PeekSlotRef(static_cast<int>(index));
    if (cell) COPY_RValue(out, cell);
    else RValue_SetUndefined(out);
    return;
  }
  JS_DefaultGetOwnProperty(arguments, out, name);
}

void JS_Argument_Put(QXObjectBase* arguments, RValue* descriptor, const char* name) {
  uint32_t index;
  QXObjectBase* store = JS_Argument_ElementStore(arguments);
  // Unlike the read, this does not compare with the store's size. The limit keeps the index
  // positive as an int and sends pinned values from JS_IsIndexName to the ordinary property path.
  if (store && JS_IsIndexName(name, &index) && index < 0x7FFFFFFFu) {
    PushContextStack(arguments);
    // The descriptor itself serves as the value, and its flags, cut down to the attribute bits,
    // become the cell's attributes.
    StoreSlot(store, static_cast<int>(index), descriptor, descriptor->flags & JS_ATTR_ALL);
    PopContextStack();
    return;
  }
  JS_DefineOwnProperty(arguments, name, descriptor, false);
}

RValue* JS_Argument_ElementCell(QXObjectBase* arguments, const char* name) {
  uint32_t index;
  QXObjectBase* store = JS_Argument_ElementStore(arguments);
  if (!store || !JS_IsIndexName(name, &index) || index >= static_cast<uint32_t>(store->m_numVars)) return nullptr;
  return store->InternalGetQXVar(static_cast<int>(index));
}

// Answers 1 for an instance, 0 for none, and 2 when the function has no prototype object, which
// F_JSInstanceOf turns into a TypeError. The search starts at the value's prototype, so an object
// is not matched against itself, and the hop limit ends a looping chain.
int HasInstance(QXObjectBase* function, const RValue* value) {
  if (!HoldsObject(value)) return 0;
  QXObjectBase* proto = JS_PrototypeSlotObject(function);
  if (!proto) return 2;
  int hops = 0;
  for (QXObjectBase* o = value->pObj->m_pPrototype; o && hops < kPrototypeChainLimit; o = o->m_pPrototype, ++hops)
    if (o == proto) return 1;
  return 0;
}

void JS_SetupFunctionObject(CScriptRef* function, int length) {
  function->m_pPrototype = g_JSFunctionPrototype;
  JS_StandardSetup(function, "Function");
  function->m_hasInstance = HasInstance;
  // No attributes: the length is neither writable, enumerable nor configurable by script.
  function->Add("length", static_cast<double>(length), 0);
}

void F_JSScriptRef(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) return;
  // Script ids are offset by FUNCTION_ID_SCRIPT, so FUNCTION_ID_SCRIPT + 5 means script 5. For an
  // unknown script the function returns with result untouched.
  int index = QXGetInt32(args, 0) - FUNCTION_ID_SCRIPT;
  if (!Script_Exists(index)) return;
  CScript* script = Script_Data(index);
  FREE_RValue(&result);
  QXSetScriptRef(&result);
  auto* ref = static_cast<CScriptRef*>(result.pObj);
  CCode* code = script->GetCode();
  ref->m_callScript = script;
  ref->m_code = code;
  ref->m_construct = F_JSObjectConstructor;
  // The running frame's locals become the enclosing scope of every call.
  if (QXObjectBase* scope = g_JSInterpreterHooks.captureScope ? g_JSInterpreterHooks.captureScope() : nullptr)
    ref->m_scope = ObjectValue(scope);
  JS_SetupFunctionObject(ref, code ? code->m_args : 0);
  QXObjectBase* prototype =
      QXObjectBase::Alloc(static_cast<unsigned>(g_nInstanceVariables > 0 ? g_nInstanceVariables : 0),
                          static_cast<int>(VALUE_UNSET), false);
  prototype->m_pPrototype = g_JSObjectPrototype;
  JS_StandardSetup(prototype, "FunctionPrototype");
  // The function and its prototype point at each other: "constructor" leads back to the function,
  // and the prototype slot set next is what HasInstance compares against.
  prototype->Add("constructor", static_cast<QXObjectBase*>(ref), JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
  JS_SetPrototypeSlot(ref, prototype, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
}

void F_JSInstanceOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // Set first, so every early exit, thrown or not, leaves false as the answer.
  SetBool(result, false);
  RValue unset;
  RValue_SetUnset(&unset);
  // The right-hand side comes first: for "a instanceof F", args[0] is F and args[1] is a. A
  // missing argument is treated like an unset one and throws a ReferenceError.
  const RValue* rhs = argc > 0 ? &args[0] : &unset;
  const RValue* lhs = argc > 1 ? &args[1] : &unset;
  if (RValue_Kind(lhs) == VALUE_UNSET) return JSThrowReferenceError("lhs of instanceof does not exist");
  if (RValue_Kind(rhs) == VALUE_UNSET) return JSThrowReferenceError("rhs of instanceof does not exist");
  if (RValue_Kind(rhs) != VALUE_OBJECT)
    return JSThrowTypeError("Trying to look for instances of something which isn't an object");
  if (!rhs->pObj) return;
  if (rhs->pObj->m_kind != OBJECT_KIND_SCRIPTREF)
    return JSThrowTypeError("Trying to find instances of something which isn't a function (2)");
  auto* f = static_cast<CScriptRef*>(rhs->pObj);
  if (!f->m_hasInstance) return JSThrowTypeError("Trying to find instances of something which isn't a function (1)");
  int answer = f->m_hasInstance(f, lhs);
  if (answer == 2) return JSThrowTypeError("Left-hand side of instanceof is not an object");
  SetBool(result, answer == 1);
}

void JS_Function_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QXObjectBase* o = AsObject(self);
  if (!o || !o->m_className || strcmp(o->m_className, "Function") != 0 || o->m_kind != OBJECT_KIND_SCRIPTREF)
    return JSThrowTypeError("NoMessage");
  auto* f = static_cast<CScriptRef*>(o);
  // snprintf cuts an overlong script name to fit and still ends the text with a null.
  char text[1024];
  if (f->m_callScript)
    snprintf(text, sizeof text, "function %s() {}", f->m_callScript->m_pName ? f->m_callScript->m_pName : "");
  else
    snprintf(text, sizeof text, "function %p() {}", reinterpret_cast<void*>(f->m_callCpp));
  QXCreateString(&result, text);
}

void JS_Function_prototype_call(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  CScriptRef* f = CallableSelf(self, "Using Function.prototype.call on a non-callable object");
  if (!f) return;
  QXObjectBase* t = ThisFrom(argc, args);
  // The first argument is this and the rest move down by one: three arguments in args make a call
  // with two.
  Call_ScriptRef(t, &result, f, argc > 0 ? argc - 1 : 0, argc > 1 ? args + 1 : nullptr);
}

void JS_Function_prototype_apply(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  CScriptRef* f = CallableSelf(self, "Using Function.prototype.apply on a non-callable object");
  if (!f) return;
  QXObjectBase* t = ThisFrom(argc, args);
  uint32_t k = argc > 1 ? RValue_Kind(&args[1]) : VALUE_UNDEFINED;
  // No argument list at all is a call with no arguments, not an error.
  if (k == VALUE_UNDEFINED || k == VALUE_NULL || (k == VALUE_OBJECT && !args[1].pObj)) {
    Call_ScriptRef(t, &result, f, 0, nullptr);
    return;
  }
  if (k != VALUE_OBJECT) return JSThrowTypeError("Second argument to Function.prototype.apply is not an object");
  QXObjectBase* a = args[1].pObj;
  RValue lengthValue, length;
  RValue_SetUndefined(&lengthValue);
  if (F_JS_Object_Get(a, &lengthValue, "length") == 2) return;
  RValue_SetReal(&length, 0);
  int rc = F_JS_ToUint32(&length, &lengthValue);
  FREE_RValue(&lengthValue);
  if (rc == 2) return;
  // The limit is tested before the vector is sized, so a huge "length" throws a RangeError instead
  // of allocating.
  if (length.val > kMaxApplyArguments) return JSThrowRangeError("Too many arguments in Function.prototype.apply");
  auto n = static_cast<uint32_t>(length.val);
  std::vector<RValue> spread(n);
  // Every entry must hold a valid value from the start, because the final loop frees them all,
  // even those not reached when a read throws.
  for (auto& v : spread) RValue_SetUndefined(&v);
  char name[16];
  bool unwinding = false;
  for (uint32_t i = 0; i < n && !unwinding; ++i) {
    snprintf(name, sizeof name, "%u", i);
    // Reading a member may throw; the remaining members are then not read and the function is not
    // called.
    unwinding = F_JS_Object_Get(a, &spread[i], name) == 2;
  }
  if (!unwinding) Call_ScriptRef(t, &result, f, static_cast<int>(n), spread.data());
  for (auto& v : spread) FREE_RValue(&v);
}

void JS_Function_prototype_bind(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  CScriptRef* f = CallableSelf(self, "Using Function.prototype.bind on a non-callable object");
  if (!f) return;
  RValue made;
  QXSetScriptRef(&made);
  auto* b = static_cast<CScriptRef*>(made.pObj);
  PushContextStack(b);
  // The bound function carries copies of the target's members and nothing
  // else of it: no prototype, no class name and no hooks, so the layer's
  // property operations find no member on it.
  b->AssignVars(f);
  QXObjectBase* thrower = NewThrowerFunction();
  for (const char* name : {"caller", "arguments"}) {
    RValue holder = ObjectValue(JS_NewAccessorHolder(true, thrower, true, thrower));
    b->Add(name, holder, 0);
  }
  int bound = argc > 1 ? argc - 1 : 0;
  // The arguments already bound no longer count: a target of length 3 with two bound gives 1, and
  // with five bound the result is held at 0.
  int length = FunctionLength(f) - bound;
  // The copied "length" is read-only: it is replaced directly.
  b->Add("length", static_cast<double>(length > 0 ? length : 0), 0);
  QXObjectBase* t = ThisFrom(argc, args);
  if (t) {
    FREE_RValue(&b->m_boundThis);
    b->m_boundThis = ObjectValue(t);
  }
  QXObjectBase* store = QXObjectBase::Alloc(static_cast<unsigned>(bound), static_cast<int>(VALUE_UNDEFINED), true);
  // With nothing bound the store may have no flat cells; Call_ScriptRef then counts zero bound
  // arguments.
  for (int i = 0; i < bound && store->m_yyvars; ++i) {
    RValue_SetUnset(&store->m_yyvars[i]);
    COPY_RValue(&store->m_yyvars[i], &args[i + 1]);
  }
  RValue storeValue = ObjectValue(store), targetValue = ObjectValue(f);
  // Call_ScriptRef looks these two members up by exactly these names, and the name iterator skips
  // names starting with "[[" unless asked for internal ones.
  b->Add("[[BoundArgs]]", storeValue, 0);
  b->Add("[[BoundTarget]]", targetValue, 0);
  PopContextStack();
  FREE_RValue(&result);
  result = made;
}

// Ignores its arguments and gives undefined.
void JS_Function_prototype_Call(RValue& result, CInstance*, CInstance*, int, RValue*) {
  FREE_RValue(&result);
  RValue_SetUndefined(&result);
}

// Leaves result as the caller set it.
void F_JS_Function_constructor(RValue&, CInstance*, CInstance*, int, RValue*) {}
