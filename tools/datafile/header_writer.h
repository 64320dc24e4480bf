// header_writer.h -- writes the header chunk ("GEN8", or "GEN7"/"GENL") with
// the version-dependent layout the loader reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

struct HeaderSpec {
  uint8_t debug = 0;
  uint8_t version = 15;
  std::string configName = "Default";
  uint32_t lastInstanceId = 100000;
  uint32_t lastTileId = 10000000;
  uint32_t gameId = 0;
  std::string projectName = "test";
  uint32_t majorVersion = 2;     // above 1: second-generation data
  uint32_t width = 800;          // version 8 and above
  uint32_t height = 480;
  uint32_t screenFlags = 2;
  std::string displayName;       // version 10 and above; empty writes offset 0
  uint64_t classifications = ~0ull;  // version 12 and above
  uint32_t steamAppId = 0;       // version 13 and above
  uint32_t debuggerPort = 6502;  // version 14 and above
  std::vector<uint32_t> roomOrder;
  float gameSpeed = 60.0f;       // second-generation data of version 14 and above
};

void WriteHeaderChunk(DataFileWriter& w, const HeaderSpec& header, const char (&tag)[5] = "GEN8");

}  // namespace datafile
