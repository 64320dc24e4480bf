// layer_builtins_fixture.h -- the layer built-ins as start-up registers them,
// over a written data file of two rooms with layers: room 0 runs as a live
// copy of its resource, room 1 stays a resource. Script errors are kept
// instead of ending the process and the debug console is read back.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/function_table.h"
#include "engine/core/memory_in_wad.h"
#include "engine/datafile/game_header.h"
#include "engine/draw/layer_builtins.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "tests/builtins/builtin_call.h"
#include "tests/room/room_test_file.h"
#include "tools/datafile/room_layer_writer.h"

namespace layertest {

using builtin_test::Fn;
using datafile::RoomLayerRecord;

// Ids of the written file's layers.
// The instance id the instances layer of room 0 stores.
constexpr int kStoredInstance = 100001;
constexpr int kBackgroundLayer = 10, kInstancesLayer = 11, kAssetsLayer = 12, kTilesLayer = 13, kOtherLayer = 20;

class LayerBuiltins : public builtin_test::ErrorRecorder {
 public:
  void SetUp() override {
    ErrorRecorder::SetUp();
    saved_ = dbg_csol;
    log_ = std::make_unique<TErrStreamConsole>();
    dbg_csol = log_.get();
    g_wadVersion = 6;
    g_isVireo = true;
    CLayerManager::m_nTargetRoom = -1;
    CLayerManager::m_ForceDepth = false;
    CLayerManager::m_ForcedDepth = 0;
    Object_Init();
    INITIALIZE_Instance_Class();
    Room_Init();
    Room_Install();
    parent = Object_Add();
    child = Object_Add();
    other = Object_Add();
    Object_Data(child)->m_parentIndex = parent;
    room_maxid = 100100;  // new instances stay clear of the stored id
    CLayerManager::InstallRoomHooks();
    CLayerManager::Init();
    FINALIZE_Code_Function();  // the rows as start-up makes them
    CLayerManager::InitLayerFunctions();
    LoadRooms();
    live = std::make_unique<CRoom>();
    CLayerManager::DuplicateRoomLayers(live.get(), Room_Data(0));
    Run_Room_Set(live.get());
    CLayerManager::BuildRoomLayerRuntimeData(live.get());
  }
  void TearDown() override {
    CLayerManager::m_nTargetRoom = -1;
    CLayerManager::m_ForceDepth = false;
    CLayerManager::m_ForcedDepth = 0;
    CLayerManager::m_TiledataMask = 0x7FFFFFFF;
    Run_Room_Set(nullptr);
    for (CInstance* i = live->m_Active.first; i;) {
      CInstance* next = i->m_pNext;
      live->DeleteInstance(i);
      i = next;
    }
    for (CInstance* i = live->m_Deactive.first; i;) {
      CInstance* next = i->m_pNext;
      live->DeleteInstance(i);
      i = next;
    }
    CLayerManager::CleanRoomLayerRuntimeData(live.get());
    CLayerManager::CleanRoomLayers(live.get());
    live.reset();
    Room_Free();
    FINALIZE_Instance_Class();
    CLayerManager::Close();
    g_RoomHooks = RoomHooks();
    g_pWADBaseAddress = g_pWADEndAddress = nullptr;
    FINALIZE_Code_Function();
    dbg_csol = saved_;
    ErrorRecorder::TearDown();
  }

  // Room 0 "rm_play": a background layer, an instances layer, an assets
  // layer with a tile and a sprite named "spr_tree", a tilemap layer of 4 x 3
  // cells; room 1 "rm_next": one layer "Other".
  void LoadRooms() {
    RoomLayerRecord bg;
    bg.name = "Background";
    bg.id = kBackgroundLayer;
    bg.type = 1;
    bg.depth = 100;
    bg.bgSprite = 3;
    bg.bgColour = 0xFFFFFFFF;
    RoomLayerRecord inst;
    inst.name = "Instances";
    inst.id = kInstancesLayer;
    inst.type = 2;
    inst.depth = 0;
    inst.instances = {kStoredInstance};
    RoomLayerRecord assets;
    assets.name = "Assets";
    assets.id = kAssetsLayer;
    assets.type = 3;
    assets.depth = -100;
    datafile::RoomTileRecord tile;
    tile.background = 2;
    tile.width = tile.height = 8;
    assets.tiles = {tile};
    datafile::RoomSpriteAssetRecord spr;
    spr.name = "spr_tree";
    spr.sprite = 1;
    spr.x = 5;
    assets.sprites = {spr};
    RoomLayerRecord tiles;
    tiles.name = "Tiles";
    tiles.id = kTilesLayer;
    tiles.type = 4;
    tiles.depth = 200;
    tiles.tileset = 0;
    tiles.mapWidth = 4;
    tiles.mapHeight = 3;
    tiles.tileData = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    datafile::RoomRecord a;
    a.name = "rm_play";
    a.flags = 2 << 16;
    a.layers = datafile::RoomLayers({bg, inst, assets, tiles});
    RoomLayerRecord o;
    o.name = "Other";
    o.id = kOtherLayer;
    o.type = 2;
    o.depth = 5;
    datafile::RoomRecord b;
    b.name = "rm_next";
    b.flags = 2 << 16;
    b.layers = datafile::RoomLayers({o});
    file_ = std::make_unique<roomtest::RoomFile>(std::vector<datafile::RoomRecord>{a, b});
    g_pWADBaseAddress = file_->bytes.data();
    g_pWADEndAddress = file_->bytes.data() + file_->bytes.size();
    ASSERT_TRUE(file_->Load());
  }

  // Calls the registered built-in of that name.
  static QXRValue Call(const char* name, std::initializer_list<QXRValue> args) {
    return builtin_test::Call(Fn(name), args);
  }
  static double Num(const char* name, std::initializer_list<QXRValue> args) { return Call(name, args).val; }

  // What the debug console took since the last look.
  std::string TakeLog() {
    std::string text = log_->Text() ? log_->Text() : "";
    log_ = std::make_unique<TErrStreamConsole>();
    dbg_csol = log_.get();
    return text;
  }
  // The last run-time error's text, and forgets it.
  std::string TakeError() {
    std::string text = LastError();
    Clear();
    return text;
  }

  // One call of a table of calls: its result, its run-time error text and
  // its console lines ("" for none).
  struct Case {
    const char* name;
    std::vector<QXRValue> args;
    double result;
    std::string error;
    std::string console;
  };
  void RunCases(const std::vector<Case>& cases) {
    TakeLog();
    TakeError();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(c.args.size()) + " arguments");
      std::vector<QXRValue> args = c.args;
      QXRValue r;
      const size_t mark = QXGetString_ScratchMark();
      Fn(c.name)(r, nullptr, nullptr, static_cast<int>(args.size()), args.data());
      QXGetString_ScratchRelease(mark);
      EXPECT_EQ(r.val, c.result);
      EXPECT_EQ(TakeError(), c.error);
      EXPECT_EQ(TakeLog(), c.console);
    }
  }

  // The id of the running room's sprite element "spr_tree" (on "Assets").
  int SpriteElement() { return CLayerManager::GetElementFromName(live.get(), "spr_tree")->m_id; }

  CLayer* LiveLayer(int id) { return CLayerManager::GetLayerFromID(live.get(), id); }
  CInstance* AddOn(int layerId, int object) { return live->AddInstance(0, 0, LiveLayer(layerId), object); }

  int parent = -1, child = -1, other = -1;
  std::unique_ptr<CRoom> live;

 private:
  std::unique_ptr<roomtest::RoomFile> file_;
  std::unique_ptr<TErrStreamConsole> log_;
  tagIConsole* saved_ = nullptr;
};

}  // namespace layertest
