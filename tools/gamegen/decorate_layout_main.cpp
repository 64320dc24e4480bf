// decorate_layout_main.cpp -- writes a committed layout table:
//   decorate_layout FILE         the level's 614 rows with the decoration
//                                placed by the fixed seed
//                                (tools/gamegen/level_layout_rows.inc)
//   decorate_layout -older FILE  script163's 497 rows derived from them
//                                (tools/gamegen/older_layout_rows.inc)
// Run once; the tables are data.
#include <cstdio>
#include <exception>
#include <string>

#include "tools/gamegen/level_layout.h"
#include "tools/gamegen/older_layout.h"

int main(int argc, char** argv) {
  bool older = argc == 3 && std::string(argv[1]) == "-older";
  if (argc != 2 && !older) {
    fprintf(stderr, "usage: decorate_layout [-older] FILE\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  std::string text;
  try {
    text = older ? gamegen::OlderLayoutRowsSource(gamegen::GenerateOlderLayout(gamegen::kOlderLayoutSeed))
                 : gamegen::LayoutRowsSource(gamegen::GenerateLayout(gamegen::kDecorationSeed));
  } catch (const std::exception& e) {
    fprintf(stderr, "decorate_layout: %s\n", e.what());
    return 1;
  }
  FILE* f = fopen(path, "w");
  if (!f || fwrite(text.data(), 1, text.size(), f) != text.size() || fclose(f) != 0) {
    fprintf(stderr, "decorate_layout: cannot write %s\n", path);
    return 1;
  }
  return 0;
}
