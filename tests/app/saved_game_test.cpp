// saved_game_test.cpp -- saved games through the registered built-ins and the
// frame loop: a small game (two live rooms, one persistent, with layers,
// legacy tiles, views with cameras, globals and virtual keys) saved to a
// buffer or a file comes back at the start of the next step with no event
// run, and a stream cut short or damaged is refused whole with a warning,
// leaving the running game exactly as it was.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/builtins/game_family.h"
#include "engine/core/console.h"
#include "engine/core/function_table.h"
#include "engine/core/global_variables.h"
#include "engine/core/memory_manager.h"
#include "engine/core/qx_rvalue.h"
#include "engine/data/buffer.h"
#include "engine/data/buffer_table.h"
#include "engine/data/full_path.h"
#include "engine/data/save_paths.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/camera.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/room/layer_manager.h"
#include "engine/room/saved_game.h"
#include "engine/services/achievement_cache.h"
#include "engine/app/startup.h"
#include "step_world.h"
#include "tests/support/address_cap.h"
#include "tests/support/line_console.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/ref_array.h"
#include "engine/core/variable_names.h"

namespace {

using step_world::StepWorld;
using step_world::g_events;


constexpr int32_t kMaxId = 123457;
constexpr int32_t kMaxTileId = 10000042;
const char* const kFailed = "WARNING: Game load failed, the saved game is damaged";

std::vector<uint8_t> g_captured;


class SavedGame : public StepWorld {
 protected:
  void SetUp() override {
    StepWorld::SetUp();
    char tmpl[] = "/tmp/tuffet_saves_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = std::filesystem::canonical(tmpl).string();
    std::string bundle = root + "/bundle/";
    std::filesystem::create_directories(bundle);
    setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    MEM_FREE(g_pGameName);
    g_pGameName = QXStrDup((bundle + "game.dat").c_str());
    g_InitFilePathBuffer = false;
    MEM_FREE(g_pWorkingDirectory);
    g_pWorkingDirectory = QXStrDup(bundle.c_str());
    std::filesystem::create_directories(GetSavePrePend());  // start-up makes the save area
    saved = dbg_csol;
    dbg_csol = &console;
    g_captured.clear();
    InitGameFunctions();

    g_isVireo = true;
    CLayerManager::Init();
    g_nGlobalVariables = 2;
    Variable_Global_Init();
    Variable_Global_Create();
    // A short declared-global table keeps the streams small.
    MEM_FREE(g_pGlobalDeclared);
    g_GlobalDeclaredSize = 16;
    g_pGlobalDeclared = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(16));
    g_pGlobalDeclared[3] = 1;
    SetGlobal(0, 7);
    // Two room resources; room 0 runs, room 1 is kept persistent.
    Room_Add();
    Room_Add();
    object = AddObject();
    for (int type : {EVENT_CREATE, EVENT_DESTROY, EVENT_CLEANUP})
      On(object, type, 0);
    On(object, EVENT_OTHER, 4);  // Room Start
    On(object, EVENT_OTHER, 5);  // Room End

    room_->m_pCaption = QXStrDup("Cellar");
    room_->m_enableViews = true;
    room_->m_views[0].visible = true;
    g_CM.Clean();  // no camera an earlier case made: the loose one is the second
    room_->m_views[0].cameraId = g_CM.CreateCamera()->GetID();
    CCamera* loose = g_CM.CreateCamera();
    loose->SetViewX(77);
    RTile t;
    room_->AddTile(&t);
    CLayer* layer = CLayerManager::AddLayer(room_, 50, "things");
    auto* s = CLayerManager::GetNewSpriteElement();
    s->m_x = 12;
    CLayerManager::AddNewElement(room_, layer, s, false);
    auto* map = CLayerManager::GetNewTilemapElement();
    map->m_mapWidth = 2;
    map->m_mapHeight = 1;
    map->m_pTiles = static_cast<uint32_t*>(MEM_ALLOC(8));
    map->m_pTiles[0] = 1;
    map->m_pTiles[1] = 2;
    CLayerManager::AddNewElement(room_, layer, map, false);
    auto* bg = CLayerManager::GetNewBackgroundElement();
    bg->m_pBackground = static_cast<CBackZU2*>(MEM_ALLOC(sizeof(CBackZU2)));
    new (bg->m_pBackground) CBackZU2();
    bg->m_pBackground->alpha = 0.25f;
    CLayerManager::AddNewElement(room_, layer, bg, false);
    auto* tileElement = CLayerManager::GetNewTileElement();
    tileElement->m_x = 64;
    CLayerManager::AddNewElement(room_, layer, tileElement, false);
    first = Place(10, 20, object);
    CLayerManager::AddInstance(room_, first);
    Place(30, 40, object)->m_hspeed = 0;

    kept = new CRoom();
    kept->m_persistent = true;
    kept->m_pCaption = QXStrDup("Attic");
    kept->AddTile(&t);
    CLayerManager::AddLayer(kept, 0, "attic");
    // A kept room's instances are out of the object lists and the id table.
    CInstance* sleeper = kept->AddInstance(5, 5, object);
    if (sleeper->m_pObject) sleeper->m_pObject->RemoveInstance(sleeper);
    Instance_RemoveFromIDTable(sleeper);
    Run_Room_List.Grow(3);  // slot 2 stays empty
    Run_Room_List.rooms[1] = kept;

    IO_Init();
    DeleteAllVirtualKeys();  // keys another case of this process made
    SVirtualKeyDef* key = AllocateVirtualKey();
    ASSERT_NE(key, nullptr);
    key->flags = 1;
    key->x = 3;
    key->w = 40;
    key->key = 65;
    room_maxid = kMaxId;
    room_maxtileid = kMaxTileId;
    Score = 250;
    Lives = 3;
    Health = 62.5;
    g_events.clear();
  }
  void TearDown() override {
    SavedGame_Clear();
    ForgetPlatformUpdate();
    IO_Quit();
    StepWorld::TearDown();
    g_CM.Clean();
    delete CLayerManager::m_pScriptInstance;
    CLayerManager::m_pScriptInstance = nullptr;
    CLayerManager::Close();
    Room_Free();
    FreeAllBuffers();
    FINALIZE_Variable_Main();
    FINALIZE_Code_Function();
    g_nGlobalVariables = 0;
    g_isVireo = false;
    dbg_csol = saved;
    MEM_FREE(g_pGameName);
    g_pGameName = nullptr;
    MEM_FREE(g_pWorkingDirectory);
    g_pWorkingDirectory = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  static void SetGlobal(int slot, double d) {
    RValue v;
    RValue_SetReal(&v, d);
    Variable_Global_SetVar(100000 + slot, ARRAY_INDEX_NONE, &v);
  }
  static double Global(int slot) {
    RValue out;
    RValue_SetUndefined(&out);
    Variable_Global_GetVar(100000 + slot, ARRAY_INDEX_NONE, &out);
    double d = RValue_Kind(&out) == VALUE_REAL ? out.val : -999;
    FREE_RValue(&out);
    return d;
  }
  // The built-in registered under name, called with one argument.
  static void CallOne(const char* name, const QXRValue& arg) {
    int id = -1;
    ASSERT_TRUE(Code_Function_Find(name, &id)) << name;
    EXPECT_EQ(the_functions[id].argumentCount, 1) << name;
    QXRValue copy = arg;
    QXRValue result;
    the_functions[id].function(result, nullptr, nullptr, 1, &copy);
  }
  // The running game's saved form.
  // Takes the snapshot where the step's platform update runs, after a
  // queued load and before any event: the update posts a cached achievement
  // to the platform's service, a test's fake here.
  static void CaptureAtPlatformUpdate() {
    AddAchievementCacheBlock(kCacheAchievement, "probe", 0);
    Set_AchievementSystem(true);
    g_AchievementServiceHooks.postAchievement = [](int32_t, const char*, float) { g_captured = Snapshot(); };
  }
  static void ForgetPlatformUpdate() {
    g_AchievementServiceHooks = AchievementServiceHooks();
    Set_AchievementSystem(false);
    AchievementCache_Forget();
  }
  static std::vector<uint8_t> Snapshot() {
    int id = CreateBuffer(4096, buffer_grow, 1);
    EXPECT_TRUE(Command_SaveGame(id));
    IBuffer* saved = GetIBuffer(id);
    std::vector<uint8_t> bytes(saved->m_pData, saved->m_pData + saved->m_Cursor);
    FreeIBuffer(id);
    return bytes;
  }
  // A buffer holding the bytes, cursor at the start.
  static int BufferOf(const std::vector<uint8_t>& bytes) {
    int id = CreateBuffer(static_cast<int>(bytes.size()) + 1, buffer_grow, 1);
    IBuffer* b = GetIBuffer(id);
    if (!bytes.empty()) b->Write(bytes.data(), 1, static_cast<int>(bytes.size()));
    b->m_Cursor = 0;
    b->m_UsedSize = static_cast<int32_t>(bytes.size());
    return id;
  }
  // Where the live-room slot count stands: right before the two id counters.
  static size_t SlotCountAt(const std::vector<uint8_t>& bytes) {
    for (size_t at = 4; at + 8 <= bytes.size(); ++at) {
      int32_t a, b;
      memcpy(&a, bytes.data() + at, 4);
      memcpy(&b, bytes.data() + at + 4, 4);
      if (a == kMaxId && b == kMaxTileId) return at - 4;
    }
    ADD_FAILURE() << "no id counters in the stream";
    return 0;
  }
  void ChangeEverything() {
    first->m_x = 500;
    Place(1, 1, object);
    SetGlobal(0, -3);
    Score = 1;
    Health = 5;
    g_CM.CreateCamera();
    CLayerManager::AddLayer(room_, 9, "later");
    DeleteAllVirtualKeys();
    room_maxid = 9;
  }

  std::string root;
  LineConsole console;
  tagIConsole* saved = nullptr;
  int object = -1;
  CInstance* first = nullptr;
  CRoom* kept = nullptr;
};

TEST_F(SavedGame, ABufferSaveComesBackAtTheNextStepWithNoEventRun) {
  int buffer = CreateBuffer(1024, buffer_grow, 1);
  CallOne("game_save_buffer", QXRValue(static_cast<double>(buffer)));
  IBuffer* b = GetIBuffer(buffer);
  std::vector<uint8_t> saved(b->m_pData, b->m_pData + b->m_Cursor);
  ASSERT_GT(saved.size(), 100u);
  int32_t version;
  memcpy(&version, saved.data(), 4);
  EXPECT_EQ(version, 851);
  int loneCamera = g_CM.At(1)->GetID();
  int firstId = first->m_id;
  EXPECT_FALSE(Command_SaveGame(-1));

  ChangeEverything();
  b->m_Cursor = 0;
  CallOne("game_load_buffer", QXRValue(static_cast<double>(buffer)));
  // Queued only: nothing changes before the next step.
  EXPECT_EQ(Score, 1);
  EXPECT_EQ(Global(0), -3);

  CaptureAtPlatformUpdate();
  DoAStep();
  EXPECT_EQ(g_captured, saved);  // taken before any event of the step
  EXPECT_TRUE(g_events.empty()) << g_events.front();

  EXPECT_EQ(Score, 250);
  EXPECT_EQ(Lives, 3);
  EXPECT_EQ(Health, 62.5);
  EXPECT_EQ(Global(0), 7);
  ASSERT_NE(Run_Room, nullptr);
  EXPECT_NE(Run_Room, room_);  // a fresh room took the old one's place
  EXPECT_STREQ(Run_Room->m_pCaption, "Cellar");
  EXPECT_EQ(Run_Room->m_Active.count, 2);  // the instance made after the save is gone
  CInstance* back = Instance_Find(firstId);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_x, 10);
  EXPECT_TRUE(back->m_onLayer);
  EXPECT_EQ(Object_Data(object)->m_Instances.Count(), 2);
  EXPECT_EQ(CLayerManager::GetLayerFromName(Run_Room, "later"), nullptr);
  CLayer* things = CLayerManager::GetLayerFromName(Run_Room, "things");
  ASSERT_NE(things, nullptr);
  std::vector<int> kinds;
  for (CLayerElementBase* e = things->m_elements.head; e; e = e->m_pNext)
    if (e->m_type != eLayerElement_Instance) kinds.push_back(e->m_type);
  // Each loaded element goes to the front: the last group read stands first.
  EXPECT_EQ(kinds, (std::vector<int>{eLayerElement_Tile, eLayerElement_Sprite, eLayerElement_Tilemap,
                                     eLayerElement_Background}));
  EXPECT_EQ(Run_Room->m_tileCount, 1);
  EXPECT_EQ(room_maxid, kMaxId);
  EXPECT_EQ(g_pVirtualKeys[0].flags, 1);
  EXPECT_EQ(g_pVirtualKeys[0].key, 65);
  ASSERT_NE(g_CM.GetCamera(loneCamera), nullptr);
  EXPECT_EQ(g_CM.GetCamera(loneCamera)->GetViewX(), 77);
  // A camera made after the load never repeats a loaded id.
  EXPECT_GT(g_CM.CreateCamera()->GetID(), loneCamera);
  // The kept room came back as it was, its instance outside the id table.
  CRoom* attic = Run_Room_List.Get(1);
  ASSERT_NE(attic, nullptr);
  EXPECT_STREQ(attic->m_pCaption, "Attic");
  EXPECT_EQ(attic->m_Active.count, 1);
  EXPECT_EQ(Instance_Find(attic->m_Active.first->m_id), nullptr);
  EXPECT_EQ(Run_Room_List.Get(2), nullptr);
  EXPECT_EQ(console.Count("WARNING"), 0);
  room_ = nullptr;  // freed by the load
}

// A fixed buffer too small for the game, or a fast buffer (bytes only),
// holds a cut game: the save says so and answers false; a buffer with room
// takes it whole and says nothing.
TEST_F(SavedGame, ABufferSaveThatDoesNotFitIsSaid) {
  const std::string warning = "WARNING: Game save into buffer ";
  struct Row {
    const char* what;
    int size;
    eBuffer_Format kind;
    bool fits;
  } rows[] = {{"fixed, too small", 64, buffer_fixed, false},
              {"fast", 1 << 20, buffer_fast, false},
              {"fixed, roomy", 1 << 20, buffer_fixed, true},
              {"grow", 64, buffer_grow, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const int buffer = CreateBuffer(row.size, row.kind, 1);
    console.lines.clear();
    EXPECT_EQ(Command_SaveGame(buffer), row.fits);
    EXPECT_EQ(console.Count(warning), row.fits ? 0 : 1);
    FreeIBuffer(buffer);
  }
}

TEST_F(SavedGame, AFileSaveLoadsBackAndASecondFileLoadIsIgnored) {
  std::vector<uint8_t> before = Snapshot();
  CallOne("game_save", QXRValue("slot1.sav"));
  ASSERT_TRUE(std::filesystem::exists(std::string(GetSavePrePend()) + "slot1.sav"));
  ChangeEverything();
  CallOne("game_load", QXRValue("slot1.sav"));
  CallOne("game_load", QXRValue("slot1.sav"));
  EXPECT_EQ(console.Count("WARNING: Load game being ignored due to load game already queued"), 1);
  CallOne("game_load", QXRValue("missing.sav"));
  // The warning names the file the name came to: none, in neither place.
  EXPECT_EQ(console.Count("WARNING: Game load failed,  not found"), 1);
  CaptureAtPlatformUpdate();
  DoAStep();
  EXPECT_EQ(g_captured, before);
  room_ = nullptr;
  // The file's buffer went with the load: a new load can be queued.
  CallOne("game_load", QXRValue("slot1.sav"));
  EXPECT_EQ(console.Count("WARNING: Load game being ignored"), 1);
}

TEST_F(SavedGame, AFailedFileWriteIsReportedAndKeepsTheOldSave) {
  CallOne("game_save", QXRValue("slot.sav"));
  std::string path = std::string(GetSavePrePend()) + "slot.sav";
  auto size = std::filesystem::file_size(path);
  // A folder where the file should go: the write cannot happen.
  EXPECT_FALSE(Command_SaveGame("slot.sav/inner"));
  std::filesystem::create_directories(std::string(GetSavePrePend()) + "taken.sav");
  EXPECT_FALSE(Command_SaveGame("taken.sav"));
  EXPECT_EQ(console.Count("WARNING: Game save failed, taken.sav could not be written"), 1);
  EXPECT_EQ(std::filesystem::file_size(path), size);
}

// A saved game whose stream memory cannot hold whole (a global array of
// 256 texts of 256 KiB: the stream cannot grow; a global text of 64 MiB:
// its copy cannot be made) is refused with a warning and never written over
// the old save.
TEST_F(SavedGame, ASaveMemoryCannotHoldKeepsTheOldSave) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory leaves no cap to set";
  struct Row {
    const char* what;
    size_t textBytes;
    int items;  // array items holding the text; 0: the global holds it
  };
  const Row rows[] = {{"many texts", size_t(256) << 10, 256}, {"one long text", size_t(64) << 20, 0}};
  const std::string path = std::string(GetSavePrePend()) + "slot.sav";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetGlobal(0, 7);
    CallOne("game_save", QXRValue("slot.sav"));
    const auto size = std::filesystem::file_size(path);
    {
      const std::string text(row.textBytes, 'g');
      RValue v;
      RValue_SetUndefined(&v);
      QXCreateString(&v, text.c_str());
      if (row.items == 0) Variable_Global_SetVar(100000, ARRAY_INDEX_NONE, &v);
      for (int i = 0; i < row.items; ++i) Variable_Global_SetVar(100000, i, &v);
      FREE_RValue(&v);
    }
    console.lines.clear();
    EXPECT_EQ(RunUnderAddressCap(size_t(32) << 20,
                                 [&] {
                                   return !Command_SaveGame("slot.sav") &&
                                          console.Count("WARNING: Game save failed, no memory for the saved game; "
                                                        "slot.sav is not written") == 1;
                                 }),
              0);
    EXPECT_EQ(std::filesystem::file_size(path), size);
  }
  SetGlobal(0, 7);
}

TEST_F(SavedGame, DamagedStreamsAreRefusedWholeAndChangeNothing) {
  std::vector<uint8_t> good = Snapshot();
  size_t slots = SlotCountAt(good);
  size_t keys = good.size() - VirtualKeys_SerialisedSize();
  int32_t cameraCount = g_CM.Count();
  size_t cameras = slots - 4 - static_cast<size_t>(cameraCount) * 452;
  int32_t word;
  memcpy(&word, good.data() + cameras, 4);
  ASSERT_EQ(word, cameraCount);
  memcpy(&word, good.data() + keys, 4);
  ASSERT_EQ(word, 851);

  struct Case {
    const char* name;
    size_t at;
    int32_t value;
  };
  const Case cases[] = {
      {"version 850", 0, 850},
      {"current room in an empty slot", 8, 2},
      {"current room past the slots", 8, 3},
      {"negative current room", 8, -1},
      {"pending change to a room the game does not have", 12, 1000000},
      {"camera count past the data", cameras, 0x7FFFFFFF},
      {"slot count past the data", slots, 0x40000000},
      {"negative slot count", slots, -5},
      {"one slot more than the stream holds", slots, 4},
      {"virtual keys with the wrong tag", keys, 850},
      {"virtual key count past the slot table", keys + 4, 129},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    memcpy(bad.data() + c.at, &c.value, 4);
    int id = BufferOf(bad);
    ASSERT_TRUE(Command_LoadGame(id));
    console.lines.clear();
    EXPECT_FALSE(Check_LoadGameState()) << c.name;
    FreeIBuffer(id);
    if (c.value != 850 || c.at != 0) {
      EXPECT_EQ(console.Count(kFailed), 1) << c.name;
    }
    EXPECT_EQ(Snapshot(), good) << c.name;
  }
  EXPECT_EQ(Get_SaveGameVersion(), 851);

  // Cut at every byte, so at every item boundary and inside every item.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<long>(cut));
    int id = BufferOf(part);
    ASSERT_TRUE(Command_LoadGame(id));
    EXPECT_FALSE(Check_LoadGameState()) << "cut at " << cut;
    FreeIBuffer(id);
    if (HasFailure()) break;
  }
  EXPECT_EQ(Snapshot(), good);
  EXPECT_EQ(Run_Room, room_);
  EXPECT_TRUE(g_events.empty());

  // The whole stream still loads.
  ASSERT_TRUE(Command_LoadGame(BufferOf(good)));
  EXPECT_TRUE(Check_LoadGameState());
  EXPECT_EQ(Snapshot(), good);
  room_ = nullptr;
}

TEST_F(SavedGame, AScriptBufferFreedBeforeTheStepIsNotRead) {
  int id = BufferOf(Snapshot());
  ASSERT_TRUE(Command_LoadGame(id));
  FreeIBuffer(id);
  EXPECT_FALSE(Check_LoadGameState());
  EXPECT_EQ(Run_Room, room_);
  EXPECT_EQ(console.Count("WARNING: No buffer available for"), 1);
  EXPECT_FALSE(Command_LoadGame(9999));
  EXPECT_EQ(console.Count("WARNING: No buffer available for 9999"), 1);
}

}  // namespace
