// room_records.h -- the room records of the data file's "ROOM" chunk, used in
// place: little-endian, every offset counted from the start of the image.
// The structs are packed so that records are read at any offset.
#pragma once

#include <cstdint>

// The room record (92 bytes with the layer list offset). A list field is the
// offset of a u32 count followed by count u32 record offsets, 0 for none.
struct __attribute__((packed)) QXRoom {
  uint32_t name;
  uint32_t caption;
  int32_t width, height, speed;
  int32_t persistent;
  uint32_t colour;
  int32_t showColour;
  int32_t creationCode;  // code index, -1 for none
  int32_t flags;         // bit 0 views, bit 1 clear view background, bit 2 keep the display buffer, bits 16-31 format
  uint32_t backgrounds, views, instances, tiles;
  int32_t physicsWorld;  // data version 6 and later
  int32_t unused[4];
  float gravityX, gravityY;
  float pixelsToMetres;
  uint32_t layers;  // room format 2 and later
};
static_assert(sizeof(QXRoom) == 92);

constexpr uint32_t kRoomRecordBase = 88;   // the record without the layer list offset
constexpr uint32_t kRoomOwnRecordSize = 104;  // a room's own storage record
constexpr int kRoomFlagViews = 1;
constexpr int kRoomFlagClearViewBackground = 2;
constexpr int kRoomFlagKeepDisplayBuffer = 4;
constexpr int kRoomLayerFormat = 2;  // format number from which records carry layers

struct __attribute__((packed)) QXRoomBackground {
  int32_t visible, foreground, index, x, y, tileH, tileV, speedH, speedV, stretch;
};
static_assert(sizeof(QXRoomBackground) == 40);

// The view record is QXRoomView of engine/gfx/camera.h (56 bytes).

struct __attribute__((packed)) QXRoomInstance {
  int32_t x, y;
  int32_t object;        // negative: the record makes no instance
  int32_t id;
  int32_t creationCode;  // a code index in the file, a code entry number after load
  float xscale, yscale;
  uint32_t colour;       // 0xAABBGGRR
  float angle;
  int32_t preCreationCode;
};
static_assert(sizeof(QXRoomInstance) == 40);

struct __attribute__((packed)) QXRoomTile {
  int32_t x, y, background, left, top, width, height, depth, id;
  float xscale, yscale;
  uint32_t colour;  // alpha in the top byte
};
static_assert(sizeof(QXRoomTile) == 48);
