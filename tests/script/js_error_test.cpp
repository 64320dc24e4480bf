// js_error_test.cpp -- the Boolean constructor and prototype, and the seven
// error families: constructors, prototypes, the layer's own throws and
// Error.prototype.toString.
#include "engine/script/js_error.h"

#include <gtest/gtest.h>

#include "engine/core/compiled_calls.h"
#include "engine/script/js_boolean.h"
#include "standard_fixture.h"

using namespace testjs;

namespace {

// Checks the engine's Boolean and error built-ins by running them through the script-level helpers
// and comparing results, prototype links and thrown texts. A test fetches a constructor from the
// global object, then calls it plainly or constructs with it, and inspects the object or calls its
// prototype's methods. A built-in's throw is read back as text, either from the helper that made
// the call or from Caught() after a direct Call_RValue. The two fixtures add nothing to the shared
// setup and only group the tests.
class BooleanObject : public StandardObjects {};
class ErrorObjects : public StandardObjects {};

TEST_F(BooleanObject, CalledConvertsByToBoolean) {
  Str empty(""), zero("0");
  // Among strings only the empty one is false, so "0" gives true. NaN and zero are false in either
  // number form, and an object is true whatever it holds.
  const struct {
    std::vector<RValue> args;
    bool expected;
  } rows[] = {{{}, false},          {{empty.v}, false},       {{zero.v}, true},        {{Obj(NewObject())}, true},
              {{Num(0)}, false},    {{Num(std::nan(""))}, false}, {{Num(-2)}, true}, {{Undef()}, false},
              {{Null()}, false},    {{Bool(true)}, true},     {{Int32(0)}, false}};
  for (const auto& row : rows) {
    RValue out;
    EXPECT_EQ(Call(g_pGlobal, "Boolean", row.args, &out), 0);
    ASSERT_EQ(RValue_Kind(&out), VALUE_BOOL);
    EXPECT_EQ(out.val != 0, row.expected);
  }
}

TEST_F(BooleanObject, PrototypeAndWrappers) {
  QXObjectBase* boolean = Global("Boolean");
  ASSERT_NE(g_JSBooleanPrototype, nullptr);
  EXPECT_STREQ(g_JSBooleanPrototype->m_className, "Boolean");
  // The prototype is itself a Boolean holding false, so its own toString works on it; the error
  // prototypes are refused by theirs.
  EXPECT_EQ(CallText(g_JSBooleanPrototype, "toString"), "false");
  EXPECT_EQ(Get(g_JSBooleanPrototype, "constructor").pObj, boolean);
  RValue t = Construct(boolean, {Num(1)});
  ASSERT_EQ(RValue_Kind(&t), VALUE_OBJECT);
  EXPECT_EQ(t.pObj->m_pPrototype, g_JSBooleanPrototype);
  EXPECT_EQ(CallText(t.pObj, "toString"), "true");
  RValue out;
  EXPECT_EQ(Call(t.pObj, "valueOf", {}, &out), 0);
  EXPECT_EQ(RValue_Kind(&out), VALUE_BOOL);
  EXPECT_EQ(out.val, 1.0);
  RValue f = Construct(boolean, {});
  EXPECT_EQ(CallText(f.pObj, "toString"), "false");
  // Other classes are refused.
  RValue fn = Get(g_JSBooleanPrototype, "toString");
  // The method is taken off the prototype and called on a Number wrapper, then on a plain object,
  // because neither would find Boolean's method by its own lookup.
  RValue_SetUndefined(&out);
  Call_RValue(Wrap(Num(1)), &out, &fn, 0, nullptr);
  EXPECT_EQ(Caught(), "TypeError: Boolean.toString : object is not a Boolean");
  fn = Get(g_JSBooleanPrototype, "valueOf");
  Call_RValue(NewObject(), &out, &fn, 0, nullptr);
  EXPECT_EQ(Caught(), "TypeError: Boolean.valueOf : object is not a Boolean");
}

TEST_F(ErrorObjects, EveryFamilyHasItsConstructorAndPrototype) {
  const struct {
    const char* name;
    // The address of the global, not its value, so that the row for Error can be told from the
    // others when the parent prototype is chosen below.
    QXObjectBase** prototype;
  } families[] = {{"Error", &g_JSErrorPrototype},
                  {"EvalError", &g_JSEvalErrorPrototype},
                  {"RangeError", &g_JSRangeErrorPrototype},
                  {"ReferenceError", &g_JSReferenceErrorPrototype},
                  {"SyntaxError", &g_JSSyntaxErrorPrototype},
                  {"TypeError", &g_JSTypeErrorPrototype},
                  {"URIError", &g_JSURIErrorPrototype}};
  for (const auto& f : families) {
    SCOPED_TRACE(f.name);
    QXObjectBase* constructor = Global(f.name);
    QXObjectBase* prototype = *f.prototype;
    ASSERT_NE(prototype, nullptr);
    EXPECT_STREQ(prototype->m_className, "[[Error]]");
    // Error's prototype hangs under Object's and the six others under Error's. That link is what
    // makes a TypeError, for example, also an instance of Error in the loop below.
    EXPECT_EQ(prototype->m_pPrototype, f.prototype == &g_JSErrorPrototype ? g_JSObjectPrototype : g_JSErrorPrototype);
    EXPECT_EQ(GetText(prototype, "name"), f.name);
    EXPECT_EQ(GetText(prototype, "message"), "");
    EXPECT_EQ(Get(prototype, "constructor").pObj, constructor);
    EXPECT_EQ(JS_ErrorPrototypeFor(f.name), prototype);
    // Called and constructed alike.
    Str message("went wrong");
    RValue called;
    ASSERT_EQ(Call(g_pGlobal, f.name, {message.v}, &called), 0);
    RValue made = Construct(constructor, {message.v});
    for (RValue* e : {&called, &made}) {
      ASSERT_EQ(RValue_Kind(e), VALUE_OBJECT);
      // Instances have the class "Error" in every family, while the prototypes have "[[Error]]";
      // the family shows only in the prototype and the name.
      EXPECT_STREQ(e->pObj->m_className, "Error");
      EXPECT_EQ(e->pObj->m_pPrototype, prototype);
      EXPECT_EQ(HasInstance(constructor, e), 1);
      EXPECT_EQ(HasInstance(Global("Error"), e), 1);
      EXPECT_EQ(CallText(e->pObj, "toString"), std::string(f.name) + ": went wrong");
    }
  }
}

TEST_F(ErrorObjects, ErrorObjectsCarryNameMessageAndCallstack) {
  Str x("x");
  RValue e = Construct(Global("TypeError"), {x.v});
  for (const char* own : {"message", "name", "callstack"}) {
    RValue v;
    // An own-property lookup, since a plain Get would also be satisfied by the name and message
    // that the prototype carries.
    JS_GetOwnProperty(e.pObj, &v, own);
    EXPECT_EQ(RValue_Kind(&v), VALUE_STRING) << own;
    FREE_RValue(&v);
  }
  EXPECT_EQ(GetText(e.pObj, "message"), "x");
  EXPECT_EQ(GetText(e.pObj, "name"), "TypeError");
  EXPECT_EQ(GetText(e.pObj, "callstack"), "");
  // The call stack is empty however deep the script that made the error
  // runs, and it can be neither written nor listed.
  RValue deep = Undef();
  {
    // Two nested trace nodes stand for running scripts while the error is made. The braces end
    // them before the checks, and the error outlives them in deep.
    QXStackTraceNode outer("osl_Script_scr_outer");
    QXStackTraceNode inner("osl_Script_scr_inner");
    ASSERT_EQ(Call(g_pGlobal, "Error", {x.v}, &deep), 0);
  }
  RValue callstack;
  JS_GetOwnProperty(deep.pObj, &callstack, "callstack");
  EXPECT_EQ(RValue_Kind(&callstack), VALUE_STRING);
  EXPECT_EQ(GetText(deep.pObj, "callstack"), "");
  EXPECT_EQ(callstack.flags & JS_ATTR_ALL, 0u);
  FREE_RValue(&callstack);
  // A message that is not a string is converted, not refused.
  RValue five;
  ASSERT_EQ(Call(g_pGlobal, "Error", {Num(5)}, &five), 0);
  EXPECT_EQ(GetText(five.pObj, "message"), "5");
  EXPECT_EQ(CallText(five.pObj, "toString"), "Error: 5");
  // Without a message the prototype's empty one shows.
  RValue bare;
  ASSERT_EQ(Call(g_pGlobal, "RangeError", {}, &bare), 0);
  // The inherited empty message also drops the separator, leaving "RangeError" and not
  // "RangeError: ".
  EXPECT_EQ(CallText(bare.pObj, "toString"), "RangeError");
}

TEST_F(ErrorObjects, ToStringJoinsNameAndMessage) {
  Str empty(""), m("m"), n("Custom");
  RValue e;
  ASSERT_EQ(Call(g_pGlobal, "Error", {m.v}, &e), 0);
  // The same object is changed step by step: an empty name leaves only the message, both present
  // are joined by ": ", and an empty message leaves only the name.
  JS_Object_Put(e.pObj, &empty.v, "name", false);
  EXPECT_EQ(CallText(e.pObj, "toString"), "m");
  JS_Object_Put(e.pObj, &n.v, "name", false);
  EXPECT_EQ(CallText(e.pObj, "toString"), "Custom: m");
  JS_Object_Put(e.pObj, &empty.v, "message", false);
  EXPECT_EQ(CallText(e.pObj, "toString"), "Custom");
  // Name and message joined past the text limit (lowered here) are refused;
  // at it, joined.
  g_TextBytesLimit = 10;
  // The name is still "Custom", so the joined text would take 6 + 2 + 7 = 15 bytes against a limit
  // of 10. With the name "1" it takes 1 + 2 + 7 = 10, which just fits.
  Str seven("1234567");
  JS_Object_Put(e.pObj, &seven.v, "message", false);
  EXPECT_EQ(CallText(e.pObj, "toString"), "RangeError: Error.prototype.toString : the result would be too long");
  Str one("1");
  JS_Object_Put(e.pObj, &one.v, "name", false);
  EXPECT_EQ(CallText(e.pObj, "toString"), "1: 1234567");
  // The limit is a global that outlives this test, so it has to be put back. The checks made while
  // it is lowered are EXPECTs, which do not leave the test early and skip this line.
  g_TextBytesLimit = kTextBytesMax;
  // The prototypes and other classes are refused.
  EXPECT_EQ(CallText(g_JSErrorPrototype, "toString"), "TypeError: NoMessage");
  RValue fn = Get(g_JSErrorPrototype, "toString");
  RValue out;
  RValue_SetUndefined(&out);
  Call_RValue(NewObject(), &out, &fn, 0, nullptr);
  EXPECT_EQ(Caught(), "TypeError: NoMessage");
}

TEST_F(ErrorObjects, TheLayersOwnThrowsUseTheirFamiliesPrototypes) {
  JSThrowRangeError("too far");
  RValue e;
  // The throw stays pending until it is taken here. The assertion guards the reads of e.pObj that
  // follow, and taking the error clears the way for the next throw.
  ASSERT_TRUE(JS_CatchException(&e));
  EXPECT_EQ(e.pObj->m_pPrototype, g_JSRangeErrorPrototype);
  EXPECT_EQ(HasInstance(Global("RangeError"), &e), 1);
  // A sibling family must not match: the chain runs from RangeError's prototype straight to
  // Error's.
  EXPECT_EQ(HasInstance(Global("TypeError"), &e), 0);
  EXPECT_EQ(CallText(e.pObj, "toString"), "RangeError: too far");
  JSThrowSyntaxError("bad");
  ASSERT_TRUE(JS_CatchException(&e));
  EXPECT_EQ(e.pObj->m_pPrototype, g_JSSyntaxErrorPrototype);
  // A family without a prototype of its own falls back to Error's.
  EXPECT_EQ(JS_ErrorPrototypeFor("NoSuchError"), g_JSErrorPrototype);
}

}  // namespace
