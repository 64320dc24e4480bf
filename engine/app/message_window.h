// message_window.h -- the message, question and get-string boxes drawn in the
// game view: a modal mode that pauses the game and renders one box frame
// every 0.05 s until a button is clicked (or Enter ends a get-string box),
// with the box and button layout and the entry line's keys.
#pragma once

#include <cstdint>

constexpr int kMessageButtons = 3;
constexpr int kMessageStringSize = 1025;  // entry text: 1024 bytes and the terminator
constexpr int kMessageTextLimit = 250;    // bytes of the message and entry drawn
constexpr int kMessageButtonTextLimit = 100;
constexpr int64_t kMessageFrameMicros = 50000;

struct MessageButton {
  bool wasDown;  // a mouse button was held in this button's previous frame
  char* text;    // memory-manager copy, null for none
};

struct MessageWindowState {
  bool active;
  int32_t mode;                     // 0 message with buttons, 1 get-string
  int32_t x, y, width, height;      // box overrides, 0 for the default
  int background;                   // background drawn behind the box, -1 none
  char* message;                    // message or prompt, null for none
  char string[kMessageStringSize];  // text being entered (get-string)
  int buttonSprite;                 // sprite of the buttons, -1 none
  MessageButton buttons[kMessageButtons];
  int answer;  // slot (1-3) of the button that closed it, 0 none
};
extern MessageWindowState g_MessageWindow;
extern int g_MessageCaretBlink;  // grows by one per rendered get-string frame

struct MessageRect {
  int x, y, w, h;
};

// Shows the box and returns once a button closed it: the slot (1-3) of the
// clicked button, 0 when it closed otherwise or was not shown (while the
// game is quitting, or without a game view to show it in).
int Message_ShowMessage(const char* text, const char* button1, const char* button2, const char* button3);
// Shows the get-string box with the one button "Ok" and copies the entered
// text into out (at most outSize - 1 bytes, never a cut character, always
// terminated). False when it was not shown, as Message_ShowMessage (out then
// holds the default).
bool Message_GetString(const char* prompt, const char* defaultText, char* out, int outSize);
void Message_SetBackground(int background);
void Message_SetButtonSprite(int sprite);

// Takes the pending window events while a modal window is open: closing or
// quitting asks for the end of the game (run once the built-in returns) and
// closes an open box; every other event goes to the shell as usual.
void Message_PumpModalEvents();

void Message_EnterMode(int mode);
void Message_ExitMode();
// Releases the texts of the previous box.
void Message_ReleaseOldData();
// One box frame: begin the frame, update and draw the box, end the frame.
void Message_PerformStep();
// Updates and draws the box (only while active); closes it when a button was
// clicked or Enter was pressed in get-string mode.
void Message_UpdateRender();

// Layout for a render size of renderW x renderH.
MessageRect Message_WindowRect(int renderW, int renderH);
// The buttons to draw: their rectangles and slots (1-3); the count returned.
// A box without any button text gets one unlabelled button in slot 1 so that
// it can still be closed. spriteW/spriteH are the button sprite's size, 0
// without one.
int Message_ButtonLayout(const MessageRect& box, int mode, int spriteW, int spriteH, MessageRect* rects, int* slots);
// Get-string keys of this frame: Delete, letters, digits, space; true when
// Enter was pressed.
bool Message_UpdateGetStringChars();

// Highscore-name entry hooks: frame bracket and the name keys.
void beginFrameHighScore();
void endFrameHighScore();
void processHighScoreChars();
