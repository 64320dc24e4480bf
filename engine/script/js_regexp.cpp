// js_regexp.cpp -- RegExp objects over PCRE and the String methods that
// match, search, replace and split with them.
#include "engine/script/js_regexp.h"

#include <pcre.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/collector.h"
#include "engine/core/console.h"
#include "engine/core/result_setters.h"
#include "engine/script/js_array.h"
#include "engine/script/js_builtin_values.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_function.h"
#include "engine/script/js_object.h"
#include "engine/script/js_standard.h"
#include "engine/script/js_string.h"

unsigned long g_JSRegExpMatchLimit = JS_REGEXP_DEFAULT_MATCH_LIMIT;
unsigned long g_JSRegExpRecursionLimit = JS_REGEXP_DEFAULT_RECURSION_LIMIT;
uint64_t g_JSRegExpStepBudget = JS_REGEXP_DEFAULT_STEP_BUDGET;
uint64_t g_JSRegExpStepsSpent = 0;

JSRegExpBudget::JSRegExpBudget(size_t length)
    : left_(g_JSRegExpStepBudget + JS_REGEXP_STEPS_PER_BYTE * uint64_t{length}) {}

JSRegExpBudget::~JSRegExpBudget() { g_JSRegExpStepsSpent = spent_; }

bool JSRegExpBudget::Charge(int position) {
  const uint64_t moved = last_ < 0 ? 0 : static_cast<uint64_t>(position > last_ ? position - last_ : last_ - position);
  last_ = position;
  const uint64_t cost = 1 + moved;
  if (cost > left_) {
    left_ = 0;
    return false;
  }
  left_ -= cost;
  spent_ += cost;
  return true;
}

namespace {

// The matcher's report of a pattern item reached (every item: the patterns
// are compiled with automatic reports), charged to the call's budget.
int ChargeStep(pcre_callout_block* block) {
  auto* budget = static_cast<JSRegExpBudget*>(block->callout_data);
  if (!budget || budget->Charge(block->current_position)) return 0;
  return PCRE_ERROR_MATCHLIMIT;
}


void SetText(RValue& out, const std::string& text) { JS_SetStringResult(out, text.c_str()); }

bool Flag(QXObjectBase* rx, const char* name) {
  RValue v;
  JS_DefaultGetOwnProperty(rx, &v, name);
  bool on = RValue_Kind(&v) == VALUE_BOOL && v.val != 0.0;
  FREE_RValue(&v);
  return on;
}

std::string Source(QXObjectBase* rx) {
  RValue v;
  JS_DefaultGetOwnProperty(rx, &v, "source");
  std::string s = RValue_Kind(&v) == VALUE_STRING ? JS_StringText(&v) : "";
  FREE_RValue(&v);
  return s;
}

// "lastIndex" = n through [[Put]]; result code.
int SetLastIndex(QXObjectBase* rx, double n, bool throwFlag) {
  RValue v;
  RValue_SetReal(&v, n);
  return JS_Object_Put(rx, &v, "lastIndex", throwFlag) == 2 ? 2 : 0;
}

// ToInteger of "lastIndex"; result code.
int LastIndex(QXObjectBase* rx, double* out) {
  JSHeld v;
  if (F_JS_Object_Get(rx, &v.v, "lastIndex") == 2) return 2;
  if (RValue_Kind(&v.v) == VALUE_UNSET) RValue_SetUndefined(&v.v);
  JSHeld n;
  int rc = F_JS_ToNumber(&n.v, &v.v);
  if (rc == 1) JSThrowTypeError("NoMessage");
  if (rc) return rc;
  *out = F_JS_ToInteger(&n.v);
  return 0;
}

// Whether a pattern's match can depend on the offset its search starts
// from, beyond the positions PCRE tries itself: an escape \G (which asserts
// the start offset) or a verb "(*" (which can end a search early).
bool StartsMatter(const std::string& source) {
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\\') {
      if (i + 1 < source.size() && source[i + 1] == 'G') return true;
      ++i;  // the escaped character
    } else if (source[i] == '(' && i + 1 < source.size() && source[i + 1] == '*') {
      return true;
    }
  }
  return false;
}

int CaptureCount(QXObjectBase* rx) {
  int count = 0;
  if (!rx->m_pRegex ||
      pcre_fullinfo(static_cast<pcre*>(rx->m_pRegex), static_cast<pcre_extra*>(rx->m_pRegexStudy),
                    PCRE_INFO_CAPTURECOUNT, &count) != 0)
    return 0;
  return count;
}

void ReportError(int rc, JSRegExpCaller caller) {
  const char* text;
  switch (rc) {
    case PCRE_ERROR_NULL: text = "PCRE_ERROR_NULL error\n"; break;
    case PCRE_ERROR_BADOPTION: text = "PCRE_ERROR_BADOPTION error\n"; break;
    case PCRE_ERROR_BADMAGIC: text = "PCRE_ERROR_BADMAGIC error\n"; break;
    case PCRE_ERROR_UNKNOWN_NODE: text = "PCRE_ERROR_UNKNOWN_NODE error\n"; break;
    case PCRE_ERROR_NOMEMORY: text = "PCRE_ERROR_NOMEMORY error\n"; break;
    default: text = caller == JSRegExpCaller::kSearch ? "unknown error\n" : "unkown error\n"; break;
  }
  if (dbg_csol) dbg_csol->Output("%s", text);
}

// The text of pair k into out (overwritten, not released): a pair the
// match reported has its text, the empty text for a group that took no
// part; past them (groups after the last one that took part) undefined.
void PairValue(const char* text, const std::vector<int>& v, int pairs, int k, RValue* out) {
  RValue_SetUndefined(out);
  if (k >= pairs) return;
  const int from = v[size_t(2 * k)];
  const std::string s = from >= 0 ? std::string(text + from, size_t(v[size_t(2 * k + 1)] - from)) : std::string();
  QXCreateString(out, s.c_str());
}

// The subject of exec and test: ToString of the argument; result code.
int Subject(int argc, RValue* args, RValue* out) {
  RValue undefined;
  RValue_SetUndefined(&undefined);
  int rc = F_JS_ToString(out, argc > 0 ? &args[0] : &undefined);
  if (rc == 1) JSThrowTypeError("Could not convert pattern argument to a string in new RegExp");
  return rc;
}

QXObjectBase* RegExpSelf(CInstance* self) {
  auto* o = reinterpret_cast<QXObjectBase*>(self);
  if (!o || !o->m_className || strcmp(o->m_className, "RegExp") != 0) {
    JSThrowTypeError("NoMessage");
    return nullptr;
  }
  return o;
}

// exec's step: the match from lastIndex (global) or 0; pairs in vector.
// Answers the pair count, 0 for no match (lastIndex 0), -1 after an exception.
int ExecStep(QXObjectBase* rx, const char* text, size_t length, std::vector<int>* vector, JSRegExpBudget* budget) {
  const bool global = Flag(rx, "global");
  double i = 0;
  if (global && LastIndex(rx, &i)) return -1;
  if (i < 0 || i > double(length)) return SetLastIndex(rx, 0, true) ? -1 : 0;
  int pairs = JS_RegExpMatch(rx, text, length, static_cast<size_t>(i), vector, budget);
  if (pairs < 0) return -1;
  if (pairs == 0) return SetLastIndex(rx, 0, true) ? -1 : 0;
  if (global && SetLastIndex(rx, (*vector)[1], true)) return -1;
  return pairs;
}

// exec's result array of a match.
QXObjectBase* MatchArray(QXObjectBase* rx, const RValue* subject, const std::vector<int>& v, int pairs) {
  const char* text = JS_StringText(subject);
  int groups = CaptureCount(rx);
  QXObjectBase* a = JS_NewArray(static_cast<uint32_t>(groups + 1));
  PushContextStack(a);
  for (int k = 0; k <= groups; ++k) {
    RValue e;
    PairValue(text, v, pairs, k, &e);
    JS_ArraySetElement(a, static_cast<uint32_t>(k), &e);
    FREE_RValue(&e);
  }
  RValue index, input;
  RValue_SetReal(&index, v[0]);
  index.flags = JS_ATTR_ALL;
  JS_DefineOwnProperty(a, "index", &index, false);
  JS_MakeDataDescriptor(&input, subject, JS_ATTR_ALL);
  JS_DefineOwnProperty(a, "input", &input, false);
  FREE_RValue(&input);
  PopContextStack();
  return a;
}

// The RegExp of a match or search argument: the argument itself, or a new
// one made from it; null after an exception.
QXObjectBase* RegExpArgument(int argc, RValue* args, RValue* made) {
  if (argc > 0 && JS_HoldsObject(&args[0]) && JS_IsRegExpObject(args[0].pObj)) return args[0].pObj;
  RValue undefined;
  RValue_SetUndefined(&undefined);
  JS_RegExp(*made, nullptr, nullptr, 1, argc > 0 ? &args[0] : &undefined);
  if (g_fThrownExceptionUnwinding || !JS_HoldsObject(made)) return nullptr;
  return made->pObj;
}

}  // namespace

bool JS_IsRegExpObject(const QXObjectBase* object) {
  return object && object->m_className && strcmp(object->m_className, "RegExp") == 0;
}

int JS_RegExpMatch(QXObjectBase* rx, const char* text, size_t length, size_t start, std::vector<int>* vector,
                   JSRegExpBudget* budget, JSRegExpCaller caller) {
  if (start > length) return 0;
  int groups = CaptureCount(rx);
  vector->assign(size_t(groups + 1) * 3, -1);
  pcre_extra extra{};
  if (rx->m_pRegexStudy) extra = *static_cast<pcre_extra*>(rx->m_pRegexStudy);
  extra.flags |= PCRE_EXTRA_MATCH_LIMIT | PCRE_EXTRA_MATCH_LIMIT_RECURSION;
  extra.match_limit = g_JSRegExpMatchLimit;
  extra.match_limit_recursion = g_JSRegExpRecursionLimit;
  extra.flags |= PCRE_EXTRA_CALLOUT_DATA;
  extra.callout_data = budget;
  pcre_callout = ChargeStep;
  // A search that fails is tried again from each later offset. PCRE itself
  // moves the start of a match forward through the subject, so the tries
  // can find more only for a pattern that depends on where its search
  // starts; the others are searched once.
  const bool retry = StartsMatter(Source(rx));
  int rc = PCRE_ERROR_NOMATCH;
  for (size_t from = start; from <= length; ++from) {
    rc = pcre_exec(static_cast<const pcre*>(rx->m_pRegex), &extra, text, static_cast<int>(length),
                   static_cast<int>(from), 0, vector->data(), static_cast<int>(vector->size()));
    if (rc != PCRE_ERROR_NOMATCH || !retry) break;
  }
  if (rc > 0) return rc;
  if (rc == 0) return groups + 1;
  if (rc == PCRE_ERROR_NOMATCH) return 0;
  if (rc == PCRE_ERROR_MATCHLIMIT || rc == PCRE_ERROR_RECURSIONLIMIT) {
    JSThrowRangeError("RegExp match too complex: backtracking limit reached");
    return -1;
  }
  ReportError(rc, caller);
  return 0;
}

void JS_RegExp(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue undefined;
  RValue_SetUndefined(&undefined);
  const RValue* pattern = argc > 0 ? &args[0] : &undefined;
  const RValue* flagsArg = argc > 1 ? &args[1] : &undefined;
  std::string source, flags;
  if (JS_HoldsObject(pattern) && JS_IsRegExpObject(pattern->pObj)) {
    if (RValue_Kind(flagsArg) != VALUE_UNDEFINED) {
      JSThrowTypeError("flags is not undefined at RegExp construction");
      return;
    }
    QXObjectBase* from = pattern->pObj;
    source = Source(from);
    if (Flag(from, "global")) flags += 'g';
    if (Flag(from, "ignoreCase")) flags += 'i';
    if (Flag(from, "multiline")) flags += 'm';
  } else {
    if (RValue_Kind(pattern) != VALUE_UNDEFINED) {
      JSHeld text;
      int rc = F_JS_ToString(&text.v, pattern);
      if (rc == 1) JSThrowTypeError("Could not convert pattern argument to a string in new RegExp");
      if (rc) return;
      source = JS_StringText(&text.v);
    }
    if (RValue_Kind(flagsArg) != VALUE_UNDEFINED) {
      JSHeld text;
      int rc = F_JS_ToString(&text.v, flagsArg);
      if (rc == 1) JSThrowTypeError("Could not convert flags argument to a string in new RegExp");
      if (rc) return;
      flags = JS_StringText(&text.v);
    }
  }
  bool g = false, i = false, m = false;
  for (char c : flags) {
    bool* f = c == 'g' ? &g : c == 'i' ? &i : c == 'm' ? &m : nullptr;
    if (!f || *f) {
      JSThrowSyntaxError("malformed flags in RegExp");
      return;
    }
    *f = true;
  }
  // Every item reports to the budget as the matcher reaches it.
  int options = PCRE_JAVASCRIPT_COMPAT | PCRE_AUTO_CALLOUT | (i ? PCRE_CASELESS : 0) | (m ? PCRE_MULTILINE : 0);
  const char* error = nullptr;
  int offset = 0;
  pcre* code = pcre_compile(source.c_str(), options, &error, &offset, nullptr);
  if (!code) {
    JSThrowSyntaxError(error ? error : "malformed RegExp");
    return;
  }
  const char* studyError = nullptr;
  pcre_extra* study = pcre_study(code, 0, &studyError);
  QXObjectBase* o = JS_NewPlainObject();
  o->m_pPrototype = g_JSRegExpPrototype ? g_JSRegExpPrototype : o->m_pPrototype;
  o->m_className = "RegExp";
  o->m_pRegex = code;
  o->m_pRegexStudy = study;
  o->Add("source", source.c_str(), 0);
  o->Add("global", g, 0);
  o->Add("ignoreCase", i, 0);
  o->Add("multiline", m, 0);
  o->Add("lastIndex", 0.0, JS_ATTR_WRITABLE);
  FREE_RValue(&result);
  result = JS_ObjectValue(o);
}

void F_JSRegExpCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  JS_RegExp(result, self, other, argc, args);
}

namespace {
// exec and test: self checked, the subject converted, one exec step.
// Answers the pair count, 0 for no match, -1 after an exception.
int ExecOnSelf(CInstance* self, int argc, RValue* args, JSHeld* subject, std::vector<int>* v, QXObjectBase** rx) {
  *rx = RegExpSelf(self);
  if (!*rx || Subject(argc, args, &subject->v)) return -1;
  const char* text = JS_StringText(&subject->v);
  const size_t length = strlen(text);
  JSRegExpBudget budget(length);
  return ExecStep(*rx, text, length, v, &budget);
}
}  // namespace

void JS_RegExp_prototype_exec(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  JSHeld s;
  std::vector<int> v;
  QXObjectBase* rx;
  int pairs = ExecOnSelf(self, argc, args, &s, &v, &rx);
  if (pairs < 0) return;
  if (pairs == 0) return JS_SetResultNull(result);
  FREE_RValue(&result);
  result = JS_ObjectValue(MatchArray(rx, &s.v, v, pairs));
}

void JS_RegExp_prototype_test(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  JSHeld s;
  std::vector<int> v;
  QXObjectBase* rx;
  int pairs = ExecOnSelf(self, argc, args, &s, &v, &rx);
  if (pairs >= 0) SetBool(result, pairs > 0);
}

void JS_RegExp_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QXObjectBase* rx = RegExpSelf(self);
  if (!rx) return;
  std::string text(1, '/');
  text += Source(rx);
  text += '/';
  if (Flag(rx, "global")) text += 'g';
  if (Flag(rx, "ignoreCase")) text += 'i';
  if (Flag(rx, "multiline")) text += 'm';
  SetText(result, text);
}

// ---- String methods ----

void JS_String_prototype_match(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  JSHeld s, made;
  if (JS_ThisText(self, &s.v)) return;
  QXObjectBase* rx = RegExpArgument(argc, args, &made.v);
  if (!rx) return;
  const char* text = JS_StringText(&s.v);
  const size_t length = strlen(text);
  std::vector<int> v;
  JSRegExpBudget budget(length);
  if (!Flag(rx, "global")) {
    int pairs = ExecStep(rx, text, length, &v, &budget);
    if (pairs < 0) return;
    if (pairs == 0) return JS_SetResultNull(result);
    FREE_RValue(&result);
    result = JS_ObjectValue(MatchArray(rx, &s.v, v, pairs));
    return;
  }
  if (SetLastIndex(rx, 0, true)) return;
  QXObjectBase* a = JS_NewArray(8);
  PushContextStack(a);
  struct Pop {
    ~Pop() { PopContextStack(); }
  } pop;
  double previous = 0;
  for (;;) {
    int pairs = ExecStep(rx, text, length, &v, &budget);
    if (pairs < 0) return;
    if (pairs == 0) break;
    double at = 0;
    if (LastIndex(rx, &at)) return;
    // An empty match moves the search on by one.
    if (at == previous) {
      if (SetLastIndex(rx, at + 1, true)) return;
      previous = at + 1;
    } else {
      previous = at;
    }
    RValue whole;
    PairValue(text, v, pairs, 0, &whole);
    bool ok = JS_ArrayPush(a, &whole);
    FREE_RValue(&whole);
    if (!ok) return;
  }
  if (JS_ArrayLength(a) == 0) return JS_SetResultNull(result);
  FREE_RValue(&result);
  result = JS_ObjectValue(a);
}

void JS_String_prototype_search(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  JSHeld s, made;
  if (JS_ThisText(self, &s.v)) return;
  QXObjectBase* rx = RegExpArgument(argc, args, &made.v);
  if (!rx) return;
  const char* text = JS_StringText(&s.v);
  std::vector<int> v;
  const size_t length = strlen(text);
  JSRegExpBudget budget(length);
  int pairs = JS_RegExpMatch(rx, text, length, 0, &v, &budget, JSRegExpCaller::kSearch);
  if (pairs < 0) return;
  FREE_RValue(&result);
  RValue_SetReal(&result, pairs > 0 ? v[0] : -1);
}

namespace {

constexpr const char* kReplaceTooLong = "String.prototype.replace : the result would be too long";
constexpr const char* kSplitTooLong = "String.prototype.split : the result would be too long";

// The matches of a replace, kept as byte offsets (the texts are made only
// for a replacement function): pairs (start, end) per match, -1 for a group
// that took no part, and the pairs PCRE reported for each (up to the
// highest group that took part; 1 for a text pattern).
struct Matches {
  int pairs = 1;
  std::vector<int> offsets;
  std::vector<int> reported;
  bool regexp = false;  // the pattern was a RegExp: "$n" names pairs
  int Reported(size_t i) const { return i < reported.size() ? reported[i] : 1; }
  size_t Count() const { return offsets.size() / (2 * size_t(pairs)); }
  const int* At(size_t i) const { return offsets.data() + i * 2 * size_t(pairs); }
};

int PairLength(const int* m, int k) { return m[2 * k] >= 0 ? m[2 * k + 1] - m[2 * k] : 0; }

// One piece of a replacement template: literal bytes of the template, a
// pair's text ($& is pair 0), the subject before or after the match, or a
// dollar sign and a digit d with the digit e after it (-1 none), which name
// a pair by the match's own pair count.
struct Piece {
  enum Kind { kLiteral, kPair, kBefore, kAfter, kDigits } kind;
  size_t from = 0;
  size_t length = 0;
  int pair = 0;
  int second = -1;
};

// The pair a kDigits piece names for a match that reported count pairs
// (-1: none, the piece gives nothing), and the second digit it leaves as
// text (-1 none). Two digits make one index only when the match reported
// at least 10 pairs.
int DigitsPair(const Piece& p, int count, int* leftover) {
  int index = p.pair;
  *leftover = p.second;
  if (count >= 10 && p.second >= 0) {
    index = p.pair * 10 + p.second;
    *leftover = -1;
  }
  return index < count ? index : -1;
}

// Reads a template once: $$ is "$", $&, $` and $' name match texts; with
// digits, a dollar sign and a digit names a pair (see DigitsPair), without
// them it stays as written; any other "$" is itself.
std::vector<Piece> ParseTemplate(const std::string& tpl, bool digits) {
  std::vector<Piece> pieces;
  auto literal = [&](size_t from, size_t length) {
    if (!pieces.empty() && pieces.back().kind == Piece::kLiteral &&
        pieces.back().from + pieces.back().length == from) {
      pieces.back().length += length;
    } else {
      pieces.push_back({Piece::kLiteral, from, length, 0});
    }
  };
  for (size_t i = 0; i < tpl.size(); ++i) {
    if (tpl[i] != '$' || i + 1 >= tpl.size()) {
      literal(i, 1);
      continue;
    }
    const char n = tpl[i + 1];
    if (n == '$') {
      literal(i, 1);
      ++i;
    } else if (n == '&') {
      pieces.push_back({Piece::kPair, 0, 0, 0});
      ++i;
    } else if (n == '`') {
      pieces.push_back({Piece::kBefore, 0, 0, 0});
      ++i;
    } else if (n == '\'') {
      pieces.push_back({Piece::kAfter, 0, 0, 0});
      ++i;
    } else if (digits && n >= '0' && n <= '9') {
      const bool two = i + 2 < tpl.size() && tpl[i + 2] >= '0' && tpl[i + 2] <= '9';
      pieces.push_back({Piece::kDigits, 0, 0, n - '0', two ? tpl[i + 2] - '0' : -1});
      i += two ? 2 : 1;
    } else {
      literal(i, 1);
    }
  }
  return pieces;
}

// The bytes a piece gives for match m (count pairs reported) of a subject
// of length bytes.
uint64_t PieceBytes(const Piece& p, const int* m, int count, size_t length) {
  switch (p.kind) {
    case Piece::kLiteral: return p.length;
    case Piece::kPair: return uint64_t(PairLength(m, p.pair));
    case Piece::kBefore: return uint64_t(m[0]);
    case Piece::kAfter: return length - size_t(m[1]);
    case Piece::kDigits: {
      int leftover;
      const int pair = DigitsPair(p, count, &leftover);
      return (pair >= 0 ? uint64_t(PairLength(m, pair)) : 0) + (leftover >= 0 ? 1 : 0);
    }
  }
  return 0;
}

// The replaced text by a template: its size is worked out first, so a
// result past the text limit is refused before anything is built.
int BuildFromTemplate(std::string* out, const char* S, size_t length, const Matches& matches, const std::string& tpl) {
  const std::vector<Piece> pieces = ParseTemplate(tpl, matches.regexp);
  uint64_t total = length;
  for (size_t i = 0; i < matches.Count() && Text_Fits(total); ++i) {
    const int* m = matches.At(i);
    total -= uint64_t(m[1] - m[0]);
    for (const Piece& p : pieces) total += PieceBytes(p, m, matches.Reported(i), length);
  }
  if (!Text_Fits(total)) {
    JSThrowRangeError(kReplaceTooLong);
    return 2;
  }
  out->reserve(size_t(total));
  size_t at = 0;
  for (size_t i = 0; i < matches.Count(); ++i) {
    const int* m = matches.At(i);
    out->append(S + at, size_t(m[0]) - at);
    for (const Piece& p : pieces) {
      switch (p.kind) {
        case Piece::kLiteral: out->append(tpl, p.from, p.length); break;
        case Piece::kPair:
          if (m[2 * p.pair] >= 0) out->append(S + m[2 * p.pair], size_t(PairLength(m, p.pair)));
          break;
        case Piece::kBefore: out->append(S, size_t(m[0])); break;
        case Piece::kAfter: out->append(S + m[1], length - size_t(m[1])); break;
        case Piece::kDigits: {
          int leftover;
          const int pair = DigitsPair(p, matches.Reported(i), &leftover);
          if (pair >= 0 && m[2 * pair] >= 0) out->append(S + m[2 * pair], size_t(PairLength(m, pair)));
          if (leftover >= 0) out->push_back(char('0' + leftover));
          break;
        }
      }
    }
    at = size_t(m[1]);
  }
  out->append(S + at, length - at);
  return 0;
}

// Appends more to out unless that would pass the text limit; false (a
// RangeError thrown) when it would.
bool AppendWithin(std::string* out, const char* more, size_t n, const char* refusal) {
  if (!Text_Fits(uint64_t{out->size()} + n)) {
    JSThrowRangeError(refusal);
    return false;
  }
  out->append(more, n);
  return true;
}

// The replaced text by a function called for each match in turn with the
// pair texts, the match offset and the subject; result code.
int BuildFromFunction(std::string* out, const char* S, size_t length, const Matches& matches, QXObjectBase* function) {
  size_t at = 0;
  for (size_t i = 0; i < matches.Count(); ++i) {
    const int* m = matches.At(i);
    if (!AppendWithin(out, S + at, size_t(m[0]) - at, kReplaceTooLong)) return 2;
    // The text of each pair the match reported (the empty text for a group
    // that took no part), then the offset and the subject.
    const int count = matches.Reported(i);
    std::vector<RValue> call(size_t(count) + 2);
    for (int k = 0; k < count; ++k) {
      RValue_SetUndefined(&call[size_t(k)]);
      QXCreateString(&call[size_t(k)],
                     m[2 * k] >= 0 ? std::string(S + m[2 * k], size_t(PairLength(m, k))).c_str() : "");
    }
    RValue_SetReal(&call[size_t(count)], m[0]);
    RValue_SetUndefined(&call[size_t(count) + 1]);
    QXCreateString(&call[size_t(count) + 1], S);
    JSHeld r;
    int rc = JS_CallFunction(g_pScopeHead, &r.v, function, static_cast<int>(call.size()), call.data());
    for (RValue& v : call) FREE_RValue(&v);
    if (rc == 1) JSThrowTypeError("NoMessage");
    if (rc) return rc;
    JSHeld text;
    rc = F_JS_ToString(&text.v, &r.v);
    if (rc == 1) JSThrowTypeError("NoMessage");
    if (rc) return rc;
    const char* t = JS_StringText(&text.v);
    if (!AppendWithin(out, t, strlen(t), kReplaceTooLong)) return 2;
    at = size_t(m[1]);
  }
  return AppendWithin(out, S + at, length - at, kReplaceTooLong) ? 0 : 2;
}

// Finds the matches of a replace: every one of a global RegExp (an empty
// match moves the search on by one), else the first; false after an
// exception.
bool FindMatches(QXObjectBase* rx, const char* S, size_t length, Matches* matches) {
  const bool global = Flag(rx, "global");
  if (global && SetLastIndex(rx, 0, true)) return false;
  matches->pairs = CaptureCount(rx) + 1;
  matches->regexp = true;
  JSRegExpBudget budget(length);
  std::vector<int> v;
  size_t start = 0;
  while (start <= length) {
    int pairs = JS_RegExpMatch(rx, S, length, start, &v, &budget);
    if (pairs < 0) return false;
    if (pairs == 0) break;
    matches->reported.push_back(pairs);
    for (int k = 0; k < matches->pairs; ++k) {
      const bool set = k < pairs && v[size_t(2 * k)] >= 0;
      matches->offsets.push_back(set ? v[size_t(2 * k)] : -1);
      matches->offsets.push_back(set ? v[size_t(2 * k + 1)] : -1);
    }
    if (!global) break;
    start = size_t(v[1]) + (v[1] == v[0] ? 1 : 0);
  }
  return true;
}

}  // namespace

void JS_String_prototype_replace(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  JSHeld s;
  if (JS_ThisText(self, &s.v)) return;
  const char* S = JS_StringText(&s.v);
  const size_t length = strlen(S);
  RValue undefined;
  RValue_SetUndefined(&undefined);
  const RValue* replacement = argc > 1 ? &args[1] : &undefined;
  QXObjectBase* function = JS_IsCallable(replacement) ? replacement->pObj : nullptr;
  std::string tpl;
  if (!function) {
    JSHeld t;
    int rc = F_JS_ToString(&t.v, replacement);
    if (rc == 1) JSThrowTypeError("NoMessage");
    if (rc) return;
    tpl = JS_StringText(&t.v);
  }
  Matches matches;
  if (argc > 0 && JS_HoldsObject(&args[0]) && JS_IsRegExpObject(args[0].pObj)) {
    if (!FindMatches(args[0].pObj, S, length, &matches)) return;
  } else {
    JSHeld pattern;
    RValue undefinedPattern;
    RValue_SetUndefined(&undefinedPattern);
    int rc = F_JS_ToString(&pattern.v, argc > 0 ? &args[0] : &undefinedPattern);
    if (rc == 1) JSThrowTypeError("NoMessage");
    if (rc) return;
    const char* p = JS_StringText(&pattern.v);
    if (const char* at = strstr(S, p)) {
      matches.offsets = {static_cast<int>(at - S), static_cast<int>(at - S + static_cast<ptrdiff_t>(strlen(p)))};
    }
  }
  std::string out;
  if (function ? BuildFromFunction(&out, S, length, matches, function)
               : BuildFromTemplate(&out, S, length, matches, tpl))
    return;
  SetText(result, out);
}

bool JS_String_prototype_split_RegEx(QXObjectBase* a, QXObjectBase* rx, const char* S, uint32_t lim, size_t size) {
  std::vector<int> v;
  JSRegExpBudget budget(size);
  if (size == 0) {
    int pairs = JS_RegExpMatch(rx, S, 0, 0, &v, &budget);
    if (pairs < 0) return false;
    return pairs > 0 ? true : JS_SplitAppend(a, S, 0);
  }
  // The pieces never overlap, but a group's text can repeat (one inside a
  // look-ahead), so the bytes of the whole result are counted.
  uint64_t bytes = 0;
  auto within = [&](uint64_t n) {
    bytes += n;
    if (Text_Fits(bytes)) return true;
    JSThrowRangeError(kSplitTooLong);
    return false;
  };
  size_t p = 0, q = 0;
  while (q < size) {
    int pairs = JS_RegExpMatch(rx, S, size, q, &v, &budget);
    if (pairs < 0) return false;
    // No match from q, or one that starts at the end: the rest is the last piece.
    if (pairs == 0 || size_t(v[0]) >= size) break;
    size_t e = size_t(v[1]);
    if (e == p) {
      q = size_t(v[0]) + 1;
      continue;
    }
    if (!within(size_t(v[0]) - p) || !JS_SplitAppend(a, S + p, size_t(v[0]) - p)) return false;
    if (JS_ArrayLength(a) >= lim) return true;
    // The groups the match reported, each as its text.
    for (int k = 1; k < pairs; ++k) {
      RValue g;
      PairValue(S, v, pairs, k, &g);
      bool ok = within(k < pairs && v[size_t(2 * k)] >= 0 ? uint64_t(v[size_t(2 * k + 1)] - v[size_t(2 * k)]) : 0) &&
                JS_SplitPiecesFit(uint64_t(JS_ArrayLength(a)) + 1) && JS_ArrayPush(a, &g);
      FREE_RValue(&g);
      if (!ok) return false;
      if (JS_ArrayLength(a) >= lim) return true;
    }
    p = q = e;
  }
  return within(size - p) && JS_SplitAppend(a, S + p, size - p);
}

// ---- set-up ----

void JS_RegExpObjectSetup() {
  QXObjectBase* proto = JS_NewPlainObject();
  proto->m_className = "RegExp";
  g_JSRegExpPrototype = proto;
  JS_AddBuiltinFunction(proto, "toString", JS_RegExp_prototype_toString, 0);
  JS_AddBuiltinFunction(proto, "exec", JS_RegExp_prototype_exec, 1);
  JS_AddBuiltinFunction(proto, "test", JS_RegExp_prototype_test, 1);
  CScriptRef* ctor = JS_NewConstructor(F_JSRegExpCall, JS_RegExp, 2, proto, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
  JS_AddToGlobal("RegExp", ctor);
}
