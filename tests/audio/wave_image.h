// wave_image.h -- RIFF/WAVE images written in memory for the tests, chunk
// by chunk, with a declared length that may differ from the body.
#pragma once

#include <cstdint>
#include <vector>

// A RIFF/WAVE image from its chunks (the pad byte after odd lengths added).
struct WaveChunk {
  const char* tag;
  std::vector<uint8_t> body;
  uint32_t declaredLength = 0xFFFFFFFFu;  // the body's length unless set
};

inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline std::vector<uint8_t> Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  std::vector<uint8_t> f;
  auto put16 = [&](uint16_t v) {
    f.push_back(static_cast<uint8_t>(v));
    f.push_back(static_cast<uint8_t>(v >> 8));
  };
  put16(tag);
  put16(channels);
  Put32(f, rate);
  Put32(f, rate * channels * bits / 8);
  put16(static_cast<uint16_t>(channels * bits / 8));
  put16(bits);
  return f;
}

inline std::vector<uint8_t> Wave(const std::vector<WaveChunk>& chunks) {
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const WaveChunk& c : chunks) {
    out.insert(out.end(), c.tag, c.tag + 4);
    Put32(out, c.declaredLength == 0xFFFFFFFFu ? static_cast<uint32_t>(c.body.size()) : c.declaredLength);
    out.insert(out.end(), c.body.begin(), c.body.end());
    if (c.body.size() % 2) out.push_back(0);
  }
  return out;
}

