// text_dialog_sdl.cpp -- the text dialog over SDL2: a window drawn by SDL's
// software renderer (the game's GL context stays current) with the caller's
// glyph sheet; text comes from the window's text input, editing keys and
// clicks from its key and mouse events.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/gl_context.h"
#include "engine/platform/text_dialog.h"

namespace {

// Runs a single dialog at a time from file-level state. Opening copies the request into that
// state, measures the layout once, creates the window and renderer and draws; from then on the
// event handler changes the texts, focus or pressed button and redraws the whole window. Drawing
// and hit testing take their rectangles from the same two functions, so what is seen and what is
// clicked agree. A button, Enter, Escape or the window's close ends in Finish, which closes the
// dialog before it calls the answer. The game's GL context is made current again after opening,
// drawing and closing.
constexpr int kWidth = 440, kPad = 16, kGap = 8;
constexpr int kButtonW = 96, kButtonH = 28;
constexpr int kBoxPad = 6;  // inside a field, around its line
constexpr size_t kPromptLines = 12;  // a longer prompt is cut, its last line ending in "..."

// Vertical positions in window pixels, set by Measure when the dialog opens; horizontal ones
// follow from the constants.
struct Layout {
  int lineHeight = 0;
  std::vector<std::string> promptLines;
  int promptTop = 0;
  int labelTop[kTextDialogFields] = {0, 0};
  int fieldTop[kTextDialogFields] = {0, 0};
  int buttonTop = 0;
  int height = 0;
};

// Being non-null is what "open" means to the rest of the file.
SDL_Window* s_window = nullptr;
SDL_Renderer* s_renderer = nullptr;
// May stay null while the dialog is open: boxes and buttons still work, only text is missing.
SDL_Texture* s_sheet = nullptr;
// The glyph table is read through this on every measurement and draw, so it must outlive the
// dialog; the sheet's pixels are needed only during opening.
TextDialogFont s_font;
TextDialogAnswer s_answer = nullptr;
std::string s_caption;
std::string s_labels[kTextDialogFields];
std::string s_texts[kTextDialogFields];
bool s_hidden[kTextDialogFields] = {false, false};
int s_fieldCount = 1;
std::string s_buttons[kTextDialogButtons];
int s_buttonCount = 2;
int s_focus = 0;
int s_pressed = -1;  // button under the mouse when it went down
Layout s_layout;

// ---- text

// The bytes of the UTF-8 sequence a first byte begins.
size_t SequenceLength(unsigned char first) { return first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4; }

// The glyph rectangle of a code (a code without a glyph is drawn as "?").
bool Glyph(int code, SDL_Rect* out) {
  if (s_font.glyphs == nullptr || s_font.last < s_font.first) return false;
  // The fallback can itself lie outside the sheet's range, hence the second check.
  if (code < s_font.first || code > s_font.last) code = '?';
  if (code < s_font.first || code > s_font.last) return false;
  // Four bytes a glyph: x, y, width, height. With first = 32, 'A' (65) starts at byte 4 * 33 =
  // 132.
  const unsigned char* g = s_font.glyphs + 4 * (code - s_font.first);
  *out = {g[0], g[1], g[2], g[3]};
  return true;
}

// The characters of UTF-8 text as codes: a sequence beyond one byte is one
// character (drawn as "?" unless the sheet has it).
std::vector<int> Codes(const std::string& text) {
  std::vector<int> codes;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t n = SequenceLength(c);
    // Stands for any multi-byte character; being above the sheet's last code, it makes Glyph fall
    // back to "?".
    codes.push_back(n == 1 ? c : 0x7FFFFFFF);
    // A sequence cut off at the end carries i past the size, which simply ends the loop.
    i += n;
  }
  return codes;
}

// Must advance exactly as DrawCodes does, including 0 for a code without a glyph, or the caret and
// centred labels drift from the text.
int CodeWidth(int code) {
  SDL_Rect g;
  return Glyph(code, &g) ? g.w : 0;
}

int TextWidth(const std::vector<int>& codes) {
  int w = 0;
  for (int c : codes) w += CodeWidth(c);
  return w;
}

void DrawCodes(const std::vector<int>& codes, int x, int y, SDL_Color colour) {
  if (s_sheet == nullptr) return;
  // The colour multiplies the sheet's pixels, so white glyphs come out in exactly this colour.
  SDL_SetTextureColorMod(s_sheet, colour.r, colour.g, colour.b);
  for (int c : codes) {
    SDL_Rect g;
    if (!Glyph(c, &g)) continue;
    // A space only moves the pen.
    if (c != ' ') {
      const SDL_Rect to{x, y, g.w, g.h};
      SDL_RenderCopy(s_renderer, s_sheet, &g, &to);
    }
    x += g.w;
  }
}

// The prompt's lines: its own line breaks, then words wrapped at the width.
std::vector<std::string> Wrap(const std::string& text, int width) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The <= lets an empty rest count as a line: "a\n" gives "a" and "", and empty text gives one
  // empty line.
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string line;
    size_t at = 0;
    while (at <= paragraph.size()) {
      size_t space = paragraph.find(' ', at);
      std::string word = paragraph.substr(at, space == std::string::npos ? std::string::npos : space - at);
      std::string wider = line.empty() ? word : line + " " + word;
      // A word is never split: one wider than the width gets a line to itself and overruns it. The
      // test for an empty line keeps such a word from pushing a blank line first.
      if (!line.empty() && TextWidth(Codes(wider)) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = wider;
      }
      if (space == std::string::npos) break;
      at = space + 1;
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
    // "\r\n" is one break, while a lone '\r' or '\n' also breaks.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

// A field's text as shown: a star a character for a hidden field; the tail
// that fits.
std::vector<int> Shown(int field, int width) {
  // Characters are dropped from the front because typing and erasing happen at the end, where the
  // caret is. The stars replace codes, not bytes, before measuring, so the fit is that of the
  // stars.
  std::vector<int> codes = Codes(s_texts[field]);
  if (s_hidden[field]) std::fill(codes.begin(), codes.end(), '*');
  while (!codes.empty() && TextWidth(codes) > width) codes.erase(codes.begin());
  return codes;
}

// ---- layout and drawing

Layout Measure(const std::string& prompt) {
  // With a line height of 14, a one-line prompt and one labelled field: prompt at 38, label at 60,
  // field at 76, buttons at 118, height 162.
  Layout l;
  // Glyph leaves this untouched when it fails, so a font without glyphs still gets lines of 12 + 2
  // pixels.
  SDL_Rect g{0, 0, 0, 12};
  Glyph('@', &g);
  l.lineHeight = g.h + 2;
  int y = kPad + l.lineHeight + kGap;  // below the heading
  l.promptTop = y;
  // Wrap would return one blank line for an empty prompt, so that case is kept from it.
  l.promptLines = prompt.empty() ? std::vector<std::string>{} : Wrap(prompt, kWidth - 2 * kPad);
  if (l.promptLines.size() > kPromptLines) {
    l.promptLines.resize(kPromptLines);
    l.promptLines.back() += "...";
  }
  y += static_cast<int>(l.promptLines.size()) * l.lineHeight + kGap;
  for (int f = 0; f < s_fieldCount; ++f) {
    l.labelTop[f] = y;
    // A field without a label takes no row for one and moves up.
    if (!s_labels[f].empty()) y += l.lineHeight + 2;
    l.fieldTop[f] = y;
    y += l.lineHeight + 2 * kBoxPad + kGap;
  }
  l.buttonTop = y + kGap;
  l.height = l.buttonTop + kButtonH + kPad;
  return l;
}

void Box(int x, int y, int w, int h, SDL_Color c) {
  const SDL_Rect r{x, y, w, h};
  SDL_SetRenderDrawColor(s_renderer, c.r, c.g, c.b, 255);
  SDL_RenderFillRect(s_renderer, &r);
}

constexpr SDL_Color kInk{30, 30, 36, 255}, kPanel{228, 226, 218, 255}, kEdge{120, 118, 110, 255};
constexpr SDL_Color kField{255, 255, 255, 255}, kFocus{70, 110, 200, 255}, kButton{204, 202, 194, 255};
constexpr SDL_Color kButtonDown{170, 176, 210, 255};

void Draw() {
  if (s_renderer == nullptr) return;
  const Layout& l = s_layout;
  SDL_SetRenderDrawColor(s_renderer, kPanel.r, kPanel.g, kPanel.b, 255);
  SDL_RenderClear(s_renderer);
  DrawCodes(Codes(s_caption), kPad, kPad, kInk);
  for (size_t i = 0; i < l.promptLines.size(); ++i)
    DrawCodes(Codes(l.promptLines[i]), kPad, l.promptTop + static_cast<int>(i) * l.lineHeight, kInk);
  for (int f = 0; f < s_fieldCount; ++f) {
    if (!s_labels[f].empty()) DrawCodes(Codes(s_labels[f]), kPad, l.labelTop[f], kInk);
    int x, y, w, h;
    TextDialog_FieldRect(f, &x, &y, &w, &h);
    // The border is a full box with a smaller one painted over it, leaving a 2-pixel edge.
    Box(x, y, w, h, f == s_focus ? kFocus : kEdge);
    Box(x + 2, y + 2, w - 4, h - 4, kField);
    // The 3 pixels kept free are the caret's 1-pixel gap and its width of 2, so the caret stays
    // inside the padding even after a full line.
    const std::vector<int> shown = Shown(f, w - 2 * kBoxPad - 3);
    DrawCodes(shown, x + kBoxPad, y + kBoxPad, kInk);
    if (f == s_focus) Box(x + kBoxPad + TextWidth(shown) + 1, y + kBoxPad, 2, l.lineHeight - 2, kInk);
  }
  for (int b = 0; b < s_buttonCount; ++b) {
    int x, y, w, h;
    TextDialog_ButtonRect(b, &x, &y, &w, &h);
    Box(x, y, w, h, kEdge);
    Box(x + 1, y + 1, w - 2, h - 2, b == s_pressed ? kButtonDown : kButton);
    const std::vector<int> label = Codes(s_buttons[b]);
    DrawCodes(label, x + (w - TextWidth(label)) / 2, y + (h - l.lineHeight) / 2 + 1, kInk);
  }
  SDL_RenderPresent(s_renderer);
  GLContext_MakeCurrent();  // the game's context stays current
}

// ---- answering

void Finish(int button) {
  // Everything the answer needs is copied out first: closing clears s_answer, and the answer may
  // open another dialog, which overwrites the texts.
  TextDialogAnswer answer = s_answer;
  std::string texts[kTextDialogFields] = {s_texts[0], s_texts[1]};
  const int count = s_fieldCount;
  TextDialog_Close();
  // These point into local copies, so they are valid only until the answer returns.
  const char* pointers[kTextDialogFields] = {texts[0].c_str(), texts[1].c_str()};
  if (answer) answer(button, pointers, count);
}

// Typing goes to the field with the focus; a dialog without fields takes
// none.
void Append(const char* text) {
  if (s_fieldCount == 0) return;
  std::string& t = s_texts[s_focus];
  for (const char* p = text; *p;) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const size_t n = SequenceLength(c);
    // The limit counts bytes. A character that is cut short or would pass the limit ends the whole
    // append, so no partial sequence is stored: with one byte left, a two-byte "é" is refused.
    if (strnlen(p, n) < n || t.size() + n > kTextDialogTextLimit) return;
    // Control characters such as tab and line breaks are skipped, and the text after them is still
    // taken.
    if (c >= 0x20 && c != 0x7F) t.append(p, n);
    p += n;
  }
}

void EraseLast() {
  if (s_fieldCount == 0) return;
  std::string& t = s_texts[s_focus];
  if (t.empty()) return;
  // Steps back over continuation bytes (10xxxxxx) to the character's first byte. For "é" (C3 A9),
  // n goes from 1 to 0 and both bytes go.
  size_t n = t.size() - 1;
  while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
  t.erase(n);
}

// The right and bottom edges are outside, so rectangles that touch never both match.
bool Inside(int x, int y, int rx, int ry, int rw, int rh) { return x >= rx && x < rx + rw && y >= ry && y < ry + rh; }

int ButtonAt(int x, int y) {
  for (int b = 0; b < s_buttonCount; ++b) {
    int bx, by, bw, bh;
    TextDialog_ButtonRect(b, &bx, &by, &bw, &bh);
    if (Inside(x, y, bx, by, bw, bh)) return b;
  }
  return -1;
}

int FieldAt(int x, int y) {
  for (int f = 0; f < s_fieldCount; ++f) {
    int fx, fy, fw, fh;
    TextDialog_FieldRect(f, &fx, &fy, &fw, &fh);
    if (Inside(x, y, fx, fy, fw, fh)) return f;
  }
  return -1;
}

void Key(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_RETURN:
    // Enter answers as the first button, whichever field has the focus.
    case SDLK_KP_ENTER: Finish(0); return;
    case SDLK_ESCAPE: Finish(kTextDialogCancelled); return;
    case SDLK_BACKSPACE: EraseLast(); break;
    case SDLK_TAB:
      // Adding count - 1 steps backwards without a negative remainder. The guard also keeps a
      // dialog without fields from dividing by zero.
      if (s_fieldCount > 1) s_focus = (s_focus + ((key.mod & KMOD_SHIFT) ? s_fieldCount - 1 : 1)) % s_fieldCount;
      break;
    // Printable keys need nothing here: their characters arrive as SDL_TEXTINPUT.
    default: return;
  }
  Draw();
}

}  // namespace

bool TextDialog_Open(const TextDialogRequest& request, const TextDialogFont& font, TextDialogAnswer answer) {
  // An earlier dialog is dropped without its answer being called.
  TextDialog_Close();
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  s_font = font;
  s_caption = request.caption ? request.caption : "";
  s_fieldCount = std::clamp(request.fieldCount, 0, kTextDialogFields);
  s_buttonCount = std::clamp(request.buttonCount, 1, kTextDialogButtons);
  for (int b = 0; b < kTextDialogButtons; ++b)
    s_buttons[b] = b < s_buttonCount && request.buttons[b] ? request.buttons[b] : "";
  // Runs over every slot, not just those in use, so nothing of an earlier dialog stays behind.
  for (int f = 0; f < kTextDialogFields; ++f) {
    const TextDialogField& field = request.fields[f];
    s_labels[f] = f < s_fieldCount && field.label ? field.label : "";
    s_texts[f].clear();
    s_hidden[f] = f < s_fieldCount && field.hidden;
    if (f < s_fieldCount && field.text) {
      // Append writes to the focused field, so the focus is moved for a moment to give preset text
      // the same limit and filtering as typing.
      s_focus = f;
      Append(field.text);
    }
  }
  s_focus = 0;
  s_pressed = -1;
  // Needs the font, labels and field count set above, and must come before the window, whose
  // height it decides.
  s_layout = Measure(request.prompt ? request.prompt : "");
  // Over the middle of the first screen, in front of the game.
  s_window = SDL_CreateWindow(s_caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                              s_layout.height, SDL_WINDOW_ALWAYS_ON_TOP);
  if (s_window == nullptr) return false;
  // Drawn in memory and copied to the window: no GL of its own.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  s_renderer = SDL_CreateRenderer(s_window, -1, SDL_RENDERER_SOFTWARE);
  if (s_renderer != nullptr && font.rgba != nullptr && font.width > 0 && font.height > 0) {
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine.
    s_sheet = SDL_CreateTexture(s_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, font.width, font.height);
    if (s_sheet != nullptr) {
      SDL_UpdateTexture(s_sheet, nullptr, font.rgba, font.width * 4);
      SDL_SetTextureBlendMode(s_sheet, SDL_BLENDMODE_BLEND);
    }
  }
  GLContext_MakeCurrent();
  if (s_renderer == nullptr) {
    TextDialog_Close();
    return false;
  }
  // Stored only once nothing can fail, so an opening that returns false never calls the answer.
  s_answer = answer;
  SDL_StartTextInput();
  SDL_RaiseWindow(s_window);
  SDL_SetWindowInputFocus(s_window);
  Draw();
  return true;
}

// Harmless when nothing is open. The answer is not called, and the texts stay readable through
// TextDialog_Text.
void TextDialog_Close() {
  const bool open = s_window != nullptr;
  // Before the renderer, because destroying a renderer frees its textures too.
  if (s_sheet != nullptr) SDL_DestroyTexture(s_sheet);
  if (s_renderer != nullptr) SDL_DestroyRenderer(s_renderer);
  if (s_window != nullptr) SDL_DestroyWindow(s_window);
  s_sheet = nullptr;
  s_renderer = nullptr;
  s_window = nullptr;
  s_answer = nullptr;
  s_pressed = -1;
  if (open) GLContext_MakeCurrent();
}

bool TextDialog_IsOpen() { return s_window != nullptr; }

// SDL never gives a window the id 0, so it can mean "closed".
unsigned TextDialog_Id() { return s_window != nullptr ? SDL_GetWindowID(s_window) : 0; }

// With two buttons the left edges are 224 and 328; the last one always ends at 440 - 16 = 424.
void TextDialog_ButtonRect(int button, int* x, int* y, int* w, int* h) {
  // In their order at the bottom right.
  *w = kButtonW;
  *h = kButtonH;
  *x = kWidth - kPad - (s_buttonCount - button) * kButtonW - (s_buttonCount - 1 - button) * kGap;
  *y = s_layout.buttonTop;
}

void TextDialog_FieldRect(int field, int* x, int* y, int* w, int* h) {
  *x = kPad;
  *y = s_layout.fieldTop[std::clamp(field, 0, kTextDialogFields - 1)];
  *w = kWidth - 2 * kPad;
  *h = s_layout.lineHeight + 2 * kBoxPad;
}

// The pointer goes stale once the field's text changes.
const char* TextDialog_Text(int field) {
  return field >= 0 && field < kTextDialogFields ? s_texts[field].c_str() : "";
}

// True means the event belonged to the dialog and should go no further, even where nothing was
// done with it.
bool TextDialog_HandleEvent(const void* sdlEvent) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  const unsigned id = TextDialog_Id();
  if (id == 0) return false;
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.windowID != id) return false;
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        Finish(kTextDialogCancelled);
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        Draw();
      }
      return true;
    case SDL_TEXTINPUT:
      if (e.text.windowID != id) return false;
      Append(e.text.text);
      Draw();
      return true;
    case SDL_KEYDOWN:
      if (e.key.windowID != id) return false;
      Key(e.key.keysym);
      return true;
    case SDL_KEYUP: return e.key.windowID == id;
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.windowID != id) return false;
      s_pressed = ButtonAt(e.button.x, e.button.y);
      const int field = FieldAt(e.button.x, e.button.y);
      // A click outside the fields leaves the focus where it was.
      if (field >= 0) s_focus = field;
      Draw();
      return true;
    }
    case SDL_MOUSEBUTTONUP: {
      if (e.button.windowID != id) return false;
      // Cleared before either branch, so the redraw shows the button released.
      const int pressed = s_pressed;
      s_pressed = -1;
      // A click counts on the button it started on, released over it.
      if (pressed >= 0 && pressed == ButtonAt(e.button.x, e.button.y)) {
        Finish(pressed);
      } else {
        Draw();
      }
      return true;
    }
    case SDL_MOUSEMOTION: return e.motion.windowID == id;
    case SDL_MOUSEWHEEL: return e.wheel.windowID == id;
    default: return false;
  }
}
