// layer_build_test.cpp -- the layer records of a second-generation room load
// into layers and elements in their documented orders, and a live room's
// copy of them puts the elements back into data-file order.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/memory_in_wad.h"
#include "engine/datafile/game_header.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "room/room_test_file.h"
#include "tools/datafile/room_layer_writer.h"

using datafile::RoomLayerRecord;
using datafile::RoomRecord;

namespace {

// The walk follows m_pNext and sorts nothing, so a test sees the order the list really has. A room
// without layers gives an empty vector.
std::vector<int> Depths(const CRoom* room) {
  std::vector<int> d;
  for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext) d.push_back(l->m_depth);
  return d;
}

// Collects ids front to back and checks the links on the way. prev ends as the last element
// visited, or null for an empty list, so the closing checks also demand a null tail and a count of
// 0 there. The checks are EXPECTs, so the ids are still returned after a mismatch.
std::vector<int> ElementIds(const CLayer* layer) {
  std::vector<int> ids;
  const CLayerElementBase* prev = nullptr;
  for (const CLayerElementBase* e = layer->m_elements.head; e; prev = e, e = e->m_pNext) {
    EXPECT_EQ(e->m_pPrev, prev);
    EXPECT_EQ(e->m_pLayer, layer);
    ids.push_back(e->m_id);
  }
  EXPECT_EQ(layer->m_elements.tail, prev);
  EXPECT_EQ(static_cast<int>(ids.size()), layer->m_elements.count);
  return ids;
}

class LayerBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    g_wadVersion = 6;
    g_isVireo = true;
    // The id counters as a program starts; they outlive a game's rooms.
    CLayerManager::m_CurrentElementID = 0;
    CLayerManager::m_CurrentLayerID = 0;
    CLayerManager::m_LayerIDWatermark = 0;
    Room_Init();
    Room_Install();
    CLayerManager::InstallRoomHooks();
  }
  void TearDown() override {
    Room_Free();
    CLayerManager::Close();
    g_RoomHooks = RoomHooks();
    // Both pointers point into the bytes held by file, which outlives TearDown only until the
    // fixture is destroyed. Left set, they would dangle in the next test.
    g_pWADBaseAddress = g_pWADEndAddress = nullptr;
  }

  // Writes one room record with the given layers, reads it back and returns room 0, its only room.
  // Names and tile words are used in place in the file's bytes, so the member file must stay alive
  // as long as the room. A second call in the same test would free the bytes under the first room.
  CRoom* Load(std::vector<RoomLayerRecord> layers) {
    RoomRecord r;
    r.name = "rm_layers";
    r.flags = 2 << 16;
    r.layers = datafile::RoomLayers(std::move(layers));
    file = std::make_unique<roomtest::RoomFile>(std::vector<RoomRecord>{r});
    g_pWADBaseAddress = file->bytes.data();
    g_pWADEndAddress = file->bytes.data() + file->bytes.size();
    EXPECT_TRUE(file->Load());
    return Room_Data(0);
  }

  std::unique_ptr<roomtest::RoomFile> file;
};

// The fields not set here keep the record's defaults. An empty name reaches the loaded layer as a
// null m_pName.
RoomLayerRecord Layer(int id, int type, int depth, const char* name = "") {
  RoomLayerRecord l;
  l.id = id;
  l.type = type;
  l.depth = depth;
  l.name = name;
  return l;
}

TEST_F(LayerBuild, LayersJoinInDepthOrderNewestLastAmongEquals) {
  CRoom* room = Load({Layer(1, 2, 100, "first"), Layer(2, 2, 0), Layer(3, 2, 100, "third"), Layer(4, 7, -5)});
  // Layer 1 (100) stands alone, 2 (0) goes before it, 3 (100) goes after its equal, and 4 (-5)
  // goes to the front, giving ids 4, 2, 1, 3.
  EXPECT_EQ(Depths(room), (std::vector<int>{-5, 0, 100, 100}));
  EXPECT_STREQ(room->m_pLastLayer->m_pName, "third");
  EXPECT_STREQ(room->m_pLastLayer->m_pPrev->m_pName, "first");
  EXPECT_EQ(CLayerManager::GetLayerFromID(room, 3), room->m_pLastLayer);
  // The stored name is "first", so a lookup by name disregards case.
  EXPECT_EQ(CLayerManager::GetLayerFromName(room, "FIRST"), room->m_pLastLayer->m_pPrev);
  // A layer without a name is never found by name; one of an unknown type has no elements.
  EXPECT_EQ(room->m_pFirstLayer->m_pName, nullptr);
  EXPECT_EQ(CLayerManager::GetLayerFromName(room, ""), nullptr);
  EXPECT_EQ(room->m_pFirstLayer->m_elements.count, 0);
  EXPECT_TRUE(CLayerManager::IsLayerListInOrder(room));
}

TEST_F(LayerBuild, AssetsStandReversedInResourceAndInFileOrderInLiveRoom) {
  RoomLayerRecord assets = Layer(5, 3, 0, "assets");
  datafile::RoomTileRecord a, b;
  a.x = 1;
  b.x = 2;
  a.background = b.background = 7;
  a.colour = 0x80112233;
  assets.tiles = {a, b};
  datafile::RoomSpriteAssetRecord c;
  c.name = "spr_c";
  c.sprite = 3;
  c.x = 40;
  c.y = -8;
  c.colour = 0x40FFEEDD;
  c.angle = 45;
  assets.sprites = {c};
  CRoom* room = Load({assets});
  CLayer* layer = room->m_pFirstLayer;
  std::vector<int> ids = ElementIds(layer);
  ASSERT_EQ(ids.size(), 3u);
  // Ids rise in creation order while the list is built from its front, so the ids fall from head
  // to tail. The sprite is created after both tiles and therefore heads the list.
  EXPECT_GT(ids[0], ids[1]);  // C, B, A with A < B < C
  EXPECT_GT(ids[1], ids[2]);
  auto* sprite = static_cast<CLayerSpriteElement*>(layer->m_elements.head);
  // The cast above is unchecked, so the type is asserted before a field that only sprite elements
  // have is read.
  ASSERT_EQ(sprite->m_type, eLayerElement_Sprite);
  EXPECT_STREQ(sprite->m_pName, "spr_c");
  EXPECT_EQ(sprite->m_x, 40.0f);
  // The record's colour holds alpha in its top byte and the blend in the low 24 bits: 0x40FFEEDD
  // gives blend 0xFFEEDD and alpha 0x40 / 255 = 64 / 255, about 0.25.
  EXPECT_EQ(sprite->m_blend, 0xFFEEDDu);
  EXPECT_FLOAT_EQ(sprite->m_alpha, 64.0f / 255.0f);
  EXPECT_EQ(sprite->m_angle, 45.0f);
  auto* tileA = static_cast<CLayerTileElement*>(layer->m_elements.tail);
  EXPECT_EQ(tileA->m_x, 1.0f);
  EXPECT_EQ(tileA->m_index, 7);
  EXPECT_EQ(tileA->m_blend, 0x112233u);
  EXPECT_FLOAT_EQ(tileA->m_alpha, 128.0f / 255.0f);
  EXPECT_TRUE(tileA->m_visible);
  for (int id : ids) EXPECT_EQ(CLayerManager::GetElementFromID(room, id)->m_pLayer, layer);

  CRoom live;
  CLayerManager::DuplicateRoomLayers(&live, room);
  std::vector<int> liveIds = ElementIds(live.m_pFirstLayer);
  // The copy turns the order round once more, C, B, A becoming A, B, C, and the elements keep the
  // ids they have in the resource.
  EXPECT_EQ(liveIds, (std::vector<int>{ids[2], ids[1], ids[0]}));
  EXPECT_STREQ(live.m_pFirstLayer->m_pName, "assets");
  EXPECT_EQ(live.m_pFirstLayer->m_pName, layer->m_pName);  // shared with the data file
  CLayerManager::CleanRoomLayers(&live);
  EXPECT_EQ(live.m_layerCount, 0);
}

TEST_F(LayerBuild, BackgroundTilemapAndInstancePayloads) {
  RoomLayerRecord bg = Layer(1, 1, 10, "back");
  bg.bgSprite = 4;
  bg.bgHTiled = true;
  bg.bgStretch = true;
  bg.bgColour = 0x800000FF;
  bg.bgSpeed = 2;
  RoomLayerRecord map = Layer(2, 4, 20, "map");
  map.tileset = 1;
  map.mapWidth = 3;
  map.mapHeight = 2;
  // Six words fill the 3 x 2 map exactly. Two of them have high bits set, to show that loading and
  // copying keep whole words and not just the low part.
  map.tileData = {0, 1, 2, 0x10000005, 0x30000005, 0};
  RoomLayerRecord inst = Layer(3, 2, 30, "inst");
  inst.instances = {100001, 100002};
  CRoom* room = Load({bg, map, inst});
  auto* b = static_cast<CLayerBackgroundElement*>(CLayerManager::GetLayerFromID(room, 1)->m_elements.head);
  ASSERT_NE(b->m_pBackground, nullptr);
  EXPECT_EQ(b->m_pBackground->index, 4);
  EXPECT_TRUE(b->m_pBackground->htiled);
  // bgVTiled is left at its default, which shows that the two tiling flags are read separately.
  EXPECT_FALSE(b->m_pBackground->vtiled);
  EXPECT_TRUE(b->m_pBackground->stretch);
  EXPECT_EQ(b->m_pBackground->blend, 0xFFu);
  EXPECT_FLOAT_EQ(b->m_pBackground->alpha, 128.0f / 255.0f);
  EXPECT_STREQ(b->m_pName, "back");
  auto* m = static_cast<CLayerTilemapElement*>(CLayerManager::GetLayerFromID(room, 2)->m_elements.head);
  EXPECT_EQ(m->m_mapWidth, 3);
  EXPECT_EQ(m->m_mapHeight, 2);
  EXPECT_TRUE(MemoryInWad(m->m_pTiles));  // used in place
  EXPECT_EQ(m->m_pTiles[4], 0x30000005u);
  CLayer* il = CLayerManager::GetLayerFromID(room, 3);
  EXPECT_EQ(il->m_elements.count, 2);
  // The answer comes from the instance ids in the layer record. No CInstance has been created at
  // this point, and an id that is on no layer gives -1.
  EXPECT_EQ(CLayerManager::GetLayerIDForInstance(room, 100002), 3);
  EXPECT_EQ(CLayerManager::GetLayerIDForInstance(room, 100003), -1);

  CRoom live;
  CLayerManager::DuplicateRoomLayers(&live, room);
  auto* mc = static_cast<CLayerTilemapElement*>(CLayerManager::GetLayerFromID(&live, 2)->m_elements.head);
  // Because the live room has its own words, a change to its map leaves the words in the data file
  // as they were.
  EXPECT_FALSE(MemoryInWad(mc->m_pTiles));  // an owned copy
  EXPECT_EQ(mc->m_pTiles[3], 0x10000005u);
  EXPECT_EQ(CLayerManager::GetLayerIDForInstance(&live, 100001), 3);
  CLayerManager::CleanRoomLayers(&live);
}

TEST_F(LayerBuild, RunTimeLayerIdsStartAboveTheFileAndInitKeepsCounters) {
  Load({Layer(5, 2, 0), Layer(12, 2, 1)});
  CRoom other;
  CLayer* made = CLayerManager::AddLayer(&other, 0, "late");
  // The highest id in the file is 12, so the next one is 13, although the layer is added to a
  // different room: the counter is shared between rooms.
  EXPECT_EQ(made->m_id, 13);
  int nextElement = CLayerManager::m_CurrentElementID;
  CLayerManager::m_TiledataMask = 0x1234;
  CLayerManager::Init();
  // Init puts the tile mask back to its default but leaves the id counters alone. Were they reset
  // too, new layers and elements could take ids already in use, and the layer added next would not
  // get 14.
  EXPECT_EQ(CLayerManager::m_TiledataMask, 0x7FFFFFFFu);
  EXPECT_EQ(CLayerManager::m_CurrentElementID, nextElement);
  EXPECT_EQ(CLayerManager::AddDynamicLayer(&other, 3)->m_id, 14);
  CLayerManager::CleanRoomLayers(&other);
}

TEST_F(LayerBuild, TruncatedLayerListFailsTheChunkWithoutCrashing) {
  RoomLayerRecord map = Layer(2, 4, 20, "map");
  map.tileset = 1;
  // The record claims 1000 x 1000 = 1,000,000 words and supplies two. The reader has to compare
  // the claimed size with the end of the file before it uses the words.
  map.mapWidth = 1000;  // far more words than the file holds
  map.mapHeight = 1000;
  map.tileData = {1, 2};
  RoomRecord r;
  r.name = "rm";
  r.flags = 2 << 16;
  r.layers = datafile::RoomLayers({map});
  roomtest::RoomFile f({r});
  g_pWADBaseAddress = f.bytes.data();
  g_pWADEndAddress = f.bytes.data() + f.bytes.size();
  f.Load();
  CRoom* room = Room_Data(0);
  ASSERT_NE(room, nullptr);
  CLayer* layer = CLayerManager::GetLayerFromID(room, 2);
  ASSERT_NE(layer, nullptr);
  // The layer itself survives and can be found by its id. Only its tilemap element is left out.
  EXPECT_EQ(layer->m_elements.count, 0);
}

}  // namespace
