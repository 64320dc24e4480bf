// path_writer.h -- writes the "PATH" chunk: a slot table of path records,
// each a name, kind, closed flag, precision and its points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

struct PathRecord {
  struct Point {
    float x, y, speed;
  };
  bool empty = false;  // the slot holds no path (offset 0)
  std::string name;
  int32_t kind = 0;    // 1 smooth, else straight
  int32_t closed = 1;
  int32_t precision = 4;
  std::vector<Point> points;
};

void WritePaths(DataFileWriter& w, const std::vector<PathRecord>& paths);

}  // namespace datafile
