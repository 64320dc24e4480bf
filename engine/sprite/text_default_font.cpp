// text_default_font.cpp -- the default font of the text layer: the memory
// font over GeneralFontTable on the 256 x 128 debug-font sheet.
#include <array>

#include "engine/gfx/texture_table.h"
#include "engine/sprite/font.h"
#include "engine/sprite/text.h"

Texture* g_pDebugFont = nullptr;

namespace {

// Advance widths of the sheet's glyphs for codes 32 to 136.
constexpr int GlyphWidth(int code) {
  if (code == 32) return 5;
  if (code == 'I' || code == 'i' || code == 'l' || code == 'j' || code == '!' || code == '|' || code == '.' ||
      code == ',' || code == ':' || code == ';' || code == '\'')
    return 4;
  if (code == 'M' || code == 'W' || code == 'm' || code == 'w' || code == '@') return 13;
  if (code >= 'A' && code <= 'Z') return 11;
  if (code >= 'a' && code <= 'z') return 9;
  if (code >= '0' && code <= '9') return 8;
  if (code >= 128) return 12;
  return 7;
}
constexpr bool Descends(int code) { return code == 'g' || code == 'j' || code == 'p' || code == 'q' || code == 'y'; }

// Glyphs stand left to right in rows 16 pixels apart, one pixel between them.
constexpr std::array<unsigned char, 105 * 4> BuildTable() {
  std::array<unsigned char, 105 * 4> t{};
  int x = 1, y = 2;
  for (int i = 0; i < 105; ++i) {
    int code = 32 + i, w = GlyphWidth(code);
    if (x + w > 255 || code == 128) {
      x = 1;
      y += 16;
    }
    t[4 * i] = static_cast<unsigned char>(x);
    t[4 * i + 1] = static_cast<unsigned char>(y);
    t[4 * i + 2] = static_cast<unsigned char>(w);
    t[4 * i + 3] = static_cast<unsigned char>(Descends(code) ? 14 : 13);
    x += w + 1;
  }
  return t;
}
constexpr std::array<unsigned char, 105 * 4> kTable = BuildTable();
static_assert(kTable[4 * 104 + 1] + 14 <= 128, "the table fits the sheet");

}  // namespace

const unsigned char* const GeneralFontTable = kTable.data();

CFontZU* MakeDefaultFont() {
  if (Graphics_Text::deffont == nullptr) {
    int texture = GR_Texture_Add(g_pDebugFont, 256, 128);
    Graphics_Text::deffont = new CFontZU(GeneralFontTable, 32, 136, texture);
  }
  return Graphics_Text::deffont;
}
