// bitmap.cpp -- the in-memory DIB bitmap, its BMP reader and the image
// loader over decoded RGBA pixels.
#include "engine/core/byte_order.h"
#include "engine/image/bitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/image/image_limits.h"

namespace {

// DIB header offsets (the BMP file's, less its 2 magic bytes).
constexpr int kFileSize = 0;
constexpr int kPixelOffset = 8;
// Counted from the start of the block in buffers the engine writes and in blocks given to SetDIB.
// A header copied from a file still counts the magic bytes here, which is why ReadDIB and Setup
// subtract 2.
constexpr int kInfoSize = 12;
constexpr int kWidth = 16;
constexpr int kHeight = 20;
constexpr int kPlanes = 24;
constexpr int kBits = 26;

// The header the engine writes before its own rows, which start at +52.
void WriteEngineHeader(uint8_t* dib, int length, int w, int h, int bits) {
  memset(dib, 0, kDIBHeaderSize);
  // The size field counts the 2 magic bytes that the block itself does not hold.
  WriteU32(dib + kFileSize, uint32_t(length) + 2);
  WriteU32(dib + kPixelOffset, kDIBHeaderSize);
  WriteU32(dib + kInfoSize, 40);
  WriteU32(dib + kWidth, uint32_t(w));
  WriteU32(dib + kHeight, uint32_t(h));
  WriteU16(dib + kPlanes, 1);
  WriteU16(dib + kBits, uint16_t(bits));
}

int BitsOf(TPixelFormat format) {
  // Entry 0 is a filler so that the enum values 1 to 7 index directly. The range test sends any
  // other value to 32, matching the default case in StrideOf.
  static constexpr int kBitsOf[8] = {32, 1, 4, 8, 15, 16, 24, 32};
  return format >= 1 && format <= 7 ? kBitsOf[format] : 32;
}

// Bytes per row without padding: a 24-bit row of 3 pixels gives 9. Rows read from a BMP file are
// padded to 4 bytes (12 for the same row), so ReadDIB sets m_stride itself and does not call this.
int StrideOf(TPixelFormat format, int w) {
  switch (format) {
    case kPixelFormat1: return w / 8;
    case kPixelFormat4: return w / 2;
    case kPixelFormat8: return w;
    case kPixelFormat15:
    case kPixelFormat16: return 2 * w;
    case kPixelFormat24: return 3 * w;
    default: return 4 * w;
  }
}

}  // namespace

TPixelFormat GetTPixelFormat(int bits) {
  switch (bits) {
    case 1: return kPixelFormat1;
    case 4: return kPixelFormat4;
    case 8: return kPixelFormat8;
    case 15: return kPixelFormat15;
    case 16: return kPixelFormat16;
    case 24: return kPixelFormat24;
    default: return kPixelFormat32;
  }
}

// The caller owns the result and can delete it through the interface, whose destructor is virtual.
IBitmap* IBitmap::Create() { return new TBitmap(); }

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() { MEM_FREE(m_dib); }

// Drops the pixels but keeps width, height, format and stride, so a later LockBits makes a zeroed
// buffer of the same size.
void TBitmap::Clear() {
  MEM_FREE(m_dib);
  m_dib = nullptr;
  m_bits = nullptr;
  m_length = 0;
  ++m_changes;
}

// A buffer that no longer holds the rows the new size or format needs is
// dropped, so LockBits never answers rows shorter than the stride promises.
static bool RowsFit(const uint8_t* dib, const uint8_t* bits, int length, int stride, int h) {
  // The rows may start past the header, so their offset counts against the length too. The 64-bit
  // product keeps a large stride times height from wrapping.
  return dib && bits && (bits - dib) + int64_t{stride} * h <= length;
}

void TBitmap::SetWidth(int w) {
  m_width = w;
  m_stride = StrideOf(m_format, w);
  // Must follow the new stride, because the test asks whether the old buffer can hold rows of the
  // new length. Pixels that still fit are kept as raw bytes and are not rearranged for the new
  // width.
  if (m_dib && !RowsFit(m_dib, m_bits, m_length, m_stride, m_height)) Clear();
  // Clear has already counted once if the buffer was dropped, so one call can add 2. The counter
  // tells that something changed, not how many changes there were.
  ++m_changes;
}

void TBitmap::SetHeight(int h) {
  m_height = h;
  m_stride = StrideOf(m_format, m_width);
  if (m_dib && !RowsFit(m_dib, m_bits, m_length, m_stride, m_height)) Clear();
  ++m_changes;
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  m_format = format;
  m_stride = StrideOf(m_format, m_width);
  if (m_dib && !RowsFit(m_dib, m_bits, m_length, m_stride, m_height)) Clear();
  ++m_changes;
}

void TBitmap::Create() { m_stride = StrideOf(m_format, m_width); }

// The buffer is made on first use from the current size and format, so set those before locking.
// The row number is not checked against the height; it must name a row of the bitmap for *out to
// be usable.
void* TBitmap::LockBits(int row, void** out, int* stride) {
  if (!m_dib) {
    // Negative sizes count as 0 and leave a block with just the header. A 24-bit bitmap of 10 x 4
    // needs 4 * 30 + 52 = 172 bytes.
    const int64_t length = int64_t{std::max(m_height, 0)} * std::max(m_stride, 0) + kDIBHeaderSize;
    if (length > INT_MAX) return nullptr;
    m_dib = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(size_t(length)));
    if (!m_dib) return nullptr;
    m_length = int(length);
    WriteEngineHeader(m_dib, m_length, m_width, m_height, BitsOf(m_format));
    m_bits = m_dib + kDIBHeaderSize;
  }
  if (out) *out = m_bits + int64_t{row} * m_stride;
  if (stride) *stride = m_stride;
  // This is row 0 whatever row was asked for; the requested row comes back through out.
  return m_bits;
}

void TBitmap::FromBitmap(IBitmap* src) {
  // Clear below would free the very pixels to be copied.
  if (src == this) return;
  Clear();
  if (!src) return;
  m_width = src->GetWidth();
  m_height = src->GetHeight();
  m_format = src->GetPixelFormat();
  m_stride = StrideOf(m_format, m_width);
  auto* other = dynamic_cast<TBitmap*>(src);
  // Size and format are taken over by now, so a source without pixels gives a bitmap of its size
  // whose buffer LockBits makes later.
  if (!other || !other->m_dib) return;
  m_dib = static_cast<uint8_t*>(MEM_ALLOC(size_t(other->m_length)));
  if (!m_dib) return;
  memcpy(m_dib, other->m_dib, size_t(other->m_length));
  m_length = other->m_length;
  // The source's stride, not one recomputed from the header: rows read from
  // a file are padded to 4 bytes.
  m_stride = other->m_stride;
  // Keeps the rows at the same distance from the block's start as in the source, since file
  // headers and colour tables can push them past 52.
  m_bits = m_dib + (other->m_bits - other->m_dib);
}

// Ownership of dib passes in on every path: it is either kept or freed here, so the caller must
// not touch it after the call. It has to come from the memory manager.
void TBitmap::SetDIB(uint8_t* dib, int length) {
  Clear();
  if (!dib) return;
  // The header fields can be read only once the block is known to hold a whole header.
  if (length < kDIBHeaderSize) {
    MEM_FREE(dib);
    return;
  }
  const int64_t offset = ReadU32(dib + kPixelOffset);
  const int64_t w = int32_t(ReadU32(dib + kWidth)), h = int32_t(ReadU32(dib + kHeight));
  // A 2 x 2 image with its rows at 52 needs 52 + 16 = 68 bytes. The bit count in the header is not
  // looked at: the rows are taken as 32-bit.
  if (w < 0 || h < 0 || offset < kDIBHeaderSize || offset + w * h * 4 > length) {
    MEM_FREE(dib);
    return;
  }
  m_dib = dib;
  m_length = length;
  m_bits = dib + offset;
  m_width = int(w);
  m_height = int(h);
  m_format = kPixelFormat32;
  m_stride = int(4 * w);
}

void TBitmap::Setup() {
  if (!m_dib) return;
  const int64_t offset = int64_t{ReadU32(m_dib + kPixelOffset)} - 2;
  const int w = int32_t(ReadU32(m_dib + kWidth)), h = int32_t(ReadU32(m_dib + kHeight));
  const TPixelFormat format = GetTPixelFormat(ReadU16(m_dib + kBits));
  const int stride = StrideOf(format, w);
  // Tested before any field is assigned, so a header that does not fit the buffer leaves the
  // bitmap as it was.
  if (w < 0 || h < 0 || offset < kDIBHeaderSize || offset + int64_t{stride} * h > m_length) return;
  m_width = w;
  m_height = h;
  m_format = format;
  m_stride = stride;
  m_bits = m_dib + offset;
}

bool TBitmap::LoadFromMemory(const void* data, int length) {
  Clear();
  if (!data || length < 2) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (ReadU16(bytes) != 19778) return false;  // "BM"
  // Past the magic bytes the header offsets at the top apply: the width, at byte 18 of a file, is
  // at 16 here.
  return ReadDIB(bytes + 2, length - 2);
}

bool TBitmap::ReadDIB(const uint8_t* data, int length) {
  Clear();
  // The file's header must be whole, its size sane, and its rows (each
  // padded to 4 bytes) must lie inside the data after the header.
  if (!data || length < kDIBHeaderSize) return false;
  const int64_t infoSize = ReadU32(data + kInfoSize);
  const int64_t rowsAt = int64_t{ReadU32(data + kPixelOffset)} - 2;
  const int64_t w = int32_t(ReadU32(data + kWidth));
  int64_t h = int32_t(ReadU32(data + kHeight));
  const int bits = ReadU16(data + kBits);
  // In a BMP a negative height means the rows are stored top first, so they need no flipping.
  const bool topDown = h < 0;
  if (topDown) h = -h;
  if (infoSize < 40 || !Image_SizeAcceptable(w, h)) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  // Rounds the row's bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) /
  // 32 = 3 words, 12 bytes.
  const int64_t stride = (w * bits + 31) / 32 * 4;
  // The first half keeps the rows from overlapping the header. It also makes rowsAt at least 52
  // and the colour-table size below not negative.
  if (rowsAt < kInfoSize + infoSize || rowsAt + stride * h > length) return false;

  auto* dib = static_cast<uint8_t*>(MEM_ALLOC(size_t(length)));
  if (!dib) return false;
  // The flip works in place and the caller's data is const, so it runs on a copy.
  memcpy(dib, data, size_t(length));
  uint8_t* rows = dib + rowsAt;
  if (!topDown) {
    // Swaps rows from both ends towards the middle; with 3 rows, 0 and 2 change places and row 1
    // stays.
    for (int64_t top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
      std::swap_ranges(rows + top * stride, rows + (top + 1) * stride, rows + bottom * stride);
  }
  // The rows are top first now, whichever way they came, so the height is stored positive; Setup
  // rejects a negative one.
  WriteU32(dib + kHeight, uint32_t(h));

  if (bits != 8) {
    m_dib = dib;
    m_length = length;
    m_bits = rows;
    m_format = GetTPixelFormat(bits);
  } else {
    // Indices select 4-byte colour-table entries (blue, green, red, spare);
    // an index past the table the file holds gives opaque black.
    const int64_t tableAt = kInfoSize + infoSize;
    // The table is taken to fill the gap between header and rows: rows at 116 after a table at 52
    // give 64 / 4 = 16 entries, so index 16 and up turn black.
    const int64_t entries = std::min<int64_t>(256, (rowsAt - tableAt) / 4);
    const int64_t newLength = kDIBHeaderSize + w * h * 4;
    if (newLength > INT_MAX) {
      MEM_FREE(dib);
      return false;
    }
    auto* converted = static_cast<uint8_t*>(MEM_ALLOC(size_t(newLength)));
    if (!converted) {
      MEM_FREE(dib);
      return false;
    }
    // The size fields are already right in the copied header, as the height was corrected above;
    // only file size, pixel offset and bit count differ.
    memcpy(converted, dib, kDIBHeaderSize);
    WriteU32(converted + kFileSize, uint32_t(newLength) + 2);
    WriteU32(converted + kPixelOffset, kDIBHeaderSize);
    WriteU16(converted + kBits, 32);
    const uint8_t* table = dib + tableAt;
    uint8_t* out = converted + kDIBHeaderSize;
    for (int64_t y = 0; y < h; ++y) {
      const uint8_t* in = rows + y * stride;
      for (int64_t x = 0; x < w; ++x, out += 4) {
        const int index = in[x];
        if (index < entries) {
          out[0] = table[index * 4];
          out[1] = table[index * 4 + 1];
          out[2] = table[index * 4 + 2];
        } else {
          out[0] = out[1] = out[2] = 0;
        }
        out[3] = 255;
      }
    }
    MEM_FREE(dib);
    m_dib = converted;
    m_length = int(newLength);
    m_bits = converted + kDIBHeaderSize;
    m_format = kPixelFormat32;
  }
  m_width = int(w);
  m_height = int(h);
  // Converted rows have no padding, while rows kept from the file have the padded length.
  m_stride = bits == 8 ? int(4 * w) : int(stride);
  ++m_changes;
  return true;
}

IBitmapLoader* IBitmapLoader::Create(const void* pixels, int w, int h) {
  auto* loader = new BitmapLoader();
  // The result is not passed on: when the pixels cannot be held, the loader has no frames and
  // Create(0) answers null.
  loader->SetPixels(pixels, w, h);
  return loader;
}

IBitmapLoader* IBitmapLoader::Create(const char*) { return new BitmapLoader(); }

IBitmapLoader* IBitmapLoader::Create(const void*, int) { return new BitmapLoader(); }

BitmapLoader::~BitmapLoader() { MEM_FREE(m_dib); }

// The new block is complete before the old one is freed, so a failed call leaves an earlier frame
// in place.
bool BitmapLoader::SetPixels(const void* pixels, int w, int h) {
  if (!pixels || w <= 0 || h <= 0) return false;
  const int64_t length = kDIBHeaderSize + int64_t{w} * h * 4;
  if (length > INT_MAX) return false;
  auto* dib = static_cast<uint8_t*>(MEM_ALLOC(size_t(length)));
  if (!dib) return false;
  WriteEngineHeader(dib, int(length), w, h, 32);
  memcpy(dib + kDIBHeaderSize, pixels, size_t(length) - kDIBHeaderSize);
  MEM_FREE(m_dib);
  m_dib = dib;
  m_length = int(length);
  m_frameCount = 1;
  return true;
}

// Each call makes its own copy, so the bitmap stays usable after the loader is deleted.
IBitmap* BitmapLoader::Create(int frame) {
  if (frame < 0 || frame >= m_frameCount || !m_dib) return nullptr;
  auto* copy = static_cast<uint8_t*>(MEM_ALLOC(size_t(m_length)));
  if (!copy) return nullptr;
  memcpy(copy, m_dib, size_t(m_length));
  auto* bitmap = new TBitmap();
  // SetDIB takes over the copy. Its checks pass because SetPixels wrote a matching header: rows at
  // 52 and w * h * 4 bytes after them.
  bitmap->SetDIB(copy, m_length);
  return bitmap;
}
