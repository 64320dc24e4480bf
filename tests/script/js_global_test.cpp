// js_global_test.cpp -- the standard objects' start-up, the global object's
// members, the built-ins object, the resource-name object, built-in variable
// accessors and the global functions isNaN, isFinite, parseInt, parseFloat.
#include "engine/script/js_global.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "full_global_fixture.h"

using namespace testjs;

namespace {

// Both suites get the started-up standard objects from StandardCase. They differ in name alone,
// which keeps the checks of the set-up apart from those of the functions.
class ScriptStartup : public StandardCase {};
class ScriptGlobalFunctions : public StandardCase {};

// Stands behind the made-up built-in variable. It keeps its value after a test, so a test sets it
// before reading.
double g_varValue = 0;
bool GetVar(CInstance*, int, RValue* out) {
  RValue_SetReal(out, g_varValue);
  return true;
}
// Stores twice the value given, so a test can tell that the setter ran and the number was not
// simply stored as a member: writing 4 leaves 8.
bool SetVar(CInstance*, int, RValue* value) {
  g_varValue = value->val * 2;
  return true;
}

}  // namespace

TEST_F(ScriptStartup, PrototypeChainsAndCollectorRootsAreTheStandardOnes) {
  ASSERT_NE(g_JSFunctionPrototype, nullptr);
  ASSERT_NE(g_JSObjectPrototype, nullptr);
  EXPECT_EQ(JS_Standard_Builtin_Function_Prototype, g_JSFunctionPrototype);
  EXPECT_EQ(g_QXJSStandardBuiltInObjectPrototype, g_JSObjectPrototype);
  // Function.prototype inherits from Object.prototype, where the chain ends. A lookup that misses
  // in both therefore stops instead of going round.
  EXPECT_EQ(g_JSFunctionPrototype->m_pPrototype, g_JSObjectPrototype);
  EXPECT_EQ(g_JSObjectPrototype->m_pPrototype, nullptr);
  EXPECT_STREQ(g_JSFunctionPrototype->m_className, "[[Function]]");
  EXPECT_STREQ(g_JSObjectPrototype->m_className, "[[Object]]");
  // Object.prototype is built after the global object's set-up: at the
  // first start-up the global object has no prototype.
  EXPECT_EQ(g_pGlobal->m_pPrototype, nullptr);

  // typeof Function.prototype is "function", and calling it gives undefined.
  RValue fp = Obj(g_JSFunctionPrototype);
  EXPECT_STREQ(JS_TypeOf(&fp), "function");
  // Starts as 5, so the undefined checked after the call must have been written by the call and
  // cannot be left over from the set-up.
  RValue out = Num(5);
  EXPECT_EQ(JS_CallFunction(g_pGlobal, &out, g_JSFunctionPrototype, 0, nullptr), 0);
  EXPECT_EQ(RValue_Kind(&out), VALUE_UNDEFINED);

  // Function and Object: their prototype slots and constructors.
  QXObjectBase* function = GlobalObject("Function");
  QXObjectBase* object = GlobalObject("Object");
  ASSERT_NE(function, nullptr);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(Get(function, "prototype").pObj, g_JSFunctionPrototype);
  EXPECT_EQ(Get(object, "prototype").pObj, g_JSObjectPrototype);
  EXPECT_EQ(Get(g_JSObjectPrototype, "constructor").pObj, object);
  EXPECT_EQ(Get(g_JSFunctionPrototype, "constructor").pObj, function);
  EXPECT_EQ(JS_NumberOf(Tmp(Get(object, "length"))), 1);
  // The cached constructor value and the global member "Object" must be the same object. With two
  // of them, code that uses the cache and script that uses the name would disagree on identity.
  EXPECT_EQ(s_JSObject.pObj, object);
  for (const char* name : {"apply", "call", "bind", "toString"})
    EXPECT_TRUE(JS_IsCallable(Tmp(Get(g_JSFunctionPrototype, name)))) << name;
}

// Attributes are compared exactly, so an extra bit fails as well as a missing one. The mask
// removes flag bits that are not attributes before the comparison.
TEST_F(ScriptStartup, GlobalMembersHaveTheirAttributes) {
  struct Row {
    const char* name;
    uint32_t attributes;
  } rows[] = {{"undefined", 0}, {"NaN", 0},       {"Infinity", 0}, {"Function", 0},  {"Object", 0},
              {"zu", 1},        {"global", 1},    {"isNaN", 6},    {"parseInt", 6},  {"parseFloat", 6},
              {"isFinite", 6},  {"decodeURI", 6}, {"encodeURI", 6}, {"decodeURIComponent", 6},
              {"encodeURIComponent", 6}};
  for (const Row& r : rows) {
    RValue own;
    // Reads the global object's own member, so a name that was merely inherited would come back
    // unset. The value is freed before the next row reuses the name.
    JS_GetOwnProperty(g_pGlobal, &own, r.name);
    ASSERT_NE(RValue_Kind(&own), VALUE_UNSET) << r.name;
    EXPECT_EQ(own.flags & JS_ATTR_ALL, r.attributes) << r.name;
    FREE_RValue(&own);
  }
  EXPECT_EQ(GlobalObject("global"), g_pGlobal);
  // NaN and Infinity refuse [[Put]].
  RValue five = Num(5);
  // The last argument asks for no error on refusal, so the write fails silently. Reading the
  // member afterwards is what shows that the 5 was not stored.
  JS_Object_Put(g_pGlobal, &five, "NaN", false);
  JS_Object_Put(g_pGlobal, &five, "Infinity", false);
  EXPECT_TRUE(std::isnan(Global("NaN").val));
  EXPECT_TRUE(std::isinf(Global("Infinity").val));
  // A NaN has many bit patterns and isnan accepts them all, so the exact pattern is compared as an
  // integer.
  EXPECT_EQ(s_JSnan.v64, 0x7FFFFFFFFFFFFFFFll);
}

TEST_F(ScriptStartup, BuiltinsObjectIsTheScopeAfterTheGlobalAndReadOnly) {
  QXObjectBase* zu = GlobalObject("zu");
  ASSERT_EQ(zu, g_pZUObject);
  // Scope lookup goes from the global object to the built-ins object and ends there, so a global
  // member hides a built-in of the same name.
  EXPECT_EQ(g_pGlobal->m_pScope, zu);
  EXPECT_EQ(zu->m_pScope, nullptr);
  EXPECT_EQ(zu->m_pPrototype, nullptr);  // made before Object.prototype
  // A collection after the set-up keeps every standard object.
  EXPECT_FALSE(MarkAndSweep(nullptr));
  // With an object as argument the result tells whether that object was collected, so false means
  // it is still alive. The call read afterwards checks that a member hanging from one of them
  // survived too.
  for (QXObjectBase* o : {g_JSFunctionPrototype, g_JSObjectPrototype, zu, s_JSObject.pObj})
    EXPECT_FALSE(MarkAndSweep(o));
  EXPECT_TRUE(JS_IsCallable(Tmp(Get(g_JSFunctionPrototype, "call"))));
}

TEST_F(ScriptStartup, BuiltinVariableAccessorsCallTheRowsRoutines) {
  // The holder is stored as the member's value. Reading "score" then runs GetVar and writing it
  // runs SetVar, so g_varValue changes without the member itself being replaced.
  QXObjectBase* holder = JS_SetupBuiltinProperty(GetVar, SetVar);
  QXObjectBase* o = NewObject();
  RValue h = Obj(holder);
  o->Add("score", h, JS_ATTR_ENUMERABLE);
  g_varValue = 21;
  EXPECT_EQ(JS_NumberOf(Tmp(Get(o, "score"))), 21);
  RValue v = Num(4);
  EXPECT_EQ(JS_Object_Put(o, &v, "score", false), 0);
  EXPECT_EQ(g_varValue, 8);
  // The getter's reference: "length" 0, constructible, no prototype.
  QXObjectBase* getter = holder->PeekSlotRef(0)->pObj;
  EXPECT_EQ(RValue_Kind(holder->PeekSlotRef(0)), VALUE_ACCESSOR);
  EXPECT_EQ(getter->m_pPrototype, nullptr);
  EXPECT_NE(static_cast<CScriptRef*>(getter)->m_construct, nullptr);
  RValue length;
  JS_DefaultGetOwnProperty(holder->PeekSlotRef(1)->pObj, &length, "length");
  EXPECT_EQ(JS_NumberOf(&length), 1);
  // A read-only variable has no setter slot.
  QXObjectBase* readOnly = JS_SetupBuiltinProperty(GetVar, nullptr);
  EXPECT_EQ(readOnly->PeekSlotRef(1), nullptr);
}

// The match is on the whole name and on case: "Room" fails although "room" is listed, and "view"
// fails although it begins "view_yview". Instance variables such as "x" do not count, and null
// gives false.
TEST_F(ScriptStartup, GlobalBuiltinVariablesAreTheFixedList) {
  for (const char* name : {"room", "fps", "argument15", "view_yview", "undefined", "delta_time"})
    EXPECT_TRUE(isGlobalBuiltinVar(name)) << name;
  for (const char* name : {"x", "image_index", "sprite_index", "Room", "", "view"})
    EXPECT_FALSE(isGlobalBuiltinVar(name)) << name;
  EXPECT_FALSE(isGlobalBuiltinVar(nullptr));
}

TEST_F(ScriptStartup, ResourceNamesMapToIndicesWithLaterKindsWinning) {
  // The arrays are static so that the captureless lambdas below can reach them. The null at index
  // 2 is an object without a name, which the set-up has to get past.
  static const char* const kObjects[] = {"o_hero", "shared", nullptr};
  static const char* const kSprites[] = {"s_hero", "ignored", "shared"};
  g_JSResourceNames[JS_RESOURCE_OBJECT] = {[] { return 3; }, [](int i) { return kObjects[i]; }};
  g_JSResourceNames[JS_RESOURCE_SPRITE] = {[] { return 3; }, [](int i) { return kSprites[i]; }};
  // Runs after the tables are filled, because it reads the counts and names while building the
  // object. "resource" is looked up afterwards for the same reason.
  JS_ResourceSetup();
  QXObjectBase* r = GlobalObject("resource");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(JS_NumberOf(Tmp(Get(r, "o_hero"))), 0);
  EXPECT_EQ(JS_NumberOf(Tmp(Get(r, "s_hero"))), 0);
  // "shared" is object 1 and sprite 2. Sprites are entered after objects, so the later index
  // replaces the earlier one.
  EXPECT_EQ(JS_NumberOf(Tmp(Get(r, "shared"))), 2);  // the sprite's index
  RValue own;
  JS_GetOwnProperty(r, &own, "shared");
  EXPECT_EQ(own.flags & JS_ATTR_ALL, JS_ATTR_ENUMERABLE);
}

TEST_F(ScriptGlobalFunctions, ParseIntFollowsTheStandardTable) {
  // The value accumulates as a double: a 32-bit accumulator would turn
  // "4294967296" into 0.
  struct Row {
    const char* text;
    double radix;  // NaN: no radix argument
    double expected;
  };
  // Used in two ways: as a radix it means that no second argument is passed, and as an expected
  // value it means that the result must be NaN.
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  // Reading stops at the first character that is no digit in the radix: "102" in radix 2 reads
  // "10" and gives 2, and "0xff" in radix 10 stops at the x and gives 0. Radix 4294967298 wraps to
  // 2, so "11" is 3. A vertical tab is not skipped, although the other blanks are.
  const Row rows[] = {
      {"  -0x1F", kNaN, -31},  {"0x", kNaN, kNaN},         {"12abc", kNaN, 12},
      {"", kNaN, kNaN},        {"1", 37, kNaN},            {"1", 1, kNaN},
      {"08", kNaN, 8},         {"102", 2, 2},              {"4294967296", kNaN, 4294967296.0},
      {"-4294967297", kNaN, -4294967297.0},                {"ff", 16, 255},
      {"0xff", 16, 255},       {"0xff", 10, 0},            {"z", 36, 35},
      {"Z1", 36, 35 * 36 + 1}, {"\t\n\f\r 7", kNaN, 7},    {"\v7", kNaN, kNaN},
      {"+9", kNaN, 9},         {"- 9", kNaN, kNaN},        {"1e3", kNaN, 1},
      {"123456789012345678901234567890", kNaN, 1.2345678901234568e29},
      {"7", 0, 7},             {"11", 4294967298.0, 3},    // radix ToInt32: 2
  };
  for (const Row& r : rows) {
    std::vector<RValue> args{S(r.text)};
    if (!std::isnan(r.radix)) args.push_back(Num(r.radix));
    RValue out = Run(JS_Global_parseInt, args);
    ASSERT_EQ(RValue_Kind(&out), VALUE_REAL) << r.text;
    // NaN compares unequal to everything, itself included, so these rows need isnan instead of
    // EXPECT_EQ.
    if (std::isnan(r.expected)) EXPECT_TRUE(std::isnan(out.val)) << r.text;
    else EXPECT_EQ(out.val, r.expected) << r.text << " radix " << r.radix;
  }
  EXPECT_TRUE(std::isnan(Run(JS_Global_parseInt).val));
  // -0 keeps its sign; a number argument goes through ToString.
  EXPECT_TRUE(std::signbit(Run(JS_Global_parseInt, {S("-0")}).val));
  // The number becomes the text "15.9" first, and reading stops at the point, which gives 15.
  EXPECT_EQ(Run(JS_Global_parseInt, {Num(15.9)}).val, 15);
}

TEST_F(ScriptGlobalFunctions, ParseFloatReadsTheLongestNumberTheCReaderTakes) {
  // Decimal and hexadecimal numbers, "inf" and "nan" in any case; a number
  // too large for a double is NaN, one too small is what the reader gives.
  struct Row {
    const char* text;
    double expected;
  };
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  // An exponent without digits is dropped, so "1e" and "1e+" give 1. "0x1p4" is 1 times 2 to the
  // power 4, or 16. "1e999" overflows and gives NaN, while a spelled-out infinity stays infinite.
  // The leading vertical tab that makes parseInt give NaN is skipped here.
  const Row rows[] = {
      {"3.5e2px", 350},   {".5", 0.5},         {"abc", kNaN},        {"1e999", kNaN},   {"-1e999", kNaN},
      {"0x10", 16},       {"Infinityx", kInf}, {"-Infinity", -kInf}, {"inf", kInf},     {"  -.5e-1", -0.05},
      {"1.", 1},          {".", kNaN},         {"1e", 1},            {"1e+", 1},        {"+2.5", 2.5},
      {"\v1", 1},         {"", kNaN},          {"NaNx", kNaN},       {"1e-400", 0},     {"0x1p4", 16},
  };
  for (const Row& r : rows) {
    RValue out = Run(JS_Global_parseFloat, {S(r.text)});
    if (std::isnan(r.expected)) EXPECT_TRUE(std::isnan(out.val)) << r.text;
    else EXPECT_EQ(out.val, r.expected) << r.text;
  }
  EXPECT_TRUE(std::isnan(Run(JS_Global_parseFloat).val));
}

TEST_F(ScriptGlobalFunctions, IsNaNAndIsFiniteConvertTheirArgument) {
  struct Row {
    RValue arg;
    bool nan, finite;
  };
  // Infinity is neither NaN nor finite, so one answer is not simply the opposite of the other.
  // Null converts to 0 and counts as finite, undefined converts to NaN, and " 0x1A " is read as 26
  // with its blanks ignored.
  const Row rows[] = {
      {Num(1), false, true},
      {S(" 0x1A "), false, true},
      {S("abc"), true, false},
      {Undef(), true, false},
      {Null(), false, true},
      {Num(std::numeric_limits<double>::infinity()), false, false},
      {Bool(true), false, true},
  };
  for (const Row& r : rows) {
    RValue out = Run(F_JS_IsNaN, {r.arg});
    EXPECT_EQ(RValue_Kind(&out), VALUE_BOOL);
    EXPECT_EQ(out.val != 0, r.nan) << ToText(r.arg);
    EXPECT_EQ(Run(F_JS_IsFinite, {r.arg}).val != 0, r.finite) << ToText(r.arg);
  }
  // A missing argument is treated as undefined, which converts to NaN.
  EXPECT_TRUE(Run(F_JS_IsNaN).val != 0);
}

TEST_F(ScriptGlobalFunctions, UriFunctionsThrowAReferenceError) {
  for (const char* name : {"decodeURI", "decodeURIComponent", "encodeURI", "encodeURIComponent"}) {
    // Goes through the global object's member, so it also checks that the name is bound to
    // something callable. Caught() clears the error, and the next name has to throw its own.
    Call(g_pGlobal, name, g_pGlobal, {S("x")});
    EXPECT_EQ(Caught(), "ReferenceError: unimplemented function") << name;
  }
}
