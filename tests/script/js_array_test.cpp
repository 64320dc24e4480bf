// js_array_test.cpp -- Array objects: elements, holes and length, the sparse
// store, Array.prototype's methods and the sort.
#include "engine/script/js_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/memory_manager.h"
#include "tests/support/address_cap.h"
#include "text_objects_fixture.h"

using namespace testjs;

namespace {

class ArrayObjects : public TextObjectsCase {};

QXObjectBase* ArrayOf(const std::string& literal) { return Lit(literal).pObj; }

int Put(QXObjectBase* o, const char* name, RValue v) {
  int rc = JS_Object_Put(o, &v, name, true);
  FREE_RValue(&v);
  return rc;
}

std::string GetShow(QXObjectBase* o, const char* name) {
  RValue v;
  EXPECT_EQ(F_JS_Object_Get(o, &v, name), 0);
  std::string s = Show(&v);
  FREE_RValue(&v);
  return s;
}

TEST_F(ArrayObjects, EveryPrototypeRowIsRegisteredWithItsLength) {
  struct Row {
    const char* name;
    double length;
  } rows[] = {{"toString", 0}, {"toLocaleString", 0}, {"concat", 1}, {"join", 0},       {"pop", 0},
              {"push", 1},     {"reverse", 0},        {"shift", 0},  {"slice", 2},      {"sort", 1},
              {"splice", 2},   {"unshift", 1},        {"indexOf", 1}, {"lastIndexOf", 1}, {"every", 1},
              {"some", 1},     {"forEach", 1},        {"map", 1},    {"filter", 1},     {"reduce", 1},
              {"reduceRight", 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    RValue m;
    JS_GetOwnProperty(g_JSArrayPrototype, &m, r.name);
    ASSERT_TRUE(JS_IsCallable(&m));
    EXPECT_EQ(m.flags & JS_ATTR_ALL, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
    EXPECT_EQ(GetShow(m.pObj, "length"), Show(Num(r.length)));
  }
  EXPECT_STREQ(g_JSArrayPrototype->m_className, "[[Array]]");
  RValue ctor;
  JS_GetOwnProperty(g_JSArrayPrototype, &ctor, "constructor");
  ASSERT_TRUE(JS_IsCallable(&ctor));
  EXPECT_EQ(GetShow(ctor.pObj, "length"), "0");
  RValue isArray;
  JS_GetOwnProperty(ctor.pObj, &isArray, "isArray");
  ASSERT_TRUE(JS_IsCallable(&isArray));
  RValue args[1] = {Obj(ArrayOf("[]"))}, r;
  RValue_SetUndefined(&r);
  JS_CallFunction(nullptr, &r, isArray.pObj, 1, args);
  EXPECT_EQ(Show(&r), "true");
  args[0] = Obj(g_JSArrayPrototype);
  JS_CallFunction(nullptr, &r, isArray.pObj, 1, args);
  EXPECT_EQ(Show(&r), "false");
}

TEST_F(ArrayObjects, SetUpsPutTheirConstructorsOnTheGlobalObjectWhenItExists) {
  g_pGlobal = NewObject();
  JS_ArrayObjectSetup();
  JS_StringSetup();
  JS_RegExpObjectSetup();
  for (const char* name : {"Array", "String", "RegExp"}) {
    RValue c;
    JS_GetOwnProperty(g_pGlobal, &c, name);
    EXPECT_TRUE(JS_IsCallable(&c)) << name;
    EXPECT_EQ(c.flags & JS_ATTR_ALL, 0u) << name;
  }
  g_pGlobal = nullptr;
}

// A write past the end fills the indices between with undefined elements
// that are there; a length write makes the room the length, and a longer
// length fills only what lies beyond the old room.
TEST_F(ArrayObjects, WritesBeyondTheLengthFillWithUndefinedAndLengthWritesCut) {
  QXObjectBase* a = ArrayOf("[]");
  ASSERT_EQ(Put(a, "3", Num(1)), 0);
  EXPECT_EQ(GetShow(a, "length"), "4");
  EXPECT_EQ(Show(Obj(a)), "[undefined,undefined,undefined,1]");
  EXPECT_TRUE(JS_HasProperty(a, "0"));
  ASSERT_EQ(Put(a, "length", Num(2)), 0);
  EXPECT_EQ(Show(Obj(a)), "[undefined,undefined]");
  ASSERT_EQ(Put(a, "length", Num(5)), 0);
  EXPECT_EQ(GetShow(a, "length"), "5");
  EXPECT_EQ(Show(Obj(a)), "[undefined,undefined,undefined,undefined,undefined]");
  EXPECT_TRUE(JS_HasProperty(a, "3"));
  // A literal has room for 8: a longer length within it adds holes, past
  // it undefined from the room on.
  QXObjectBase* b = ArrayOf("[1]");
  ASSERT_EQ(Put(b, "length", Num(3)), 0);
  EXPECT_EQ(Show(Obj(b)), "[1,<hole>,<hole>]");
  QXObjectBase* c = ArrayOf("[1]");
  ASSERT_EQ(Put(c, "length", Num(10)), 0);
  EXPECT_EQ(Show(Obj(c)), "[1,<hole>,<hole>,<hole>,<hole>,<hole>,<hole>,<hole>,undefined,undefined]");
  // Moving elements up past the end keeps their holes.
  QXObjectBase* d = ArrayOf("[1,,3]");
  Call(d, "unshift", "'a', 'b'");
  EXPECT_EQ(Show(Obj(d)), "['a','b',1,<hole>,3]");
  // Names that are not canonical indices are plain members.
  ASSERT_EQ(Put(a, "01", Num(7)), 0);
  ASSERT_EQ(Put(a, "4294967295", Num(8)), 0);
  EXPECT_EQ(GetShow(a, "length"), "5");
  EXPECT_EQ(GetShow(a, "01"), "7");
  EXPECT_EQ(GetShow(a, "1"), "undefined");
  // A length is truncated and taken modulo 2^32.
  const struct {
    RValue length;
    const char* after;
  } lengths[] = {{Num(4.5), "4"}, {Num(-1.0), "4294967295"}, {Num(4294967298.0), "2"}, {Lit("'3'"), "3"}};
  for (const auto& row : lengths) {
    EXPECT_EQ(Put(a, "length", row.length), 0);
    EXPECT_EQ(Thrown(), "<none>");
    EXPECT_EQ(GetShow(a, "length"), row.after);
  }
  EXPECT_EQ(Show(Obj(a)), "[undefined,undefined,undefined]");
}

// Deleting an element past the end answers false and changes nothing;
// deleting one inside leaves it undefined and the length as it was.
TEST_F(ArrayObjects, DeletingAnElementLeavesItUndefinedAndOnePastTheEndAnswersFalse) {
  QXObjectBase* a = ArrayOf("[1,2]");
  RValue out;
  JS_DeleteProperty(a, &out, "3", false);
  EXPECT_EQ(Show(&out), "false");
  EXPECT_EQ(Show(Obj(a)), "[1,2]");
  JS_DeleteProperty(a, &out, "1", false);
  EXPECT_EQ(Show(&out), "true");
  EXPECT_EQ(Show(Obj(a)), "[1,undefined]");
  EXPECT_EQ(GetShow(a, "length"), "2");
}

TEST_F(ArrayObjects, FarIndicesAndHugeLengthsStaySmall) {
  const int64_t before = MemoryManager::m_InUse;
  QXObjectBase* a = ArrayOf("[]");
  ASSERT_EQ(Put(a, "4294967294", Num(1)), 0);
  EXPECT_EQ(GetShow(a, "length"), "4294967295");
  EXPECT_EQ(GetShow(a, "4294967294"), "1");
  ASSERT_EQ(Put(a, "length", Num(4294967295.0)), 0);
  RValue args[1] = {Num(4294967295.0)}, r;
  RValue_SetUndefined(&r);
  F_JSArrayCall(r, nullptr, nullptr, 1, args);
  ASSERT_EQ(RValue_Kind(&r), VALUE_OBJECT);
  EXPECT_EQ(GetShow(r.pObj, "length"), "0");  // room asked for, not a length
  ASSERT_EQ(Put(r.pObj, "length", Num(4294967295.0)), 0);
  EXPECT_EQ(GetShow(r.pObj, "length"), "4294967295");
  EXPECT_FALSE(JS_HasProperty(r.pObj, "0"));
  ASSERT_EQ(Put(r.pObj, "100000000", Num(2)), 0);
  EXPECT_LT(MemoryManager::m_InUse - before, 1 << 20);
  // Cutting the length releases the far element.
  ASSERT_EQ(Put(a, "length", Num(0)), 0);
  EXPECT_FALSE(JS_HasProperty(a, "4294967294"));
  // Pushing at the last length is a RangeError, not a wrap to index 0.
  ASSERT_EQ(Put(a, "length", Num(4294967295.0)), 0);
  Call(a, "push", "1");
  EXPECT_EQ(Thrown(), "RangeError: NoMessage");
  EXPECT_FALSE(JS_HasProperty(a, "0"));
}

// Methods on an array of length 2^32 - 1 with two elements visit only the
// elements (none of these would finish walking every index).
TEST_F(ArrayObjects, SparseArraysOfHugeLengthCostWhatTheyHold) {
  auto make = [&]() {
    RValue r, n = Num(4294967295.0);
    RValue_SetUndefined(&r);
    F_JSArrayCall(r, nullptr, nullptr, 1, &n);
    Put(r.pObj, "length", n);
    Put(r.pObj, "5", Num(1));
    Put(r.pObj, "4294967290", Num(2));
    return r.pObj;
  };
  QXObjectBase* a = make();
  // Holes write no separator, so the text stays short.
  EXPECT_EQ(Show(Call(a, "join")), "'1,2,'");
  EXPECT_EQ(Show(Call(a, "join", "''")), "'12'");
  EXPECT_EQ(Show(Call(a, "indexOf", "2")), "4294967290");
  EXPECT_EQ(Show(Call(a, "lastIndexOf", "1")), "5");
  EXPECT_EQ(Show(Call(a, "indexOf", "3")), "-1");
  Call(a, "sort");
  EXPECT_EQ(Thrown(), "<none>");
  EXPECT_EQ(GetShow(a, "0"), "1");
  EXPECT_EQ(GetShow(a, "1"), "2");
  EXPECT_FALSE(JS_HasProperty(a, "5"));
  EXPECT_FALSE(JS_HasProperty(a, "4294967290"));
  EXPECT_EQ(GetShow(a, "length"), "4294967295");

  QXObjectBase* b = make();
  Call(b, "reverse");
  EXPECT_EQ(GetShow(b, "4"), "2");
  EXPECT_EQ(GetShow(b, "4294967289"), "1");
  EXPECT_FALSE(JS_HasProperty(b, "5"));
  EXPECT_EQ(Show(Call(b, "shift")), "undefined");
  EXPECT_EQ(GetShow(b, "3"), "2");
  EXPECT_EQ(GetShow(b, "4294967288"), "1");
  EXPECT_EQ(GetShow(b, "length"), "4294967294");
  EXPECT_EQ(Show(Call(b, "unshift", "'x'")), "4294967295");
  EXPECT_EQ(GetShow(b, "0"), "'x'");
  EXPECT_EQ(GetShow(b, "4"), "2");
  EXPECT_EQ(GetShow(b, "4294967289"), "1");
  RValue removed = Call(b, "splice", "1, 4");
  EXPECT_EQ(Show(&removed), "[undefined,undefined,undefined,2]");
  EXPECT_EQ(GetShow(b, "4294967285"), "1");
  EXPECT_EQ(GetShow(b, "length"), "4294967291");
  Call(b, "splice", "1, 0, 'y', 'z'");
  EXPECT_EQ(GetShow(b, "2"), "'z'");
  EXPECT_EQ(GetShow(b, "4294967287"), "1");
  EXPECT_EQ(GetShow(b, "length"), "4294967293");
  // The start is read modulo 2^32: 4294967280 is -16, from the end.
  EXPECT_EQ(GetShow(Call(b, "slice", "4294967280").pObj, "10"), "1");
  // concat closes the holes.
  EXPECT_EQ(Show(Call(make(), "concat")), "[1,2]");
  EXPECT_EQ(Thrown(), "<none>");
}

// An array whose cells cannot be had once memory runs out (an address-space
// cap in a child) refuses the write with a RangeError that says so.
TEST_F(ArrayObjects, AGrowthMemoryCannotGiveIsARangeErrorThatSaysSo) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the address sanitizer cannot run under an address-space cap";
  const int status = RunUnderAddressCapCode(size_t(96) << 20, [&] {
    QXObjectBase* a = ArrayOf("[]");
    std::vector<RValue> values(size_t(1) << 20);
    for (RValue& v : values) RValue_SetReal(&v, 1);
    for (int round = 0; round < 64; ++round) {
      CallWith(a, "push", values);
      const std::string thrown = Thrown();
      if (thrown == "<none>") continue;
      return thrown == "RangeError: Array : out of memory" ? 0 : 10;
    }
    return 11;  // 64 Mi cells and no refusal
  });
  EXPECT_EQ(status, 0) << "10: another error; 11: never refused; 2: no cap; -1: the child crashed";
}

TEST_F(ArrayObjects, ArrayFunctionMakesEmptyOrFilledArraysAndRefusesBadLengths) {
  struct Row {
    const char* args;
    const char* expected;
  } rows[] = {{"3", "[]"}, {"'x'", "['x']"}, {"", "[]"}, {"1, 2", "[1,2]"}, {"0", "[]"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args);
    std::vector<RValue> list = Literal(row.args).List();
    RValue r;
    RValue_SetUndefined(&r);
    F_JSArrayCall(r, nullptr, nullptr, static_cast<int>(list.size()), list.data());
    EXPECT_EQ(Show(&r), row.expected);
    for (RValue& v : list) FREE_RValue(&v);
  }
  for (double bad : {-1.0, 1.5, 4294967296.0}) {
    RValue arg = Num(bad), r = Num(42);
    F_JSArrayCall(r, nullptr, nullptr, 1, &arg);
    EXPECT_EQ(Thrown(), "RangeError: NoMessage");
    EXPECT_EQ(Show(&r), "42");
  }
  QXObjectBase* literal = JS_NewArrayFrom(0, nullptr);
  EXPECT_EQ(JS_ArrayLength(literal), 0u);
}

struct MethodRow {
  const char* self;
  const char* method;
  const char* args;
  const char* result;
  const char* after;  // the array afterwards, null when unchanged
};

TEST_F(ArrayObjects, PrototypeMethodsGiveTheirValues) {
  const MethodRow rows[] = {
      {"[1,2]", "push", "3", "3", "[1,2,3]"},
      {"[1]", "push", "2, 3", "3", "[1,2,3]"},
      {"[]", "pop", "", "undefined", "[]"},
      {"[1,2,3]", "pop", "", "3", "[1,2]"},
      {"[]", "shift", "", "undefined", "[]"},
      {"[1,,3]", "shift", "", "1", "[<hole>,3]"},
      {"[1,2]", "unshift", "0", "3", "[0,1,2]"},
      {"[1,,3]", "unshift", "", "3", nullptr},
      {"[1,,3,4]", "reverse", "", "[4,3,<hole>,1]", "[4,3,<hole>,1]"},
      {"[1,2,3]", "slice", "-2", "[2,3]", nullptr},
      // A missing element is not copied: the copy ends at its last element
      // and a gap before a later one holds undefined.
      {"[1,,3]", "slice", "0, 2", "[1]", nullptr},
      {"[1,,3]", "slice", "", "[1,undefined,3]", nullptr},
      {"[1,2,3]", "slice", "2, 1", "[]", nullptr},
      // Positions are read as 32-bit integers: truncated, modulo 2^32.
      {"[1,2,3]", "slice", "0, 4294967298", "[1,2]", nullptr},
      {"[1,2,3]", "slice", "'1.9'", "[2,3]", nullptr},
      {"[1,2,3,4]", "splice", "1, 4294967297", "[2]", "[1,3,4]"},
      {"[1,2,1]", "indexOf", "1, 4294967297", "2", nullptr},
      {"[1,2,3,4]", "splice", "1, 2, 'x'", "[2,3]", "[1,'x',4]"},
      {"[1,2,3]", "splice", "1", "[]", "[1,2,3]"},
      {"[1,2,3]", "splice", "0, 1, 'a', 'b'", "[1]", "['a','b',2,3]"},
      {"[1,2,3]", "splice", "-1, 5", "[3]", "[1,2]"},
      {"[1,2,1]", "indexOf", "1", "0", nullptr},
      {"[1,2,1]", "lastIndexOf", "1", "2", nullptr},
      {"[1,2,1]", "lastIndexOf", "1, 10", "2", nullptr},
      {"[1,2,1]", "indexOf", "'1'", "-1", nullptr},
      {"[1,2,1]", "indexOf", "1, -1", "2", nullptr},
      {"[1,2,1]", "indexOf", "1, -10", "0", nullptr},
      // A negative start of lastIndexOf finds nothing.
      {"[1,2,1]", "lastIndexOf", "1, -2", "-1", nullptr},
      {"[1,2,1]", "lastIndexOf", "1, 0", "0", nullptr},
      {"[1,2,1]", "lastIndexOf", "1, -4", "-1", nullptr},
      {"[]", "indexOf", "undefined", "-1", nullptr},
      {"[,]", "indexOf", "undefined", "-1", nullptr},
      // A missing element writes no separator after it; undefined and null
      // are there and write only their separator.
      {"[1,,3]", "join", "'-'", "'1-3'", nullptr},
      {"[,1]", "join", "'-'", "'1'", nullptr},
      {"[1,,]", "join", "'-'", "'1-'", nullptr},
      {"[null,undefined,1]", "join", "", "',,1'", nullptr},
      {"[1,2]", "join", "undefined", "'1undefined2'", nullptr},
      {"[1,[2,3]]", "join", "';'", "'1;2,3'", nullptr},
      {"[1,2,3]", "toString", "", "'1,2,3'", nullptr},
      // Items that are not arrays are added as their texts; holes leave no gaps.
      {"[1]", "concat", "2, [3,4]", "[1,'2',3,4]", nullptr},
      {"[,1]", "concat", "[2,,]", "[1,2]", nullptr},
      {"[1]", "concat", "null, true, undefined", "[1,'null','true','undefined']", nullptr},
      {"[1]", "concat", "'x', [['y']]", "[1,'x',['y']]", nullptr},
      {"[3,1,2]", "sort", "", "[1,2,3]", "[1,2,3]"},
      {"['b',undefined,'a']", "sort", "", "['a','b',undefined]", "['a','b',undefined]"},
      {"[10,9,1]", "sort", "", "[1,10,9]", "[1,10,9]"},
      {"[3,,undefined,1]", "sort", "", "[1,3,undefined,<hole>]", "[1,3,undefined,<hole>]"},
  };
  for (const MethodRow& row : rows) {
    SCOPED_TRACE(std::string(row.self) + "." + row.method + "(" + row.args + ")");
    QXObjectBase* a = ArrayOf(row.self);
    RValue r = Call(a, row.method, row.args);
    EXPECT_EQ(Thrown(), "<none>");
    EXPECT_EQ(Show(&r), row.result);
    EXPECT_EQ(Show(Obj(a)), row.after ? row.after : Show(Lit(row.self)));
  }
  // A position given as undefined is the 32-bit getter's own type error.
  for (const char* method : {"slice", "splice", "indexOf", "lastIndexOf"}) {
    Code_Error_Occured = false;
    Call(ArrayOf("[1,2]"), method, "0, undefined");
    EXPECT_TRUE(Code_Error_Occured) << method;
  }
  Code_Error_Occured = false;
}

// ---- callbacks ----

struct Seen {
  std::vector<std::string> calls;  // "this|arg0|arg1|..."
  QXObjectBase* shrink = nullptr;  // an array cut to length 1 by the first call
} g_seen;

std::string Describe(QXObjectBase* self, int argc, RValue* args) {
  std::string s = self ? "obj" : "none";
  for (int i = 0; i < argc; ++i) s += "|" + (RValue_Kind(&args[i]) == VALUE_OBJECT ? std::string("obj") : Show(&args[i]));
  return s;
}

// Records the call and answers args[0] * 2 (numbers) or args[0] + args[1] for four arguments.
void Recorder(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  g_seen.calls.push_back(Describe(reinterpret_cast<QXObjectBase*>(self), argc, args));
  if (g_seen.shrink) {
    JS_ArraySetLength(g_seen.shrink, 1);
    g_seen.shrink = nullptr;
  }
  if (argc == 4) RValue_SetReal(&result, JS_NumberOf(&args[0]) + JS_NumberOf(&args[1]));
  else if (argc > 0) RValue_SetReal(&result, JS_NumberOf(&args[0]) * 2);
}

void Thrower(RValue&, CInstance*, CInstance*, int, RValue*) { JSThrowTypeError("from the callback"); }

class ArrayCallbacks : public ArrayObjects {
 protected:
  void SetUp() override {
    ArrayObjects::SetUp();
    g_seen = Seen{};
    recorder_ = Obj(JS_SetupFunction(Recorder, 1, false));
  }
  void TearDown() override {
    g_seen = Seen{};
    ArrayObjects::TearDown();
  }
  RValue CallBack(QXObjectBase* a, const char* method, const std::string& more = "") {
    std::vector<RValue> list{recorder_};
    for (RValue& v : Literal(more).List()) list.push_back(v);
    RValue r = CallWith(a, method, list);
    for (size_t i = 1; i < list.size(); ++i) FREE_RValue(&list[i]);
    return r;
  }
  RValue recorder_;
};

TEST_F(ArrayCallbacks, IterationSkipsHolesAndPassesValueIndexAndArray) {
  QXObjectBase* a = ArrayOf("[1,,3]");
  RValue mapped = CallBack(a, "map");
  EXPECT_EQ(Show(&mapped), "[2,<hole>,6]");
  EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"none|1|0|obj", "none|3|2|obj"}));
  g_seen.calls.clear();
  QXObjectBase* thisArg = NewObject();
  std::vector<RValue> list{recorder_, Obj(thisArg)};
  RValue r = CallWith(a, "forEach", list);
  EXPECT_EQ(Show(&r), "undefined");
  EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"obj|1|0|obj", "obj|3|2|obj"}));
  EXPECT_EQ(Show(CallBack(a, "every")), "true");
  EXPECT_EQ(Show(CallBack(a, "some")), "true");
  EXPECT_EQ(Show(CallBack(ArrayOf("[0]"), "every")), "false");
  EXPECT_EQ(Show(CallBack(ArrayOf("[0,,0]"), "some")), "false");
  EXPECT_EQ(Show(CallBack(ArrayOf("[0,1,,2]"), "filter")), "[1,2]");
}

// Without an initial value the first index of the walk starts the
// accumulator whatever it holds (a hole is undefined) and the walk goes on
// from the next index.
TEST_F(ArrayCallbacks, ReduceWalksBothWaysAndRefusesAnEmptyArrayWithoutStart) {
  QXObjectBase* a = ArrayOf("[1,2,3]");
  EXPECT_EQ(Show(CallBack(a, "reduce")), "6");
  EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"none|1|2|1|obj", "none|3|3|2|obj"}));
  g_seen.calls.clear();
  EXPECT_EQ(Show(CallBack(a, "reduceRight", "0")), "6");
  EXPECT_EQ(g_seen.calls,
            (std::vector<std::string>{"none|0|3|2|obj", "none|3|2|1|obj", "none|5|1|0|obj"}));
  g_seen.calls.clear();
  EXPECT_EQ(Show(CallBack(ArrayOf("[,5,]"), "reduce")), "NaN");
  EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"none|undefined|5|1|obj"}));
  g_seen.calls.clear();
  EXPECT_EQ(Show(CallBack(ArrayOf("[5,6,,]"), "reduceRight")), "NaN");
  EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"none|undefined|6|1|obj", "none|NaN|5|0|obj"}));
  EXPECT_EQ(Show(CallBack(ArrayOf("[]"), "reduce", "7")), "7");
  for (const char* method : {"reduce", "reduceRight"}) {
    EXPECT_EQ(Show(CallBack(ArrayOf("[,,]"), method)), "undefined") << method;
    CallBack(ArrayOf("[]"), method);
    EXPECT_EQ(Thrown(), "TypeError: Reduce of empty array with no initial value") << method;
  }
}

TEST_F(ArrayCallbacks, CallbacksThatShrinkTheArrayOrThrowAreSafe) {
  for (const char* method : {"forEach", "map", "filter", "every", "some", "reduce"}) {
    SCOPED_TRACE(method);
    QXObjectBase* a = ArrayOf("[1,2,3,4]");
    g_seen.shrink = a;
    g_seen.calls.clear();
    CallBack(a, method);
    EXPECT_EQ(Thrown(), "<none>");
    // Only the first element is left after the first call.
    EXPECT_LE(g_seen.calls.size(), 1u);
    EXPECT_EQ(Show(Obj(a)), "[1]");
  }
  RValue thrower = Obj(JS_SetupFunction(Thrower, 1, false));
  std::vector<RValue> list{thrower};
  CallWith(ArrayOf("[1]"), "map", list);
  EXPECT_EQ(Thrown(), "TypeError: from the callback");
  RValue notCallable = Num(1);
  std::vector<RValue> bad{notCallable};
  CallWith(ArrayOf("[1]"), "forEach", bad);
  EXPECT_EQ(Thrown(), "TypeError: Could not call comparison function from Array.prototype.forEach");
}

TEST_F(ArrayObjects, GenericMethodsWorkOnArrayLikeObjects) {
  QXObjectBase* o = NewObject();
  Put(o, "length", Num(2));
  Put(o, "0", Lit("'a'"));
  Put(o, "1", Lit("'b'"));
  QXObjectBase* proto = o;
  o->m_pPrototype = g_JSArrayPrototype;
  EXPECT_EQ(Show(Call(proto, "join", "'+'")), "'a+b'");
  EXPECT_EQ(Show(Call(o, "push", "'c'")), "3");
  EXPECT_EQ(GetShow(o, "2"), "'c'");
  EXPECT_EQ(Show(Call(o, "indexOf", "'c'")), "2");
  EXPECT_EQ(Show(Call(o, "reverse")), "{Object}");
  EXPECT_EQ(GetShow(o, "0"), "'c'");
  EXPECT_EQ(Show(Call(o, "slice", "1")), "['b','a']");
  EXPECT_EQ(Show(Call(o, "pop")), "'a'");
  EXPECT_EQ(GetShow(o, "length"), "2");
  // pop of an object of length 0 writes no length; shift writes 0.
  for (const char* method : {"pop", "shift"}) {
    QXObjectBase* empty = NewObject();
    empty->m_pPrototype = g_JSArrayPrototype;
    EXPECT_EQ(Show(Call(empty, method)), "undefined") << method;
    EXPECT_EQ(JS_HasProperty(empty, "length"), std::string(method) == "shift") << method;
  }
}

void LocaleText(RValue& result, CInstance*, CInstance*, int, RValue*) { QXCreateString(&result, "L"); }

TEST_F(ArrayObjects, ToLocaleStringAndToStringFallBackAsTheStandardSays) {
  QXObjectBase* item = NewObject();
  item->Add("toLocaleString", static_cast<QXObjectBase*>(JS_SetupFunction(LocaleText, 0, false)), 6);
  QXObjectBase* a = ArrayOf("[null,,undefined]");
  RValue itemValue = Obj(item);
  JS_ArraySetElement(a, 1, &itemValue);
  JS_ArraySetElement(a, 3, &itemValue);
  EXPECT_EQ(Show(Call(a, "toLocaleString")), "',L,,L'");
  // An element whose toLocaleString cannot be called adds no text.
  QXObjectBase* plain = NewObject();
  JS_ArraySetElement(a, 0, Tmp(Obj(plain)));
  EXPECT_EQ(Show(Call(a, "toLocaleString")), "',L,,L'");
  EXPECT_EQ(Thrown(), "<none>");
  Put(plain, "toLocaleString", Num(1));
  EXPECT_EQ(Show(Call(a, "toLocaleString")), "',L,,L'");
  // Without a callable join, toString is Object.prototype.toString's text.
  QXObjectBase* o = NewObject("Thing");
  o->m_pPrototype = g_JSArrayPrototype;
  Put(o, "join", Num(1));
  EXPECT_EQ(Show(Call(o, "toString")), "'[object Thing]'");
}

// ---- join and sort bounds ----

TEST_F(ArrayObjects, CyclicJoinEndsWithARangeError) {
  QXObjectBase* a = ArrayOf("[1]");
  RValue self = Obj(a);
  JS_ArraySetElement(a, 1, &self);
  Call(a, "join");
  EXPECT_EQ(Thrown(), "RangeError: Maximum call stack size exceeded");
  EXPECT_EQ(g_JSNativeDepth, 0);
}

TEST_F(ArrayObjects, AMillionEqualValuesSortWithoutDeepRecursion) {
  QXObjectBase* a = ArrayOf("[]");
  RValue five = Num(5);
  for (uint32_t i = 0; i < 1000000; ++i) JS_ArraySetElement(a, i, &five);
  RValue r = Call(a, "sort");
  EXPECT_EQ(Thrown(), "<none>");
  EXPECT_EQ(Show(&r), Show(Obj(a)));
  EXPECT_EQ(JS_ArrayLength(a), 1000000u);
  for (uint32_t i : {0u, 499999u, 999999u}) {
    RValue e;
    JS_ArrayGetElement(a, i, &e);
    EXPECT_EQ(Show(&e), "5");
  }
}

// One text of a megabyte met 1,500 times: the sort orders by the texts
// themselves, never a copy of each (a gigabyte and a half, far past the
// cap of the child that sorts), and gives every element back.
TEST_F(ArrayObjects, ASharedTextSortsWithoutACopyForEachElement) {
  QXObjectBase* a = ArrayOf("[]");
  Str big(std::string(size_t(1) << 20, 'w').c_str());
  RValue one = Num(1);
  const uint32_t n = 1500;
  for (uint32_t i = 0; i < n; ++i) JS_ArraySetElement(a, i, i == n / 2 ? &one : &big.v);
  const bool sorted = HoldsUnderAddressCapWhereItApplies(size_t(256) << 20, [&] {
    Call(a, "sort");
    RValue first, last;
    JS_ArrayGetElement(a, 0, &first);
    JS_ArrayGetElement(a, n - 1, &last);
    const bool held = Thrown() == "<none>" && Show(&first) == "1" && RValue_Kind(&last) == VALUE_STRING &&
                      last.pRefString == big.v.pRefString;
    FREE_RValue(&first);
    FREE_RValue(&last);
    return held;
  });
  EXPECT_TRUE(sorted);
}

QXObjectBase* g_sorted = nullptr;
int g_compares = 0;

// Orders numbers downwards; its first call empties the array being sorted.
void FreeingComparator(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (g_compares++ == 0 && g_sorted) JS_ArraySetLength(g_sorted, 0);
  RValue_SetReal(&result, argc == 2 ? JS_NumberOf(&args[1]) - JS_NumberOf(&args[0]) : 0);
}

void TextComparator(RValue& result, CInstance*, CInstance*, int, RValue*) { QXCreateString(&result, "x"); }

TEST_F(ArrayObjects, SortWithAComparatorWorksOnACopy) {
  // The comparator's first call cuts the array: the sort has its own copies.
  QXObjectBase* a = ArrayOf("[2,0,3,1]");
  g_sorted = a;
  g_compares = 0;
  std::vector<RValue> list{Obj(JS_SetupFunction(FreeingComparator, 2, false))};
  RValue r = CallWith(a, "sort", list);
  g_sorted = nullptr;
  EXPECT_EQ(Thrown(), "<none>");
  EXPECT_EQ(Show(&r), "[3,2,1,0]");
  EXPECT_GT(g_compares, 0);
  // A comparator result that is no number orders nothing.
  QXObjectBase* b = ArrayOf("[2,1]");
  std::vector<RValue> text2{Obj(JS_SetupFunction(TextComparator, 2, false))};
  EXPECT_EQ(Show(CallWith(b, "sort", text2)), "[2,1]");
  std::vector<RValue> thrower{Obj(JS_SetupFunction(Thrower, 2, false))};
  CallWith(b, "sort", thrower);
  EXPECT_EQ(Thrown(), "TypeError: from the callback");
  EXPECT_EQ(Show(Obj(b)), "[2,1]");
  for (const char* refused : {"1", "undefined"}) {
    Call(b, "sort", refused);
    EXPECT_EQ(Thrown(), "TypeError: Could not call comparison function from Array.prototype.sort") << refused;
  }
}

void HalfComparator(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, 0.5); }

// The sort is the layer's own quicksort: the middle item of a range is its
// pivot, and items equal to it stay on its right, so items that compare
// equal come out in the order it leaves them, not in their first order.
TEST_F(ArrayObjects, SortLeavesEqualItemsInTheOrderItsQuickSortGives) {
  const struct {
    const char* self;
    const char* after;
  } rows[] = {
      {"[1,'1',0]", "[0,'1',1]"},
      {"['x',1,'1','x',1,'01']", "['01','1',1,1,'x','x']"},
      {"[undefined,2,'2',undefined,1,'2']", "[1,'2','2',2,undefined,undefined]"},
      {"[3,1,2]", "[1,2,3]"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.self);
    QXObjectBase* a = ArrayOf(row.self);
    Call(a, "sort");
    EXPECT_EQ(Thrown(), "<none>");
    EXPECT_EQ(Show(Obj(a)), row.after);
  }
  // A comparator's 0.5 truncates to 0: every pair is equal, and the items
  // move only as the pivots are taken.
  QXObjectBase* b = ArrayOf("[3,1,2,5,4]");
  std::vector<RValue> half{Obj(JS_SetupFunction(HalfComparator, 2, false))};
  CallWith(b, "sort", half);
  EXPECT_EQ(Thrown(), "<none>");
  EXPECT_EQ(Show(Obj(b)), "[2,3,5,1,4]");
}

TEST_F(ArrayObjects, ElementReadsByKeyAndDefinitions) {
  QXObjectBase* a = ArrayOf("[1,,'c']");
  RValue obj = Obj(a), out;
  RValue_SetUndefined(&out);
  EXPECT_TRUE(JSArrayGet(&obj, Tmp(Num(2)), &out));
  EXPECT_EQ(Show(&out), "'c'");
  EXPECT_FALSE(JSArrayGet(&obj, Tmp(Num(1)), &out));
  EXPECT_EQ(Show(&out), "undefined");
  EXPECT_FALSE(JSArrayGet(&obj, Tmp(Num(7)), &out));
  Str length("length");
  EXPECT_TRUE(JSArrayGet(&obj, &length, &out));
  EXPECT_EQ(Show(&out), "3");
  FREE_RValue(&out);
  // A read-only element refuses writes; a [[Put]] with the throw flag throws.
  RValue d;
  JS_MakeDataDescriptor(&d, Tmp(Num(9)), JS_ATTR_ENUMERABLE);
  EXPECT_EQ(JS_DefineOwnProperty(a, "0", &d, true), 1);
  EXPECT_EQ(Put(a, "0", Num(10)), 2);
  EXPECT_EQ(Thrown(), "TypeError: NoMessage");
  EXPECT_EQ(GetShow(a, "0"), "9");
  RValue own;
  JS_GetOwnProperty(a, &own, "0");
  EXPECT_EQ(own.flags & JS_ATTR_ALL, JS_ATTR_ENUMERABLE);
  // "length" is not configurable; defining it as a value cuts the array.
  RValue gone;
  JS_DeleteProperty(a, &gone, "length", false);
  EXPECT_EQ(Show(&gone), "false");
  EXPECT_FALSE(JS_Object_Delete(a, "length", false));
  RValue newLength;
  JS_MakeDataDescriptor(&newLength, Tmp(Num(1)), JS_DESC_PARTIAL | JS_DESC_HAS_VALUE);
  EXPECT_EQ(JS_DefineOwnProperty(a, "length", &newLength, true), 1);
  EXPECT_EQ(Show(Obj(a)), "[9]");
  // The length is taken modulo 2^32, as a [[Put]] takes it.
  JS_MakeDataDescriptor(&newLength, Tmp(Num(-1)), JS_DESC_PARTIAL | JS_DESC_HAS_VALUE);
  EXPECT_EQ(JS_DefineOwnProperty(a, "length", &newLength, true), 1);
  EXPECT_EQ(Thrown(), "<none>");
  EXPECT_EQ(GetShow(a, "length"), "4294967295");
  Put(a, "length", Num(3));
  // Elements written by [[Put]] are enumerable, writable and configurable.
  Put(a, "5", Num(1));
  JS_GetOwnProperty(a, &own, "5");
  EXPECT_EQ(own.flags & JS_ATTR_ALL, JS_ATTR_ALL);
  Call(a, "pop");
  EXPECT_EQ(GetShow(a, "length"), "5");
}

}  // namespace
