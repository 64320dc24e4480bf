// txtr_writer.h -- writes the "TXTR" chunk: texture pages as PNG files or
// raw pixel blobs, in the first- or second-generation page layout.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

struct TexturePage {
  std::vector<uint8_t> blob;  // the image blob as the file stores it
  uint32_t flags = 0;         // bit 0: the page may be scaled down
  uint32_t mipLevels = 0;     // second-generation layout only
};

// A page of w x h pixels 0xAABBGGRR (red in the low byte), rows top to bottom.
TexturePage PNGPage(const std::vector<uint32_t>& pixels, int w, int h);
// The same as a raw blob: 32-bit RGBA, or 16-bit 4-4-4-4 when rgba4444
// (pixels then hold one 16-bit texel each in their low half).
TexturePage RawPage(const std::vector<uint32_t>& pixels, int w, int h, bool rgba4444 = false);

// Writes the chunk: count, page-entry offsets, the page entries, then the
// blobs. secondGeneration selects the layout with the mip level count.
void WriteTXTR(DataFileWriter& out, const std::vector<TexturePage>& pages, bool secondGeneration);

}  // namespace datafile
