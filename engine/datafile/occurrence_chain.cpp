// occurrence_chain.cpp -- bounded patching of occurrence chains.
#include "engine/datafile/occurrence_chain.h"

#include <cstdio>
#include <cstring>

#include "engine/datafile/chunk_cursor.h"

// Replaces the distances stored along a chain of operand words with one id, reading each distance
// before overwriting it. Each position is marked in visited_ before the step to the next, so a
// chain that returns to a word of its own fails instead of running on.
OccurrenceChains::OccurrenceChains(DataChunk& chunk) : chunk_(chunk) {}

bool OccurrenceChains::Patch(const char* owner, uint32_t first, uint32_t count, int32_t id, ChainForm form) {
  if (count == 0) return true;
  if (!owner) owner = "";
  char what[200];
  if (visited_.empty()) visited_.assign(chunk_.imageLength / 64 + 1, 0);
  touched_.clear();
  int64_t p = first;
  bool ok = true;
  for (uint32_t n = 0; n < count; ++n) {
    if (p < 0 || p + 8 > static_cast<int64_t>(chunk_.imageLength)) {
      snprintf(what, sizeof what, "occurrence chain of %s leaves the file", owner);
      DataChunk_Fail(chunk_, what, static_cast<uint64_t>(p < 0 ? 0 : p));
      ok = false;
      break;
    }
    uint32_t at = static_cast<uint32_t>(p);
    uint64_t bit = 1ull << (at % 64);
    if (visited_[at / 64] & bit) {
      snprintf(what, sizeof what, "occurrence chain of %s loops", owner);
      DataChunk_Fail(chunk_, what, at);
      ok = false;
      break;
    }
    visited_[at / 64] |= bit;
    touched_.push_back(at);

    uint8_t* word = chunk_.image + at + 4;
    uint32_t v;
    memcpy(&v, word, 4);
    int64_t distance;
    switch (form) {
      case ChainForm::Variable:
        // Shifting the low 28 bits up and arithmetically back extends the sign: 0x0FFFFFF8 becomes
        // 0xFFFFFFF8, a step 8 bytes back.
        distance = static_cast<int32_t>(v << 4) >> 4;
        v = (v & 0xF0000000u) | (static_cast<uint32_t>(id) & 0x0FFFFFFFu);
        break;
      case ChainForm::OldVariable:
        distance = static_cast<int32_t>(v << 3) >> 3;
        v = (v & 0xF0000000u) | (static_cast<uint32_t>(id) & 0x0FFFFFFFu);
        break;
      case ChainForm::Function:
      default:
        distance = static_cast<int32_t>(v);
        v = static_cast<uint32_t>(id);
        break;
    }
    memcpy(word, &v, 4);
    p += distance;
  }
  // Clearing just the touched bits costs no more than the chain is long. It runs after a failure
  // too, so the next Patch starts with an empty map, though words patched before the failure keep
  // the id.
  for (uint32_t at : touched_) visited_[at / 64] &= ~(1ull << (at % 64));
  return ok;
}
