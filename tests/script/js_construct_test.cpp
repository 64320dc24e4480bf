// js_construct_test.cpp -- the new operation, script-function construction,
// wrapper objects, object and accessor literals and Array construction.
#include "engine/script/js_array.h"
#include "engine/script/js_construct.h"
#include "engine/script/js_string.h"

#include <gtest/gtest.h>

#include "engine/core/code_entry.h"
#include "engine/core/ref_array.h"
#include "engine/core/script.h"
#include "engine/script/js_function.h"
#include "full_global_fixture.h"

using namespace testjs;

namespace {

// Runs the construction routines directly with argument lists and compares the kind, class name,
// prototype and members of what comes back. The fixture can build a script function whose body is
// host code: the case puts a lambda in g_pfnJSRunBytecode, and F_JSNew reaches it through the
// function object. That lambda and its case share state through g_returned and g_constructedThis.
// A refused construction shows in Caught(), which has to be read after the run that raised the
// error and before the next one.
class ScriptConstruction : public StandardCase {
 protected:
  // The hook is a global pointer, so it is cleared here; otherwise a later case that runs a script
  // function would enter the body of an earlier case.
  void TearDown() override {
    g_pfnJSRunBytecode = nullptr;
    StandardCase::TearDown();
  }
  // A script function whose body the case gives (run as bytecode).
  CScriptRef* ScriptFunction(CScript* script, CCode* code) {
    // QXSetScriptRef puts the function object into ref, and the pointer taken from it is what the
    // caller gets. ref is not released here, because the returned pointer is that same object.
    RValue ref;
    QXSetScriptRef(&ref);
    auto* f = static_cast<CScriptRef*>(ref.pObj);
    // Only the addresses of the caller's script and code are stored, so both must outlive every
    // run of this function.
    f->m_callScript = script;
    f->m_code = code;
    f->m_construct = F_JSObjectConstructor;
    JS_SetupFunctionObject(f, 0);
    // A fresh object of its own, so that a case can tell a link to this prototype from a link to
    // the shared g_JSObjectPrototype.
    JS_SetPrototypeSlot(f, JS_NewPlainObject(), JS_ATTR_BUILTIN);
    return f;
  }
};

void Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

// Null makes the body return the number 5, anything else is returned as the object. It is a global
// because the lambda that serves as the body captures nothing.
QXObjectBase* g_returned = nullptr;
QXObjectBase* g_constructedThis = nullptr;

}  // namespace

// Each row passes one value as the constructor. The messages differ by reason: an object that is
// no function, a function without a constructor, an unset value, and a value that is no object.
TEST_F(ScriptConstruction, NewRefusesWhatCannotConstruct) {
  QXObjectBase* plain = JS_NewPlainObject();
  CScriptRef* notConstructible = JS_SetupFunction(Nothing, 0, false);
  RValue unset;
  RValue_SetUnset(&unset);
  struct Row {
    RValue c;
    const char* expected;
  } rows[] = {
      {Obj(plain), "TypeError: Trying to construct something that isn't a function"},
      {Obj(notConstructible), "TypeError: Trying to construct something that does not have a constructor"},
      {unset, "ReferenceError: Trying to find a constructor which does not exist"},
      {Num(3), "TypeError: Trying to construct something which isn't an object"},
  };
  for (Row& r : rows) {
    Run(F_JSNew, {r.c});
    EXPECT_EQ(Caught(), r.expected);
  }
  // With no argument at all the error is the same as for an unset value.
  Run(F_JSNew);
  EXPECT_EQ(Caught(), "ReferenceError: Trying to find a constructor which does not exist");
  // A constructible built-in gives a new plain object.
  CScriptRef* constructible = JS_SetupFunction(Nothing, 0, true);
  RValue made = Run(F_JSNew, {Obj(constructible)});
  ASSERT_EQ(RValue_Kind(&made), VALUE_OBJECT);
  EXPECT_EQ(made.pObj->m_pPrototype, g_JSObjectPrototype);
}

TEST_F(ScriptConstruction, ScriptConstructorsGetTheirPrototypeAndMayReturnAnObject) {
  CScript script("scr_ctor");
  CCode code(-1, false);
  CScriptRef* f = ScriptFunction(&script, &code);
  QXObjectBase* proto = Get(f, "prototype").pObj;
  ASSERT_NE(proto, nullptr);
  g_returned = nullptr;
  // F_JSNew takes the function first and hands on the rest: the 9 arrives as args[0]. The later
  // runs pass the function alone, so argc is 0 and no member is added.
  g_pfnJSRunBytecode = [](CScriptRef*, QXObjectBase* self, RValue* result, int argc, RValue* args, QXObjectBase*) {
    g_constructedThis = self;
    if (argc > 0) self->Add("arg", args[0], JS_ATTR_ALL);
    if (g_returned) *result = Obj(g_returned);
    else RValue_SetReal(result, 5);  // a primitive result is dropped
  };
  RValue made = Run(F_JSNew, {Obj(f), Num(9)});
  ASSERT_EQ(RValue_Kind(&made), VALUE_OBJECT);
  // Since the 5 is dropped, the result is the very object the body saw as this, not a second one.
  EXPECT_EQ(made.pObj, g_constructedThis);
  EXPECT_EQ(made.pObj->m_pPrototype, proto);
  EXPECT_EQ(JS_NumberOf(Tmp(Get(made.pObj, "arg"))), 9);
  // The constructor comes first and the tested value second, the reverse of the order in a
  // script's instanceof.
  RValue instanceOf = Run(F_JSInstanceOf, {Obj(f), made});
  EXPECT_EQ(instanceOf.val, 1);

  // An object the constructor returns is the result.
  g_returned = JS_NewPlainObject();
  EXPECT_EQ(Run(F_JSNew, {Obj(f)}).pObj, g_returned);
  // Without this reset the last run would hand back the same returned object, and its prototype
  // would be checked instead of that of a newly constructed one.
  g_returned = nullptr;

  // A prototype that is no object gives an object without one.
  RValue one = Num(1);
  EXPECT_EQ(JS_Object_Put(f, &one, "prototype", false), 0);
  // Shows that the number really was stored, so the null prototype below comes from construction
  // and not from a failed write.
  EXPECT_EQ(JS_NumberOf(Tmp(Get(f, "prototype"))), 1);
  EXPECT_EQ(Run(F_JSNew, {Obj(f)}).pObj->m_pPrototype, nullptr);
}

// The routines are run by themselves, without F_JSNew. The primitive is compared as text so that
// one table serves three classes: " 0x1A " becomes the number 26 and reads back as "26".
TEST_F(ScriptConstruction, WrapperObjectsHoldTheirPrimitive) {
  struct Row {
    TRoutine make;
    std::vector<RValue> args;
    const char* className;
    const char* primitive;  // ToString of [[PrimitiveValue]]
  } rows[] = {
      {F_JSBooleanConstruct, {}, "Boolean", "false"},
      {F_JSBooleanConstruct, {S("x")}, "Boolean", "true"},
      {F_JSBooleanConstruct, {Num(0)}, "Boolean", "false"},
      {JS_Number_Constructor, {}, "Number", "0"},
      {JS_Number_Constructor, {S(" 0x1A ")}, "Number", "26"},
      {JS_String, {}, "String", ""},
      {JS_String, {Num(12)}, "String", "12"},
  };
  for (Row& r : rows) {
    RValue w = Run(r.make, r.args);
    ASSERT_EQ(RValue_Kind(&w), VALUE_OBJECT) << r.className;
    EXPECT_STREQ(w.pObj->m_className, r.className);
    EXPECT_TRUE(w.pObj->IsExtensible());
    EXPECT_EQ(ToText(Get(w.pObj, "[[PrimitiveValue]]")), r.primitive) << r.className;
  }
  // The text "true" could also come from a stored string, so the kind is checked too.
  EXPECT_EQ(RValue_Kind(Tmp(Get(Run(F_JSBooleanConstruct, {Bool(true)}).pObj, "[[PrimitiveValue]]"))), VALUE_BOOL);
}

// The length counts UTF-16 units, not bytes: U+00E9 takes two bytes but one unit, U+1F600 four
// bytes and a surrogate pair, hence 2.
TEST_F(ScriptConstruction, StringObjectsReadTheirPositionsInUtf16Units) {
  struct Row {
    const char* text;
    double length;
  } rows[] = {{"ab", 2}, {"\xC3\xA9", 1}, {"\xF0\x9F\x98\x80", 2}, {"", 0}};
  for (const Row& r : rows) {
    RValue s = Run(JS_String, {S(r.text)});
    EXPECT_EQ(JS_NumberOf(Tmp(Get(s.pObj, "length"))), r.length) << r.text;
  }
  RValue ab = Run(JS_String, {S("ab")});
  EXPECT_EQ(ToText(Get(ab.pObj, "0")), "a");
  EXPECT_EQ(ToText(Get(ab.pObj, "1")), "b");
  EXPECT_EQ(RValue_Kind(Tmp(Get(ab.pObj, "2"))), VALUE_UNSET);
  // Only the canonical spelling of an index names a position, so "01" does not find the "b" at 1.
  EXPECT_EQ(RValue_Kind(Tmp(Get(ab.pObj, "01"))), VALUE_UNSET);
  // The positions are read-only and enumerable (ES5.1 15.5.5.2).
  RValue own;
  JS_GetOwnProperty(ab.pObj, &own, "0");
  // The mask drops other flag bits; being equal to the enumerable bit alone proves that the
  // remaining attributes are off.
  EXPECT_EQ(own.flags & JS_ATTR_ALL, JS_ATTR_ENUMERABLE);
  FREE_RValue(&own);
  RValue z = S("z");
  JS_Object_Put(ab.pObj, &z, "0", false);
  EXPECT_EQ(ToText(Get(ab.pObj, "0")), "a");
  // No member per position is made.
  EXPECT_EQ(ab.pObj->m_yyvarsMap ? ab.pObj->m_yyvarsMap->m_numUsed : 0, 2);
}

TEST_F(ScriptConstruction, ObjectAndAccessorLiterals) {
  CScriptRef* getter = JS_SetupFunction([](RValue& r, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&r, 42); },
                                        0, false);
  // The getter is passed second yet sits in slot 0 of the holder. Slot 1 has a null object because
  // no setter was given.
  RValue accessor = Run(F_JSNewProperty, {Undef(), Obj(getter)});
  ASSERT_TRUE(JS_IsAccessorHolder(&accessor));
  EXPECT_EQ(accessor.pObj->PeekSlotRef(0)->pObj, getter);
  EXPECT_EQ(RValue_Kind(accessor.pObj->PeekSlotRef(0)), VALUE_ACCESSOR);
  EXPECT_EQ(accessor.pObj->PeekSlotRef(1)->pObj, nullptr);

  // Names and values alternate. The seventh argument is a name without a value, and its member
  // exists as undefined rather than being unset.
  RValue o = Run(F_JSNewObject, {S("a"), Num(1), S("b"), accessor, S("s"), S("text"), S("lone")});
  ASSERT_EQ(RValue_Kind(&o), VALUE_OBJECT);
  EXPECT_EQ(o.pObj->m_pPrototype, g_JSObjectPrototype);
  EXPECT_EQ(JS_NumberOf(Tmp(Get(o.pObj, "a"))), 1);
  EXPECT_EQ(JS_NumberOf(Tmp(Get(o.pObj, "b"))), 42);  // through the getter
  EXPECT_EQ(ToText(Get(o.pObj, "s")), "text");
  EXPECT_EQ(RValue_Kind(Tmp(Get(o.pObj, "lone"))), VALUE_UNDEFINED);
  RValue own;
  JS_GetOwnProperty(o.pObj, &own, "a");
  EXPECT_EQ(own.flags & JS_ATTR_ALL, JS_ATTR_ALL);
  FREE_RValue(&own);
  // A write to an accessor without a setter changes nothing.
  RValue v = Num(3);
  JS_Object_Put(o.pObj, &v, "b", false);
  // Had the write replaced the accessor with a plain value, this would read 3.
  EXPECT_EQ(JS_NumberOf(Tmp(Get(o.pObj, "b"))), 42);
}

// A single number must be a whole number from 0 to 2^32-1, so 4294967295 passes and 4294967296
// raises the error. A single text, or two numbers, become elements instead.
TEST_F(ScriptConstruction, ArrayFunctionBoundsItsLength) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* what;
    std::vector<RValue> args;
    bool rangeError;
    double length;
  } rows[] = {
      // A number asks for room, not for a length.
      {"Array(3)", {Num(3)}, false, 0},
      {"Array(-1)", {Num(-1)}, true, 0},
      {"Array(1.5)", {Num(1.5)}, true, 0},
      {"Array(NaN)", {Num(kNaN)}, true, 0},
      {"Array(2^32)", {Num(4294967296.0)}, true, 0},
      {"Array(2^32-1)", {Num(4294967295.0)}, false, 0},
      {"Array(int32 -2)", {Int32(-2)}, true, 0},
      {"Array('x')", {S("x")}, false, 1},
      {"Array()", {}, false, 0},
      {"Array(1, 2)", {Num(1), Num(2)}, false, 2},
  };
  for (Row& r : rows) {
    RValue a = Run(F_JSArrayCall, r.args);
    if (r.rangeError) {
      EXPECT_EQ(Caught(), "RangeError: NoMessage") << r.what;
      EXPECT_EQ(RValue_Kind(&a), VALUE_UNDEFINED) << r.what;
      // After an error the result is undefined, so the checks below, which follow pObj, must not
      // run.
      continue;
    }
    ASSERT_EQ(RValue_Kind(&a), VALUE_OBJECT) << r.what;
    EXPECT_STREQ(a.pObj->m_className, "Array");
    EXPECT_EQ(JS_NumberOf(Tmp(Get(a.pObj, "length"))), r.length) << r.what;
  }
  EXPECT_EQ(Elements(Run(F_JSArrayCall, {S("x")}).pObj), (std::vector<std::string>{"x"}));
  EXPECT_EQ(Elements(Run(F_JSNewArray, {Num(1), S("b")}).pObj), (std::vector<std::string>{"1", "b"}));
  // Array(3) has no elements yet.
  EXPECT_EQ(RValue_Kind(Tmp(Get(Run(F_JSArrayCall, {Num(3)}).pObj, "0"))), VALUE_UNSET);
  // The engine array literal.
  RValue osl = Run(F_NewOSLArray, {Num(4), S("q")});
  ASSERT_EQ(RValue_Kind(&osl), VALUE_ARRAY);
  EXPECT_EQ(osl.pRefArray->pArray[0].length, 2);
}
