// extn_writer.h -- writes the "EXTN" chunk: packages of files of functions,
// each record reached through an offset table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

struct ExtnFunction {
  std::string name;
  int32_t id = 0;
  int32_t kind = 12;
  int32_t returnType = 2;  // 1 text, 2 number
  std::string externalName;
  std::vector<int32_t> argumentTypes;
};

struct ExtnFile {
  std::string fileName;
  std::string finalName;
  std::string initName;
  int32_t kind = 1;
  std::vector<ExtnFunction> functions;
};

struct ExtnPackage {
  bool empty = false;  // an offset of 0
  std::string folder;
  std::string name;
  std::string className;
  std::vector<ExtnFile> files;
  // When set, the first file's offset is this instead of its record's.
  uint32_t fileOffsetOverride = 0;
};

void WriteExtensions(DataFileWriter& w, const std::vector<ExtnPackage>& packages);

}  // namespace datafile
