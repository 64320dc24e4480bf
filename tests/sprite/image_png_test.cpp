// image_png_test.cpp -- PNG decoding: every colour type and depth comes out
// as RGBA, malformed files fail without an image, the decode slot and the
// texture scale, and the PNG writer's round trip.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <cstring>
#include <string>

#include "engine/image/bitmap32.h"
#include "engine/image/image_png.h"
#include "engine/image/image_png_write.h"
#include "engine/image/image_scale.h"
#include "sprite/image_fixtures.h"

namespace {

// What one decode gave: pixels holds a copy of w * h * 4 RGBA bytes and stays empty when ok is
// false, while w and h are whatever the reader wrote.
struct Decoded {
  Bytes pixels;
  int w = 0;
  int h = 0;
  bool ok = false;
};

// Takes the file by value because the reader wants a non-const pointer, so a caller's const Bytes
// can be passed.
Decoded Decode(Bytes file, bool mayScale = false) {
  Decoded d;
  unsigned char* px = ReadPNGFile(file.data(), int(file.size()), &d.w, &d.h, mayScale);
  d.ok = px != nullptr;
  // Copied before the FreePNGFile below, since the pixels belong to the decoder's slot and not to
  // this function.
  if (px) d.pixels.assign(px, px + size_t(d.w) * d.h * 4);
  // Runs after a failed read too, so the next Decode starts with an empty slot instead of being
  // answered with an earlier image.
  FreePNGFile();
  return d;
}

// Sample v (0-255) at the given depth, packed as the PNG stores it.
struct RowWriter {
  Bytes row;
  // Bits written so far, counted only for depths below 8. BuildCase makes a new writer for each
  // row, which starts every row on a byte boundary as PNG requires.
  int bits = 0;
  int depth;
  explicit RowWriter(int d) : depth(d) {}
  void Put(unsigned v) {
    if (depth == 16) {
      row.push_back(uint8_t(v));  // v * 257: both bytes v, so scaling to 8 bits gives v
      row.push_back(uint8_t(v));
      return;
    }
    if (depth == 8) {
      row.push_back(uint8_t(v));
      return;
    }
    // Depths 1, 2 and 4 divide 8, so a sample never straddles two bytes and a new byte is needed
    // exactly when bits is a multiple of 8.
    if (bits % 8 == 0) row.push_back(0);
    // The leftmost sample takes the high bits. At depth 2, putting 1 then 2 shifts by 6 and then
    // 4: 0x40 | 0x20 = 0x60. v must be below 1 << depth, or it would spill into the sample before
    // it.
    row.back() |= uint8_t(v << (8 - depth - bits % 8));
    bits += depth;
  }
};

struct ColourCase {
  const char* name;
  int colourType;
  int depth;
  bool interlaced;
  bool withAlpha;  // palette cases: a tRNS chunk
};

// Builds a w x h image of the case and the RGBA the decoder must give.
PNGSpec BuildCase(const ColourCase& c, int w, int h, Bytes* expected) {
  PNGSpec spec;
  spec.width = w;
  spec.height = h;
  spec.colourType = c.colourType;
  spec.bitDepth = c.depth;
  spec.interlaced = c.interlaced;
  // Depth 4 gives 16 levels. Depth 16 also gets 256, because Put stores one 8-bit value in both
  // bytes of the sample.
  const unsigned levels = c.depth >= 8 ? 256 : 1u << c.depth;
  if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
    for (unsigned i = 0; i < levels; ++i) {
      // The products wrap at 256. As 17 is odd, blue differs for each of the 256 possible indexes,
      // so a wrongly read index shows up in the pixels.
      spec.palette.insert(spec.palette.end(), {uint8_t(i * 40 + 5), uint8_t(250 - i * 30), uint8_t(i * 17)});
      // For 2-bit palettes the alphas are 3, 63, 123 and 183; none is 255, so an ignored tRNS
      // chunk cannot pass.
      if (c.withAlpha) spec.paletteAlpha.push_back(uint8_t(i * 60 + 3));
    }
  }
  for (int y = 0; y < h; ++y) {
    RowWriter row(c.depth);
    for (int x = 0; x < w; ++x) {
      // Varies along both axes, so swapped rows or columns change the result. Where a channel
      // exceeds 255 it wraps, and file and expectation use the same wrapped byte.
      const unsigned s = unsigned(x * 7 + y * 13);
      uint8_t rgba[4];
      switch (c.colourType) {
        case PNG_COLOR_TYPE_PALETTE: {
          const unsigned i = s % levels;
          row.Put(i);
          rgba[0] = spec.palette[i * 3];
          rgba[1] = spec.palette[i * 3 + 1];
          rgba[2] = spec.palette[i * 3 + 2];
          rgba[3] = c.withAlpha ? spec.paletteAlpha[i] : 255;
          break;
        }
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_GRAY_ALPHA: {
          const unsigned v = (s * 37) % levels;
          row.Put(v);
          // Low depths must be stretched to the full range: at depth 4, v = 5 becomes 5 * 255 / 15
          // = 85, and at depth 1 the results are 0 and 255.
          rgba[0] = rgba[1] = rgba[2] = uint8_t(c.depth >= 8 ? v : v * 255 / (levels - 1));
          rgba[3] = 255;
          if (c.colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
            rgba[3] = uint8_t(s * 19);
            // Alpha follows its grey sample, as PNG stores the pair. This colour type exists only
            // at depths 8 and 16, so Put writes whole bytes here.
            row.Put(rgba[3]);
          }
          break;
        }
        default: {
          rgba[0] = uint8_t(s * 3);
          rgba[1] = uint8_t(s * 5 + 1);
          rgba[2] = uint8_t(255 - s);
          rgba[3] = c.colourType == PNG_COLOR_TYPE_RGBA ? uint8_t(s * 11) : 255;
          // RGB cases store three samples and still expect alpha 255, which the decoder has to
          // supply itself.
          for (int k = 0; k < (c.colourType == PNG_COLOR_TYPE_RGBA ? 4 : 3); ++k) row.Put(rgba[k]);
        }
      }
      expected->insert(expected->end(), rgba, rgba + 4);
    }
    spec.rows.push_back(row.row);
  }
  return spec;
}

class PNGColourTypes : public testing::TestWithParam<ColourCase> {};

// The 9 x 7 size leaves partly filled bytes at the end of low-depth rows (9 one-bit samples take 2
// bytes) and does not fit the 8 x 8 pattern of interlacing evenly.
TEST_P(PNGColourTypes, DecodesToRGBAInBytes0To3) {
  Bytes expected;
  const Bytes file = MakePNG(BuildCase(GetParam(), 9, 7, &expected));
  const Decoded d = Decode(file);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.w, 9);
  EXPECT_EQ(d.h, 7);
  EXPECT_EQ(d.pixels, expected);
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, PNGColourTypes,
    testing::Values(ColourCase{"Rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
                    ColourCase{"Rgba8", PNG_COLOR_TYPE_RGBA, 8, false, false},
                    ColourCase{"Rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},
                    ColourCase{"Rgba16", PNG_COLOR_TYPE_RGBA, 16, false, false},
                    ColourCase{"Grey8", PNG_COLOR_TYPE_GRAY, 8, false, false},
                    ColourCase{"Grey16", PNG_COLOR_TYPE_GRAY, 16, false, false},
                    ColourCase{"Grey1", PNG_COLOR_TYPE_GRAY, 1, false, false},
                    ColourCase{"Grey4", PNG_COLOR_TYPE_GRAY, 4, false, false},
                    ColourCase{"GreyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
                    ColourCase{"GreyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
                    ColourCase{"Palette8", PNG_COLOR_TYPE_PALETTE, 8, false, false},
                    ColourCase{"Palette2", PNG_COLOR_TYPE_PALETTE, 2, false, false},
                    ColourCase{"PaletteWithTransparency", PNG_COLOR_TYPE_PALETTE, 2, false, true},
                    ColourCase{"InterlacedRgb8", PNG_COLOR_TYPE_RGB, 8, true, false},
                    ColourCase{"InterlacedRgba16", PNG_COLOR_TYPE_RGBA, 16, true, false},
                    ColourCase{"InterlacedPalette4", PNG_COLOR_TYPE_PALETTE, 4, true, true}),
    [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

// The key has one value per RGB channel here, and only the second pixel matches all three.
TEST(PNGDecode, ColourKeyTransparencyGivesAlphaZeroOnlyForTheKey) {
  PNGSpec spec;
  spec.width = 2;
  spec.colourType = PNG_COLOR_TYPE_RGB;
  spec.rows = {{10, 20, 30, 40, 50, 60}};
  spec.greyKey = true;
  spec.key[0] = 40;
  spec.key[1] = 50;
  spec.key[2] = 60;
  const Decoded d = Decode(MakePNG(spec));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.pixels, (Bytes{10, 20, 30, 255, 40, 50, 60, 0}));
}

// A valid file for tests that damage it or look only at sizes; the expected pixels are dropped.
Bytes SmallRGBA(int w, int h) {
  Bytes expected;
  return MakePNG(BuildCase({"", PNG_COLOR_TYPE_RGBA, 8, false, false}, w, h, &expected));
}

TEST(PNGDecode, TruncatedFileFailsAtEveryCut) {
  const Bytes file = SmallRGBA(16, 16);
  const long idat = FindPNGChunk(file, "IDAT");
  ASSERT_GT(idat, 0);
  // A chunk starts with its big-endian length, then 4 bytes of type, then the data, hence the + 8
  // below. The first byte is widened to unsigned so that a set top bit does not land in an int's
  // sign.
  const uint32_t idatLength = uint32_t(file[size_t(idat)]) << 24 | file[size_t(idat) + 1] << 16 |
                              file[size_t(idat) + 2] << 8 | file[size_t(idat) + 3];
  const size_t idatEnd = size_t(idat) + 8 + idatLength;
  // Inside the signature, inside IHDR, before IDAT, inside IDAT's header and
  // data: every cut loses image data.
  for (size_t cut : {size_t(0), size_t(5), size_t(8), size_t(20), size_t(idat), size_t(idat) + 6,
                     size_t(idat) + 8 + idatLength / 3, idatEnd - 4}) {
    Bytes part(file.begin(), file.begin() + long(cut));
    int w = 0, h = 0;
    // Nothing calls FreePNGFile between the cuts, so each failed read must leave the slot empty by
    // itself.
    EXPECT_EQ(ReadPNGFile(part.data(), int(part.size()), &w, &h, false), nullptr) << "cut at " << cut;
    // Both started at 0, so -1 shows that the reader reported the failure in them.
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
  }
  // The slot is free again: the whole file decodes.
  EXPECT_TRUE(Decode(file).ok);
}

TEST(PNGDecode, MalformedFilesFailWithoutAnImage) {
  const Bytes good = SmallRGBA(4, 4);
  const long ihdr = FindPNGChunk(good, "IHDR");
  struct Case {
    const char* what;
    Bytes file;
  };
  std::vector<Case> cases;
  Bytes wrongMagic = good;
  wrongMagic[1] = 'Q';
  cases.push_back({"wrong magic", wrongMagic});
  Bytes badCrc = good;
  badCrc[size_t(ihdr) + 8] ^= 0x40;  // width changed, CRC not
  cases.push_back({"IHDR CRC", badCrc});
  Bytes badDepth = good;
  badDepth[size_t(ihdr) + 16] = 3;  // no PNG has 3-bit samples
  // With the checksum made valid again, the bit depth is the only thing left to reject; the zlib
  // case below does the same.
  FixPNGChunkCRC(badDepth, ihdr);
  cases.push_back({"bit depth", badDepth});
  Bytes badData = good;
  const long idat = FindPNGChunk(good, "IDAT");
  badData[size_t(idat) + 9] ^= 0xFF;  // the zlib header
  FixPNGChunkCRC(badData, idat);
  cases.push_back({"zlib stream", badData});
  cases.push_back({"empty", {}});
  for (Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(ReadPNGFile(c.file.data(), int(c.file.size()), &w, &h, false), nullptr) << c.what;
    EXPECT_EQ(w, -1) << c.what;
    FreePNGFile();
  }
}

// 60000 x 60000 is 3.6 billion pixels, beyond a signed 32-bit int, and four times that in bytes,
// so a size computed in 32 bits would wrap.
TEST(PNGDecode, HugeDeclaredSizeIsRefusedBeforeAllocating) {
  for (auto [w, h] : {std::pair{100000u, 100000u}, {60000u, 60000u}, {65535u, 1u << 20}}) {
    Bytes file = SmallRGBA(4, 4);
    const long ihdr = FindPNGChunk(file, "IHDR");
    PutBE32(&file[size_t(ihdr) + 8], w);
    PutBE32(&file[size_t(ihdr) + 12], h);
    // The CRC covers width and height, so it is renewed after both are written; otherwise the
    // checksum would cause the refusal.
    FixPNGChunkCRC(file, ihdr);
    int dw = 0, dh = 0;
    EXPECT_EQ(ReadPNGFile(file.data(), int(file.size()), &dw, &dh, false), nullptr) << w << "x" << h;
    EXPECT_FALSE(ReadPNGFileHeader(file.data(), int(file.size()), &dw, &dh, false)) << w << "x" << h;
    EXPECT_EQ(dw, -1);
  }
}

TEST(PNGDecode, SlotAnswersTheFirstImageUntilFreed) {
  const Bytes a = SmallRGBA(3, 2);
  const Bytes b = SmallRGBA(5, 5);
  int w = 0, h = 0;
  unsigned char* first = ReadPNGFile(const_cast<uint8_t*>(a.data()), int(a.size()), &w, &h, false);
  ASSERT_NE(first, nullptr);
  // The slot is still occupied, so b is not decoded: the pointer and the size both come from a.
  unsigned char* second = ReadPNGFile(const_cast<uint8_t*>(b.data()), int(b.size()), &w, &h, false);
  EXPECT_EQ(second, first);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  FreePNGFile();
  ASSERT_NE(ReadPNGFile(const_cast<uint8_t*>(b.data()), int(b.size()), &w, &h, false), nullptr);
  EXPECT_EQ(w, 5);
  FreePNGFile();
}

TEST(PNGDecode, PreallocatedDecodesIntoTheCallersBuffer) {
  Bytes expected;
  const Bytes file = MakePNG(BuildCase({"", PNG_COLOR_TYPE_RGB, 8, false, false}, 6, 4, &expected));
  int w = 0, h = 0;
  // The header supplies the buffer's size, so it must be read with the same mayScale as the decode
  // that fills the buffer.
  ASSERT_TRUE(ReadPNGFileHeader(const_cast<uint8_t*>(file.data()), int(file.size()), &w, &h, false));
  Bytes buffer(size_t(w) * h * 4);
  EXPECT_EQ(ReadPNGFilePreallocated(const_cast<uint8_t*>(file.data()), int(file.size()), &w, &h, buffer.data(), false),
            buffer.data());
  // Freed before the comparison, so the pixels in the caller's buffer must outlive the slot.
  FreePNGFile();
  EXPECT_EQ(buffer, expected);
}

// The decoder halves once per whole power of two in the scale: 3 halves once, 7 twice and 8 three
// times (256 to 32). Without mayScale the scale has no effect.
TEST(PNGDecode, TextureScaleHalvesAsOftenAsAsked) {
  const Bytes file = SmallRGBA(256, 128);
  struct Case {
    int scale;
    bool mayScale;
    int w, h;
  };
  for (const Case& c : {Case{1, true, 256, 128}, Case{2, true, 128, 64}, Case{3, true, 128, 64},
                        Case{4, true, 64, 32}, Case{7, true, 64, 32}, Case{8, true, 32, 16},
                        Case{4, false, 256, 128}}) {
    g_TextureScale = c.scale;
    const Decoded d = Decode(file, c.mayScale);
    int hw = 0, hh = 0;
    ASSERT_TRUE(ReadPNGFileHeader(const_cast<uint8_t*>(file.data()), int(file.size()), &hw, &hh, c.mayScale));
    // The scale is a global read by both calls above, so it stays set until the header has been
    // read.
    g_TextureScale = 1;
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.w, c.w) << "scale " << c.scale;
    EXPECT_EQ(d.h, c.h) << "scale " << c.scale;
    if (c.scale != 3 && c.scale != 7) {  // the header divides by the scale itself
      EXPECT_EQ(hw, c.w);
      EXPECT_EQ(hh, c.h);
    }
  }
}

TEST(PNGDecode, HalvingAveragesEachByteOfTwoByTwoBlocks) {
  // 4 x 2 pixels; each destination pixel is the floor of its block's mean.
  unsigned px[8] = {0x04030201, 0x08070605, 0xFF000000, 0xFF000001,
                    0x0C0B0A09, 0x100F0E0D, 0xFF000002, 0xFF000002};
  // Source and destination are the same array, so halving must work in place. Each byte is summed
  // apart from its neighbours: four 0xFF alphas make 1020, and 1020 / 4 is 255 again.
  HalfTextureRGBA(2, 1, px, 4, 2, px);
  EXPECT_EQ(px[0], 0x0A090807u);  // (1+5+9+13)/4 = 7, ...
  EXPECT_EQ(px[1], 0xFF000001u);  // (0+1+2+2)/4 = 1
}

// Sink for the PNG writer: user is the Bytes to grow, and true lets the writing go on.
bool AppendTo(const void* bytes, size_t n, void* user) {
  auto* out = static_cast<Bytes*>(user);
  out->insert(out->end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + n);
  return true;
}

bool Refuse(const void*, size_t, void*) { return false; }

TEST(PNGWrite, RoundTripKeepsEveryByte) {
  CBitmap32 image(37, 11, 0x204080, 0xF0E0D0, 1);
  // The first pixel gets alpha 0, so the byte comparison also demands that colours under full
  // transparency survive.
  for (int i = 0; i < image.GetData()->length; i += 4) image.GetData()->data[i + 3] = uint8_t(i * 7);  // varied alpha
  Bytes file;
  ASSERT_TRUE(PNG_WriteRGBA(AppendTo, &file, image.GetData()->data, 37, 11));
  const Decoded d = Decode(file);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.w, 37);
  EXPECT_EQ(d.h, 11);
  EXPECT_EQ(d.pixels, Bytes(image.GetData()->data, image.GetData()->data + image.GetData()->length));
}

TEST(PNGWrite, SaveToFileWritesAReadablePNG) {
  // An array and not a pointer to a literal, because mkstemp writes the chosen name over the X's.
  char path[] = "/tmp/bitmap32_save_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  CBitmap32 image(5, 3, 0x0000FF);
  ASSERT_TRUE(image.SaveToFile(path));
  FILE* f = fopen(path, "rb");
  ASSERT_NE(f, nullptr);
  Bytes file(4096);
  // Trims the buffer to the bytes actually read, so the decoder sees the true file length.
  file.resize(fread(file.data(), 1, file.size(), f));
  fclose(f);
  remove(path);
  const Decoded d = Decode(file);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.w * d.h, 15);
  // Colour 0x0000FF comes out as red 255: the low byte of the colour is red, and the pixel is
  // opaque.
  EXPECT_EQ((Bytes{d.pixels[0], d.pixels[1], d.pixels[2], d.pixels[3]}), (Bytes{255, 0, 0, 255}));
}

TEST(PNGWrite, FailuresAnswerFalse) {
  CBitmap32 image(2, 2, 0);
  EXPECT_FALSE(image.SaveToFile("/nonexistent-dir/x.png"));
  EXPECT_FALSE(PNG_WriteRGBA(Refuse, nullptr, image.GetData()->data, 2, 2));
  // AppendTo would dereference its null user, so null pixels must be refused before anything
  // reaches the sink.
  EXPECT_FALSE(PNG_WriteRGBA(AppendTo, nullptr, nullptr, 2, 2));
}

}  // namespace
