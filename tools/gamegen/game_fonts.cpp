// game_fonts.cpp -- the game's two fonts, rendered at build time from a
// packaged TrueType face through FreeType into glyph sheets: every
// printable ASCII character in a cell of the line's full height, white with
// the glyph's coverage as alpha.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

#include "tools/gamegen/game_assets.h"

namespace gamegen {

// GameFonts takes the path as a parameter, so this constant is not read anywhere in its body.
const char* const kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

namespace {

constexpr uint16_t kFirst = 32, kLast = 126;

// Turns one face into a packed sheet. FreeType reuses a single glyph slot for every character, so
// each bitmap is copied into its own GlyphImage before the next load overwrites it. The library
// stays the caller's; the face is closed here.
FontArt Render(FT_Library library, const std::string& path, const char* name, int pixels, int sheetWidth) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) throw std::runtime_error("cannot open the font " + path);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  // Font metrics are in 64ths of a pixel, so a value of 5760 gives 90 whole pixels.
  int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  // The descender is negative below the baseline, so subtracting it adds its depth: (5760 + 1280)
  // >> 6 is 110.
  int lineHeight = static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
  std::vector<datafile::GlyphImage> glyphs;
  for (uint16_t code = kFirst; code <= kLast; ++code) {
    if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) {
      FT_Done_Face(face);
      throw std::runtime_error("cannot render a glyph of " + path);
    }
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    datafile::GlyphImage g;
    g.code = code;
    // A space has no bitmap; it still gets one transparent column, so no cell is empty.
    g.width = std::max<int>(1, static_cast<int>(bm.width));
    g.height = lineHeight;
    g.pixels.assign(static_cast<size_t>(g.width) * g.height, 0x00FFFFFFu);
    // bitmap_top counts up from the baseline: with ascender 90 and bitmap_top 70, drawing starts
    // at row 20.
    int top = ascender - slot->bitmap_top;
    for (unsigned r = 0; r < bm.rows; ++r) {
      int y = top + static_cast<int>(r);
      // Ink above or below the cell is cut off, which keeps the write inside g.pixels.
      if (y < 0 || y >= g.height) continue;
      for (unsigned c = 0; c < bm.width; ++c) {
        // Rows are pitch bytes apart, which may be more than the width.
        uint32_t a = bm.buffer[r * static_cast<unsigned>(bm.pitch) + c];
        g.pixels[static_cast<size_t>(y) * g.width + c] = (a << 24) | 0x00FFFFFFu;
      }
    }
    g.shift = static_cast<int16_t>(slot->advance.x >> 6);
    g.offset = static_cast<int16_t>(slot->bitmap_left);
    glyphs.push_back(std::move(g));
  }
  FT_Done_Face(face);
  datafile::GlyphSheet sheet = datafile::PackGlyphSheet(glyphs, sheetWidth);
  FontArt art;
  art.name = name;
  art.face = "DejaVu Sans";
  art.size = pixels;
  art.sheet = Image(sheet.width, sheet.height);
  art.sheet.pixels = sheet.pixels;
  art.sheet.paintedBy = kByText;
  art.glyphs = sheet.glyphs;
  return art;
}

}  // namespace

// One library serves both renders and has to outlive them; it is released on success and on
// failure alike.
std::vector<FontArt> GameFonts(const std::string& fontPath) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType does not start");
  std::vector<FontArt> fonts;
  try {
    // Every game text is drawn scaled down from the large font.
    fonts.push_back(Render(library, fontPath, "fnt_game", 96, 1024));
    fonts.push_back(Render(library, fontPath, "fnt_editor", 14, 256));
  } catch (...) {
    FT_Done_FreeType(library);
    throw;
  }
  FT_Done_FreeType(library);
  return fonts;
}

}  // namespace gamegen
