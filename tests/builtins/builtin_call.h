// builtin_call.h -- calling built-ins in tests as the call path does (an
// undefined result, the scratch texts of the string getter released after
// the call), the shared value makers, and a fixture that records script
// errors instead of ending the process.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/qx_rvalue.h"
#include "engine/core/ref_array.h"
#include "tests/support/qx_value_helpers.h"
#include "tests/support/script_errors.h"

namespace builtin_test {

using namespace test_qx;

// Calls f with copies of the arguments (sharing strings and arrays, as the
// call path does) and returns its result.
inline QXRValue Call(TRoutine f, std::initializer_list<QXRValue> args) {
  std::vector<QXRValue> copies(args.begin(), args.end());
  QXRValue result;
  const size_t mark = QXGetString_ScratchMark();
  f(result, nullptr, nullptr, static_cast<int>(copies.size()), copies.data());
  QXGetString_ScratchRelease(mark);
  return result;
}

// The built-in registered under name (a missing one fails the test and
// gives null).
inline TRoutine Fn(const char* name) {
  int id = -1;
  EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
  return id >= 0 ? the_functions[id].function : nullptr;
}

// The text of a string value (a non-string fails the test).
inline std::string TextOf(const RValue& v) {
  EXPECT_EQ(RValue_Kind(&v), VALUE_STRING);
  if (RValue_Kind(&v) != VALUE_STRING || !v.pRefString || !v.pRefString->m_thing) return "";
  return v.pRefString->m_thing;
}

// Row 0 of an array value as numbers.
inline std::vector<double> Row0(const RValue& v) {
  std::vector<double> out;
  if (RValue_Kind(&v) != VALUE_ARRAY || !v.pRefArray || v.pRefArray->length == 0) return out;
  const DynamicArrayOfRValue& row = v.pRefArray->pArray[0];
  for (int i = 0; i < row.length; ++i) out.push_back(row.arr[i].val);
  return out;
}

// Script errors are kept instead of ending the process: a fatal one ends
// "the game" (a hook that does nothing) and returns; the report text stays
// readable. Every error is taken, not only the first.
struct ErrorRecorder : ::testing::Test {
  void SetUp() override {
    // No report, setting or hook left by an earlier case in the process.
    test_errors::ClearErrorState();
    g_ErrorSettings.noErrorWindow = true;
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorHooks.gameEnd = [] {};
  }
  void TearDown() override { test_errors::ClearErrorState(); }
  // Forgets the last report and lets the next error through.
  static void Clear() {
    if (Display_Error_Message) Display_Error_Message->dec();
    Display_Error_Message = nullptr;
    Display_Error_Occurred = false;
    Code_Error_Occured = false;
    aborterror = false;
  }
  // The last report's text ("" when none) and whether it was fatal.
  static std::string LastError() { return Display_Error_Message ? Display_Error_Message->m_thing : ""; }
  static bool LastWasFatal() { return LastError().find("FATAL ERROR") != std::string::npos; }
  static bool Reported(const std::string& message) { return LastError().find(message) != std::string::npos; }
};

}  // namespace builtin_test
