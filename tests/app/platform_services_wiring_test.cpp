// platform_services_wiring_test.cpp -- the platform-service family as the
// real start-up wires it: registered by InitOSLFunctions, its step hook run
// by the frame loop, queued script calls drained by the asynchronous pass,
// the relaunch handed to the shell as arguments.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <thread>

#include "app/step_world.h"
#include "data/sandbox_fixture.h"
#include "engine/app/frame_loop.h"
#include "engine/app/wiring.h"
#include "engine/app/startup.h"
#include "engine/builtins/interaction_builtins.h"
#include "engine/builtins/platform_builtins.h"
#include "engine/core/console.h"
#include "engine/core/constants.h"
#include "engine/core/function_table.h"
#include "engine/core/launch_options.h"
#include "engine/core/profiler.h"
#include "engine/core/script.h"
#include "engine/debugger/debug_server.h"
#include "engine/draw/action_builtins.h"
#include "engine/debugger/debug_state.h"
#include "engine/vm/vm.h"
#include "engine/services/platform_steps.h"
#include "engine/services/dialogs.h"
#include "engine/platform/message_box.h"
#include "engine/services/player_run.h"
#include "engine/services/script_call_queue.h"
#include "tests/builtins/builtin_call.h"
#include "tests/support/achievement_sandbox.h"
#include "tests/support/scoped_value.h"

namespace {

double Number(const char* name, std::initializer_list<QXRValue> args = {}) {
  QXRValue r = builtin_test::Call(builtin_test::Fn(name), args);
  return r.val;
}

std::vector<int> g_ran;
QXRValue& Queued(CInstance* self, CInstance*, QXRValue& result, int argc, QXRValue** args) {
  g_ran.push_back(argc > 0 ? static_cast<int>(args[0]->val) : -1);
  EXPECT_EQ(self, nullptr);
  return result;
}
CompiledFunctionEntry g_queued{"scr_queued", CompiledFunction(Queued)};

class PlatformWiring : public step_world::StepWorld {
 protected:
  void SetUp() override {
    StepWorld::SetUp();
    Wiring_Install();
    FINALIZE_Code_Function();
    InitKopaFunctions();
    g_OSPauseEventRaised = false;
    g_OSPauseEvent = false;
    OSLCallback_Clear();
    g_ran.clear();
  }
  void TearDown() override {
    OSLCallback_Clear();
    Script_Init();
    FINALIZE_Code_Function();
    g_OSPauseEvent = false;
    StepWorld::TearDown();
  }
};

TEST_F(PlatformWiring, StartUpInstallsTheFamilysHooks) {
  EXPECT_EQ(g_ConstantHooks.platformServiceConstants, &InitKopaFunctionConstants);
  EXPECT_EQ(g_PlayerLaunchHooks.request, &RequestPlayerRun);
  EXPECT_EQ(g_ProfilerHooks.platformCode, &Kopa_GetPlatform_DoWork);
  EXPECT_NE(g_ProfilerHooks.gameName, nullptr);
  EXPECT_NE(g_ProfilerHooks.saveFileName, nullptr);
  ASSERT_NE(g_PlayerLaunchHooks.setDebugMode, nullptr);
  const bool kept = DebugMode;
  Number("osl_release_mode", {builtin_test::Num(0)});
  EXPECT_TRUE(DebugMode);
  Number("osl_release_mode", {builtin_test::Num(1)});
  EXPECT_FALSE(DebugMode);
  SetDebugMode(kept);
}

// The debugger's tick, console text and message pump are wired, and no
// server is made: the tick stays idle.
TEST_F(PlatformWiring, StartUpWiresTheDebuggerAndMakesNoServer) {
  EXPECT_EQ(g_pDebugBufferOutput, &Debug_BufferOutput);
  EXPECT_EQ(g_DebuggerHooks.processMessages, &ProcessMessages);
  Debug_InitRemoteInterface();
  TickDebugger();
  EXPECT_EQ(g_pServer, nullptr);
  EXPECT_EQ(VM_Debugger(), nullptr);
}

// Start-up installs the program's presenter. Where no dialog window can be
// shown (here no video system runs) a queued question and message are
// answered as cancelled (status 0), never with an answer the player did not
// give, and the console says so once; the blocking question action takes
// the cancel as no.
TEST_F(PlatformWiring, WithoutAWindowTheDialogsAnswerAsCancelledAndSaySoOnce) {
  // A case before it in the same process may have started one (the whole
  // program's run in one process); run alone, as CTest runs each case, none
  // runs.
  if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "a video system runs in this process";
  InitActionFunctions();
  int action = -1;
  ASSERT_TRUE(Code_Function_Find("action_if_question", &action));
  testing::internal::CaptureStdout();
  for (bool question : {true, false, true}) {
    int id = question ? InputQuery::QuestionAsync("Cap", "Sure?") : InputQuery::ShowMessageASync("Cap", "Hi");
    ASSERT_GE(id, 0);
    ASSERT_NE(g_pFirstDialog, nullptr);
    EXPECT_EQ(g_pFirstDialog->m_status, HTTP_COMPLETE);
    EXPECT_EQ(g_pFirstDialog->m_httpStatus, 0);
    AsyncRequests_Clear();
    Dialog_Reset();
  }
  RValue text{};
  QXCreateString(&text, "Again?");
  RValue result{};
  the_functions[action].function(result, nullptr, nullptr, 1, &text);
  FREE_RValue(&text);
  EXPECT_EQ(result.val, 0.0);
  EXPECT_EQ(g_pFirstDialog, nullptr);  // the blocking form queues nothing
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string note = "No dialog window can be shown here";
  ASSERT_NE(out.find(note), std::string::npos) << out;
  EXPECT_EQ(out.find(note, out.find(note) + 1), std::string::npos) << "said once: " << out;
}

TEST_F(PlatformWiring, InitOSLFunctionsRegistersTheFamily) {
  FINALIZE_Code_Function();
  InitOSLFunctions();
  int id = -1;
  for (const char* name : {"url_open", "md5_file", "qxk_player_run", "virtual_key_add", "xboxone_suspend",
                           "win8_share_url", "push_local_notification"})
    EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
}

TEST_F(PlatformWiring, APauseNotificationIsVisibleForExactlyOneStep) {
  EXPECT_EQ(Number("os_is_paused"), 0);
  RaiseOSPauseEvent();
  DoAStep();
  EXPECT_EQ(Number("os_is_paused"), 1);
  DoAStep();
  EXPECT_EQ(Number("os_is_paused"), 0);
}

TEST_F(PlatformWiring, CallsQueuedByAnotherThreadRunAtTheNextStepsAsyncStage) {
  Script_Table_Begin(1);
  auto* s = new CScript("scr_queued");
  s->m_pFunc = &g_queued;
  Script_Table_Set(0, s);
  std::thread worker([] {
    for (int i = 1; i <= 2; ++i) {
      OSLValue arg = OSLValue::Number(i);
      OSLCallback(0, 1, &arg);
    }
  });
  worker.join();
  EXPECT_TRUE(g_ran.empty());
  DoAStep();
  EXPECT_EQ(g_ran, (std::vector<int>{1, 2}));
}

class PlayerRunWiring : public Sandbox {
 protected:
  void SetUp() override {
    Sandbox::SetUp();
    Wiring_Install();
    FINALIZE_Code_Function();
    InitKopaFunctions();
    g_RelaunchArguments.clear();
  }
  void TearDown() override {
    MEM_FREE(g_pExecuteGame);
    g_pExecuteGame = nullptr;
    MEM_FREE(g_pExitGame);
    g_pExitGame = nullptr;
    g_RelaunchArguments.clear();
    FINALIZE_Code_Function();
    Sandbox::TearDown();
  }
};

TEST_F(PlayerRunWiring, QxkPlayerRunRelaunchesWithAnArgumentVector) {
  Put(bundle + "other_\"x\".ios", "game");  // shipped files keep folded names
  Number("qxk_player_run", {builtin_test::Str("other \"x\".ios"), builtin_test::Str("slot")});
  ASSERT_NE(g_pExecuteGame, nullptr);
  EXPECT_EQ(std::string(g_pExecuteGame), bundle + "other_\"x\".ios");
  g_ConsoleSettings.inhibitStdout = true;
  RunGame();
  ASSERT_GE(g_RelaunchArguments.size(), 2u);
  EXPECT_EQ(g_RelaunchArguments[0], "-game");
  EXPECT_EQ(g_RelaunchArguments[1], bundle + "other_\"x\".ios");
}

TEST_F(PlayerRunWiring, NamesLeavingTheSandboxAreRefused) {
  builtin_test::ErrorRecorder::Clear();
  g_ErrorSettings.noErrorWindow = true;
  g_ErrorSettings.launchedFromPlayer = true;
  Number("qxk_player_run", {builtin_test::Str("../outside/secret.txt"), builtin_test::Str("slot")});
  EXPECT_EQ(g_pExecuteGame, nullptr);
  EXPECT_TRUE(builtin_test::ErrorRecorder::Reported("the game file must lie in the save area or the bundle"));
  builtin_test::ErrorRecorder::Clear();
}

// The achievement cache as the program runs it: start-up loads the file from
// the save area and finds no online service, each step of the frame loop
// runs the upload (nothing without a service), shutdown writes the file. A
// platform's service, when one is there, gets the entries one per answer.
using achievement_test::g_posts;

class AchievementWiring : public achievement_test::AchievementSandbox {
 protected:
  void TearDown() override {
    FINALIZE_Code_Function();
    AchievementSandbox::TearDown();
  }
};

TEST_F(AchievementWiring, StartUpLoadsTheCacheTheStepsUploadItAndShutdownWritesIt) {
  std::vector<uint8_t> bytes = AchievementCache_Serialise({{1, "board", 100}, {1, "ladder", 7}});
  Put(File(), std::string(bytes.begin(), bytes.end()));
  Wiring_Install();
  FINALIZE_Code_Function();
  InitKopaFunctions();
  ASSERT_EQ(AchievementCache_Entries().size(), 2u);
  EXPECT_EQ(Number("achievement_available"), 0);
  // The frame's steps run the platform update; nothing here looks at the picture.
  test_support::ScopedValue<void (*)()> noPicture(g_FrameLoopDrawRoom, nullptr);
  for (int i = 0; i < 3; ++i) DoAStep();
  EXPECT_TRUE(g_posts.empty()) << "no service on this platform";
  EXPECT_EQ(AchievementCache_Entries().size(), 2u);

  Set_AchievementSystem(true);  // a platform's service comes up
  EXPECT_EQ(Number("achievement_available"), 1);
  DoAStep();
  ASSERT_EQ(g_posts, std::vector<std::string>{"1:board:100"});
  Threaded_UpdateComsState(kComsPosted);
  DoAStep();
  ASSERT_EQ(AchievementCache_Entries().size(), 1u);
  std::filesystem::remove(File());
  QuitKopaFunctions();
  std::vector<uint8_t> left = AchievementCache_Serialise({{1, "ladder", 7}});
  EXPECT_EQ(Get(File()), std::string(left.begin(), left.end()));
}

}  // namespace
