// fuzz_chunk.h -- handing a fuzz input to a chunk reader: a "FORM" container
// has each of its chunks read, any other input is read as one chunk of the
// given tag at the start of the image.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"

namespace fuzzchunk {

inline void ReadChunks(std::vector<uint8_t>& image, uint32_t tag, void (*read)(DataChunk& chunk, void* user)) {
  const auto length = static_cast<uint32_t>(image.size());
  if (length >= 8 && memcmp(image.data(), "FORM", 4) == 0 &&
      DataFile_CheckContainer(image.data(), static_cast<int64_t>(length), "fuzz")) {
    DataFile_WalkChunks(image.data(), length, "fuzz", read, nullptr);
  } else {
    DataChunk chunk;
    chunk.tag = tag;
    chunk.image = image.data();
    chunk.imageLength = length;
    chunk.length = length;
    read(chunk, nullptr);
  }
}

}  // namespace fuzzchunk
