// image_jpeg.cpp -- JPEG decoding through libjpeg from a bounded memory
// source; libjpeg's fatal errors unwind to the decoder instead of ending the
// program, and running out of data is one of them.
#include "engine/image/image_jpeg.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <csetjmp>

#include <jpeglib.h>
#include <jerror.h>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/image/image_limits.h"

namespace {

// Error manager whose fatal error jumps back to the decoder. The buffers
// live here, not in locals of the function that called setjmp, so their
// values are certain after the jump.
struct Decoder {
  jpeg_error_mgr err;
  jmp_buf jump;
  jpeg_source_mgr source;
  jpeg_progress_mgr progress;
  uint8_t* pixels;
  uint8_t* row;
};

void ErrorExit(j_common_ptr cinfo) { longjmp(reinterpret_cast<Decoder*>(cinfo->err)->jump, 1); }

// A progressive JPEG is read over the whole image once per scan: a file of
// many tiny scans would cost its scans times its pixels, so past
// kImageMaxJPEGScans the decode stops.
void CountScans(j_common_ptr cinfo) {
  const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number <= kImageMaxJPEGScans) return;
  dbg_csol->Output("JPEG of more than %d scans refused\n", kImageMaxJPEGScans);
  ErrorExit(cinfo);
}

void OutputNothing(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}

// All data is in the buffer from the start: a request for more means the
// JPEG is truncated, which fails the decode.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  ERREXIT(cinfo, JERR_INPUT_EOF);
  return FALSE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr* src = cinfo->src;
  if (count <= 0) return;
  if (size_t(count) > src->bytes_in_buffer) {
    // Skipping past the end: the next read finds no data and fails.
    src->next_input_byte += src->bytes_in_buffer;
    src->bytes_in_buffer = 0;
    return;
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= size_t(count);
}

void TermSource(j_decompress_ptr) {}

bool Decode(jpeg_decompress_struct* cinfo, Decoder* d, const uint8_t* data, size_t length, int64_t maxPixels, int* w,
            int* h) {
  if (setjmp(d->jump)) return false;
  jpeg_create_decompress(cinfo);
  d->source.next_input_byte = data;
  d->source.bytes_in_buffer = length;
  d->source.init_source = InitSource;
  d->source.fill_input_buffer = FillInputBuffer;
  d->source.skip_input_data = SkipInputData;
  d->source.resync_to_restart = jpeg_resync_to_restart;
  d->source.term_source = TermSource;
  cinfo->src = &d->source;
  d->progress.progress_monitor = CountScans;
  cinfo->progress = &d->progress;

  int header;
  do {
    header = jpeg_read_header(cinfo, FALSE);
  } while (header == JPEG_HEADER_TABLES_ONLY);
  if (header != JPEG_HEADER_OK) return false;
  if (!Image_CheckSize(cinfo->image_width, cinfo->image_height, maxPixels)) return false;

  if (!jpeg_start_decompress(cinfo)) return false;
  const int width = int(cinfo->output_width), height = int(cinfo->output_height);
  const int components = cinfo->output_components;
  if (!Image_SizeWithin(width, height, maxPixels) || (components != 1 && components != 3 && components != 4)) return false;

  d->row = static_cast<uint8_t*>(MEM_ALLOC(size_t(width) * components));
  d->pixels = static_cast<uint8_t*>(MEM_ALLOC(size_t(width) * height * 4));
  if (!d->row || !d->pixels) return false;

  while (cinfo->output_scanline < cinfo->output_height) {
    uint8_t* out = d->pixels + size_t(cinfo->output_scanline) * width * 4;
    JSAMPROW rows[1] = {d->row};
    if (jpeg_read_scanlines(cinfo, rows, 1) != 1) return false;
    const uint8_t* in = d->row;
    for (int x = 0; x < width; ++x, out += 4, in += components) {
      if (components == 1) {
        out[0] = out[1] = out[2] = in[0];
        out[3] = 255;
      } else if (components == 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
      } else {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = in[3];
      }
    }
  }
  jpeg_finish_decompress(cinfo);
  *w = width;
  *h = height;
  return true;
}

}  // namespace

unsigned char* ReadJPEGFile(void* data, int length, int* w, int* h, bool) {
  return ReadJPEGFileWithin(data, length, kImageMaxPixels, w, h);
}

unsigned char* ReadJPEGFileWithin(const void* data, int length, int64_t maxPixels, int* w, int* h) {
  if (!data || length <= 0) return nullptr;
  jpeg_decompress_struct cinfo{};
  Decoder d{};
  cinfo.err = jpeg_std_error(&d.err);
  d.err.error_exit = ErrorExit;
  d.err.output_message = OutputNothing;
  int width = 0, height = 0;
  const bool ok = Decode(&cinfo, &d, static_cast<const uint8_t*>(data), size_t(length), maxPixels, &width, &height);
  jpeg_destroy_decompress(&cinfo);
  MEM_FREE(d.row);
  if (!ok) {
    MEM_FREE(d.pixels);
    return nullptr;
  }
  *w = width;
  *h = height;
  return d.pixels;
}
