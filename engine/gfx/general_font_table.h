// general_font_table.h -- where the glyphs of the built-in debug font stand
// on its 256 x 128 sheet; the overlay, the default text font and the tool
// that draws the sheet all read this one table.
#pragma once

constexpr int kGeneralFontFirst = 32;
constexpr int kGeneralFontLast = 136;

// 4 bytes per code from 32 to 136: x, y, width and height in pixels.
extern const unsigned char* const GeneralFontTable;
