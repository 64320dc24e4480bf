// romdisk_main.cpp -- writes the program's built-in file table as a C++
// source: file 0 the flat white image, files 1 to 14 the particle shapes,
// file 15 the debug font's glyph sheet, drawn here from a TrueType face into
// the rectangles of GeneralFontTable.
//
//   romdisk <output.cpp> <font.ttf>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/gfx/general_font_table.h"
#include "engine/particles/particle_draw.h"

namespace {

constexpr int kSheetWidth = 256, kSheetHeight = 128;
// The pixel size of the glyphs and the baseline below a cell's top.
constexpr int kPixelSize = 12, kBaseline = 10;

// The extra symbols of codes 128 to 136.
constexpr uint32_t kSymbols[9] = {0x2190, 0x2191, 0x2192, 0x2193, 0x25CF, 0x25A0, 0x25B2, 0x25BC, 0x2665};

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int b = 0; b < 4; ++b) out[at + static_cast<size_t>(b)] = static_cast<uint8_t>(v >> (8 * b));
}

std::vector<uint8_t> RawImage(int width, int height) {
  std::vector<uint8_t> raw(16 + static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  std::memcpy(raw.data(), "RAW ", 4);
  PutU32(raw, 4, static_cast<uint32_t>(width));
  PutU32(raw, 8, static_cast<uint32_t>(height));
  PutU32(raw, 12, 0);
  // White everywhere; the alpha carries the glyphs.
  for (size_t i = 16; i < raw.size(); i += 4) raw[i] = raw[i + 1] = raw[i + 2] = 255;
  return raw;
}

// Draws every glyph of codes 32 to 136 inside its rectangle, clipped to it.
bool DrawGlyphSheet(const char* fontPath, std::vector<uint8_t>& sheet) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  if (FT_New_Face(library, fontPath, 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, kPixelSize) != 0) {
    fprintf(stderr, "romdisk: cannot use the font %s\n", fontPath);
    FT_Done_FreeType(library);
    return false;
  }
  sheet = RawImage(kSheetWidth, kSheetHeight);
  for (int code = kGeneralFontFirst + 1; code <= kGeneralFontLast; ++code) {
    const unsigned char* r = GeneralFontTable + 4 * (code - kGeneralFontFirst);
    const int cellX = r[0], cellY = r[1], cellW = r[2], cellH = r[3];
    const uint32_t character = code < 128 ? static_cast<uint32_t>(code) : kSymbols[code - 128];
    if (FT_Load_Char(face, character, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    // Centred across the cell, standing on the baseline.
    const int left = cellX + (cellW - static_cast<int>(bm.width)) / 2;
    const int top = cellY + kBaseline - g->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row) {
      for (unsigned col = 0; col < bm.width; ++col) {
        const int x = left + static_cast<int>(col), y = top + static_cast<int>(row);
        if (x < cellX || x >= cellX + cellW || y < cellY || y >= cellY + cellH) continue;
        const uint8_t alpha = bm.buffer[static_cast<int>(row) * bm.pitch + static_cast<int>(col)];
        uint8_t& out = sheet[16 + (static_cast<size_t>(y) * kSheetWidth + static_cast<size_t>(x)) * 4 + 3];
        if (alpha > out) out = alpha;
      }
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: romdisk <output.cpp> <font.ttf>\n");
    return 2;
  }
  std::vector<std::vector<uint8_t>> files;
  files.push_back(ParticleShape_FlatImage());
  for (int shape = 0; shape < kParticleShapeCount; ++shape) files.push_back(ParticleShape_RawImage(shape));
  std::vector<uint8_t> sheet;
  if (!DrawGlyphSheet(argv[2], sheet)) return 1;
  files.push_back(sheet);

  const size_t head = 4 + 8 * files.size();
  std::vector<uint8_t> table(head, 0);
  PutU32(table, 0, static_cast<uint32_t>(files.size()));
  for (size_t i = 0; i < files.size(); ++i) {
    while (table.size() % 4 != 0) table.push_back(0);
    PutU32(table, 4 + 8 * i, static_cast<uint32_t>(files[i].size()));
    PutU32(table, 8 + 8 * i, static_cast<uint32_t>(table.size()));
    table.insert(table.end(), files[i].begin(), files[i].end());
  }

  FILE* out = fopen(argv[1], "w");
  if (out == nullptr) {
    fprintf(stderr, "romdisk: cannot write %s\n", argv[1]);
    return 1;
  }
  fprintf(out, "// Written by the build (tools/romdisk): the built-in file table.\n");
  fprintf(out, "#include \"engine/datafile/rom_disk.h\"\n\nnamespace {\nalignas(4) const uint8_t kTable[%zu] = {\n",
          table.size());
  for (size_t i = 0; i < table.size(); ++i) fprintf(out, "%u,%s", table[i], i % 32 == 31 ? "\n" : "");
  fprintf(out, "};\n}  // namespace\n\nconst uint8_t* g_pRomDiskTable = kTable;\n");
  return fclose(out) == 0 ? 0 : 1;
}
