// room_layer_writer.h -- writes the layer list of a second-generation room
// record: layers with their background, instance, asset and tilemap payloads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/room_writer.h"

namespace datafile {

struct RoomSpriteAssetRecord {
  std::string name;  // empty: no name
  int32_t sprite = -1, x = 0, y = 0;
  float xscale = 1, yscale = 1;
  uint32_t colour = 0xFFFFFFFF;
  float speed = 1;
  int32_t speedType = 0;
  float frame = 0, angle = 0;
};

struct RoomLayerRecord {
  std::string name;  // empty: no name (offset 0)
  int32_t id = 0, type = 0, depth = 0;
  float x = 0, y = 0, hspeed = 0, vspeed = 0;
  bool visible = true;
  // type 1
  bool bgVisible = true, bgForeground = false;
  int32_t bgSprite = -1;
  bool bgHTiled = false, bgVTiled = false, bgStretch = false;
  uint32_t bgColour = 0xFFFFFFFF;
  float bgFrame = 0, bgSpeed = 0;
  int32_t bgSpeedType = 0;
  // type 2
  std::vector<int32_t> instances;
  // type 3 (a tile's background field holds a sprite index)
  std::vector<RoomTileRecord> tiles;
  std::vector<RoomSpriteAssetRecord> sprites;
  // type 4
  int32_t tileset = -1, mapWidth = 0, mapHeight = 0;
  std::vector<uint32_t> tileData;  // mapWidth x mapHeight words
};

// The writer for RoomRecord::layers.
std::function<void(DataFileWriter&)> RoomLayers(std::vector<RoomLayerRecord> layers);

}  // namespace datafile
