// code_writer.h -- writes the code table chunk ("CODE") in the current
// (version 15) or the older record form; answers where each entry's
// bytecode lies, so occurrence chains can name instructions in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

struct CodeEntrySpec {
  std::string name;
  std::vector<uint32_t> words;  // the bytecode, one 32-bit word each
  uint16_t locals = 0;
  uint16_t arguments = 0;       // low 13 bits
  uint16_t flags = 0;           // top 3 bits of the argument word
  uint32_t subFunctionOffset = 0;
  bool present = true;          // false leaves the table slot 0
};

// Image offsets of every entry's first bytecode word (0 for absent entries).
std::vector<uint32_t> WriteCodeChunk(DataFileWriter& w, const std::vector<CodeEntrySpec>& entries, bool newForm = true);

}  // namespace datafile
