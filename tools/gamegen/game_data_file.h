// game_data_file.h -- writes the game's data file and the game's link
// record source from the same tables, so the two cannot disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gamegen {

// The window the game opens with; the room's view and port match it.
constexpr int kWindowWidth = 960, kWindowHeight = 540;
// The instances the room places, in creation order.
constexpr uint32_t kFirstRoomInstanceId = 100001;
// The header's game id and project name, which the link record names as the
// data file its code was built from.
constexpr uint32_t kGameId = 0x74756666;
constexpr const char* kProjectName = "tuin";
// Milliseconds of every frame wait spent waiting actively: Linux wakes a
// sleeping thread well within one.
constexpr int kSleepMarginMs = 1;

// Encoded music for the looping music sounds, in sound-index order of
// MusicSounds(); empty entries are written as short in-memory loops.
struct GameMusic {
  std::vector<std::vector<uint8_t>> tracks;
};

// A further instance for the room to place after its own three, at a whole
// room position: tests write rooms that place objects no event makes.
struct RoomPlacement {
  std::string object;
  int x = 0, y = 0;
};

std::vector<uint8_t> BuildGameDataFile(const GameMusic& music, const std::vector<RoomPlacement>& more = {});

// The generated link record: the variable and function records, the
// compiled-function table bound to the game's functions (or to the
// placeholder where the game has none yet) and InitLLVM, which gives the
// length of the data file written with it (the record carries no copy of
// the file itself).
std::string LinkSource(size_t dataFileLength);
// Constants naming object, script, sprite and sound indices and variable
// slots for the game code.
std::string IdsHeader();

}  // namespace gamegen
