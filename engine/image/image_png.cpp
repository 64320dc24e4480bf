// image_png.cpp -- PNG decoding from memory through libpng: every read is
// bounded by the given length, libpng errors unwind to the decoder and
// become a failure, and any PNG (palette, grey, 16-bit, interlaced) comes out
// as 8-bit RGBA.
#include "engine/image/image_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/image/image_limits.h"
#include "engine/image/image_scale.h"

int g_TextureScale = 1;

namespace {

// One decode: the source bytes, the read position, the libpng structures and
// the pixels. The global slot is one of these; the header reader uses its own.
struct qxPNGFile {
  bool error;
  const uint8_t* data;
  size_t length;
  size_t position;
  int width;
  int height;
  png_structp png;
  png_infop info;
  png_infop endInfo;
  uint8_t* pixels;
  bool ownsPixels;
  png_bytep* rows;
  int64_t maxPixels;  // 0 for kImageMaxPixels
};

qxPNGFile* g_pPNGFile = nullptr;

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Copies the next bytes of the PNG; asking for more than is left is an
// error, so a truncated file can never make libpng read past the data.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* f = static_cast<qxPNGFile*>(png_get_io_ptr(png));
  if (count > f->length - f->position) png_error(png, "read past the end of the PNG data");
  memcpy(out, f->data + f->position, count);
  f->position += count;
}

// libpng must not print or return from an error: mark it and unwind.
void OnError(png_structp png, png_const_charp) {
  auto* f = static_cast<qxPNGFile*>(png_get_error_ptr(png));
  if (f) f->error = true;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReleaseStructures(qxPNGFile* f) {
  if (f->png) png_destroy_read_struct(&f->png, f->info ? &f->info : nullptr, f->endInfo ? &f->endInfo : nullptr);
  f->png = nullptr;
  f->info = nullptr;
  f->endInfo = nullptr;
  MEM_FREE(f->rows);
  f->rows = nullptr;
}

void Release(qxPNGFile* f) {
  ReleaseStructures(f);
  if (f->ownsPixels) MEM_FREE(f->pixels);
  f->pixels = nullptr;
}

// Opens the PNG and sets the transforms that turn every kind of PNG into
// 8-bit RGBA rows. Must be called inside the setjmp of Decode.
void ReadHeaderAndSetTransforms(qxPNGFile* f) {
  png_structp png = f->png;
  png_infop info = f->info;
  png_set_read_fn(png, f, ReadFromMemory);
  f->position = 8;
  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, kImageMaxSide, kImageMaxSide);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
  if (!Image_CheckSize(width, height, f->maxPixels > 0 ? f->maxPixels : kImageMaxPixels))
    png_error(png, "image too large");

  if (depth == 16) png_set_scale_16(png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (hasTransparency) png_set_tRNS_to_alpha(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (!(colourType & PNG_COLOR_MASK_ALPHA) && !hasTransparency) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
  png_read_update_info(png, info);

  if (png_get_rowbytes(png, info) != size_t{width} * 4) png_error(png, "unexpected row layout");
  f->width = static_cast<int>(width);
  f->height = static_cast<int>(height);
}

// Reads the header, and unless headerOnly the whole image into dest (or a
// buffer of the record's own when dest is null). False on any failure, with
// the record's structures still to be released by the caller.
bool Decode(qxPNGFile* f, bool headerOnly, uint8_t* dest) {
  if (f->length < 8 || memcmp(f->data, kSignature, 8) != 0) {
    dbg_csol->Output("Not a PNG\n");
    return false;
  }
  f->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, f, OnError, OnWarning);
  if (!f->png) return false;
  f->info = png_create_info_struct(f->png);
  f->endInfo = png_create_info_struct(f->png);
  if (!f->info || !f->endInfo) return false;
  if (setjmp(png_jmpbuf(f->png))) {
    f->error = true;
    return false;
  }
  ReadHeaderAndSetTransforms(f);
  if (headerOnly) return true;

  const size_t rowBytes = size_t(f->width) * 4;
  if (dest) {
    f->pixels = dest;
    f->ownsPixels = false;
  } else {
    f->pixels = static_cast<uint8_t*>(MEM_ALLOC(rowBytes * f->height));
    f->ownsPixels = true;
    if (!f->pixels) png_error(f->png, "out of memory");
  }
  f->rows = static_cast<png_bytep*>(MEM_ALLOC(sizeof(png_bytep) * f->height));
  if (!f->rows) png_error(f->png, "out of memory");
  for (int y = 0; y < f->height; ++y) f->rows[y] = f->pixels + rowBytes * y;
  png_read_image(f->png, f->rows);
  return true;
}

// Halves the slot's image in place as often as the texture scale asks.
void ApplyTextureScale(qxPNGFile* f) {
  int scale = g_TextureScale;
  while (scale >= 2 && f->width >= 2 && f->height >= 2) {
    const int w = f->width / 2, h = f->height / 2;
    auto* px = reinterpret_cast<unsigned*>(f->pixels);
    HalfTextureRGBA(w, h, px, f->width, f->height, px);
    f->width = w;
    f->height = h;
    const bool again = scale >= 4;
    scale /= 2;
    if (!again) break;
  }
}

// Decodes the whole image into dest (or a block of the record's own) and
// scales it when asked; false, with the record released and the failure on
// the debug console, when it does not decode.
bool DecodeWhole(qxPNGFile* f, uint8_t* dest, bool mayScale) {
  const bool ok = Decode(f, false, dest);
  ReleaseStructures(f);
  if (!ok) {
    if (f->error) dbg_csol->Output("ReadPNG :: a PNG error occured\n");
    Release(f);
    return false;
  }
  if (mayScale) ApplyTextureScale(f);
  return true;
}

unsigned char* ReadIntoSlot(void* data, int length, int* w, int* h, uint8_t* dest, bool mayScale) {
  if (!g_pPNGFile) {
    auto* f = static_cast<qxPNGFile*>(MEM_ALLOC_CLEAR(sizeof(qxPNGFile)));
    if (!f) {
      *w = *h = -1;
      return nullptr;
    }
    f->data = static_cast<const uint8_t*>(data);
    f->length = data && length > 0 ? size_t(length) : 0;
    if (!DecodeWhole(f, dest, mayScale)) {
      MEM_FREE(f);
      *w = *h = -1;
      return nullptr;
    }
    g_pPNGFile = f;
  }
  *w = g_pPNGFile->width;
  *h = g_pPNGFile->height;
  return g_pPNGFile->pixels;
}

}  // namespace

unsigned char* ReadPNGFile(void* data, int length, int* w, int* h, bool mayScale) {
  return ReadIntoSlot(data, length, w, h, nullptr, mayScale);
}

unsigned char* ReadPNGFilePreallocated(void* data, int length, int* w, int* h, void* pixels, bool mayScale) {
  if (!pixels) {
    *w = *h = -1;
    return nullptr;
  }
  return ReadIntoSlot(data, length, w, h, static_cast<uint8_t*>(pixels), mayScale);
}

unsigned char* ReadPNGFileWithin(const void* data, int length, int64_t maxPixels, int* w, int* h, bool mayScale) {
  qxPNGFile f{};
  f.data = static_cast<const uint8_t*>(data);
  f.length = data && length > 0 ? size_t(length) : 0;
  f.maxPixels = maxPixels;
  if (!DecodeWhole(&f, nullptr, mayScale)) {
    *w = *h = -1;
    return nullptr;
  }
  *w = f.width;
  *h = f.height;
  return f.pixels;
}

bool ReadPNGFileHeader(void* data, int length, int* w, int* h, bool mayScale) {
  qxPNGFile f{};
  f.data = static_cast<const uint8_t*>(data);
  f.length = data && length > 0 ? size_t(length) : 0;
  const bool ok = Decode(&f, true, nullptr);
  Release(&f);
  if (!ok) {
    if (f.error) dbg_csol->Output("ReadPNG :: a PNG error occured\n");
    *w = *h = -1;
    return false;
  }
  const int scale = mayScale && g_TextureScale > 1 ? g_TextureScale : 1;
  *w = f.width / scale;
  *h = f.height / scale;
  return true;
}

void FreePNGFile() {
  if (!g_pPNGFile) return;
  Release(g_pPNGFile);
  MEM_FREE(g_pPNGFile);
  g_pPNGFile = nullptr;
}
