// font_writer.cpp -- the "FONT" chunk writer and the glyph-sheet packer.
#include "tools/datafile/font_writer.h"

#include <algorithm>
#include <cstring>

namespace datafile {

// Writes font records with their glyph tables, and packs glyph images into the one sheet those
// glyph records point into. The two halves meet in the glyph list: the packer's records can be put
// in a font, whose page entry the caller supplies. A font without a name writes nothing into its
// slot.
void WriteFontChunk(DataFileWriter& out, const std::vector<FontRecord>& fonts) {
  out.ResourceChunk("FONT", static_cast<uint32_t>(fonts.size()), [&](DataFileWriter& w, uint32_t i) {
    const FontRecord& f = fonts[i];
    if (f.name.empty()) return;
    w.String(f.name);
    w.String(f.displayName);
    w.S32(f.size);
    w.U32(f.bold ? 1 : 0);
    w.U32(f.italic ? 1 : 0);
    // First character in bits 0-15, charset in 16-23, antialias level plus one in 24-31, so that
    // level 0 differs from unset. First 32, charset 0 and level 1 give 0x02000020.
    uint32_t packed = f.first | (static_cast<uint32_t>(f.charset) << 16) |
                      (static_cast<uint32_t>(f.antialias < 0 ? 0 : f.antialias + 1) << 24);
    w.U32(packed);
    w.S32(f.last);
    w.U32(f.pageEntry);
    w.F32(f.xscale);
    w.F32(f.yscale);
    std::vector<uint32_t> slots = w.OffsetTable(static_cast<uint32_t>(f.glyphs.size()));
    for (size_t g = 0; g < f.glyphs.size(); ++g) {
      const GlyphRecord& r = f.glyphs[g];
      w.PatchHere(slots[g]);
      w.U16(r.code);
      for (int16_t v : {r.x, r.y, r.width, r.height, r.shift, r.offset}) w.U16(static_cast<uint16_t>(v));
      w.U16(0);  // no kerning pairs
    }
  });
}

GlyphSheet PackGlyphSheet(const std::vector<GlyphImage>& images, int sheetWidth) {
  GlyphSheet sheet;
  sheet.width = sheetWidth;
  int x = 1, y = 1, rowHeight = 0;
  std::vector<std::pair<int, int>> at;
  for (const GlyphImage& g : images) {
    // The extra 1 keeps a free column at the right edge. With a sheet 16 wide, glyphs 6 wide land
    // at x 1 and 8; the third would need 15 + 6 + 1 = 22 and starts a new row.
    if (x + g.width + 1 > sheetWidth) {
      x = 1;
      y += rowHeight + 1;
      rowHeight = 0;
    }
    at.emplace_back(x, y);
    x += g.width + 1;
    rowHeight = std::max(rowHeight, g.height);
  }
  // The height is known only once every glyph is placed, so copying needs a second pass.
  sheet.height = y + rowHeight + 1;
  sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, 0);
  for (size_t i = 0; i < images.size(); ++i) {
    const GlyphImage& g = images[i];
    for (int r = 0; r < g.height; ++r)
      for (int c = 0; c < g.width; ++c)
        sheet.pixels[static_cast<size_t>(at[i].second + r) * sheet.width + at[i].first + c] =
            g.pixels[static_cast<size_t>(r) * g.width + c];
    GlyphRecord rec;
    rec.code = g.code;
    rec.x = static_cast<int16_t>(at[i].first);
    rec.y = static_cast<int16_t>(at[i].second);
    rec.width = static_cast<int16_t>(g.width);
    rec.height = static_cast<int16_t>(g.height);
    rec.shift = g.shift;
    rec.offset = g.offset;
    sheet.glyphs.push_back(rec);
  }
  return sheet;
}

}  // namespace datafile
