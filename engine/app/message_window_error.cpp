// message_window_error.cpp -- the error window as a system alert, with the
// game window's events taken around it, and the debug window with its
// buttons' actions.
#include "engine/app/app_delegate.h"
#include "engine/app/message_window.h"
#include "engine/app/message_window_dialogs.h"
#include "engine/app/startup_states.h"
#include "engine/core/error.h"
#include "engine/debugger/debug_server.h"
#include "engine/debugger/debug_state.h"
#include "engine/gfx/window_view.h"
#include "engine/platform/debug_window.h"
#include "engine/platform/message_box.h"
#include "engine/room/run_state.h"
#include "engine/services/dialogs.h"

int g_idDialog = -1;
bool g_DebugWindowShown = false;

namespace {

// A connected debugger shows the error instead: the game is held until it
// resumes it.
bool ToDebugger(const char* text) {
  if (!DebuggerIsConnected()) return false;
  Debug_SetErrorMessage(text);
  DebuggerMessageLoop();
  Debug_SetErrorMessage(nullptr);
  return true;
}

void ShowWindowHook(const char* title, const char* text) {
  if (!ToDebugger(text)) ErrorWindow_OpenWithMessage(title, text);
}

}  // namespace

void ErrorWindow_Install() {
  g_ErrorHooks.showWindow = ShowWindowHook;
  g_ErrorHooks.toDebugger = ToDebugger;
}

void ErrorWindow_OpenWithMessage(const char* title, const char* text) {
  // "-headless" shows no windows; the error path has logged the text.
  if (g_ErrorSettings.noErrorWindow) {
    ErrorWindow_OKClicked();
    return;
  }
  if (title == nullptr || title[0] == '\0') title = g_pWindowCaption ? g_pWindowCaption : "";
  // The system alert runs its own event loop and must run on the main
  // thread; the game window's events that queue meanwhile are taken as soon
  // as it closes, so a close request made then still ends the game.
  Message_PumpModalEvents();
  static const char* const kOk[] = {"OK"};
  MessageBox_Show(title, text ? text : "", kOk, 1);
  Message_PumpModalEvents();
  ErrorWindow_OKClicked();
}

void ErrorWindow_OKClicked() {
  if (g_idDialog >= 0) {
    InputQuery::SetResult(g_idDialog, 1, "OK");
    g_idDialog = -1;
  }
}

void showMessage(const char* title, const char* text, int dialogId) {
  g_idDialog = dialogId;
  ErrorWindow_OpenWithMessage(title, text);
}

// ---- Debug window.

namespace {

void OnDebugButton(int button) {
  switch (button) {
    case kDebugButtonRun: debugWindowRun(); break;
    case kDebugButtonPause: debugWindowPause(); break;
    case kDebugButtonStep: debugWindowSingleStep(); break;
    case kDebugButtonStop: debugWindowSingleStop(); break;
    case kDebugButtonClose: debugWindowOKClicked(); break;
    default: break;
  }
}

}  // namespace

void debugWindowOpen() { g_DebugWindowShown = DebugWindow_Open(OnDebugButton); }

void debugWindowOKClicked() {
  DebugWindow_Close();
  g_DebugWindowShown = false;
}

void debugWindowRun() { Run_Paused = false; }

void debugWindowPause() {
  if (!g_MessageWindow.active) Run_Paused = true;
}

void debugWindowSingleStep() {
  if (g_MessageWindow.active) return;
  Run_Paused = true;
  g_AppDelegate.singleStep = true;
}

void debugWindowSingleStop() { enterState(kStateQuit); }
