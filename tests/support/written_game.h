// written_game.h -- start-up of the engine for a game the test has written:
// what the program does before the data file is read, with the test's own
// compiled code behind the link record and frames as fast as the test runs
// them.
#pragma once

#include <cstdint>

#include "engine/app/data_file.h"
#include "engine/app/frame_loop.h"
#include "engine/app/frame_loop_globals.h"
#include "engine/app/game_chunks.h"
#include "engine/app/module_seams.h"
#include "engine/core/link_record.h"
#include "engine/core/timing.h"

namespace written_game {

// Timing, the game code's link record builder, the chunk readers, the frame
// loop and its globals; no pacing to the room speed.
inline void Start(void (*initLLVM)(SLLVMVars* record)) {
  Timing_Init();
  g_pInitLLVM = initLLVM;
  GameChunks_Install();
  FrameLoop_Install();
  ModuleSeams_Install();
  INITIALIZE_Run_Global();
  INITIALIZE_Main();
  g_bRoomSpeedSync = false;
}

// Fills the link record as start-up does before the chunks are read.
inline void FillLinkRecord() {
  uint8_t* linked = nullptr;
  int64_t linkedLength = 0;
  g_DataFileHooks.fillLinkRecord(&linked, &linkedLength);
}

}  // namespace written_game
