// bitmap_test.cpp -- the 32-bit bitmap's constructors and pixel operations,
// the DIB bitmap with its BMP reader, the BMP writer and the image loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/image/bitmap.h"
#include "engine/image/bitmap32.h"
#include "engine/image/image_bmp.h"
#include "sprite/image_fixtures.h"

namespace {

// Builds small images in memory and compares their bytes with values worked out by hand, from
// fills, gradients and alpha operations to BMP files written and read back. Pixel and SetPixel
// reach into the bitmap's packed buffer, four bytes a pixel with red first and the top row first,
// and check no bounds, so coordinates must lie inside the image. Loader frames and DIB bitmaps are
// read by locked row or converted to CBitmap32 with alpha kept or forced to 255. The elliptic
// gradient is checked against a plain painter kept here. Bounding boxes and written BMP files
// belong to the caller, who releases them with MEM_FREE.
Bytes Pixel(CBitmap32& b, int x, int y) {
  const uint8_t* p = b.GetData()->data + (size_t(y) * b.GetWidth() + x) * 4;
  return Bytes(p, p + 4);
}

// Copies exactly four bytes, so rgba must hold at least that many.
void SetPixel(CBitmap32& b, int x, int y, Bytes rgba) {
  memcpy(b.GetData()->data + (size_t(y) * b.GetWidth() + x) * 4, rgba.data(), 4);
}

TEST(Bitmap32, SolidColourIsRedInByteZero) {
  CBitmap32 red(4, 4, 0x0000FF);
  ASSERT_TRUE(red.IsValid());
  EXPECT_EQ(red.GetData()->length, 64);
  EXPECT_EQ(Pixel(red, 3, 3), (Bytes{255, 0, 0, 255}));
  // Sides below 1 are raised to 1, so even 0 x -5 yields one usable pixel.
  CBitmap32 tiny(0, -5, 0x112233);
  EXPECT_EQ(tiny.GetWidth(), 1);
  EXPECT_EQ(tiny.GetHeight(), 1);
  // The low byte of the colour is red: 0x112233 is stored as 0x33, 0x22, 0x11, then full alpha.
  EXPECT_EQ(Pixel(tiny, 0, 0), (Bytes{0x33, 0x22, 0x11, 255}));
}

TEST(Bitmap32, ColourMergeRoundsHalvesToEven) {
  // 0.5 goes down to 0 while 1.5 goes up to 2; adding a half and truncating would give 1 for the
  // first.
  EXPECT_EQ(Graphics_Bitmap32::Color_Merge(0, 1, 0.5), 0u);
  EXPECT_EQ(Graphics_Bitmap32::Color_Merge(0, 3, 0.5), 2u);
  // The third byte is 255 * 0.25 = 63.75, so 0x40. The top byte is dropped, not merged: it would
  // otherwise be 191.
  EXPECT_EQ(Graphics_Bitmap32::Color_Merge(0xFF000000u, 0x00FF0000u, 0.25), 0x00400000u);
}

TEST(Bitmap32, GradientKindsPickTheirFraction) {
  // Dividing by the width, not width - 1, means the last column stops short of the second colour.
  CBitmap32 h(4, 1, 0x000000, 0x0000FF, 0);  // t = x / 4
  EXPECT_EQ(Pixel(h, 1, 0)[0], 64);          // 63.75
  EXPECT_EQ(Pixel(h, 2, 0)[0], 128);         // 127.5 -> even
  EXPECT_EQ(Pixel(h, 3, 0)[0], 191);         // 191.25
  CBitmap32 v(1, 4, 0x000000, 0x00FF00, 1);
  EXPECT_EQ(Pixel(v, 0, 2), (Bytes{0, 128, 0, 255}));
  CBitmap32 dh(6, 1, 0x000000, 0x0000FF, 4);  // min(x, 5 - x) / 3
  EXPECT_EQ(Pixel(dh, 0, 0)[0], 0);
  // Columns 2 and 3 mirror each other: both are 2 from their nearer end, and 255 * 2 / 3 = 170.
  EXPECT_EQ(Pixel(dh, 2, 0)[0], 170);
  EXPECT_EQ(Pixel(dh, 3, 0)[0], 170);
  CBitmap32 rect(5, 5, 0x000000, 0x0000FF, 2);  // centre: 2 / 2.5
  EXPECT_EQ(Pixel(rect, 2, 2)[0], 204);
  EXPECT_EQ(Pixel(rect, 0, 2)[0], 0);
  CBitmap32 ellipse(8, 8, 0x0000FF, 0x00FF00, 3);
  EXPECT_EQ(Pixel(ellipse, 0, 0), (Bytes{255, 0, 0, 255}));  // outside every ellipse: c1
  EXPECT_EQ(Pixel(ellipse, 4, 4), (Bytes{64, 191, 0, 255}));  // innermost ring, t = 3 / 4
  // An unknown kind ignores both colours and gives opaque black.
  CBitmap32 other(2, 2, 0x0000FF, 0x00FF00, 9);
  EXPECT_EQ(Pixel(other, 1, 1), (Bytes{0, 0, 0, 255}));
}

// The elliptic gradient (kind 3) as painting ring after ring draws it: every
// ring i inside the rectangle inset by i, the inner over the outer.
std::vector<uint8_t> RingsPainted(int w, int h, unsigned c1, unsigned c2) {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  // Half the shorter side sets the number of rings and is the divisor of their blend fraction.
  const double half = std::min(w, h) / 2.0;
  auto put = [&](int x, int y, double t) {
    const unsigned c = Graphics_Bitmap32::Color_Merge(c1, c2, t);
    uint8_t* p = px.data() + (size_t(y) * w + x) * 4;
    p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16), p[3] = 255;
  };
  // The first colour goes down everywhere first, since the corners may lie outside every ring.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) put(x, y, 0.0);
  // half may be fractional: a shorter side of 5 gives 2.5 and rings 0, 1 and 2. As 2 * i stays
  // below both sides, rx and ry are above zero and the divisions below hold.
  for (int i = 0; i < half; ++i) {
    const double rx = (w - 2 * i) / 2.0, ry = (h - 2 * i) / 2.0;
    for (int y = i; y < h - i; ++y)
      for (int x = i; x < w - i; ++x) {
        // The centre is w / 2, not (w - 1) / 2, so the rings are not symmetric over the pixels: at
        // width 8, ring 0 has dx = -1 at x = 0 but 0.75 at x = 7.
        const double dx = (x - w / 2.0) / rx, dy = (y - h / 2.0) / ry;
        if (dx * dx + dy * dy <= 1.0) put(x, y, i / half);
      }
  }
  return px;
}

// Each pixel of the elliptic gradient shows the ring painting would leave on
// top, for odd and even sides, thin and square images.
TEST(Bitmap32, TheEllipticGradientShowsTheInnermostRingOverEachPixel) {
  const int sizes[][2] = {{1, 1}, {2, 1}, {1, 7}, {8, 8}, {9, 9}, {37, 23}, {64, 3}, {5, 100}, {128, 96}};
  for (const auto& size : sizes) {
    const int w = size[0], h = size[1];
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    CBitmap32 made(w, h, 0x102030, 0xF0E0D0, 3);
    ASSERT_TRUE(made.IsValid());
    const std::vector<uint8_t> want = RingsPainted(w, h, 0x102030, 0xF0E0D0);
    // Equal lengths must be certain before memcmp reads both buffers.
    ASSERT_EQ(size_t(made.GetData()->length), want.size());
    EXPECT_EQ(std::memcmp(made.GetData()->data, want.data(), want.size()), 0);
  }
}

TEST(Bitmap32, SubRectangleMustLieInsideTheSource) {
  CBitmap32 src(4, 3, 0x000000, 0xFFFFFF, 0);
  struct Case {
    int x, y, w, h;
    bool valid;
  };
  // The refused ones start left of the source, end at column 5 of 4, end at row 4 of 3, and have
  // no width.
  for (const Case& c : {Case{0, 0, 4, 3, true}, Case{1, 1, 3, 2, true}, Case{-1, 0, 2, 2, false},
                        Case{2, 0, 3, 1, false}, Case{0, 2, 1, 2, false}, Case{0, 0, 0, 1, false}}) {
    CBitmap32 part(&src, c.x, c.y, c.w, c.h);
    EXPECT_EQ(part.IsValid(), c.valid) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    if (c.valid) {
      // The far corner shows that the offset was applied: for 1,1 3x2 it is source pixel (3, 2).
      EXPECT_EQ(Pixel(part, c.w - 1, c.h - 1), Pixel(src, c.x + c.w - 1, c.y + c.h - 1));
    }
  }
}

TEST(Bitmap32, RemoveBackgroundClearsTheCornerColourAndFillsFromNeighbours) {
  CBitmap32 b(3, 2, 0x0000FF);  // red everywhere
  SetPixel(b, 1, 0, {0, 200, 0, 255});
  SetPixel(b, 2, 1, {1, 0, 0, 255});  // nearly red: stays
  b.RemoveBackground();
  EXPECT_EQ(Pixel(b, 0, 0), (Bytes{0, 200, 0, 0}));  // transparent, colour from its right neighbour
  EXPECT_EQ(Pixel(b, 1, 0), (Bytes{0, 200, 0, 255}));
  // The green pixel above is visible too, so the right neighbour is preferred to the one above.
  EXPECT_EQ(Pixel(b, 1, 1), (Bytes{1, 0, 0, 0}));    // from the right (left is transparent)
  EXPECT_EQ(Pixel(b, 2, 1), (Bytes{1, 0, 0, 255}));
  // Its neighbours (0, 0) and (1, 1) are given colours but stay transparent, so a filled colour
  // does not spread further.
  EXPECT_EQ(Pixel(b, 0, 1), (Bytes{255, 0, 0, 0}));  // no visible neighbour: keeps its colour
}

TEST(Bitmap32, SmoothEdgesTakes32PerTransparentNeighbourWhileItCan) {
  CBitmap32 b(3, 3, 0xFFFFFF);
  b.SetAlpha(0);
  SetPixel(b, 1, 1, {255, 255, 255, 255});
  b.SmoothEdges();
  // Eight transparent neighbours, but only seven steps fit: 255 - 7 * 32 = 31, and an eighth would
  // go below zero.
  EXPECT_EQ(Pixel(b, 1, 1)[3], 31);
}

TEST(Bitmap32, BoundingBoxOfVisiblePixels) {
  CBitmap32 b(10, 10, 0);
  b.SetAlpha(0);
  Bitmap32Rect* none = b.BoundingBox();
  // With nothing visible the box is inverted, left and top at the last index and right and bottom
  // at 0, so right < left means empty.
  EXPECT_EQ((std::array{none->left, none->top, none->right, none->bottom}), (std::array{9, 9, 0, 0}));
  MEM_FREE(none);
  SetPixel(b, 2, 7, {0, 0, 0, 1});
  SetPixel(b, 5, 3, {0, 0, 0, 1});
  Bitmap32Rect* box = b.BoundingBox();
  // Right and bottom are inclusive, and an alpha of 1 already counts as visible.
  EXPECT_EQ((std::array{box->left, box->top, box->right, box->bottom}), (std::array{2, 3, 5, 7}));
  MEM_FREE(box);
  // The rectangle runs past the 10 x 10 source, so the bitmap is invalid. Its all-zero box equals
  // that of a lone visible pixel at (0, 0); only IsValid tells them apart.
  CBitmap32 bad(&b, 5, 5, 9, 9);
  Bitmap32Rect* zero = bad.BoundingBox();
  EXPECT_EQ((std::array{zero->left, zero->top, zero->right, zero->bottom}), (std::array{0, 0, 0, 0}));
  MEM_FREE(zero);
}

TEST(Bitmap32, StretchTakesNearestPixelsAndAssignCopiesAll) {
  CBitmap32 b(4, 4, 0);
  // Each pixel stores its own x and y, so the stretched result shows which source pixel was taken:
  // target 1 comes from source 2, with no averaging.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(b, x, y, {uint8_t(x), uint8_t(y), 7, 255});
  b.Stretch(2, 2);
  ASSERT_EQ(b.GetData()->length, 16);
  EXPECT_EQ(Pixel(b, 0, 0), (Bytes{0, 0, 7, 255}));
  EXPECT_EQ(Pixel(b, 1, 0), (Bytes{2, 0, 7, 255}));
  EXPECT_EQ(Pixel(b, 0, 1), (Bytes{0, 2, 7, 255}));
  EXPECT_EQ(Pixel(b, 1, 1), (Bytes{2, 2, 7, 255}));
  // Starts at another size to show that Assign takes over the dimensions as well as the pixels.
  CBitmap32 copy(1, 1, 0);
  copy.Assign(&b);
  EXPECT_EQ(copy.GetWidth(), 2);
  EXPECT_EQ(Bytes(copy.GetData()->data, copy.GetData()->data + 16), Bytes(b.GetData()->data, b.GetData()->data + 16));
}

TEST(Bitmap32, AlphaFromBitmapTakesTheSmallerOfAlphaAndIntensity) {
  CBitmap32 b(2, 1, 0);
  SetPixel(b, 0, 0, {0, 0, 0, 200});
  SetPixel(b, 1, 0, {0, 0, 0, 10});
  CBitmap32 mask(1, 1, 0x0A1E78);  // (120 + 30 + 10) / 3 = 53; covers only pixel 0
  b.SetAlphaFromBitmap(&mask);
  // The smaller of 200 and 53.
  EXPECT_EQ(Pixel(b, 0, 0)[3], 53);
  EXPECT_EQ(Pixel(b, 1, 0)[3], 10);
}

TEST(BitmapLoader, FramesKeepOrDropAlphaByTheConversionChosen) {
  const Bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  std::unique_ptr<IBitmapLoader> loader(IBitmapLoader::Create(rgba.data(), 2, 2));
  ASSERT_EQ(loader->GetFrameCount(), 1);
  // Frames count from 0, so index 1 is past the only one and gives null.
  EXPECT_EQ(loader->Create(1), nullptr);
  std::unique_ptr<IBitmap> frame(loader->Create(0));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetPixelFormat(), kPixelFormat32);
  // The fourth argument selects the conversion that keeps alpha; the three-argument form below
  // sets it to 255.
  CBitmap32 keep(frame.get(), false, false, 0);
  CBitmap32 opaque(frame.get(), false, false);
  ASSERT_TRUE(keep.IsValid());
  EXPECT_EQ(Bytes(keep.GetData()->data, keep.GetData()->data + 16), rgba);
  EXPECT_EQ(Pixel(opaque, 1, 1), (Bytes{13, 14, 15, 255}));
  std::unique_ptr<IBitmap> rgb(keep.CreateBitmap24());
  void* row = nullptr;
  int stride = 0;
  rgb->LockBits(1, &row, &stride);
  // Two pixels of three bytes, with no padding to a multiple of four, unlike the rows of a loaded
  // BMP.
  EXPECT_EQ(stride, 6);
  EXPECT_EQ(Bytes(static_cast<uint8_t*>(row), static_cast<uint8_t*>(row) + 6), (Bytes{9, 10, 11, 13, 14, 15}));
  EXPECT_FALSE(CBitmap32(rgb.get(), false, false, 0).IsValid());  // alpha needs 32 bits
  // The overload taking a name yields a loader with no frames, not a null pointer.
  EXPECT_EQ(std::unique_ptr<IBitmapLoader>(IBitmapLoader::Create("x.png"))->GetFrameCount(), 0);
}

TEST(TBitmapBuffer, GrowingTheSizeNeverHandsOutShortRows) {
  const Bytes rgba(16, 9);
  std::unique_ptr<IBitmapLoader> loader(IBitmapLoader::Create(rgba.data(), 2, 2));
  std::unique_ptr<IBitmap> frame(loader->Create(0));
  // The frame was made for 16 bytes of pixels; at 64 x 64 the copy reads 16,384, so its storage
  // has to follow the new size.
  frame->SetWidth(64);
  frame->SetHeight(64);
  CBitmap32 copy(frame.get(), false, false, 0);  // reads 64 rows of 256 bytes
  ASSERT_TRUE(copy.IsValid());
  EXPECT_EQ(copy.GetData()->length, 64 * 64 * 4);
}

// Hand-built BMP: 54-byte header, optional colour table, rows.
Bytes MakeBMP(int w, int h, int bits, const Bytes& table, const Bytes& rows) {
  Bytes f(54);
  f[0] = 'B';
  f[1] = 'M';
  PutLE32(&f[2], uint32_t(54 + table.size() + rows.size()));
  PutLE32(&f[10], uint32_t(54 + table.size()));
  // The info header takes 40 bytes after the 14-byte file header, hence 54. Fields not set stay
  // zero, among them compression, which means plain rows.
  PutLE32(&f[14], 40);
  PutLE32(&f[18], uint32_t(w));
  PutLE32(&f[22], uint32_t(h));
  PutLE16(&f[26], 1);
  PutLE16(&f[28], uint16_t(bits));
  f.insert(f.end(), table.begin(), table.end());
  // Rows go in as given: the caller pads each to a multiple of four bytes and, for a positive
  // height, puts the bottom row first.
  f.insert(f.end(), rows.begin(), rows.end());
  return f;
}

Bytes Row(TBitmap& b, int y) {
  void* row = nullptr;
  int stride = 0;
  b.LockBits(y, &row, &stride);
  // The whole stride is returned, so padding bytes take part in the comparisons.
  return Bytes(static_cast<uint8_t*>(row), static_cast<uint8_t*>(row) + stride);
}

TEST(BMP, WriterAndReaderAgreeOnLayoutAndPadding) {
  // 3 x 2 RGBA source; the file holds bytes 0, 1, 2 as blue, green, red,
  // bottom row first, rows padded to 12 bytes.
  Bytes src;
  // Every byte names its pixel and channel: pixel 4 is 40, 41, 42. The alpha of 99 must not turn
  // up in the 24-bit file.
  for (int i = 0; i < 6; ++i)
    for (int c = 0; c < 4; ++c) src.push_back(uint8_t(c == 3 ? 99 : 10 * i + c));
  int length = 0;
  unsigned char* file = CreateBMP(src.data(), 3, 2, &length, 4);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(length, 54 + 12 * 2);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[28], 24);
  EXPECT_EQ(Bytes(file + 54, file + 66), (Bytes{30, 31, 32, 40, 41, 42, 50, 51, 52, 0, 0, 0}));  // bottom row

  TBitmap b;
  ASSERT_TRUE(b.LoadFromMemory(file, length));
  EXPECT_EQ(b.GetPixelFormat(), kPixelFormat24);
  EXPECT_EQ(b.GetWidth(), 3);
  EXPECT_EQ(b.GetHeight(), 2);
  EXPECT_EQ(Row(b, 0), (Bytes{0, 1, 2, 10, 11, 12, 20, 21, 22, 0, 0, 0}));  // top row first
  CBitmap32 opaque(&b, false, false);
  // Bytes 0 to 2 keep their order through writing, reading and conversion; no step swaps red and
  // blue.
  EXPECT_EQ(Pixel(opaque, 2, 1), (Bytes{50, 51, 52, 255}));
  MEM_FREE(file);
}

TEST(BMP, EightBitImagesBecome32BitFromTheColourTable) {
  const Bytes table = {10, 20, 30, 0, 40, 50, 60, 0};  // two entries: blue, green, red, spare
  // Three indices and one padding byte a row.
  const Bytes rows = {0, 1, 7, 0, /* bottom */ 1, 0, 0, 0 /* top */};
  const Bytes file = MakeBMP(3, 2, 8, table, rows);
  TBitmap b;
  ASSERT_TRUE(b.LoadFromMemory(file.data(), int(file.size())));
  EXPECT_EQ(b.GetPixelFormat(), kPixelFormat32);
  EXPECT_EQ(Row(b, 0), (Bytes{40, 50, 60, 255, 10, 20, 30, 255, 10, 20, 30, 255}));
  // An index without a table entry becomes opaque black instead of reading the pixel bytes that
  // follow the table.
  EXPECT_EQ(Row(b, 1), (Bytes{10, 20, 30, 255, 40, 50, 60, 255, 0, 0, 0, 255}));  // index 7: past the table
}

TEST(BMP, TopDownFilesAreNotFlipped) {
  Bytes file = MakeBMP(1, 2, 32, {}, {1, 2, 3, 4, 5, 6, 7, 8});
  // A negative height marks rows stored top first; the bitmap reports it as 2 and row 0 is the
  // file's first.
  PutLE32(&file[22], uint32_t(-2));
  TBitmap b;
  ASSERT_TRUE(b.LoadFromMemory(file.data(), int(file.size())));
  EXPECT_EQ(b.GetHeight(), 2);
  EXPECT_EQ(Row(b, 0), (Bytes{1, 2, 3, 4}));
}

TEST(BMP, MalformedFilesLeaveTheBitmapEmpty) {
  const Bytes good = MakeBMP(2, 2, 24, {}, Bytes(16, 5));
  std::vector<std::pair<const char*, Bytes>> cases;
  // The cuts fall inside the magic, right after it, inside the headers, one byte short of their
  // end, right at their end, and one byte before the last pixel byte.
  for (size_t cut : {size_t(1), size_t(2), size_t(30), size_t(53), size_t(54), good.size() - 1})
    cases.emplace_back("truncated", Bytes(good.begin(), good.begin() + long(cut)));
  Bytes magic = good;
  magic[0] = 'X';
  cases.emplace_back("wrong magic", magic);
  Bytes offset = good;
  // Adding the 16 pixel bytes to this offset would overflow a signed 32-bit sum, so a bounds check
  // must not rely on one.
  PutLE32(&offset[10], 0x7FFFFFF0);
  cases.emplace_back("pixel offset past the end", offset);
  Bytes inHeader = good;
  PutLE32(&inHeader[10], 20);
  cases.emplace_back("pixel offset inside the header", inHeader);
  Bytes huge = good;
  // Needs 300,000 bytes a row and 30,000,000,000 in all, more than 32 bits can count.
  PutLE32(&huge[18], 100000);
  PutLE32(&huge[22], 100000);
  cases.emplace_back("huge size", huge);
  Bytes bits = good;
  PutLE16(&bits[28], 7);
  cases.emplace_back("bit count", bits);
  Bytes info = good;
  PutLE32(&info[14], 12);
  cases.emplace_back("old info header", info);
  for (auto& [what, file] : cases) {
    TBitmap b;
    EXPECT_FALSE(b.LoadFromMemory(file.data(), int(file.size()))) << what;
    // Converting the empty bitmap still gives a data block to read, of length 0.
    EXPECT_EQ(CBitmap32(&b, false, false).GetData()->length, 0) << what;
  }
  // The unaltered file loads, so each refusal above comes from its one change.
  TBitmap ok;
  EXPECT_TRUE(ok.LoadFromMemory(good.data(), int(good.size())));
}

}  // namespace
