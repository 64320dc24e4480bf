// fuzz_seeds.h -- the seed inputs of every fuzz target, made by the writers
// the tests use (data files, images, container texts, INI documents and
// command lines), so the corpora need no stored binaries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuzzseeds {

struct Seed {
  std::string name;  // file name in the target's corpus folder
  std::vector<uint8_t> bytes;
};

// The fuzz targets, by the name of their program without "_fuzz".
const std::vector<std::string>& Targets();
// The seeds of one target; none for an unknown name.
std::vector<Seed> Seeds(const std::string& target);

}  // namespace fuzzseeds
