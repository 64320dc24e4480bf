// written_game.h -- start-up of the engine for a game the test has written:
// what the program does before the data file is read, with the test's own
// compiled code behind the link record and frames as fast as the test runs
// them.
#pragma once

#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/app/app_delegate.h"
#include "engine/app/frame_loop.h"
#include "engine/app/game_chunks.h"
#include "engine/app/wiring.h"
#include "engine/core/error.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/launch_options.h"
#include "engine/core/link_record.h"
#include "engine/core/timing.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/link_binding.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/gl_view.h"
#include "engine/gfx/window_bridge.h"
#include "engine/platform/window_system.h"
#include "engine/room/run_state.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_writer.h"
#include "tools/datafile/sprt_writer.h"

namespace written_game {

// Timing, the game code's link record builder, the chunk readers, the frame
// loop and its globals; no pacing to the room speed.
inline void Start(void (*initLLVM)(SLLVMVars* record)) {
  Timing_Init();
  g_pInitLLVM = initLLVM;
  Wiring_Install();
  // A script error goes to the log the tests read (test_errors), not to
  // the modal error window the program shows.
  g_ErrorHooks.showWindow = nullptr;
  INITIALIZE_Run_Global();
  INITIALIZE_Main();
  g_bRoomSpeedSync = false;
}

// Leaves the older sound system's readers and prepare step out: a game read
// without them opens no mixer (whose thread moves a case's engine clock) and
// holds no sound to free at the case's end. Cases that hear the sounds
// install their own.
inline void LeaveSoundOut() {
  for (uint32_t tag : {ChunkTag("SOND"), ChunkTag("AUDO")}) ChunkDispatch_ForgetSound(tag);
  PrepareGame_SetStep(kPrepareSounds, nullptr);
}

// The record a test's InitLLVM hands over: its compiled rows, variable and
// function records, and the fixed slots of globals and instances.
inline void FillRecord(SLLVMVars* record, CompiledFunctionEntry* rows, uint32_t count, LinkVariableRecord** vars,
                       LinkFunctionRecord** funcs, uint32_t slots) {
  record->pWAD = nullptr;
  record->nWADFileLength = 0;
  record->nGlobalVariables = slots;
  record->nInstanceVariables = slots;
  record->nCompiledFunctions = count;
  record->pVars = vars;
  record->pFuncs = funcs;
  record->pOSLFuncs = rows;
  record->ppStackTrace = &SQXStackTrace::s_pStart;
}

// The empty variable and function records of a game whose code names no
// variable and calls no built-in through the record.
inline LinkVariableRecord* g_NoVariables[] = {nullptr};
inline LinkFunctionRecord* g_NoFunctions[] = {nullptr};

// The InitLLVM of such a game whose compiled rows are Rows: one global and
// one instance slot.
template <auto& Rows>
void InitRows(SLLVMVars* record) {
  FillRecord(record, Rows, static_cast<uint32_t>(std::size(Rows)), g_NoVariables, g_NoFunctions, 1);
}

// The header of first-generation data (room speeds, no layers) whose rooms
// run in roomOrder and whose placed instances have ids up to lastInstanceId.
inline datafile::HeaderSpec FirstGenerationHeader(uint32_t lastInstanceId, std::vector<uint32_t> roomOrder) {
  datafile::HeaderSpec header;
  header.majorVersion = 1;
  header.lastInstanceId = lastInstanceId;
  header.roomOrder = std::move(roomOrder);
  return header;
}

// The game's header and its code chunk: one entry for each compiled row, in
// order, carrying no bytecode.
template <size_t N>
void WriteHeaderAndCode(datafile::DataFileWriter& w, const datafile::HeaderSpec& header,
                        const CompiledFunctionEntry (&rows)[N]) {
  datafile::WriteHeaderChunk(w, header);
  std::vector<datafile::CodeEntrySpec> code;
  for (const CompiledFunctionEntry& row : rows) code.push_back({row.pName, {0}, 0, 0, 0, 0, true});
  datafile::WriteCodeChunk(w, code);
}

// A first-generation game of one room holding one instance (id 100001) of
// one object, named objectName, with the given events; its code chunk holds
// one entry for each compiled row.
template <size_t N>
std::vector<uint8_t> OneInstanceGame(const CompiledFunctionEntry (&rows)[N], const char* objectName,
                                     std::vector<datafile::ObjectRecord::Event> events) {
  datafile::DataFileWriter w;
  WriteHeaderAndCode(w, FirstGenerationHeader(100001, {0}), rows);
  datafile::ObjectRecord object;
  object.name = objectName;
  object.events = std::move(events);
  datafile::WriteObjects(w, {object}, 15);
  datafile::RoomRecord room;
  room.name = "rm_only";
  room.instances = {{0, 0, 0, 100001}};
  datafile::WriteRoomChunk(w, {room});
  return w.Finish();
}

// A sprite of size x size pixels whose collision shape is its whole box, and
// that has no image (instances using it are drawn by nobody).
inline datafile::SpriteRecord BoxSprite(const char* name, int size) {
  datafile::SpriteRecord box;
  box.name = name;
  box.width = box.height = size;
  box.right = box.bottom = size - 1;
  box.collisionKind = 0;
  box.frames = {0};
  return box;
}

// Fills the link record as start-up does before the chunks are read.
inline void FillLinkRecord() {
  uint8_t* linked = nullptr;
  int64_t linkedLength = 0;
  LinkRecord_Fill(&linked, &linkedLength);
}

// Reads the image through both passes and prepares the game, as the second
// start phase does; false when a step failed.
inline bool Load(std::vector<uint8_t>& image) {
  FillLinkRecord();
  int64_t length = static_cast<int64_t>(image.size());
  if (!GetResolution(image.data(), length) || !LoadGameData(image.data(), length) || !PrepareGame()) return false;
  Variable_Global_Init();
  return true;
}

// Reads the game as the program does in a window: the link record, the
// header, the window at the header's size with the device on it, then the
// second pass over the chunks and the game's preparation. False at the
// first step that fails.
inline bool LoadInWindow(std::vector<uint8_t>& image) {
  FillLinkRecord();
  int64_t length = static_cast<int64_t>(image.size());
  if (!GetResolution(image.data(), length)) return false;
  CreateDesktopWindow(g_InitialScreenSizeX, g_InitialScreenSizeY);
  return GLView_HasContext() && InitGraphics() && LoadGameData(image.data(), length) && PrepareGame();
}

// Runs frames until the game stops or limit frames ran; *frame, when given,
// holds the number of the frame running (from 1). Answers the frames run.
inline int RunFrames(int limit, int* frame = nullptr) {
  int frames = 0;
  while (Run_Running && frames < limit) {
    ++frames;
    if (frame) *frame = frames;
    MainLoop_Process();
  }
  return frames;
}

// A game that switched to full screen (the game's camera does in its first
// step) leaves the window as the next case expects it: windowed, at its size
// again, with no device reset pending.
inline void LeaveFullScreen() {
  if (g_WindowSystem.isFullScreen != nullptr && g_WindowSystem.isFullScreen()) g_WindowSystem.setFullScreen(false);
  wind_fullscreen = false;
  g_DoReset = 0;
}

}  // namespace written_game
