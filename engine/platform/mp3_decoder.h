// mp3_decoder.h -- MP3 files decoded whole into 16-bit PCM, for the older
// sound system's music, which plays through the engine's own mixer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Mp3Pcm {
  std::vector<int16_t> samples;  // interleaved
  int32_t rate = 0;
  int32_t channels = 0;  // 1 or 2
};

// Decodes the MP3 file at the real path; false (with the reason in *error)
// when it cannot be opened or holds no decodable audio.
bool Mp3_DecodeFile(const char* path, Mp3Pcm* out, std::string* error);
