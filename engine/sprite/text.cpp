// text.cpp -- the text layer's state, block splitting, measuring and block
// drawing; glyphs themselves are drawn by the font (font_draw.cpp).
#include "engine/sprite/text.h"

#include <cmath>
#include <cstring>

#include "engine/core/hash_line_breaks.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/core/utf8.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/texture_table.h"
#include "engine/sprite/font.h"
#include "engine/sprite/font_table.h"

namespace Graphics_Text {
// Turns a UTF-8 text into zero-terminated 16-bit lines and measures them or hands them to the font
// with a position. Setters only store the wanted font id and alignments; measuring and drawing
// first resolve the id into thefont, then split the text, because wrapping needs that font's
// character widths. The two layout templates place the lines, and each draw function supplies a
// callback that picks the font's draw call. This state is global, so a setting lasts until it is
// changed or reset.
int fontid = -1;
// Resolved from fontid by SetFont before each measure or layout; null until then.
CFontZU* thefont = nullptr;
CFontZU* deffont = nullptr;
// 0 left, 1 centre, 2 right.
int halign = 0;
// 0 top, 1 middle, 2 bottom.
int valign = 0;
}  // namespace Graphics_Text

using namespace Graphics_Text;

namespace {
constexpr unsigned short kCR = 13, kLF = 10, kSpace = 32;
constexpr float kDegToRad = 0.017453292f;
}  // namespace

// Also zeroes the capacity, so the next Add allocates afresh instead of writing through the freed
// block.
void TStringList::Clear() {
  MEM_FREE(buffer);
  MEM_FREE(starts);
  buffer = nullptr;
  starts = nullptr;
  count = capacity = 0;
}

void TStringList::Add(int start) {
  if (count == capacity) {
    // Capacity runs 8, 16, 32 and so on; a failed growth leaves the old block and its count in
    // use.
    const int grown = capacity == 0 ? 8 : capacity * 2;
    auto* more = static_cast<int*>(MEM_REALLOC(starts, sizeof(int) * static_cast<size_t>(grown)));
    if (more == nullptr) return;  // the lines past those held are not drawn
    starts = more;
    capacity = grown;
  }
  starts[count++] = start;
}

int qxwcslen(const unsigned short* text) {
  if (text == nullptr) return 0;
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// Line starts are offsets into one buffer, where separators are overwritten with zeros so that
// each line ends in place. A negative width splits at line breaks only; otherwise lines also wrap,
// and thefont must already be resolved.
void Split_TextBlock(const char* text, int width, TStringList* list) {
  list->Clear();
  if (text == nullptr) return;
  // First-generation texts take "#" as a line break. The rewrite is made on a
  // copy: the caller's text may be a constant or shared.
  char* copy = nullptr;
  const char* source = text;
  int n;
  if (!g_isVireo) {
    copy = QXStrDup(text);
    if (copy == nullptr) return;  // a text memory cannot hold twice draws nothing
    n = String_Replace_Hash(copy, false);
    source = copy;
  } else {
    n = utf8_strlen(text);
  }
  // One unit per counted character plus the terminator; the decoding loop stops at n, so it cannot
  // run past this block.
  auto* buf = static_cast<unsigned short*>(MEM_ALLOC(sizeof(unsigned short) * (static_cast<size_t>(n) + 1)));
  if (buf == nullptr) {
    MEM_FREE(copy);
    return;
  }
  int len = 0;
  const char* p = source;
  while (len < n && *p != 0) buf[len++] = utf8_extract_char(&p);
  buf[len] = 0;
  // Freed only now, since the decoding above reads from it through source.
  MEM_FREE(copy);
  if (len == 0) {
    MEM_FREE(buf);
    return;
  }
  // From here the list owns the buffer, and its Clear releases it.
  list->buffer = buf;

  if (width < 0) {
    int s = 0;
    for (int i = 0; i < len; ++i) {
      unsigned short c = buf[i];
      if (c != kCR && c != kLF) continue;
      buf[i] = 0;
      list->Add(s);
      // CR LF or LF CR counts as one break, while two equal characters are two breaks with an
      // empty line between them.
      if (i + 1 < len && ((c == kCR && buf[i + 1] == kLF) || (c == kLF && buf[i + 1] == kCR))) buf[++i] = 0;
      s = i + 1;
    }
    // A break at the very end adds no further empty line: "a" followed by LF gives one line.
    if (s < len) list->Add(s);
    return;
  }

  CFontZU* font = thefont;
  int s = 0;
  while (s < len) {
    // A wrapped line starts at its first character that is not a space.
    while (s < len && buf[s] == kSpace) ++s;
    int e = s;
    if (e < len && width > 0) {
      int sum = 0;
      while (e < len && buf[e] != kCR) {
        sum += font != nullptr ? font->GetShift(buf[e]) : 0;
        ++e;
        // Stops once the width is reached. With 10-wide characters, width 20 stops after two and
        // keeps both; width 25 stops after three at 30, and the step back below drops the third.
        if (!(sum < width)) break;
      }
      if (sum > width) --e;
    }
    // In wrapping mode only CR forces a break; LF is measured like any other character.
    if (e < len && buf[e] == kCR) {
      buf[e] = 0;
      list->Add(s);
      s = e + 1;
      continue;
    }
    if (e == s) break;  // not even the first character fits, or only spaces were left
    // The cut fell inside a word, so back up to the space before it. "ab cd" with 10-wide
    // characters and width 35 stops at "c", backs up to the space and gives "ab", then "cd".
    if (e != len && buf[e] != kSpace) {
      int j = e - 1;
      while (j >= s && buf[j] != kSpace) --j;
      e = j >= s ? j : s;
    }
    if (e == s) {
      // A word wider than the width stands alone, unbroken.
      while (e < len && buf[e] != kSpace) ++e;
    } else {
      while (e > s && buf[e - 1] == kSpace) --e;
    }
    if (e < len) buf[e] = 0;
    list->Add(s);
    s = e + 1;
  }
}

// Looked up at each use, so a selected font that no longer exists falls back to the default one.
void SetFont() { thefont = Font_Exists(fontid) ? Font_Data(fontid) : MakeDefaultFont(); }

void GR_Text_Set_Font(int id) {
  if (Font_Exists(id)) {
    fontid = id;
  } else {
    MakeDefaultFont();
    fontid = -1;
  }
}
void GR_Text_Set_HAlign(int align) { halign = (align == 1 || align == 2) ? align : 0; }
void GR_Text_Set_VAlign(int align) { valign = (align == 1 || align == 2) ? align : 0; }

int GR_Text_Width(const char* text, int, int width) {
  SetFont();
  TStringList lines;
  Split_TextBlock(text, width, &lines);
  int widest = 0;
  for (int i = 0; i < lines.count; ++i) {
    int w = thefont->TextWidth(lines.Line(i));
    if (w > widest) widest = w;
  }
  return widest;
}

int GR_Text_Height(const char* text, int sep, int width) {
  SetFont();
  TStringList lines;
  Split_TextBlock(text, width, &lines);
  if (lines.count == 0) return 0;
  if (sep < 0) sep = thefont->m_height;
  // The last line counts its font height, the others the separation: three lines of height 20 and
  // separation 30 give 80.
  return thefont->m_height + sep * (lines.count - 1);
}

namespace {

// Lays out the lines as the plain draw does and hands each non-empty one on.
template <typename DrawLine>
void PlainLayout(float x, float y, const char* text, int sep, int width, DrawLine draw) {
  SetFont();
  TStringList lines;
  Split_TextBlock(text, width, &lines);
  if (sep < 0) sep = thefont->m_height;
  float yl = y;
  // Alignment counts a full separation for every line, unlike GR_Text_Height: three lines at 30
  // move up by 90, or 45 for middle.
  if (valign == 2) yl = y - static_cast<float>(sep * lines.count);
  else if (valign == 1) yl = y - static_cast<float>((sep * lines.count) / 2);
  for (int i = 0; i < lines.count; ++i) {
    unsigned short* line = lines.Line(i);
    // Empty lines draw nothing but still advance the position.
    if (line[0] != 0) {
      int dx = 0;
      int lw = (halign == 1 || halign == 2) ? thefont->TextWidth(line) : 0;
      // Integer halving: a 45-wide line moves left by 22.
      if (halign == 1) dx = -(lw / 2);
      else if (halign == 2) dx = -lw;
      draw(x + static_cast<float>(dx), yl, line);
    }
    yl += static_cast<float>(sep);
  }
}

template <typename DrawLine>
void TurnedLayout(float x, float y, const char* text, int sep, int width, float xscale, float yscale, float angle,
                  DrawLine draw) {
  SetFont();
  TStringList lines;
  Split_TextBlock(text, width, &lines);
  if (sep < 0) sep = thefont->m_height;
  const float a = angle * kDegToRad, s = std::sin(a), c = std::cos(a);
  // The step from line to line is perpendicular to the text direction: straight down at angle 0,
  // to the right at 90 degrees when yscale is positive.
  const float stepX = sep * yscale * s, stepY = sep * yscale * c;
  float ox = x, oy = y;
  if (valign == 2) {
    ox -= lines.count * stepX;
    oy -= lines.count * stepY;
  } else if (valign == 1) {
    ox -= lines.count * 0.5f * stepX;
    oy -= lines.count * 0.5f * stepY;
  }
  for (int i = 0; i < lines.count; ++i) {
    unsigned short* line = lines.Line(i);
    if (line[0] != 0) {
      float o = 0.0f;
      if (halign == 1) o = -0.5f * xscale * thefont->TextWidth(line);
      else if (halign == 2) o = -xscale * thefont->TextWidth(line);
      // The alignment offset runs along the turned baseline; its halves stay fractional, unlike in
      // the plain layout.
      draw(ox + o * c, oy - o * s, line);
    }
    ox += stepX;
    oy += stepY;
  }
}

// The debug overlay's timing block of a plain or turned text draw.
constexpr uint32_t kTextTimingColour = 0x00FFFF00u;

}  // namespace

void GR_Text_Draw(float x, float y, const char* text, int sep, int width) {
  PerfStage timed(kTextTimingColour, "Text");
  // The top byte is masked off because alpha is passed separately.
  const uint32_t colour = GR_Draw_Get_Color() & 0xFFFFFFu;
  const float alpha = GR_Draw_Get_Alpha();
  PlainLayout(x, y, text, sep, width,
              [&](float lx, float ly, unsigned short* line) { thefont->Draw_String(lx, ly, line, colour, alpha); });
}

void GR_Text_Draw_Transformed(float x, float y, const char* text, int sep, int width, float xscale, float yscale,
                              float angle) {
  PerfStage timed(kTextTimingColour, "Text");
  const uint32_t colour = GR_Draw_Get_Color() & 0xFFFFFFu;
  const float alpha = GR_Draw_Get_Alpha();
  TurnedLayout(x, y, text, sep, width, xscale, yscale, angle, [&](float lx, float ly, unsigned short* line) {
    thefont->Draw_String_Transformed(lx, ly, line, xscale, yscale, angle, colour, alpha);
  });
}

void GR_Text_Draw_Color(float x, float y, const char* text, int sep, int width, uint32_t c1, uint32_t c2, uint32_t c3,
                        uint32_t c4, float alpha) {
  // Colours and alpha come from the caller; the current draw colour and alpha are not read.
  PlainLayout(x, y, text, sep, width, [&](float lx, float ly, unsigned short* line) {
    thefont->Draw_String_Color(lx, ly, line, c1, c2, c3, c4, alpha);
  });
}

void GR_Text_Draw_Transformed_Color(float x, float y, const char* text, int sep, int width, float xscale,
                                    float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                    float alpha) {
  TurnedLayout(x, y, text, sep, width, xscale, yscale, angle, [&](float lx, float ly, unsigned short* line) {
    thefont->Draw_String_Transformed_Color(lx, ly, line, xscale, yscale, angle, c1, c2, c3, c4, alpha);
  });
}

void GR_Text_ResetToDefault() {
  fontid = -1;
  halign = valign = 0;
  // The shared draw state goes back to opaque black too.
  Draw_Color = 0xFF000000u;
  Draw_Alpha = 255;
}

void FINALIZE_Graphics_Text() {
  ForgetDefaultFontOfAnEndedDevice();  // a font of an ended device frees no row of the next one
  g_pDebugFont = nullptr;
  delete deffont;
  deffont = nullptr;
  // Cleared as well, since it may point to the font just deleted; the next SetFont resolves it
  // again.
  thefont = nullptr;
  GR_Text_ResetToDefault();
}
