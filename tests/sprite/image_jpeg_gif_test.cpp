// image_jpeg_gif_test.cpp -- JPEG and GIF decoding: pixel layout, the
// transparent GIF index and image placement, and malformed files that must
// fail without an image or a crash.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/memory_manager.h"
#include "engine/image/image_gif.h"
#include "engine/image/image_jpeg.h"
#include "engine/image/image_limits.h"
#include "sprite/image_fixtures.h"

namespace {

// Checks ReadJPEGFile and ReadGIFFile on files encoded in memory, some of them then cut or
// patched. DecodeWith hands the reader its own copy of the file, copies the returned pixels into a
// Decoded and frees the reader's buffer, so the tests deal only with a success flag, a size and
// RGBA bytes. JPEG pixels are compared within a tolerance because the format is lossy, GIF pixels
// exactly. The damaged files have to come back without an image.
struct Decoded {
  Bytes pixels;
  // Starts at a size no image can have, so a reader that never sets it cannot match the expected
  // size by chance.
  int w = -7;
  int h = -7;
  bool ok = false;
};

template <typename Reader>
Decoded DecodeWith(Reader reader, Bytes file) {
  Decoded d;
  unsigned char* px = reader(file.data(), int(file.size()), &d.w, &d.h, false);
  d.ok = px != nullptr;
  if (px) d.pixels.assign(px, px + size_t(d.w) * d.h * 4);
  MEM_FREE(px);
  return d;
}

// Component 0 is constant, 1 grows by 8 a row, the others by 4 a column; such smooth ramps lose
// little in compression. At 32 rows component 1 wraps from 248 to 0 at row 27, which does no harm
// where only success is checked.
Bytes Samples(int w, int h, int components) {
  Bytes s;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < components; ++c) s.push_back(uint8_t(c == 0 ? 220 : c == 1 ? 40 + y * 8 : 120 + x * 4));
  return s;
}


class JPEGComponents : public testing::TestWithParam<int> {};

TEST_P(JPEGComponents, DecodesToRGBAWithinCompressionError) {
  const int components = GetParam();
  const Bytes samples = Samples(16, 8, components);
  const Decoded d = DecodeWith(ReadJPEGFile, MakeJPEG(16, 8, components, samples));
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.w, 16);
  ASSERT_EQ(d.h, 8);
  for (int i = 0; i < 16 * 8; ++i) {
    const uint8_t* p = &d.pixels[size_t(i) * 4];
    const uint8_t* s = &samples[size_t(i) * components];
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], s[components == 1 ? 0 : c], 6) << "pixel " << i << " byte " << c;
    EXPECT_EQ(p[3], components == 4 ? p[3] : 255);
    // CMYK is expected unconverted: the fourth sample comes back in the alpha byte.
    if (components == 4) {
      EXPECT_NEAR(p[3], s[3], 6);
    }
    // One grey value has to fill all three bytes, so they must match exactly, which the tolerance
    // above would not show.
    if (components == 1) {
      EXPECT_EQ(p[0], p[1]);
      EXPECT_EQ(p[1], p[2]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(GreyRgbCmyk, JPEGComponents, testing::Values(1, 3, 4));

TEST(JPEGDecode, TruncatedFileFailsAtEveryCut) {
  const Bytes file = MakeJPEG(32, 32, 3, Samples(32, 32, 3));
  // The cuts run from inside the start marker to the loss of just the two-byte end marker.
  // libjpeg's own memory source only warns about a missing end and supplies one, so the last cut
  // needs a stricter reader.
  for (size_t cut : {size_t(1), size_t(2), size_t(20), file.size() / 4, file.size() / 2, file.size() - 40,
                     file.size() - 2}) {
    const Decoded d = DecodeWith(ReadJPEGFile, Bytes(file.begin(), file.begin() + long(cut)));
    EXPECT_FALSE(d.ok) << "cut at " << cut;
  }
  EXPECT_TRUE(DecodeWith(ReadJPEGFile, file).ok);
}

// Offset of the first baseline frame header (SOF0) marker.
size_t FindSOF(const Bytes& file) {
  // Starts past the start marker, which leaves 0 free to mean not found.
  for (size_t i = 2; i + 1 < file.size(); ++i)
    if (file[i] == 0xFF && file[i + 1] == 0xC0) return i;
  return 0;
}

TEST(JPEGDecode, ScansPastTheLimitStopTheDecode) {
  // A progressive grey JPEG (6 scans) with its last scan repeated: every
  // repeat is another pass over the image for a few bytes of file.
  const Bytes progressive = MakeJPEG(64, 64, 1, Samples(64, 64, 1), true);
  size_t last = 0;
  // FF DA starts a scan. Inside scan data an FF byte is followed by a stuffed 00, so coded pixels
  // cannot pass for this marker.
  for (size_t i = 0; i + 1 < progressive.size(); ++i)
    if (progressive[i] == 0xFF && progressive[i + 1] == 0xDA) last = i;
  ASSERT_GT(last, 0u);
  auto withRepeats = [&](int repeats) {
    Bytes file(progressive.begin(), progressive.end() - 2);  // without the end marker
    for (int k = 0; k < repeats; ++k) file.insert(file.end(), progressive.begin() + long(last), progressive.end() - 2);
    file.push_back(0xFF);
    file.push_back(0xD9);
    return file;
  };
  EXPECT_TRUE(DecodeWith(ReadJPEGFile, withRepeats(0)).ok);
  // With the file's own 6 scans this makes exactly kImageMaxJPEGScans, the last count accepted;
  // the next line is one scan over.
  EXPECT_TRUE(DecodeWith(ReadJPEGFile, withRepeats(kImageMaxJPEGScans - 6)).ok);
  EXPECT_FALSE(DecodeWith(ReadJPEGFile, withRepeats(kImageMaxJPEGScans - 5)).ok);
  EXPECT_FALSE(DecodeWith(ReadJPEGFile, withRepeats(5000)).ok);
}

TEST(JPEGDecode, MalformedFilesFailWithoutAnImage) {
  const Bytes good = MakeJPEG(8, 8, 3, Samples(8, 8, 3));
  // Counted from the marker, the height is at +5, the width at +7 and the component count at +9,
  // after the marker, a two-byte length and the precision.
  const size_t sof = FindSOF(good);
  ASSERT_GT(sof, 0u);
  Bytes wrongMagic = good;
  wrongMagic[1] = 0xD9;
  Bytes zeroWidth = good;
  zeroWidth[sof + 7] = 0;
  zeroWidth[sof + 8] = 0;
  Bytes huge = good;  // 60000 x 60000 within the format's limit, far past the image limit
  huge[sof + 5] = 0xEA;
  huge[sof + 6] = 0x60;
  huge[sof + 7] = 0xEA;
  huge[sof + 8] = 0x60;
  Bytes badComponents = good;
  badComponents[sof + 9] = 0;
  Bytes noise(300);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 131 + 7);
  // A valid start marker takes the noise past a check of the first bytes and into the parsing of
  // markers.
  noise[0] = 0xFF;
  noise[1] = 0xD8;
  for (const Bytes& file : {wrongMagic, zeroWidth, huge, badComponents, noise, Bytes{}}) {
    const Decoded d = DecodeWith(ReadJPEGFile, file);
    EXPECT_FALSE(d.ok);
  }
}

// A 4 x 2 GIF over a 4-colour global map.
GIFSpec FourColourGIF() {
  GIFSpec g;
  g.screenWidth = g.width = 4;
  g.screenHeight = g.height = 2;
  g.globalMap = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7};
  g.indices = {0, 1, 2, 3, 3, 2, 1, 0};
  return g;
}

TEST(GIFDecode, ColoursComeFromTheGlobalMapAsRGBA) {
  const Decoded d = DecodeWith(ReadGIFFile, MakeGIF(FourColourGIF()));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.w, 4);
  EXPECT_EQ(d.h, 2);
  EXPECT_EQ(Bytes(d.pixels.begin(), d.pixels.begin() + 16),
            (Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 8, 7, 255}));
}

TEST(GIFDecode, TransparentIndexAloneGetsAlphaZero) {
  GIFSpec g = FourColourGIF();
  g.transparent = 2;
  const Decoded d = DecodeWith(ReadGIFFile, MakeGIF(g));
  ASSERT_TRUE(d.ok);
  for (size_t i = 0; i < g.indices.size(); ++i) {
    EXPECT_EQ(d.pixels[i * 4 + 3], g.indices[i] == 2 ? 0 : 255) << "pixel " << i;
    EXPECT_EQ(d.pixels[i * 4], g.globalMap[g.indices[i] * 3u]) << "pixel " << i;
  }
}

TEST(GIFDecode, SmallerImageIsPlacedOnTheScreenWithItsLocalMap) {
  GIFSpec g;
  g.screenWidth = 5;
  g.screenHeight = 4;
  g.left = 2;
  g.top = 1;
  g.width = 2;
  g.height = 2;
  g.localMap = {1, 2, 3, 4, 5, 6};
  g.indices = {0, 1, 1, 0};
  const Decoded d = DecodeWith(ReadGIFFile, MakeGIF(g));
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.w, 5);
  ASSERT_EQ(d.h, 4);
  // The decoded size is the screen's, not the image's, so rows are 5 pixels apart: (3, 1) starts
  // at byte (1 * 5 + 3) * 4 = 32. Pixels the image does not cover are expected as four zero bytes.
  auto at = [&](int x, int y) { return Bytes(d.pixels.begin() + (y * 5 + x) * 4, d.pixels.begin() + (y * 5 + x) * 4 + 4); };
  EXPECT_EQ(at(0, 0), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(at(2, 1), (Bytes{1, 2, 3, 255}));
  EXPECT_EQ(at(3, 1), (Bytes{4, 5, 6, 255}));
  EXPECT_EQ(at(2, 2), (Bytes{4, 5, 6, 255}));
  EXPECT_EQ(at(4, 3), (Bytes{0, 0, 0, 0}));
}

TEST(GIFDecode, InterlacedRowsLandInPlace) {
  GIFSpec g;
  g.screenWidth = g.width = 1;
  g.screenHeight = g.height = 11;
  g.interlaced = true;
  // Sixteen entries because a map needs a power of two, though only 11 are used. Red is ten times
  // the row, so a reader that ignored the interlacing would show 80 in row 1, where row 8 is
  // stored.
  for (int i = 0; i < 16; ++i) g.globalMap.insert(g.globalMap.end(), {uint8_t(i * 10), 0, 0});
  for (int r = 0; r < 11; ++r) g.indices.push_back(uint8_t(r));
  const Decoded d = DecodeWith(ReadGIFFile, MakeGIF(g));
  ASSERT_TRUE(d.ok);
  for (int r = 0; r < 11; ++r) EXPECT_EQ(d.pixels[size_t(r) * 4], r * 10) << "row " << r;
}

TEST(GIFDecode, MalformedFilesFailWithoutAnImage) {
  const Bytes good = MakeGIF(FourColourGIF());
  std::vector<Bytes> cases;
  // The cuts fall in the signature, right after it, in the 13-byte header, halfway through the
  // 12-byte colour map, in the image descriptor, and just before the last data byte, block
  // terminator and trailer.
  for (size_t cut : {size_t(3), size_t(6), size_t(12), size_t(13 + 6), size_t(13 + 12 + 5), good.size() - 3})
    cases.emplace_back(good.begin(), good.begin() + long(cut));
  Bytes wrongMagic = good;
  wrongMagic[0] = 'J';
  cases.push_back(wrongMagic);
  Bytes hugeScreen = good;  // 65535 x 65535 declared in a 40-byte file
  PutLE16(&hugeScreen[6], 65535);
  PutLE16(&hugeScreen[8], 65535);
  cases.push_back(hugeScreen);
  GIFSpec noMap = FourColourGIF();
  // With no local map either, the indices have no colours to refer to.
  noMap.globalMap.clear();
  cases.push_back(MakeGIF(noMap));
  cases.push_back({});
  for (size_t i = 0; i < cases.size(); ++i) {
    const Decoded d = DecodeWith(ReadGIFFile, cases[i]);
    EXPECT_FALSE(d.ok) << "case " << i;
  }
  EXPECT_TRUE(DecodeWith(ReadGIFFile, good).ok);
}

}  // namespace
