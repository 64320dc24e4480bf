// js_function_test.cpp -- calls of built-ins, compiled scripts and bytecode,
// bound functions, the arguments object, instanceof and Function.prototype.
#include "engine/script/js_function.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/code_entry.h"
#include "engine/core/link_record.h"
#include "engine/core/qx_rvalue.h"
#include "engine/core/script.h"
#include "script_fixture.h"

using namespace testjs;

namespace {

// Tests here install a bytecode runner and a scope head in globals. Clearing them in TearDown
// rather than at the end of a test also covers a test that a failed ASSERT leaves early.
class ScriptCalls : public ScriptCase {
 protected:
  void TearDown() override {
    // Both go back to null before the base class tears down, so the next test does not start with
    // a scope head that points at an object of this one.
    g_pfnJSRunBytecode = nullptr;
    g_pScopeHead = nullptr;
    ScriptCase::TearDown();
  }
};

// A record of the latest call: self, other and args are overwritten each time, while calls keeps
// adding up. The fixture does not reset it, so a test that checks calls first assigns Seen{}.
struct Seen {
  QXObjectBase* self = nullptr;
  QXObjectBase* other = nullptr;
  std::vector<double> args;  // numbers; NaN for undefined
  int calls = 0;
};
Seen g_seen;

// Undefined is recorded as -1000. A NaN would not do, because it is unequal to itself and a vector
// holding one could not match the expected vector.
double Arg(const RValue* v) { return RValue_Kind(v) == VALUE_UNDEFINED ? -1000 : JS_NumberOf(v); }

// Has the built-in signature, where the arguments lie in one array of values. The result is the
// argument count, so a caller that reads 2 knows both that the routine ran and that its result
// came back.
void Recorder(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  g_seen.self = reinterpret_cast<QXObjectBase*>(self);
  g_seen.other = reinterpret_cast<QXObjectBase*>(other);
  g_seen.args.clear();
  for (int i = 0; i < argc; ++i) g_seen.args.push_back(Arg(&args[i]));
  ++g_seen.calls;
  RValue_SetReal(&result, argc);
}

// Has the compiled-script signature: the arguments come as an array of pointers, and the result is
// returned by reference as well as filled in. The fixed 99 cannot be mistaken for the argument
// count that Recorder gives.
QXRValue& CompiledScript(CInstance* self, CInstance* other, QXRValue& result, int argc, QXRValue** args) {
  g_seen.self = reinterpret_cast<QXObjectBase*>(self);
  g_seen.other = reinterpret_cast<QXObjectBase*>(other);
  g_seen.args.clear();
  for (int i = 0; i < argc; ++i) g_seen.args.push_back(Arg(args[i]));
  ++g_seen.calls;
  RValue_SetReal(&result, 99);
  return result;
}

// Calls itself through the layer without end.
void SelfCaller(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  // The test must put the function on self under "me" beforehand. Nothing here ends the recursion,
  // so it stops when Call_RValue refuses to go deeper, and the error then travels out through the
  // levels already entered.
  RValue me;
  JS_GetProperty(reinterpret_cast<QXObjectBase*>(self), &me, "me");
  Call_RValue(reinterpret_cast<QXObjectBase*>(self), &result, &me, 0, nullptr);
}

// Makes a script reference that runs a C++ routine. The length handed to JS_SetupFunctionObject
// matters to the bind test, which derives the bound function's length from it.
CScriptRef* NativeFunction(TRoutine routine, int length = 0) {
  RValue v;
  QXSetScriptRef(&v);
  auto* f = static_cast<CScriptRef*>(v.pObj);
  f->m_callCpp = routine;
  JS_SetupFunctionObject(f, length);
  return f;
}

// Defines the member through a descriptor instead of a plain write, so it gets the full set of
// attributes. The descriptor is a temporary of this helper and is freed once the definition is
// made.
void Put(QXObjectBase* o, const char* name, RValue v) {
  RValue d;
  JS_MakeDataDescriptor(&d, &v, JS_ATTR_ALL);
  JS_DefineOwnProperty(o, name, &d, false);
  FREE_RValue(&d);
}

}  // namespace

// With no bound this, the caller's object arrives as both self and other. Once m_boundThis is set
// it takes the place of the self passed to the call, even though the caller still passes its own.
TEST_F(ScriptCalls, NativeFunctionsGetTheirSelfOrTheBoundSelf) {
  CScriptRef* f = NativeFunction(Recorder);
  QXObjectBase* self = NewObject();
  RValue fv = Obj(f), result = Undef(), args[2] = {Num(1), Num(2)};
  ASSERT_EQ(Call_RValue(self, &result, &fv, 2, args), 0);
  EXPECT_EQ(g_seen.self, self);
  EXPECT_EQ(g_seen.other, self);
  EXPECT_EQ(g_seen.args, (std::vector<double>{1, 2}));
  EXPECT_EQ(result.val, 2);
  QXObjectBase* bound = NewObject();
  f->m_boundThis = Obj(bound);
  ASSERT_EQ(Call_RValue(self, &result, &fv, 0, nullptr), 0);
  EXPECT_EQ(g_seen.self, bound);
  RValue number = Num(3);
  // Status 1 means the value could not be called: first a number, then an object that is no
  // function. A call that ran gives 0, and one that threw gives 2, as the recursion test shows.
  EXPECT_EQ(Call_RValue(self, &result, &number, 0, nullptr), 1);
  RValue plain = Obj(NewObject());
  EXPECT_EQ(Call_RValue(self, &result, &plain, 0, nullptr), 1);
}

TEST_F(ScriptCalls, CompiledScriptsRunWithTheirOwnSignaturePaddedToLength) {
  CScript script("scr_compiled");
  // The script keeps a pointer to this local entry and the function a pointer to the local script,
  // so both have to stay in scope until the last call through ref.
  CompiledFunctionEntry entry{"osl_Script_scr_compiled", CompiledFunction(CompiledScript)};
  script.m_pFunc = &entry;
  RValue ref;
  QXSetScriptRef(&ref);
  auto* f = static_cast<CScriptRef*>(ref.pObj);
  f->m_callScript = &script;
  JS_SetupFunctionObject(f, 3);
  QXObjectBase* self = NewObject();
  RValue result = Undef(), one = Num(7);
  g_seen = Seen{};
  ASSERT_EQ(Call_RValue(self, &result, &ref, 1, &one), 0);
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.self, self);
  EXPECT_EQ(g_seen.other, self);
  // The function's length is 3 and one argument was passed, so the call adds two undefined values:
  // 7 becomes 7, undefined, undefined, recorded as 7, -1000, -1000.
  EXPECT_EQ(g_seen.args, (std::vector<double>{7, -1000, -1000}));
  EXPECT_EQ(result.val, 99);

  // toString names the script.
  RValue text = Undef();
  JS_Function_prototype_toString(text, reinterpret_cast<CInstance*>(f), nullptr, 0, nullptr);
  EXPECT_EQ(Text(&text), "function scr_compiled() {}");
  // The same value receives the next result, so the string of the first call is released before it
  // is reused. The second call passes a plain object as self, which toString refuses with a
  // TypeError.
  FREE_RValue(&text);
  JS_Function_prototype_toString(text, reinterpret_cast<CInstance*>(self), nullptr, 0, nullptr);
  EXPECT_EQ(Caught(), "TypeError: NoMessage");
}

TEST_F(ScriptCalls, BytecodeGetsAnArgumentsObjectWhoseElementsStayWritable) {
  CScript script("scr_bytecode");
  CCode code(-1, false);
  code.m_flags = 1;
  RValue ref;
  QXSetScriptRef(&ref);
  auto* f = static_cast<CScriptRef*>(ref.pObj);
  f->m_callScript = &script;
  f->m_code = &code;
  JS_SetupFunctionObject(f, 4);
  // The runner is a plain function pointer, so the lambda below cannot capture anything. Static
  // locals are reachable without a capture, but they keep their values between runs, hence the
  // reset before the call.
  static QXObjectBase* s_arguments;
  static int s_argc;
  s_arguments = nullptr;
  g_pfnJSRunBytecode = [](CScriptRef*, QXObjectBase*, RValue*, int argc, RValue*, QXObjectBase* arguments) {
    s_arguments = arguments;
    s_argc = argc;
  };
  RValue result = Undef(), args[2] = {Num(1), Num(2)};
  ASSERT_EQ(Call_RValue(NewObject(), &result, &ref, 2, args), 0);
  ASSERT_NE(s_arguments, nullptr);
  // Two arguments were passed to a function of length 4, so the runner is told of 4, and elements
  // 2 and 3 of the arguments object are undefined.
  EXPECT_EQ(s_argc, 4);
  RValue v = Undef();
  F_JS_Object_Get(s_arguments, &v, "length");
  EXPECT_EQ(v.val, 4);  // the padded count
  F_JS_Object_Get(s_arguments, &v, "1");
  EXPECT_EQ(v.val, 2);
  F_JS_Object_Get(s_arguments, &v, "3");
  EXPECT_EQ(RValue_Kind(&v), VALUE_UNDEFINED);
  F_JS_Object_Get(s_arguments, &v, "callee");
  EXPECT_EQ(v.pObj, f);

  // Index 5 lies past the four elements. The write is kept and can be read back, yet "length"
  // stays 4 at the end: it is a member fixed at creation, not one that follows the elements as an
  // array's does.
  RValue written = Num(55);
  EXPECT_EQ(JS_Object_Put(s_arguments, &written, "5", false), 0);
  F_JS_Object_Get(s_arguments, &v, "5");
  EXPECT_EQ(v.val, 55);
  EXPECT_EQ(JS_Object_Put(s_arguments, &written, "0", false), 0);
  F_JS_Object_Get(s_arguments, &v, "0");
  EXPECT_EQ(v.val, 55);
  F_JS_Object_Get(s_arguments, &v, "length");
  EXPECT_EQ(v.val, 4);
}

// Members whose names hold the lowest slots sit beside the elements,
// "length" and "callee": none of them shares a slot with the element store,
// whatever slots the names were given.
TEST_F(ScriptCalls, ArgumentsObjectMembersNeverShareTheElementStoresSlot) {
  std::vector<std::string> names;
  for (int slot = 0; slot < 4; ++slot) {
    names.push_back("arguments_member_" + std::to_string(slot));
    // Pins the four names to slots 0 to 3 in the name table before any object uses them. Left to
    // normal numbering they might get higher slots, and the test would pass without touching the
    // slots in question.
    testobj::Names()[names.back()] = slot;
  }
  RValue ref;
  QXSetScriptRef(&ref);
  JS_SetupFunctionObject(static_cast<CScriptRef*>(ref.pObj), 0);
  RValue made = Undef(), args[2] = {Num(1), Num(2)};
  CreateArgumentsObject(&made, ref.pObj, 2, args, false);
  ASSERT_EQ(RValue_Kind(&made), VALUE_OBJECT);
  QXObjectBase* arguments = made.pObj;
  for (size_t i = 0; i < names.size(); ++i) {
    // The values 100 to 103 differ from the elements 1 and 2 and from the length 2, so an
    // overwrite in either direction shows up as a wrong number in the reads that follow.
    RValue member = Num(100.0 + static_cast<double>(i));
    EXPECT_EQ(JS_Object_Put(arguments, &member, names[i].c_str(), false), 0) << names[i];
  }
  RValue v = Undef();
  for (auto [name, expected] : {std::pair<const char*, double>{"0", 1}, {"1", 2}, {"length", 2}}) {
    F_JS_Object_Get(arguments, &v, name);
    EXPECT_EQ(RValue_Kind(&v), VALUE_REAL) << name;
    EXPECT_EQ(v.val, expected) << name;
  }
  F_JS_Object_Get(arguments, &v, "callee");
  EXPECT_EQ(v.pObj, ref.pObj);
  for (size_t i = 0; i < names.size(); ++i) {
    F_JS_Object_Get(arguments, &v, names[i].c_str());
    EXPECT_EQ(v.val, 100.0 + static_cast<double>(i)) << names[i];
  }
}

// The first argument of bind becomes the self of later calls, and the rest are put in front of the
// arguments those calls bring.
TEST_F(ScriptCalls, BoundFunctionsRunTheirTargetWithBoundSelfAndArguments) {
  CScriptRef* f = NativeFunction(Recorder, 3);
  QXObjectBase* bound = NewObject();
  RValue result = Undef(), args[3] = {Obj(bound), Num(10), Num(20)};
  JS_Function_prototype_bind(result, reinterpret_cast<CInstance*>(f), nullptr, 3, args);
  ASSERT_TRUE(JS_IsCallable(&result));
  // It has no prototype, class name or hooks of its own: its members are
  // stored, but the layer's property reads find none of them.
  EXPECT_EQ(result.pObj->m_pPrototype, nullptr);
  EXPECT_EQ(result.pObj->m_className, nullptr);
  EXPECT_EQ(result.pObj->m_getOwnProperty, nullptr);
  EXPECT_EQ(static_cast<CScriptRef*>(result.pObj)->m_hasInstance, nullptr);
  RValue length;
  JS_DefaultGetOwnProperty(result.pObj, &length, "length");
  // The target has length 3 and two arguments are bound, which leaves 3 - 2 = 1. The value is read
  // straight from the object's own storage, since the ordinary property read below gives unset.
  EXPECT_EQ(length.val, 1);
  JS_GetProperty(result.pObj, &length, "length");
  EXPECT_EQ(RValue_Kind(&length), VALUE_UNSET);
  RValue b = result, out = Undef(), more = Num(30);
  g_seen = Seen{};
  // The object passed as self here is ignored in favour of the bound one, and 30 follows the bound
  // 10 and 20. One recorded call shows that the target ran once.
  ASSERT_EQ(Call_RValue(NewObject(), &out, &b, 1, &more), 0);
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.self, bound);
  EXPECT_EQ(g_seen.args, (std::vector<double>{10, 20, 30}));
  // Its caller member is an accessor, attributes 0, whose getter throws.
  RValue holder, caller = Undef();
  JS_DefaultGetOwnProperty(b.pObj, &holder, "caller");
  ASSERT_TRUE(JS_IsAccessorHolder(&holder));
  EXPECT_EQ(holder.flags & JS_ATTR_ALL, 0u);
  EXPECT_EQ(Call_Accessor_Get(b.pObj, &caller, &holder), 2);
  EXPECT_EQ(Caught(), "TypeError: NoMessage");
  FREE_RValue(&holder);
}

TEST_F(ScriptCalls, CallAndApplyChooseThisAndSpreadArguments) {
  CScriptRef* f = NativeFunction(Recorder);
  QXObjectBase* scope = NewObject();
  // An undefined this is replaced by the scope head, so the head has to be set before the call. A
  // number as this is wrapped instead, which the class name "Number" shows further down.
  g_pScopeHead = scope;
  RValue result = Undef(), args[3] = {Undef(), Num(1), Num(2)};
  JS_Function_prototype_call(result, reinterpret_cast<CInstance*>(f), nullptr, 3, args);
  EXPECT_EQ(g_seen.self, scope);
  EXPECT_EQ(g_seen.args, (std::vector<double>{1, 2}));
  RValue numberThis[1] = {Num(4)};
  JS_Function_prototype_call(result, reinterpret_cast<CInstance*>(f), nullptr, 1, numberThis);
  ASSERT_NE(g_seen.self, nullptr);
  EXPECT_STREQ(g_seen.self->m_className, "Number");

  // The argument list need not be an array: apply reads "length" and then the members named by
  // index. Null in its place means no arguments, while a string is refused.
  QXObjectBase* list = NewObject();
  Put(list, "length", Num(2));
  Put(list, "0", Num(5));
  Put(list, "1", Num(6));
  RValue applyArgs[2] = {Obj(scope), Obj(list)};
  JS_Function_prototype_apply(result, reinterpret_cast<CInstance*>(f), nullptr, 2, applyArgs);
  EXPECT_EQ(g_seen.args, (std::vector<double>{5, 6}));
  RValue none[2] = {Obj(scope), Null()};
  JS_Function_prototype_apply(result, reinterpret_cast<CInstance*>(f), nullptr, 2, none);
  EXPECT_TRUE(g_seen.args.empty());
  Str text("not a list");
  RValue bad[2] = {Obj(scope), text.v};
  JS_Function_prototype_apply(result, reinterpret_cast<CInstance*>(f), nullptr, 2, bad);
  EXPECT_EQ(Caught(), "TypeError: Second argument to Function.prototype.apply is not an object");
  // The list still holds two elements, so it is the length alone, 2 to the power 32 less 1, that
  // brings the RangeError.
  Put(list, "length", Num(4294967295.0));
  JS_Function_prototype_apply(result, reinterpret_cast<CInstance*>(f), nullptr, 2, applyArgs);
  EXPECT_EQ(Caught(), "RangeError: Too many arguments in Function.prototype.apply");
  JS_Function_prototype_call(result, reinterpret_cast<CInstance*>(list), nullptr, 0, nullptr);
  EXPECT_EQ(Caught(), "TypeError: Using Function.prototype.call on a non-callable object");
}

TEST_F(ScriptCalls, InstanceOfTable) {
  CScriptRef* f = NativeFunction(Recorder);
  QXObjectBase* proto = NewObject();
  JS_SetPrototypeSlot(f, proto, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);  // of the objects f constructs
  QXObjectBase* instance = NewObject();
  instance->m_pPrototype = proto;
  QXObjectBase* stranger = NewObject();
  // The built-in takes the right-hand side first. The helper gives false both for a plain "no" and
  // for a call that threw, so the error cases are told apart by Caught().
  auto instanceOf = [&](RValue rhs, RValue lhs) {
    RValue result = Undef(), args[2] = {rhs, lhs};
    F_JSInstanceOf(result, nullptr, nullptr, 2, args);
    return RValue_Kind(&result) == VALUE_BOOL && result.val == 1.0;
  };
  EXPECT_TRUE(instanceOf(Obj(f), Obj(instance)));
  EXPECT_FALSE(instanceOf(Obj(f), Obj(stranger)));
  EXPECT_FALSE(instanceOf(Obj(f), Num(3)));
  EXPECT_EQ(Caught(), "<none>");
  instanceOf(Num(1), Obj(instance));
  EXPECT_EQ(Caught(), "TypeError: Trying to look for instances of something which isn't an object");
  instanceOf(Obj(stranger), Obj(instance));
  EXPECT_EQ(Caught(), "TypeError: Trying to find instances of something which isn't a function (2)");
  RValue unset;
  RValue_SetUnset(&unset);
  instanceOf(Obj(f), unset);
  EXPECT_EQ(Caught(), "ReferenceError: lhs of instanceof does not exist");
  instanceOf(unset, Obj(instance));
  EXPECT_EQ(Caught(), "ReferenceError: rhs of instanceof does not exist");
  EXPECT_FALSE(instanceOf(Obj(nullptr), Obj(instance)));  // a null object
  EXPECT_EQ(Caught(), "<none>");
  CScriptRef* plain = NativeFunction(Recorder);
  plain->m_hasInstance = nullptr;
  instanceOf(Obj(plain), Obj(instance));
  EXPECT_EQ(Caught(), "TypeError: Trying to find instances of something which isn't a function (1)");
  // The prototype slot was made writable above, so this write replaces the object with 3. The left
  // side is still an object; the 3 is what brings the error. It comes last because f can no longer
  // be used for the earlier cases.
  RValue three = Num(3);
  JS_Object_Put(f, &three, "prototype", false);
  instanceOf(Obj(f), Obj(instance));
  EXPECT_EQ(Caught(), "TypeError: Left-hand side of instanceof is not an object");
}

TEST_F(ScriptCalls, EndlessRecursionThrowsARangeError) {
  CScriptRef* f = NativeFunction(SelfCaller);
  QXObjectBase* self = NewObject();
  Put(self, "me", Obj(f));
  RValue fv = Obj(f), result = Undef();
  EXPECT_EQ(Call_RValue(self, &result, &fv, 0, nullptr), 2);
  EXPECT_EQ(Caught(), "RangeError: Maximum call stack size exceeded");
  // Each nested call has to give back the level it took, even when an error unwinds it. A count
  // left above zero would make later calls reach the limit sooner.
  EXPECT_EQ(g_JSNativeDepth, 0);
}
