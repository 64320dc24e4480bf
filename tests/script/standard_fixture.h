// standard_fixture.h -- cases of the standard objects: the Math, Boolean,
// Error, Number, Date and JSON set-ups run on a fresh global object, and
// helpers that call their members as scripts do.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/collector.h"
#include "engine/script/js_date.h"
#include "engine/script/js_function.h"
#include "engine/script/js_json.h"
#include "engine/script/js_math.h"
#include "engine/script/js_standard.h"
#include "script_fixture.h"

namespace testjs {

class StandardObjects : public ScriptCase {
 protected:
  void SetUp() override {
    ScriptCase::SetUp();
    ChooseNames();
    m_savedGlobal = g_pGlobal;
    g_pGlobal = NewObject("global");
    JS_MathObjectSetup();
    JS_BooleanObjectSetup();
    JS_ErrorObjectSetup();
    JS_NumberObjectSetup();
    JS_DateObjectSetup();
    JS_JSONObjectSetup();
  }
  void TearDown() override {
    for (QXObjectBase** p : {&g_JSNumberPrototype, &g_JSBooleanPrototype, &g_JSErrorPrototype, &g_JSEvalErrorPrototype,
                             &g_JSRangeErrorPrototype, &g_JSReferenceErrorPrototype, &g_JSSyntaxErrorPrototype,
                             &g_JSTypeErrorPrototype, &g_JSURIErrorPrototype, &g_JSDatePrototype, &g_JSMathObject,
                             &g_JSJSONObject})
      *p = nullptr;
    g_pfnJSDateNow = DateGetNow;
    g_pGlobal = m_savedGlobal;
    ScriptCase::TearDown();
  }

  // Cases may look names up another way before anything is made.
  virtual void ChooseNames() {}

  // A member of the global object.
  QXObjectBase* Global(const char* name) {
    RValue v;
    JS_GetProperty(g_pGlobal, &v, name);
    EXPECT_EQ(RValue_Kind(&v), VALUE_OBJECT) << name;
    QXObjectBase* o = RValue_Kind(&v) == VALUE_OBJECT ? v.pObj : nullptr;
    FREE_RValue(&v);
    return o;
  }
  // Calls self's member method (found through its prototypes) with args;
  // the result code of the call and the result in *out.
  int Call(QXObjectBase* self, const char* method, std::vector<RValue> args, RValue* out) {
    RValue fn;
    JS_GetProperty(self, &fn, method);
    RValue_SetUndefined(out);
    int rc = Call_RValue(self, out, &fn, static_cast<int>(args.size()), args.data());
    FREE_RValue(&fn);
    return rc;
  }
  // The wrapper object of a primitive (the this of (5).toString()).
  QXObjectBase* Wrap(RValue primitive) {
    RValue o;
    EXPECT_EQ(F_JS_ToObject(&o, &primitive), 0);
    return o.pObj;
  }
  // The text a call gives, or the pending exception as "Name: message".
  std::string CallText(QXObjectBase* self, const char* method, std::vector<RValue> args = {}) {
    RValue out;
    Call(self, method, std::move(args), &out);
    std::string text = g_fThrownExceptionUnwinding ? Caught() : RValue_Kind(&out) == VALUE_STRING ? Text(&out) : "<not text>";
    FREE_RValue(&out);
    return text;
  }
  // The number a call gives (NaN when it threw or gave no number).
  double CallNumber(QXObjectBase* self, const char* method, std::vector<RValue> args = {}) {
    RValue out;
    Call(self, method, std::move(args), &out);
    double d = RValue_Kind(&out) == VALUE_REAL ? out.val : std::nan("");
    FREE_RValue(&out);
    return d;
  }
  // Constructs with a constructor's construct hook, as new does.
  RValue Construct(QXObjectBase* constructor, std::vector<RValue> args) {
    RValue out;
    RValue_SetUndefined(&out);
    auto* ref = static_cast<CScriptRef*>(constructor);
    EXPECT_NE(ref->m_construct, nullptr);
    if (ref->m_construct)
      ref->m_construct(out, reinterpret_cast<CInstance*>(ref), nullptr, static_cast<int>(args.size()), args.data());
    return out;
  }
  // A member read as a value (a counted copy the caller releases).
  static RValue Get(QXObjectBase* o, const char* name) {
    RValue v;
    RValue_SetUndefined(&v);
    EXPECT_EQ(F_JS_Object_Get(o, &v, name), 0);
    return v;
  }

  // A member's text (its copy released).
  static std::string GetText(QXObjectBase* o, const char* name) {
    RValue v = Get(o, name);
    std::string text = Text(&v);
    FREE_RValue(&v);
    return text;
  }

  QXObjectBase* m_savedGlobal = nullptr;
};

// A fixture of the standard objects whose cases run under both name tables
// a data file leaves: empty (no instance variables) and one whose first
// slots hold the game's variables.
template <class Base>
class UnderNameTables : public Base, public ::testing::WithParamInterface<bool> {
 protected:
  void ChooseNames() override {
    testobj::InstallNames(this->GetParam() ? testobj::GameVariableNames() : std::vector<std::string>{});
  }
};
inline std::string NameTableName(const ::testing::TestParamInfo<bool>& p) { return p.param ? "GameNames" : "Empty"; }

// Same bits, so that -0 and NaN compare as themselves.
inline bool SameNumber(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

}  // namespace testjs
