// file_fixture.h -- the file family over a temporary game layout: the
// container and file families registered, built-ins called by name, and
// the console lines they print.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "ds_fixture.h"
#include "engine/core/console.h"
#include "engine/data/ds_family.h"
#include "engine/data/file_family.h"
#include "engine/data/http_builtins.h"
#include "engine/data/ini_builtins.h"
#include "engine/data/ini_document.h"
#include "engine/data/secure_map.h"
#include "sandbox_fixture.h"
#include "tests/support/line_console.h"


class FileTest : public Sandbox {
 protected:
  void SetUp() override {
    Sandbox::SetUp();
    if (HasFatalFailure()) return;
    g_ErrorSettings.noErrorWindow = true;
    g_ErrorHooks.clearInput = [] { ++dstest::ErrorCount(); };
    dstest::ErrorCount() = 0;
    // No report left by an earlier case in the process.
    if (Display_Error_Message) Display_Error_Message->dec();
    Display_Error_Message = nullptr;
    Display_Error_Occurred = false;
    Code_Error_Occured = false;
    aborterror = false;
    // Nor an INI document an earlier case left open (dropped unsaved).
    delete g_IniFile;
    g_IniFile = nullptr;
    // Nor a data structure: the maps of a case's events take the first ids.
    FreeAllDataStructures();
    saved = dbg_csol;
    dbg_csol = &console;
    InitFileFunctions();
    InitDataStructuresFunctions();
  }
  void TearDown() override {
    FINALIZE_Function_File();
    FreeAllDataStructures();
    dbg_csol = saved;
    Sandbox::TearDown();
  }

  using V = dstest::V;
  static V Call(const char* name, std::vector<V> args = {}) { return dstest::DsTest::Call(name, std::move(args)); }
  static int Errors() { return dstest::ErrorCount(); }
  static std::string LastError() { return dstest::DsTest::LastError(); }

  LineConsole console;
  tagIConsole* saved = nullptr;
};
