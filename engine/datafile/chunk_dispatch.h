// chunk_dispatch.h -- the table that hands each chunk of the data file to the
// reader of the module that owns it: the known tags with their role, and the
// readers that owner modules register for the first and the second pass.
#pragma once

#include <cstdint>

#include "engine/datafile/chunk_cursor.h"

// A chunk reader. Its answer is not used by the walk (as the loader has
// always done); a read that fell outside the image marks the chunk failed,
// and that fails the load.
using ChunkReader = bool (*)(DataChunk& chunk);

// What the walk does with a tag besides calling its readers.
enum class ChunkRole : uint8_t {
  Reader,         // hand it to the registered readers
  Header,         // "GEN8": the header
  OldHeader,      // "GEN7", "GENL": file version 700, then the header
  Sound,          // "SOND", "AGRP", "AUDO": audio engine or older sound system
  GlobalScripts,  // "GLOB": kept by the loader itself
  TexturePages,   // "TPAG": kept by the loader for the texture reader
  Ignored,        // read by the first pass only, or not at all
};

struct ChunkEntry {
  uint32_t tag;
  ChunkRole role;
  ChunkReader firstPass;   // "GEN*", "CODE", "STRG", "VARI" only
  ChunkReader secondPass;  // for sound chunks: the audio engine's reader
  ChunkReader oldSound;    // for sound chunks: the older sound system's reader
};

// The tag of four letters as the little-endian number the file holds.
constexpr uint32_t ChunkTag(const char (&t)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(t[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(t[3])) << 24;
}
// The tag as text; bytes outside printable ASCII become '?'.
void ChunkTagName(uint32_t tag, char out[5]);

// The entry of a known tag, or null for a tag the loader does not know.
const ChunkEntry* ChunkDispatch_Find(uint32_t tag);

// Registers the readers of a known tag (null keeps that pass's reader unset);
// false for a tag the loader does not know or one that is only ignored.
bool ChunkDispatch_Register(uint32_t tag, ChunkReader firstPass, ChunkReader secondPass);
// Registers both readers of a sound chunk ("SOND", "AGRP", "AUDO"); false for
// other tags.
bool ChunkDispatch_RegisterSound(uint32_t tag, ChunkReader audioEngine, ChunkReader oldSound);
// Forgets both readers of a sound chunk; false for other tags.
bool ChunkDispatch_ForgetSound(uint32_t tag);
// Forgets every registered reader.
void ChunkDispatch_Clear();
