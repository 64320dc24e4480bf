// saved_names.h -- the saved game's block of variables made by name at run
// time (variable_global_set, variable_instance_set beyond the data file's
// fixed slots): each name with its value, global ones and those of every
// instance of the live rooms. It follows the stream's other items, so those
// keep their places; a load gives each name a slot where it has none yet
// (a fresh start of the program), and a stream without the block (an older
// save) loads as before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/rvalue.h"

class IBuffer;
class CRoom;

struct SavedNamedValue {
  std::string name;
  RValue value;
};

struct SavedNames {
  std::vector<SavedNamedValue> globals;
  struct Instance {
    int32_t id = 0;
    std::vector<SavedNamedValue> values;
    bool applied = false;  // set on the first instance of that id
  };
  std::vector<Instance> instances;

  SavedNames() = default;
  SavedNames(const SavedNames&) = delete;
  SavedNames& operator=(const SavedNames&) = delete;
  ~SavedNames();
};

// Writes the block for the global object and every instance of the rooms.
void SavedNames_Write(IBuffer* buffer, CRoom* const* rooms, int roomCount);
// Reads the block at the buffer's cursor into names: true with nothing read
// when the stream ends there or holds no block; false for a damaged block.
bool SavedNames_Read(IBuffer* buffer, SavedNames* names);
// Sets every name read, the global ones on the global object and the others
// on the instance of that id in the rooms (a missing instance is skipped).
void SavedNames_Apply(SavedNames* names, CRoom* const* rooms, int roomCount);
