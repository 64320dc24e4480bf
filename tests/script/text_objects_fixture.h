// text_objects_fixture.h -- cases of the Array, String and RegExp objects: the
// three set-ups run on fresh objects, values written as short literals, and
// method calls through the prototypes' members.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/collector.h"
#include "engine/script/js_array.h"
#include "engine/script/js_regexp.h"
#include "engine/script/js_standard.h"
#include "engine/script/js_string.h"
#include "script_fixture.h"

namespace testjs {

// Reads one literal value: numbers, 'texts' (a backslash takes the next
// character as it is), undefined, null, true, false,
// /pattern/flags and [arrays] with holes (an empty place between commas).
class Literal {
 public:
  explicit Literal(const std::string& text) : s_(text) {}
  RValue Value() {
    Skip();
    if (Peek() == '[') return ArrayValue();
    if (Peek() == '\'') {
      std::string t;
      for (++p_; p_ < s_.size() && s_[p_] != '\''; ++p_) {
        if (s_[p_] == '\\' && p_ + 1 < s_.size()) ++p_;
        t += s_[p_];
      }
      ++p_;
      RValue v;
      RValue_SetUndefined(&v);
      QXCreateString(&v, t.c_str());
      return v;
    }
    if (Peek() == '/') {
      std::string pattern, flags;
      for (++p_; p_ < s_.size() && s_[p_] != '/'; ++p_) {
        if (s_[p_] == '\\') pattern += s_[p_++];
        pattern += s_[p_];
      }
      ++p_;
      while (p_ < s_.size() && isalpha(static_cast<unsigned char>(s_[p_]))) flags += s_[p_++];
      RValue args[2], result;
      RValue_SetUndefined(&args[0]);
      RValue_SetUndefined(&args[1]);
      QXCreateString(&args[0], pattern.c_str());
      QXCreateString(&args[1], flags.c_str());
      RValue_SetUndefined(&result);
      JS_RegExp(result, nullptr, nullptr, 2, args);
      FREE_RValue(&args[0]);
      FREE_RValue(&args[1]);
      return result;
    }
    std::string word;
    while (p_ < s_.size() && (isalnum(static_cast<unsigned char>(s_[p_])) || strchr("+-.", s_[p_]))) word += s_[p_++];
    if (word == "undefined") return Undef();
    if (word == "null") return Null();
    if (word == "true") return Bool(true);
    if (word == "false") return Bool(false);
    return Num(strtod(word.c_str(), nullptr));
  }
  // A comma-separated list of values (the arguments of a call).
  std::vector<RValue> List() {
    std::vector<RValue> out;
    Skip();
    while (p_ < s_.size()) {
      out.push_back(Value());
      Skip();
      if (Peek() == ',') ++p_;
      Skip();
    }
    return out;
  }

 private:
  char Peek() const { return p_ < s_.size() ? s_[p_] : '\0'; }
  void Skip() {
    while (p_ < s_.size() && s_[p_] == ' ') ++p_;
  }
  RValue ArrayValue() {
    ++p_;
    QXObjectBase* a = JS_NewArray(8);
    uint32_t i = 0;
    // Writes past the end fill with undefined: the holes are made after.
    std::vector<uint32_t> holes;
    auto done = [&]() {
      if (JS_ArrayLength(a) != i) JS_ArraySetLength(a, i);
      for (uint32_t h : holes) JS_ArrayDeleteElement(a, h);
      return Obj(a);
    };
    Skip();
    if (Peek() == ']') {
      ++p_;
      return Obj(a);
    }
    for (;;) {
      Skip();
      if (Peek() == ',' || Peek() == ']') {
        holes.push_back(i);  // a hole: nothing at i
      } else {
        RValue v = Value();
        JS_ArraySetElement(a, i, &v);
        FREE_RValue(&v);
        Skip();
      }
      ++i;
      if (Peek() == ']') {
        ++p_;
        return done();
      }
      ++p_;  // ','
      Skip();
      if (Peek() == ']') {  // a trailing comma ends the list without a hole
        ++p_;
        return done();
      }
    }
  }
  std::string s_;
  size_t p_ = 0;
};

inline RValue Lit(const std::string& text) { return Literal(text).Value(); }

// The form of a value in the tables: 'text', numbers, [a,<hole>,b], /re/.
inline std::string Show(const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_UNSET:
      return "<hole>";
    case VALUE_UNDEFINED:
      return "undefined";
    case VALUE_NULL:
      return "null";
    case VALUE_BOOL:
      return v->val != 0.0 ? "true" : "false";
    case VALUE_STRING:
      return "'" + std::string(JS_StringText(v)) + "'";
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64: {
      char buffer[JS_NUMBER_TEXT_SIZE];
      return JS_NumberToString(JS_NumberOf(v), buffer);
    }
    case VALUE_OBJECT: {
      QXObjectBase* o = v->pObj;
      if (JS_IsArrayObject(o)) {
        std::string s = "[";
        uint32_t n = JS_ArrayLength(o);
        for (uint32_t i = 0; i < n && i < 64; ++i) {
          RValue e;
          JS_ArrayGetElement(o, i, &e);
          s += (i ? "," : "") + Show(&e);
          FREE_RValue(&e);
        }
        return s + "]";
      }
      return std::string("{") + (o->m_className ? o->m_className : "?") + "}";
    }
    default:
      return "?";
  }
}
inline std::string Show(RValue v) { return Show(&v); }

// A case with the Array, String and RegExp objects set up.
class TextObjectsCase : public ScriptCase {
 protected:
  void SetUp() override {
    ScriptCase::SetUp();
    ResetPrototypes();
    g_JSRegExpMatchLimit = JS_REGEXP_DEFAULT_MATCH_LIMIT;
    g_JSRegExpRecursionLimit = JS_REGEXP_DEFAULT_RECURSION_LIMIT;
    JS_ArrayObjectSetup();
    JS_StringSetup();
    JS_RegExpObjectSetup();
  }
  void TearDown() override {
    for (RValue& v : held_) FREE_RValue(&v);
    held_.clear();
    ResetPrototypes();
    g_JSRegExpMatchLimit = JS_REGEXP_DEFAULT_MATCH_LIMIT;
    g_JSRegExpRecursionLimit = JS_REGEXP_DEFAULT_RECURSION_LIMIT;
    ScriptCase::TearDown();
  }
  static void ResetPrototypes() {
    g_JSArrayPrototype = nullptr;
    g_JSStringPrototype = nullptr;
    g_JSRegExpPrototype = nullptr;
  }
  // Keeps a value until the case ends and gives it back.
  RValue Keep(RValue v) {
    held_.push_back(v);
    return v;
  }
  // Calls method name of self's prototype chain with the argument list
  // (literal text); the result is kept until the case ends.
  RValue Call(QXObjectBase* self, const char* name, const std::string& args = "") {
    std::vector<RValue> list = Literal(args).List();
    RValue r = CallWith(self, name, list);
    for (RValue& v : list) FREE_RValue(&v);
    return r;
  }
  RValue CallWith(QXObjectBase* self, const char* name, std::vector<RValue>& list) {
    RValue method;
    EXPECT_EQ(F_JS_Object_Get(self, &method, name), 0);
    EXPECT_TRUE(JS_IsCallable(&method)) << name;
    RValue r;
    RValue_SetUndefined(&r);
    if (JS_IsCallable(&method))
      JS_CallFunction(self, &r, method.pObj, static_cast<int>(list.size()), list.data());
    FREE_RValue(&method);
    return Keep(r);
  }
  // A String object of a text, as a method's this.
  QXObjectBase* StringObject(const char* text) {
    RValue v;
    JS_NewStringObject(&v, text);
    return v.pObj;
  }
  // The pending exception as "Name: message", or "<none>".
  std::string Thrown() { return Caught(); }

  std::vector<RValue> held_;
};

}  // namespace testjs
