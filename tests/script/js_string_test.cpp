// js_string_test.cpp -- String objects and String.prototype's methods: UTF-16
// positions over UTF-8 texts, ES5.1 values, split with a text separator.
#include "engine/script/js_string.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_for_in.h"
#include "engine/script/js_object.h"
#include "text_objects_fixture.h"

using namespace testjs;

namespace {

class StringObjects : public TextObjectsCase {};

const RValue* Tmp(const RValue& v) { return &v; }

const char kGrin[] = "\xF0\x9F\x98\x80";       // U+1F600
const char kHigh[] = "\xED\xA0\xBD";           // lone U+D83D
const char kLow[] = "\xED\xB8\x80";            // lone U+DE00

TEST_F(StringObjects, EveryPrototypeRowIsRegisteredWithItsLength) {
  struct Row {
    const char* name;
    double length;
  } rows[] = {{"toString", 0},      {"valueOf", 0},     {"charAt", 1},       {"charCodeAt", 1},
              {"concat", 1},        {"indexOf", 1},     {"lastIndexOf", 1},  {"localeCompare", 1},
              {"match", 1},         {"replace", 2},     {"search", 1},       {"slice", 2},
              {"split", 2},         {"substring", 2},   {"toLowerCase", 0},  {"toLocaleLowerCase", 0},
              {"toUpperCase", 0},   {"toLocaleUpperCase", 0}, {"trim", 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    RValue m;
    JS_GetOwnProperty(g_JSStringPrototype, &m, r.name);
    ASSERT_TRUE(JS_IsCallable(&m));
    EXPECT_EQ(m.flags & JS_ATTR_ALL, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
    RValue length;
    JS_GetOwnProperty(m.pObj, &length, "length");
    EXPECT_EQ(Show(&length), Show(Num(r.length)));
  }
  EXPECT_STREQ(g_JSStringPrototype->m_className, "[[String]]");
  Call(StringObject("a"), "toLocaleUpperCase");
  EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
}

struct Row {
  std::string self;
  const char* method;
  const char* args;
  std::string expected;
};

TEST_F(StringObjects, MethodsCountUTF16UnitsAndGiveTheValuesOfTheStandard) {
  const std::string grin = kGrin;
  // A long text: its positions come from checkpoints, its searches go in blocks.
  const std::string far = std::string(3000, 'a') + "bc" + grin + std::string(3000, 'a');
  const Row rows[] = {
      {far, "lastIndexOf", "'bc'", "3000"},
      {far, "lastIndexOf", "'bc', 2999", "-1"},
      {far, "lastIndexOf", "'abc', 99999", "2999"},
      {far, "lastIndexOf", "'', 99999", "6004"},
      {far, "indexOf", "'bc', 2999", "3000"},
      {far, "indexOf", "'bc', 3001", "-1"},
      {far, "indexOf", "'', 99999", "6004"},
      {far, "slice", "6004", "''"},
      {far, "indexOf", "'\xF0\x9F\x98\x80" "a'", "3002"},
      {far, "substring", "3003, 2999", "'abc" + std::string(kHigh) + "'"},
      {far, "slice", "3003, -2999", "'" + std::string(kLow) + "a'"},
      {far, "charAt", "3003", "'" + std::string(kLow) + "'"},
      {kGrin, "charCodeAt", "0", "55357"},
      {kGrin, "charCodeAt", "1", "56832"},
      {kGrin, "charAt", "1", std::string("'") + kLow + "'"},
      {kGrin, "slice", "0, 1", std::string("'") + kHigh + "'"},
      {"abc", "charAt", "5", "''"},
      {"abc", "charAt", "-1", "''"},
      {"abc", "charAt", "1.7", "'b'"},
      // A position outside the text answers 0.
      {"abc", "charCodeAt", "5", "0"},
      {"abc", "charCodeAt", "-1", "0"},
      {"abc", "charCodeAt", "Infinity", "0"},
      {"abc", "indexOf", "''", "0"},
      {"abc", "indexOf", "'', 9", "3"},
      {"abc", "indexOf", "'c', 3", "-1"},
      {"abc", "indexOf", "'bcd'", "-1"},
      {"abcabc", "indexOf", "'c', 3", "5"},
      {"a\xC3\xA9 b", "indexOf", "'b'", "3"},
      {grin + "x", "indexOf", "'x'", "2"},
      {"abc", "indexOf", "", "-1"},
      {"undefined", "indexOf", "", "0"},
      {"abcabc", "lastIndexOf", "'bc'", "4"},
      {"abcabc", "lastIndexOf", "'bx'", "-1"},
      // A given position is an integer (undefined and NaN are 0); a start
      // before the text answers -1, for an empty search text too.
      {"abc", "lastIndexOf", "'a', -1", "-1"},
      {"abcabc", "lastIndexOf", "'c', undefined", "-1"},
      {"abcabc", "lastIndexOf", "'a', undefined", "0"},
      {"abcabc", "lastIndexOf", "'a', NaN", "0"},
      {"abc", "lastIndexOf", "'', -1", "-1"},
      {"abc", "lastIndexOf", "'', undefined", "0"},
      {"abc", "lastIndexOf", "'c', -Infinity", "-1"},
      {"abcabc", "lastIndexOf", "'c', Infinity", "5"},
      {"abcabc", "lastIndexOf", "'c', 4", "2"},
      {"abc", "lastIndexOf", "'', 2", "2"},
      {"abc", "slice", "-2", "'bc'"},
      {"abc", "slice", "0, Infinity", "'abc'"},
      {"abc", "slice", "2, 1", "''"},
      {"a\xEE\x80\x80" "b", "slice", "1, 2", "'\xEE\x80\x80'"},
      {std::string(kHigh) + "A", "slice", "0, 2", "'A'"},
      {std::string(kHigh) + "A", "slice", "0, 1", std::string("'") + kHigh + "'"},
      {"abc", "substring", "2, 0", "'ab'"},
      {"abc", "substring", "NaN, 2", "'ab'"},
      {"abc", "substring", "-5, 10", "'abc'"},
      {"", "concat", "1, true", "'1true'"},
      {"a", "localeCompare", "'b'", "-1"},
      {"b", "localeCompare", "'a'", "1"},
      {"a", "localeCompare", "'a'", "0"},
      {" \t\xC2\xA0x y\xE2\x80\xA9 ", "trim", "", "'x y'"},
      // Only tab, line feed, form feed, carriage return, space, U+00A0,
      // U+2028 and U+2029 are trimmed: a vertical tab, U+3000 and U+FEFF stay.
      {"\x0B\xE3\x80\x80x\xEF\xBB\xBF", "trim", "", "'\x0B\xE3\x80\x80x\xEF\xBB\xBF'"},
      {"\r\f\xE2\x80\xA8\x0Bx\x0B\n", "trim", "", "'\x0Bx\x0B'"},
      {"\xE1\x9A\x80x", "trim", "", "'\xE1\x9A\x80x'"},
      {" \n ", "trim", "", "''"},
      {"a\xC3\xA9Z", "toUpperCase", "", "'A\xC3\x89Z'"},
      {"\xC3\x80" "B", "toLowerCase", "", "'\xC3\xA0" "b'"},
      {"ab", "toString", "", "'ab'"},
      {"ab", "valueOf", "", "'ab'"},
      {"a,b,", "split", "','", "['a','b','']"},
      {",a", "split", "','", "['','a']"},
      {"", "split", "','", "['']"},
      {"", "split", "''", "[]"},
      {"abc", "split", "''", "['a','b','c']"},
      {"a,b,c", "split", "',', 2", "['a','b']"},
      {"a", "split", "", "['a']"},
      // Without a separator the whole text is the one piece, whatever the limit.
      {"a", "split", "undefined, 0", "['a']"},
      {"a,b", "split", "undefined, 1", "['a,b']"},
      {"a,b", "split", "/,/, 0", "[]"},
      {"a,b", "split", "',', NaN", "[]"},
      {"a,b", "split", "',', 4294967297", "['a']"},
      {"a", "split", "',', 0", "[]"},
      {"a::b", "split", "'::'", "['a','b']"},
      {grin + "a", "split", "''", std::string("['") + kHigh + "','" + kLow + "','a']"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.self + "." + row.method + "(" + row.args + ")");
    RValue r = Call(StringObject(row.self.c_str()), row.method, row.args);
    EXPECT_EQ(Thrown(), "<none>");
    EXPECT_EQ(Show(&r), row.expected);
  }
}

// A split limit whose conversion fails counts as 0 and throws nothing; one
// whose conversion throws ends the split with that exception.
TEST_F(StringObjects, SplitLimitThatFailsToConvertIsZero) {
  QXObjectBase* none = NewObject();
  RValue one = Num(1), d;
  JS_MakeDataDescriptor(&d, &one, JS_ATTR_ALL);
  JS_DefineOwnProperty(none, "valueOf", &d, false);
  JS_DefineOwnProperty(none, "toString", &d, false);
  for (const char* separator : {"','", "undefined"}) {
    std::vector<RValue> args = Literal(separator).List();
    args.push_back(Obj(none));
    RValue r = CallWith(StringObject("a,b"), "split", args);
    EXPECT_EQ(Thrown(), "<none>") << separator;
    EXPECT_EQ(Show(&r), std::string(separator) == "','" ? "[]" : "['a,b']") << separator;
    for (RValue& v : args) FREE_RValue(&v);
  }
  QXObjectBase* throwing = NewObject();
  RValue thrower = Obj(Function([](RValue&, CInstance*, CInstance*, int, RValue*) { JSThrowTypeError("limit"); }));
  JS_MakeDataDescriptor(&d, &thrower, JS_ATTR_ALL);
  JS_DefineOwnProperty(throwing, "valueOf", &d, false);
  std::vector<RValue> args = Literal("','").List();
  args.push_back(Obj(throwing));
  RValue r = CallWith(StringObject("a,b"), "split", args);
  EXPECT_EQ(Thrown(), "TypeError: limit");
  EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED);
  FREE_RValue(&args[0]);
}

TEST_F(StringObjects, FromCharCodePairsSurrogatesAndStopsAtZero) {
  struct FromRow {
    const char* args;
    std::string expected;
  } rows[] = {{"55357, 56832", std::string("'") + kGrin + "'"},
              // A high surrogate before anything but a low one is dropped; at the
      // end, and a low one on its own, they stay.
      {"55357, 65", "'A'"},
      {"55357, 55357, 56832", std::string("'") + kGrin + "'"},
      {"55357", std::string("'") + kHigh + "'"},
      {"56832, 65", std::string("'") + kLow + "A'"},
      {"65, 55357, 0, 66", "'A'"},
              {"65, 0, 66", "'A'"},
              {"65601", "'A'"},
              {"57344", "'\xEE\x80\x80'"},
              {"", "''"}};
  RValue ctor;
  JS_GetOwnProperty(g_JSStringPrototype, &ctor, "constructor");
  ASSERT_TRUE(JS_IsCallable(&ctor));
  for (const FromRow& row : rows) {
    SCOPED_TRACE(row.args);
    EXPECT_EQ(Show(Call(ctor.pObj, "fromCharCode", row.args)), row.expected);
  }
}

TEST_F(StringObjects, TheConstructorCalledAndConstructed) {
  RValue ctor;
  JS_GetOwnProperty(g_JSStringPrototype, &ctor, "constructor");
  auto* ref = static_cast<CScriptRef*>(ctor.pObj);
  struct CallRow {
    const char* args;
    const char* expected;
  } rows[] = {{"", "''"}, {"undefined", "'undefined'"}, {"12", "'12'"}, {"true", "'true'"}};
  for (const CallRow& row : rows) {
    std::vector<RValue> list = Literal(row.args).List();
    RValue r;
    RValue_SetUndefined(&r);
    ref->m_callCpp(r, nullptr, nullptr, static_cast<int>(list.size()), list.data());
    EXPECT_EQ(Show(&r), row.expected) << row.args;
    FREE_RValue(&r);
    for (RValue& v : list) FREE_RValue(&v);
  }
  Str ab("ab");
  RValue made;
  RValue_SetUndefined(&made);
  ref->m_construct(made, nullptr, nullptr, 1, &ab);
  ASSERT_EQ(RValue_Kind(&made), VALUE_OBJECT);
  QXObjectBase* s = made.pObj;
  EXPECT_STREQ(s->m_className, "String");
  RValue own;
  JS_GetOwnProperty(s, &own, "1");
  EXPECT_EQ(Show(&own), "'b'");
  EXPECT_EQ(own.flags & JS_ATTR_ALL, JS_ATTR_ENUMERABLE);
  FREE_RValue(&own);
  for (const char* none : {"2", "5", "01", "-1", "1.0"}) {
    JS_GetOwnProperty(s, &own, none);
    EXPECT_EQ(RValue_Kind(&own), VALUE_UNSET) << none;
  }
  JS_GetOwnProperty(s, &own, "length");
  EXPECT_EQ(Show(&own), "2");
  RValue big;
  JS_NewStringObject(&big, kGrin);
  JS_GetOwnProperty(big.pObj, &own, "length");
  EXPECT_EQ(Show(&own), "2");
  // Methods turn their this into text: another object's toString is refused,
  // and so is the prototype's own (its class name is "[[String]]").
  JS_String_prototype_toString(own, reinterpret_cast<CInstance*>(NewObject()), nullptr, 0, nullptr);
  EXPECT_EQ(Thrown(), "TypeError: NoMessage");
  for (const char* method : {"toString", "valueOf"}) {
    RValue r = Call(g_JSStringPrototype, method);
    EXPECT_EQ(Thrown(), "TypeError: NoMessage") << method;
    EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED) << method;
  }
}

TEST_F(StringObjects, CutUTF8SequencesDecodeAsReplacementCharacters) {
  // Each byte of a cut sequence is one U+FFFD unit.
  struct CutRow {
    const char* text;
    const char* method;
    const char* args;
    const char* expected;
  } rows[] = {{"a\xE2\x80", "charCodeAt", "1", "65533"},
              {"a\xE2\x80", "charCodeAt", "3", "0"},
              {"\xF0\x9F", "slice", "0", "'\xEF\xBF\xBD\xEF\xBF\xBD'"},
              {"\xC3", "toUpperCase", "", "'\xEF\xBF\xBD'"},
              {"x\xF0", "indexOf", "'x'", "0"}};
  for (const CutRow& row : rows) {
    SCOPED_TRACE(row.method);
    EXPECT_EQ(Show(Call(StringObject(row.text), row.method, row.args)), row.expected);
  }
  C_UTF16String units("a\xE2\x80", 3);
  EXPECT_EQ(units.count, 3);
  Str cut("\xE2\x82");
  EXPECT_EQ(UTF8_get_U16_at_pos(&cut, 1), 0xFFFDu);
  EXPECT_EQ(UTF8_get_U16_at_pos(&cut, 2), 0u);
}

// Reading every position of a long text, in any order, decodes the text a
// bounded number of times: a for-in over a String object reading each index,
// an index loop forwards and backwards, charAt and charCodeAt in a loop,
// short slices and substrings along it, indexOf and lastIndexOf from each
// match on, two texts read in turn, and
// a primitive text boxed for each read (as the interpreter boxes it for an
// index or a method call). Each answer is the unit the whole view has there.
TEST_F(StringObjects, ReadingEveryPositionOfALongTextCostsItsLengthNotItsSquare) {
  std::string text;
  while (text.size() < 60000) text += std::string("ab\xC3\xA9") + kGrin + "\xE2\x82\xAC" + "\xE2\x82" + "z";
  const C_UTF16String whole(text.c_str());
  const int n = whole.count;
  ASSERT_GT(n, 30000);
  auto unitText = [&](int i) { return "'" + JS_UTF16ToUTF8(&whole.units[i], 1) + "'"; };
  Str primitive(text.c_str());
  RValue boxed;
  RValue_SetUndefined(&boxed);
  ASSERT_EQ(F_JS_ToObject(&boxed, &primitive), 0);
  QXObjectBase* o = Keep(boxed).pObj;
  // Bounded per read: about one stride of the text, plus one pass for the
  // position table of each text the reads go through.
  const uint64_t bound = uint64_t(n) * 80;
  // One way of reading: every answer right, the work within the bound.
  auto reads = [&](const char* what, const std::function<int()>& wrongAnswers) {
    SCOPED_TRACE(what);
    g_JSStringPositionSteps = 0;
    EXPECT_EQ(wrongAnswers(), 0);
    EXPECT_LT(g_JSStringPositionSteps, bound);
  };
  auto index = [&](int i) {
    RValue v;
    JS_GetOwnProperty(o, &v, std::to_string(i).c_str());
    const bool wrong = Show(&v) != unitText(i);
    FREE_RValue(&v);
    return wrong;
  };
  reads("index forwards", [&] {
    int wrong = 0;
    for (int i = 0; i < n; ++i) wrong += index(i);
    return wrong;
  });
  reads("index backwards", [&] {
    int wrong = 0;
    for (int i = n - 1; i >= 0; --i) wrong += index(i);
    return wrong;
  });
  reads("for-in", [&] {
    RValue iterator;
    RValue_SetUndefined(&iterator);
    F_JSForInIterator(iterator, nullptr, nullptr, 1, &boxed);
    int listed = 0, wrong = 0;
    for (;;) {
      RValue name;
      RValue_SetUndefined(&name);
      F_JSForInIteratorGetNext(name, nullptr, nullptr, 1, &iterator);
      if (RValue_Kind(&name) != VALUE_STRING) break;
      RValue v;
      RValue_SetUndefined(&v);
      EXPECT_EQ(F_JS_Object_Get(o, &v, JS_StringText(&name)), 0);
      wrong += Show(&v) != unitText(listed++);
      FREE_RValue(&v);
      FREE_RValue(&name);
    }
    F_JSForInIteratorDelete(iterator, nullptr, nullptr, 1, &iterator);
    return wrong + (listed != n);
  });
  reads("charAt and charCodeAt", [&] {
    int wrong = 0;
    for (int i = 0; i < n; i += 7) {
      wrong += Show(Call(o, "charAt", std::to_string(i))) != unitText(i);
      wrong += Show(Call(o, "charCodeAt", std::to_string(i))) != std::to_string(whole.units[i]);
    }
    wrong += Show(Call(o, "charAt", std::to_string(n))) != "''";
    return wrong + (Show(Call(o, "charCodeAt", std::to_string(n))) != "0");
  });
  reads("one-unit slices and substrings", [&] {
    int wrong = 0;
    for (int i = 0; i < n; i += 5) {
      wrong += Show(Call(o, "substring", std::to_string(i + 1) + ", " + std::to_string(i))) != unitText(i);
      wrong += Show(Call(o, "slice", std::to_string(i) + ", " + std::to_string(i + 1))) != unitText(i);
    }
    return wrong;
  });
  reads("indexOf going on after each match", [&] {
    int wrong = 0, found = 0, zeds = 0;
    for (int i = 0; i < n; ++i) zeds += whole.units[i] == 'z';
    for (double at = -1;; ++found) {
      at = JS_NumberOf(Tmp(Call(o, "indexOf", "'z', " + std::to_string(int(at) + 1))));
      if (at < 0) break;
      wrong += whole.units[int(at)] != 'z';
    }
    return wrong + (found != zeds);
  });
  reads("lastIndexOf going back from each match", [&] {
    int wrong = 0, found = 0, zeds = 0;
    for (int i = 0; i < n; ++i) zeds += whole.units[i] == 'z';
    for (double at = n;; ++found) {
      at = JS_NumberOf(Tmp(Call(o, "lastIndexOf", "'z', " + std::to_string(int(at) - 1))));
      if (at < 0) break;
      wrong += whole.units[int(at)] != 'z';
    }
    return wrong + (found != zeds);
  });
  // Two long texts read in turn keep a table each.
  Str other((text + "!").c_str());
  RValue otherBoxed;
  RValue_SetUndefined(&otherBoxed);
  ASSERT_EQ(F_JS_ToObject(&otherBoxed, &other), 0);
  QXObjectBase* p = Keep(otherBoxed).pObj;
  reads("two texts read in turn", [&] {
    int wrong = 0;
    for (int i = 0; i < n; i += 3) {
      wrong += Show(Call(o, "charAt", std::to_string(i))) != unitText(i);
      wrong += Show(Call(p, "charAt", std::to_string(i))) != unitText(i);
    }
    return wrong;
  });
  // A box shares its text and counts its length from the table.
  reads("a box for each read", [&] {
    int wrong = 0;
    for (int i = 0; i < n; i += 3) {
      RValue box;
      RValue_SetUndefined(&box);
      if (F_JS_ToObject(&box, &primitive) != 0) return wrong + 1;
      RValue own, length;
      JS_DefaultGetOwnProperty(box.pObj, &own, "[[PrimitiveValue]]");
      wrong += own.pRefString != primitive.v.pRefString;
      FREE_RValue(&own);
      JS_GetOwnProperty(box.pObj, &length, "length");
      wrong += Show(&length) != std::to_string(n);
      JS_GetOwnProperty(box.pObj, &own, std::to_string(i).c_str());
      wrong += Show(&own) != unitText(i);
      FREE_RValue(&own);
    }
    return wrong;
  });
}

// A long text that only its position table still holds is let go by the
// next lookup of a position in another text.
TEST_F(StringObjects, ATextOnlyItsPositionTableHoldsIsLetGoAtTheNextLookup) {
  RValue first;
  RValue_SetUndefined(&first);
  QXCreateString(&first, std::string(size_t(1) << 20, 'a').c_str());
  EXPECT_EQ(UTF8_get_U16_at_pos(&first, 5), uint32_t('a'));
  FREE_RValue(&first);
  const int64_t held = MemoryManager::m_InUse;
  Str second(std::string(1000, 'b').c_str());
  EXPECT_EQ(UTF8_get_U16_at_pos(&second, 999), uint32_t('b'));
  EXPECT_LT(MemoryManager::m_InUse, held - (int64_t(1) << 19));
}

}  // namespace

// concat, an array's join and the case mappings (a letter's other case
// may take more bytes) refuse a text past the text limit (lowered here)
// with a RangeError naming the method; one at the limit is made.
TEST_F(StringObjects, ConcatJoinAndCaseMappingRefuseTextsPastTheTextLimit) {
  g_TextBytesLimit = 8;
  struct Row {
    QXObjectBase* self;
    const char* method;
    const char* args;
    const char* expected;  // the text made, or the exception
  } rows[] = {
      {StringObject("abcd"), "concat", "'ef', 'gh'", "'abcdefgh'"},
      {StringObject("abcd"), "concat", "'ef', 'ghi'", "RangeError: String.prototype.concat : the result would be too long"},
      {Lit("['abc', 'de']").pObj, "join", "'---'", "'abc---de'"},
      {Lit("['abc', 'de']").pObj, "join", "'----'", "RangeError: Array.prototype.join : the result would be too long"},
      {StringObject("abcdefgh"), "toUpperCase", "", "'ABCDEFGH'"},
      // U+0250 takes two bytes, its capital U+2C6F three.
      {StringObject("\xC9\x90\xC9\x90"), "toUpperCase", "", "'\xE2\xB1\xAF\xE2\xB1\xAF'"},
      {StringObject("\xC9\x90\xC9\x90\xC9\x90"), "toUpperCase", "",
       "RangeError: String.prototype.toUpperCase : the result would be too long"},
  };
  for (const Row& r : rows) {
    RValue v = Call(r.self, r.method, r.args);
    std::string thrown = Thrown();
    EXPECT_EQ(thrown == "<none>" ? Show(&v) : thrown, r.expected) << r.method << "(" << r.args << ")";
  }
  g_TextBytesLimit = kTextBytesMax;
}

// split refuses to make more pieces than the piece limit (lowered here),
// with a RangeError that names the limit, whatever the separator; a split
// whose own limit stops it in time is made.
TEST_F(StringObjects, SplitRefusesMorePiecesThanThePieceLimit) {
  g_SplitPiecesLimit = 3;
  struct Row {
    const char* text;
    const char* args;
    const char* expected;  // the pieces, or the exception
  } rows[] = {
      {"abc", "''", "['a','b','c']"},
      {"abcd", "''", "RangeError: String.prototype.split : the result would have more than 3 pieces"},
      {"abcd", "'', 3", "['a','b','c']"},
      {"a,b,c", "','", "['a','b','c']"},
      {"a,b,c,", "','", "RangeError: String.prototype.split : the result would have more than 3 pieces"},
      {"a,b,c,d", "',', 2", "['a','b']"},
      {"a1b2c", "/\\d/", "['a','b','c']"},
      {"a1b2c3d", "/\\d/", "RangeError: String.prototype.split : the result would have more than 3 pieces"},
      {"a1b2c", "/(\\d)/", "RangeError: String.prototype.split : the result would have more than 3 pieces"},
  };
  for (const Row& r : rows) {
    RValue v = Call(StringObject(r.text), "split", r.args);
    std::string thrown = Thrown();
    EXPECT_EQ(thrown == "<none>" ? Show(&v) : thrown, r.expected) << r.text << ".split(" << r.args << ")";
  }
  g_SplitPiecesLimit = kSplitPiecesMax;
  // At the real limit the text of one piece more is refused before any
  // piece is made.
  const std::string text(size_t{kSplitPiecesMax} + 1, 'x');
  Call(StringObject(text.c_str()), "split", "''");
  EXPECT_EQ(Thrown(), "RangeError: String.prototype.split : the result would have more than 4194304 pieces");
}
