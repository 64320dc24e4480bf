// general_font_table.cpp -- the glyph rectangles of the built-in debug-font
// sheet: glyphs left to right in rows 16 pixels apart, one pixel between.
#include "engine/gfx/general_font_table.h"

#include <array>

namespace {

// Advance widths of the sheet's glyphs for codes 32 to 136.
constexpr int GlyphWidth(int code) {
  if (code == 32) return 5;
  // Single letters are picked out before the ranges below, so 'I' gets 4 and 'W' 13 instead of the
  // 11 of other capitals.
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

constexpr int kCount = kGeneralFontLast - kGeneralFontFirst + 1;

// Lays the glyphs out at compile time with a running pen: code 32 stands at x 1 with width 5, so
// '!' starts at x 7.
constexpr std::array<unsigned char, kCount * 4> BuildTable() {
  std::array<unsigned char, kCount * 4> t{};
  int x = 1, y = 2;
  for (int i = 0; i < kCount; ++i) {
    int code = kGeneralFontFirst + i, w = GlyphWidth(code);
    // A glyph that would pass column 255 opens a new row, and code 128 opens one wherever the pen
    // stands.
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
constexpr std::array<unsigned char, kCount * 4> kTable = BuildTable();
// y never decreases along the table, so checking the last glyph with the taller height of 14
// covers every row.
static_assert(kTable[4 * (kCount - 1) + 1] + 14 <= 128, "the table fits the sheet");

}  // namespace

const unsigned char* const GeneralFontTable = kTable.data();
