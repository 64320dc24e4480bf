// script_writer.h -- writes the script chunk ("SCPT"): per script its name
// and the code index of its body; an absent script leaves its slot 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

struct ScriptSpec {
  std::string name;
  uint32_t codeIndex = 0;
  bool present = true;
};

void WriteScriptChunk(DataFileWriter& w, const std::vector<ScriptSpec>& scripts);

}  // namespace datafile
