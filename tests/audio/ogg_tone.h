// ogg_tone.h -- a 440 Hz tone encoded at test time by the system's Vorbis
// encoder (fixtures/audio/make_ogg.py) into a file of the test's folder.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The file's bytes; empty when the encoder failed.
inline std::vector<uint8_t> EncodeTone(const std::string& path, int rate, int channels, int frames) {
  const std::string script = std::string(TUFFET_TEST_FIXTURES_DIR) + "/audio/make_ogg.py";
  const std::string command = "python3 '" + script + "' '" + path + "' " + std::to_string(rate) + " " +
                              std::to_string(channels) + " " + std::to_string(frames);
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
