// global_scripts_writer.cpp -- the count and the code indices.
#include "tools/datafile/global_scripts_writer.h"

namespace datafile {

void WriteGlobalScriptsChunk(DataFileWriter& w, const std::vector<uint32_t>& codeIndices) {
  w.BeginChunk("GLOB");
  w.U32(static_cast<uint32_t>(codeIndices.size()));
  for (uint32_t index : codeIndices) w.U32(index);
  w.EndChunk();
}

}  // namespace datafile
