// js_regexp.cpp -- RegExp objects over PCRE and the String methods that
// match, search, replace and split with them.
#include "engine/script/js_regexp.h"

#include <pcre.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/collector.h"
#include "engine/core/console.h"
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

namespace {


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

int CaptureCount(QXObjectBase* rx) {
  int count = 0;
  if (!rx->m_pRegex ||
      pcre_fullinfo(static_cast<pcre*>(rx->m_pRegex), static_cast<pcre_extra*>(rx->m_pRegexStudy),
                    PCRE_INFO_CAPTURECOUNT, &count) != 0)
    return 0;
  return count;
}

void ReportError(int rc) {
  const char* text;
  switch (rc) {
    case PCRE_ERROR_NULL: text = "PCRE_ERROR_NULL error\n"; break;
    case PCRE_ERROR_BADOPTION: text = "PCRE_ERROR_BADOPTION error\n"; break;
    case PCRE_ERROR_BADMAGIC: text = "PCRE_ERROR_BADMAGIC error\n"; break;
    case PCRE_ERROR_UNKNOWN_NODE: text = "PCRE_ERROR_UNKNOWN_NODE error\n"; break;
    case PCRE_ERROR_NOMEMORY: text = "PCRE_ERROR_NOMEMORY error\n"; break;
    default: text = "unknown error\n"; break;
  }
  if (dbg_csol) dbg_csol->Output("%s", text);
}

// The text of pair k into out (overwritten, not released): undefined when
// the group took no part.
void PairValue(const char* text, const std::vector<int>& v, int pairs, int k, RValue* out) {
  RValue_SetUndefined(out);
  if (k < pairs && v[size_t(2 * k)] >= 0) {
    std::string s(text + v[size_t(2 * k)], size_t(v[size_t(2 * k + 1)] - v[size_t(2 * k)]));
    QXCreateString(out, s.c_str());
  } else {
    RValue_SetUndefined(out);
  }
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
int ExecStep(QXObjectBase* rx, const char* text, size_t length, std::vector<int>* vector) {
  const bool global = Flag(rx, "global");
  double i = 0;
  if (global && LastIndex(rx, &i)) return -1;
  if (i < 0 || i > double(length)) return SetLastIndex(rx, 0, true) ? -1 : 0;
  int pairs = JS_RegExpMatch(rx, text, length, static_cast<size_t>(i), vector);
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

int JS_RegExpMatch(QXObjectBase* rx, const char* text, size_t length, size_t start, std::vector<int>* vector) {
  if (start > length) return 0;
  int groups = CaptureCount(rx);
  vector->assign(size_t(groups + 1) * 3, -1);
  pcre_extra extra{};
  if (rx->m_pRegexStudy) extra = *static_cast<pcre_extra*>(rx->m_pRegexStudy);
  extra.flags |= PCRE_EXTRA_MATCH_LIMIT | PCRE_EXTRA_MATCH_LIMIT_RECURSION;
  extra.match_limit = g_JSRegExpMatchLimit;
  extra.match_limit_recursion = g_JSRegExpRecursionLimit;
  // One call: PCRE itself moves the start forward through the subject.
  int rc = pcre_exec(static_cast<const pcre*>(rx->m_pRegex), &extra, text, static_cast<int>(length),
                     static_cast<int>(start), 0, vector->data(), static_cast<int>(vector->size()));
  if (rc > 0) return rc;
  if (rc == 0) return groups + 1;
  if (rc == PCRE_ERROR_NOMATCH) return 0;
  if (rc == PCRE_ERROR_MATCHLIMIT || rc == PCRE_ERROR_RECURSIONLIMIT) {
    JSThrowRangeError("RegExp match too complex: backtracking limit reached");
    return -1;
  }
  ReportError(rc);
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
  int options = PCRE_JAVASCRIPT_COMPAT | (i ? PCRE_CASELESS : 0) | (m ? PCRE_MULTILINE : 0);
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
  return ExecStep(*rx, text, strlen(text), v);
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
  if (pairs >= 0) JS_SetBoolResult(result, pairs > 0);
}

void JS_RegExp_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QXObjectBase* rx = RegExpSelf(self);
  if (!rx) return;
  std::string text = "/" + Source(rx) + "/";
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
  if (!Flag(rx, "global")) {
    int pairs = ExecStep(rx, text, length, &v);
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
    int pairs = ExecStep(rx, text, length, &v);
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
  int pairs = JS_RegExpMatch(rx, text, strlen(text), 0, &v);
  if (pairs < 0) return;
  FREE_RValue(&result);
  RValue_SetReal(&result, pairs > 0 ? v[0] : -1);
}

namespace {

// One match of a replace: its pair texts (undefined for a group that took
// no part) and the byte range of the whole match.
struct Match {
  std::vector<RValue> pairs;
  int start = 0;
  int end = 0;
};

void ReleaseMatches(std::vector<Match>& matches) {
  for (Match& m : matches)
    for (RValue& p : m.pairs) FREE_RValue(&p);
}

// Expands a replacement template for one match.
void Expand(std::string* out, const std::string& tpl, const char* S, size_t length, const Match& m) {
  const int groups = static_cast<int>(m.pairs.size()) - 1;
  for (size_t i = 0; i < tpl.size(); ++i) {
    char c = tpl[i];
    if (c != '$' || i + 1 >= tpl.size()) {
      out->push_back(c);
      continue;
    }
    char n = tpl[i + 1];
    if (n == '$') {
      out->push_back('$');
      ++i;
    } else if (n == '&') {
      out->append(JS_StringText(&m.pairs[0]));
      ++i;
    } else if (n == '`') {
      out->append(S, size_t(m.start));
      ++i;
    } else if (n == '\'') {
      out->append(S + m.end, length - size_t(m.end));
      ++i;
    } else if (n >= '0' && n <= '9') {
      int d = n - '0';
      int two = (i + 2 < tpl.size() && tpl[i + 2] >= '0' && tpl[i + 2] <= '9') ? d * 10 + (tpl[i + 2] - '0') : -1;
      if (two >= 1 && two <= groups) {
        out->append(JS_StringText(&m.pairs[size_t(two)]));
        i += 2;
      } else if (d >= 1 && d <= groups) {
        out->append(JS_StringText(&m.pairs[size_t(d)]));
        ++i;
      } else {
        out->push_back('$');
      }
    } else {
      out->push_back('$');
    }
  }
}

// Builds the replaced text from the matches; result code.
int Build(std::string* out, const char* S, size_t length, const std::vector<Match>& matches, QXObjectBase* function,
          const std::string& tpl) {
  size_t at = 0;
  for (const Match& m : matches) {
    out->append(S + at, size_t(m.start) - at);
    if (function) {
      std::vector<RValue> call(m.pairs.begin(), m.pairs.end());
      RValue index, subject;
      RValue_SetReal(&index, m.start);
      RValue_SetUndefined(&subject);
      QXCreateString(&subject, S);
      call.push_back(index);
      call.push_back(subject);
      JSHeld r;
      int rc = JS_CallFunction(g_pScopeHead, &r.v, function, static_cast<int>(call.size()), call.data());
      FREE_RValue(&subject);
      if (rc == 1) JSThrowTypeError("NoMessage");
      if (rc) return rc;
      JSHeld text;
      rc = F_JS_ToString(&text.v, &r.v);
      if (rc == 1) JSThrowTypeError("NoMessage");
      if (rc) return rc;
      out->append(JS_StringText(&text.v));
    } else {
      Expand(out, tpl, S, length, m);
    }
    at = size_t(m.end);
  }
  out->append(S + at, length - at);
  return 0;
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
  std::vector<Match> matches;
  struct Release {
    std::vector<Match>* m;
    ~Release() { ReleaseMatches(*m); }
  } release{&matches};
  if (argc > 0 && JS_HoldsObject(&args[0]) && JS_IsRegExpObject(args[0].pObj)) {
    QXObjectBase* rx = args[0].pObj;
    const bool global = Flag(rx, "global");
    if (global && SetLastIndex(rx, 0, true)) return;
    std::vector<int> v;
    size_t start = 0;
    // Every match is replaced; an empty match moves the search on by one.
    while (start <= length) {
      int pairs = JS_RegExpMatch(rx, S, length, start, &v);
      if (pairs < 0) return;
      if (pairs == 0) break;
      Match m;
      m.start = v[0];
      m.end = v[1];
      int groups = CaptureCount(rx);
      m.pairs.resize(size_t(groups + 1));
      for (int k = 0; k <= groups; ++k) PairValue(S, v, pairs, k, &m.pairs[size_t(k)]);
      matches.push_back(std::move(m));
      if (!global) break;
      start = size_t(v[1]) + (v[1] == v[0] ? 1 : 0);
    }
  } else {
    JSHeld pattern;
    RValue undefinedPattern;
    RValue_SetUndefined(&undefinedPattern);
    int rc = F_JS_ToString(&pattern.v, argc > 0 ? &args[0] : &undefinedPattern);
    if (rc == 1) JSThrowTypeError("NoMessage");
    if (rc) return;
    const char* p = JS_StringText(&pattern.v);
    if (const char* at = strstr(S, p)) {
      Match m;
      m.start = static_cast<int>(at - S);
      m.end = m.start + static_cast<int>(strlen(p));
      m.pairs.resize(1);
      QXCreateString(&m.pairs[0], p);
      matches.push_back(std::move(m));
    }
  }
  std::string out;
  if (Build(&out, S, length, matches, function, tpl)) return;
  SetText(result, out);
}

bool JS_String_prototype_split_RegEx(QXObjectBase* a, QXObjectBase* rx, const char* S, uint32_t lim, size_t size) {
  std::vector<int> v;
  if (size == 0) {
    int pairs = JS_RegExpMatch(rx, S, 0, 0, &v);
    if (pairs < 0) return false;
    return pairs > 0 ? true : JS_SplitAppend(a, S, 0);
  }
  size_t p = 0, q = 0;
  while (q < size) {
    int pairs = JS_RegExpMatch(rx, S, size, q, &v);
    if (pairs < 0) return false;
    // No match from q, or one that starts at the end: the rest is the last piece.
    if (pairs == 0 || size_t(v[0]) >= size) break;
    size_t e = size_t(v[1]);
    if (e == p) {
      q = size_t(v[0]) + 1;
      continue;
    }
    if (!JS_SplitAppend(a, S + p, size_t(v[0]) - p)) return false;
    if (JS_ArrayLength(a) >= lim) return true;
    const int groups = CaptureCount(rx);
    for (int k = 1; k <= groups; ++k) {
      RValue g;
      PairValue(S, v, pairs, k, &g);
      bool ok = JS_ArrayPush(a, &g);
      FREE_RValue(&g);
      if (!ok) return false;
      if (JS_ArrayLength(a) >= lim) return true;
    }
    p = q = e;
  }
  return JS_SplitAppend(a, S + p, size - p);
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
