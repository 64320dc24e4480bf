// bytecode_game.h -- a small game whose code entries all carry bytecode,
// written as a data file the way a compiler without native code would write
// it: a controller with Create, Step and Draw events, five globals and two
// instance variables of its own, scripts that call scripts and built-ins,
// a second room it moves on to, and an object there that ends the game.
// Every variable and call is named through the variable and function
// chunks' occurrence chains, every text through the string table. It prints
// what it does with show_debug_message, each line starting "game: ", so a
// run's console output shows each step.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/datafile/extn_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/optn_writer.h"
#include "tools/datafile/room_writer.h"
#include "tools/datafile/script_writer.h"

namespace datafile {

std::vector<uint8_t> BuildBytecodeGame();

// Another game written the same way: its code entries in interpreter
// mnemonics, where @name stands for a variable of the table, &name for a
// call of a function (or script) of the list and "text" for a text of the
// string table. Every function listed must be called somewhere.
constexpr int32_t kBytecodeInstance = -1, kBytecodeGlobal = -5, kBytecodeBuiltIn = -6;
struct BytecodeVariable {
  const char* name;
  int32_t kind;  // kBytecodeInstance, kBytecodeGlobal or kBytecodeBuiltIn
  int32_t slot;  // the built-ins' kind again
};
struct BytecodeEntry {
  const char* name;
  uint16_t arguments;
  const char* source;
};
struct BytecodeGameSpec {
  HeaderSpec header;
  std::vector<BytecodeVariable> variables;
  uint32_t globals = 0, instances = 0;  // the fixed slots of each
  std::vector<const char*> functions;
  std::vector<BytecodeEntry> entries;
  std::vector<ScriptSpec> scripts;
  std::vector<uint32_t> globalScripts;  // code entries run once at start-up; no chunk when empty
  std::vector<ObjectRecord> objects;
  std::vector<RoomRecord> rooms;
  std::vector<ExtnPackage> extensions;  // no extension chunk when empty
  std::optional<OptionsRecord> options;  // the options chunk, right after the header; none when absent
};
std::vector<uint8_t> BuildBytecodeGame(const BytecodeGameSpec& spec);

// The header of such a small game: first-generation data (rooms without
// layers), a 64 x 64 window, the rooms in the order given.
HeaderSpec SmallGameHeader(uint32_t gameId, const char* projectName, uint32_t lastInstanceId,
                           std::vector<uint32_t> roomOrder);
// Its one room: 64 x 64 pixels, holding instance 100001 of object 0 at
// (16, 24).
RoomRecord SmallGameRoom(const char* name);

}  // namespace datafile
