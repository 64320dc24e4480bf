// image_gif.cpp -- GIF decoding through giflib's record reader: reads up to
// the first image only, with every read bounded by the data's length and
// the declared sizes checked before allocating.
#include "engine/image/image_gif.h"

#include <gif_lib.h>

#include <cstdint>
#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/image/image_limits.h"

namespace {

struct Source {
  const uint8_t* data;
  size_t length;
  size_t position;
};

// Copies what is left of the request; a short count tells giflib the data
// ran out, which it reports as a read error.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
  auto* src = static_cast<Source*>(gif->UserData);
  if (count <= 0) return 0;
  size_t n = size_t(count);
  if (n > src->length - src->position) n = src->length - src->position;
  memcpy(out, src->data + src->position, n);
  src->position += n;
  return int(n);
}

// Skips one extension, noting the transparent index of a graphic control
// block (4 bytes, bit 0 of the first set: index = the fourth byte).
bool ReadExtension(GifFileType* gif, int* transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) *transparent = (block[1] & 1) ? block[4] : -1;
  while (block) {
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
  }
  return true;
}

// Decodes the image whose descriptor was just read onto the w x h screen at
// its own place; screen pixels outside it stay transparent black. Indices
// beyond the colour map give opaque black.
// The image may not be larger than the screen's limit either: its rows are
// decoded even where they fall outside the screen.
bool ReadImage(GifFileType* gif, uint8_t* screen, int w, int h, int transparent, int64_t maxPixels) {
  if (DGifGetImageDesc(gif) != GIF_OK) return false;
  const GifImageDesc& desc = gif->Image;
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (!map || !map->Colors || !Image_CheckSize(desc.Width, desc.Height, maxPixels)) return false;

  auto* line = static_cast<GifPixelType*>(MEM_ALLOC(size_t(desc.Width)));
  if (!line) return false;
  // Interlaced images store rows in four passes.
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  const int passes = desc.Interlace ? 4 : 1;
  bool ok = true;
  for (int pass = 0; pass < passes && ok; ++pass) {
    const int start = desc.Interlace ? kStart[pass] : 0;
    const int step = desc.Interlace ? kStep[pass] : 1;
    for (int r = start; r < desc.Height; r += step) {
      if (DGifGetLine(gif, line, desc.Width) != GIF_OK) {
        ok = false;
        break;
      }
      const int y = desc.Top + r;
      if (y < 0 || y >= h) continue;
      for (int c = 0; c < desc.Width; ++c) {
        const int x = desc.Left + c;
        if (x < 0 || x >= w) continue;
        uint8_t* out = screen + (size_t(y) * w + x) * 4;
        const int index = line[c];
        if (index == transparent) {
          out[3] = 0;
          if (index < map->ColorCount) {
            out[0] = map->Colors[index].Red;
            out[1] = map->Colors[index].Green;
            out[2] = map->Colors[index].Blue;
          }
        } else if (index < map->ColorCount) {
          out[0] = map->Colors[index].Red;
          out[1] = map->Colors[index].Green;
          out[2] = map->Colors[index].Blue;
          out[3] = 255;
        } else {
          out[0] = out[1] = out[2] = 0;
          out[3] = 255;
        }
      }
    }
  }
  MEM_FREE(line);
  return ok;
}

uint8_t* DecodeFirstImage(GifFileType* gif, int64_t maxPixels, int* w, int* h) {
  const int width = gif->SWidth, height = gif->SHeight;
  if (!Image_CheckSize(width, height, maxPixels)) return nullptr;
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) != GIF_OK) return nullptr;
    if (type == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(gif, &transparent)) return nullptr;
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      auto* pixels = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(size_t(width) * height * 4));
      if (!pixels) return nullptr;
      if (!ReadImage(gif, pixels, width, height, transparent, maxPixels)) {
        MEM_FREE(pixels);
        return nullptr;
      }
      *w = width;
      *h = height;
      return pixels;
    } else {
      return nullptr;  // the file ends before any image
    }
  }
}

}  // namespace

unsigned char* ReadGIFFileWithin(const void* data, int length, int64_t maxPixels, int* w, int* h) {
  if (!data || length <= 0) return nullptr;
  Source src{static_cast<const uint8_t*>(data), size_t(length), 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&src, ReadFromMemory, &error);
  if (!gif) return nullptr;
  uint8_t* pixels = DecodeFirstImage(gif, maxPixels, w, h);
  DGifCloseFile(gif, &error);
  return pixels;
}

unsigned char* ReadGIFFile(void* data, int length, int* w, int* h, bool) {
  return ReadGIFFileWithin(data, length, kImageMaxPixels, w, h);
}
