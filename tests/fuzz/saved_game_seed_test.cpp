// saved_game_seed_test.cpp -- the saved-game fuzz target's world saves a
// stream that loads back into it, so its seeds reach past the first items
// (and, with variables made by name, into the names block).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fuzz/saved_game_world.h"

TEST(SavedGameSeed, TheWorldsSaveLoadsBackAndSavesTheSameBytes) {
  for (bool named : {false, true}) {
    savedgame_world::Build();
    if (named) savedgame_world::NameVariables();
    std::vector<uint8_t> saved = savedgame_world::Save();
    ASSERT_GT(saved.size(), 200u);
    const std::string tag = "NVAR";
    EXPECT_EQ(std::search(saved.begin(), saved.end(), tag.begin(), tag.end()) != saved.end(), named);
    int id = CreateBuffer(static_cast<int>(saved.size()), buffer_grow, 1);
    GetIBuffer(id)->Write(saved.data(), 1, static_cast<int>(saved.size()));
    GetIBuffer(id)->m_Cursor = 0;
    ASSERT_TRUE(Command_LoadGame(id));
    EXPECT_TRUE(Check_LoadGameState()) << named;
    EXPECT_EQ(savedgame_world::Save(), saved) << named;
    savedgame_world::Drop();
  }
}
