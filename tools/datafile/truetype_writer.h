// truetype_writer.h -- writes a small, valid TrueType font file in memory:
// square glyphs, a Unicode character map of code-point ranges (format 12)
// and a horizontal kerning table (format 0), for tests and benchmarks of
// run-time fonts that need a character map far larger than their glyphs.
#pragma once

#include <cstdint>
#include <vector>

namespace datafile {

struct TrueTypeRange {
  uint32_t firstCode = 0, lastCode = 0;  // inclusive
  uint16_t firstGlyph = 1;               // glyph of firstCode; the range's codes take the next ones
};

struct TrueTypeKerning {
  uint16_t left = 0, right = 0;
  int16_t amount = 0;  // font units
};

struct TrueTypeSpec {
  uint16_t glyphCount = 2;  // glyph 0 is the missing-character box
  std::vector<TrueTypeRange> ranges;       // ascending, not overlapping
  std::vector<TrueTypeKerning> kerning;    // at most 320,000 pairs
};

// The file's bytes: 1000 units to the em, glyph g a filled square advancing
// 500 + 10 x (g mod 50) units.
std::vector<uint8_t> WriteTrueTypeFont(const TrueTypeSpec& spec);

// The spec of a font whose map names `codes` code points from 0x21 on, in
// ranges over glyphs 1 to glyphs - 1, every glyph kerned with the next and
// every third glyph with itself.
TrueTypeSpec WideMapFontSpec(uint32_t codes, uint16_t glyphs);

// The spec of a font of `codes` code points from 0x21 on (at most 65,534),
// each its own glyph, each glyph kerned with the next.
TrueTypeSpec DistinctGlyphFontSpec(uint32_t codes);

}  // namespace datafile
