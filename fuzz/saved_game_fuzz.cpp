// saved_game_fuzz.cpp -- libFuzzer target: arbitrary bytes as a saved game
// queued for loading into a small running game and carried out as the next
// step carries it out; the game is built and dropped around every input.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/saved_game_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  savedgame_world::Build();
  int id = CreateBuffer(size > 0 ? static_cast<int>(size) : 1, buffer_grow, 1);
  if (IBuffer* b = GetIBuffer(id)) {
    if (size > 0) b->Write(data, 1, static_cast<int>(size));
    b->m_Cursor = 0;
    if (Command_LoadGame(id)) Check_LoadGameState();
  }
  // A loaded game saves again.
  savedgame_world::Save();
  savedgame_world::Drop();
  return 0;
}
