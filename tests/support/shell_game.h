// shell_game.h -- a data file run through the application shell's real
// start-up, as the program starts it with "-game": the shell as a new
// process finds it, the file written into a folder of the case's own, the
// shell's clock faked and its timer stepped until the game runs; and the
// quit that ends it.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app_delegate.h"
#include "engine/app/command_line.h"
#include "engine/app/startup_states.h"
#include "engine/core/memory_manager.h"
#include "engine/room/run_state.h"
#include "engine/vm/vm.h"
#include "tests/app/fresh_shell.h"
#include "tests/app/shell_fakes.h"

namespace testsupport {

class ShellGame {
 public:
  // The shell as a new process finds it, the data file's bytes written as
  // fileName into a fresh folder named by tag, and the command line
  // "tuffet -game <file>" read. The case may then prepare more before
  // Launch.
  void Prepare(const std::string& tag, const std::string& fileName, const std::vector<uint8_t>& bytes) {
    shell_test::FreshShell();
    VM_ClearLastError();
    folder = std::filesystem::temp_directory_path() / (tag + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    g_ShellClock = {FakeNow, FakeSleep};
    g_fakeNow = 1000000;
    const std::string path = (folder / fileName).string();
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    argv_ = {"tuffet", "-game", path};
    for (int i = 0; i < 3; ++i) args_[i] = argv_[i].data();
    g_argc = 3;
    g_argv = args_;
    g_CommandLineProcessed = false;
    CommandLine_ProcessLaunchArguments(g_argc, g_argv);
    MEM_FREE(g_requestedExecutableFile);  // an earlier case's start left its own
    g_requestedExecutableFile = QXStrDup(g_pGameName);
  }
  // Launches the application and steps its timer until the game runs.
  void Launch() {
    AppDelegate_Launch();
    for (int i = 0; i < 400 && g_AppDelegate.engineState != kStateRunning; ++i) Tick();
    ASSERT_EQ(g_AppDelegate.engineState, kStateRunning);
    ASSERT_TRUE(Run_Running);
  }
  // Quits as the window's close does and leaves no game named for the next
  // case; the folder goes too.
  void Quit() {
    AppDelegate_HandleWindowEvent(WindowEvent::QuitRequested, 0, 0);
    while (g_AppDelegate.engineState != kStateQuit) AppDelegate_TimerFunc();
    std::filesystem::remove_all(folder);
    g_fQXC = true;  // the next game may link compiled code again
    MEM_FREE(g_pGameName);
    g_pGameName = nullptr;
    MEM_FREE(g_pGameFileName);
    g_pGameFileName = nullptr;
  }
  // One tick of the shell's timer, the window's events first, 50 ms on.
  static void Tick() {
    g_WindowSystem.pumpEvents(AppDelegate_HandleWindowEvent);
    AppDelegate_TimerFunc();
    g_fakeNow += 50000;
  }

  std::filesystem::path folder;

 private:
  std::vector<std::string> argv_;
  char* args_[3] = {};
};

}  // namespace testsupport
