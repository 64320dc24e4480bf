// variable_writer.h -- writes the variable references chunk ("VARI") in the
// current form (three counts, 20-byte records) or the older one (12-byte
// records).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

struct VariableRefSpec {
  std::string name;
  int32_t kind = -1;       // instance kind (current form)
  int32_t id = 0;          // variable slot (current form)
  uint32_t occurrences = 0;
  uint32_t first = 0;      // image offset of the first occurring instruction
};

struct VariableChunkSpec {
  uint32_t globals = 0;
  uint32_t instances = 0;
  uint32_t locals = 0;
  std::vector<VariableRefSpec> variables;
};

void WriteVariableChunk(DataFileWriter& w, const VariableChunkSpec& spec, bool newForm = true);

}  // namespace datafile
