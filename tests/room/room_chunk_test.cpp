// room_chunk_test.cpp -- rooms written into a "ROOM" chunk load back with
// their properties, backgrounds, views, placed instances and tiles; damaged
// chunks are refused before anything in the image changes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/app/game_chunks.h"
#include "engine/core/code_entry.h"
#include "engine/core/memory_in_wad.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_header.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/object/object.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "tools/datafile/room_layer_writer.h"
#include "room/room_test_file.h"
#include "tests/support/recording_console.h"
#include "tools/datafile/header_writer.h"

using datafile::RoomRecord;
using roomtest::RoomFile;

namespace {

RoomRecord FullRoom() {
  RoomRecord r;
  r.name = "rm_first";
  r.caption = "The first room";
  r.width = 800;
  r.height = 600;
  r.speed = 60;
  r.persistent = true;
  r.colour = 0x123456;
  r.showColour = false;
  r.creationCode = 3;
  r.flags = 0x3;  // views, clear view background; display buffer cleared
  datafile::RoomBackgroundRecord b0;
  b0.visible = true;
  b0.index = 0;
  b0.x = 5;
  b0.y = -7;
  b0.tileH = false;
  b0.speedH = 2;
  b0.speedV = -3;
  b0.stretch = true;
  datafile::RoomBackgroundRecord b1;
  b1.foreground = true;
  b1.index = 1;  // width 0: the stretch keeps scale 1
  b1.stretch = true;
  r.backgrounds = {b0, b1};
  datafile::RoomViewRecord v0;
  v0.visible = true;
  v0.viewX = 10;
  v0.viewY = 20;
  v0.viewW = 320;
  v0.viewH = 240;
  v0.portX = 1;
  v0.portY = 2;
  v0.portW = 640;
  v0.portH = 480;
  v0.borderH = 50;
  v0.borderV = 60;
  v0.speedH = 4;
  v0.speedV = 5;
  v0.object = 7;
  r.views = {datafile::RoomViewRecord(), v0};
  datafile::RoomInstanceRecord a;
  a.x = 16;
  a.y = 32;
  a.object = 2;
  a.id = 100001;
  a.creationCode = 9;
  a.xscale = 2;
  a.colour = 0x80FF0000;
  a.angle = 45;
  datafile::RoomInstanceRecord b;
  b.object = -1;
  b.id = 100002;
  r.instances = {a, b};
  datafile::RoomTileRecord t;
  t.x = 64;
  t.y = 96;
  t.background = 0;
  t.width = 16;
  t.height = 16;
  t.depth = 1000;
  t.id = 10000001;
  r.tiles = {t, t};
  r.physicsWorld = true;
  r.gravityX = -2.5f;
  r.gravityY = 9.8f;
  r.pixelsToMetres = 0.05f;
  return r;
}

class RoomChunk : public ::testing::Test {
 protected:
  void SetUp() override {
    g_wadVersion = 6;
    g_isVireo = false;  // first-generation data, whatever was loaded before
    Room_Init();
    Background_Init();
    Background_Data(Background_AddEmpty())->m_width = 100;
    Background_Data(0)->m_height = 300;
    Background_AddEmpty();  // size 0
  }
  void TearDown() override {
    Room_Free();
    CLayerManager::Close();
    Background_Init();
  }
};

}  // namespace

TEST_F(RoomChunk, RoundTripKeepsEveryField) {
  // Code entries are appended after those earlier loads in the process made.
  const int first = g_nCodeCurrEntry;
  RoomFile file({FullRoom(), RoomRecord()});
  ASSERT_TRUE(file.Load());
  ASSERT_EQ(Room_Number(), 2);
  EXPECT_FALSE(Room_Exists(1));
  EXPECT_STREQ(Room_Name(0), "rm_first");
  CRoom* room = Room_Data(0);
  ASSERT_NE(room, nullptr);
  EXPECT_STREQ(room->m_pCaption, "The first room");
  EXPECT_EQ(room->m_width, 800);
  EXPECT_EQ(room->m_height, 600);
  EXPECT_EQ(room->m_speed, 60);
  EXPECT_TRUE(room->m_persistent);
  EXPECT_EQ(room->m_colour, 0x123456u);
  EXPECT_FALSE(room->m_showColour);
  ASSERT_NE(room->m_pCreationCode, nullptr);
  EXPECT_EQ(room->m_pCreationCode->m_CodeIndex, 3);
  EXPECT_STREQ(room->m_pCode, "");
  EXPECT_TRUE(room->m_enableViews);
  EXPECT_TRUE(room->m_clearScreen);
  EXPECT_TRUE(room->m_clearDisplayBuffer);

  const CBackZU& b0 = room->m_backgrounds[0];
  EXPECT_TRUE(b0.visible);
  EXPECT_FALSE(b0.foreground);
  EXPECT_EQ(b0.index, 0);
  EXPECT_EQ(b0.x, 5.0f);
  EXPECT_EQ(b0.y, -7.0f);
  EXPECT_FALSE(b0.htiled);
  EXPECT_TRUE(b0.vtiled);
  EXPECT_EQ(b0.hspeed, 2.0f);
  EXPECT_EQ(b0.vspeed, -3.0f);
  EXPECT_FLOAT_EQ(b0.xscale, 8.0f);  // 800 / 100
  EXPECT_FLOAT_EQ(b0.yscale, 2.0f);  // 600 / 300
  EXPECT_EQ(b0.blend, 0xFFFFFFu);
  EXPECT_EQ(b0.alpha, 1.0f);
  EXPECT_TRUE(room->m_backgrounds[1].foreground);
  EXPECT_EQ(room->m_backgrounds[1].xscale, 1.0f);
  EXPECT_EQ(room->m_backgrounds[1].yscale, 1.0f);
  EXPECT_EQ(room->m_backgrounds[2].index, -1);  // not in the list: as cleared

  EXPECT_FALSE(room->m_views[0].visible);
  const CViewZU& v = room->m_views[1];
  EXPECT_TRUE(v.visible);
  EXPECT_EQ(v.xview, 10.0f);
  EXPECT_EQ(v.yview, 20.0f);
  EXPECT_EQ(v.wview, 320.0f);
  EXPECT_EQ(v.hview, 240.0f);
  EXPECT_EQ(v.xport, 1);
  EXPECT_EQ(v.yport, 2);
  EXPECT_EQ(v.wport, 640);
  EXPECT_EQ(v.hport, 480);
  EXPECT_EQ(v.angle, 0.0f);
  EXPECT_EQ(v.hborder, 50);
  EXPECT_EQ(v.vborder, 60);
  EXPECT_EQ(v.hspeed, 4);
  EXPECT_EQ(v.vspeed, 5);
  EXPECT_EQ(v.index, 7);
  EXPECT_EQ(v.cameraId, -1);  // first-generation data makes no cameras

  EXPECT_TRUE(room->m_physicsWorld);
  EXPECT_EQ(room->m_physicsGravityX, -2);  // truncated toward zero
  EXPECT_EQ(room->m_physicsGravityY, 9);
  EXPECT_FLOAT_EQ(room->m_physicsPixToMeters, 0.05f);

  // The stored instances point at the records in place; both code fields
  // now hold code entry numbers.
  ASSERT_NE(room->m_pStoredInstances, nullptr);
  ASSERT_EQ(room->m_pStoredInstances->count, 2);
  const QXRoomInstance* a = room->m_pStoredInstances->items[0];
  EXPECT_GE(reinterpret_cast<const uint8_t*>(a), file.bytes.data());
  EXPECT_LT(reinterpret_cast<const uint8_t*>(a), file.bytes.data() + file.bytes.size());
  EXPECT_EQ(a->x, 16);
  EXPECT_EQ(a->y, 32);
  EXPECT_EQ(a->object, 2);
  EXPECT_EQ(a->id, 100001);
  EXPECT_EQ(a->xscale, 2.0f);
  EXPECT_EQ(a->colour, 0x80FF0000u);
  EXPECT_EQ(a->angle, 45.0f);
  EXPECT_EQ(a->creationCode, first);
  EXPECT_EQ(a->preCreationCode, first + 1);
  EXPECT_EQ(room->m_pStoredInstances->items[1]->creationCode, first + 2);
  EXPECT_EQ(g_nCodeCurrEntry, first + 4);
  EXPECT_EQ(room->m_pStoredInstances->items[1]->object, -1);

  ASSERT_NE(room->m_pStoredTiles, nullptr);
  ASSERT_EQ(room->m_pStoredTiles->count, 2);
  EXPECT_EQ(room->m_pStoredTiles->items[1]->depth, 1000);
  EXPECT_EQ(room->m_pStoredTiles->items[1]->id, 10000001);
  // A resource has no live tiles until a live room is built from it.
  EXPECT_EQ(room->m_tileCount, 0);
  EXPECT_EQ(room->m_pTiles, nullptr);
}

// Gravity is kept as whole numbers: a value no int holds (or no number at
// all) refuses the room, as other faults of its record do.
TEST_F(RoomChunk, GravityOutsideTheIntRangeRefusesTheRoom) {
  struct Case {
    float x, y;
    bool loads;
    int wholeX, wholeY;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {2.7e20f, 0, false, 0, 0},       {0, -1e10f, false, 0, 0},
      {nan, 0, false, 0, 0},           {0, inf, false, 0, 0},
      {-inf, 0, false, 0, 0},          {2147483648.0f, 0, false, 0, 0},
      {2147483520.0f, -2147483648.0f, true, 2147483520, INT32_MIN},
      {-0.9f, 0.9f, true, 0, 0},
  };
  for (const Case& c : cases) {
    datafile::RoomRecord r = FullRoom();
    r.gravityX = c.x;
    r.gravityY = c.y;
    RoomFile file({r});
    ASSERT_EQ(file.Load(), c.loads) << c.x << ", " << c.y;
    if (!c.loads) continue;
    EXPECT_EQ(Room_Data(0)->m_physicsGravityX, c.wholeX);
    EXPECT_EQ(Room_Data(0)->m_physicsGravityY, c.wholeY);
  }
}

TEST_F(RoomChunk, DataVersionFiveReadsNoPhysics) {
  g_wadVersion = 5;
  RoomFile file({FullRoom()});
  ASSERT_TRUE(file.Load());
  EXPECT_FALSE(Room_Data(0)->m_physicsWorld);
  EXPECT_EQ(Room_Data(0)->m_physicsGravityY, 0);
}

TEST_F(RoomChunk, FlagsChooseViewsClearsAndLayers) {
  struct Case {
    int32_t flags;
    bool views, clearView, clearDisplay, layers;
  } cases[] = {
      {0x0, false, false, true, false},
      {0x4, false, false, false, false},
      {0x1FFFF, true, true, false, false},
      {0x20000, false, false, true, true},
      {0x30005, true, false, false, true},
  };
  datafile::RoomLayerRecord layer;
  layer.id = 5;
  layer.type = 2;
  layer.name = "built";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    RoomRecord r = FullRoom();
    r.flags = c.flags;
    r.layers = datafile::RoomLayers({layer});
    RoomFile file({r});
    // The layers' names stay in the image, as the loaded data file's do.
    g_pWADBaseAddress = file.bytes.data();
    g_pWADEndAddress = file.bytes.data() + file.bytes.size();
    ASSERT_TRUE(file.Load());
    CRoom* room = Room_Data(0);
    EXPECT_EQ(room->m_enableViews, c.views);
    EXPECT_EQ(room->m_clearScreen, c.clearView);
    EXPECT_EQ(room->m_clearDisplayBuffer, c.clearDisplay);
    // The layer list (at record offset 88) is read only with the layer flag.
    EXPECT_EQ(room->m_layerCount, c.layers ? 1 : 0);
    EXPECT_EQ(CLayerManager::GetLayerFromID(room, 5) != nullptr, c.layers);
    Room_Free();  // the rooms go with the image they point into
    g_pWADBaseAddress = g_pWADEndAddress = nullptr;
  }
}

TEST_F(RoomChunk, EmptyInstanceListIsDroppedFromTheRecord) {
  RoomRecord r = FullRoom();
  r.instances.clear();
  RoomFile file({r});
  ASSERT_NE(file.U32At(file.Record(0) + 48), 0u);
  ASSERT_TRUE(file.Load());
  EXPECT_EQ(Room_Data(0)->m_pStoredInstances, nullptr);
  EXPECT_EQ(file.U32At(file.Record(0) + 48), 0u);
}

TEST_F(RoomChunk, OnlyEightBackgroundsAndViewsAreRead) {
  RoomRecord r = FullRoom();
  r.backgrounds.assign(12, datafile::RoomBackgroundRecord());
  r.backgrounds[7].x = 77;
  r.backgrounds[11].x = 1111;
  r.views.assign(10, datafile::RoomViewRecord());
  r.views[7].portX = 7;
  r.views[9].portX = 9;
  RoomFile file({r});
  ChunkConsole console;
  tagIConsole* saved = dbg_csol;
  dbg_csol = &console;
  bool loaded = file.Load();
  dbg_csol = saved;
  ASSERT_TRUE(loaded);
  CRoom* room = Room_Data(0);
  EXPECT_EQ(room->m_backgrounds[7].x, 77.0f);
  EXPECT_EQ(room->m_views[7].xport, 7);
  EXPECT_EQ(console.All(), "");  // the extra records are passed over silently
}

TEST_F(RoomChunk, DamagedChunksAreRefusedBeforeAnythingChanges) {
  // Each damage is applied to an otherwise good file; the instance list is
  // read before the tile list, so its code fields show whether the image was
  // patched before the fault was found.
  struct Damage {
    const char* what;
    void (*apply)(RoomFile& f);
  } damages[] = {
      {"room offset past the end", [](RoomFile& f) { f.PutU32(f.chunk.offset + 4, f.chunk.imageLength - 8); }},
      {"room count larger than the chunk", [](RoomFile& f) { f.PutU32(f.chunk.offset, 1u << 28); }},
      {"name offset outside", [](RoomFile& f) { f.PutU32(f.Record(0), f.chunk.imageLength + 40); }},
      {"background list outside", [](RoomFile& f) { f.PutU32(f.Record(0) + 40, 0xFFFFFFF0u); }},
      {"view count too large", [](RoomFile& f) { f.PutU32(f.U32At(f.Record(0) + 44), 0x40000000u); }},
      {"tile record outside", [](RoomFile& f) { f.PutU32(f.U32At(f.Record(0) + 52) + 4, f.chunk.imageLength - 20); }},
      {"tile list outside", [](RoomFile& f) { f.PutU32(f.Record(0) + 52, f.chunk.imageLength - 2); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    Room_Init();
    RoomFile file({FullRoom()});
    uint32_t first = file.U32At(file.U32At(file.Record(0) + 48) + 4);
    int32_t code = static_cast<int32_t>(file.U32At(first + 16));
    d.apply(file);
    EXPECT_FALSE(file.Load());
    EXPECT_TRUE(file.chunk.failed);
    EXPECT_FALSE(Room_Exists(0));
    EXPECT_EQ(static_cast<int32_t>(file.U32At(first + 16)), code);
  }
}

// Through the loader: the header's room order and id counters apply once
// the rooms are read.
TEST(RoomLoad, GameLoadTakesRoomsOrderAndCounters) {
  g_isVireo = false;  // the header below is first-generation data
  GameChunks_Install();
  Object_Register();
  datafile::DataFileWriter w;
  datafile::HeaderSpec header;
  header.majorVersion = 1;
  header.lastInstanceId = 100123;
  header.lastTileId = 10000456;
  header.roomOrder = {1, 0};
  datafile::WriteHeaderChunk(w, header);
  RoomRecord a, b;
  a.name = "rm_a";
  b.name = "rm_b";
  datafile::WriteRoomChunk(w, {a, b});
  std::vector<uint8_t> image = w.Finish();
  ASSERT_TRUE(LoadGameData(image.data(), static_cast<int64_t>(image.size())));
  EXPECT_EQ(Room_Find("rm_b"), 1);
  EXPECT_EQ(Room_First(), 1);
  EXPECT_EQ(Room_Next(1), 0);
  EXPECT_EQ(Room_Get_maxid(), 100123);
  EXPECT_EQ(Room_Get_maxtileid(), 10000456);
  Room_Free();
  ChunkDispatch_Clear();
}

// Rooms and the timer take second-generation data's game speed as a whole
// number of steps: a speed no int holds refuses the file.
TEST(RoomLoad, GameSpeedOutsideTheIntRangeRefusesTheFile) {
  struct Case {
    float speed;
    bool loads;
  };
  const Case cases[] = {
      {2.7e20f, false},
      {-3e9f, false},
      {std::numeric_limits<float>::quiet_NaN(), false},
      {std::numeric_limits<float>::infinity(), false},
      {30.5f, true},
  };
  for (const Case& c : cases) {
    GameChunks_Install();
    g_isVireo = true;  // as the first pass finds in this header
    datafile::DataFileWriter w;
    datafile::HeaderSpec header;
    header.gameSpeed = c.speed;
    header.roomOrder = {0};
    datafile::WriteHeaderChunk(w, header);
    RoomRecord a;
    a.name = "rm_a";
    datafile::WriteRoomChunk(w, {a});
    std::vector<uint8_t> image = w.Finish();
    EXPECT_EQ(LoadGameData(image.data(), static_cast<int64_t>(image.size())), c.loads) << c.speed;
    if (c.loads) {
      EXPECT_EQ(g_WadGameSpeed, 30.5);
    }
    Room_Free();
    CLayerManager::Close();
    ChunkDispatch_Clear();
  }
  g_isVireo = false;
}
