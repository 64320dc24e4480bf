// tpag_writer.h -- writes the "TPAG" chunk: the texture-page entries that
// sprites, backgrounds and fonts name by file offset.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

// One image placed on a texture page (all sizes in pixels).
struct PageEntry {
  int16_t x = 0, y = 0, w = 0, h = 0;                // source rectangle on the page
  int16_t xOffset = 0, yOffset = 0;                  // where it sits in the untrimmed image
  int16_t cropWidth = 0, cropHeight = 0;             // target size
  int16_t originalWidth = 0, originalHeight = 0;     // untrimmed size
  int16_t page = 0;                                  // index of the "TXTR" page
};

// An untrimmed entry covering a w x h image at (x, y) of a page.
PageEntry WholeImageEntry(int16_t x, int16_t y, int16_t w, int16_t h, int16_t page);

// Writes the chunk (count, offsets, then the 22-byte records) and answers
// the file offset of each entry, in order.
std::vector<uint32_t> WriteTPAG(DataFileWriter& out, const std::vector<PageEntry>& entries);

}  // namespace datafile
