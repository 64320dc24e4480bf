// bgnd_writer.h -- writes the "BGND" chunk: background records naming their
// image's texture-page entry by file offset, with the tileset fields and
// tile table of second-generation data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

struct BackgroundRecord {
  std::string name;  // empty for an empty slot
  bool transparent = false, smooth = false, preload = false;
  uint32_t pageEntry = 0;  // file offset of the image's page entry, 0 for none
  int32_t tilesetFormat = 0;  // 2 or more writes the tileset fields below
  int32_t tileWidth = 0, tileHeight = 0, borderX = 0, borderY = 0, columns = 0;
  int32_t framesPerTile = 0, tileCount = 0;
  uint64_t frameTime = 0;
  std::vector<uint32_t> tiles;  // tileCount x framesPerTile words
};

void WriteBackgroundChunk(DataFileWriter& out, const std::vector<BackgroundRecord>& backgrounds);

}  // namespace datafile
