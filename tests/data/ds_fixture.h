// ds_fixture.h -- test helpers for the script containers: the family
// registered, built-ins called by name, argument values and a record of the
// run-time errors they report.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/rvalue.h"
#include "engine/data/ds_family.h"
#include "engine/data/ds_tables.h"
#include "engine/data/value_compare.h"

namespace dstest {

// An owned value for arguments and results.
struct V {
  RValue v;
  V() { RValue_SetUndefined(&v); }
  V(double d) { RValue_SetReal(&v, d); }  // NOLINT: numbers read naturally in tables
  V(int d) { RValue_SetReal(&v, d); }     // NOLINT
  V(const char* s) {                      // NOLINT
    RValue_SetUndefined(&v);
    QXCreateString(&v, s);
  }
  static V Int32(int32_t i) {
    V r;
    r.v.v32 = i;
    r.v.kind = VALUE_INT32;
    return r;
  }
  static V Int64(int64_t i) {
    V r;
    r.v.v64 = i;
    r.v.kind = VALUE_INT64;
    return r;
  }
  V(const V& o) { COPY_RValue(&v, &o.v); }
  V& operator=(const V& o) {
    if (this != &o) {
      FREE_RValue(&v);
      COPY_RValue(&v, &o.v);
    }
    return *this;
  }
  ~V() { FREE_RValue(&v); }
  uint32_t Kind() const { return v.kind; }
  double Real() const {
    EXPECT_EQ(v.kind, VALUE_REAL);
    return v.val;
  }
  bool IsUndefined() const { return v.kind == VALUE_UNDEFINED; }
  std::string Text() const {
    EXPECT_EQ(v.kind, VALUE_STRING);
    return v.kind == VALUE_STRING && v.pRefString && v.pRefString->m_thing ? v.pRefString->m_thing : "";
  }
};

inline int QXCompareValSortForTest(const V& a, const V& b) { return QXCompareValSort(&a.v, &b.v); }

inline int& ErrorCount() {
  static int n = 0;
  return n;
}

class DsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ErrorSettings.noErrorWindow = true;
    g_ErrorHooks.clearInput = [] { ++ErrorCount(); };
    ErrorCount() = 0;
    // No report left by an earlier case in the process.
    if (Display_Error_Message) Display_Error_Message->dec();
    Display_Error_Message = nullptr;
    Display_Error_Occurred = false;
    Code_Error_Occured = false;
    aborterror = false;
    // Empty tables as a program starts them: lengths and ids do not depend
    // on what earlier cases in the process made.
    FreeAllDataStructures();
    thestacks.Reset();
    thequeues.Reset();
    thelists.Reset();
    themaps.Reset();
    theprio.Reset();
    thegrids.Reset();
    InitDataStructuresFunctions();
  }
  void TearDown() override { FreeAllDataStructures(); }

 public:
  // Calls the built-in of that name as the function table would.
  static V Call(const char* name, std::vector<V> args = {}) {
    int id = -1;
    EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
    V result;
    if (id < 0) return result;
    std::vector<RValue> raw(args.size() + 1);
    for (size_t i = 0; i < args.size(); ++i) raw[i] = args[i].v;  // borrowed: args own them
    g_pFunction = &the_functions[id];
    the_functions[id].function(result.v, nullptr, nullptr, static_cast<int>(args.size()), raw.data());
    g_pFunction = nullptr;
    return result;
  }
  static int Errors() { return ErrorCount(); }
  // The message of the last run-time error report (the line after the
  // report's heading).
  static std::string LastError() {
    std::string report = Display_Error_Message && Display_Error_Message->m_thing ? Display_Error_Message->m_thing : "";
    size_t begin = report.find("\n\n\n");
    if (begin == std::string::npos) return report;
    begin += 3;
    return report.substr(begin, report.find('\n', begin) - begin);
  }
  static int Id(const V& v) { return static_cast<int>(v.Real()); }
};

}  // namespace dstest
