// test_game.h -- a stand-in for the game's compiled code: its link record
// (variables, built-ins called by name, compiled functions) and compiled
// functions written as generated code is (calls through the compiled-code
// interface, one call-stack node per function), so the runtime runs end to
// end on the test game's data file (tools/datafile/test_game_file.h).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/link_record.h"

namespace test_game {

// Variable and function records of the link record.
extern LinkVariableRecord g_VAR_score;  // fixed slot 0
extern LinkVariableRecord g_VAR_plain;  // no fixed slot
extern LinkFunctionRecord g_FUNC_test_sum;
extern LinkFunctionRecord g_FUNC_test_raise;

// Times the global initialisation event ran.
extern int g_worldCreateRuns;
// What test_sum saw: its running name and the kind of its result on entry.
extern const char* g_sumRunningName;
extern uint32_t g_sumResultKindOnEntry;

// Rows the record offers (all of the test game's by default), extra
// built-in names it calls (for unresolved-name cases) and the data file the
// game registers as its own (none by default: its code entries' names alone
// identify it).
struct Options {
  uint32_t rows = 4;
  const char* extraFunction = nullptr;
  const LinkedGameIdentity* identity = nullptr;
};

// Registers the built-ins test_sum and test_raise, installs the game's
// InitLLVM and the loader's readers and hooks.
void Install(const Options& options = Options());

// Loads an image through both chunk passes and prepares the scripts, as
// start-up does; false when a pass or the preparation failed.
bool Load(std::vector<uint8_t>& image);

}  // namespace test_game
