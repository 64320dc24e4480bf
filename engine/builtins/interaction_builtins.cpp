// interaction_builtins.cpp -- the interaction family's built-ins and their
// registration table, in the fixed order that gives their ids.
#include "engine/builtins/interaction_builtins.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/builtins/gestures.h"
#include "engine/builtins/string_builtins.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/hash_line_breaks.h"
#include "engine/core/memory_manager.h"
#include "engine/core/result_setters.h"
#include "engine/data/file_whitelist.h"
#include "engine/data/highscore.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/game_options.h"
#include "engine/debugger/debug_server.h"
#include "engine/gfx/window_bridge.h"
#include "engine/gfx/window_view.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/platform/dialog_file.h"
#include "engine/platform/input_view.h"
#include "engine/room/run_state.h"
#include "engine/services/dialogs.h"
#include "engine/sprite/sprite_table.h"
#include "engine/sprite/text.h"

// Implements the script functions for splash screens, dialogs, file panels, highscores, keyboard
// and mouse, and registers them by name. Each built-in reads its arguments with the QXGet helpers,
// acts on engine state or calls a platform service, and writes its answer into result.
// InitInteractionFunctions sets the window caption, which the asynchronous dialogs use as their
// title, and adds the tables in order, one of them chosen by data generation. Splash and highscore
// settings are globals that the setters write and later calls find unchanged.
InteractionHooks g_InteractionHooks;
// Written by device_mouse_dbclick_enable.
bool g_fDoubleClickAsMbRight = false;

// A memory-manager text owned by this variable; null until splash_set_caption first stores one.
char* splash_opt_caption = nullptr;
// Written by the splash_set_ built-ins. The fullscreen and in-main flags are also overwritten by
// show_image, show_video and show_text.
bool splash_opt_fullscreen = false, splash_opt_adapt = false, splash_opt_showborder = false, splash_opt_ontop = false,
     splash_opt_inmain = false, splash_opt_showcursor = false, splash_opt_modal = false, splash_opt_stop_key = false,
     splash_opt_stop_mouse = false;
int splash_opt_width = 0, splash_opt_height = 0;
int splash_opt_backcol = 0;
double splash_opt_scale = 1.0;

namespace {

// Shared by all Deprecated calls, so each notice overwrites the one before it.
char deprecatedMessage[256];

// Gives every built-in the same signature and the F_ prefix that the ROW macros paste back on. The
// two instance parameters are unnamed, so bodies made with it cannot use them.
#define BUILTIN(name) void F_##name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// Turns a missing caption into an empty text, so the dialog calls get a valid pointer.
const char* Caption() { return g_pWindowCaption ? g_pWindowCaption : ""; }

// The text form of any value, with the first generation's "#" line breaks;
// a memory-manager block the caller frees.
char* MessageText(const RValue& value) {
  char* text = QXOSL_string(value);
  String_Replace_Hash(text, g_isVireo);
  return text;
}

// ---- Key and button rules.

// Key 0: no key of 0-255 is set; 1: some key is; 2-255: that key; else none.
bool KeyRule(int key, const uint8_t* table) {
  // The table is one of the down, pressed or released states, which lets the three keyboard checks
  // share this rule. With just key 65 set, key 0 answers false, 1 true, 65 true and 66 false.
  if (key == 0 || key == 1) {
    bool any = false;
    for (int k = 0; k < kKeyCount && !any; ++k) any = table[k] != 0;
    return key == 0 ? !any : any;
  }
  // The range test comes first, so a negative or too large key from a script answers false without
  // touching the table.
  return key >= 2 && key < kKeyCount && table[key] != 0;
}

// Device 0: 0 none of 1-3 set, -1 one of them, 1-3 that button, else none.
bool ButtonRule(int button, const uint8_t* table) {
  // "Any button" looks at the first three entries, whatever the value of kMouseButtons.
  if (button == 0 || button == -1) {
    const bool any = table[0] || table[1] || table[2];
    return button == 0 ? !any : any;
  }
  // Buttons count from 1 and the table from 0: button 1 reads table[0].
  return button >= 1 && button <= kMouseButtons && table[button - 1] != 0;
}

// ---- Splash options and shows.

BUILTIN(splash_set_caption) {
  // The old text is freed before the new one is stored, and QXStrDup makes a copy that this option
  // owns.
  MEM_FREE(splash_opt_caption);
  splash_opt_caption = QXStrDup(QXGetString(args, 0));
}
BUILTIN(splash_set_fullscreen) { splash_opt_fullscreen = QXGetBool(args, 0); }
BUILTIN(splash_set_border) { splash_opt_showborder = QXGetBool(args, 0); }
BUILTIN(splash_set_size) {
  splash_opt_width = QXGetInt32(args, 0);
  splash_opt_height = QXGetInt32(args, 1);
}
BUILTIN(splash_set_adapt) { splash_opt_adapt = QXGetBool(args, 0); }
BUILTIN(splash_set_top) { splash_opt_ontop = QXGetBool(args, 0); }
BUILTIN(splash_set_color) { splash_opt_backcol = QXGetInt32(args, 0); }
BUILTIN(splash_set_main) { splash_opt_inmain = QXGetBool(args, 0); }
BUILTIN(splash_set_scale) { splash_opt_scale = QXGetReal(args, 0); }
BUILTIN(splash_set_cursor) { splash_opt_showcursor = QXGetBool(args, 0); }
BUILTIN(splash_set_interrupt) { splash_opt_modal = QXGetBool(args, 0); }
BUILTIN(splash_set_stop_key) { splash_opt_stop_key = QXGetBool(args, 0); }
BUILTIN(splash_set_stop_mouse) { splash_opt_stop_mouse = QXGetBool(args, 0); }

BUILTIN(splash_show_video) {
  // The input state is cleared once the show returns, so keys and buttons from before it are not
  // acted on afterwards. The other shows follow the same order.
  Runner_Splash::Splash_Show_Movie(QXGetString(args, 0), QXGetBool(args, 1));
  IO_Clear();
}
BUILTIN(splash_show_image) {
  Runner_Splash::Splash_Show_Image(QXGetString(args, 0), QXGetInt32(args, 1));
  IO_Clear();
}
BUILTIN(splash_show_text) {
  Runner_Splash::Splash_Show_Text(QXGetString(args, 0), QXGetInt32(args, 1));
  IO_Clear();
}
BUILTIN(show_image) {
  // Replaces whatever splash_set_fullscreen and splash_set_main had chosen, and the new values
  // remain for later shows. The two flags are made opposites: full screen, or inside the main
  // window.
  splash_opt_fullscreen = QXGetBool(args, 1);
  splash_opt_inmain = !splash_opt_fullscreen;
  Runner_Splash::Splash_Show_Image(QXGetString(args, 0), QXGetInt32(args, 2));
  IO_Clear();
}
BUILTIN(show_video) {
  splash_opt_fullscreen = QXGetBool(args, 1);
  splash_opt_inmain = !splash_opt_fullscreen;
  Runner_Splash::Splash_Show_Movie(QXGetString(args, 0), QXGetBool(args, 2));
  IO_Clear();
}
BUILTIN(show_text) {
  splash_opt_fullscreen = QXGetBool(args, 1);
  splash_opt_inmain = !splash_opt_fullscreen;
  // The background colour is set for this call and stays in force, just as if splash_set_color had
  // been used.
  splash_opt_backcol = QXGetInt32(args, 2);
  Runner_Splash::Splash_Show_Text(QXGetString(args, 0), QXGetInt32(args, 3));
  IO_Clear();
}

// ---- Messages, questions and input.

BUILTIN(show_message) {
  char* text = MessageText(args[0]);
  // The tag goes out before the box opens, because ShowMessage blocks until the box is closed.
  if (DebuggerIsConnected()) Debug_AddEngineTag(eTagNameType_Message, "Show modal dialog");
  // The box blocks the main thread: a debugger is served meanwhile.
  DebuggerRunBackgroundMessageLoop();
  ShowMessage(text);
  DebuggerStopBackgroundMessageLoop();
  // Freed after the blocking call has returned, as the box needs the text until then.
  MEM_FREE(text);
  IO_Clear();
}

// Shared by the message and question forms, which differ in the function passed as queue. The text
// is freed as soon as queue returns, so queue must not keep the pointer. The id returned is handed
// to the script.
int QueueMessage(int (*queue)(const char*, const char*), const RValue& value) {
  char* text = MessageText(value);
  int id = queue(Caption(), text);
  MEM_FREE(text);
  return id;
}

BUILTIN(show_message_async) {
  RValue_SetReal(&result, QueueMessage(InputQuery::ShowMessageASync, args[0]));
  IO_Clear();
}
BUILTIN(show_question_async) {
  RValue_SetReal(&result, QueueMessage(InputQuery::QuestionAsync, args[0]));
  IO_Clear();
}

int QueueInput(const RValue* args) {
  // The default goes through MessageText, so a number works as well as a text. The prompt is read
  // as a plain string, without the line-break replacement.
  char* def = MessageText(args[1]);
  const char* prompt = QXGetString(args, 0);
  int id = InputQuery::InputAsync(Caption(), prompt, def);
  MEM_FREE(def);
  return id;
}

// Text and integer input queue the same request; nothing here limits the answer to digits.
BUILTIN(get_string_async) { RValue_SetReal(&result, QueueInput(args)); }
BUILTIN(get_integer_async) { RValue_SetReal(&result, QueueInput(args)); }
BUILTIN(get_login_async) {
  // Both values are passed on as they come, without a caption or line-break replacement, and the
  // input state is left alone.
  const char* user = QXGetString(args, 0);
  const char* password = QXGetString(args, 1);
  RValue_SetReal(&result, InputQuery::LoginASync(user, password));
}

// The blocking forms are not offered: a notice names the asynchronous one.
void Deprecated(const char* name) {
  // For get_string the second line reads "Please use 'get_string_async' instead." snprintf cuts a
  // longer text to fit the buffer. The callers leave result untouched.
  snprintf(deprecatedMessage, sizeof deprecatedMessage,
           "'%s' has been deprecated on this platform.\nPlease use '%s_async' instead.", name, name);
  InputQuery::ShowMessageASync(Caption(), deprecatedMessage);
  IO_Clear();
}

BUILTIN(show_question) { Deprecated("show_question"); }
BUILTIN(get_string) { Deprecated("get_string"); }
BUILTIN(get_integer) { Deprecated("get_integer"); }

BUILTIN(show_error) {
  const char* text = QXGetString(args, 0);
  const bool abort = QXGetBool(args, 1);
  Debug_AddEngineTag(eTagNameType_Message, "Show error");
  Error_Show_Action(text, abort);
}

BUILTIN(show_message_ext) {
  const char* text = QXGetString(args, 0);
  const char* b1 = QXGetString(args, 1);
  const char* b2 = QXGetString(args, 2);
  const char* b3 = QXGetString(args, 3);
  // The hook is optional; without one no box is shown and the script gets 0.
  RValue_SetReal(&result, g_InteractionHooks.showMessage ? g_InteractionHooks.showMessage(text, b1, b2, b3) : 0);
  IO_Clear();
}

BUILTIN(message_background) {
  if (g_InteractionHooks.setMessageBackground) g_InteractionHooks.setMessageBackground(QXGetInt32(args, 0));
}
BUILTIN(message_button) {
  const int sprite = QXGetInt32(args, 0);
  // An unknown sprite is ignored, which leaves the button image set earlier in place.
  if (Sprite_Exists(sprite) && g_InteractionHooks.setMessageButtonSprite) g_InteractionHooks.setMessageButtonSprite(sprite);
}

// The text is itself the format string, so a percent sign in it would be taken as a conversion.
// These built-ins leave result and the input state unchanged.
#define NOT_IMPLEMENTED(name, text) \
  BUILTIN(name) { dbg_csol->Output(text); }
NOT_IMPLEMENTED(message_alpha, "message_alpha(alpha) not impleneted\n")
NOT_IMPLEMENTED(message_text_font, "message_text_font(name,size,color,style) not impleneted\n")
NOT_IMPLEMENTED(message_button_font, "message_button_font(name,size,color,style) not impleneted\n")
NOT_IMPLEMENTED(message_input_font, "message_input_font(name,size,color,style) not impleneted\n")
NOT_IMPLEMENTED(message_mouse_color, "message_mouse_color(col) not impleneted\n")
NOT_IMPLEMENTED(message_input_color, "message_input_color(col) not impleneted\n")
NOT_IMPLEMENTED(message_position, "message_position(x,y) not impleneted\n")
NOT_IMPLEMENTED(message_size, "message_size(w,h)not impleneted\n")
NOT_IMPLEMENTED(message_caption, "message_caption(show,str) not impleneted\n")

void NotImplementedZero(RValue& result, const char* text) {
  dbg_csol->Output("%s", text);
  RValue_SetReal(&result, 0);
  IO_Clear();
}
BUILTIN(show_menu) { NotImplementedZero(result, "show_menu(str,default) not implemented.\n"); }
BUILTIN(show_menu_pos) { NotImplementedZero(result, "show_menu_pos(X,Y,str,default) not implemented.\n"); }
BUILTIN(get_color) { NotImplementedZero(result, "get_color(def) is not implemented\n"); }

// The counterpart for functions that answer a text: an empty string in place of the 0.
void NotImplementedText(RValue& result, const char* text) {
  dbg_csol->Output("%s", text);
  QXCreateString(&result, "");
  IO_Clear();
}
BUILTIN(get_directory) { NotImplementedText(result, "get_directory(dname) not implemented.\n"); }
BUILTIN(get_directory_alt) { NotImplementedText(result, "get_directory_alt(capt,root) not implemented.\n"); }

BUILTIN(show_info) {
  dbg_csol->Output("show_info(str) not supported\n");
  IO_Clear();
}
BUILTIN(load_info) {
  dbg_csol->Output("load_info(str) not supported\n");
  RValue_SetReal(&result, 0);
}

// ---- File-name panels.

void FileName(RValue& result, bool save, const char* filter, const char* name, const char* folder, const char* title) {
  char* chosen = save ? QXGetSaveFileName(filter, name, folder, title) : QXGetOpenFileName(filter, name, folder, title);
  if (chosen) {
    // The file layer lets the game reach exactly the path the player chose.
    AddToWhiteList(save ? &g_pSaveWhitelist : &g_pLoadWhitelist, chosen, false);
    QXCreateString(&result, chosen);
    MEM_FREE(chosen);
  } else {
    QXCreateString(&result, "");
  }
  IO_Clear();
}

// The short forms pass an empty folder and title, where the _ext forms take them from the script.
BUILTIN(get_open_filename) { FileName(result, false, QXGetString(args, 0), QXGetString(args, 1), "", ""); }
BUILTIN(get_save_filename) { FileName(result, true, QXGetString(args, 0), QXGetString(args, 1), "", ""); }
BUILTIN(get_open_filename_ext) {
  FileName(result, false, QXGetString(args, 0), QXGetString(args, 1), QXGetString(args, 2), QXGetString(args, 3));
}
BUILTIN(get_save_filename_ext) {
  FileName(result, true, QXGetString(args, 0), QXGetString(args, 1), QXGetString(args, 2), QXGetString(args, 3));
}

// ---- Highscores.

void SetText(RValue* slot, const char* text) {
  FREE_RValue(slot);
  QXCreateString(slot, text);
}

BUILTIN(highscore_show) {
  HighScore_Show(QXGetInt32(args, 0));
  IO_Clear();
}
BUILTIN(highscore_set_background) { HighScore_Background = QXGetInt32(args, 0); }
BUILTIN(highscore_set_border) { HighScore_Border = QXGetBool(args, 0); }
BUILTIN(highscore_set_font) {
  // A first argument that is not a string leaves both the font name and the size as they were.
  if (RValue_Kind(&args[0]) != VALUE_STRING) return;
  SetText(&HighScore_Fontname, QXGetString(args, 0));
  HighScore_Fontsize = QXGetInt32(args, 1);
}
BUILTIN(highscore_set_strings) {
  SetText(&HighScore_Caption, QXGetString(args, 0));
  SetText(&HighScore_Nobody, QXGetString(args, 1));
  SetText(&HighScore_Esc, QXGetString(args, 2));
}
BUILTIN(highscore_set_colors) {
  HighScore_BackColor = QXGetUint32(args, 0);
  HighScore_Color1 = QXGetUint32(args, 1);
  HighScore_Color2 = QXGetUint32(args, 2);
}
BUILTIN(highscore_show_ext) {
  // Everything after the score is written to the shared highscore settings, so a later
  // highscore_show uses the same background, border, colours and font.
  const int score = QXGetInt32(args, 0);
  HighScore_Background = QXGetInt32(args, 1);
  HighScore_Border = QXGetBool(args, 2);
  HighScore_Color1 = QXGetUint32(args, 3);
  HighScore_Color2 = QXGetUint32(args, 4);
  SetText(&HighScore_Fontname, QXGetString(args, 5));
  HighScore_Fontsize = QXGetInt32(args, 6);
  HighScore_Show(score);
  IO_Clear();
}
BUILTIN(highscore_clear) { HighScore_Clear(); }
BUILTIN(highscore_add) { HighScore_Add(QXGetString(args, 0), QXGetInt32(args, 1)); }
BUILTIN(highscore_add_current) {
  // No player name is asked for; the current Score goes in under a fixed name.
  HighScore_Add("DEFAULT", Score);
  IO_Clear();
}
BUILTIN(highscore_value) { RValue_SetReal(&result, HighScore_Value(QXGetInt32(args, 0))); }
BUILTIN(highscore_name) {
  // HighScore_Name sets the pointer by reference. If it stays null the script gets an empty
  // string.
  const char* name = nullptr;
  HighScore_Name(name, QXGetInt32(args, 0));
  QXCreateString(&result, name ? name : "");
}
// Draws one row per place, with the name starting at x1 and the score ending at x2.
BUILTIN(draw_highscore) {
  const int x1 = QXGetInt32(args, 0), y1 = QXGetInt32(args, 1);
  const int x2 = QXGetInt32(args, 2), y2 = QXGetInt32(args, 3);
  int y = y1;
  for (int place = 1; place <= kHighScoreCount; ++place) {
    const char* name = nullptr;
    HighScore_Name(name, place);
    GR_Text_Draw(static_cast<float>(x1), static_cast<float>(y), name ? name : "", -1, -1);
    // Large enough for any 32-bit int: at most 11 characters with the sign, plus the terminator.
    char score[16];
    snprintf(score, sizeof score, "%d", HighScore_Value(place));
    const int w = GR_Text_Width(score, -1, -1);
    // Starting at x2 less the measured width lines the scores up on their right edge.
    GR_Text_Draw(static_cast<float>(x2 - w), static_cast<float>(y), score, -1, -1);
    // Integer division by a literal 10, not by kHighScoreCount: y1 = 0 and y2 = 205 give rows 20
    // pixels apart, with the remainder left at the bottom.
    y += (y2 - y1) / 10;
  }
}

// ---- Keyboard and mouse.

BUILTIN(keyboard_key_press) { InputView_FakeKeyDown(QXGetInt32(args, 0)); }
BUILTIN(keyboard_key_release) { InputView_FakeKeyUp(QXGetInt32(args, 0)); }
BUILTIN(keyboard_set_map) { IO_Keymap_Set(QXGetInt32(args, 0), QXGetInt32(args, 1)); }
BUILTIN(keyboard_get_map) { RValue_SetReal(&result, IO_Keymap_Get(QXGetInt32(args, 0))); }
BUILTIN(keyboard_unset_map) { IO_Keymap_Clear(); }
// The three key checks differ in the state table they pass to KeyRule, so the meanings of 0 and 1
// are the same for all of them.
BUILTIN(keyboard_check) { SetNumber(result, (KeyRule(QXGetInt32(args, 0), _IO_KeyDown)) ? 1 : 0); }
BUILTIN(keyboard_check_pressed) { SetNumber(result, (KeyRule(QXGetInt32(args, 0), _IO_KeyPressed)) ? 1 : 0); }
BUILTIN(keyboard_check_released) { SetNumber(result, (KeyRule(QXGetInt32(args, 0), _IO_KeyReleased)) ? 1 : 0); }
// Likewise for the buttons, with ButtonRule giving 0 and -1 their "none" and "any" meanings.
BUILTIN(mouse_check_button) { SetNumber(result, (ButtonRule(QXGetInt32(args, 0), _IO_ButtonDown)) ? 1 : 0); }
BUILTIN(mouse_check_button_pressed) { SetNumber(result, (ButtonRule(QXGetInt32(args, 0), _IO_ButtonPressed)) ? 1 : 0); }
BUILTIN(mouse_check_button_released) { SetNumber(result, (ButtonRule(QXGetInt32(args, 0), _IO_ButtonReleased)) ? 1 : 0); }
BUILTIN(mouse_wheel_up) { RValue_SetReal(&result, IO_Wheel_Up(0) ? 1 : 0); }
BUILTIN(mouse_wheel_down) { RValue_SetReal(&result, IO_Wheel_Down(0) ? 1 : 0); }

// Pending platform messages are taken by the shell between ticks; nothing
// is pumped here.
void PumpMessages() {}

BUILTIN(keyboard_clear) {
  PumpMessages();
  IO_Key_Clear(QXGetInt32(args, 0));
}
BUILTIN(mouse_clear) {
  PumpMessages();
  const int button = QXGetInt32(args, 0);
  // -1 clears buttons 1 to kMouseButtons of device 0 one by one; other values go to
  // IO_Button_Clear as they stand, without a range check here.
  if (button == -1) {
    for (int b = 1; b <= kMouseButtons; ++b) IO_Button_Clear(b, 0);
  } else {
    IO_Button_Clear(button, 0);
  }
}
BUILTIN(io_clear) {
  PumpMessages();
  IO_Clear();
}
BUILTIN(io_handle) { PumpMessages(); }
BUILTIN(device_mouse_dbclick_enable) {
  // Registered without arguments: the flag is read only when one was passed.
  if (argc >= 1 && args != nullptr) g_fDoubleClickAsMbRight = QXGetBool(args, 0);
}

// Names of other platforms: they do nothing and answer undefined.
BUILTIN(stub) {}

// A row holds the script name, the function, the argument count and a flag. ROW1 differs from ROW
// in setting that flag.
#define ROW(name, n) \
  { #name, F_##name, n, false }
#define ROW1(name, n) \
  { #name, F_##name, n, true }
// Registers the name with F_stub, so a script using it still finds the function and no separate
// body is needed.
#define STUB(name, n) \
  { #name, F_stub, n, false }

// Position matters: a row inserted or removed here shifts the ids of all the rows after it, in the
// later tables too. Stubs therefore hold their places among the working functions.
const FunctionRow kRows[] = {
    ROW1(splash_set_caption, 1),
    ROW1(splash_set_fullscreen, 1),
    ROW1(splash_set_border, 1),
    ROW1(splash_set_size, 2),
    ROW1(splash_set_adapt, 1),
    ROW1(splash_set_top, 1),
    ROW1(splash_set_color, 1),
    ROW1(splash_set_main, 1),
    ROW1(splash_set_scale, 1),
    ROW1(splash_set_cursor, 1),
    ROW1(splash_set_interrupt, 1),
    ROW1(splash_set_stop_key, 1),
    ROW1(splash_set_stop_mouse, 1),
    ROW1(splash_show_video, 2),
    ROW1(splash_show_image, 2),
    ROW1(splash_show_text, 2),
    ROW1(show_image, 3),
    ROW1(show_video, 3),
    ROW1(show_text, 4),
    ROW(show_message, 1),
    ROW(show_question, 1),
    ROW(show_message_async, 1),
    ROW(show_question_async, 1),
    ROW(show_error, 2),
    ROW(show_info, 0),
    ROW(load_info, 1),
    ROW(highscore_show, 1),
    ROW(highscore_set_background, 1),
    ROW(highscore_set_border, 1),
    ROW(highscore_set_font, 3),
    ROW(highscore_set_strings, 3),
    ROW(highscore_set_colors, 3),
    ROW(highscore_show_ext, 7),
    ROW(highscore_clear, 0),
    ROW(highscore_add, 2),
    ROW(highscore_add_current, 0),
    ROW(highscore_value, 1),
    ROW(highscore_name, 1),
    ROW(draw_highscore, 4),
    ROW(show_message_ext, 4),
    ROW(message_background, 1),
    ROW(message_button, 1),
    ROW(message_alpha, 1),
    ROW(message_text_font, 4),
    ROW(message_button_font, 4),
    ROW(message_input_font, 4),
    ROW(message_mouse_color, 1),
    ROW(message_input_color, 1),
    ROW(message_position, 2),
    ROW(message_size, 2),
    ROW(message_caption, 2),
    ROW(show_menu, 2),
    ROW(show_menu_pos, 4),
    ROW(get_integer, 2),
    ROW(get_integer_async, 2),
    ROW(get_string, 2),
    ROW(get_string_async, 2),
    ROW(get_login_async, 2),
    ROW(get_color, 1),
    ROW(get_open_filename, 2),
    ROW(get_save_filename, 2),
    ROW(get_open_filename_ext, 4),
    ROW(get_save_filename_ext, 4),
    ROW(get_directory, 1),
    ROW(get_directory_alt, 2),
    STUB(keyboard_get_numlock, 0),
    STUB(keyboard_set_numlock, 1),
    ROW(keyboard_key_press, 1),
    ROW(keyboard_key_release, 1),
    ROW(keyboard_set_map, 2),
    ROW(keyboard_get_map, 1),
    ROW(keyboard_unset_map, 0),
    ROW(keyboard_check, 1),
    ROW(keyboard_check_pressed, 1),
    ROW(keyboard_check_released, 1),
    STUB(keyboard_check_direct, 1),
    ROW(mouse_check_button, 1),
    ROW(mouse_check_button_pressed, 1),
    ROW(mouse_check_button_released, 1),
    ROW(mouse_wheel_up, 0),
    ROW(mouse_wheel_down, 0),
};
// Only with second-generation data.
const FunctionRow kVirtualKeyboardRows[] = {
    STUB(keyboard_virtual_show, 4),
    STUB(keyboard_virtual_hide, 0),
    STUB(keyboard_virtual_status, 0),
    STUB(keyboard_virtual_height, 0),
};
// Only with first-generation data.
const FunctionRow kJoystickRows[] = {
    STUB(joystick_exists, 1),
    STUB(joystick_direction, 1),
    STUB(joystick_name, 1),
    STUB(joystick_axes, 1),
    STUB(joystick_buttons, 1),
    STUB(joystick_has_pov, 1),
    STUB(joystick_check_button, 2),
    STUB(joystick_xpos, 1),
    STUB(joystick_ypos, 1),
    STUB(joystick_zpos, 1),
    STUB(joystick_rpos, 1),
    STUB(joystick_upos, 1),
    STUB(joystick_vpos, 1),
    STUB(joystick_pov, 1),
};
// Follows a generation table of 4 rows or of 14, so the same function here has an id 10 higher
// with first-generation data.
const FunctionRow kTailRows[] = {
    ROW(keyboard_clear, 1),
    ROW(mouse_clear, 1),
    ROW(io_clear, 0),
    ROW(io_handle, 0),
    ROW(device_mouse_dbclick_enable, 0),
    STUB(keyboard_wait, 0),
    STUB(mouse_wait, 0),
    STUB(browser_input_capture, 1),
    STUB(gpio_set, 2),
    STUB(gpio_clear, 1),
    STUB(gpio_get, 1),
    STUB(gpio_set_mode, 2),
    STUB(F_GPIO_Set_Function, 2),
};

}  // namespace

// The answers of the platform's panels, as new memory-manager texts.
static char* RunPanel(bool save, const char* filter, const char* name, const char* folder, const char* title) {
  // Holds the caller's pointers, which must stay valid until the panel has closed.
  FileDialogRequest request = {save, filter, name, folder, title};
  // The filter's parse is told on the system log whichever panel shows it.
  if (filter) FileDialog_ParseFilter(filter);
  std::string chosen;
  // The panel is reached through a function pointer, and the pump hook is passed along for use
  // while it runs. chosen is meaningful when the answer is true.
  const bool chose = g_pFileDialogRun(request, &chosen, g_InteractionHooks.pumpModalEvents);
  FileDialog_LogAnswer(save, chose ? chosen.c_str() : nullptr);
  // null stands for a cancelled panel. Otherwise the copy outlives the local string, and the
  // caller must release it with MEM_FREE, as FileName does.
  return chose ? QXStrDup(chosen.c_str()) : nullptr;
}

char* QXGetOpenFileName(const char* filter, const char* name, const char* folder, const char* title) {
  return RunPanel(false, filter, name, folder, title);
}

char* QXGetSaveFileName(const char* filter, const char* name, const char* folder, const char* title) {
  return RunPanel(true, filter, name, folder, title);
}

// Both forms answer from the engine's own key-down table, so they give the same result for a key,
// including the special values 0 and 1.
bool QXOSL_keyboard_check(int key) { return KeyRule(key, _IO_KeyDown); }
bool QXOSL_keyboard_check_direct(int key) { return KeyRule(key, _IO_KeyDown); }

void InitInteractionFunctions() {
  // The display name from the options wins, then the game's displayed name, then an empty text, so
  // the caption is set even when both are null.
  const char* name = g_pOptionsDisplayName ? g_pOptionsDisplayName : DisplayedGameName;
  // The caption is owned memory, so the old one is released before the copy replaces it.
  MEM_FREE(g_pWindowCaption);
  g_pWindowCaption = QXStrDup(name ? name : "");
  // The order of these calls is part of the id numbering: common rows, the table for the data's
  // generation, the tail, and last the gesture functions, which exist for second-generation data.
  Function_AddRows(kRows);
  if (g_isVireo)
    Function_AddRows(kVirtualKeyboardRows);
  else
    Function_AddRows(kJoystickRows);
  Function_AddRows(kTailRows);
  if (g_isVireo) AddGestureFunctions();
}

namespace Runner_Splash {
// These shows open nothing and do not wait: they answer true at once, so the splash built-ins go
// straight on to clearing the input state.
bool Splash_Show_Movie(const char*, bool) { return true; }
bool Splash_Show_Image(const char*, int) { return true; }
bool Splash_Show_Text(const char*, int) { return true; }
bool Splash_Is_Shown_In_Main() { return false; }
void AdaptWindow() {}
void StopShow() {}
void Splash_Close_In_Main() {}
}  // namespace Runner_Splash
