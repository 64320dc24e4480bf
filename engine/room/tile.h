// tile.h -- RTile: one legacy tile of a live room, a rectangular part of a
// background image drawn at its own depth.
#pragma once

#include <cstdint>

class IBuffer;

struct RTile {
  float x = 0, y = 0;
  int32_t index = -1;  // background
  int32_t xo = 0, yo = 0, w = 0, h = 0;  // the part of the background, in pixels
  float depth = 0;
  int32_t id = 0;
  float xscale = 1, yscale = 1;
  uint32_t blend = 0xFFFFFF;  // 0x00BBGGRR
  float alpha = 1;
  bool visible = true;

  // The saved-game record (room_save.cpp); a short or bad record is
  // refused with the tile unchanged.
  void Serialise(IBuffer* buffer) const;
  bool DeSerialise(IBuffer* buffer);
};

// True when the point lies under the tile: half-open on both axes, with the
// far edges at x + w * xscale and y + h * yscale (either side of x and y).
bool Tile_Contains(const RTile& tile, float x, float y);
