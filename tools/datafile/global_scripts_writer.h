// global_scripts_writer.h -- writes the global initialisation chunk ("GLOB"):
// a count and the code indices run once when the scripts are prepared.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

void WriteGlobalScriptsChunk(DataFileWriter& w, const std::vector<uint32_t>& codeIndices);

}  // namespace datafile
