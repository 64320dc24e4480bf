// font_writer.h -- writes the "FONT" chunk: font records with their glyph
// records, naming a glyph sheet's texture-page entry by file offset; and
// packs small glyph images into one sheet for such a page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

struct GlyphRecord {
  uint16_t code = 0;
  int16_t x = 0, y = 0, width = 0, height = 0;
  int16_t shift = 0, offset = 0;
};

struct FontRecord {
  std::string name;         // resource name; empty for an empty slot
  std::string displayName;  // the font's own name
  int32_t size = 12;
  bool bold = false, italic = false;
  uint16_t first = 32;
  uint8_t charset = 0;
  int antialias = -1;       // -1 leaves the level unset (stored byte 0)
  int32_t last = 127;
  uint32_t pageEntry = 0;   // file offset of the sheet's page entry, 0 for none
  float xscale = 1.0f, yscale = 1.0f;
  std::vector<GlyphRecord> glyphs;
};

// The whole chunk; the glyph records follow each font record.
void WriteFontChunk(DataFileWriter& out, const std::vector<FontRecord>& fonts);

// One glyph as an image: RGBA pixels (red in byte 0), rows top to bottom.
struct GlyphImage {
  uint16_t code = 0;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  int16_t shift = 0, offset = 0;
};

// A sheet of glyph images placed left to right in rows, one pixel apart,
// with the glyph records that name their rectangles.
struct GlyphSheet {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // width x height, transparent where empty
  std::vector<GlyphRecord> glyphs;
};
GlyphSheet PackGlyphSheet(const std::vector<GlyphImage>& images, int sheetWidth);

}  // namespace datafile
