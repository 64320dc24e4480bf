// test_game_file.h -- the small game data file the tests and the program's
// smoke test load: a header, code entries with bytecode, variable and
// function references with occurrence chains, scripts, a global
// initialisation entry and the strings.
#pragma once

#include <cstdint>
#include <vector>

namespace datafile {

// Code entries of the test game (row n of its compiled functions).
enum TestGameCode : uint32_t { kCodeAdd = 0, kCodeFail = 1, kCodeOuter = 2, kCodeWorldCreate = 3, kTestGameCodeCount };

struct TestGameFile {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> bytecodeAt;  // image offset of each entry's bytecode
};

// How the file is broken, if at all.
enum class TestGameFault { None, FunctionChainLoops, VariableChainLeavesFile };

TestGameFile BuildTestGameFile(TestGameFault fault = TestGameFault::None);

}  // namespace datafile
