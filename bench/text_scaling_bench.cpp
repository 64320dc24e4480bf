// text_scaling_bench.cpp -- the cost of script text built-ins against the
// size of their input, each measured at N and at 10 N in one run:
// - a global RegExp replace ("<$&>" around every word) of a 100 KB and a
//   1 MB subject, beside a plain loop doing the same replacement by hand;
// - JSON.parse of one object of 100,000 and of 1,000,000 members, beside
//   the JSON library's own parse of the same text (the tree alone);
// - the backtracking pattern that had no overall bound, on 21,000
//   characters: refused by the call's budget.
// Each reports "x10", the time at 10 N over the time at N (linear cost is
// near 10), and "vs_plain", the time at 10 N over the plain floor's. Each
// checks its result, so a scene that stopped doing its work is an error.
#include <benchmark/benchmark.h>
#include <json-c/json.h>

#include <chrono>
#include <cstring>
#include <string>

#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/script/js_array.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_json.h"
#include "engine/script/js_regexp.h"
#include "engine/script/js_standard.h"
#include "engine/script/js_string.h"
#include "engine/script/script_layer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void SetUpTextObjects() {
  g_fSuppressErrors = true;
  ScriptLayer_Install();
  JS_ArrayObjectSetup();
  JS_StringSetup();
  JS_RegExpObjectSetup();
}

// Frees the script objects no longer reachable, as a frame's collection
// would (the text objects' prototypes among them: the RegExp scenes set
// them up afresh and leave their few objects a call to the end).
void DropObjects() {
  const bool collecting = g_fJSGarbageCollection;
  g_fJSGarbageCollection = true;
  MarkAndSweep(nullptr);
  g_fJSGarbageCollection = collecting;
}

RValue TextValue(const std::string& text) {
  RValue v;
  RValue_SetUndefined(&v);
  QXCreateString(&v, text.c_str());
  return v;
}

std::string TextOf(const RValue& v) {
  return RValue_Kind(&v) == VALUE_STRING && v.pRefString && v.pRefString->m_thing ? v.pRefString->m_thing : "";
}

std::string Words(size_t bytes) {
  std::string s;
  s.reserve(bytes);
  while (s.size() + 6 <= bytes) s += "word5 ";
  return s;
}

// subject.replace(/\w+/g, "<$&>"); the result's size, 0 after a throw.
size_t ScriptReplace(const std::string& subject) {
  RValue self;
  JS_NewStringObject(&self, subject.c_str());
  RValue pattern = TextValue("\\w+"), flags = TextValue("g");
  RValue regexpArgs[2] = {pattern, flags};
  RValue rx;
  RValue_SetUndefined(&rx);
  JS_RegExp(rx, nullptr, nullptr, 2, regexpArgs);
  RValue args[2] = {rx, TextValue("<$&>")};
  RValue out;
  RValue_SetUndefined(&out);
  JS_String_prototype_replace(out, reinterpret_cast<CInstance*>(self.pObj), nullptr, 2, args);
  const size_t size = g_fThrownExceptionUnwinding ? 0 : TextOf(out).size();
  JS_ClearException();
  FREE_RValue(&out);
  FREE_RValue(&args[1]);
  FREE_RValue(&pattern);
  FREE_RValue(&flags);
  return size;
}

// The same replacement by hand: the floor.
size_t PlainReplace(const std::string& subject) {
  std::string out;
  for (size_t i = 0; i < subject.size();) {
    const char c = subject[i];
    if (isalnum(static_cast<unsigned char>(c)) || c == '_') {
      size_t j = i;
      while (j < subject.size() && (isalnum(static_cast<unsigned char>(subject[j])) || subject[j] == '_')) ++j;
      out += '<';
      out.append(subject, i, j - i);
      out += '>';
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out.size();
}

void BM_RegExpReplaceOnALongSubject(benchmark::State& state) {
  SetUpTextObjects();
  const std::string small = Words(100000), large = Words(1000000);
  double tSmall = 0, tLarge = 0, tPlain = 0;
  for (auto _ : state) {
    Clock::time_point t = Clock::now();
    const size_t a = ScriptReplace(small);
    tSmall += Seconds(t);
    t = Clock::now();
    const size_t b = ScriptReplace(large);
    tLarge += Seconds(t);
    t = Clock::now();
    const size_t plain = PlainReplace(large);
    tPlain += Seconds(t);
    // Every word gained its two brackets.
    if (a != small.size() / 6 * 8 || b != plain || b != large.size() / 6 * 8) {
      state.SkipWithError("the replace did not bracket every word");
      return;
    }
  }
  state.counters["x10"] = tLarge / tSmall;
  state.counters["vs_plain"] = tLarge / tPlain;
}
BENCHMARK(BM_RegExpReplaceOnALongSubject)->Unit(benchmark::kMillisecond)->Iterations(5);

std::string ManyMembers(int n) {
  std::string text = "{";
  for (int i = 0; i < n; ++i) text += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":" + std::to_string(i);
  return text + "}";
}

// JSON.parse of text: true when it gave an object with member "last".
bool ScriptParse(const std::string& text, const char* last) {
  RValue source = TextValue(text), out;
  RValue_SetUndefined(&out);
  JS_JSON_parse(out, nullptr, nullptr, 1, &source);
  bool ok = !g_fThrownExceptionUnwinding && RValue_Kind(&out) == VALUE_OBJECT && out.pObj->HasValue(last);
  JS_ClearException();
  FREE_RValue(&out);
  FREE_RValue(&source);
  DropObjects();
  return ok;
}

void BM_JSONParseOfManyMembers(benchmark::State& state) {
  g_fSuppressErrors = true;
  const std::string small = ManyMembers(100000), large = ManyMembers(1000000);
  double tSmall = 0, tLarge = 0, tPlain = 0, tPlainSmall = 0;
  for (auto _ : state) {
    Clock::time_point t = Clock::now();
    const bool a = ScriptParse(small, "m99999");
    tSmall += Seconds(t);
    t = Clock::now();
    const bool b = ScriptParse(large, "m999999");
    tLarge += Seconds(t);
    t = Clock::now();
    json_object* tree = json_tokener_parse(small.c_str());
    bool plain = tree && json_object_object_length(tree) == 100000;
    json_object_put(tree);
    tPlainSmall += Seconds(t);
    t = Clock::now();
    tree = json_tokener_parse(large.c_str());
    plain = plain && tree && json_object_object_length(tree) == 1000000;
    json_object_put(tree);
    tPlain += Seconds(t);
    if (!a || !b || !plain) {
      state.SkipWithError("a parse lost members");
      return;
    }
  }
  state.counters["x10"] = tLarge / tSmall;
  state.counters["vs_plain"] = tLarge / tPlain;
  state.counters["plain_x10"] = tPlain / tPlainSmall;
}
BENCHMARK(BM_JSONParseOfManyMembers)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RegExpBacktrackingIsRefused(benchmark::State& state) {
  SetUpTextObjects();
  std::string hostile;
  for (int i = 0; i < 1000; ++i) hostile += std::string(20, 'a') + "c";
  RValue pattern = TextValue("(a+)+b");
  RValue rx;
  RValue_SetUndefined(&rx);
  JS_RegExp(rx, nullptr, nullptr, 1, &pattern);
  RValue subject = TextValue(hostile);
  for (auto _ : state) {
    RValue out;
    RValue_SetUndefined(&out);
    JS_RegExp_prototype_test(out, reinterpret_cast<CInstance*>(rx.pObj), nullptr, 1, &subject);
    const bool refused = g_fThrownExceptionUnwinding;
    JS_ClearException();
    if (!refused) {
      state.SkipWithError("the pattern was not refused");
      return;
    }
  }
  state.counters["steps"] = static_cast<double>(g_JSRegExpStepsSpent);
  FREE_RValue(&pattern);
  FREE_RValue(&subject);
}
BENCHMARK(BM_RegExpBacktrackingIsRefused)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
