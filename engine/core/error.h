// error.h -- the one error path of the engine: fatal script errors, the
// composed error report with the script call chain, showing it in the error
// window, and the error state that decides whether the game goes on.
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"

// One node of the script call stack: every compiled function links one in
// on entry, keeps its current line in it and unlinks it on exit.
struct SQXStackTrace {
  SQXStackTrace* pPrev;  // the node that was the head when this one was linked
  const char* pName;     // the compiled function's name
  int line;              // current source line; negative for none
  static SQXStackTrace* s_pStart;  // innermost node; null when no compiled code runs
};

// Error state.
extern bool Code_Error_Occured;      // set by every script error
extern bool g_fSuppressErrors;       // script errors only set Code_Error_Occured
extern bool aborterror;              // an error has ended the game; later ones are ignored
extern bool Display_Error_Occurred;  // an error was shown (error_occurred)
extern RefString* Display_Error_Message;  // text of the last error shown (error_last)
extern RefString* Code_Error_String;      // text kept by Code_Report_Error
// An error ended the game (a fatal report in the action or the plain form,
// the abort-on-errors option, or the error window's abort): the process
// ends with status 1 once the step has stopped (QXError and VMError end it
// at once). Never set in a game launched from the player, whose errors end
// only that game.
extern bool g_FatalErrorEndsProcess;

// Settings the error path reads; the command line and the game options
// write them.
struct ErrorSettings {
  bool displayErrors = true;        // game option: show errors in the window ("-noerrors" clears)
  bool abortErrors = false;         // game option: every error ends the game
  bool noErrorWindow = false;       // "-headless"
  bool launchedFromPlayer = false;  // a relaunched game: errors end the game, not the process
};
extern ErrorSettings g_ErrorSettings;

// Where the error was raised, for the report's heading and "at" line.
struct ErrorContext {
  int eventType = 0;                   // running event's type; ERROR_EVENT_TIMELINE for a time line moment
  int eventNumber = 0;                 // its subtype (the time step of a time line moment)
  int actionIndex = 0;                 // current action index
  const char* eventName = "";          // the event's name
  const char* ownerName = "";          // the object's name, or the time line's name
  const char* codeName = nullptr;      // running bytecode's name; null when none runs
  bool codeHasDebugInfo = false;
  int codeLine = 0;
  const char* codeLineText = "";
};
constexpr int ERROR_EVENT_TIMELINE = 100000;

struct VMExec;  // a running bytecode frame of the interpreter

// What the error path needs of the modules built on it; null means the
// default noted at each. Start-up fills every entry -- the room switch
// (engine/app/room_switch.cpp), the error window (engine/app/message_window_error.cpp),
// the interpreter (engine/vm/vm_init.cpp), the running event and the input
// (engine/object, engine/input) -- and leaves none null.
struct ErrorHooks {
  // Fills the running event and code (default: the zeroed context above).
  void (*currentContext)(ErrorContext* context) = nullptr;
  // Fills the running bytecode's name and, when it has debug information,
  // its line and the line's text (default: no bytecode runs).
  void (*runningCode)(ErrorContext* context) = nullptr;
  // Shows the modal error window with text and returns when it is closed
  // (default: none, the text only reaches the log).
  void (*showWindow)(const char* title, const char* text) = nullptr;
  // Hands the error window's text to a connected debugger, which holds the
  // game until it resumes it; false when no debugger is connected (default:
  // none is).
  bool (*toDebugger)(const char* text) = nullptr;
  // Ends the current game (game_end), for a game launched from the player.
  void (*gameEnd)() = nullptr;
  // Clears the input state after an error was shown.
  void (*clearInput)() = nullptr;
  // Makes the pending room change; an aborting error asks for -400.
  void (*setPendingRoom)(int room) = nullptr;
  // Moves an interpreter frame to the end of its code.
  void (*stopExec)(VMExec* exec) = nullptr;
};
extern ErrorHooks g_ErrorHooks;
// Title of the error window (the window caption; empty when none).
extern const char* g_pErrorWindowTitle;

// A fatal script error: the report is shown and the process ends with
// status 1 (a game launched from the player ends the game instead and the
// call returns; suppressed errors only set Code_Error_Occured).
void QXError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The interpreter's form; the process ends with status -1.
void VMError(VMExec* exec, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Composes the report of an error raised while the current event runs.
void Error_Show_Action(const char* message, bool fatal);
// Shows an error and decides whether the game ends.
void Error_Show(const char* message, bool abort);
// A run-time error the game goes on after and that opens no window (a
// failure of the desktop rather than of the script, such as no handler
// opening an address): its "ERROR!!! :: " line on the console, kept as the
// last error shown.
void Error_Report(const char* message);
// Converts text for the error window and shows it; true when shown, false
// when a connected debugger took it instead (the error then does not end
// the game by being shown).
bool ShowForm(const char* text, bool flag);
// Keeps the error at a position of a code entry's source text.
void Code_Report_Error(int codeKind, const char* source, int position, const char* message);

// The error window's record.
struct Code_Error {
  char* m_text = nullptr;  // converted report text
  bool m_flag = false;     // the error did not abort before the window was shown
  void Create() {}
  int Show();
};
extern Code_Error ErrorForm;

// Opens the error window with text (modal) and logs it to the system log.
void ShowMessage(const char* text);

void FINALIZE_All();
