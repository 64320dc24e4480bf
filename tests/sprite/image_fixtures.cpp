// image_fixtures.cpp -- in-memory PNG, JPEG and GIF encoders for the tests.
#include "sprite/image_fixtures.h"
#include "engine/core/byte_order.h"

#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>

namespace {

// Builds PNG, JPEG and GIF files as byte vectors by driving libpng, libjpeg and giflib, and
// patches PNGs that are already built. The PNG and GIF encoders write through callbacks that
// append to a local Bytes object, held by the library as its user pointer, so that object has to
// outlive the last write or close call. The JPEG encoder copies its result out of a buffer that
// libjpeg grows. To edit a PNG chunk, find it with FindPNGChunk, change its data, then pass the
// same offset to FixPNGChunkCRC.
void PNGAppend(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Bytes go straight into the vector, so nothing waits to be flushed; given a null callback, libpng
// would flush the io pointer as a FILE.
void PNGFlush(png_structp) {}

int GIFAppend(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// An empty list gives null, which giflib takes as no map. GifMakeMapObject copies the colours,
// accepts only a power of two of them, and leaves the map for the caller to free.
ColorMapObject* MakeMap(const std::vector<uint8_t>& rgb) {
  if (rgb.empty()) return nullptr;
  const int count = int(rgb.size() / 3);
  std::vector<GifColorType> colours(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) colours[size_t(i)] = {rgb[size_t(i) * 3], rgb[size_t(i) * 3 + 1], rgb[size_t(i) * 3 + 2]};
  return GifMakeMapObject(count, colours.data());
}

}  // namespace

Bytes ZerosPNG(int w, int h) {
  PNGSpec spec;
  spec.width = w;
  spec.height = h;
  spec.colourType = 0;
  spec.bitDepth = 1;
  // Eight 1-bit pixels share a byte and a row is padded to a whole one: width 9 takes (9 + 7) / 8
  // = 2 bytes.
  spec.rows.assign(static_cast<size_t>(h), Bytes(static_cast<size_t>(w + 7) / 8, 0));
  return MakePNG(spec);
}

Bytes MakePNG(const PNGSpec& spec) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png fixture");
  png_set_write_fn(png, &out, PNGAppend, PNGFlush);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (size_t i = 0; i + 2 < spec.palette.size(); i += 3)
    palette.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  if (!spec.paletteAlpha.empty())
    png_set_tRNS(png, info, spec.paletteAlpha.data(), int(spec.paletteAlpha.size()), nullptr);
  if (spec.greyKey) {
    png_color_16 key{};
    key.gray = spec.key[0];
    key.red = spec.key[0];
    key.green = spec.key[1];
    key.blue = spec.key[2];
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  for (const Bytes& r : spec.rows) rows.push_back(const_cast<png_bytep>(r.data()));
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes MakeJPEG(int width, int height, int components, const Bytes& samples, bool progressive) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  // Reads in_color_space and resets the other parameters, so it comes after the colour space and
  // before quality and progression.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + size_t(c.next_scanline) * width * components);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // The pointer and size are final only after jpeg_finish_compress, and jpeg_destroy_compress
  // leaves the buffer to the caller, hence the free.
  Bytes out(buffer, buffer + size);
  free(buffer);
  return out;
}

Bytes MakeGIF(const GIFSpec& spec) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, GIFAppend, &error);
  if (!gif) throw std::runtime_error("gif fixture");
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = MakeMap(spec.globalMap);
  ColorMapObject* local = MakeMap(spec.localMap);
  const int bits = global ? global->BitsPerPixel : local ? local->BitsPerPixel : 1;
  EGifPutScreenDesc(gif, spec.screenWidth, spec.screenHeight, bits, 0, global);
  if (spec.transparent >= 0) {
    const GifByteType gcb[4] = {1, 0, 0, GifByteType(spec.transparent)};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gcb);
  }
  EGifPutImageDesc(gif, spec.left, spec.top, spec.width, spec.height, spec.interlaced, local);
  std::vector<int> order;
  if (spec.interlaced) {
    // giflib stores lines in the order it gets them, so the rows are put into the four passes
    // here: height 11 gives 0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9.
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int p = 0; p < 4; ++p)
      for (int r = start[p]; r < spec.height; r += step[p]) order.push_back(r);
  } else {
    for (int r = 0; r < spec.height; ++r) order.push_back(r);
  }
  for (int r : order) {
    // A copy, because EGifPutLine takes a writable line and masks its indices in place.
    Bytes line(spec.indices.begin() + long(r) * spec.width, spec.indices.begin() + long(r + 1) * spec.width);
    EGifPutLine(gif, line.data(), spec.width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(global);
  GifFreeMapObject(local);
  return out;
}

// The result points at the chunk's length field, so its data starts 8 bytes later. A chunk takes
// 12 bytes besides its data: IHDR at 8 with 13 bytes puts the next one at 33.
long FindPNGChunk(const Bytes& png, const char type[4]) {
  size_t at = 8;
  while (at + 8 <= png.size()) {
    const uint32_t length = uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    if (memcmp(&png[at + 4], type, 4) == 0) return long(at);
    at += 12 + length;
  }
  return -1;
}

void FixPNGChunkCRC(Bytes& png, long chunkOffset) {
  const size_t at = size_t(chunkOffset);
  const uint32_t length = uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
  // The CRC covers type and data but not the length: for IHDR at 8, 17 bytes from 12, stored at
  // 29.
  const uLong crc = crc32(0, &png[at + 4], uInt(length + 4));
  PutBE32(&png[at + 8 + length], uint32_t(crc));
}

void PutBE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

void PutLE32(uint8_t* p, uint32_t v) { WriteU32(p, v); }

void PutLE16(uint8_t* p, uint16_t v) { WriteU16(p, v); }
