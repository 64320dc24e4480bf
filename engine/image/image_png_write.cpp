// image_png_write.cpp -- PNG encoding of RGBA pixels through libpng, with
// libpng's errors unwinding to the writer instead of ending the program.
#include "engine/image/image_png_write.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>

#include "engine/core/console.h"

namespace {

// Turns rows of RGBA pixels into a PNG stream and hands the bytes to the caller's sink as libpng
// produces them. PNG_WriteRGBA owns the libpng structs, Encode drives them, and WriteBytes finds
// the sink again through libpng's io pointer. A sink that answers false raises a libpng error,
// which OnError turns into a jump back into Encode, so the structs are destroyed on that path too.
struct WriteContext {
  PNGWriteSink sink;
  void* user;
};

void WriteBytes(png_structp png, png_bytep bytes, png_size_t count) {
  auto* ctx = static_cast<WriteContext*>(png_get_io_ptr(png));
  if (!ctx->sink(bytes, count, ctx->user)) png_error(png, "write failed");
}

// With a null flush callback libpng would fall back to its stdio flush, which takes the io pointer
// for a FILE; here it is a WriteContext.
void FlushNothing(png_structp) {}

// libpng requires that its error handler does not return; the jump lands at the setjmp that Encode
// armed last.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void OnWarning(png_structp, png_const_charp) {}

// The stages run one after the other, each under its own setjmp so that a
// failure names the stage that failed.
bool Encode(png_structp png, png_infop info, WriteContext* ctx, const uint8_t* pixels, int w, int h) {
  if (setjmp(png_jmpbuf(png))) {
    dbg_csol->Output("[write_png_file] Error during init_io\n");
    return false;
  }
  png_set_write_fn(png, ctx, WriteBytes, FlushNothing);

  if (setjmp(png_jmpbuf(png))) {
    dbg_csol->Output("[write_png_file] Error during writing header\n");
    return false;
  }
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);

  if (setjmp(png_jmpbuf(png))) {
    dbg_csol->Output("[write_png_file] Error during writing bytes");
    return false;
  }
  // Widened before multiplying so that a large w cannot overflow int. With w = 2, row 3 starts at
  // byte 24.
  const size_t rowBytes = size_t(w) * 4;
  for (int y = 0; y < h; ++y) png_write_row(png, pixels + rowBytes * y);

  if (setjmp(png_jmpbuf(png))) {
    dbg_csol->Output("[write_png_file] Error during end of write");
    return false;
  }
  png_write_end(png, nullptr);
  return true;
}

bool WriteToFile(const void* bytes, size_t count, void* user) {
  return fwrite(bytes, 1, count, static_cast<FILE*>(user)) == count;
}

}  // namespace

bool PNG_WriteRGBA(PNGWriteSink sink, void* user, const void* pixels, int w, int h) {
  if (!sink || !pixels || w <= 0 || h <= 0) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) {
    dbg_csol->Output("[write_png_file] png_create_write_struct failed\n");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    dbg_csol->Output("[write_png_file] png_create_info_struct failed\n");
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  WriteContext ctx{sink, user};
  const bool ok = Encode(png, info, &ctx, static_cast<const uint8_t*>(pixels), w, h);
  // Reached after success and failure alike, because Encode returns in both cases; on failure the
  // sink keeps what it already received.
  png_destroy_write_struct(&png, &info);
  return ok;
}

bool PNG_WriteRGBAFile(FILE* file, const void* pixels, int w, int h) {
  if (!file) return false;
  return PNG_WriteRGBA(WriteToFile, file, pixels, w, h);
}
