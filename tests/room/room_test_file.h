// room_test_file.h -- a data file holding one "ROOM" chunk written by the
// room writer, and its chunk handed to the room reader as the loader would.
#pragma once

#include <cstring>
#include <vector>

#include "engine/datafile/chunk_cursor.h"
#include "engine/room/room_registry.h"
#include "tools/datafile/room_writer.h"

namespace roomtest {

struct RoomFile {
  std::vector<uint8_t> bytes;
  DataChunk chunk;

  explicit RoomFile(const std::vector<datafile::RoomRecord>& rooms) {
    datafile::DataFileWriter w;
    datafile::WriteRoomChunk(w, rooms);
    bytes = w.Finish();
    Locate();
  }

  // Finds the chunk in the container (after "FORM" and its length).
  void Locate() {
    chunk = DataChunk();
    chunk.image = bytes.data();
    chunk.imageLength = static_cast<uint32_t>(bytes.size());
    for (uint32_t at = 8; at + 8 <= bytes.size();) {
      uint32_t length;
      std::memcpy(&length, &bytes[at + 4], 4);
      if (std::memcmp(&bytes[at], "ROOM", 4) == 0) {
        std::memcpy(chunk.name, "ROOM", 5);
        chunk.offset = at + 8;
        chunk.length = length;
        return;
      }
      at += 8 + length;
    }
  }

  uint32_t U32At(uint32_t offset) const {
    uint32_t v;
    std::memcpy(&v, &bytes[offset], 4);
    return v;
  }
  void PutU32(uint32_t offset, uint32_t v) { std::memcpy(&bytes[offset], &v, 4); }
  // Image offset of room slot i's record.
  uint32_t Record(uint32_t i) const { return U32At(chunk.offset + 4 + 4 * i); }

  bool Load() {
    chunk.failed = false;
    return Room_Load(chunk) && !chunk.failed;
  }
};

}  // namespace roomtest
