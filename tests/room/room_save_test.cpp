// room_save_test.cpp -- the saved form of a live room: a room with legacy
// tiles, views, layers of every saved element kind and instances in both
// lists reads back into a fresh room as it was (each element added at the
// front of its layer), resources the game lacks included, and a record cut
// short or with counts and ids it cannot hold is refused without a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/data/buffer.h"
#include "engine/room/background_table.h"
#include "layered_room_fixture.h"

namespace {

using room_test::LayeredRoom;

std::vector<uint8_t> Bytes(const IBuffer& b) { return std::vector<uint8_t>(b.m_pData, b.m_pData + b.m_Cursor); }

// A buffer holding bytes, cursor at the start.
struct Stream {
  explicit Stream(const std::vector<uint8_t>& bytes) : b(bytes.empty() ? 1 : static_cast<int>(bytes.size()), buffer_grow, 1) {
    if (!bytes.empty()) b.Write(bytes.data(), 1, static_cast<int>(bytes.size()));
    b.m_Cursor = 0;
    b.m_UsedSize = static_cast<int32_t>(bytes.size());
  }
  IBuffer b;
};

void PutS32(std::vector<uint8_t>& bytes, size_t at, int32_t v) { memcpy(bytes.data() + at, &v, 4); }

// Deletes a room read in a test without events.
void Drop(CRoom* room) {
  for (CViewZU& v : room->m_views) v.cameraId = -1;
  room->ClearInstances();
  room->ClearDeactiveInstances();
  delete room;
}

class RoomSave : public LayeredRoom {
 protected:
  void SetUp() override {
    SetUpWithEvents({});
    Background_Init();
    tileset = Background_AddEmpty();
    room.m_pCaption = QXStrDup("Cave");
    room.m_width = 800;
    room.m_speed = 45;
    room.m_persistent = true;
    room.m_backgrounds[2].visible = true;
    room.m_backgrounds[2].index = tileset;
    room.m_backgrounds[2].x = 3.5f;
    room.m_enableViews = true;
    room.m_views[1].visible = true;
    room.m_views[1].xview = 10.75f;
    room.m_views[1].yview = -2.5f;
    room.m_views[1].angle = 12.5f;
    RTile t;
    t.index = tileset;
    t.w = 16;
    t.blend = 0xFFFFFFFF;
    t.x = 7;
    room.AddTile(&t);
    t.x = 9;
    room.AddTile(&t);

    CLayer* front = CLayerManager::AddLayer(&room, -10, "front");
    back = CLayerManager::AddLayer(&room, 100, "back");
    back->m_xoffset = 4;
    // Elements go to the front of a layer, so they are added back to front:
    // the list reads background, tilemap, sprite (x 1), sprite (x 2), tile.
    auto* tile = CLayerManager::GetNewTileElement();
    tile->m_blend = 0xFFFFFFFF;
    tile->m_x = 33;
    CLayerManager::AddNewElement(&room, back, tile, false);
    for (float x : {2.0f, 1.0f}) {
      auto* s = CLayerManager::GetNewSpriteElement();
      s->m_x = x;
      s->m_blend = 0x80FF00FF;
      CLayerManager::AddNewElement(&room, back, s, false);
    }
    auto* map = CLayerManager::GetNewTilemapElement();
    map->m_backgroundIndex = tileset;
    map->m_mapWidth = 3;
    map->m_mapHeight = 2;
    map->m_pTiles = static_cast<uint32_t*>(MEM_ALLOC(6 * 4));
    for (uint32_t i = 0; i < 6; ++i) map->m_pTiles[i] = i | kTileMirror;
    CLayerManager::AddNewElement(&room, back, map, false);
    auto* bg = CLayerManager::GetNewBackgroundElement();
    bg->m_pBackground = static_cast<CBackZU2*>(MEM_ALLOC(sizeof(CBackZU2)));
    new (bg->m_pBackground) CBackZU2();
    bg->m_pBackground->alpha = 0.5f;
    CLayerManager::AddNewElement(&room, back, bg, false);
    front->m_endScript = 3;

    room.AddInstance(10, 20, 0)->m_direction = 45;
    room.AddInstance(30, 40, 0);
    CInstance* asleep = room.AddInstance(50, 60, 0);
    asleep->SetDeactivated(true);
    room.UpdateActive();
  }
  void TearDown() override {
    room.ClearDeactiveInstances();
    delete CLayerManager::m_pScriptInstance;
    CLayerManager::m_pScriptInstance = nullptr;
    LayeredRoom::TearDown();
    Background_Init();
  }
  std::vector<uint8_t> Save(CRoom& r) {
    IBuffer b(1024, buffer_grow, 1);
    EXPECT_TRUE(r.Serialise(&b));
    return Bytes(b);
  }
  // Reads bytes into a fresh room: the room on success, null when refused.
  CRoom* Load(const std::vector<uint8_t>& bytes, bool registerInstances = false) {
    Stream s(bytes);
    auto* fresh = new CRoom();
    if (fresh->DeSerialise(&s.b, registerInstances)) return fresh;
    Drop(fresh);
    return nullptr;
  }

  int tileset = -1;
  CLayer* back = nullptr;
};

TEST_F(RoomSave, ARoomReadsBackAsItWasAndSavesTheSameBytes) {
  std::vector<uint8_t> first = Save(room);
  CRoom* copy = Load(first);
  ASSERT_NE(copy, nullptr);
  // Each load turns every element group round: a second one gives back
  // the first record.
  CRoom* again = Load(Save(*copy));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Save(*again), first);
  Drop(again);

  EXPECT_STREQ(copy->m_pCaption, "Cave");
  EXPECT_EQ(copy->m_width, 800);
  EXPECT_EQ(copy->m_speed, 45);
  EXPECT_TRUE(copy->m_persistent);
  EXPECT_EQ(copy->m_backgrounds[2].index, tileset);
  EXPECT_FLOAT_EQ(copy->m_backgrounds[2].x, 3.5f);
  EXPECT_TRUE(copy->m_enableViews);
  // View rectangles are kept as whole numbers, cut toward zero.
  EXPECT_EQ(copy->m_views[1].xview, 10.0f);
  EXPECT_EQ(copy->m_views[1].yview, -2.0f);
  EXPECT_FLOAT_EQ(copy->m_views[1].angle, 12.5f);
  ASSERT_EQ(copy->m_tileCount, 2);
  EXPECT_EQ(copy->m_pTiles[0].id, room.m_pTiles[0].id);
  EXPECT_EQ(copy->m_pTiles[1].x, 9);
  EXPECT_EQ(copy->m_pTiles[1].blend, 0xFFFFFFFFu);

  ASSERT_EQ(copy->m_layerCount, room.m_layerCount);
  CLayer* b = CLayerManager::GetLayerFromName(copy, "back");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->m_id, back->m_id);
  EXPECT_EQ(b->m_xoffset, 4);
  EXPECT_EQ(copy->m_pFirstLayer->m_depth, -10);
  std::vector<int> kinds;
  std::vector<float> spriteX;
  for (CLayerElementBase* e = b->m_elements.head; e; e = e->m_pNext) {
    kinds.push_back(e->m_type);
    if (e->m_type == eLayerElement_Sprite) spriteX.push_back(static_cast<CLayerSpriteElement*>(e)->m_x);
  }
  // Saved as backgrounds, tilemaps, sprites 1 and 2, tiles: each added at
  // the front, the last group read stands first.
  EXPECT_EQ(kinds, (std::vector<int>{eLayerElement_Tile, eLayerElement_Sprite, eLayerElement_Sprite,
                                     eLayerElement_Tilemap, eLayerElement_Background}));
  EXPECT_EQ(spriteX, (std::vector<float>{2, 1}));
  auto* map = static_cast<CLayerTilemapElement*>(b->m_elements.tail->m_pPrev);
  ASSERT_NE(map->m_pTiles, nullptr);
  EXPECT_EQ(map->m_pTiles[5], 5u | kTileMirror);
  EXPECT_EQ(static_cast<CLayerTileElement*>(b->m_elements.head)->m_blend, 0xFFFFFFFFu);
  // A layer with a script makes the instance layer scripts run on.
  EXPECT_NE(CLayerManager::m_pScriptInstance, nullptr);

  ASSERT_EQ(copy->m_Active.count, 2);
  ASSERT_EQ(copy->m_Deactive.count, 1);
  EXPECT_EQ(copy->m_Active.first->m_id, room.m_Active.first->m_id);
  EXPECT_FLOAT_EQ(copy->m_Active.first->m_direction, 45);
  EXPECT_TRUE(copy->m_Deactive.first->m_deactivated);
  Drop(copy);
}

TEST_F(RoomSave, RegisteredInstancesJoinTheIdTableAndTheirLayers) {
  std::vector<uint8_t> bytes = Save(room);
  int id = room.m_Active.first->m_id;
  room.ClearInstances();
  room.ClearDeactiveInstances();
  EXPECT_EQ(Instance_Find(id), nullptr);
  CRoom* unregistered = Load(bytes, false);
  ASSERT_NE(unregistered, nullptr);
  EXPECT_EQ(Instance_Find(id), nullptr);
  Drop(unregistered);

  CRoom* copy = Load(bytes, true);
  ASSERT_NE(copy, nullptr);
  CInstance* found = Instance_Find(id);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, copy->m_Active.first);
  EXPECT_TRUE(found->m_onLayer);
  Drop(copy);
  EXPECT_EQ(Instance_Find(id), nullptr);
}

TEST_F(RoomSave, ARecordCutAnywhereIsRefused) {
  std::vector<uint8_t> bytes = Save(room);
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    CRoom* r = Load(part);
    EXPECT_EQ(r, nullptr) << "cut at " << cut;
    if (r) Drop(r);
  }
}

// Offsets of the counts and ids in the fixture's record, as the format lays
// them out.
struct Layout {
  size_t tileCount, layerCount, frontLayer, backLayer, backgrounds, tilemapWidth, tilemapHeight, tilemapTileset,
      sprites, spriteIndex, tiles, activeCount, firstObject, deactiveCount;
};

Layout LayoutOf(const CRoom& room) {
  Layout l{};
  size_t at = strlen(room.m_pCaption) + 1 + 6 * 4 + 1 + 8 * 13 * 4 + 4 + 8 * 17 * 4;
  l.tileCount = at;
  at += 4 + 2 * 14 * 4;
  l.layerCount = at;
  at += 4;
  auto layerHead = [&](const char* name) { return 4 + (name ? strlen(name) : 0) + 1 + 4 + 16 + 8 + 12; };
  // The layers before "back" hold no saved elements: four empty groups.
  const CLayer* layer = room.m_pFirstLayer;
  l.frontLayer = at;
  for (; layer && strcmp(layer->m_pName ? layer->m_pName : "", "back") != 0; layer = layer->m_pNext)
    at += layerHead(layer->m_pName) + 4 * 4;
  l.backLayer = at;
  at += layerHead("back");
  l.backgrounds = at;
  at += 4 + 13 * 4;
  l.tilemapTileset = at + 4;
  at += 4 + 4 + 1 + 8;  // count, tileset, empty name, x, y
  l.tilemapWidth = at;
  l.tilemapHeight = at + 4;
  at += 8 + 4 + 6 * 4 + 4;
  l.sprites = at;
  l.spriteIndex = at + 4;
  at += 4 + 2 * 10 * 4;
  l.tiles = at;
  at += 4 + 13 * 4;
  l.activeCount = at;
  l.firstObject = at + 4 + 8;
  return l;
}

TEST_F(RoomSave, CountsAndIdsTheRecordCannotHoldAreRefused) {
  std::vector<uint8_t> good = Save(room);
  Layout l = LayoutOf(room);
  struct Case {
    const char* name;
    size_t at;
    int32_t value;
  };
  const Case cases[] = {
      {"tile count past the data", l.tileCount, 0x7FFFFFFF},
      {"negative tile count", l.tileCount, -1},
      {"layer count past the data", l.layerCount, 1000000},
      {"layer count one too many", l.layerCount, room.m_layerCount + 1},
      {"two layers with one id", l.backLayer, room.m_pFirstLayer->m_id},
      {"background elements past the data", l.backgrounds, 0x40000000},
      {"tilemap wider than the data", l.tilemapWidth, 0x10000},
      {"tilemap of negative height", l.tilemapHeight, -2},
      {"sprite elements past the data", l.sprites, 0x7FFFFFF0},
      {"tile elements past the data", l.tiles, 99},
      {"instance count past the data", l.activeCount, 5000},
      {"object the game does not have", l.firstObject, 42},
  };
  // The layout is the format's: the unchanged record reads.
  CRoom* ok = Load(good);
  ASSERT_NE(ok, nullptr);
  Drop(ok);
  int32_t word;
  memcpy(&word, good.data() + l.tilemapWidth, 4);
  ASSERT_EQ(word, 3);
  memcpy(&word, good.data() + l.firstObject, 4);
  ASSERT_EQ(word, 0);
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    PutS32(bad, c.at, c.value);
    CRoom* r = Load(bad);
    EXPECT_EQ(r, nullptr) << c.name;
    if (r) Drop(r);
  }
}

// A resource index is kept as saved, whether the game has that resource
// or not: what the game wrote it reads back.
TEST_F(RoomSave, ResourcesTheGameLacksReadBackAsSaved) {
  std::vector<uint8_t> bytes = Save(room);
  Layout l = LayoutOf(room);
  PutS32(bytes, l.tilemapTileset, 7);
  PutS32(bytes, l.spriteIndex, 999);
  CRoom* copy = Load(bytes);
  ASSERT_NE(copy, nullptr);
  CLayer* b = CLayerManager::GetLayerFromName(copy, "back");
  ASSERT_NE(b, nullptr);
  std::vector<int> tilesets, sprites;
  for (CLayerElementBase* e = b->m_elements.head; e; e = e->m_pNext) {
    if (e->m_type == eLayerElement_Tilemap)
      tilesets.push_back(static_cast<CLayerTilemapElement*>(e)->m_backgroundIndex);
    if (e->m_type == eLayerElement_Sprite) sprites.push_back(static_cast<CLayerSpriteElement*>(e)->m_spriteIndex);
  }
  EXPECT_EQ(tilesets, std::vector<int>{7});
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites.back(), 999);  // the first saved, now the last of its group
  Drop(copy);
}

TEST_F(RoomSave, ARoomWithPhysicsIsNotSaved) {
  room.m_physicsWorld = true;
  IBuffer b(64, buffer_grow, 1);
  EXPECT_FALSE(room.Serialise(&b));
  EXPECT_EQ(b.m_Cursor, 0);
  EXPECT_EQ(LastError(), "ERROR: game_save unavailable for rooms using physics");
  room.m_physicsWorld = false;
}

}  // namespace
