// sandbox_fixture.h -- a temporary game layout for file-layer tests: a bundle
// folder holding the data file, a save area under a private XDG_DATA_HOME,
// an outside folder that no script name may reach, and a current directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "engine/app/startup.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/full_path.h"

class Sandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process's own working directory and data folder come back at the
    // end: later cases read paths relative to them.
    std::error_code cwdError;
    previousDirectory = std::filesystem::current_path(cwdError).string();
    const char* xdg = getenv("XDG_DATA_HOME");
    hadDataHome = xdg != nullptr;
    previousDataHome = xdg ? xdg : "";
    char tmpl[] = "/tmp/tuffet_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = std::filesystem::canonical(tmpl).string();
    // Upper case and a blank in the bundle's own name: only what lies below
    // the bundle prefix is folded.
    bundle = root + "/Game Files/";
    save = root + "/xdg/tuffet/";
    outside = root + "/outside/";
    std::filesystem::create_directories(bundle);
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(root + "/cwd");
    Put(outside + "secret.txt", "secret");

    setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    MEM_FREE(g_pGameName);
    g_pGameName = QXStrDup((bundle + "game.dat").c_str());
    g_InitFilePathBuffer = false;
    ASSERT_EQ(std::string(GetFilePrePend()), bundle);
    ASSERT_EQ(std::string(GetSavePrePend()), save);
    g_pWorkingDirectory = QXStrDup(bundle.c_str());
    ASSERT_EQ(chdir((root + "/cwd").c_str()), 0);
  }

  void TearDown() override {
    MEM_FREE(g_pWorkingDirectory);
    g_pWorkingDirectory = nullptr;
    if (chdir(previousDirectory.empty() ? "/" : previousDirectory.c_str()) != 0) ADD_FAILURE() << "chdir";
    if (hadDataHome) setenv("XDG_DATA_HOME", previousDataHome.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    g_InitFilePathBuffer = false;  // the prefixes named the sandbox
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string root, bundle, save, outside;
  std::string previousDirectory, previousDataHome;
  bool hadDataHome = false;
};
