// game_bench.h -- the game's benchmarks share one start: the built data file
// loaded headless with the game's compiled code and its sounds, and its room started (the
// world's Create builds the whole level), once for the whole program.
#pragma once

#include <cstdlib>
#include <utility>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/audio/sound_hardware.h"
#include "engine/builtins/variables_registration.h"
#include "engine/room/run_state.h"
#include "game/common/script_support.h"
#include "game/link/game_link.h"
#include "tests/support/written_game.h"

namespace game_bench {

// True once the game's room runs; a later call finds it running.
inline bool StartGame() {
  if (Run_Running) return true;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  written_game::Start(Game_InitLLVM);
  INITIALIZE_Variable_BuiltIn();
  // The sounds load and play as in the program, on the null device.
  INITIALIZE_Sound_DirectX();
  static std::vector<uint8_t> image;
  std::ifstream in(TUFFET_GAME_FILE, std::ios::binary);
  image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (image.empty() || !written_game::LoadInWindow(image)) return false;
  Variable_Global_Init();
  Run_Start();
  if (!Run_Running) return false;
  // The camera looking straight down from the origin, unscaled, as its
  // Create and Step leave it: the drawing kit projects through it.
  QXRValue camera;
  QXRValue object(static_cast<double>(game_ids::kObject_o_camera)), nth(0.0);
  QXRValue* findArgs[] = {&object, &nth};
  QXOSL_CallLegacyFunction(nullptr, nullptr, camera, 2, g_FUNC_instance_find.index, findArgs);
  int id = INT32_RValue(&camera);
  using namespace game_ids;
  const std::pair<int, double> view[] = {{kSlot_z, 0},     {kSlot_m00, 1},    {kSlot_m01, 0},   {kSlot_m10, 0},
                                         {kSlot_m11, 1},   {kSlot_zoom, 1},   {kSlot_yscale, 1}, {kSlot_zscale, 1},
                                         {kSlot_width, 480}, {kSlot_height, 270}};
  for (auto [slot, value] : view) game::Set(id, slot, value);
  return true;
}

}  // namespace game_bench
