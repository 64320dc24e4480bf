// audio_stand_in.h -- registers a recording stand-in in place of an audio
// built-in (replacing the engine's row where it has one) and points the
// game's link record at it.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/function_table.h"
#include "engine/core/link_record.h"

namespace gametest {

inline void InstallAudioStandIn(const char* name, TRoutine routine, int argc, LinkFunctionRecord* record) {
  int id = -1;
  if (Code_Function_Find(name, &id))
    Function_Replace(name, routine);
  else
    Function_Add(name, routine, argc, false);
  ASSERT_TRUE(Code_Function_Find(name, &id));
  record->index = id;
}

}  // namespace gametest
