// fuzz_seeds_main.cpp -- writes every fuzz target's seeds:
//   fuzz_seeds FOLDER        (FOLDER/<target>/<seed name>)
#include <cstdio>
#include <filesystem>

#include "fuzz/fuzz_seeds.h"
#include "tools/datafile/data_file_writer.h"

// Exits with 2 on a wrong argument count and 1 at the first seed that cannot be written, leaving
// the files already written in place.
int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
    return 2;
  }
  for (const std::string& target : fuzzseeds::Targets()) {
    std::filesystem::path folder = std::filesystem::path(argv[1]) / target;
    std::error_code ec;
    // With ec passed, a filesystem error here does not throw; a missing folder shows up when a
    // seed is written into it.
    std::filesystem::create_directories(folder, ec);
    for (const fuzzseeds::Seed& seed : fuzzseeds::Seeds(target)) {
      if (!datafile::WriteFile((folder / seed.name).string(), seed.bytes)) {
        fprintf(stderr, "fuzz_seeds: cannot write %s\n", (folder / seed.name).c_str());
        return 1;
      }
    }
  }
  return 0;
}
