// text_dialog.h -- a window of its own in which the player answers the game
// while it plays on: the caption as its title and heading, a prompt, up to
// two entry fields (the second may hide what is typed, for a password) and
// one or two buttons (OK and Cancel unless the caller names others: OK
// alone for a message, Yes and No for a question). It draws with SDL's
// software renderer and a bitmap font its caller hands over; its events are
// taken out of the main window's event pump. Return or the first button
// answers with the fields' texts; the second button answers as itself;
// Escape or the window's close button cancel; Tab and a click move between
// the fields. Without a video system it cannot open.
#pragma once

constexpr int kTextDialogFields = 2;
constexpr int kTextDialogTextLimit = 1024;  // bytes a field keeps, never a cut character

// A glyph sheet: its pixels (red, green, blue, alpha in memory order, rows
// top down; glyphs light on transparent) and, for each character code from
// first to last, the glyph's x, y, width and height on it (4 bytes). A
// glyph's width is its advance.
struct TextDialogFont {
  const unsigned char* rgba = nullptr;
  int width = 0, height = 0;
  const unsigned char* glyphs = nullptr;
  int first = 0, last = -1;
};

struct TextDialogField {
  const char* label = nullptr;  // drawn above the field; null for none
  const char* text = nullptr;   // the text the field starts with
  bool hidden = false;          // drawn as stars
};

constexpr int kTextDialogButtons = 2;

struct TextDialogRequest {
  const char* caption = nullptr;
  const char* prompt = nullptr;
  TextDialogField fields[kTextDialogFields];
  int fieldCount = 1;  // 0 (a message or a question), 1 or 2
  const char* buttons[kTextDialogButtons] = {"OK", "Cancel"};
  int buttonCount = 2;  // 1 or 2
};

// The answer: the button pressed (0 the first or Return, 1 the second) or
// kTextDialogCancelled (Escape, the close button), then the fields' texts
// (UTF-8), fieldCount of them. The window has closed when it comes.
constexpr int kTextDialogCancelled = -1;
using TextDialogAnswer = void (*)(int button, const char* const* texts, int count);

// Shows the dialog in front with the keyboard's focus, replacing one that is
// open (which answers nothing). False when no window could be shown.
bool TextDialog_Open(const TextDialogRequest& request, const TextDialogFont& font, TextDialogAnswer answer);
// Closes the window without an answer; nothing when it is not open.
void TextDialog_Close();
bool TextDialog_IsOpen();
// The window's system id (0 when it is not open), the rectangle of a button
// (0 the first, 1 the second) and of a field in the window's coordinates, and a
// field's text as typed so far, for the event pump and tests.
unsigned TextDialog_Id();
void TextDialog_ButtonRect(int button, int* x, int* y, int* w, int* h);
void TextDialog_FieldRect(int field, int* x, int* y, int* w, int* h);
const char* TextDialog_Text(int field);
// Called by the event pump with every event: true when the event was the
// dialog's own (it is then handled here and goes nowhere else).
bool TextDialog_HandleEvent(const void* sdlEvent);
