// shdr_writer.h -- writes the "SHDR" chunk: shader records naming their
// texts by file offset, the GLSL pair in the second source slot, the vertex
// attribute names, and the extended part with its (empty) program blobs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

struct ShaderRecord {
  std::string name;  // empty for an empty slot
  uint32_t type = 1;
  std::string vertex, fragment;  // the GLSL pair
  std::vector<std::string> attributes;
  int32_t version = -1;  // 0 or more writes the extended part of that version
};

void WriteShaderChunk(DataFileWriter& out, const std::vector<ShaderRecord>& shaders);

}  // namespace datafile
