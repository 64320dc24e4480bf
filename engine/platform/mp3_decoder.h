// mp3_decoder.h -- MP3 files decoded whole into 16-bit PCM, for the older
// sound system's music, which plays through the engine's own mixer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Mp3Pcm {
  std::vector<int16_t> samples;  // interleaved
  int32_t rate = 0;
  int32_t channels = 0;  // 1 or 2
};

// The bytes of 16-bit samples one MP3 file may decode to (256 MiB, about 25
// minutes of 44.1 kHz stereo), counted as it decodes: a longer file is
// refused whole.
constexpr size_t kMp3MaxDecodedBytes = size_t{1} << 28;

// Decodes the MP3 file at the real path; false (with the reason in *error)
// when it cannot be opened, holds no decodable audio, decodes to more than
// kMp3MaxDecodedBytes or needs more memory than can be had.
bool Mp3_DecodeFile(const char* path, Mp3Pcm* out, std::string* error);
