// js_regexp_test.cpp -- RegExp objects over PCRE: construction and flags,
// exec, test, the String methods match, search, replace and split (byte
// positions), sized match vectors and the backtracking limits.
#include "engine/script/js_regexp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/console.h"
#include "text_objects_fixture.h"

using namespace testjs;

namespace {

class RegExps : public TextObjectsCase {
 protected:
  QXObjectBase* Re(const std::string& literal) {
    RValue v = Keep(Lit(literal));
    EXPECT_EQ(RValue_Kind(&v), VALUE_OBJECT) << literal << " " << Thrown();
    return v.pObj;
  }
  std::string Member(QXObjectBase* o, const char* name) {
    RValue v;
    EXPECT_EQ(F_JS_Object_Get(o, &v, name), 0);
    std::string s = Show(&v);
    FREE_RValue(&v);
    return s;
  }
};

TEST_F(RegExps, PrototypeAndConstructorRowsAreRegistered) {
  struct Row {
    const char* name;
    const char* length;
  } rows[] = {{"toString", "0"}, {"exec", "1"}, {"test", "1"}, {"constructor", "2"}};
  for (const Row& r : rows) {
    RValue m;
    JS_GetOwnProperty(g_JSRegExpPrototype, &m, r.name);
    ASSERT_TRUE(JS_IsCallable(&m)) << r.name;
    EXPECT_EQ(Member(m.pObj, "length"), r.length) << r.name;
  }
  QXObjectBase* rx = Re("/a/gm");
  EXPECT_EQ(Member(rx, "source"), "'a'");
  EXPECT_EQ(Member(rx, "global"), "true");
  EXPECT_EQ(Member(rx, "ignoreCase"), "false");
  EXPECT_EQ(Member(rx, "multiline"), "true");
  EXPECT_EQ(Member(rx, "lastIndex"), "0");
  RValue own;
  JS_GetOwnProperty(rx, &own, "lastIndex");
  EXPECT_EQ(own.flags & JS_ATTR_ALL, JS_ATTR_WRITABLE);
  EXPECT_EQ(Show(Call(rx, "toString")), "'/a/gm'");
}

TEST_F(RegExps, ConstructionChecksFlagsAndPatterns) {
  struct Row {
    const char* args;
    const char* thrown;
  } rows[] = {{"'a', 'gg'", "SyntaxError: malformed flags in RegExp"},
              {"'a', 'y'", "SyntaxError: malformed flags in RegExp"},
              {"'('", "SyntaxError: missing )"},
              {"/a/g, 'i'", "TypeError: flags is not undefined at RegExp construction"}};
  for (const Row& row : rows) {
    std::vector<RValue> list = Literal(row.args).List();
    RValue r = Num(1);
    JS_RegExp(r, nullptr, nullptr, static_cast<int>(list.size()), list.data());
    EXPECT_EQ(Thrown(), row.thrown) << row.args;
    EXPECT_EQ(Show(&r), "1");
    for (RValue& v : list) FREE_RValue(&v);
  }
  RValue from = Lit("/a\\/b/gi"), copy;
  RValue_SetUndefined(&copy);
  F_JSRegExpCall(copy, nullptr, nullptr, 1, &from);
  EXPECT_EQ(Show(Call(copy.pObj, "toString")), "'/a\\/b/gi'");
  RValue none;
  RValue_SetUndefined(&none);
  JS_RegExp(none, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(Show(Call(none.pObj, "toString")), "'//'");
}

TEST_F(RegExps, ExecMovesLastIndexOnlyWhenGlobal) {
  QXObjectBase* g = Re("/b/g");
  RValue first = Call(g, "exec", "'abab'");
  EXPECT_EQ(Show(&first), "['b']");
  EXPECT_EQ(Member(first.pObj, "index"), "1");
  EXPECT_EQ(Member(first.pObj, "input"), "'abab'");
  EXPECT_EQ(Member(g, "lastIndex"), "2");
  EXPECT_EQ(Member(Call(g, "exec", "'abab'").pObj, "index"), "3");
  EXPECT_EQ(Member(g, "lastIndex"), "4");
  EXPECT_EQ(Show(Call(g, "exec", "'abab'")), "null");
  EXPECT_EQ(Member(g, "lastIndex"), "0");
  // Groups that take no part are undefined.
  RValue groups = Call(Re("/(a)(x)?/"), "exec", "'ab'");
  EXPECT_EQ(Show(&groups), "['a','a',undefined]");
  // A group before the last one that took part reads as the empty text.
  EXPECT_EQ(Show(Call(Re("/(x)?(a)/"), "exec", "'a'")), "['a','','a']");
  EXPECT_EQ(Member(groups.pObj, "length"), "3");
  QXObjectBase* plain = Re("/a/");
  EXPECT_EQ(Show(Call(plain, "test", "'ba'")), "true");
  EXPECT_EQ(Member(plain, "lastIndex"), "0");
  QXObjectBase* gt = Re("/a/g");
  EXPECT_EQ(Show(Call(gt, "test", "'ba'")), "true");
  EXPECT_EQ(Member(gt, "lastIndex"), "2");
  EXPECT_EQ(Show(Call(Re("/A/i"), "test", "'a'")), "true");
  EXPECT_EQ(Show(Call(Re("/^b/m"), "test", "'a\nb'")), "true");
  // A failed search is tried again from each later offset: an anchor to
  // the start of the search matches at the first offset it fits.
  QXObjectBase* anchored = Re("/\\Ga/");
  RValue found = Call(anchored, "exec", "'ba'");
  EXPECT_EQ(Show(&found), "['a']");
  EXPECT_EQ(Member(found.pObj, "index"), "1");
  EXPECT_EQ(Show(Call(anchored, "test", "'bba'")), "true");
  EXPECT_EQ(Show(Call(Re("/\\Gb|a\\Gx/"), "exec", "'aab'")), "['b']");
  EXPECT_EQ(Show(Call(Re("/\\Ga/"), "exec", "'bbb'")), "null");
  // Positions are byte offsets.
  EXPECT_EQ(Member(Call(Re("/b/"), "exec", "'\xC3\xA9" "b'").pObj, "index"), "2");
}

TEST_F(RegExps, ExecOnThePrototypePrintsTheNullErrorAndGivesNull) {
  TErrStreamConsole console;
  tagIConsole* saved = dbg_csol;
  dbg_csol = &console;
  Str ab("ab");
  RValue r;
  RValue_SetUndefined(&r);
  JS_RegExp_prototype_exec(r, reinterpret_cast<CInstance*>(g_JSRegExpPrototype), nullptr, 1, &ab);
  dbg_csol = saved;
  EXPECT_EQ(Show(&r), "null");
  EXPECT_STREQ(console.Text(), "PCRE_ERROR_NULL error\n");
  JS_RegExp_prototype_exec(r, reinterpret_cast<CInstance*>(NewObject()), nullptr, 1, &ab);
  EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

// A PCRE failure the layer has no name for prints "unkown error" from exec,
// test, match, replace and split, and "unknown error" from search; each
// counts as no match. A compiled pattern whose magic word is byte-swapped
// makes PCRE answer such a failure (its endianness error).
TEST_F(RegExps, AnUnlistedPcreFailurePrintsTheConsoleLineOfItsCaller) {
  struct Row {
    bool onString;  // a String method with the RegExp as its argument
    const char* method;
    const char* line;
    const char* result;
  } rows[] = {{false, "exec", "unkown error\n", "null"},    {false, "test", "unkown error\n", "false"},
              {true, "match", "unkown error\n", "null"},    {true, "replace", "unkown error\n", "'ab'"},
              {true, "split", "unkown error\n", "['ab']"},  {true, "search", "unknown error\n", "-1"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.method);
    QXObjectBase* rx = Re("/b/");
    ASSERT_NE(rx->m_pRegex, nullptr);
    auto* magic = static_cast<unsigned char*>(rx->m_pRegex);
    std::swap(magic[0], magic[3]);
    std::swap(magic[1], magic[2]);
    std::string line;
    RValue r;
    {
      TErrStreamConsole console;
      tagIConsole* saved = dbg_csol;
      dbg_csol = &console;
      if (row.onString) {
        std::vector<RValue> args = {JS_ObjectValue(rx)};
        RValue x;
        RValue_SetUndefined(&x);
        QXCreateString(&x, "x");
        if (strcmp(row.method, "replace") == 0) args.push_back(x);
        r = CallWith(StringObject("ab"), row.method, args);
        FREE_RValue(&x);
      } else {
        r = Call(rx, row.method, "'ab'");
      }
      dbg_csol = saved;
      line = console.Text() ? console.Text() : "";
    }
    std::swap(magic[0], magic[3]);
    std::swap(magic[1], magic[2]);
    EXPECT_EQ(Thrown(), "<none>");
    EXPECT_EQ(line, row.line);
    EXPECT_EQ(Show(&r), row.result);
  }
}

struct Row {
  const char* self;
  const char* method;
  const char* args;
  const char* expected;
};

TEST_F(RegExps, StringMethodsMatchSearchReplaceAndSplit) {
  const Row rows[] = {
      {"ab", "search", "/b/", "1"},
      {"ab", "search", "'b'", "1"},
      {"ab", "search", "/x/", "-1"},
      {"\xC3\xA9" "b", "search", "/b/", "2"},
      {"abab", "match", "/b/g", "['b','b']"},
      {"x", "match", "/y/g", "null"},
      {"ab", "match", "/(a)/", "['a','a']"},
      {"aaa", "match", "/a*?/g", "['','','','']"},
      {"aaa", "replace", "/a/g, 'b'", "'bbb'"},
      {"abc", "replace", "/x/g, 'y'", "'abc'"},
      {"abc", "replace", "/x/, 'y'", "'abc'"},
      {"abc", "replace", "'b', '$&|$`|$\\''", "'ab|a|cc'"},
      {"abc", "replace", "'b', '$$'", "'a$c'"},
      {"abc", "replace", "'b', 'x$'", "'ax$c'"},
      {"abc", "replace", "'', 'x'", "'xabc'"},
      {"", "replace", "'', 'x'", "'x'"},
      {"abc", "replace", "'b', '$1'", "'a$1c'"},
      {"abc", "replace", "/(b)/, '[$1]'", "'a[b]c'"},
      // A dollar sign and a digit name a pair of the match, $0 the whole
      // of it; past the pairs the match reported they give nothing, and two
      // digits are one number only when it reported ten pairs or more.
      {"abc", "replace", "/(b)/, '$2$0'", "'abc'"},
      {"abc", "replace", "/(b)/, '[$5]'", "'a[]c'"},
      {"abc", "replace", "/(b)/, '[$12]'", "'a[b2]c'"},
      {"ab", "replace", "/(a)(x)?/, '[$2|$1]'", "'[|a]b'"},
      {"abcdefghij", "replace", "/(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)/, '[$10|$01]'", "'[j|a]'"},
      {"abcdefghi", "replace", "/(a)(b)(c)(d)(e)(f)(g)(h)(i)/, '[$10]'", "'[]'"},
      {"abcdefgh", "replace", "/(a)(b)(c)(d)(e)(f)(g)(h)/, '[$10]'", "'[a0]'"},
      {"ab", "search", "/\\Gb/", "1"},
      {"ab", "replace", "/\\Gb/, 'x'", "'ax'"},
      {"abc", "replace", "/(x)?b/, '<$1>'", "'a<>c'"},
      {"aXbX", "replace", "/x/gi, '-'", "'a-b-'"},
      {"abc", "replace", "/(?:)/g, '-'", "'-a-b-c-'"},
      {"ax1b", "split", "/x(\\d)/", "['a','1','b']"},
      {"", "split", "/x/", "['']"},
      {"", "split", "/(?:)/", "[]"},
      {"abc", "split", "/(?:)/", "['a','b','c']"},
      {"ab", "split", "/$/", "['ab']"},
      {"a1b2c", "split", "/\\d/, 2", "['a','b']"},
      {"a1b2c", "split", "/(\\d)/, 2", "['a','1']"},
      {"A<B>bold</B>and<CODE>coded</CODE>", "split", "/<(\\/)?([^<>]+)>/",
       "['A','','B','bold','/','B','and','','CODE','coded','/','CODE','']"},
      {"bxc", "split", "/x(a)?/", "['b','c']"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.self) + "." + row.method + "(" + row.args + ")");
    RValue r = Call(StringObject(row.self), row.method, row.args);
    EXPECT_EQ(Thrown(), "<none>");
    EXPECT_EQ(Show(&r), row.expected);
  }
}

TEST_F(RegExps, GlobalReplaceReplacesEveryMatchAndManyGroupsFit) {
  std::string many(250, 'a');
  RValue r = Call(StringObject(many.c_str()), "replace", "/a/g, 'b'");
  EXPECT_EQ(Show(&r), "'" + std::string(250, 'b') + "'");
  // Forty groups: the match vector is sized for all of them.
  std::string pattern, subject;
  for (int i = 0; i < 40; ++i) {
    pattern += "(" + std::string(1, char('a' + i % 26)) + ")";
    subject += char('a' + i % 26);
  }
  QXObjectBase* rx = Re("/" + pattern + "/");
  RValue m = Call(rx, "exec", "'" + subject + "'");
  ASSERT_EQ(RValue_Kind(&m), VALUE_OBJECT);
  EXPECT_EQ(Member(m.pObj, "length"), "41");
  EXPECT_EQ(Member(m.pObj, "40"), "'n'");
  std::vector<RValue> list{Obj(rx)};
  QXCreateString(&list.emplace_back(), "$40$39");
  RValue replaced = CallWith(StringObject(subject.c_str()), "replace", list);
  EXPECT_EQ(Show(&replaced), "'nm'");
  FREE_RValue(&list[1]);
  RValue pieces = Call(StringObject(("x" + subject + "y").c_str()), "split", "/" + pattern + "/");
  EXPECT_EQ(Member(pieces.pObj, "length"), "42");
  EXPECT_EQ(Member(pieces.pObj, "41"), "'y'");
}

std::vector<std::string> g_replaceCalls;

void Replacer(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  std::string call;
  for (int i = 0; i < argc; ++i) call += (i ? "|" : "") + Show(&args[i]);
  g_replaceCalls.push_back(call);
  QXCreateString(&result, "<>");
}

TEST_F(RegExps, AReplacementFunctionGetsGroupsOffsetAndSubject) {
  g_replaceCalls.clear();
  QXObjectBase* rx = Re("/(a)(z)?/g");
  std::vector<RValue> list{Obj(rx), Obj(JS_SetupFunction(Replacer, 1, false))};
  RValue r = CallWith(StringObject("xaya"), "replace", list);
  EXPECT_EQ(Show(&r), "'x<>y<>'");
  // The pairs each match reported: a group after the last one that took
  // part is left out, one before it is the empty text.
  EXPECT_EQ(g_replaceCalls, (std::vector<std::string>{"'a'|'a'|1|'xaya'", "'a'|'a'|3|'xaya'"}));
  g_replaceCalls.clear();
  std::vector<RValue> inner{Obj(Re("/(z)?(a)/")), list[1]};
  EXPECT_EQ(Show(CallWith(StringObject("xa"), "replace", inner)), "'x<>'");
  EXPECT_EQ(g_replaceCalls, (std::vector<std::string>{"'a'|''|'a'|1|'xa'"}));
  g_replaceCalls.clear();
  Str pattern("y");
  std::vector<RValue> text{pattern.v, list[1]};
  EXPECT_EQ(Show(CallWith(StringObject("xyz"), "replace", text)), "'x<>z'");
  EXPECT_EQ(g_replaceCalls, (std::vector<std::string>{"'y'|1|'xyz'"}));
  g_replaceCalls.clear();
}

TEST_F(RegExps, BacktrackingLimitsThrowARangeError) {
  const std::string subject = "'" + std::string(30, 'a') + "!'";
  g_JSRegExpMatchLimit = 100000;
  for (const char* method : {"exec", "test"}) {
    Call(Re("/(a+)+$/"), method, subject);
    EXPECT_EQ(Thrown(), "RangeError: RegExp match too complex: backtracking limit reached") << method;
  }
  Call(StringObject(subject.c_str()), "replace", "/(a+)+$/g, 'x'");
  EXPECT_EQ(Thrown(), "RangeError: RegExp match too complex: backtracking limit reached");
  g_JSRegExpMatchLimit = JS_REGEXP_DEFAULT_MATCH_LIMIT;
  g_JSRegExpRecursionLimit = 50;
  std::string ab;
  for (int i = 0; i < 200; ++i) ab += "ab";
  Call(Re("/(a|b)*c/"), "test", "'" + ab + "c'");
  EXPECT_EQ(Thrown(), "RangeError: RegExp match too complex: backtracking limit reached");
  g_JSRegExpRecursionLimit = JS_REGEXP_DEFAULT_RECURSION_LIMIT;
  EXPECT_EQ(Show(Call(Re("/(a|b)*c/"), "test", "'" + ab + "c'")), "true");
}

void Brackets(RValue& result, CInstance*, CInstance*, int, RValue*) { QXCreateString(&result, "<>"); }

// A subject as a value (no literal quoting, any length).
RValue Subject(const std::string& text) {
  RValue v;
  RValue_SetUndefined(&v);
  QXCreateString(&v, text.c_str());
  return v;
}

std::string Repeated(const std::string& unit, size_t times) {
  std::string s;
  s.reserve(unit.size() * times);
  for (size_t i = 0; i < times; ++i) s += unit;
  return s;
}

// A pattern that backtracks at every start position of a long subject: the
// library's own limit counts from each position afresh and never trips, the
// call's budget does, for every method that matches.
TEST_F(RegExps, ACallsBudgetCoversEveryStartPositionAndEveryMatch) {
  const std::string hostile = Repeated(std::string(20, 'a') + "c", 1000);
  const uint64_t budget = JS_REGEXP_DEFAULT_STEP_BUDGET + JS_REGEXP_STEPS_PER_BYTE * hostile.size();
  struct Row {
    const char* method;
    const char* pattern;
    bool onString;  // a String method (else the RegExp's own)
  } rows[] = {{"test", "/(a+)+b/", false},  {"exec", "/(a+)+b/g", false}, {"match", "/(a+)+b/g", true},
              {"search", "/(a+)+b/", true}, {"replace", "/(a+)+b/g", true}, {"split", "/(a+)+b/", true}};
  for (const Row& r : rows) {
    g_JSRegExpStepsSpent = 0;
    std::vector<RValue> list{Subject(hostile)};
    if (r.onString) {
      FREE_RValue(&list[0]);
      list[0] = Obj(Re(r.pattern));
      if (std::string(r.method) == "replace") list.push_back(Subject("x"));
      CallWith(StringObject(hostile.c_str()), r.method, list);
    } else {
      CallWith(Re(r.pattern), r.method, list);
    }
    EXPECT_EQ(Thrown(), "RangeError: RegExp match too complex: backtracking limit reached") << r.method;
    EXPECT_LE(g_JSRegExpStepsSpent, budget) << r.method;
    EXPECT_GT(g_JSRegExpStepsSpent, budget / 2) << r.method;
    for (RValue& v : list)
      if (RValue_Kind(&v) == VALUE_STRING) FREE_RValue(&v);
  }
}

// Patterns that walk the subject once cost steps in proportion to it: one
// budget spans the whole global walk (at least a step a match), 10 times the
// subject costs at most 12 times the steps, and a megabyte stays within.
TEST_F(RegExps, APatternThatWalksTheSubjectOnceCostsStepsLinearInItsLength) {
  struct Row {
    const char* method;
    const char* pattern;
    const char* unit;
  } rows[] = {{"replace", "/a/g", "a"},        {"match", "/\\w+/g", "word "}, {"split", "/,/", "x,"},
              {"replace", "/(\\d+)-/g", "12-"}, {"match", "/b/g", "aaab"}};
  for (const Row& r : rows) {
    uint64_t steps[2] = {0, 0};
    for (int scale = 0; scale < 2; ++scale) {
      const size_t times = (scale ? 100000 : 10000) / strlen(r.unit);
      const std::string subject = Repeated(r.unit, times);
      std::vector<RValue> list{Obj(Re(r.pattern))};
      if (std::string(r.method) == "replace") list.push_back(Subject("<$&>"));
      CallWith(StringObject(subject.c_str()), r.method, list);
      EXPECT_EQ(Thrown(), "<none>") << r.method << " " << r.pattern;
      steps[scale] = g_JSRegExpStepsSpent;
      EXPECT_GE(steps[scale], times) << r.method << " " << r.pattern;
      if (list.size() > 1) FREE_RValue(&list[1]);
    }
    EXPECT_LE(steps[1], 12 * steps[0]) << r.method << " " << r.pattern;
  }
  const std::string mega(1 << 20, 'a');
  std::vector<RValue> list{Obj(Re("/a/g")), Subject("b")};
  RValue r = CallWith(StringObject(mega.c_str()), "replace", list);
  EXPECT_EQ(Thrown(), "<none>");
  EXPECT_EQ(Show(&r).size(), mega.size() + 2);
  FREE_RValue(&list[1]);
}

// What replace and split would make is counted before it is made: a result
// past the text limit is a RangeError, never gigabytes built.
TEST_F(RegExps, ReplaceAndSplitResultsPastTheTextLimitAreRangeErrors) {
  const std::string xs(50000, 'x');
  std::string es;
  for (int i = 0; i < 50000; ++i) es += "\xC3\xA9";
  struct Row {
    const std::string* subject;
    const char* method;
    const char* pattern;
    const char* with;  // replace's template, or null for split
    const char* refusal;
  } rows[] = {
      {&xs, "replace", "/a*?/g", "$`$'", "RangeError: String.prototype.replace : the result would be too long"},
      {&es, "replace", "/a*?/g", "$`$'", "RangeError: String.prototype.replace : the result would be too long"},
      {&xs, "replace", "/x/g", "$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&", nullptr},
      {&xs, "split", "/x(?=(x*))/", nullptr, "RangeError: String.prototype.split : the result would be too long"},
  };
  g_TextBytesLimit = 1 << 20;
  for (const Row& r : rows) {
    std::vector<RValue> list{Obj(Re(r.pattern))};
    if (r.with) list.push_back(Subject(r.with));
    CallWith(StringObject(r.subject->c_str()), r.method, list);
    EXPECT_EQ(Thrown(), r.refusal ? r.refusal : "<none>") << r.method << " " << r.pattern << " " << r.subject->size();
    if (r.with) FREE_RValue(&list[1]);
  }
  // A replacement function's texts are counted as they come.
  std::vector<RValue> list{Obj(Re("/x/g")), Obj(JS_SetupFunction(Brackets, 1, false))};
  g_TextBytesLimit = 50000;
  CallWith(StringObject(xs.c_str()), "replace", list);  // "<>" for each "x": twice the subject
  EXPECT_EQ(Thrown(), "RangeError: String.prototype.replace : the result would be too long");
  g_TextBytesLimit = kTextBytesMax;
}

}  // namespace
