// truetype_writer.cpp -- the TrueType file: the table directory, then head,
// hhea, maxp, hmtx, cmap, loca, glyf, kern, name and post, big-endian and
// each on a 4-byte boundary.
#include "tools/datafile/truetype_writer.h"

#include <algorithm>
#include <map>
#include <string>

namespace datafile {

namespace {

using Bytes = std::vector<uint8_t>;

// Only the low 16 bits of v survive, so counts and lengths passed here must fit.
void U16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void U32(Bytes& b, uint32_t v) {
  U16(b, v >> 16);
  U16(b, v & 0xFFFF);
}
void S16(Bytes& b, int v) { U16(b, static_cast<uint16_t>(v)); }

constexpr int kUnitsPerEm = 1000;
constexpr int kBox = 600;  // every glyph's square, from (50, 0)

// The width repeats every 50 glyphs, from 500 at glyph 0 to 990 at glyph 49, the largest it can
// be; Hhea relies on that for its widest advance.
int Advance(int glyph) { return 500 + 10 * (glyph % 50); }

// A simple glyph of one contour, the square's four on-curve corners.
Bytes SquareGlyph() {
  Bytes g;
  S16(g, 1);  // contours
  S16(g, 50);
  S16(g, 0);
  S16(g, 50 + kBox);
  S16(g, kBox);
  U16(g, 3);  // last point of the contour
  U16(g, 0);  // no instructions
  for (int i = 0; i < 4; ++i) g.push_back(0x01);  // on curve, 16-bit deltas
  // Each delta is from the point before, the first from (0, 0), so the corners are (50, 0), (650,
  // 0), (650, 600) and (50, 600).
  for (int dx : {50, kBox, 0, -kBox}) S16(g, dx);
  for (int dy : {0, 0, kBox, 0}) S16(g, dy);
  return g;
}

Bytes Head() {
  Bytes t;
  U32(t, 0x00010000);
  U32(t, 0x00010000);  // font revision
  U32(t, 0);           // checksum adjustment
  U32(t, 0x5F0F3CF5);
  U16(t, 0x000B);
  U16(t, kUnitsPerEm);
  for (int i = 0; i < 4; ++i) U32(t, 0);  // created, modified
  S16(t, 50);
  S16(t, 0);
  S16(t, 50 + kBox);
  S16(t, kBox);
  U16(t, 0);  // style
  U16(t, 8);  // smallest readable size
  S16(t, 2);
  // Must match WriteTrueTypeFont, which writes loca as 32-bit byte offsets; with 0 here a reader
  // would expect 16-bit halved ones.
  S16(t, 1);  // long loca offsets
  S16(t, 0);
  return t;
}

Bytes Hhea(uint16_t glyphs) {
  Bytes t;
  U32(t, 0x00010000);
  S16(t, 800);
  S16(t, -200);
  S16(t, 0);
  U16(t, static_cast<uint16_t>(Advance(49)));
  S16(t, 50);
  S16(t, 0);
  S16(t, 50 + kBox);
  S16(t, 1);
  S16(t, 0);
  S16(t, 0);
  for (int i = 0; i < 5; ++i) S16(t, 0);  // reserved, metric data format
  // As many full metrics as glyphs, so Hmtx has to write an advance and a bearing for each one.
  U16(t, glyphs);
  return t;
}

Bytes Maxp(uint16_t glyphs) {
  Bytes t;
  U32(t, 0x00010000);
  U16(t, glyphs);
  U16(t, 4);  // points
  U16(t, 1);  // contours
  U16(t, 0);
  U16(t, 0);
  U16(t, 2);  // zones
  for (int i = 0; i < 8; ++i) U16(t, 0);
  return t;
}

Bytes Hmtx(uint16_t glyphs) {
  Bytes t;
  for (int g = 0; g < glyphs; ++g) {
    U16(t, static_cast<uint16_t>(Advance(g)));
    S16(t, 50);
  }
  return t;
}

Bytes Cmap(const std::vector<TrueTypeRange>& ranges) {
  Bytes t;
  U16(t, 0);
  U16(t, 1);
  U16(t, 3);   // Windows
  U16(t, 10);  // full Unicode
  U32(t, 12);
  U16(t, 12);
  U16(t, 0);
  // Length of the subtable with its own 16-byte header: 3 ranges give 52.
  U32(t, static_cast<uint32_t>(16 + 12 * ranges.size()));
  U32(t, 0);
  U32(t, static_cast<uint32_t>(ranges.size()));
  // Groups go out in the order given, and readers may search them by halves, so the spec must
  // already be ascending.
  for (const TrueTypeRange& r : ranges) {
    U32(t, r.firstCode);
    U32(t, r.lastCode);
    U32(t, r.firstGlyph);
  }
  return t;
}

// Subtables of at most kPairsPerSubtable pairs, so each one's 16-bit length
// holds; the pairs of a subtable sorted by left, then right glyph.
constexpr size_t kPairsPerSubtable = 10000;

Bytes Kern(std::vector<TrueTypeKerning> pairs) {
  std::sort(pairs.begin(), pairs.end(), [](const TrueTypeKerning& a, const TrueTypeKerning& b) {
    // Left glyph in the high half, right in the low: (3, 4) compares as 0x00030004, the order a
    // reader's binary search needs.
    return (uint32_t{a.left} << 16 | a.right) < (uint32_t{b.left} << 16 | b.right);
  });
  const size_t subtables = (pairs.size() + kPairsPerSubtable - 1) / kPairsPerSubtable;
  Bytes t;
  U16(t, 0);
  U16(t, static_cast<uint32_t>(subtables));
  for (size_t first = 0; first < pairs.size(); first += kPairsPerSubtable) {
    const size_t n = std::min(kPairsPerSubtable, pairs.size() - first);
    // Finds the largest power of two not above n, the start of a reader's binary search. For n =
    // 10,000 it is 8192 with selector 13, giving the fields 49152, 13 and 10848.
    uint32_t range = 1, selector = 0;
    while (range * 2 <= n) {
      range *= 2;
      ++selector;
    }
    U16(t, 0);
    U16(t, static_cast<uint32_t>(14 + 6 * n));
    U16(t, 0x0001);  // horizontal, format 0, values added
    U16(t, static_cast<uint32_t>(n));
    U16(t, range * 6);
    U16(t, selector);
    U16(t, static_cast<uint32_t>(n * 6 - range * 6));
    for (size_t k = first; k < first + n; ++k) {
      U16(t, pairs[k].left);
      U16(t, pairs[k].right);
      S16(t, pairs[k].amount);
    }
  }
  return t;
}

Bytes Name() {
  const std::string strings[2] = {"Wide Map", "Regular"};
  Bytes t;
  U16(t, 0);
  U16(t, 2);
  U16(t, 6 + 12 * 2);
  uint16_t at = 0;
  for (int id = 0; id < 2; ++id) {
    U16(t, 3);
    U16(t, 1);
    U16(t, 0x409);
    U16(t, static_cast<uint16_t>(id + 1));
    U16(t, static_cast<uint16_t>(2 * strings[id].size()));
    U16(t, at);
    // Offsets count bytes of two-byte characters: the first string's 8 characters put the second
    // at 16.
    at = static_cast<uint16_t>(at + 2 * strings[id].size());
  }
  for (const std::string& s : strings)
    for (char c : s) U16(t, static_cast<uint8_t>(c));
  return t;
}

Bytes Post() {
  Bytes t;
  U32(t, 0x00030000);
  U32(t, 0);
  S16(t, -100);
  S16(t, 50);
  for (int i = 0; i < 5; ++i) U32(t, 0);
  return t;
}

// Sums big-endian words modulo 2^32. A short last word is filled with zeros, the same bytes the
// file later pads with, so the sum holds for padded and unpadded data alike.
uint32_t Checksum(const Bytes& t) {
  uint32_t sum = 0;
  for (size_t i = 0; i < t.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < t.size() ? t[i + k] : 0);
    sum += word;
  }
  return sum;
}

}  // namespace

std::vector<uint8_t> WriteTrueTypeFont(const TrueTypeSpec& spec) {
  const uint16_t glyphs = std::max<uint16_t>(spec.glyphCount, 1);
  const Bytes square = SquareGlyph();
  Bytes glyf, loca;
  for (int g = 0; g < glyphs; ++g) {
    // Each 34-byte glyph is padded to 36, so the offsets run 0, 36, 72.
    U32(loca, static_cast<uint32_t>(glyf.size()));
    glyf.insert(glyf.end(), square.begin(), square.end());
    while (glyf.size() % 4 != 0) glyf.push_back(0);
  }
  // One entry more than there are glyphs: a glyph's length is the next offset less its own.
  U32(loca, static_cast<uint32_t>(glyf.size()));

  // The directory lists the tables by tag, in byte order.
  std::map<std::string, Bytes> tables;
  tables["head"] = Head();
  tables["hhea"] = Hhea(glyphs);
  tables["maxp"] = Maxp(glyphs);
  tables["hmtx"] = Hmtx(glyphs);
  tables["cmap"] = Cmap(spec.ranges);
  tables["loca"] = loca;
  tables["glyf"] = glyf;
  if (!spec.kerning.empty()) tables["kern"] = Kern(spec.kerning);
  tables["name"] = Name();
  tables["post"] = Post();

  const auto count = static_cast<uint16_t>(tables.size());
  uint16_t range = 1, selector = 0;
  // Same power-of-two search as in Kern: 10 tables give range 8 and selector 3, so the fields are
  // 128, 3 and 32.
  while (range * 2 <= count) {
    range = static_cast<uint16_t>(range * 2);
    ++selector;
  }
  Bytes out;
  U32(out, 0x00010000);
  U16(out, count);
  U16(out, range * 16);
  U16(out, selector);
  U16(out, count * 16 - range * 16);
  uint32_t at = 12 + 16 * uint32_t{count};
  for (const auto& [tag, data] : tables) {
    for (char c : tag) out.push_back(static_cast<uint8_t>(c));
    U32(out, Checksum(data));
    U32(out, at);
    U32(out, static_cast<uint32_t>(data.size()));
    // The entry holds the unpadded size, but the next table starts on the rounded one: head's 54
    // bytes take 56. The loop below must pad alike and keep this map order, or the offsets miss
    // their tables.
    at += static_cast<uint32_t>((data.size() + 3) / 4 * 4);
  }
  for (const auto& [tag, data] : tables) {
    out.insert(out.end(), data.begin(), data.end());
    while (out.size() % 4 != 0) out.push_back(0);
  }
  return out;
}

TrueTypeSpec WideMapFontSpec(uint32_t codes, uint16_t glyphs) {
  TrueTypeSpec spec;
  spec.glyphCount = std::max<uint16_t>(glyphs, 3);
  // Glyph 0 is left out of the map; the ranges reuse glyphs 1 onward. With 10 codes and 5 glyphs
  // they are 0x21-0x24, 0x25-0x28 and 0x29-0x2A, each starting at glyph 1.
  const uint32_t perRange = spec.glyphCount - 1u;
  for (uint32_t first = 0; first < codes; first += perRange) {
    const uint32_t n = std::min(perRange, codes - first);
    spec.ranges.push_back({0x21 + first, 0x21 + first + n - 1, 1});
  }
  for (uint16_t g = 1; g + 1 < spec.glyphCount; ++g) spec.kerning.push_back({g, static_cast<uint16_t>(g + 1), -150});
  // Every third glyph also kerns with itself: such characters have two
  // kinds of earlier partner.
  for (uint16_t g = 3; g < spec.glyphCount; g = static_cast<uint16_t>(g + 3)) spec.kerning.push_back({g, g, 100});
  return spec;
}

TrueTypeSpec DistinctGlyphFontSpec(uint32_t codes) {
  TrueTypeSpec spec;
  // The cap keeps codes plus glyph 0 within 16 bits; a larger request is shortened to 65,534.
  // Three codes give 4 glyphs and the range 0x21-0x23.
  spec.glyphCount = static_cast<uint16_t>(std::min<uint32_t>(codes, 65534) + 1);
  spec.ranges.push_back({0x21, 0x21 + spec.glyphCount - 2u, 1});
  for (uint16_t g = 1; g + 1 < spec.glyphCount; ++g) spec.kerning.push_back({g, static_cast<uint16_t>(g + 1), -150});
  return spec;
}

}  // namespace datafile
