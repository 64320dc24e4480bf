// make_test_game_main.cpp -- writes the test game's data file:
//   make_test_game FILE [loop]
// "loop" writes a file whose function occurrence chain loops (malformed).
#include <cstdio>
#include <cstring>

#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/test_game_file.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: make_test_game FILE [loop]\n");
    return 2;
  }
  auto fault = argc > 2 && strcmp(argv[2], "loop") == 0 ? datafile::TestGameFault::FunctionChainLoops
                                                        : datafile::TestGameFault::None;
  if (!datafile::WriteFile(argv[1], datafile::BuildTestGameFile(fault).bytes)) {
    fprintf(stderr, "make_test_game: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
