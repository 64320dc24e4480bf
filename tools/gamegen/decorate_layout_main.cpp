// decorate_layout_main.cpp -- writes the level's committed layout table:
//   decorate_layout FILE
// places the decoration rows with the fixed seed and writes all 614 rows
// (tools/gamegen/level_layout_rows.inc). Run once; the table is data.
#include <cstdio>
#include <string>

#include "tools/gamegen/level_layout.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: decorate_layout FILE\n");
    return 2;
  }
  std::string text = gamegen::LayoutRowsSource(gamegen::GenerateLayout(gamegen::kDecorationSeed));
  FILE* f = fopen(argv[1], "w");
  if (!f || fwrite(text.data(), 1, text.size(), f) != text.size() || fclose(f) != 0) {
    fprintf(stderr, "decorate_layout: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
