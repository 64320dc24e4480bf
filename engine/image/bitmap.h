// bitmap.h -- the platform bitmap layer: the bitmap interface with its
// in-memory DIB implementation (a BMP file without its "BM" magic), and the
// image loader that hands out bitmaps made from decoded RGBA pixels.
#pragma once

#include <cstdint>

// Pixel format of a bitmap, by bits per pixel.
enum TPixelFormat : int {
  kPixelFormat1 = 1,
  kPixelFormat4 = 2,
  kPixelFormat8 = 3,
  kPixelFormat15 = 4,
  kPixelFormat16 = 5,
  kPixelFormat24 = 6,
  kPixelFormat32 = 7,
};

// 1, 4, 8, 15, 16, 24 bits give formats 1 to 6, anything else 7.
TPixelFormat GetTPixelFormat(int bits);

// Size of the DIB header the engine writes before its own pixel rows.
constexpr int kDIBHeaderSize = 52;

class IBitmap {
 public:
  // A new empty bitmap (32-bit, size 0).
  static IBitmap* Create();

  virtual ~IBitmap() = default;
  // Fills the bitmap from a whole BMP file in memory; anything that is not
  // a readable BMP leaves it empty. False when it is left empty.
  virtual bool LoadFromMemory(const void* data, int length) = 0;
  virtual void SetWidth(int w) = 0;
  virtual int GetWidth() = 0;
  virtual void SetHeight(int h) = 0;
  virtual int GetHeight() = 0;
  virtual void SetPixelFormat(TPixelFormat format) = 0;
  virtual TPixelFormat GetPixelFormat() = 0;
  // Answers the first pixel row (top row) and sets *out to row `row` and
  // *stride to the bytes per row; a bitmap without pixels gets a zeroed
  // buffer first. Null when no buffer can be made.
  virtual void* LockBits(int row, void** out, int* stride) = 0;
  virtual void UnlockBits(void* bits) = 0;
  virtual void FromBitmap(IBitmap* src) = 0;
  virtual void Clear() = 0;
  virtual void* GetNative() = 0;
  // Takes over a 32-bit DIB block of the memory manager (header, then rows
  // at the header's pixel offset); a block that does not hold its pixels is
  // freed and the bitmap left empty.
  virtual void SetDIB(uint8_t* dib, int length) = 0;
};

class TBitmap final : public IBitmap {
 public:
  TBitmap();
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  bool LoadFromMemory(const void* data, int length) override;
  void SetWidth(int w) override;
  int GetWidth() override { return m_width; }
  void SetHeight(int h) override;
  int GetHeight() override { return m_height; }
  void SetPixelFormat(TPixelFormat format) override;
  TPixelFormat GetPixelFormat() override { return m_format; }
  void* LockBits(int row, void** out, int* stride) override;
  void UnlockBits(void*) override {}
  void FromBitmap(IBitmap* src) override;
  void Clear() override;
  void* GetNative() override { return m_native; }
  void SetDIB(uint8_t* dib, int length) override;

  // Recomputes the stride from the width and format.
  void Create();
  // Re-reads size and format from the buffer's header; rows at the header's
  // file pixel offset (which counts the 2 magic bytes).
  void Setup();
  // Reads a BMP file's bytes after its "BM" magic: rows flipped top first,
  // 8-bit images converted to 32-bit blue, green, red, 255. False (and the
  // bitmap empty) for data that does not hold the image its header declares.
  bool ReadDIB(const uint8_t* data, int length);

  int GetStride() const { return m_stride; }
  int GetChangeCount() const { return m_changes; }

 private:
  uint8_t* m_dib = nullptr;
  void* m_native = nullptr;
  uint8_t* m_bits = nullptr;
  int m_length = 0;
  TPixelFormat m_format = kPixelFormat32;
  int m_width = 0;
  int m_height = 0;
  int m_stride = 0;
  [[maybe_unused]] int m_spare = -1;
  int m_changes = -1;
};

class IBitmapLoader {
 public:
  // A loader with one frame: a 32-bit DIB copied from w x h RGBA pixels.
  static IBitmapLoader* Create(const void* pixels, int w, int h);
  // Loaders with no frames: files are decoded through the image codecs.
  static IBitmapLoader* Create(const char* file);
  static IBitmapLoader* Create(const void* data, int length);

  virtual ~IBitmapLoader() = default;
  virtual bool Animated() = 0;
  virtual int GetFrameCount() = 0;
  // A new 32-bit bitmap owning a copy of the frame; null for a frame
  // outside the loader.
  virtual IBitmap* Create(int frame) = 0;
};

class BitmapLoader final : public IBitmapLoader {
 public:
  BitmapLoader() = default;
  ~BitmapLoader() override;
  BitmapLoader(const BitmapLoader&) = delete;
  BitmapLoader& operator=(const BitmapLoader&) = delete;

  bool Animated() override { return false; }
  int GetFrameCount() override { return m_frameCount; }
  IBitmap* Create(int frame) override;

  // Makes the one frame from RGBA pixels; false when they cannot be held.
  bool SetPixels(const void* pixels, int w, int h);

 private:
  uint8_t* m_dib = nullptr;
  int m_length = 0;
  int m_frameCount = 0;
  [[maybe_unused]] int m_unused0 = 0;
  [[maybe_unused]] int m_unused1 = 1;
};
