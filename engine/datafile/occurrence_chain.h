// occurrence_chain.h -- patching the occurrences of one variable or function
// in the bytecode: a chain of positions in the image, each designating the
// operand word 4 bytes after it, which holds the distance to the next one.
#pragma once

#include <cstdint>
#include <vector>

struct DataChunk;

enum class ChainForm : uint8_t {
  Variable,     // low 28 bits take the id; distance in the low 28 bits, signed
  OldVariable,  // low 28 bits take the id; distance in the low 29 bits, signed
  Function,     // the whole word takes the id and held the distance
};

// Patches the chains of one chunk. Every word must lie in the image and no
// chain may visit a position twice; otherwise the chunk fails with the
// chain's owner, the chunk and the offset.
class OccurrenceChains {
 public:
  explicit OccurrenceChains(DataChunk& chunk);
  bool Patch(const char* owner, uint32_t first, uint32_t count, int32_t id, ChainForm form);

 private:
  DataChunk& chunk_;
  std::vector<uint64_t> visited_;   // one bit per image offset, cleared after each chain
  std::vector<uint32_t> touched_;
};
