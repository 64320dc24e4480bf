// full_global_fixture.h -- cases over the standard objects: a global object
// with everything INITIALIZE_JavaScript builds, and helpers to read members
// and call functions as scripts would.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/collector.h"
#include "engine/core/global_variables.h"
#include "engine/script/js_for_in.h"
#include "engine/script/js_global.h"
#include "engine/script/js_standard.h"
#include "script_fixture.h"

namespace testjs {

// The test name table read backwards, for name listings.
inline const char* TestSlotName(QXObjectBase*, int slot) {
  for (const auto& [name, s] : testobj::Names())
    if (s == slot) return name.c_str();
  return nullptr;
}

class StandardCase : public ScriptCase {
 protected:
  void SetUp() override {
    ScriptCase::SetUp();
    // Slots numbered afresh: no object from an earlier case holds one.
    testobj::InstallNames(FirstNames());
    g_fJSGarbageCollection = true;
    g_pfnJSSlotName = TestSlotName;
    Variable_Global_Create();
    INITIALIZE_JavaScript();
  }
  // The names holding slots 0.. before the standard objects are made: none,
  // as in a data file without instance variables.
  virtual std::vector<std::string> FirstNames() const { return {}; }
  void TearDown() override {
    JS_ForgetStandardObjects();
    for (JSResourceNames& n : g_JSResourceNames) n = JSResourceNames{};
    g_pfnJSSlotName = JS_DefaultSlotName;
    ScriptCase::TearDown();
  }

  // [[Get]] of a member (a counted copy; strings are released by Keep).
  RValue Get(QXObjectBase* o, const char* name) {
    RValue v;
    RValue_SetUnset(&v);
    EXPECT_EQ(F_JS_Object_Get(o, &v, name), 0) << name;
    return Keep(v);
  }
  RValue Global(const char* name) { return Get(g_pGlobal, name); }
  QXObjectBase* GlobalObject(const char* name) {
    RValue v = Global(name);
    return RValue_Kind(&v) == VALUE_OBJECT ? v.pObj : nullptr;
  }
  // Calls function member name of owner with this and the arguments.
  RValue Call(QXObjectBase* owner, const char* name, QXObjectBase* self, std::vector<RValue> args = {}) {
    RValue f = Get(owner, name);
    RValue out;
    RValue_SetUndefined(&out);
    EXPECT_TRUE(JS_IsCallable(&f)) << name;
    if (!JS_IsCallable(&f)) return out;
    JS_CallFunction(self, &out, f.pObj, static_cast<int>(args.size()), args.data());
    return Keep(out);
  }
  // Calls a built-in routine directly.
  RValue Run(TRoutine routine, std::vector<RValue> args = {}, QXObjectBase* self = nullptr) {
    RValue out;
    RValue_SetUndefined(&out);
    routine(out, reinterpret_cast<CInstance*>(self), nullptr, static_cast<int>(args.size()), args.data());
    return Keep(out);
  }
  // A value the case releases at its end.
  RValue Keep(RValue v) {
    kept_.push_back(v);
    return v;
  }
  RValue S(const char* text) {
    RValue v;
    RValue_SetUndefined(&v);
    QXCreateString(&v, text);
    return Keep(v);
  }
  // The names a listing gives, in order.
  static std::vector<std::string> Listed(QXObject_PropertyNameIterator& it) {
    std::vector<std::string> names;
    RValue n;
    while (it.Next(&n)) {
      names.emplace_back(JS_StringText(&n));
      FREE_RValue(&n);
    }
    return names;
  }
  // The elements of an Array object as texts.
  std::vector<std::string> Elements(QXObjectBase* array) {
    std::vector<std::string> out;
    double n = JS_NumberOf(Tmp(Get(array, "length")));
    for (int i = 0; i < static_cast<int>(n); ++i) out.push_back(ToText(Get(array, std::to_string(i).c_str())));
    return out;
  }
  ~StandardCase() override {
    for (RValue& v : kept_) FREE_RValue(&v);
  }
  std::vector<RValue> kept_;
};

}  // namespace testjs
