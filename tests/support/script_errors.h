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

struct ScriptErrors : ::testing::Test {
  void SetUp() override {
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorSettings.noErrorWindow = true;
    TakeLastErrorMessage();  // none left by an earlier case in the process
  }
  void TearDown() override { LastError(); }
  std::string LastError() { return TakeLastErrorMessage(); }
};

}  // namespace test_errors
