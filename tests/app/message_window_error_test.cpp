// message_window_error_test.cpp -- the error window (a system alert that
// keeps the game window's events flowing), the debug window's actions and
// the menus' titles and About panel.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/app_delegate.h"
#include "engine/app/menus.h"
#include "engine/app/message_window.h"
#include "engine/app/message_window_dialogs.h"
#include "engine/app/startup_states.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/file_names.h"
#include "engine/datafile/game_options.h"
#include "engine/gfx/window_view.h"
#include "engine/platform/debug_window.h"
#include "engine/platform/message_box.h"
#include "engine/platform/window_system.h"
#include "engine/room/run_state.h"
#include "engine/services/dialogs.h"
#include "tests/app/fresh_shell.h"

namespace {

std::string g_title, g_text, g_button;
bool g_sawQuit = false;

// The player asks to quit while the alert is open.
int AlertWhileQuitIsRequested(const char* title, const char* text, const char* const* buttons, int count) {
  g_title = title;
  g_text = text;
  g_button = count > 0 ? buttons[0] : "";
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  g_sawQuit = !Run_Running;  // not taken while the alert itself runs
  return 0;
}

// A presenter that shows nothing: a queued dialog waits for its answer.
class HoldingPresenter : public DialogPresenter {
 public:
  void ShowInput(int, const char*, const char*, const char*) override {}
  void ShowQuestion(int, const char*) override {}
  void ShowMessage(int, const char*, const char*) override {}
  void ShowLogin(int, const char*, const char*) override {}
  bool Pump() override { return false; }
};
HoldingPresenter g_holding;

struct Answer {
  bool answered = false;
  int value = 0;
  std::string text;
};
// The answer the dialog layer holds for the queued dialog id.
Answer AnswerOf(int id) {
  for (DIALOG_REQ_CONTEXT* d = g_pFirstDialog; d; d = d->m_pNextDialog) {
    if (d->m_id != id || d->m_status != HTTP_COMPLETE) continue;
    return {true, d->m_httpStatus, d->m_pData ? reinterpret_cast<const char*>(d->m_pData) : ""};
  }
  return {};
}

class ErrorAlert : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_test::FreshShell();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    g_pMessageBoxShow = AlertWhileQuitIsRequested;
    Dialog_InstallPresenter(&g_holding);
    ErrorWindow_Install();
    Run_Running = true;
    g_AppDelegate.engineState = kStateRunning;
    MEM_FREE(g_pWindowCaption);  // the caption an earlier start-up made goes, not lost
    g_pWindowCaption = nullptr;
  }
  void TearDown() override {
    AsyncRequests_Clear();
    Dialog_Reset();
    Dialog_InstallPresenter(nullptr);
    MEM_FREE(g_pWindowCaption);
    g_pWindowCaption = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

TEST_F(ErrorAlert, ShowsTextUnderTheCaptionAndTakesTheWindowEventsQueuedMeanwhile) {
  g_pWindowCaption = QXStrDup("My Game");
  ShowMessage("Something broke");
  EXPECT_EQ(g_title, "My Game");
  EXPECT_EQ(g_text, "Something broke");
  EXPECT_EQ(g_button, "OK");
  EXPECT_FALSE(g_sawQuit);
  // The quit asked for while the alert was open ends the game afterwards,
  // not inside the error path.
  EXPECT_FALSE(Run_Running);
  EXPECT_EQ(g_AppDelegate.engineState, kStateEndRequested);
}

TEST_F(ErrorAlert, AnswersTheWaitingDialogOnceWithOk) {
  int id = InputQuery::ShowMessageASync("Title", "Async text");
  ASSERT_GE(id, 0);
  showMessage("Title", "Async text", id);
  EXPECT_EQ(g_title, "Title");
  Answer answer = AnswerOf(id);
  EXPECT_TRUE(answer.answered);
  EXPECT_EQ(answer.value, 1);
  EXPECT_EQ(answer.text, "OK");
  EXPECT_EQ(g_idDialog, -1);
  int waiting = InputQuery::ShowMessageASync("Title", "Still waiting");
  Run_Running = true;
  ShowMessage("No dialog waits");
  EXPECT_FALSE(AnswerOf(waiting).answered);  // nothing answered
}

TEST_F(ErrorAlert, HeadlessShowsNoAlertButAnswersTheDialog) {
  g_ErrorSettings.noErrorWindow = true;
  g_pMessageBoxShow = [](const char*, const char*, const char* const*, int) -> int {
    ADD_FAILURE() << "an alert was shown";
    return 0;
  };
  int id = InputQuery::ShowMessageASync("T", "headless");
  showMessage("T", "headless", id);
  EXPECT_TRUE(AnswerOf(id).answered);
  EXPECT_EQ(g_idDialog, -1);
  g_ErrorSettings.noErrorWindow = false;
}

TEST(DebugWindow, PauseAndStepAreRefusedWhileABoxIsOpen) {
  Run_Paused = false;
  g_MessageWindow.active = true;
  debugWindowPause();
  debugWindowSingleStep();
  EXPECT_FALSE(Run_Paused);
  EXPECT_FALSE(g_AppDelegate.singleStep);

  g_MessageWindow.active = false;
  debugWindowSingleStep();
  EXPECT_TRUE(Run_Paused);
  EXPECT_TRUE(g_AppDelegate.singleStep);
  debugWindowRun();
  EXPECT_FALSE(Run_Paused);
  debugWindowPause();
  EXPECT_TRUE(Run_Paused);
  debugWindowSingleStop();
  EXPECT_EQ(g_AppDelegate.engineState, kStateQuit);
}

// The debug window is a window of its own on the screen: a click (press and
// release over the same button) reaches its action through the main
// window's event pump and goes nowhere else; a press released elsewhere
// does nothing; its close button and the window's own close close it.
TEST(DebugWindow, ItsButtonsActWhenClicked) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  shell_test::FreshShell();
  // Events an earlier case's windows left in the queue are not the debug
  // window's.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  g_MessageWindow.active = false;
  Run_Paused = false;
  g_AppDelegate.singleStep = false;
  debugWindowOpen();
  ASSERT_TRUE(g_DebugWindowShown);
  ASSERT_TRUE(DebugWindow_IsOpen());
  const unsigned id = DebugWindow_Id();
  SDL_Window* window = SDL_GetWindowFromID(id);
  ASSERT_NE(window, nullptr);
  // Its buttons are drawn: a light face on the grey window, each with its
  // symbol in the middle.
  SDL_Surface* shown = SDL_GetWindowSurface(window);
  ASSERT_NE(shown, nullptr);
  auto pixel = [&](int x, int y) {
    Uint8 r, g, b;
    SDL_GetRGB(static_cast<Uint32*>(shown->pixels)[y * shown->pitch / 4 + x], shown->format, &r, &g, &b);
    return std::vector<int>{r, g, b};
  };
  int bx, by, bw, bh;
  DebugWindow_ButtonRect(kDebugButtonStop, &bx, &by, &bw, &bh);
  EXPECT_EQ(pixel(bx - 2, by + 2), (std::vector<int>{96, 96, 96}));
  EXPECT_EQ(pixel(bx + 2, by + 2), (std::vector<int>{210, 210, 210}));
  EXPECT_EQ(pixel(bx + bw / 2, by + bh / 2), (std::vector<int>{200, 40, 40}));
  auto click = [&](int button, int releaseAt = -1) {
    int x, y, w, h;
    DebugWindow_ButtonRect(button, &x, &y, &w, &h);
    int rx, ry, rw, rh;
    DebugWindow_ButtonRect(releaseAt < 0 ? button : releaseAt, &rx, &ry, &rw, &rh);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x + w / 2;
    e.button.y = y + h / 2;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.x = rx + rw / 2;
    e.button.y = ry + rh / 2;
    SDL_PushEvent(&e);
    g_WindowSystem.pumpEvents([](WindowEvent, int, int) { FAIL() << "a debug window event reached the game"; });
  };
  click(kDebugButtonPause);
  EXPECT_TRUE(Run_Paused);
  click(kDebugButtonRun);
  EXPECT_FALSE(Run_Paused);
  click(kDebugButtonStep, kDebugButtonStop);  // released over another button
  EXPECT_FALSE(Run_Paused);
  EXPECT_FALSE(g_AppDelegate.singleStep);
  click(kDebugButtonStep);
  EXPECT_TRUE(Run_Paused);
  EXPECT_TRUE(g_AppDelegate.singleStep);
  click(kDebugButtonStop);
  EXPECT_EQ(g_AppDelegate.engineState, kStateQuit);
  click(kDebugButtonClose);
  EXPECT_FALSE(g_DebugWindowShown);
  EXPECT_FALSE(DebugWindow_IsOpen());
  // Opened again, the window's own close closes it too.
  debugWindowOpen();
  ASSERT_TRUE(DebugWindow_IsOpen());
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = DebugWindow_Id();
  SDL_PushEvent(&close);
  g_WindowSystem.pumpEvents([](WindowEvent, int, int) { FAIL() << "a debug window event reached the game"; });
  EXPECT_FALSE(DebugWindow_IsOpen());
  EXPECT_FALSE(g_DebugWindowShown);
  Run_Paused = false;
  g_AppDelegate.singleStep = false;
  shell_test::FreshShell();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(Menus, TitlesFollowTheGameNameAndTheAboutPanelItsVersion) {
  PropagateGameName("\"Space Frog\"");
  EXPECT_EQ(g_AppMenus.title, "Space Frog");
  EXPECT_EQ(g_AppMenus.about, "About Space Frog");
  EXPECT_EQ(g_AppMenus.hide, "Hide Space Frog");
  EXPECT_EQ(g_AppMenus.quit, "Quit Space Frog");

  g_OptionsMajorVersion = 1;
  g_OptionsMinorVersion = 2;
  g_OptionsBuildVersion = 30;
  PropagateCopyright("(c) Frogs");
  std::string title, text;
  Menus_AboutPanel(&title, &text);
  EXPECT_EQ(title, "About Space Frog");
  EXPECT_EQ(text, "Space Frog\nVersion 1.2.30\n(c) Frogs");

  Menus_ApplyWindowOptions(0);
  EXPECT_FALSE(g_AppMenus.fullScreenItemEnabled);
  EXPECT_TRUE(g_AppMenus.fullScreenItemHidden);
  EXPECT_TRUE(g_AppMenus.viewMenuHidden);
  Menus_ApplyWindowOptions(0x80);
  EXPECT_TRUE(g_AppMenus.fullScreenItemEnabled);
  EXPECT_FALSE(g_AppMenus.viewMenuHidden);
  PropagateCopyright(nullptr);
}

TEST(WindowBridge, DeleteDirectoryRemovesAFolderWithItsFilesOrOneFile) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("tuffet_delete_" + std::to_string(getpid()));
  fs::create_directories(root / "inner");
  { std::ofstream(root / "inner" / "a.txt") << "a"; }
  { std::ofstream(root / "b.txt") << "b"; }
  EXPECT_TRUE(iDeleteDirectory((root / "b.txt").c_str()));
  EXPECT_TRUE(fs::exists(root / "inner" / "a.txt"));
  EXPECT_TRUE(iDeleteDirectory(root.c_str()));
  EXPECT_FALSE(fs::exists(root));
  EXPECT_FALSE(iDeleteDirectory(root.c_str()));
  EXPECT_FALSE(iDeleteDirectory(""));
  EXPECT_FALSE(iDeleteDirectory(nullptr));
}

}  // namespace
