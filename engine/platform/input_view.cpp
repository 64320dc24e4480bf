// input_view.cpp -- SDL key, text, mouse and wheel events into the view's
// input tables. Key positions go through the fixed key table and then the
// script key map; modifier keys set a generic and a side code.
#include "engine/platform/input_view.h"

#include <SDL.h>

#include <cstring>

#include "engine/platform/keyboard_map.h"

int (*g_pInputViewKeyMap)(int code) = nullptr;

uint8_t g_mac_keysDown[kViewKeyCount];
uint8_t g_mac_keysDownEdge[kViewKeyCount];
uint8_t g_mac_keysUpEdge[kViewKeyCount];
int32_t g_mac_curkey = 0;
int32_t g_mac_lastkey = 0;
int32_t g_mac_lastchar = 0;
uint16_t g_mac_IO_String[kIOStringSize];
int32_t g_IO_String_Curr = 0;
int32_t g_MouseX = 0, g_MouseY = 0;
int32_t g_DoMouseButton = 0;
int32_t g_DoMouseButton_Last = 0;
bool g_MouseWheelUp = false, g_MouseWheelDown = false;
SInputEvent g_InputEvents[kInputEventCount];

namespace {

bool s_newMouseDown = false;
// The left button went down with control held and acts as the right one
// until it is let go, so its drags and release touch the same bit.
bool s_leftActsAsRight = false;
// The last key went down fresh (not a repeat): the text it types is taken.
bool s_acceptText = false;

constexpr int32_t kControl = 17;

inline bool ValidCode(int32_t code) { return code >= 0 && code < kViewKeyCount; }

void PressCode(int32_t code) {
  g_mac_curkey = code;
  g_mac_lastkey = code;
  if (!g_mac_keysDown[code]) g_mac_keysDownEdge[code] = 1;
  g_mac_keysDown[code] = 1;
}

void ReleaseCode(int32_t code) {
  g_mac_keysUpEdge[code] = 1;
  g_mac_keysDown[code] = 0;
  if (g_mac_curkey == code) g_mac_curkey = 0;
}

// The generic and side codes of a modifier; the generic one stays down while
// the key of the other side is still held.
void ModifierEvent(int32_t generic, int32_t side, bool down) {
  if (down) {
    if (generic) PressCode(generic);
    PressCode(side);
    return;
  }
  if (generic) {
    const int32_t other = side ^ 1;  // 160/161, 162/163, 164/165
    if (!g_mac_keysDown[other]) {
      if (g_mac_keysDown[generic]) ReleaseCode(generic);
      g_mac_keysDown[generic] = 0;
      if (g_mac_curkey == generic) g_mac_curkey = 0;
    }
  }
  if (g_mac_keysDown[side]) ReleaseCode(side);
  g_mac_keysDown[side] = 0;
  if (g_mac_curkey == side) g_mac_curkey = 0;
}

// Whether a key types text (which follows as a text event): printable keys
// of the layout and the keypad's digits and operators.
bool TypesText(const SDL_Keysym& key) {
  const SDL_Keycode sym = key.sym;
  if ((sym & SDLK_SCANCODE_MASK) == 0) return sym >= 32 && sym != SDLK_DELETE;
  return key.scancode >= SDL_SCANCODE_KP_DIVIDE && key.scancode <= SDL_SCANCODE_KP_PERIOD &&
         key.scancode != SDL_SCANCODE_KP_ENTER;
}

// The character of a key that types no text: backspace deletes, every other
// such key is a rejected character.
void KeyCharacter(const SDL_Keysym& key) {
  if (TypesText(key)) return;
  InputView_AppendToIOString(key.sym == SDLK_BACKSPACE ? 127 : 0);
  s_acceptText = false;
}

void KeyDown(const SDL_KeyboardEvent& key) {
  int32_t generic = 0, side = 0;
  if (KeyboardMap_Modifier(key.keysym.scancode, &generic, &side)) {
    ModifierEvent(generic, side, true);
    return;
  }
  const int32_t base = KeyboardMap_FromScancode(key.keysym.scancode);
  if (base == 0) return;
  const int32_t code = g_pInputViewKeyMap ? g_pInputViewKeyMap(base) : base;
  if (!ValidCode(code)) return;
  g_mac_curkey = code;
  g_mac_lastkey = code;
  if (!g_mac_keysDown[code]) {
    s_acceptText = true;
    KeyCharacter(key.keysym);
    g_mac_keysDownEdge[code] = 1;
  } else {
    s_acceptText = false;  // auto-repeat types nothing
  }
  g_mac_keysDown[code] = 1;
}

void KeyUp(const SDL_KeyboardEvent& key) {
  int32_t generic = 0, side = 0;
  if (KeyboardMap_Modifier(key.keysym.scancode, &generic, &side)) {
    ModifierEvent(generic, side, false);
    return;
  }
  const int32_t base = KeyboardMap_FromScancode(key.keysym.scancode);
  if (base == 0) return;
  const int32_t code = g_pInputViewKeyMap ? g_pInputViewKeyMap(base) : base;
  if (!ValidCode(code)) return;
  ReleaseCode(code);
}

// Code points of the UTF-8 text; those beyond 16 bits are rejected
// characters like any other above 255.
void TextInput(const char* text) {
  if (!s_acceptText) return;
  s_acceptText = false;
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  const uint8_t* end = p + strnlen(text, SDL_TEXTINPUTEVENT_TEXT_SIZE);
  while (p < end) {
    uint32_t c = *p++;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) c &= 0x3Fu >> extra;
    for (; extra > 0 && p < end; --extra) c = (c << 6) | (*p++ & 0x3Fu);
    InputView_AppendToIOString(static_cast<int32_t>(c));
  }
}

// Window points to the drawable's pixels of the event's window.
void SetMousePos(uint32_t windowID, int32_t x, int32_t y) {
  SDL_Window* window = windowID ? SDL_GetWindowFromID(windowID) : nullptr;
  if (window) {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    if (w > 0 && h > 0 && dw > 0 && dh > 0) {
      x = static_cast<int32_t>(static_cast<double>(dw) * x / w);
      y = static_cast<int32_t>(static_cast<double>(dh) * y / h);
    }
  }
  g_MouseX = x;
  g_MouseY = y;
}

void MouseButton(const SDL_MouseButtonEvent& button, bool down) {
  SetMousePos(button.windowID, button.x, button.y);
  int32_t bit;
  if (button.button == SDL_BUTTON_LEFT) {
    if (down) s_leftActsAsRight = g_mac_keysDown[kControl] != 0;
    bit = s_leftActsAsRight ? 2 : 1;
    if (!down) s_leftActsAsRight = false;
  } else if (button.button == SDL_BUTTON_RIGHT) {
    bit = 2;
  } else {
    return;  // the view reports no middle or extra buttons
  }
  if (down) {
    g_DoMouseButton |= bit;
  } else {
    g_DoMouseButton &= ~bit;
  }
  s_newMouseDown = down;
}

void MouseMotion(const SDL_MouseMotionEvent& motion) {
  SetMousePos(motion.windowID, motion.x, motion.y);
  if (motion.state & SDL_BUTTON_LMASK) g_DoMouseButton |= s_leftActsAsRight ? 2 : 1;
  if (motion.state & SDL_BUTTON_RMASK) g_DoMouseButton |= 2;
}

void MouseWheel(const SDL_MouseWheelEvent& wheel) {
  int32_t dy = wheel.y;
  if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
  if (dy > 0) {
    g_MouseWheelUp = true;
  } else if (dy < 0) {
    g_MouseWheelDown = true;
  }
}

}  // namespace

bool InputView_HandleEvent(const SDL_Event* event) {
  switch (event->type) {
    case SDL_KEYDOWN: KeyDown(event->key); return true;
    case SDL_KEYUP: KeyUp(event->key); return true;
    case SDL_TEXTINPUT: TextInput(event->text.text); return true;
    case SDL_MOUSEMOTION: MouseMotion(event->motion); return true;
    case SDL_MOUSEBUTTONDOWN: MouseButton(event->button, true); return true;
    case SDL_MOUSEBUTTONUP: MouseButton(event->button, false); return true;
    case SDL_MOUSEWHEEL: MouseWheel(event->wheel); return true;
    default: return false;
  }
}

void InputView_FakeKeyDown(int32_t code) {
  if (ValidCode(code)) PressCode(code);
}

void InputView_FakeKeyUp(int32_t code) {
  if (ValidCode(code)) ReleaseCode(code);
}

extern "C" void _FakeKeyDown(int code) { InputView_FakeKeyDown(code); }
extern "C" void _FakeKeyUp(int code) { InputView_FakeKeyUp(code); }

void InputView_AppendToIOString(int32_t c) {
  if (c < 32 || c > 255) {
    g_mac_lastchar = 0;
    return;
  }
  g_mac_lastchar = c;
  if (g_IO_String_Curr >= kIOStringSize - 2) {
    // A full string starts again from its last character.
    g_mac_IO_String[0] = g_mac_IO_String[g_IO_String_Curr - 1];
    g_IO_String_Curr = 1;
  }
  if (c == 127) {
    // Delete removes the last character; on an empty string it does nothing.
    if (g_IO_String_Curr > 0) --g_IO_String_Curr;
  } else {
    g_mac_IO_String[g_IO_String_Curr++] = static_cast<uint16_t>(c);
  }
  g_mac_IO_String[g_IO_String_Curr] = 0;
}

void InputView_UpdateEvents() {
  SInputEvent& mouse = g_InputEvents[0];
  if (g_DoMouseButton != 0) {
    mouse.state = static_cast<int32_t>(0x80000002u | (s_newMouseDown ? 1u : 0u));
  } else {
    mouse.state = 0;
  }
  mouse.x = g_MouseX;
  mouse.y = g_MouseY;
  s_newMouseDown = false;
}

void InputView_ClearKeys() {
  memset(g_mac_keysDown, 0, sizeof g_mac_keysDown);
  memset(g_mac_keysDownEdge, 0, sizeof g_mac_keysDownEdge);
  memset(g_mac_keysUpEdge, 0, sizeof g_mac_keysUpEdge);
}

void InputView_ClearKey(int32_t code) {
  if (!ValidCode(code)) return;
  if (g_mac_keysDown[code]) g_mac_keysUpEdge[code] = 1;
  g_mac_keysDown[code] = 0;
  if (g_mac_curkey == code) g_mac_curkey = 0;
}

void InputView_Reset() {
  InputView_ClearKeys();
  g_mac_curkey = g_mac_lastkey = g_mac_lastchar = 0;
  memset(g_mac_IO_String, 0, sizeof g_mac_IO_String);
  g_IO_String_Curr = 0;
  g_MouseX = g_MouseY = 0;
  g_DoMouseButton = g_DoMouseButton_Last = 0;
  g_MouseWheelUp = g_MouseWheelDown = false;
  memset(g_InputEvents, 0, sizeof g_InputEvents);
  s_newMouseDown = s_leftActsAsRight = s_acceptText = false;
}
