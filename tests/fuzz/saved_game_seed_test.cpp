// saved_game_seed_test.cpp -- the saved-game fuzz target's world saves a
// stream that loads back into it, so its seeds reach past the first items.
#include <gtest/gtest.h>

#include "fuzz/saved_game_world.h"

TEST(SavedGameSeed, TheWorldsSaveLoadsBackAndSavesTheSameBytes) {
  savedgame_world::Build();
  std::vector<uint8_t> saved = savedgame_world::Save();
  ASSERT_GT(saved.size(), 200u);
  int id = CreateBuffer(static_cast<int>(saved.size()), buffer_grow, 1);
  GetIBuffer(id)->Write(saved.data(), 1, static_cast<int>(saved.size()));
  GetIBuffer(id)->m_Cursor = 0;
  ASSERT_TRUE(Command_LoadGame(id));
  EXPECT_TRUE(Check_LoadGameState());
  EXPECT_EQ(savedgame_world::Save(), saved);
  savedgame_world::Drop();
}
