// js_name_table_test.cpp -- the standard objects under the two name tables a
// data file leaves: an empty one (no instance variables, so the layer's own
// names take slots 0 on) and one whose first slots hold the game's variables.
// A function object's prototype is reached by the name "prototype" and hides
// no other name; delete of array and arguments elements answers as ES5.1
// 8.12.7 does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/code_entry.h"
#include "engine/core/script.h"
#include "engine/script/js_array.h"
#include "engine/script/js_construct.h"
#include "engine/script/js_function.h"
#include "full_global_fixture.h"

using namespace testjs;

namespace {

using Names = std::vector<std::string>;

Names Sorted(Names v) {
  std::sort(v.begin(), v.end());
  return v;
}

class NameTables : public StandardCase, public ::testing::WithParamInterface<bool> {
 protected:
  std::vector<std::string> FirstNames() const override {
    return GetParam() ? testobj::GameVariableNames() : std::vector<std::string>{};
  }
  void TearDown() override {
    Script_Free();
    StandardCase::TearDown();
  }
  RValue ObjectFn(const char* name, std::vector<RValue> args) {
    QXObjectBase* object = GlobalObject("Object");
    return Call(object, name, object, std::move(args));
  }
  Names OwnNames(QXObjectBase* o) { return Sorted(Elements(ObjectFn("getOwnPropertyNames", {Obj(o)}).pObj)); }
  Names ForIn(QXObjectBase* o) {
    RValue it = Run(F_JSForInIterator, {Obj(o)});
    Names names;
    for (;;) {
      RValue name = Run(F_JSForInIteratorGetNext, {it});
      if (RValue_Kind(&name) != VALUE_STRING) break;
      names.push_back(Text(&name));
    }
    Run(F_JSForInIteratorDelete, {it});
    return names;
  }
  RValue New(QXObjectBase* constructor, std::vector<RValue> args = {}) {
    args.insert(args.begin(), Obj(constructor));
    return Run(F_JSNew, args);
  }
  // A function object of a script, as a function expression makes it.
  QXObjectBase* ScriptFunction() {
    Script_Table_Begin(1);
    auto* script = new CScript("scr_point");
    script->m_pCode = new CCode(-1, false);
    Script_Table_Set(0, script);
    RValue id = Num(100000);
    RValue f = Run(F_JSScriptRef, {id});
    return RValue_Kind(&f) == VALUE_OBJECT ? f.pObj : nullptr;
  }
  bool Delete(QXObjectBase* o, const char* name) {
    RValue out;
    JS_DeleteProperty(o, &out, name, false);
    EXPECT_EQ(RValue_Kind(&out), VALUE_BOOL) << name;
    return out.val != 0;
  }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(EmptyAndGameNames, NameTables, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "GameNames" : "Empty"; });

TEST_P(NameTables, TheNamePrototypeReadsTheFunctionsPrototypeAndHidesNoOtherName) {
  QXObjectBase* array = GlobalObject("Array");
  QXObjectBase* date = GlobalObject("Date");
  QXObjectBase* boolean = GlobalObject("Boolean");
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(Get(array, "prototype").pObj, g_JSArrayPrototype);                        // Array.prototype
  EXPECT_EQ(JS_NumberOf(Tmp(Get(date, "length"))), 7);                                 // Date.length
  RValue wrapper = New(boolean, {Bool(true)});                                         // new Boolean(true)
  ASSERT_EQ(RValue_Kind(&wrapper), VALUE_OBJECT);
  EXPECT_FALSE(JS_HasProperty(wrapper.pObj, "length"));                               // .length
  EXPECT_FALSE(JS_HasProperty(wrapper.pObj, "prototype"));                            // .prototype
  EXPECT_EQ(OwnNames(wrapper.pObj), Names{});
  EXPECT_EQ(OwnNames(array), (Names{"isArray", "length", "prototype"}));  // Object.getOwnPropertyNames(Array)
  EXPECT_EQ(ForIn(array), Names{});  // for (k in Array): none of them is enumerable
  // The name in slot 0 (the game's first variable, or the first name the
  // layer met) is no member of a function object.
  const char* slot0 = TestSlotName(nullptr, 0);
  const std::string first = slot0 ? slot0 : "";
  for (QXObjectBase* f : {array, date, boolean}) {
    if (!first.empty() && first != "length" && first != "prototype") {
      EXPECT_FALSE(JS_HasProperty(f, first.c_str())) << first;
    }
  }
  // The property keeps the attributes the constructors give it.
  RValue own;
  JS_GetOwnProperty(array, &own, "prototype");
  EXPECT_EQ(own.flags & JS_ATTR_ALL, 0u);
  JS_GetOwnProperty(date, &own, "prototype");
  EXPECT_EQ(own.flags & JS_ATTR_ALL, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
  // Array.prototype is neither writable nor configurable.
  RValue five = Num(5);
  JS_Object_Put(array, &five, "prototype", false);
  EXPECT_EQ(Get(array, "prototype").pObj, g_JSArrayPrototype);
  EXPECT_FALSE(Delete(array, "prototype"));
  EXPECT_EQ(Get(array, "prototype").pObj, g_JSArrayPrototype);
}

TEST_P(NameTables, EveryStandardConstructorHasItsPrototypeAndLength) {
  const struct {
    const char* name;
    QXObjectBase* prototype;
    double length;
  } rows[] = {{"Object", g_JSObjectPrototype, 1},        {"Function", g_JSFunctionPrototype, 0},
              {"Array", g_JSArrayPrototype, 0},          {"String", g_JSStringPrototype, 1},
              {"Boolean", g_JSBooleanPrototype, 0},      {"Number", g_JSNumberPrototype, 0},
              {"Date", g_JSDatePrototype, 7},            {"RegExp", g_JSRegExpPrototype, 2},
              {"Error", g_JSErrorPrototype, 0},          {"EvalError", g_JSEvalErrorPrototype, 0},
              {"RangeError", g_JSRangeErrorPrototype, 0}, {"ReferenceError", g_JSReferenceErrorPrototype, 0},
              {"SyntaxError", g_JSSyntaxErrorPrototype, 0}, {"TypeError", g_JSTypeErrorPrototype, 0},
              {"URIError", g_JSURIErrorPrototype, 0}};
  for (const auto& row : rows) {
    QXObjectBase* c = GlobalObject(row.name);
    ASSERT_NE(c, nullptr) << row.name;
    ASSERT_NE(row.prototype, nullptr) << row.name;
    EXPECT_EQ(Get(c, "prototype").pObj, row.prototype) << row.name;
    EXPECT_EQ(Get(row.prototype, "constructor").pObj, c) << row.name;
    RValue length = Get(c, "length");
    EXPECT_EQ(RValue_Kind(&length), VALUE_REAL) << row.name;
    EXPECT_EQ(JS_NumberOf(&length), row.length) << row.name;
    Names own = OwnNames(c);
    EXPECT_NE(std::find(own.begin(), own.end(), "prototype"), own.end()) << row.name;
    EXPECT_NE(std::find(own.begin(), own.end(), "length"), own.end()) << row.name;
  }
}

TEST_P(NameTables, AScriptFunctionsPrototypeGivesItsInstancesTheirMethods) {
  QXObjectBase* f = ScriptFunction();
  ASSERT_NE(f, nullptr);
  // F.prototype.m = 5; new F().m
  RValue prototype = Get(f, "prototype");
  ASSERT_EQ(RValue_Kind(&prototype), VALUE_OBJECT);
  EXPECT_EQ(Get(prototype.pObj, "constructor").pObj, f);
  RValue five = Num(5);
  EXPECT_EQ(JS_Object_Put(prototype.pObj, &five, "m", true), 0);
  RValue made = New(f);
  ASSERT_EQ(RValue_Kind(&made), VALUE_OBJECT);
  EXPECT_EQ(made.pObj->m_pPrototype, prototype.pObj);
  EXPECT_EQ(JS_NumberOf(Tmp(Get(made.pObj, "m"))), 5);
  EXPECT_TRUE(JS_ToBoolean(Tmp(Run(F_JSInstanceOf, {Obj(f), made}))));
  // F.prototype = {n: 6} takes effect for the next instance; F's own names
  // list "prototype", for-in over F does not.
  QXObjectBase* other = JS_NewPlainObject();
  RValue six = Num(6);
  JS_Object_Put(other, &six, "n", true);
  RValue replacement = Obj(other);
  EXPECT_EQ(JS_Object_Put(f, &replacement, "prototype", true), 0);
  EXPECT_EQ(JS_NumberOf(Tmp(Get(New(f).pObj, "n"))), 6);
  EXPECT_EQ(OwnNames(f), (Names{"length", "prototype"}));
  RValue seven = Num(7);
  JS_Object_Put(f, &seven, "x", true);
  EXPECT_EQ(ForIn(f), Names{"x"});
  // Deleting it leaves F without one: its instances get none.
  EXPECT_TRUE(Delete(f, "prototype"));
  EXPECT_FALSE(JS_HasProperty(f, "prototype"));
  EXPECT_EQ(New(f).pObj->m_pPrototype, nullptr);
}

// A deleted element stays, undefined with attributes 0; an index past the
// element count answers false.
TEST_P(NameTables, DeletingAnElementLeavesItUndefinedUnlessItIsNotConfigurable) {
  // a = [1, 2, 3]
  auto array = [&]() { return Run(F_JSArrayCall, {Num(1), Num(2), Num(3)}).pObj; };
  QXObjectBase* a = array();
  EXPECT_TRUE(Delete(a, "1"));  // delete a[1]
  EXPECT_TRUE(JS_HasProperty(a, "1"));  // 1 in a
  EXPECT_EQ(RValue_Kind(Tmp(Get(a, "1"))), VALUE_UNDEFINED);
  EXPECT_EQ(JS_NumberOf(Tmp(Get(a, "length"))), 3);
  EXPECT_EQ(Sorted(Elements(ObjectFn("keys", {Obj(a)}).pObj)), (Names{"0", "2"}));
  EXPECT_FALSE(Delete(a, "7"));  // no such element
  EXPECT_TRUE(Delete(a, "02"));  // digits read as a number: element 2
  EXPECT_EQ(RValue_Kind(Tmp(Get(a, "2"))), VALUE_UNDEFINED);
  EXPECT_TRUE(JS_HasProperty(a, "0"));
  // Object.seal(a) or Object.freeze(a): delete a[0] is false and a[0] stays.
  for (const char* how : {"seal", "freeze"}) {
    QXObjectBase* sealed = array();
    ObjectFn(how, {Obj(sealed)});
    EXPECT_FALSE(Delete(sealed, "0")) << how;
    EXPECT_EQ(JS_NumberOf(Tmp(Get(sealed, "0"))), 1) << how;
    EXPECT_FALSE(Delete(sealed, "5")) << how;
  }
  // In strict code the refusal throws.
  QXObjectBase* frozen = array();
  ObjectFn("freeze", {Obj(frozen)});
  RValue out;
  JS_DeleteProperty(frozen, &out, "2", true);
  EXPECT_EQ(out.val, 0.0);
  EXPECT_EQ(Caught(), "TypeError: Trying to delete a non-configurable variable in a strict mode script.");

  // The arguments object of f(1, 2): delete arguments[0].
  RValue args[2] = {Num(1), Num(2)}, made = Undef();
  CreateArgumentsObject(&made, ScriptFunction(), 2, args, false);
  QXObjectBase* arguments = made.pObj;
  EXPECT_TRUE(Delete(arguments, "0"));
  EXPECT_TRUE(JS_HasProperty(arguments, "0"));
  EXPECT_EQ(RValue_Kind(Tmp(Get(arguments, "0"))), VALUE_UNDEFINED);
  EXPECT_EQ(JS_NumberOf(Tmp(Get(arguments, "1"))), 2);
  EXPECT_EQ(JS_NumberOf(Tmp(Get(arguments, "length"))), 2);
  EXPECT_EQ(Sorted(OwnNames(arguments)), (Names{"0", "1", "callee", "length"}));
  EXPECT_FALSE(Delete(arguments, "2"));  // past the element count
  ObjectFn("freeze", {Obj(arguments)});
  EXPECT_FALSE(Delete(arguments, "1"));
  EXPECT_EQ(JS_NumberOf(Tmp(Get(arguments, "1"))), 2);
}
