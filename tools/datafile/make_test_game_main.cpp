// make_test_game_main.cpp -- writes a test game's data file:
//   make_test_game FILE [loop | layers | legacy | bytecode]
// "loop" writes a file whose function occurrence chain loops (malformed).
// "bytecode" writes the bytecode game (tools/datafile/bytecode_game.h).
// "layers" and "legacy" write a drawing fixture without compiled code (a
// room with layers, or a first-generation room without them) and beside it
// FILE.probes: one line "x y red green blue what" for each window point
// whose colour the fixture's first frame shows.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/datafile/bytecode_game.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/draw_fixture_game.h"
#include "tools/datafile/test_game_file.h"

namespace {

bool WriteProbes(const char* path, const datafile::DrawFixture& fixture) {
  FILE* f = fopen(path, "w");
  if (!f) return false;
  for (const datafile::FixtureProbe& p : fixture.probes)
    fprintf(f, "%d %d %u %u %u %s\n", p.x, p.y, p.colour & 255, (p.colour >> 8) & 255, (p.colour >> 16) & 255,
            p.what.c_str());
  return fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: make_test_game FILE [loop | layers | legacy | bytecode]\n");
    return 2;
  }
  const char* mode = argc > 2 ? argv[2] : "";
  if (strcmp(mode, "layers") == 0 || strcmp(mode, "legacy") == 0) {
    datafile::DrawFixture fixture =
        strcmp(mode, "layers") == 0 ? datafile::LayeredDrawFixture() : datafile::LegacyDrawFixture();
    std::string probes = std::string(argv[1]) + ".probes";
    if (!datafile::WriteFile(argv[1], datafile::WriteDrawFixture(fixture, false)) ||
        !WriteProbes(probes.c_str(), fixture)) {
      fprintf(stderr, "make_test_game: cannot write %s\n", argv[1]);
      return 1;
    }
    return 0;
  }
  if (strcmp(mode, "bytecode") == 0) {
    if (!datafile::WriteFile(argv[1], datafile::BuildBytecodeGame())) {
      fprintf(stderr, "make_test_game: cannot write %s\n", argv[1]);
      return 1;
    }
    return 0;
  }
  auto fault = strcmp(mode, "loop") == 0 ? datafile::TestGameFault::FunctionChainLoops : datafile::TestGameFault::None;
  if (!datafile::WriteFile(argv[1], datafile::BuildTestGameFile(fault).bytes)) {
    fprintf(stderr, "make_test_game: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
