// js_json_test.cpp -- JSON.parse into script values, JSON.stringify into
// text, their failures and bounds, and the engine's JSON encoder on script
// objects.
#include "engine/script/js_array.h"
#include "engine/script/js_json.h"

#include <gtest/gtest.h>

#include <json-c/json.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/data/json_convert.h"
#include "standard_fixture.h"
#include "support/address_cap.h"

using namespace testjs;

namespace {

void Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

class JSONObject : public StandardObjects {
 protected:
  // Member names through the program's variable names, which also give
  // the name of a slot back.
  void ChooseNames() override {
    g_pfnFindSlotFromName = testobj::kProgramFindSlot;
    g_pfnFindAllocSlotFromName = testobj::kProgramFindAllocSlot;
  }
  // JSON.parse of text: the result code and value.
  int Parse(const std::string& text, RValue* out) {
    Str s(text.c_str());
    return Call(Global("JSON"), "parse", {s.v}, out);
  }
  // JSON.stringify of a value: its text, "<undefined>", or the exception.
  std::string Stringify(RValue v) {
    RValue out;
    Call(Global("JSON"), "stringify", {v}, &out);
    std::string text = g_fThrownExceptionUnwinding ? Caught()
                       : RValue_Kind(&out) == VALUE_UNDEFINED ? "<undefined>"
                                                              : Text(&out);
    FREE_RValue(&out);
    return text;
  }
  std::string RoundTrip(const std::string& text) {
    RValue v;
    if (Parse(text, &v) != 0) return Caught();
    std::string again = Stringify(v);
    FREE_RValue(&v);
    return again;
  }
  static void Put(QXObjectBase* o, const char* name, RValue v, uint32_t attributes = JS_ATTR_ALL) {
    o->Add(name, v, static_cast<int>(attributes));
  }
};

TEST_F(JSONObject, ObjectIsRegistered) {
  QXObjectBase* json = Global("JSON");
  EXPECT_EQ(json, g_JSJSONObject);
  EXPECT_STREQ(json->m_className, "JSON");
  for (const char* name : {"parse", "stringify"}) {
    RValue fn;
    JS_GetOwnProperty(json, &fn, name);
    ASSERT_TRUE(JS_IsCallable(&fn));
    EXPECT_EQ(fn.flags, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
    EXPECT_EQ(JS_NumberOf(Tmp(Get(fn.pObj, "length"))), 0);
  }
}

TEST_F(JSONObject, ParseGivesScriptValues) {
  RValue v;
  ASSERT_EQ(Parse("[1, \"a\", true, null, false]", &v), 0);
  ASSERT_EQ(RValue_Kind(&v), VALUE_OBJECT);
  EXPECT_STREQ(v.pObj->m_className, "Array");
  EXPECT_EQ(JS_NumberOf(Tmp(Get(v.pObj, "length"))), 5);
  EXPECT_EQ(Get(v.pObj, "0").val, 1);
  EXPECT_EQ(GetText(v.pObj, "1"), "a");
  // true and false are the numbers 1 and 0, null is undefined.
  RValue t = Get(v.pObj, "2");
  EXPECT_EQ(RValue_Kind(&t), VALUE_REAL);
  EXPECT_EQ(t.val, 1.0);
  EXPECT_EQ(RValue_Kind(Tmp(Get(v.pObj, "3"))), VALUE_UNDEFINED);
  EXPECT_TRUE(JS_HasProperty(v.pObj, "3"));
  RValue f = Get(v.pObj, "4");
  EXPECT_EQ(RValue_Kind(&f), VALUE_REAL);
  EXPECT_EQ(f.val, 0.0);
  // Elements are configurable and writable, not enumerable.
  RValue element;
  JS_GetOwnProperty(v.pObj, &element, "0");
  EXPECT_EQ(element.flags & JS_ATTR_ALL, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
  ASSERT_EQ(Parse(" 5 ", &v), 0);
  EXPECT_EQ(RValue_Kind(&v), VALUE_REAL);
  EXPECT_EQ(v.val, 5);
  ASSERT_EQ(Parse("null", &v), 0);
  EXPECT_EQ(RValue_Kind(&v), VALUE_UNDEFINED);
  ASSERT_EQ(Parse("true", &v), 0);
  EXPECT_EQ(RValue_Kind(&v), VALUE_REAL);
  ASSERT_EQ(Parse("-1.5e3", &v), 0);
  EXPECT_EQ(v.val, -1500);
  // -0 is the tokener's integer 0.
  ASSERT_EQ(Parse("-0", &v), 0);
  EXPECT_TRUE(SameNumber(v.val, 0.0));
  ASSERT_EQ(Parse("123456789012345678901234567890", &v), 0);
  EXPECT_EQ(v.val, 1.2345678901234568e29);
  ASSERT_EQ(Parse("-12345678901234567890", &v), 0);
  EXPECT_EQ(v.val, -12345678901234567890.0);
  ASSERT_EQ(Parse("1e400", &v), 0);
  EXPECT_EQ(v.val, std::numeric_limits<double>::infinity());
  ASSERT_EQ(Parse("\"\\u00e9\\n\"", &v), 0);
  EXPECT_EQ(Text(&v), "\xC3\xA9\n");
  FREE_RValue(&v);
  ASSERT_EQ(Parse("{\"jsonKeyA\": {\"jsonKeyB\": [2]}, \"jsonKeyA\": 7}", &v), 0);
  EXPECT_EQ(Get(v.pObj, "jsonKeyA").val, 7);  // the last of a repeated key
  RValue member;
  JS_GetOwnProperty(v.pObj, &member, "jsonKeyA");
  EXPECT_EQ(member.flags, JS_ATTR_ALL);
}

// The tokener's own reading holds: it takes single quotes, trailing commas,
// NaN and Infinity, comments, words in any case and loose numbers.
TEST_F(JSONObject, ParseTakesWhatTheTokenerReads) {
  const struct {
    const char* text;
    const char* again;  // JSON.stringify of the value
  } rows[] = {
      {"'a'", "\"a\""},
      {"[1,]", "[1]"},
      {"{\"a\":1,}", "{\"a\":1}"},
      {"[NaN, Infinity, -Infinity]", "[null,null,null]"},
      {"1.", "1"},
      {"01", "1"},
      {"1e", "1"},
      {"\"a\tb\"", "\"a\\tb\""},
      {"/*c*/1", "1"},
      {"[True, FALSE, nULL]", "[1,0,null]"},
  };
  for (const auto& row : rows) EXPECT_EQ(RoundTrip(row.text), row.again) << row.text;
  RValue v;
  ASSERT_EQ(Parse("NaN", &v), 0);
  EXPECT_TRUE(std::isnan(v.val));
}

TEST_F(JSONObject, ParseRefusesWhatIsNotJSON) {
  const char* kBad = "SyntaxError: JSON.parse - error parsing input data";
  const struct {
    const char* text;
    std::string expected;
  } rows[] = {
      {"1 2", "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 2 of input"},
      {"{\"a\":1}  x", "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 9 of input"},
      {"", kBad},
      {"   ", kBad},
      {"{a:1}", kBad},
      {"[1", kBad},
      {"tru", kBad},
      {"-", kBad},
      {"[.5]", kBad},
      {"[1 2]", kBad},
      {"[1,,2]", kBad},
      {"\"\\x\"", kBad},
      {"[123456789012345678901234567890] x",
       "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 33 of input"},
  };
  for (const auto& row : rows) {
    RValue v = Num(-1);
    EXPECT_EQ(Parse(row.text, &v), 2) << row.text;
    EXPECT_EQ(Caught(), row.expected) << row.text;
  }
  // Without a text of its own: ToString of undefined is "undefined".
  RValue out;
  EXPECT_EQ(Call(Global("JSON"), "parse", {}, &out), 2);
  EXPECT_EQ(Caught(), kBad);
  EXPECT_EQ(Call(Global("JSON"), "parse", {Obj(NewObject())}, &out), 2);
  EXPECT_EQ(Caught(), "TypeError: Could not convert JSON.parse argument to string before parsing");
}

// Nesting past the parser's depth is refused with the parse's own
// SyntaxError, valid JSON as much as a text cut short; within it, the text
// parses and writes back.
TEST_F(JSONObject, DeepNestingIsASyntaxErrorNotACrash) {
  const std::string kDeep = "SyntaxError: JSON.parse - error parsing input data";
  auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  const struct {
    std::string text;
    std::string thrown;  // empty: parsed
  } rows[] = {
      {std::string(100000, '['), kDeep},
      {nested(100000), kDeep},
      {nested(1000000), kDeep},
      {nested(JS_JSON_MAX_DEPTH + 1), kDeep},
      {nested(JS_JSON_MAX_DEPTH), ""},
      {nested(400), ""},
  };
  for (const auto& row : rows) {
    RValue v;
    if (row.thrown.empty()) {
      EXPECT_EQ(RoundTrip(row.text), row.text) << row.text.size();
      continue;
    }
    EXPECT_EQ(Parse(row.text, &v), 2) << row.text.size();
    EXPECT_EQ(Caught(), row.thrown) << row.text.size();
  }
}

TEST_F(JSONObject, StringifyWritesTheLanguagesText) {
  Str quote("a\"b\\c\n\x01\xC3\xA9");
  EXPECT_EQ(Stringify(Num(1.5)), "1.5");
  EXPECT_EQ(Stringify(Num(1e21)), "1e+21");
  EXPECT_EQ(Stringify(Num(-0.0)), "0");
  EXPECT_EQ(Stringify(Num(std::nan(""))), "null");
  EXPECT_EQ(Stringify(Int32(7)), "7");
  EXPECT_EQ(Stringify(Bool(true)), "true");
  EXPECT_EQ(Stringify(Null()), "null");
  EXPECT_EQ(Stringify(quote.v), "\"a\\\"b\\\\c\\n\\u0001\xC3\xA9\"");
  // undefined is null; a function is the object of its enumerable members.
  EXPECT_EQ(Stringify(Undef()), "null");
  EXPECT_EQ(Stringify(Obj(Function(Nothing))), "{}");
  EXPECT_EQ(Stringify(Obj(Wrap(Num(3)))), "3");
  EXPECT_EQ(Stringify(Obj(Wrap(Bool(false)))), "false");
  EXPECT_EQ(RoundTrip("[1,\"a\",true,null,false,{}]"), "[1,\"a\",1,null,0,{}]");
  EXPECT_EQ(RoundTrip(" { \"strFirst\" : [ 1 , 2.25 ] , \"strSecond\" : { \"strThird\" : \"x\" } } "),
            "{\"strFirst\":[1,2.25],\"strSecond\":{\"strThird\":\"x\"}}");
}

// Every enumerable own member is written: undefined as null, a function
// and an accessor (not called) as objects; a member that is not enumerable
// is left out.
TEST_F(JSONObject, StringifyWritesEveryEnumerableMemberAndLeavesOutHiddenOnes) {
  QXObjectBase* o = NewObject();
  Put(o, "undefinedMember", Undef());
  Put(o, "functionMember", Obj(Function(Nothing)));
  Put(o, "numberMember", Num(1));
  Put(o, "hiddenMember", Num(2), JS_ATTR_WRITABLE);
  RValue holder = Obj(JS_NewAccessorHolder(true, Function(Nothing), false, nullptr));
  Put(o, "accessorMember", holder, JS_ATTR_ENUMERABLE);
  EXPECT_EQ(Stringify(Obj(o)),
            "{\"undefinedMember\":null,\"functionMember\":{},\"numberMember\":1,\"accessorMember\":{}}");
  // In arrays undefined is null too.
  RValue array;
  ASSERT_EQ(Parse("[0, 0, 0]", &array), 0);
  RValue undefined = Undef();
  JS_Object_Put(array.pObj, &undefined, "0", false);
  RValue fn = Obj(Function(Nothing));
  JS_Object_Put(array.pObj, &fn, "2", false);
  EXPECT_EQ(Stringify(array), "[null,0,{}]");
}

TEST_F(JSONObject, CyclesAndDepthThrow) {
  QXObjectBase* a = NewObject();
  QXObjectBase* b = NewObject();
  Put(a, "cycleChild", Obj(b));
  Put(b, "cycleParent", Obj(a));
  EXPECT_EQ(Stringify(Obj(a)), "TypeError: JSON.stringify : cyclic object value");
  // The same object twice side by side is no cycle.
  QXObjectBase* shared = NewObject();
  QXObjectBase* pair = NewObject();
  Put(pair, "sharedLeft", Obj(shared));
  Put(pair, "sharedRight", Obj(shared));
  EXPECT_EQ(Stringify(Obj(pair)), "{\"sharedLeft\":{},\"sharedRight\":{}}");
  // A chain deeper than the limit.
  QXObjectBase* top = NewObject();
  QXObjectBase* at = top;
  for (int i = 0; i < JS_JSON_MAX_DEPTH + 10; ++i) {
    QXObjectBase* next = NewObject();
    Put(at, "deeper", Obj(next));
    at = next;
  }
  EXPECT_EQ(Stringify(Obj(top)), "RangeError: JSON.stringify : nesting too deep");
  // An array claiming billions of elements is refused, not written.
  RValue array;
  ASSERT_EQ(Parse("[]", &array), 0);
  RValue huge = Num(4294967295.0);
  JS_Object_Put(array.pObj, &huge, "length", false);
  EXPECT_EQ(Stringify(array), "RangeError: JSON.stringify : array too long");
}

TEST_F(JSONObject, TheEnginesEncoderWritesScriptObjects) {
  QXObjectBase* o = NewObject();
  Put(o, "encodedNumber", Num(2));
  Put(o, "encodedSelf", Obj(o));
  json_object* node = EncodeObject(o);
  ASSERT_NE(node, nullptr);
  // Outside stringify the cycle becomes null and the rest stays.
  EXPECT_EQ(JS_JSONText(node), "{\"encodedNumber\":2,\"encodedSelf\":null}");
  json_object_put(node);
  // Through the encoder's hook, as the start-up installs it.
  auto* saved = g_pfnEncodeObject;
  g_pfnEncodeObject = EncodeObject;
  RValue v = Obj(o);
  node = EncodeValue(&v);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(json_object_get_type(node), json_type_object);
  EXPECT_EQ(json_object_get_double(json_object_object_get(node, "encodedNumber")), 2);
  json_object_put(node);
  g_pfnEncodeObject = saved;
  EXPECT_FALSE(g_fThrownExceptionUnwinding);
}

TEST_F(JSONObject, ParsedArraysAreArrayObjects) {
  RValue v;
  EXPECT_EQ(Parse("[[1],[]]", &v), 0);
  ASSERT_EQ(RValue_Kind(&v), VALUE_OBJECT);
  EXPECT_TRUE(JS_IsArrayObject(v.pObj));
  EXPECT_EQ(JS_ArrayLength(v.pObj), 2u);
  RValue inner;
  JS_ArrayGetElement(v.pObj, 0, &inner);
  ASSERT_EQ(RValue_Kind(&inner), VALUE_OBJECT);
  EXPECT_TRUE(JS_IsArrayObject(inner.pObj));
  EXPECT_EQ(JS_ArrayLength(inner.pObj), 1u);
  FREE_RValue(&inner);
  EXPECT_EQ(Stringify(v), "[[1],[]]");
}

}  // namespace

// One object of many members: every member is made (each new name takes a
// slot, the name table grows geometrically and searches from its low-water
// mark, so the cost is linear in the members; bench/ times it).
TEST_F(JSONObject, AnObjectOfManyMembersParsesWhole) {
  const int n = 100000;
  std::string text = "{";
  for (int i = 0; i < n; ++i) text += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":" + std::to_string(i);
  text += "}";
  RValue v;
  ASSERT_EQ(Parse(text, &v), 0);
  ASSERT_EQ(RValue_Kind(&v), VALUE_OBJECT);
  for (int i : {0, 1, n / 2, n - 1}) {
    RValue m;
    RValue_SetUnset(&m);
    EXPECT_EQ(F_JS_Object_Get(v.pObj, &m, ("m" + std::to_string(i)).c_str()), 0);
    EXPECT_EQ(JS_NumberOf(&m), i) << i;
    FREE_RValue(&m);
  }
  FREE_RValue(&v);
}

// A text past the text limit (lowered here) is refused with a RangeError;
// one at the limit is written.
TEST_F(JSONObject, StringifyRefusesATextPastTheTextLimit) {
  g_TextBytesLimit = 16;
  RValue v;
  ASSERT_EQ(Parse("[\"abcdefghijklm\"]", &v), 0);  // 18 bytes written
  EXPECT_EQ(Stringify(v), "RangeError: JSON.stringify : the result would be too long");
  ASSERT_EQ(Parse("[\"abcdefghijk\"]", &v), 0);  // 16 bytes
  EXPECT_EQ(Stringify(v), "[\"abcdefghijk\"]");
  g_TextBytesLimit = kTextBytesMax;
}

// Objects shared over and over: thirty levels of an object whose two
// members are the level below would write 2^30 values. The run accounts for
// the text as it goes and throws once past the text limit (lowered here),
// without making the rest of the tree, which the capped child could not
// hold; the engine's encoder, meeting such an object, gives no text and says
// why.
TEST_F(JSONObject, SharedObjectsPastTheTextLimitAreRefusedBeforeTheTreeIsMade) {
  QXObjectBase* below = NewObject();
  Put(below, "sharedWool", Num(1));
  QXObjectBase* second = nullptr;
  for (int level = 0; level < 30; ++level) {
    QXObjectBase* o = NewObject();
    Put(o, "sharedLeft", Obj(below));
    Put(o, "sharedRight", Obj(below));
    below = o;
    if (level == 1) second = o;
  }
  auto* saved = g_pfnEncodeObject;
  g_pfnEncodeObject = EncodeObject;
  g_TextBytesLimit = 4096;
  const bool refused = HoldsUnderAddressCapWhereItApplies(size_t(64) << 20, [&] {
    if (Stringify(Obj(below)) != "RangeError: JSON.stringify : the result would be too long") return false;
    RValue v = Obj(below);
    json_object* node = EncodeValue(&v);
    const bool none = node == nullptr && JSONEncodeRun::Over();
    json_object_put(node);
    return none;
  });
  // Within the limit the shared objects are written whole.
  const std::string whole = Stringify(Obj(second));
  g_TextBytesLimit = kTextBytesMax;
  g_pfnEncodeObject = saved;
  EXPECT_TRUE(refused);
  const std::string one = "{\"sharedLeft\":{\"sharedWool\":1},\"sharedRight\":{\"sharedWool\":1}}";
  EXPECT_EQ(whole, "{\"sharedLeft\":" + one + ",\"sharedRight\":" + one + "}");
}
