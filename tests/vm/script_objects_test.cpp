// script_objects_test.cpp -- the interpreter over script objects: member and
// property access with accessors and prototypes, the in operator, delete and
// declare, bound functions and arguments objects in value calls,
// script_execute of a method, and the profiler nodes of calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/collector.h"
#include "engine/core/profiler.h"
#include "engine/datafile/variable_chunk.h"
#include "engine/script/js_function.h"
#include "engine/script/js_object.h"
#include "tests/core/script_object_fixture.h"
#include "tests/vm/vm_fixture.h"

namespace {

using vm_test::Real;
using vm_test::VMFixture;

RValue Obj(QXObjectBase* o) {
  RValue v;
  v.pObj = o;
  v.flags = 0;
  v.kind = VALUE_OBJECT;
  return v;
}

void Put(QXObjectBase* o, int slot, const RValue& v) {
  RValue* cell = o->GetSlotRef(slot);
  FREE_RValue(cell);
  *cell = v;
}

// A native function as a script reference.
CScriptRef* Native(TRoutine routine) {
  RValue v;
  QXSetScriptRef(&v);
  auto* ref = static_cast<CScriptRef*>(v.pObj);
  ref->m_callCpp = routine;
  return ref;
}

QXObjectBase* g_getterSelf = nullptr;
QXObjectBase* g_setterSelf = nullptr;
double g_setterValue = 0;
void Getter(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  g_getterSelf = reinterpret_cast<QXObjectBase*>(self);
  RValue_SetReal(&result, 42);
}
void Setter(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  g_setterSelf = reinterpret_cast<QXObjectBase*>(self);
  g_setterValue = argc > 0 ? args[0].val : -1;
  RValue_SetUndefined(&result);
}

struct ScriptObjects : VMFixture {
  void SetUp() override {
    VMFixture::SetUp();
    object = QXObjectBase::Alloc(0, VALUE_UNSET, false);
    JS_StandardSetup(object, "Object");
    Put(self, 1, Obj(object));
    g_getterSelf = g_setterSelf = nullptr;
    g_setterValue = 0;
  }
  void TearDown() override {
    RValue_SetUnset(self->GetSlotRef(1));
    VMFixture::TearDown();
  }
  // A function value of three declared arguments running callee as script 0, in self's slot 1.
  void PutScriptFunction(CCode* callee) {
    Scripts({callee});
    CScriptRef* function = Native(nullptr);
    function->m_callCpp = nullptr;
    function->m_callScript = Script_Data(0);
    JS_SetupFunctionObject(function, 3);
    Put(self, 1, Obj(function));
  }
  QXObjectBase* object = nullptr;
};

TEST_F(ScriptObjects, BadReferencesAreRaisedUnlessTheyAreIgnored) {
  // Member reads and stores on values that are no object, and a call of a
  // number; each is followed by more code whose result shows the run went on.
  struct Case {
    const char* name;
    std::string code;
    const char* error;  // raised while bad references are not ignored
  };
  const std::vector<Case> cases = {
      {"read of undefined", "push.d 1\nconv.d.v\npush.v self.100001\npush.v member.100009\npush.v member.100003\npopz.v\n",
       "cannot be resolved"},
      {"read of unset", "push.d 1\nconv.d.v\npush.v\npush.v member.100003\npopz.v\n", "cannot be resolved"},
      {"store to unset", "push.d 1\nconv.d.v\npush.d 4\nconv.d.v\npush.v\npop.v.v member.100003\n", "cannot be resolved"},
      {"call of a number", "push.d 1\nconv.d.v\npush.d 2\nconv.d.v\npush.v\npush.d 3\nconv.d.v\ncallv 1\npopz.v\n",
       "Invalid callv target #2"},
  };
  for (bool ignore : {false, true}) {
    g_fJSIgnoreBadRefs = ignore;
    for (const Case& c : cases) {
      VM_ClearLastError();
      RValue r = Run(Code(c.code + "ret.v\n", c.name));
      if (ignore) {
        EXPECT_EQ(VM_LastError(), std::string()) << c.name;
        EXPECT_EQ(RValue_Kind(&r), VALUE_REAL) << c.name;
        EXPECT_DOUBLE_EQ(r.val, 1.0) << c.name;
      } else {
        EXPECT_NE(std::string(VM_LastError()).find(c.error), std::string::npos) << c.name << ": " << VM_LastError();
        EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED) << c.name;
      }
      FREE_RValue(&r);
      JS_ClearException();
    }
  }
  g_fJSIgnoreBadRefs = false;
  EXPECT_EQ(object->PeekSlotRef(3), nullptr);
}

TEST_F(ScriptObjects, AFunctionMadeWhileACallRunsSeesItsLocalsAfterItReturned) {
  int scriptRef = Builtin("@@script_ref@@", F_JSScriptRef, -1);
  std::string make = "call " + std::to_string(scriptRef) + " 1\n";
  Scripts({
      // 0: the function's body reads a local of the scope it was made in.
      Code("push.v enclosing.100001\nret.v\n", "osl_closure"),
      // 1: sets its local to 7 and answers a function of script 0.
      Code("push.d 7\nconv.d.v\npop.v.v local.100001\npush.i 100000\nconv.i.v\n" + make + "ret.v\n", "osl_maker"),
      // 2: a later call whose locals would take the place of freed ones.
      Code("push.d 99\nconv.d.v\npop.v.v local.100001\npush.d 0\nconv.d.v\nret.v\n", "osl_other"),
  });
  // The caller never touches its locals and runs without them; the maker
  // keeps its own for the function.
  CCode* caller = Code("call 100001 0\nret.v\n", "osl_make");
  RValue function = Run(caller);
  EXPECT_TRUE(caller->m_pVM->m_localsFree);
  EXPECT_FALSE(Script_Data(1)->GetCode()->m_pVM->m_localsFree);
  ASSERT_EQ(RValue_Kind(&function), VALUE_OBJECT);
  auto* ref = static_cast<CScriptRef*>(function.pObj);
  ASSERT_EQ(RValue_Kind(&ref->m_scope), VALUE_OBJECT);
  QXObjectBase* scope = ref->m_scope.pObj;
  Put(self, 3, function);
  // Called before and after another call has run: 7 both times.
  const char* call = "push.v\npush.v self.100003\ncallv 0\nret.v\n";
  EXPECT_DOUBLE_EQ(Number(Code(call, "osl_call")), 7.0);
  EXPECT_DOUBLE_EQ(Number(Code("call 100002 0\npopz.v\n" + std::string(call), "osl_call_after")), 7.0);
  EXPECT_EQ(VM_LastError(), std::string());
  // Made outside any run, a function has no enclosing scope.
  RValue outside, id = Real(100000);
  RValue_SetUndefined(&outside);
  F_JSScriptRef(outside, nullptr, nullptr, 1, &id);
  ASSERT_EQ(RValue_Kind(&outside), VALUE_OBJECT);
  EXPECT_EQ(RValue_Kind(&static_cast<CScriptRef*>(outside.pObj)->m_scope), VALUE_UNSET);
  RValue_SetUnset(self->GetSlotRef(3));
  for (RValue* f : {&function, &outside}) {
    RValue* proto = f->pObj->GetSlotRef(0);
    if (RValue_Kind(proto) == VALUE_OBJECT) QXObjectBase::Free(proto->pObj);
    QXObjectBase::Free(f->pObj);
  }
  QXObjectBase::Free(scope);
}

TEST_F(ScriptObjects, MembersRunAccessorsOwnOrInheritedAndNewMembersGetEveryAttribute) {
  QXObjectBase* holder = JS_NewAccessorHolder(true, Native(Getter), true, Native(Setter));
  Put(object, 3, Obj(holder));
  QXObjectBase* proto = QXObjectBase::Alloc(0, VALUE_UNSET, false);
  Put(proto, 4, Obj(holder));
  RValue writable = Real(2.5), readOnly = Real(3.5);
  writable.flags = JS_ATTR_ALL;
  readOnly.flags = JS_ATTR_ENUMERABLE | JS_ATTR_CONFIGURABLE;
  Put(proto, 6, writable);
  Put(proto, 7, readOnly);
  object->m_pPrototype = proto;
  for (int slot : {3, 4}) {
    std::string ref = "member." + std::to_string(100000 + slot);
    g_getterSelf = nullptr;
    EXPECT_DOUBLE_EQ(Number(Code("push.v self.100001\npush.v " + ref + "\nret.v\n")), 42.0) << slot;
    EXPECT_EQ(g_getterSelf, object) << slot;  // the getter runs on the object, not on the prototype
    // pop.v.v: the object on top, the value below it.
    Run(Code("push.d 7\nconv.d.v\npush.v self.100001\npop.v.v " + ref + "\n"));
    EXPECT_EQ(g_setterSelf, object) << slot;
    EXPECT_DOUBLE_EQ(g_setterValue, 7.0) << slot;
  }
  // An inherited data member is read; a store makes an own member.
  EXPECT_DOUBLE_EQ(Number(Code("push.v self.100001\npush.v member.100006\nret.v\n")), 2.5);
  Run(Code("push.d 9\nconv.d.v\npush.v self.100001\npop.v.v member.100006\n"));
  ASSERT_NE(object->PeekSlotRef(6), nullptr);
  EXPECT_DOUBLE_EQ(object->PeekSlotRef(6)->val, 9.0);
  EXPECT_EQ(object->PeekSlotRef(6)->flags, JS_ATTR_ALL);
  EXPECT_DOUBLE_EQ(proto->PeekSlotRef(6)->val, 2.5);
  // One that is not writable is not shadowed: the store changes nothing.
  Run(Code("push.d 9\nconv.d.v\npush.v self.100001\npop.v.v member.100007\n"));
  EXPECT_EQ(object->PeekSlotRef(7), nullptr);
  EXPECT_DOUBLE_EQ(proto->PeekSlotRef(7)->val, 3.5);
  // A missing member reads as undefined; an object that may not grow keeps none.
  RValue r = Run(Code("push.v self.100001\npush.v member.100009\nret.v\n"));
  EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED);
  object->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
  Run(Code("push.d 1\nconv.d.v\npush.v self.100001\npop.v.v member.100010\n"));
  EXPECT_EQ(object->PeekSlotRef(10), nullptr);
  EXPECT_EQ(VM_LastError(), std::string());
  // An unset object raises a ReferenceError that nothing catches.
  Run(Code("push.d 1\nconv.d.v\npush.v\npop.v.v member.100003\n", "osl_no_object"));
  EXPECT_NE(std::string(VM_LastError()).find("Unable to find a handler for exception"), std::string::npos);
  EXPECT_FALSE(g_fThrownExceptionUnwinding);
}

TEST_F(ScriptObjects, PropertiesGoThroughGetAndPutAndTheInOperatorAndDeleteAnswer) {
  object->Add("hello", 3.0, JS_ATTR_ALL);
  // Key below, container on top (strings: 0 "ab", 1 "hello").
  EXPECT_DOUBLE_EQ(Number(Code("push.s 1\nconv.s.v\npush.v self.100001\npush.v container.100000\nret.v\n")), 3.0);
  RValue r = Run(Code("push.s 0\nconv.s.v\npush.v self.100001\npush.v container.100000\nret.v\n"));
  EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED);
  // A number key is named by its text.
  Run(Code("push.d 8\nconv.d.v\npush.d 12\nconv.d.v\npush.v self.100001\npop.v.v container.100000\n"));
  RValue* twelve = object->FindValue("12");
  ASSERT_NE(twelve, nullptr);
  EXPECT_DOUBLE_EQ(twelve->val, 8.0);
  // A named accessor property runs its getter and setter on the object.
  RValue holder = Obj(JS_NewAccessorHolder(true, Native(Getter), true, Native(Setter)));
  holder.flags = JS_ATTR_CONFIGURABLE;
  JS_DefineOwnProperty(object, "true", &holder, false);  // string 2
  EXPECT_DOUBLE_EQ(Number(Code("push.s 2\nconv.s.v\npush.v self.100001\npush.v container.100000\nret.v\n")), 42.0);
  EXPECT_EQ(g_getterSelf, object);
  Run(Code("push.d 6\nconv.d.v\npush.s 2\nconv.s.v\npush.v self.100001\npop.v.v container.100000\n"));
  EXPECT_EQ(g_setterSelf, object);
  EXPECT_DOUBLE_EQ(g_setterValue, 6.0);
  // in: the key on the left, the object on the right (on top).
  const std::string in = "push.v self.100001\nset.v.v 11\nconv.b.v\nret.v\n";
  EXPECT_DOUBLE_EQ(Number(Code("push.s 1\nconv.s.v\n" + in)), 1.0);
  EXPECT_DOUBLE_EQ(Number(Code("push.s 0\nconv.s.v\n" + in)), 0.0);
  EXPECT_DOUBLE_EQ(Number(Code("push.d 12\nconv.d.v\n" + in)), 1.0);
  // delete answers whether the property is gone.
  EXPECT_DOUBLE_EQ(Number(Code("push.s 1\nconv.s.v\npush.v self.100001\npop.v.x container.100000\nret.v\n")), 1.0);
  EXPECT_DOUBLE_EQ(Number(Code("push.s 1\nconv.s.v\n" + in)), 0.0);
  EXPECT_EQ(VM_LastError(), std::string());
  // in over a number is a TypeError.
  Run(Code("push.s 1\nconv.s.v\npush.d 1\nconv.d.v\nset.v.v 11\nconv.b.v\nret.v\n", "osl_in_number"));
  EXPECT_NE(std::string(VM_LastError()).find("right-hand side of in operator must be an object"), std::string::npos);
}

TEST_F(ScriptObjects, DeclareMakesALocalSlotAndDeleteRemovesOnlyConfigurableOnes) {
  // Reading an undeclared enclosing slot fails; once declared it is undefined.
  Run(Code("push.v enclosing.100002\nret.v\n", "osl_undeclared"));
  EXPECT_NE(std::string(VM_LastError()).find("Variable Get"), std::string::npos);
  VM_ClearLastError();
  RValue r = Run(Code("pop.v.u enclosing.100002\npush.v enclosing.100002\nret.v\n"));
  EXPECT_EQ(VM_LastError(), std::string());
  EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED);
  // delete of an enclosing slot: only a configurable one goes.
  QXObjectBase* outer = QXObjectBase::Alloc(4, VALUE_UNSET, false);
  Put(outer, 1, Real(5));
  outer->GetSlotRef(1)->flags = JS_ATTR_ALL;
  Put(outer, 2, Real(6));
  outer->GetSlotRef(2)->flags = JS_ATTR_WRITABLE;
  QXObjectBase* locals = QXObjectBase::Alloc(4, VALUE_UNSET, false);
  locals->m_pScope = outer;
  CCode* code = Code("pop.v.x enclosing.100001\npop.v.x enclosing.100002\n");
  VM::Exec(code, self, other, nullptr, locals, 0, nullptr, 0, nullptr);
  EXPECT_EQ(RValue_Kind(outer->PeekSlotRef(1)), VALUE_UNSET);
  EXPECT_DOUBLE_EQ(outer->PeekSlotRef(2)->val, 6.0);
  QXObjectBase::Free(locals);
  QXObjectBase::Free(outer);
  // Declare and delete name their targets: other targets are refused.
  EXPECT_NE(VM_CheckBuffer(Code("pop.v.u local.100001\n")->m_pVM, 0, "osl_declare_local"), "");
  EXPECT_NE(VM_CheckBuffer(Code("pop.v.x self.100001\n")->m_pVM, 0, "osl_delete_self"), "");
}

int g_argc = 0;
uint32_t g_thirdKind = 0;
void Arguments(RValue& result, CInstance*, CInstance*, int, RValue*) {
  g_argc = g_ArgumentCount;
  g_thirdKind = g_ArgumentCount > 2 ? RValue_Kind(&Argument[2]) : 0;
  RValue_SetReal(&result, 0);
}

TEST_F(ScriptObjects, BoundFunctionsPassTheirReceiverAndArgumentsPaddedToTheTargetsLength) {
  int args = Builtin("vm_test_arguments", Arguments, 0);
  // argument0 * 100 + argument1 * 10 + self's slot 0
  CCode* callee = Code("call " + std::to_string(args) + " 0\npopz.v\n"
                       "push.v argument.0\npush.d 100\nmul.d.v\npush.v argument.1\npush.d 10\nmul.d.v\nadd.v.v\n"
                       "push.v self.100000\nadd.v.v\nret.v\n",
                       "osl_callee");
  Scripts({callee});
  CScriptRef* target = Native(nullptr);
  target->m_callCpp = nullptr;
  target->m_callScript = Script_Data(0);
  JS_SetupFunctionObject(target, 3);
  QXObjectBase* receiver = QXObjectBase::Alloc(0, VALUE_UNSET, false);
  Put(receiver, 0, Real(0.5));
  RValue bound;
  RValue_SetUndefined(&bound);
  RValue bindArgs[2] = {Obj(receiver), Real(7)};
  JS_Function_prototype_bind(bound, reinterpret_cast<CInstance*>(target), nullptr, 2, bindArgs);
  ASSERT_EQ(RValue_Kind(&bound), VALUE_OBJECT);
  Put(self, 1, bound);
  // callv 1: the argument 5, an unset this, the bound function on top.
  CCode* caller = Code("push.d 5\nconv.d.v\npush.v\npush.v self.100001\ncallv 1\nret.v\n", "osl_bound");
  EXPECT_DOUBLE_EQ(Number(caller), 750.5);  // 7 bound in front of 5, self the bound receiver
  EXPECT_EQ(g_argc, 3);                     // padded to the target's length
  EXPECT_EQ(g_thirdKind, VALUE_UNDEFINED);
  EXPECT_EQ(VM_LastError(), std::string());
  // A binding of the binding adds its arguments in front; the first bound receiver stays.
  RValue twice;
  RValue_SetUndefined(&twice);
  QXObjectBase* ignored = QXObjectBase::Alloc(0, VALUE_UNSET, false);
  RValue moreArgs[2] = {Obj(ignored), Real(3)};
  JS_Function_prototype_bind(twice, reinterpret_cast<CInstance*>(bound.pObj), nullptr, 2, moreArgs);
  Put(self, 1, twice);
  EXPECT_DOUBLE_EQ(Number(caller), 730.5);  // 7, 3 and then 5
  EXPECT_EQ(g_argc, 3);
  QXObjectBase::Free(receiver);
  QXObjectBase::Free(ignored);
}

TEST_F(ScriptObjects, AValueCallMakesTheArgumentsObjectTheCalleeAsksFor) {
  g_fJSGarbageCollection = true;
  // "length" of the arguments object in local slot 0 (string 4 is "length").
  CCode* callee = Code("push.s 4\nconv.s.v\npush.v local.100000\npush.v container.100000\nret.v\n", "osl_args", 4, 1);
  PutScriptFunction(callee);
  EXPECT_DOUBLE_EQ(Number(Code("push.d 5\nconv.d.v\npush.v\npush.v self.100001\ncallv 1\nret.v\n")), 3.0);
  EXPECT_EQ(VM_LastError(), std::string());
  g_fJSGarbageCollection = false;
}

// The same value call with 4-byte items beneath it (its arguments move to a
// 16-byte boundary) in both loops: the callee adds "length" and arguments[0].
TEST_F(ScriptObjects, AValueCallsArgumentsObjectReadsTheSameOverNarrowItemsInBothLoops) {
  g_fJSGarbageCollection = true;
  CCode* callee = Code("push.s 4\nconv.s.v\npush.v local.100000\npush.v container.100000\n"
                       "push.d 0\nconv.d.v\npush.v local.100000\npush.v container.100000\nadd.v.v\nret.v\n",
                       "osl_args_sum", 4, 1);
  PutScriptFunction(callee);
  vm_test::SilentDebugger silent;
  for (VMDebugger* debugger : {static_cast<VMDebugger*>(nullptr), static_cast<VMDebugger*>(&silent)}) {
    VM_SetDebugger(debugger);
    for (const char* beneath : {"", "pushi 1\n", "pushi 1\npushi 1\npushi 1\n"}) {
      CCode* caller = Code(std::string(beneath) + "push.d 5\nconv.d.v\npush.v\npush.v self.100001\ncallv 1\nret.v\n");
      EXPECT_DOUBLE_EQ(Number(caller), 8.0) << (debugger ? "debug" : "release") << " loop over " << beneath;
      EXPECT_EQ(VM_LastError(), std::string());
    }
  }
  VM_SetDebugger(nullptr);
  g_fJSGarbageCollection = false;
}

void Seven(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, 7); }

TEST_F(ScriptObjects, ScriptOperatorFormsConvertObjectsAndTextsAsTheLanguageDoes) {
  object->Add("valueOf", static_cast<QXObjectBase*>(Native(Seven)), JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
  // The object's valueOf gives its number: 7 + 1, 7 * 3, 7 | 8.
  EXPECT_DOUBLE_EQ(Number(Code("push.v self.100001\npush.d 1\nadd.d.v mode 1\nret.v\n")), 8.0);
  EXPECT_DOUBLE_EQ(Number(Code("push.v self.100001\npush.d 3\nmul.d.v mode 1\nret.v\n")), 21.0);
  EXPECT_DOUBLE_EQ(Number(Code("push.v self.100001\npush.d 8\nor.d.v mode 1\nret.v\n")), 15.0);
  // A text on either side of + joins (string 0 is "ab"); - converts it.
  EXPECT_EQ(Text(Code("push.s 0\npush.d 5\nadd.d.s mode 1\nret.v\n")), "ab5");
  EXPECT_DOUBLE_EQ(Number(Code("push.s 3\npush.d 0.5\nsub.d.s mode 1\nret.v\n")), 12.0);
  // Negation, bitwise not and conversion take the same conversions.
  EXPECT_DOUBLE_EQ(Number(Code("push.v self.100001\nneg.v mode 1\nret.v\n")), -7.0);
  EXPECT_DOUBLE_EQ(Number(Code("push.v self.100001\nnot.v mode 2\nret.v\n")), -8.0);
  EXPECT_DOUBLE_EQ(Number(Code("push.v self.100001\nconv.v.v mode 2\nret.v\n")), 7.0);
  EXPECT_DOUBLE_EQ(Number(Code("push.s 0\nconv.s.b mode 1\nconv.b.v\nret.v\n")), 1.0);
  EXPECT_EQ(VM_LastError(), std::string());
  Run(Code("push.v\npush.d 1\nadd.d.v mode 1\nret.v\n", "osl_unset_add"));
  EXPECT_NE(std::string(VM_LastError()).find("could not find variable before '+' operator"), std::string::npos);
}

void Twice(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, argc == 1 ? 2 * args[0].val : -1);
}

TEST_F(ScriptObjects, ScriptExecuteOfAMethodCallsIt) {
  Put(self, 1, Obj(Native(Twice)));
  EXPECT_DOUBLE_EQ(Number(Code("push.d 3\nconv.d.v\npush.v self.100001\ncall 499999 2\nret.v\n")), 6.0);
  // A plain object is not a method: a TypeError.
  Put(self, 1, Obj(object));
  Run(Code("push.d 3\nconv.d.v\npush.v self.100001\ncall 499999 2\nret.v\n", "osl_not_a_method"));
  EXPECT_NE(std::string(VM_LastError()).find("script_execute argument is not a function"), std::string::npos);
}

void AnswerOne(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, 1); }

TEST_F(ScriptObjects, CallsOpenAndCloseTheirProfilerNodes) {
  int one = Builtin("vm_test_answer_one", AnswerOne, 0);
  CCode* callee = Code("call " + std::to_string(one) + " 0\nret.v\n", "osl_profiled");
  callee->m_CodeIndex = 7;
  Scripts({callee});
  g_Profiler.m_ready = true;
  g_Profiler.ResetData();
  g_bProfile = true;
  EXPECT_DOUBLE_EQ(Number(Code("call 100000 0\npopz.v\ncall 100000 0\nret.v\n")), 1.0);
  g_bProfile = false;
  EXPECT_EQ(vm_test::ProfiledCalls(PROFILE_KIND_CODE, 7), 2);
  EXPECT_EQ(vm_test::ProfiledCalls(PROFILE_KIND_BUILTIN, one), 2);
  EXPECT_TRUE(g_Profiler.m_callStack.empty());
  // Profiling switched on inside a call: the return closes nothing it did not open.
  g_Profiler.ResetData();
  int on = Builtin("vm_test_profile_on", [](RValue& result, CInstance*, CInstance*, int, RValue*) {
    g_bProfile = true;
    RValue_SetReal(&result, 0);
  }, 0);
  CCode* switcher = Code("call " + std::to_string(on) + " 0\nret.v\n", "osl_switch_on");
  Scripts({switcher});
  g_Profiler.Push(PROFILE_KIND_TAG, 1);
  EXPECT_EQ(g_Profiler.m_callStack.size(), 1u);
  Run(Code("call 100000 0\nret.v\n"));
  EXPECT_EQ(VM_LastError(), std::string());
  EXPECT_EQ(g_Profiler.m_callStack.size(), 1u);
  g_Profiler.Pop();
  g_bProfile = false;
  g_Profiler.ResetData();
  g_Profiler.m_ready = false;
}

// A function value run through the layer's call (script_execute of a method,
// Function.prototype.call) counts under its code entry like a direct call.
TEST_F(ScriptObjects, FunctionValuesCalledThroughTheLayerOpenTheirCodesProfilerNode) {
  CCode* callee = Code("push.d 4\nconv.d.v\nret.v\n", "osl_profiled_value");
  callee->m_CodeIndex = 12;
  PutScriptFunction(callee);
  g_Profiler.m_ready = true;
  g_Profiler.ResetData();
  g_bProfile = true;
  EXPECT_DOUBLE_EQ(Number(Code("push.v self.100001\ncall 499999 1\nret.v\n")), 4.0);
  g_bProfile = false;
  EXPECT_EQ(vm_test::ProfiledCalls(PROFILE_KIND_CODE, 12), 1);
  EXPECT_TRUE(g_Profiler.m_callStack.empty());
  g_Profiler.ResetData();
  g_Profiler.m_ready = false;
}

// A closure reaches the arguments of the function it was made in (arguments
// one scope out) through that call's arguments object, in the release loop
// and in the debug loop, whichever names hold the object's low slots: here
// "length" or "callee" has slot 1.
struct EnclosingArguments : ScriptObjects, ::testing::WithParamInterface<bool> {
  void SetUp() override {
    ScriptObjects::SetUp();
    savedFind = g_pfnFindSlotFromName;
    savedFindAlloc = g_pfnFindAllocSlotFromName;
    if (GetParam()) VM_SetDebugger(&debugger);
    g_fJSGarbageCollection = true;
  }
  void TearDown() override {
    g_fJSGarbageCollection = false;
    g_pfnFindSlotFromName = savedFind;
    g_pfnFindAllocSlotFromName = savedFindAlloc;
    ScriptObjects::TearDown();
  }
  vm_test::SilentDebugger debugger;
  int (*savedFind)(QXObjectBase*, const char*) = nullptr;
  int (*savedFindAlloc)(QXObjectBase*, const char*) = nullptr;
};

TEST_P(EnclosingArguments, AClosureReadsAndWritesItsEnclosingFunctionsArguments) {
  const std::string makeClosure = "push.v\npush.i 100000\nconv.i.v\ncall " +
                                  std::to_string(Builtin("@@script_ref@@", F_JSScriptRef, -1)) + " 1\ncallv 0\n";
  // argument.256 and argument.257: arguments 0 and 1 one scope out.
  const std::string readBoth = "push.v argument.256\npush.d 10\nmul.d.v\npush.v argument.257\nadd.v.v\nret.v\n";
  struct Case {
    const char* name;
    std::string closure;
    double expected;  // outer(7, 9): closure() * 100 + arguments[0] afterwards
  };
  const std::vector<Case> cases = {
      {"read", readBoth, 7900 + 7},
      {"write then read", "push.d 4\nconv.d.v\npop.v.v argument.256\n" + readBoth, 4900 + 4},
  };
  for (const std::vector<std::string>& first : {std::vector<std::string>{"length", "callee"},
                                                 std::vector<std::string>{"callee", "length"}}) {
    testobj::InstallNames(first);
    ASSERT_EQ(testobj::FindSlot(nullptr, first[1].c_str()), 1);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", slot 1 named " + first[1]);
      Scripts({Code(c.closure, "osl_closure"),
               Code(makeClosure + "push.d 100\nmul.d.v\npush.d 0\nconv.d.v\npush.v local.100000\n"
                                  "push.v container.100000\nadd.v.v\nret.v\n",
                    "osl_outer", 4, 1)});
      CScriptRef* outer = Native(nullptr);
      outer->m_callCpp = nullptr;
      outer->m_callScript = Script_Data(1);
      JS_SetupFunctionObject(outer, 2);
      Put(self, 1, Obj(outer));
      VM_ClearLastError();
      EXPECT_DOUBLE_EQ(Number(Code("push.d 9\nconv.d.v\npush.d 7\nconv.d.v\npush.v\npush.v self.100001\ncallv 2\nret.v\n")),
                       c.expected);
      EXPECT_EQ(VM_LastError(), std::string());
    }
  }
}

// The script forms of the operations name the side and the form whose
// conversion failed: an object with no primitive form (no valueOf, no
// toString) on the left or on the right.
TEST_F(ScriptObjects, ScriptOperationsNameTheOperandThatHasNoNumber) {
  QXObjectBase* bare = QXObjectBase::Alloc(0, VALUE_UNSET, false);
  Put(self, 1, Obj(bare));
  const std::string object = "push.v self.100001\n", one = "push.d 1\nconv.d.v\n";
  const struct {
    bool objectOnLeft;
    const char* op;
    const char* text;
  } cases[] = {
      {true, "shr.v.v mode 1", "DoOr - could not convert lhs expr to a number #1"},
      {false, "shr.v.v mode 1", "DoOr - could not convert rhs expr to a number #1"},
      {true, "shr.v.v mode 1 logical", "DoOr - could not convert lhs expr to a number #2"},
      {false, "shr.v.v mode 1 logical", "DoOr - could not convert rhs expr to a number #2"},
      {true, "shl.v.v mode 1", "DoOr - could not convert lhs expr to a number"},
      {false, "and.v.v mode 1", "DoAdd - could not convert rhs expr to a number"},
      {true, "sub.v.v mode 1", "Could not convert left-hand-side of subtraction operator to a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    VM_ClearLastError();
    const std::string operands = c.objectOnLeft ? object + one : one + object;
    RValue r = Run(Code(operands + c.op + "\nret.v\n", "osl_script_op"));
    FREE_RValue(&r);
    const std::string error = VM_LastError();
    EXPECT_NE(error.find(c.text), std::string::npos) << error;
    EXPECT_EQ(error.find(std::string(c.text) + " #"), std::string::npos) << error;
  }
  RValue_SetUnset(self->GetSlotRef(1));
  QXObjectBase::Free(bare);
}

INSTANTIATE_TEST_SUITE_P(BothLoops, EnclosingArguments, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Debug" : "Release"; });

}  // namespace
