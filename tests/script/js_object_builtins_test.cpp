// js_object_builtins_test.cpp -- Object called and constructed, the Object
// functions and Object.prototype's functions (values from ES5.1 15.2).
#include "engine/script/js_object_builtins.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/script/js_array.h"
#include "engine/script/js_construct.h"
#include "engine/script/js_string.h"
#include "full_global_fixture.h"
#include "support/recording_console.h"
#include "support/script_errors.h"

using namespace testjs;

namespace {

class ScriptObjectFunctions : public StandardCase {
 protected:
  QXObjectBase* object_ = nullptr;
  void SetUp() override {
    StandardCase::SetUp();
    object_ = GlobalObject("Object");
  }
  RValue ObjectFn(const char* name, std::vector<RValue> args) { return Call(object_, name, object_, args); }
  void Define(QXObjectBase* o, const char* name, RValue v, uint32_t attributes) {
    RValue d;
    JS_MakeDataDescriptor(&d, &v, attributes);
    JS_DefineOwnProperty(o, name, &d, false);
    FREE_RValue(&d);
  }
  // A descriptor object literal from name/value pairs.
  RValue Literal(std::vector<RValue> pairs) { return Run(F_JSNewObject, pairs); }
  static std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
};

}  // namespace

TEST_F(ScriptObjectFunctions, ObjectCalledAndConstructed) {
  QXObjectBase* o = JS_NewPlainObject();
  struct Row {
    const char* what;
    std::vector<RValue> args;
    bool construct;
    const char* className;  // null: the argument itself
  } rows[] = {
      {"Object()", {}, false, "Object"},
      {"Object(null)", {Null()}, false, "Object"},
      {"Object(undefined)", {Undef()}, false, "Object"},
      {"Object(5)", {Num(5)}, false, "Number"},
      {"Object('s')", {S("s")}, false, "String"},
      {"Object(true)", {Bool(true)}, false, "Boolean"},
      {"Object(o)", {Obj(o)}, false, nullptr},
      {"new Object('s')", {S("s")}, true, "String"},
      {"new Object(undefined)", {Undef()}, true, "Object"},
      {"new Object(o)", {Obj(o)}, true, nullptr},
      {"new Object(7)", {Int32(7)}, true, "Number"},
  };
  for (Row& r : rows) {
    RValue out = Run(r.construct ? F_JSObjectConstructor_Internal : F_JSObjectCall, r.args);
    ASSERT_EQ(RValue_Kind(&out), VALUE_OBJECT) << r.what;
    if (!r.className) {
      EXPECT_EQ(out.pObj, o) << r.what;
      continue;
    }
    EXPECT_NE(out.pObj, o) << r.what;
    EXPECT_STREQ(out.pObj->m_className, r.className) << r.what;
  }
  // The Number object holds the number.
  RValue n = Run(F_JSObjectCall, {Num(5)});
  EXPECT_EQ(JS_NumberOf(Tmp(Get(n.pObj, "[[PrimitiveValue]]"))), 5);
  EXPECT_EQ(Run(F_JSObjectCall, {}).pObj->m_pPrototype, g_JSObjectPrototype);
}

TEST_F(ScriptObjectFunctions, PrototypesAndDescriptors) {
  QXObjectBase* o = JS_NewPlainObject();
  EXPECT_EQ(ObjectFn("getPrototypeOf", {Obj(o)}).pObj, g_JSObjectPrototype);
  EXPECT_EQ(RValue_Kind(Tmp(ObjectFn("getPrototypeOf", {Obj(g_JSObjectPrototype)}))), VALUE_NULL);
  ObjectFn("getPrototypeOf", {Num(1)});
  EXPECT_EQ(Caught(), "TypeError: NoMessage");
  ObjectFn("keys", {});
  EXPECT_EQ(Caught(), "TypeError: NoMessage");

  Define(o, "x", Num(3), JS_ATTR_ENUMERABLE);
  Define(o, "u", Undef(), JS_ATTR_ALL);
  RValue d = ObjectFn("getOwnPropertyDescriptor", {Obj(o), S("x")});
  ASSERT_EQ(RValue_Kind(&d), VALUE_OBJECT);
  EXPECT_EQ(JS_NumberOf(Tmp(Get(d.pObj, "value"))), 3);
  EXPECT_EQ(Get(d.pObj, "writable").val, 0);
  EXPECT_EQ(Get(d.pObj, "enumerable").val, 1);
  EXPECT_EQ(Get(d.pObj, "configurable").val, 0);
  // An undefined-valued member counts as absent: no descriptor, as for a
  // missing one.
  RValue du = ObjectFn("getOwnPropertyDescriptor", {Obj(o), S("u")});
  EXPECT_EQ(RValue_Kind(&du), VALUE_UNDEFINED);
  EXPECT_EQ(RValue_Kind(Tmp(ObjectFn("getOwnPropertyDescriptor", {Obj(o), S("none")}))), VALUE_UNDEFINED);
}

TEST_F(ScriptObjectFunctions, KeysListEnumerableNamesAndGetOwnPropertyNamesAll) {
  QXObjectBase* o = JS_NewPlainObject();
  Define(o, "a", Num(1), JS_ATTR_ALL);
  Define(o, "b", Num(2), 0);
  RValue keys = ObjectFn("keys", {Obj(o)});
  ASSERT_EQ(RValue_Kind(&keys), VALUE_OBJECT);
  EXPECT_STREQ(keys.pObj->m_className, "Array");
  EXPECT_EQ(Elements(keys.pObj), (std::vector<std::string>{"a"}));
  RValue all = ObjectFn("getOwnPropertyNames", {Obj(o)});
  EXPECT_EQ(Sorted(Elements(all.pObj)), (std::vector<std::string>{"a", "b"}));
  // An array lists its elements and none of its internal slots.
  RValue a = Run(F_JSArrayCall, {S("p"), S("q")});
  std::vector<std::string> names = Elements(ObjectFn("keys", {a}).pObj);
  EXPECT_EQ(names, (std::vector<std::string>{"0", "1"}));
  names = Sorted(Elements(ObjectFn("getOwnPropertyNames", {a}).pObj));
  EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "length"}));
}

// A String object's own names come in the order its members were made:
// the positions, then "length", then what a script added.
TEST_F(ScriptObjectFunctions, AStringObjectListsItsPositionsBeforeItsLength) {
  const struct {
    const char* text;
    std::vector<std::string> names;
  } rows[] = {
      {"ab", {"0", "1", "length", "x"}},
      {"", {"length", "x"}},
      {"\xF0\x9F\x98\x80", {"0", "1", "length", "x"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    RValue s;
    RValue_SetUndefined(&s);
    JS_NewStringObject(&s, row.text);
    Define(s.pObj, "x", Num(1), JS_ATTR_ALL);
    EXPECT_EQ(Elements(ObjectFn("getOwnPropertyNames", {s}).pObj), row.names);
    std::vector<std::string> keys = row.names;
    keys.erase(std::find(keys.begin(), keys.end(), "length"));
    EXPECT_EQ(Elements(ObjectFn("keys", {s}).pObj), keys);
  }
}

TEST_F(ScriptObjectFunctions, CreateDefinePropertyAndDefineProperties) {
  QXObjectBase* p = JS_NewPlainObject();
  RValue none = ObjectFn("create", {Null()});
  ASSERT_EQ(RValue_Kind(&none), VALUE_OBJECT);
  EXPECT_EQ(none.pObj->m_pPrototype, nullptr);
  // create(p, {x: {value: 1}}): own x, not writable, prototype p.
  RValue props = Literal({S("x"), Literal({S("value"), Num(1)})});
  RValue made = ObjectFn("create", {Obj(p), props});
  ASSERT_EQ(RValue_Kind(&made), VALUE_OBJECT);
  EXPECT_EQ(made.pObj->m_pPrototype, p);
  EXPECT_EQ(JS_NumberOf(Tmp(Get(made.pObj, "x"))), 1);
  RValue own;
  JS_GetOwnProperty(made.pObj, &own, "x");
  EXPECT_EQ(own.flags & JS_ATTR_ALL, 0u);
  FREE_RValue(&own);
  // A second argument is always defined on the new object: create(p,
  // undefined) is refused as defineProperties(o, undefined) is, while
  // create(p) makes the object.
  RValue refused = ObjectFn("create", {Obj(p), Undef()});
  EXPECT_EQ(Caught(), "TypeError: NoMessage");
  EXPECT_NE(RValue_Kind(&refused), VALUE_OBJECT);
  EXPECT_EQ(ObjectFn("create", {Obj(p)}).pObj->m_pPrototype, p);
  EXPECT_EQ(Caught(), "<none>");
  ObjectFn("create", {Num(5)});
  EXPECT_EQ(Caught(), "TypeError: NoMessage");

  // defineProperty answers O; a refusal throws.
  QXObjectBase* o = JS_NewPlainObject();
  RValue r = ObjectFn("defineProperty", {Obj(o), S("k"), Literal({S("value"), Num(2), S("enumerable"), Bool(true)})});
  EXPECT_EQ(r.pObj, o);
  EXPECT_EQ(JS_NumberOf(Tmp(Get(o, "k"))), 2);
  ObjectFn("defineProperty", {Obj(o), S("k"), Literal({S("value"), Num(3)})});
  EXPECT_EQ(Caught(), "TypeError: NoMessage");
  ObjectFn("defineProperty", {Obj(o), S("k"), Num(3)});
  EXPECT_EQ(Caught(), "TypeError: NoMessage");
  // The fields a descriptor leaves out are false: {value: 5} over an open
  // property leaves it neither writable, enumerable nor configurable.
  ObjectFn("defineProperty", {Obj(o), S("open"),
                              Literal({S("value"), Num(1), S("writable"), Bool(true), S("enumerable"), Bool(true),
                                       S("configurable"), Bool(true)})});
  ObjectFn("defineProperty", {Obj(o), S("open"), Literal({S("value"), Num(5)})});
  EXPECT_EQ(Caught(), "<none>");
  RValue open = ObjectFn("getOwnPropertyDescriptor", {Obj(o), S("open")});
  ASSERT_EQ(RValue_Kind(&open), VALUE_OBJECT);
  EXPECT_EQ(JS_NumberOf(Tmp(Get(open.pObj, "value"))), 5);
  for (const char* field : {"writable", "enumerable", "configurable"})
    EXPECT_EQ(Get(open.pObj, field).val, 0) << field;

  // defineProperties keeps what it defined before a failing one. Members are
  // listed in the order their names were first met, so the literal (which
  // meets both names first) lists "dpFirst" before "dpLocked".
  QXObjectBase* q = JS_NewPlainObject();
  RValue properties = Literal({S("dpFirst"), Literal({S("value"), Num(1)}), S("dpLocked"),
                               Literal({S("value"), Num(9)})});
  Define(q, "dpLocked", Num(0), 0);
  ObjectFn("defineProperties", {Obj(q), properties});
  EXPECT_EQ(Caught(), "TypeError: NoMessage");
  EXPECT_EQ(JS_NumberOf(Tmp(Get(q, "dpFirst"))), 1);
  EXPECT_EQ(JS_NumberOf(Tmp(Get(q, "dpLocked"))), 0);
  ObjectFn("defineProperties", {Obj(q), Null()});
  EXPECT_EQ(Caught(), "TypeError: NoMessage");
  // A kind with no object form (here an array value) is the fatal script
  // error of the conversion, then the TypeError.
  g_fSuppressErrors = false;
  g_ErrorSettings.launchedFromPlayer = true;  // errors return to the test
  g_ErrorSettings.noErrorWindow = true;
  RValue array;
  array.v64 = 0;
  array.flags = 0;
  array.kind = VALUE_ARRAY;
  ObjectFn("defineProperties", {Obj(q), array});
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "unhandled type for F_JS_ToObject");
  EXPECT_EQ(Caught(), "TypeError: NoMessage");
  test_errors::ClearErrorState();
}

// The properties argument of defineProperties (and of create) is never
// wrapped: a number or a string writes its line on the debug console and is
// refused, a bool is the fatal script error of a kind with no object form;
// each then throws, and nothing is defined.
TEST_F(ScriptObjectFunctions, DefinePropertiesRefusesPrimitiveProperties) {
  g_fSuppressErrors = false;
  g_ErrorSettings.launchedFromPlayer = true;  // errors return to the test
  g_ErrorSettings.noErrorWindow = true;
  RValue int32;
  int32.v32 = 3;
  int32.flags = 0;
  int32.kind = VALUE_INT32;
  const char kNumber[] = "should be converting this to a Boolean or Number but they don't exist yet";
  const char kString[] = "should be converting this to a String but they don't exist yet";
  const struct {
    const char* what;
    RValue value;
    const char* line;
    bool fatal;
  } rows[] = {{"number", Num(5), kNumber, false},
              {"int32", int32, kNumber, false},
              {"string", S("ab"), kString, false},
              {"bool", Bool(true), "", true}};
  for (const char* fn : {"defineProperties", "create"}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(fn) + " of a " + row.what);
      ChunkConsole console;
      tagIConsole* saved = dbg_csol;
      dbg_csol = &console;
      QXObjectBase* o = JS_NewPlainObject();
      RValue out = ObjectFn(fn, {std::string(fn) == "create" ? Null() : Obj(o), row.value});
      dbg_csol = saved;
      EXPECT_EQ(console.All(), row.line);
      EXPECT_EQ(test_errors::TakeLastErrorMessage() == "unhandled type for F_JS_ToObject", row.fatal);
      EXPECT_EQ(Caught(), "TypeError: NoMessage");
      EXPECT_NE(RValue_Kind(&out), VALUE_OBJECT);
      // The string's position "0" is not defined.
      RValue own;
      JS_GetOwnProperty(o, &own, "0");
      EXPECT_EQ(RValue_Kind(&own), VALUE_UNSET);
    }
  }
  test_errors::ClearErrorState();
}

TEST_F(ScriptObjectFunctions, SealFreezeAndTheirTests) {
  QXObjectBase* o = JS_NewPlainObject();
  Define(o, "a", Num(1), JS_ATTR_ALL);
  Define(o, "hidden", Num(2), JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);  // not enumerable
  EXPECT_EQ(ObjectFn("isSealed", {Obj(o)}).val, 0);
  EXPECT_EQ(ObjectFn("isExtensible", {Obj(o)}).val, 1);
  EXPECT_EQ(ObjectFn("freeze", {Obj(o)}).pObj, o);
  EXPECT_EQ(ObjectFn("isFrozen", {Obj(o)}).val, 1);
  EXPECT_EQ(ObjectFn("isSealed", {Obj(o)}).val, 1);
  EXPECT_EQ(ObjectFn("isExtensible", {Obj(o)}).val, 0);
  // Frozen: [[Put]] and a define of another value are refused, also for
  // the member that is not enumerable.
  RValue v = Num(7);
  JS_Object_Put(o, &v, "a", false);
  JS_Object_Put(o, &v, "hidden", false);
  EXPECT_EQ(JS_NumberOf(Tmp(Get(o, "a"))), 1);
  EXPECT_EQ(JS_NumberOf(Tmp(Get(o, "hidden"))), 2);
  RValue d;
  JS_MakeDataDescriptor(&d, &v, JS_DESC_PARTIAL | JS_DESC_HAS_VALUE);
  EXPECT_EQ(JS_DefineOwnProperty(o, "a", &d, false), 0);
  FREE_RValue(&d);

  // seal of an object with a non-configurable member succeeds; a sealed
  // object with a writable member is not frozen.
  QXObjectBase* s = JS_NewPlainObject();
  Define(s, "fixed", Num(1), JS_ATTR_ENUMERABLE | JS_ATTR_WRITABLE);
  Define(s, "open", Num(1), JS_ATTR_ALL);
  EXPECT_EQ(ObjectFn("seal", {Obj(s)}).pObj, s);
  EXPECT_EQ(ObjectFn("isSealed", {Obj(s)}).val, 1);
  EXPECT_EQ(ObjectFn("isFrozen", {Obj(s)}).val, 0);
  // A non-enumerable configurable member keeps an object from being sealed.
  QXObjectBase* n = JS_NewPlainObject();
  Define(n, "quiet", Num(1), JS_ATTR_CONFIGURABLE);
  ObjectFn("preventExtensions", {Obj(n)});
  EXPECT_EQ(ObjectFn("isSealed", {Obj(n)}).val, 0);
  // A non-extensible object holding an undefined member freezes, and
  // freezes again.
  QXObjectBase* u = JS_NewPlainObject();
  Define(u, "nothing", Undef(), JS_ATTR_ALL);
  ObjectFn("preventExtensions", {Obj(u)});
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(ObjectFn("freeze", {Obj(u)}).pObj, u) << pass;
    EXPECT_EQ(Caught(), "<none>") << pass;
  }
  EXPECT_EQ(ObjectFn("isFrozen", {Obj(u)}).val, 1);
  // An empty non-extensible object is sealed and frozen.
  QXObjectBase* e = JS_NewPlainObject();
  ObjectFn("preventExtensions", {Obj(e)});
  EXPECT_EQ(ObjectFn("isFrozen", {Obj(e)}).val, 1);
}

TEST_F(ScriptObjectFunctions, PrototypeFunctions) {
  QXObjectBase* o = JS_NewPlainObject();
  // "own" is enumerable but undefined-valued: it counts for hasOwnProperty
  // and not for propertyIsEnumerable.
  Define(o, "own", Undef(), JS_ATTR_ALL);
  Define(o, "quiet", Num(1), 0);
  Define(o, "shown", Num(1), JS_ATTR_ENUMERABLE);
  RValue a = Run(F_JSArrayCall, {});
  struct Row {
    const char* what;
    QXObjectBase* self;
    const char* expected;
  } texts[] = {{"plain", o, "[object Object]"},
               {"array", a.pObj, "[object Array]"},
               {"Object.prototype", g_JSObjectPrototype, "[object [[Object]]]"}};
  for (const Row& r : texts)
    EXPECT_EQ(ToText(Call(g_JSObjectPrototype, "toString", r.self)), r.expected) << r.what;
  EXPECT_EQ(ToText(Call(g_JSObjectPrototype, "toLocaleString", o)), "[object Object]");
  // toLocaleString takes "toString" as it is stored: an accessor's getter is
  // not called, and the accessor is not a function.
  QXObjectBase* withGetter = JS_NewPlainObject();
  static int s_getterCalls;
  s_getterCalls = 0;
  QXObjectBase* getter = Function([](RValue& result, CInstance*, CInstance*, int, RValue*) {
    ++s_getterCalls;
    QXCreateString(&result, "got");
  });
  Define(withGetter, "toString", Obj(JS_NewAccessorHolder(true, getter, false, nullptr)), JS_ATTR_ALL);
  RValue local = Call(g_JSObjectPrototype, "toLocaleString", withGetter);
  EXPECT_EQ(Caught(), "TypeError: NoMessage");
  EXPECT_NE(RValue_Kind(&local), VALUE_STRING);
  EXPECT_EQ(s_getterCalls, 0);
  EXPECT_EQ(Call(g_JSObjectPrototype, "valueOf", o).pObj, o);

  struct Test {
    const char* fn;
    RValue arg;
    uint32_t kind;
    double value;
  } tests[] = {
      {"hasOwnProperty", S("own"), VALUE_BOOL, 1},           {"hasOwnProperty", S("toString"), VALUE_BOOL, 0},
      {"hasOwnProperty", S("quiet"), VALUE_BOOL, 1},         {"propertyIsEnumerable", S("own"), VALUE_REAL, 0},
      {"propertyIsEnumerable", S("quiet"), VALUE_REAL, 0},   {"propertyIsEnumerable", S("none"), VALUE_REAL, 0},
      {"propertyIsEnumerable", S("shown"), VALUE_REAL, 1},
      {"isPrototypeOf", Num(5), VALUE_REAL, 0},              {"isPrototypeOf", Obj(o), VALUE_BOOL, 0},
  };
  for (Test& t : tests) {
    RValue out = Call(g_JSObjectPrototype, t.fn, o, {t.arg});
    EXPECT_EQ(RValue_Kind(&out), t.kind) << t.fn << " " << ToText(t.arg);
    EXPECT_EQ(out.val, t.value) << t.fn << " " << ToText(t.arg);
  }
  // Object.prototype is on the chain of a plain object, not on its own.
  EXPECT_EQ(Call(g_JSObjectPrototype, "isPrototypeOf", g_JSObjectPrototype, {Obj(o)}).val, 1);
  EXPECT_EQ(Call(g_JSObjectPrototype, "isPrototypeOf", g_JSObjectPrototype, {Obj(g_JSObjectPrototype)}).val, 0);
}

TEST_F(ScriptObjectFunctions, RegisteredWithTheirLengths) {
  struct Row {
    const char* name;
    double length;
  } rows[] = {{"getPrototypeOf", 1}, {"getOwnPropertyDescriptor", 2}, {"getOwnPropertyNames", 1},
              {"create", 2},         {"defineProperty", 3},           {"defineProperties", 2},
              {"seal", 1},           {"freeze", 1},                   {"preventExtensions", 1},
              {"isSealed", 1},       {"isFrozen", 1},                 {"isExtensible", 1},
              {"keys", 1}};
  for (const Row& r : rows) {
    RValue f = Get(object_, r.name);
    ASSERT_TRUE(JS_IsCallable(&f)) << r.name;
    EXPECT_EQ(JS_NumberOf(Tmp(Get(f.pObj, "length"))), r.length) << r.name;
    RValue own;
    JS_GetOwnProperty(object_, &own, r.name);
    EXPECT_EQ(own.flags & JS_ATTR_ALL, JS_ATTR_BUILTIN) << r.name;
    FREE_RValue(&own);
  }
  for (const char* name : {"toString", "toLocaleString", "valueOf", "hasOwnProperty", "isPrototypeOf",
                           "propertyIsEnumerable", "constructor"})
    EXPECT_TRUE(JS_IsCallable(Tmp(Get(g_JSObjectPrototype, name)))) << name;
}
