// room_writer.h -- writes the "ROOM" chunk: room records with their lists of
// legacy backgrounds, views, placed instances and tiles, and the offset of a
// layer list that a layer writer places after them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

struct RoomBackgroundRecord {
  bool visible = false, foreground = false;
  int32_t index = -1, x = 0, y = 0;
  bool tileH = true, tileV = true;
  int32_t speedH = 0, speedV = 0;
  bool stretch = false;
};

struct RoomViewRecord {
  bool visible = false;
  int32_t viewX = 0, viewY = 0, viewW = 640, viewH = 480;
  int32_t portX = 0, portY = 0, portW = 640, portH = 480;
  int32_t borderH = 32, borderV = 32, speedH = -1, speedV = -1;
  int32_t object = -1;
};

struct RoomInstanceRecord {
  int32_t x = 0, y = 0, object = 0, id = 0;
  int32_t creationCode = -1;  // code index
  float xscale = 1, yscale = 1;
  uint32_t colour = 0xFFFFFFFF;
  float angle = 0;
  int32_t preCreationCode = -1;
};

struct RoomTileRecord {
  int32_t x = 0, y = 0, background = 0, left = 0, top = 0, width = 0, height = 0, depth = 0, id = 0;
  float xscale = 1, yscale = 1;
  uint32_t colour = 0xFFFFFFFF;
};

struct RoomRecord {
  std::string name;  // empty for an empty slot
  std::string caption;
  int32_t width = 640, height = 480, speed = 30;
  bool persistent = false;
  uint32_t colour = 0;
  bool showColour = true;
  int32_t creationCode = -1;
  int32_t flags = 0;  // bit 0 views, bit 1 clear view background, bit 2 keep the display buffer, bits 16-31 format
  // A list that is not written leaves its offset 0 (no list).
  bool writeBackgrounds = true, writeViews = true, writeInstances = true, writeTiles = true;
  std::vector<RoomBackgroundRecord> backgrounds;
  std::vector<RoomViewRecord> views;
  std::vector<RoomInstanceRecord> instances;
  std::vector<RoomTileRecord> tiles;
  bool physicsWorld = false;
  float gravityX = 0, gravityY = 10, pixelsToMetres = 0.1f;
  // Writes the layer list (format 2 and later) where the writer stands; its
  // position becomes the record's layer list offset. Null writes 0.
  std::function<void(DataFileWriter&)> layers;
};

void WriteRoomChunk(DataFileWriter& out, const std::vector<RoomRecord>& rooms);

}  // namespace datafile
