// js_regexp.h -- RegExp objects of the script object layer over PCRE (byte
// mode: every position here is a byte offset into the UTF-8 text), and the
// String methods built on them: match, search, replace and split.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"

// Backtracking limits of one match (PCRE's match and recursion limits); a
// match that reaches one throws a RangeError instead of running on.
extern unsigned long g_JSRegExpMatchLimit;
extern unsigned long g_JSRegExpRecursionLimit;
constexpr unsigned long JS_REGEXP_DEFAULT_MATCH_LIMIT = 10000000;
constexpr unsigned long JS_REGEXP_DEFAULT_RECURSION_LIMIT = 5000;

// The work budget of one call (exec, test, match, search, replace, split).
// The library's own limits count from each start position afresh, so a
// pattern that backtracks at every position of a long subject never meets
// them; this budget is shared by every start position and every match of a
// global walk. The matcher reports each pattern item it reaches: a report
// costs one step plus the bytes the subject position moved since the last
// one. A call may spend g_JSRegExpStepBudget steps plus
// JS_REGEXP_STEPS_PER_BYTE for each byte of its subject, so a pattern that
// walks the subject a few times stays within it and one that backtracks
// without end is refused with the RangeError of the limits above.
extern uint64_t g_JSRegExpStepBudget;
constexpr uint64_t JS_REGEXP_DEFAULT_STEP_BUDGET = 10000000;
constexpr uint64_t JS_REGEXP_STEPS_PER_BYTE = 16;
// The steps the last call spent (read by tests and benchmarks).
extern uint64_t g_JSRegExpStepsSpent;

// The budget of one call over a subject of length bytes.
class JSRegExpBudget {
 public:
  explicit JSRegExpBudget(size_t length);
  ~JSRegExpBudget();
  JSRegExpBudget(const JSRegExpBudget&) = delete;
  JSRegExpBudget& operator=(const JSRegExpBudget&) = delete;
  // Charges one report at a subject position; false once the budget is spent.
  bool Charge(int position);

 private:
  uint64_t left_;
  uint64_t spent_ = 0;
  int last_ = -1;
};

bool JS_IsRegExpObject(const QXObjectBase* object);

// One match of a RegExp object from a byte offset: one PCRE call charged to
// budget. Answers the pair count (vector holds the pairs, sized for every
// group), 0 for no match, -1 after an exception (a RangeError when a limit
// was reached or the budget spent). A PCRE failure prints its console line
// and counts as no match; search names a failure it does not know
// "unknown error", every other caller "unkown error".
enum class JSRegExpCaller { kMatch, kSearch };
int JS_RegExpMatch(QXObjectBase* regexp, const char* text, size_t length, size_t start, std::vector<int>* vector,
                   JSRegExpBudget* budget, JSRegExpCaller caller = JSRegExpCaller::kMatch);

void JS_RegExp(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSRegExpCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_RegExp_prototype_exec(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_RegExp_prototype_test(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_RegExp_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

void JS_String_prototype_match(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_search(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_replace(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Split of text by a RegExp separator into array (at most limit pieces);
// false after an exception.
bool JS_String_prototype_split_RegEx(QXObjectBase* array, QXObjectBase* regexp, const char* text, uint32_t limit,
                                     size_t length);

// Set-up: the RegExp prototype, constructor and the global "RegExp".
void JS_RegExpObjectSetup();
