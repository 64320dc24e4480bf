// shell_states_test.cpp -- the start-up state machine on a test clock: a
// game file runs 5, 6, 7, 8, 9, 11 and ends in 13; closing ends the game;
// no data file and no developer switch never downloads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/datafile/test_game_file.h"
#include "engine/app/app_delegate.h"
#include "engine/app/dev_download.h"
#include "engine/app/startup.h"
#include "engine/app/startup_states.h"
#include "engine/core/memory_manager.h"
#include "engine/datafile/data_file.h"
#include "engine/room/run_state.h"
#include "tests/app/shell_fakes.h"
#include "tests/app/fresh_shell.h"

namespace {

std::string TestGamePath();

class ShellStates : public ::testing::Test {
 protected:
  std::filesystem::path home;
  void SetUp() override {
    shell_test::FreshShell();
    home = std::filesystem::temp_directory_path() / ("tuffet_states_" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    unsetenv("TUFFET_DEV_DOWNLOAD");
    // The real (offscreen) window and GL context, the test clock.
    g_ShellClock = {FakeNow, FakeSleep};
    g_fakeNow = 1000000;
    g_DataFileHooks.noGame = [] {};
  }
  void TearDown() override {
    AppDelegate_HandleWindowEvent(WindowEvent::QuitRequested, 0, 0);
    while (g_AppDelegate.engineState != kStateQuit) AppDelegate_TimerFunc();
    std::filesystem::remove_all(home);
  }
  void SetGame(const std::string& path) {
    MEM_FREE(g_pGameName);
    g_pGameName = static_cast<char*>(MEM_ALLOC(path.size() + 1));
    memcpy(g_pGameName, path.c_str(), path.size() + 1);
  }
  // Starts the test game and ticks every 50 ms of test time until it runs
  // (11), ten seconds at most, through the states of the start, the splash
  // and the second start phase; when each of them after the first began,
  // counted from the start.
  std::vector<int64_t> StartIntoTheGame() {
    SetGame(TestGamePath());
    AppDelegate_StartGame();
    EXPECT_EQ(g_AppDelegate.engineState, kStateStart);
    int64_t start = g_fakeNow;
    std::vector<int64_t> entered;
    std::vector<int> seen{g_AppDelegate.engineState};
    while (g_AppDelegate.engineState != kStateRunning && g_fakeNow - start < 10000000) {
      AppDelegate_TimerFunc();
      if (g_AppDelegate.engineState != seen.back()) {
        seen.push_back(g_AppDelegate.engineState);
        entered.push_back(g_fakeNow - start);
      }
      g_fakeNow += 50000;
    }
    EXPECT_EQ(seen, (std::vector<int>{5, 6, 7, 8, 9, 11}));
    return entered;
  }
  // Ticks every 50 ms of test time until the state changes; the states seen.
  std::vector<int> RunUntil(int last, int maxTicks = 400) {
    std::vector<int> seen{g_AppDelegate.engineState};
    for (int i = 0; i < maxTicks && g_AppDelegate.engineState != last; ++i) {
      AppDelegate_TimerFunc();
      if (g_AppDelegate.engineState != seen.back()) seen.push_back(g_AppDelegate.engineState);
      g_fakeNow += 50000;
    }
    return seen;
  }
};

// The small test game, written once per test process into a fresh folder.
std::string TestGamePath() {
  static std::string path;
  if (path.empty()) {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tuffet_shell_" + std::to_string(getpid()));
    // Fresh: an earlier process of the same number may have left its files.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    path = (folder / "game.ios").string();
    std::vector<uint8_t> bytes = datafile::BuildTestGameFile().bytes;
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  return path;
}

TEST_F(ShellStates, GameFileRunsThroughTheSplashIntoTheGameAndClosingQuits) {
  std::vector<int64_t> entered = StartIntoTheGame();
  ASSERT_EQ(entered.size(), 5u);
  // The splash: 0.2 s in 6, 0.2 s in 7, 3 s in 8.
  EXPECT_NEAR((entered[1] - entered[0]) / 1e6, 0.2, 0.06);
  EXPECT_NEAR((entered[2] - entered[1]) / 1e6, 0.2, 0.06);
  EXPECT_NEAR((entered[3] - entered[2]) / 1e6, 3.0, 0.06);
  EXPECT_TRUE(Run_Running);

  for (int i = 0; i < 3; ++i) AppDelegate_TimerFunc();
  EXPECT_EQ(g_AppDelegate.engineState, kStateRunning);

  AppDelegate_HandleWindowEvent(WindowEvent::CloseRequested, 0, 0);
  EXPECT_FALSE(Run_Running);
  EXPECT_EQ(g_AppDelegate.engineState, kStateEndRequested);
  AppDelegate_TimerFunc();
  EXPECT_EQ(g_AppDelegate.engineState, kStateQuit);
  EXPECT_TRUE(g_AppDelegate.terminated);
  EXPECT_EQ(g_AppDelegate.exitStatus, 0);
}

// The program's test switch TUFFET_NO_SPLASH_WAIT, read as the program
// reads it: set, each splash state passes on at its first tick; unset,
// empty or "0", they wait as above. The splash states are all passed through.
struct SplashSwitchCase {
  const char* name;
  const char* value;  // nullptr: unset
  bool waits;
};
void PrintTo(const SplashSwitchCase& c, std::ostream* out) { *out << c.name; }

class SplashSwitch : public ShellStates, public testing::WithParamInterface<SplashSwitchCase> {
 protected:
  void TearDown() override {
    ShellStates::TearDown();
    unsetenv("TUFFET_NO_SPLASH_WAIT");
    g_SplashWaits = true;
  }
};

TEST_P(SplashSwitch, DecidesWhetherTheSplashStatesWait) {
  const SplashSwitchCase& c = GetParam();
  if (c.value) {
    setenv("TUFFET_NO_SPLASH_WAIT", c.value, 1);
  } else {
    unsetenv("TUFFET_NO_SPLASH_WAIT");
  }
  StartupStates_ReadTestSwitches();
  std::vector<int64_t> entered = StartIntoTheGame();
  ASSERT_EQ(entered.size(), 5u);
  const double waits[] = {0.2, 0.2, 3.0};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 6);
    // Without waits a state lasts the one tick (50 ms) that passes it on.
    EXPECT_NEAR((entered[i + 1] - entered[i]) / 1e6, c.waits ? waits[i] : 0.05, c.waits ? 0.06 : 0.001);
  }
  EXPECT_TRUE(Run_Running);
}

INSTANTIATE_TEST_SUITE_P(Values, SplashSwitch,
                         testing::Values(SplashSwitchCase{"Unset", nullptr, true}, SplashSwitchCase{"Empty", "", true},
                                         SplashSwitchCase{"Zero", "0", true}, SplashSwitchCase{"One", "1", false},
                                         SplashSwitchCase{"Yes", "yes", false}),
                         [](const testing::TestParamInfo<SplashSwitchCase>& info) { return std::string(info.param.name); });

TEST_F(ShellStates, GameThatEndsByItselfQuitsInTheSameTick) {
  SetGame(TestGamePath());
  AppDelegate_StartGame();
  RunUntil(11);
  ASSERT_EQ(g_AppDelegate.engineState, kStateRunning);
  Run_Running = false;  // the game ended during its frame
  AppDelegate_TimerFunc();
  EXPECT_EQ(g_AppDelegate.engineState, kStateQuit);
  EXPECT_TRUE(g_AppDelegate.terminated);
}

TEST_F(ShellStates, SingleStepRunsOneFrameAndRestoresThePause) {
  SetGame(TestGamePath());
  AppDelegate_StartGame();
  RunUntil(11);
  Run_Paused = true;
  g_AppDelegate.singleStep = true;
  AppDelegate_TimerFunc();
  EXPECT_FALSE(g_AppDelegate.singleStep);
  EXPECT_TRUE(Run_Paused);
  Run_Paused = false;
}

TEST_F(ShellStates, RestartStartsTheGameAgain) {
  SetGame(TestGamePath());
  AppDelegate_StartGame();
  RunUntil(11);
  g_ReStart = true;
  Run_Running = false;
  AppDelegate_TimerFunc();
  EXPECT_EQ(g_AppDelegate.engineState, kStateSecondPhase);
  EXPECT_FALSE(g_FirstRun);
  AppDelegate_TimerFunc();
  EXPECT_EQ(g_AppDelegate.engineState, kStateRunning);
  EXPECT_TRUE(Run_Running);
  EXPECT_FALSE(g_ReStart);
}

// A game the player run started: when it ends, by itself or by its window
// closed, the application goes back to the second phase only to run the
// game to return to; without one it ends (it would start the launched game
// over and over, and its window could never be closed).
TEST_F(ShellStates, PlayerLaunchedGameEndsTheApplicationUnlessItHasAGameToReturnTo) {
  for (bool closed : {false, true}) {
    for (bool returns : {false, true}) {
      SCOPED_TRACE(testing::Message() << (closed ? "window closed" : "ends by itself")
                                      << (returns ? ", a game to return to" : ", none to return to"));
      shell_test::FreshShell();
      g_ShellClock = {FakeNow, FakeSleep};
      g_DataFileHooks.noGame = [] {};
      SetGame(TestGamePath());
      AppDelegate_StartGame();
      RunUntil(kStateRunning);
      RequestPlayerRun({TestGamePath(), returns ? TestGamePath() : "", "", ""});
      Run_Running = false;  // the running game ends to start the launched one
      AppDelegate_TimerFunc();
      ASSERT_EQ(g_AppDelegate.engineState, kStateSecondPhase);
      RunUntil(kStateRunning);
      ASSERT_EQ(g_AppDelegate.engineState, kStateRunning);
      ASSERT_TRUE(g_bLaunchedFromPlayer);

      if (closed) {
        AppDelegate_HandleWindowEvent(WindowEvent::CloseRequested, 0, 0);
        EXPECT_EQ(g_AppDelegate.engineState, kStateEndRequested);
      } else {
        Run_Running = false;  // the launched game ends during its frame
      }
      AppDelegate_TimerFunc();
      if (returns) {
        EXPECT_EQ(g_AppDelegate.engineState, kStateSecondPhase);
        EXPECT_FALSE(g_bLaunchedFromPlayer);
        RunUntil(kStateRunning);
        EXPECT_EQ(g_AppDelegate.engineState, kStateRunning);
        EXPECT_TRUE(Run_Running);
      } else {
        EXPECT_EQ(g_AppDelegate.engineState, kStateQuit);
        EXPECT_TRUE(g_AppDelegate.terminated);
      }
      g_bLaunchedFromPlayer = false;  // the quit below ends the application
      AppDelegate_HandleWindowEvent(WindowEvent::QuitRequested, 0, 0);
      while (g_AppDelegate.engineState != kStateQuit) AppDelegate_TimerFunc();
      // The next start-up of this process is no relaunch.
      g_RelaunchArguments.clear();
      MEM_FREE(g_pExitGame_CMD);
      g_pExitGame_CMD = nullptr;
    }
  }
}

TEST_F(ShellStates, NoDataFileWithoutTheDeveloperSwitchEndsWithoutDownloading) {
  const std::string missing = (home / "missing.ios").string();
  SetGame(missing);
  testing::internal::CaptureStdout();
  AppDelegate_StartGame();
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(g_AppDelegate.engineState, kStateQuit);
  EXPECT_EQ(g_AppDelegate.exitStatus, 1);
  EXPECT_NE(printed.find("The game data file " + missing + " does not exist"), std::string::npos) << printed;
  // Nothing was stored or fetched.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(GetSavePrePend()) / "game" / "GameAssetsMac.zip"));
}

TEST_F(ShellStates, EmptyHostSettingsGetTheDefaultsAndTheStateStays) {
  setenv("TUFFET_DEV_DOWNLOAD", "1", 1);
  UserDefaults_Reset();
  SetGame((home / "missing.ios").string());
  testing::internal::CaptureStdout();
  AppDelegate_StartGame();
  AppDelegate_TimerFunc();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(g_AppDelegate.engineState, kStateDownloadSettings);
  EXPECT_EQ(UserDefaults_Get("host_ip_address_preference"), "127.0.0.1");
  EXPECT_EQ(UserDefaults_Get("host_port_preference"), "51268");
  UserDefaults_Reset();
  EXPECT_EQ(UserDefaults_Get("host_port_preference"), "51268");  // saved
  UserDefaults_Reset();
  unsetenv("TUFFET_DEV_DOWNLOAD");
  g_AppDelegate.engineState = kStateQuit;
}

TEST_F(ShellStates, PackageIsRunOnlyWithTheExpectedDigest) {
  std::filesystem::path pkg = home / "pkg.bin";
  { FILE* f = fopen(pkg.c_str(), "wb"); fputs("abc", f); fclose(f); }
  UserDefaults_Reset();
  std::string error;
  EXPECT_FALSE(DevDownload_VerifyPackage(pkg.c_str(), &error));
  EXPECT_NE(error.find("package_sha1_preference"), std::string::npos);
  UserDefaults_Set("package_sha1_preference", "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_TRUE(DevDownload_VerifyPackage(pkg.c_str(), &error)) << error;
  UserDefaults_Set("package_sha1_preference", "0000000000000000000000000000000000000000");
  EXPECT_FALSE(DevDownload_VerifyPackage(pkg.c_str(), &error));
  UserDefaults_Reset();
  g_AppDelegate.engineState = kStateQuit;
}

}  // namespace
