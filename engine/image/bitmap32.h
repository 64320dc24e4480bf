// bitmap32.h -- the engine's CPU-side image: 32-bit pixels with red, green,
// blue, alpha in bytes 0 to 3, rows top to bottom with no gap between rows.
#pragma once

#include <cstdint>

class CStream;
class IBitmap;

// The pixel block: length in bytes (width x height x 4) and the pixels.
struct Bitmap32Pixels {
  int32_t length;
  uint8_t* data;
};

// {left, top, right, bottom} in pixels.
struct Bitmap32Rect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

class CBitmap32 {
 public:
  // A copy; an invalid source gives an invalid copy of its size.
  explicit CBitmap32(CBitmap32* src);
  // A copy of a rectangle that lies inside a valid source, else invalid.
  CBitmap32(CBitmap32* src, int x, int y, int w, int h);
  // max(w, 1) x max(h, 1) pixels of the 0x00BBGGRR colour, alpha 255.
  CBitmap32(int w, int h, unsigned colour);
  // A gradient from c1 to c2 of the given kind (0 horizontal, 1 vertical,
  // 2 rectangle, 3 ellipse, 4 double horizontal, 5 double vertical).
  CBitmap32(int w, int h, unsigned c1, unsigned c2, int kind);
  // An opaque copy of a 24- or 32-bit bitmap.
  CBitmap32(IBitmap* bitmap, bool removeBackground, bool smooth);
  // A copy of a 32-bit bitmap keeping its alpha.
  CBitmap32(IBitmap* bitmap, bool removeBackground, bool smooth, int);
  // The alpha-keeping copy when keepAlpha, else the opaque copy.
  CBitmap32(IBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha);
  // The opaque copy (the first argument has no effect).
  CBitmap32(int, IBitmap* bitmap, bool removeBackground, bool smooth);
  // The stream form: version 800 (width, height, a plain sub-stream of the
  // pixels) or 540 (a valid flag, then width, height and a compressed
  // sub-stream). Any other version, or pixels that do not fill the size,
  // give an invalid bitmap of size 0 (engine/data/bitmap32_stream.cpp).
  explicit CBitmap32(CStream* stream);
  // Takes over w x h RGBA pixels of the memory manager (a decoded image, no
  // copy made): made opaque unless keepAlpha, then with the background
  // removed (and the edges smoothed) when asked, as the conversions from a
  // bitmap do. Invalid, with the block freed, for a size it cannot hold.
  static CBitmap32* FromPixels(uint8_t* pixels, int w, int h, bool removeBackground, bool smooth, bool keepAlpha);
  virtual ~CBitmap32();
  CBitmap32(const CBitmap32&) = delete;
  CBitmap32& operator=(const CBitmap32&) = delete;

  // Takes the other's valid flag, size and a copy of its pixels.
  void Assign(CBitmap32* other);
  // Makes every pixel of the bottom-left pixel's colour transparent.
  void RemoveBackground();
  // Gives transparent pixels the colour of a visible neighbour.
  void ImproveBoundary();
  // Lowers the alpha of pixels next to transparent ones.
  void SmoothEdges();
  void SetAlpha(int a);
  // Caps each alpha by the other bitmap's intensity over the common area.
  void SetAlphaFromBitmap(CBitmap32* other);
  // Nearest-neighbour resize.
  void Stretch(int w, int h);
  // The box of visible pixels; the caller frees it with MEM_FREE.
  Bitmap32Rect* BoundingBox();
  // New bitmaps of the same size with 24-bit (bytes 0, 1, 2) or 32-bit
  // pixels; null for an invalid bitmap.
  IBitmap* CreateBitmap24();
  IBitmap* CreateBitmap32();
  // Writes the stream form, version 540; true.
  // Defined in engine/data/bitmap32_stream.cpp: streams belong to data, above image.
  bool SaveToStream(CStream* stream);
  // Writes an 8-bit RGBA PNG to the path as given; true on success.
  bool SaveToFile(const char* path);
  void __Free();

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  Bitmap32Pixels* GetData() { return &m_pixels; }
  bool IsValid() const { return m_valid; }

 private:
  CBitmap32() = default;
  bool Allocate(int w, int h);
  void CopyFromBitmap(IBitmap* bitmap, bool keepAlpha, bool removeBackground, bool smooth);
  void RemoveBackgroundIf(bool removeBackground, bool smooth);

  bool m_valid = false;
  int32_t m_width = 0;
  int32_t m_height = 0;
  Bitmap32Pixels m_pixels{0, nullptr};
};

namespace Graphics_Bitmap32 {
// Each colour byte a x (1 - t) + b x t rounded to nearest, ties to even;
// top byte 0.
unsigned Color_Merge(unsigned a, unsigned b, double t);
}  // namespace Graphics_Bitmap32
