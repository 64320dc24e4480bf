// interaction_builtins.h -- the interaction family: message boxes, questions
// and text input, file-name panels, the highscore table, direct keyboard and
// mouse checks with the key map and input clearing, and the names of other
// platforms' devices registered as stubs.
#pragma once

#include "engine/core/function_table.h"

// What the family needs of the message window, which is in the shell above
// it; null gives the default noted at each. Every entry is set by the shell
// in Wiring_Install (engine/app/wiring.cpp) with the message window's
// functions (message_window.cpp); no start-up leaves one null.
struct InteractionHooks {
  // The modal message box: the button clicked, 1-3 (default 0, no box).
  int (*showMessage)(const char* text, const char* button1, const char* button2, const char* button3) = nullptr;
  void (*setMessageBackground)(int background) = nullptr;
  void (*setMessageButtonSprite)(int sprite) = nullptr;
  // Takes the window's events while a modal panel is open (default none).
  void (*pumpModalEvents)() = nullptr;
};
extern InteractionHooks g_InteractionHooks;

// Title of message windows and dialogs: g_pWindowCaption (window_view.h).
extern bool g_fDoubleClickAsMbRight;

// Splash options: kept, never used on this platform.
extern char* splash_opt_caption;
extern bool splash_opt_fullscreen, splash_opt_adapt, splash_opt_showborder, splash_opt_ontop, splash_opt_inmain,
    splash_opt_showcursor, splash_opt_modal, splash_opt_stop_key, splash_opt_stop_mouse;
extern int splash_opt_width, splash_opt_height;
extern int splash_opt_backcol;
extern double splash_opt_scale;

void InitInteractionFunctions();

// Direct forms for compiled code, with the rules of keyboard_check.
bool QXOSL_keyboard_check(int key);
bool QXOSL_keyboard_check_direct(int key);

// The platform's open and save panels: a new memory-manager text with the
// chosen path, or null when cancelled.
char* QXGetOpenFileName(const char* filter, const char* name, const char* folder, const char* title);
char* QXGetSaveFileName(const char* filter, const char* name, const char* folder, const char* title);

// Splash layer of this platform: reports success, shows nothing.
namespace Runner_Splash {
bool Splash_Show_Movie(const char* name, bool loop);
bool Splash_Show_Image(const char* name, int delay);
bool Splash_Show_Text(const char* name, int delay);
bool Splash_Is_Shown_In_Main();
void AdaptWindow();
void StopShow();
void Splash_Close_In_Main();
}  // namespace Runner_Splash
