// tpag_writer.cpp -- the "TPAG" chunk writer.
#include "tools/datafile/tpag_writer.h"

namespace datafile {

// Builds page entries and writes them as a chunk. An entry for a whole image uses one size as
// source, crop and original size with zero offsets, so nothing counts as trimmed. The returned
// file offsets are what sprite frames refer to, so they must be known before the sprites are
// written.
PageEntry WholeImageEntry(int16_t x, int16_t y, int16_t w, int16_t h, int16_t page) {
  PageEntry e;
  e.x = x;
  e.y = y;
  e.w = e.cropWidth = e.originalWidth = w;
  e.h = e.cropHeight = e.originalHeight = h;
  e.page = page;
  return e;
}

std::vector<uint32_t> WriteTPAG(DataFileWriter& out, const std::vector<PageEntry>& entries) {
  out.BeginChunk("TPAG");
  std::vector<uint32_t> slots = out.OffsetTable(static_cast<uint32_t>(entries.size()));
  std::vector<uint32_t> offsets;
  offsets.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const PageEntry& e = entries[i];
    // Taken at the same position as the patch below, so the returned offset equals the one in the
    // table.
    offsets.push_back(out.Position());
    out.PatchHere(slots[i]);
    for (int16_t v : {e.x, e.y, e.w, e.h, e.xOffset, e.yOffset, e.cropWidth, e.cropHeight, e.originalWidth,
                      e.originalHeight, e.page})
      out.U16(static_cast<uint16_t>(v));
  }
  out.EndChunk();
  return offsets;
}

}  // namespace datafile
