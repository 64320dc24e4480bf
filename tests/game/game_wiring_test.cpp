// game_wiring_test.cpp -- what the start-up wires, read on the game itself:
// the shipped program's hook report ("-debugoutput") leaves nothing unset
// but the rows that give their reason for being left null, and covers every
// hook the engine's headers declare; through the real start-up the named constants
// and asset_get_index find the game's sounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/app/app_delegate.h"
#include "engine/app/command_line.h"
#include "engine/app/startup.h"
#include "engine/app/startup_states.h"
#include "engine/core/constants.h"
#include "engine/core/function_table.h"
#include "engine/core/rvalue.h"
#include "engine/room/run_state.h"
#include "engine/game_api/compiled_code.h"
#include "generated/game_ids.h"
#include "tests/app/fresh_shell.h"
#include "tests/app/shell_fakes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// The report's row of a hook that start-up leaves null gives the reason.
constexpr char kLeftNull[] = "left null: ";

using testsupport::ReadAll;

// Every hook the engine's headers declare: each global of a struct made of
// function pointers ("g_Table.") and each global function pointer.
std::set<std::string> DeclaredHooks() {
  const std::filesystem::path engine = std::filesystem::path(TUFFET_TEST_FIXTURES_DIR) / ".." / ".." / "engine";
  std::set<std::string> tables, structs, hooks;
  std::map<std::string, std::string> globals;  // global -> its type
  const std::regex comment("//[^\n]*");
  const std::regex structBody(R"(\bstruct (\w+) \{([^{}]*)\};)");
  const std::regex global(R"(\nextern (\w+) (g_\w+)(\[\w+\])?;)");
  const std::regex single(R"(\nextern [^;(]*\(\*(g_\w+)(\[\w+\])?\)\s*\()");
  const std::regex ns(R"(\nnamespace (\w+) \{)");
  for (const auto& e : std::filesystem::recursive_directory_iterator(engine)) {
    if (e.path().extension() != ".h") continue;
    const std::string text = "\n" + std::regex_replace(ReadAll(e.path()), comment, "");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), structBody); it != std::sregex_iterator(); ++it)
      if ((*it)[2].str().find("(*") != std::string::npos) structs.insert((*it)[1]);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), global); it != std::sregex_iterator(); ++it)
      globals[(*it)[2]] = (*it)[1];
    // A single hook declared inside a namespace is named with it.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), single); it != std::sregex_iterator(); ++it) {
      const size_t at = static_cast<size_t>(it->position());
      std::string prefix;
      for (auto n = std::sregex_iterator(text.begin(), text.end(), ns); n != std::sregex_iterator(); ++n) {
        const size_t open = static_cast<size_t>(n->position());
        const size_t close = text.find("}  // namespace " + (*n)[1].str(), open);
        if (open < at && (close == std::string::npos || close > at)) prefix = (*n)[1].str() + "::";
      }
      hooks.insert(prefix + (*it)[1].str());
    }
  }
  for (const auto& [name, type] : globals)
    if (structs.count(type)) hooks.insert(name + (name == "g_JSResourceNames" ? "[" : "."));
  hooks.erase("g_ConstantResourceFind");
  hooks.insert("g_ConstantResourceFind[");
  return hooks;
}

class ProgramHookReport : public testsupport::FolderTest {};

TEST_F(ProgramHookReport, TheGameStartsWithEveryHookSetButTheListedOnes) {
  const std::filesystem::path log = dir_ / "debug.txt";
  setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
  setenv("TUFFET_FRAME_LIMIT", "2", 1);
  const int status = testsupport::RunProgram({"/usr/bin/timeout", "-s", "KILL", "200", TUFFET_PROGRAM, "-headless",
                                              "-game", TUFFET_GAME_FILE, "-debugoutput", log.string()},
                                             dir_ / "out.txt", dir_ / "err.txt");
  unsetenv("TUFFET_FRAME_LIMIT");
  ASSERT_EQ(status, 0) << ReadAll(dir_ / "err.txt");
  std::istringstream text(ReadAll(log));
  std::set<std::string> unset, reported;
  for (std::string line; std::getline(text, line);) {
    const bool set = line.rfind("Hook: ", 0) == 0, notSet = line.rfind("Not set: ", 0) == 0;
    if (!set && !notSet) continue;
    const size_t start = set ? 6 : 9, open = line.find(" (");
    ASSERT_NE(open, std::string::npos) << line;
    const std::string name = line.substr(start, open - start), filler = line.substr(open + 2);
    reported.insert(name);
    // A set hook names the file that fills it.
    if (set) {
      EXPECT_TRUE(filler.rfind("engine/", 0) == 0 || filler.rfind("game/", 0) == 0) << line;
    }
    if (!notSet) continue;
    unset.insert(name);
    EXPECT_EQ(filler.rfind(kLeftNull, 0), 0u) << "start-up left it unset: " << line;
  }
  ASSERT_FALSE(reported.empty()) << "no report in the debug output";
  // A normal start says nothing of the display link: it is the engine's own
  // clock and has not failed.
  EXPECT_EQ(ReadAll(log).find("DisplayLink created with error"), std::string::npos);
  // A row that gives a reason for leaving the hook null names no file, so a
  // hook set in spite of it fails the check of set hooks above.
  EXPECT_FALSE(unset.empty());
  // Every table, single hook and finder the headers declare is in the report.
  for (const std::string& hook : DeclaredHooks()) {
    bool found = false;
    for (const std::string& name : reported) found = found || name == hook || name.rfind(hook, 0) == 0;
    EXPECT_TRUE(found) << hook << " is not in the hook report (engine/app/hook_report.cpp)";
  }
}

// The game started in this process as the program starts it: the launch
// arguments name its data file, its compiled code is registered, and the
// shell's tick runs the start-up until the game runs.
class GameStarted : public testing::Test {
 protected:
  void SetUp() override {
    shell_test::FreshShell();
    char pattern[] = "/tmp/tuffet_game_started_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    g_ShellClock = {FakeNow, FakeSleep};
    g_fakeNow = 1000000;
    Game_RegisterCompiledCode();
    static std::string game = TUFFET_GAME_FILE;
    static char program[] = "tuffet", option[] = "-game";
    static char* args[] = {program, option, game.data()};
    g_argc = 3;
    g_argv = args;
    g_CommandLineProcessed = false;  // an earlier case in the process launched too
    CommandLine_ProcessLaunchArguments(g_argc, g_argv);
    g_requestedExecutableFile = QXStrDup(g_pGameName);
    AppDelegate_Launch();
    for (int i = 0; i < 400 && g_AppDelegate.engineState != kStateRunning; ++i) {
      AppDelegate_TimerFunc();
      g_fakeNow += 50000;
    }
    ASSERT_EQ(g_AppDelegate.engineState, kStateRunning);
    ASSERT_TRUE(Run_Running);
  }
  void TearDown() override {
    AppDelegate_HandleWindowEvent(WindowEvent::QuitRequested, 0, 0);
    for (int i = 0; i < 400 && g_AppDelegate.engineState != kStateQuit; ++i) AppDelegate_TimerFunc();
    g_ShellClock = shell_test::kProgramShellClock;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  static RValue Call(const char* builtin, RValue arg) {
    int id = -1;
    EXPECT_TRUE(Code_Function_Find(builtin, &id)) << builtin;
    const char* name = nullptr;
    TRoutine function = nullptr;
    int arguments = 0, flag = 0;
    Code_Function_GET_the_function(id, &name, &function, &arguments, &flag);
    RValue result{};
    function(result, nullptr, nullptr, 1, &arg);
    return result;
  }
  std::filesystem::path dir_;
};

TEST_F(GameStarted, ConstantsAndAssetLookUpFindTheGamesSoundsByName) {
  struct Case {
    const char* name;
    int index;
  } cases[] = {{"snd_step_0", game_ids::kSound_snd_step_0},
               {"snd_step_4", game_ids::kSound_snd_step_4},
               {"snd_music_normal_89", game_ids::kSound_snd_music_normal_89}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RValue value{};
    ASSERT_TRUE(Code_Constant_Find(c.name, &value));
    EXPECT_EQ(value.val, c.index);
    RValue name{};
    QXCreateString(&name, c.name);
    EXPECT_EQ(Call("asset_get_index", name).val, c.index);
    EXPECT_EQ(Call("asset_get_type", name).val, 2);  // a sound
    FREE_RValue(&name);
  }
  RValue none{};
  EXPECT_FALSE(Code_Constant_Find("snd_not_in_the_game", &none));
}

}  // namespace
