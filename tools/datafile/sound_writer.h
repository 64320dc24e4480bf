// sound_writer.h -- writes the sound chunks: "SOND" (one record per sound),
// "AGRP" (the audio groups' names), "AUDO" (the sounds' data, each entry its
// length and bytes) and an audio group's own file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

// Sound kinds: 1-100 streamed Ogg from its own file, then WAV data in
// memory, Ogg data in memory decoded while it plays, Ogg data decoded whole
// when the sound is prepared.
constexpr int32_t kSoundStreamedFile = 1, kSoundWav = 101, kSoundOggInMemory = 102, kSoundOggDecodedAtLoad = 103;

struct SoundRecord {
  std::string name;
  int32_t kind = kSoundWav;
  std::string extension = ".wav";
  std::string fileName;  // a streamed sound's file in the bundle
  uint32_t effects = 0;
  float volume = 1.0f;
  float pan = 0.0f;  // centred
  int32_t group = 0;     // audio group 0: the data lies in this file
  int32_t audoIndex = 0;  // its entry of the group's AUDO chunk
};

void WriteSoundChunk(DataFileWriter& w, const std::vector<SoundRecord>& sounds);
// One record per group, each its name; group 0 first.
void WriteAudioGroupChunk(DataFileWriter& w, const std::vector<std::string>& groups);
// The entries in order, each starting on a four-byte boundary of the file.
void WriteAudioDataChunk(DataFileWriter& w, const std::vector<std::span<const uint8_t>>& entries);
// An audio group's file ("audiogroup<N>.dat"): a container holding only its
// AUDO chunk.
std::vector<uint8_t> AudioGroupFile(const std::vector<std::span<const uint8_t>>& entries);

}  // namespace datafile
