// function_writer.h -- writes the function references chunk ("FUNC"): the
// records and, in the current form, the local-variable names of every code
// entry that follow them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

struct FunctionRefSpec {
  std::string name;
  uint32_t occurrences = 0;
  uint32_t first = 0;  // image offset of the first calling instruction
};

struct LocalNamesSpec {
  std::string function;
  std::vector<std::string> locals;
};

void WriteFunctionChunk(DataFileWriter& w, const std::vector<FunctionRefSpec>& functions,
                        const std::vector<LocalNamesSpec>& locals = {}, bool newForm = true);

}  // namespace datafile
