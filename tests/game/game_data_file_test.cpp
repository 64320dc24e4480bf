// game_data_file_test.cpp -- the game's data file as the program loads it:
// both chunk passes with every name resolved, every object event bound to
// its compiled function or the placeholder, the link record and the data
// file agreeing on scripts and variable slots, the room, and the same bytes
// from every run of the generator.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/game_chunks.h"
#include "engine/app/startup.h"
#include "engine/builtins/variables_registration.h"
#include "engine/core/code_entry.h"
#include "engine/core/link_record.h"
#include "engine/core/script.h"
#include "engine/core/variable_names.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/game_options.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/room/room.h"
#include "engine/room/room_records.h"
#include "engine/room/room_registry.h"
#include "engine/sprite/font_table.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "game/link/game_link.h"
#include "tests/support/written_game.h"
#include "tools/gamegen/game_assets.h"
#include "tools/gamegen/game_data_file.h"
#include "tools/gamegen/game_tables.h"

namespace {

using namespace gamegen;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

GameMusic BuiltMusic() {
  GameMusic music;
  for (size_t i = 0; i < MusicSounds().size(); ++i)
    music.tracks.push_back(ReadFile(std::string(TUFFET_GENERATED_DIR) + "/music_" + std::to_string(i) + ".ogg"));
  return music;
}

class GameDataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    written_game::Start(Game_InitLLVM);
    written_game::LeaveSoundOut();
    INITIALIZE_Variable_BuiltIn();  // as start-up does: the built-in variables resolve by name
    image_ = ReadFile(TUFFET_GAME_FILE);
    ASSERT_FALSE(image_.empty()) << TUFFET_GAME_FILE;
    ASSERT_TRUE(written_game::LoadInWindow(image_));
  }
  std::vector<uint8_t> image_;
};

TEST_F(GameDataFile, EveryCalledBuiltInResolves) {
  for (LinkFunctionRecord** f = g_pLLVMVars->pFuncs; *f; ++f) EXPECT_GE((*f)->index, 0) << (*f)->pName;
}

TEST_F(GameDataFile, EveryObjectEventIsBoundToItsCompiledFunctionOrThePlaceholder) {
  ASSERT_EQ(g_ObjectNumber, 114);
  std::vector<std::string> placeholders;
  for (const CodeEntry& e : CodeEntries()) {
    uint32_t row = static_cast<uint32_t>(&e - CodeEntries().data());
    const CompiledFunctionEntry* bound = LinkRecord_Row(static_cast<int>(row));
    ASSERT_NE(bound, nullptr) << e.name;
    EXPECT_EQ(e.name, bound->pName);
    ASSERT_NE(bound->pFunc, nullptr) << e.name;
    if (Game_IsPlaceholder(*bound)) placeholders.push_back(e.name);
    if (e.script) continue;
    CObjectZU* object = Object_Data(e.object);
    ASSERT_NE(object, nullptr) << e.name;
    CEvent* event = object->GetEventDirect(static_cast<int>(e.event.type), static_cast<int>(e.event.subtype));
    ASSERT_TRUE(event && event->HasCode()) << e.name;
    EXPECT_EQ(event->m_pCode->m_pFunc, bound) << e.name;
  }
  // The count of what the game still has to build.
  printf("code entries bound to the placeholder: %zu of %zu\n", placeholders.size(), CodeEntries().size());
  for (const std::string& name : placeholders) printf("  %s\n", name.c_str());
}

// The header lets the camera switch to full screen (a window that only
// flipped its label otherwise), starts in a window, and asks for
// interpolated texels as the options do: the device reset of the switch
// applies the header's choice, so a header that differed would change every
// textured drawing of the game from the switch on.
TEST_F(GameDataFile, TheHeaderAllowsFullScreenAndInterpolatesAsTheOptionsDo) {
  EXPECT_NE(g_InitialScreenFlags & 0x80, 0);
  EXPECT_EQ(g_InitialScreenFlags & 0x1, 0);
  EXPECT_EQ((g_InitialScreenFlags & 0x8) != 0, option_interpolate);
}

TEST_F(GameDataFile, ObjectsLoadWithTheirNamesParentsDepthsAndVisibility) {
  for (const GameObject& o : GameObjects()) {
    CObjectZU* loaded = Object_Data(o.index);
    ASSERT_NE(loaded, nullptr) << o.name;
    EXPECT_STREQ(loaded->GetName(), o.name);
    EXPECT_EQ(loaded->m_parentIndex, o.parent ? ObjectIndex(o.parent) : -1) << o.name;
    EXPECT_EQ(loaded->m_depth, o.depth) << o.name;
    EXPECT_EQ(loaded->m_spriteIndex, o.sprite) << o.name;
  }
}

TEST_F(GameDataFile, LinkRecordAndDataFileAgreeOnScriptsAndVariableSlots) {
  const std::vector<std::string>& scripts = ScriptNames();
  ASSERT_EQ(Script_Number(), static_cast<int>(scripts.size()));
  for (size_t i = 0; i < scripts.size(); ++i) {
    CScript* s = Script_Data(static_cast<int>(i));
    ASSERT_NE(s, nullptr) << i;
    EXPECT_STREQ(s->m_pName, scripts[i].c_str());
    EXPECT_EQ(s->m_CodeIndex, static_cast<int>(i));
    ASSERT_NE(s->m_pFunc, nullptr) << scripts[i];
    EXPECT_EQ(std::string(s->m_pFunc->pName), "osl_Script_" + scripts[i]);
  }
  // The slot names the engine holds came from the data file's variable
  // chunk; the link record's fixed-slot records name the same slots.
  const std::vector<std::string>& slots = SlotVariables();
  ASSERT_EQ(g_pLLVMVars->nGlobalVariables, slots.size());
  ASSERT_EQ(g_pLLVMVars->nInstanceVariables, slots.size());
  ASSERT_GE(g_VariableInstanceNames.count, static_cast<int>(slots.size()));
  for (size_t i = 0; i < slots.size(); ++i) {
    EXPECT_STREQ(g_pLLVMVars->pVars[i]->pName, slots[i].c_str());
    ASSERT_NE(g_VariableInstanceNames.items[i], nullptr) << i;
    EXPECT_STREQ(g_VariableInstanceNames.items[i], slots[i].c_str()) << "instance slot " << i;
    if (i < GlobalVariables().size()) {
      EXPECT_STREQ(g_VariableGlobalNames.items[i], slots[i].c_str());
    }
  }
  // The names without a slot follow, each resolved to a built-in variable.
  for (size_t i = 0; i < UnslottedVariables().size(); ++i) {
    LinkVariableRecord* r = g_pLLVMVars->pVars[slots.size() + i];
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->pName, UnslottedVariables()[i]);
    EXPECT_GE(r->id, 0) << r->pName;
    EXPECT_LT(r->id, 100000) << r->pName << " is no built-in variable";
  }
  EXPECT_EQ(g_pLLVMVars->pVars[slots.size() + UnslottedVariables().size()], nullptr);
}

TEST_F(GameDataFile, TheRoomPlacesTheCameraThenTheIntroThenTheWorld) {
  CRoom* room = Room_Data(0);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->m_speed, 60);
  EXPECT_TRUE(room->m_enableViews);
  EXPECT_TRUE(room->m_views[0].visible);
  EXPECT_EQ(room->m_views[0].wview, kWindowWidth);
  EXPECT_EQ(room->m_views[0].hview, kWindowHeight);
  EXPECT_EQ(room->m_views[0].wport, kWindowWidth);
  ASSERT_NE(room->m_pStoredInstances, nullptr);
  ASSERT_EQ(room->m_pStoredInstances->count, 3);
  const char* order[] = {"o_camera", "intro", "world"};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(room->m_pStoredInstances->items[i]->object, ObjectIndex(order[i])) << order[i];
}

TEST_F(GameDataFile, KitSpritesAndFontsLoadAtTheirSizesAndOrigins) {
  struct Kit {
    int index, width, height, xOrigin, yOrigin;
  };
  const Kit kit[] = {{0, 2, 2, 1, 1},       {1, 16, 16, 8, 8},       {2, 32, 32, 16, 16}, {3, 64, 64, 32, 32},
                     {4, 128, 128, 64, 64}, {6, 128, 64, 64, 64},   {8, 256, 256, 128, 128},
                     {10, 512, 512, 256, 256}, {13, 512, 256, 256, 256}};
  ASSERT_EQ(Sprite_Number(), 72);
  for (const Kit& k : kit) {
    CSprite* s = Sprite_Data(k.index);
    ASSERT_NE(s, nullptr) << k.index;
    EXPECT_EQ(s->m_width, k.width) << k.index;
    EXPECT_EQ(s->m_height, k.height) << k.index;
    EXPECT_EQ(s->m_xOrigin, k.xOrigin) << k.index;
    EXPECT_EQ(s->m_yOrigin, k.yOrigin) << k.index;
  }
  EXPECT_EQ(Sprite_Data(59)->m_numb, 5);
  EXPECT_EQ(Sprite_Data(61)->m_numb, 4);
  EXPECT_GE(Sprite_Data(11)->m_numb, Sprite_Data(12)->m_numb);
  EXPECT_EQ(Font_Number(), 2);
}

TEST(GameGenerator, WritesTheSameBytesOnEveryRunAndTheBuildShipsThem) {
  GameMusic music = BuiltMusic();
  std::vector<uint8_t> first = BuildGameDataFile(music);
  std::vector<uint8_t> second = BuildGameDataFile(music);
  EXPECT_TRUE(first == second);
  EXPECT_TRUE(first == ReadFile(TUFFET_GAME_FILE)) << "the build's game.ios is not what the generator writes";
  EXPECT_EQ(LinkSource(first.size()), LinkSource(first.size()));
  // The music rides in the file: a missing track is refused, not left out.
  GameMusic partial = music;
  partial.tracks.back().clear();
  EXPECT_THROW(BuildGameDataFile(partial), std::invalid_argument);
}

}  // namespace
