// message_window.cpp -- the in-view message and get-string boxes: the modal
// loop (which keeps taking window events), the box, entry line and button
// drawing, clicks and the entry keys.
#include "engine/room/run_state.h"
#include "engine/app/message_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/app/app_delegate.h"
#include "engine/app/startup_states.h"
#include "engine/core/console.h"
#include "engine/core/launch_options.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"  // QXStrDup
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/gl_view.h"
#include "engine/platform/input_view.h"
#include "engine/platform/window_system.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "engine/sprite/text.h"

MessageWindowState g_MessageWindow = {false, 0, 0, 0, 0, 0, -1, nullptr, {0}, -1, {{false, nullptr}}, 0};
int g_MessageCaretBlink = 0;

namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }  // 0x00BBGGRR

// Whether this frame draws: the view has its context and the device is open.
bool CanDraw() { return GLView_HasContext() && g_GraphicsInitialised; }

void RenderSize(int* w, int* h) {
  double rw = 0, rh = 0;
  GLView_GetRenderSize(&rw, &rh);
  *w = static_cast<int>(rw);
  *h = static_cast<int>(rh);
}

// The mouse in render coordinates (the view reports device pixels).
void MousePoint(int* x, int* y) {
  int w = 0, h = 0;
  RenderSize(&w, &h);
  *x = g_MouseX;
  *y = g_MouseY;
  if (g_DeviceWidth > 0 && g_DeviceHeight > 0 && w > 0 && h > 0) {
    *x = static_cast<int>(static_cast<int64_t>(g_MouseX) * w / g_DeviceWidth);
    *y = static_cast<int>(static_cast<int64_t>(g_MouseY) * h / g_DeviceHeight);
  }
}

// At most limit bytes of text into out (limit + 1 bytes), never cutting a
// UTF-8 sequence.
void CutText(const char* text, int limit, char* out) {
  size_t n = text ? strnlen(text, static_cast<size_t>(limit) + 1) : 0;
  if (n > static_cast<size_t>(limit)) {
    n = static_cast<size_t>(limit);
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  if (n) memcpy(out, text, n);
  out[n] = '\0';
}

void SetText(char** slot, const char* text) {
  MEM_FREE(*slot);
  *slot = text ? QXStrDup(text) : nullptr;
}

void FilledRect(int x, int y, int w, int h, uint32_t colour) {
  GR_Draw_Rectangle_Ext(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w - 1),
                        static_cast<float>(y + h - 1), colour, colour, colour, colour, false);
}

// Draws text in black with the current font, alignment left and top.
void BlackText(float x, float y, const char* text, int sep, int width) {
  GR_Text_Draw_Color(x, y, text, sep, width, 0, 0, 0, 0, 1.0f);
}

void RenderBackground(const MessageRect& r) {
  const MessageWindowState& m = g_MessageWindow;
  if (m.background >= 0 && Background_Exists(m.background)) {
    Background_Data(m.background)
        ->DrawStretched(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                        static_cast<float>(r.h), 0xFFFFFF, 1.0f);
  } else {
    FilledRect(r.x, r.y, r.w, r.h, Rgb(128, 128, 128));
  }
}

void RenderMessage(const MessageRect& r) {
  char text[kMessageTextLimit + 1];
  CutText(g_MessageWindow.message, kMessageTextLimit, text);
  const int left = r.x + 30, top = r.y + 50, width = r.w - 60;
  const int textW = GR_Text_Width(text, 20, width);
  BlackText(static_cast<float>(left + width / 2 - textW / 2), static_cast<float>(top), text, 20, width);
}

void RenderGetString(const MessageRect& r) {
  const int bx = r.x + 40, by = r.y - 10 + r.h / 2, bw = r.w - 80, bh = 20;
  char text[kMessageTextLimit + 1];
  CutText(g_MessageWindow.string, kMessageTextLimit, text);
  if (CanDraw()) {
    FilledRect(bx, by, bw, bh, Rgb(192, 192, 192));
    BlackText(static_cast<float>(bx + 10), static_cast<float>(by), text, 20, bw - 20);
  }
  ++g_MessageCaretBlink;
  if (g_MessageCaretBlink % 3 == 0 && CanDraw()) {
    const int caretX = bx + 10 + GR_Text_Width(text, 20, bw - 20);
    FilledRect(caretX, by + 2, 2, 16, 0);
  }
}

// One button; true when it was clicked (pressed and let go over it).
bool RenderButton(int slot, const MessageRect& r) {
  MessageButton& b = g_MessageWindow.buttons[slot - 1];
  int mx = 0, my = 0;
  MousePoint(&mx, &my);
  const bool hover = mx >= r.x && mx < r.x + r.w && my >= r.y && my < r.y + r.h;
  const bool held = g_DoMouseButton != 0;
  const bool clicked = !held && b.wasDown && hover;
  if (CanDraw()) {
    CSprite* sprite = g_MessageWindow.buttonSprite >= 0 && Sprite_Exists(g_MessageWindow.buttonSprite)
                          ? Sprite_Data(g_MessageWindow.buttonSprite)
                          : nullptr;
    if (sprite) {
      int frame = held ? (hover ? 2 : 0) : (hover ? 1 : 0);
      if (frame >= sprite->m_numb) frame = 0;
      sprite->DrawStretched(frame, static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                            static_cast<float>(r.h), 0xFFFFFF, 1.0f);
    } else {
      uint32_t fill = hover ? (held ? Rgb(192, 192, 192) : Rgb(192, 192, 255)) : Rgb(64, 64, 64);
      FilledRect(r.x, r.y, r.w, r.h, fill);
      GR_Draw_Rectangle_Ext(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.x + r.w - 1),
                            static_cast<float>(r.y + r.h - 1), 0, 0, 0, 0, true);
    }
    char text[kMessageButtonTextLimit + 1];
    CutText(b.text, kMessageButtonTextLimit, text);
    const int textW = GR_Text_Width(text, 10, r.w);
    BlackText(static_cast<float>(r.x + r.w / 2 - textW / 2), static_cast<float>(r.y), text, 10, r.w);
  }
  b.wasDown = held;
  return clicked;
}

// The buttons; the slot of the one clicked, 0 for none.
int RenderButtons(const MessageRect& box) {
  int spriteW = 0, spriteH = 0;
  if (g_MessageWindow.buttonSprite >= 0 && Sprite_Exists(g_MessageWindow.buttonSprite)) {
    CSprite* s = Sprite_Data(g_MessageWindow.buttonSprite);
    spriteW = s->m_width;
    spriteH = s->m_height;
  }
  MessageRect rects[kMessageButtons];
  int slots[kMessageButtons];
  const int n = Message_ButtonLayout(box, g_MessageWindow.mode, spriteW, spriteH, rects, slots);
  int clicked = 0;
  for (int i = 0; i < n; ++i) {
    if (RenderButton(slots[i], rects[i]) && clicked == 0) clicked = slots[i];
  }
  return clicked;
}

bool HasText(const char* text) { return text != nullptr && text[0] != '\0'; }

// The modal loop: one frame every 0.05 s until the box closes.
void RunModal(int mode) {
  Message_EnterMode(mode);
  while (g_MessageWindow.active) {
    g_ShellClock.sleep(kMessageFrameMicros);
    Message_PumpModalEvents();
    if (!g_MessageWindow.active) break;
    Message_PerformStep();
  }
}

bool GameQuitting() { return !Run_Running || g_AppDelegate.engineState >= kStateEndRequested; }

// Without the game view, or in a headless run whose view nobody sees,
// nobody could ever close the box: it is not shown.
bool NoView(const char* text) {
  if (g_fHeadless) {
    dbg_csol->Output("No message box in a headless run (%s)\n", text ? text : "");
    return true;
  }
  if (GLView_HasContext()) return false;
  dbg_csol->Output("No game view to show the message in (%s)\n", text ? text : "");
  return true;
}

}  // namespace

// Window events while a modal window is open. Closing the window or
// quitting ends the game once the built-in that opened the window has
// returned: an open box closes and the end state runs in a later tick, never
// inside the script.
static void ModalWindowEvent(WindowEvent event, int a, int b) {
  if (event == WindowEvent::CloseRequested || event == WindowEvent::QuitRequested) {
    Run_Running = false;
    if (g_AppDelegate.engineState < kStateEndRequested) enterState(kStateEndRequested);
    if (g_MessageWindow.active) Message_ExitMode();
    return;
  }
  AppDelegate_HandleWindowEvent(event, a, b);
}

void Message_PumpModalEvents() { g_WindowSystem.pumpEvents(ModalWindowEvent); }

void Message_ReleaseOldData() {
  MessageWindowState& m = g_MessageWindow;
  SetText(&m.message, nullptr);
  for (MessageButton& b : m.buttons) {
    SetText(&b.text, nullptr);
    b.wasDown = false;
  }
  m.string[0] = '\0';
  m.answer = 0;
}

int Message_ShowMessage(const char* text, const char* button1, const char* button2, const char* button3) {
  if (GameQuitting()) {
    dbg_csol->Output("Messages are disabled whilst game is quitting on Mac (%s)\n", text ? text : "");
    return 0;
  }
  if (NoView(text)) return 0;
  Message_ReleaseOldData();
  MessageWindowState& m = g_MessageWindow;
  SetText(&m.message, text);
  SetText(&m.buttons[0].text, button1);
  SetText(&m.buttons[1].text, button2);
  SetText(&m.buttons[2].text, button3);
  RunModal(0);
  return m.answer;
}

bool Message_GetString(const char* prompt, const char* defaultText, char* out, int outSize) {
  MessageWindowState& m = g_MessageWindow;
  const bool shown = !GameQuitting() && !NoView(prompt);
  if (shown) {
    Message_ReleaseOldData();
    SetText(&m.message, prompt);
    SetText(&m.buttons[0].text, "Ok");
    CutText(defaultText, kMessageStringSize - 1, m.string);
    RunModal(1);
    dbg_csol->Output("Exiting message loop\n");
  }
  if (out != nullptr && outSize > 0) CutText(shown ? m.string : defaultText, outSize - 1, out);
  return shown;
}

void Message_SetBackground(int background) { g_MessageWindow.background = background; }
void Message_SetButtonSprite(int sprite) { g_MessageWindow.buttonSprite = sprite; }

void Message_EnterMode(int mode) {
  g_MessageWindow.mode = mode;
  g_MessageWindow.active = true;
  g_AppDelegate.windowMessage = true;
  Run_Paused = true;
}

void Message_ExitMode() {
  g_MessageWindow.active = false;
  g_AppDelegate.windowMessage = false;
  Run_Paused = false;
}

void Message_PerformStep() {
  AppDelegate_BeginFrame();
  Message_UpdateRender();
  AppDelegate_EndFrame();
}

MessageRect Message_WindowRect(int renderW, int renderH) {
  const MessageWindowState& m = g_MessageWindow;
  MessageRect r = {renderW / 4, renderH / 4, renderW / 2, renderH / 2};
  if (m.x != 0) r.x = m.x;
  if (m.y != 0) r.y = m.y;
  if (m.width != 0) r.w = m.width;
  if (m.height != 0) r.h = m.height;
  return r;
}

int Message_ButtonLayout(const MessageRect& box, int mode, int spriteW, int spriteH, MessageRect* rects, int* slots) {
  int n = 0;
  for (int i = 0; i < kMessageButtons; ++i) {
    if (HasText(g_MessageWindow.buttons[i].text)) slots[n++] = i + 1;
  }
  if (n == 0) slots[n++] = 1;  // no texts: one button still closes the box
  const int w = box.w;
  const int d = n == 1 ? w / 4 : w / (n + 1);
  // One button takes what the two quarters leave. Two or three, centred d
  // apart, would get no width at all from that rule ((w - d x (n + 1)) / n
  // is 0 or 1 pixel): each takes the distance between centres less an
  // eighth of it, the widest that leaves a gap between neighbours.
  const int bw = spriteW > 0 ? spriteW : (n == 1 ? w - 2 * d : std::max(d - d / 8, 1));
  const int bh = spriteH > 0 ? spriteH : 20;
  for (int i = 0; i < n; ++i) {
    int centre;
    if (mode == 1) {
      centre = w * 3 / 4;
    } else if (n == 1) {
      centre = w / 2;
    } else if (n == 2) {
      centre = w / 3 * (i + 1);
    } else {
      centre = w / 4 * (i + 1);
    }
    rects[i] = {box.x + centre - bw / 2, box.y + box.h - 20 - bh, bw, bh};
  }
  return n;
}

// Each press edge read here is taken: nothing else clears the view's edges
// while the game is paused, and one press must type one character.
bool Message_UpdateGetStringChars() {
  char* s = g_MessageWindow.string;
  size_t len = strnlen(s, kMessageStringSize - 1);
  auto take = [](int key) {
    const bool pressed = g_mac_keysDownEdge[key] != 0;
    g_mac_keysDownEdge[key] = 0;
    return pressed;
  };
  auto append = [&](char c) {
    if (len + 1 < static_cast<size_t>(kMessageStringSize)) {
      s[len++] = c;
      s[len] = '\0';
    }
  };
  if (take(46) && len > 0) {
    // Remove the last character, with all its UTF-8 continuation bytes.
    do {
      --len;
    } while (len > 0 && (static_cast<unsigned char>(s[len]) & 0xC0) == 0x80);
    s[len] = '\0';
  }
  for (int k = 65; k <= 90; ++k) {
    if (take(k)) append(static_cast<char>(k));
  }
  for (int k = 48; k <= 57; ++k) {
    if (take(k)) append(static_cast<char>(k));
  }
  if (take(32)) append(' ');
  return g_mac_keysDownEdge[13] != 0;
}

void Message_UpdateRender() {
  MessageWindowState& m = g_MessageWindow;
  if (!m.active) return;
  int w = 0, h = 0;
  RenderSize(&w, &h);
  const MessageRect r = Message_WindowRect(w, h);
  const bool draw = CanDraw();
  if (draw) {
    GR_D3D_Set_View_Port(0, 0, g_DeviceWidth, g_DeviceHeight);
    GR_D3D_Set_View_Area(0, 0, static_cast<float>(w), static_cast<float>(h), 0);
    GR_Text_Set_HAlign(0);
    GR_Text_Set_VAlign(0);
    RenderBackground(r);
    RenderMessage(r);
  }
  bool enter = false;
  if (m.mode == 1) {
    RenderGetString(r);
    enter = Message_UpdateGetStringChars();
  }
  const int clicked = RenderButtons(r);
  if (enter || clicked != 0) {
    m.answer = clicked;
    Message_ExitMode();
    InputView_ClearKeys();
  }
}

// ---- Highscore-name entry.

void beginFrameHighScore() { AppDelegate_BeginFrame(); }
void endFrameHighScore() { AppDelegate_EndFrame(); }

void processHighScoreChars() {
  for (int k = 28; k <= 127; ++k) {
    if (!g_mac_keysDownEdge[k]) continue;
    g_mac_keysDownEdge[k] = 0;
    if (k == 46) {
      if (g_IO_String_Curr > 0) g_mac_IO_String[--g_IO_String_Curr] = 0;
    } else if (g_IO_String_Curr <= 1023) {
      g_mac_IO_String[g_IO_String_Curr++] = static_cast<uint16_t>(k);
      g_mac_IO_String[g_IO_String_Curr] = 0;
    }
  }
}
