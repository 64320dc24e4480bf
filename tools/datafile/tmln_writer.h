// tmln_writer.h -- writes the "TMLN" chunk: a slot table of timeline
// records, each a name and its moments (step, event record), every event
// record leading to one action record with a code index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

struct TimelineRecord {
  struct Moment {
    uint32_t step;
    uint32_t codeIndex;  // at +32 of the moment's action record
  };
  bool empty = false;  // the slot holds no timeline (offset 0)
  std::string name;
  std::vector<Moment> moments;
};

void WriteTimelines(DataFileWriter& w, const std::vector<TimelineRecord>& timelines);

}  // namespace datafile
