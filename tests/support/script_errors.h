// script_errors.h -- a test fixture under which script errors return instead
// of ending the process, and the message of the latest one can be read back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/error.h"

namespace test_errors {

// Takes the latest error report: returns the message that ends its heading
// ("" when there is none), releases it and lets the next error through.
inline std::string TakeLastErrorMessage() {
  std::string r = Display_Error_Message && Display_Error_Message->m_thing ? Display_Error_Message->m_thing : "";
  if (Display_Error_Message) Display_Error_Message->dec();
  Display_Error_Message = nullptr;
  aborterror = false;
  Code_Error_Occured = false;
  size_t b = r.find("\n\n\n");
  if (b == std::string::npos) return "";
  size_t e = r.find('\n', b + 3);
  return r.substr(b + 3, e - b - 3);
}

// The error state of a process that has shown no error: default settings, no
// hooks, no message kept, nothing aborted or suppressed.
inline void ClearErrorState() {
  if (Display_Error_Message) Display_Error_Message->dec();
  Display_Error_Message = nullptr;
  g_ErrorSettings = ErrorSettings{};
  g_ErrorHooks = ErrorHooks{};
  aborterror = false;
  Code_Error_Occured = false;
  Display_Error_Occurred = false;
  g_fSuppressErrors = false;
  g_FatalErrorEndsProcess = false;
}

struct ScriptErrors : ::testing::Test {
  void SetUp() override {
    ClearErrorState();  // nothing left by an earlier case in the process
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorSettings.noErrorWindow = true;
  }
  void TearDown() override { LastError(); }
  std::string LastError() { return TakeLastErrorMessage(); }
};

}  // namespace test_errors
