// base64.cpp -- Base64 over caller-sized buffers.
#include "engine/core/base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Index in the alphabet of every byte, -1 for bytes outside it.
constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  for (auto& entry : table) entry = -1;
  for (int k = 0; k < 64; ++k) table[static_cast<unsigned char>(kAlphabet[k])] = static_cast<int8_t>(k);
  return table;
}
constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

}  // namespace

void base64_encode(const void* bytes, uint32_t count, char* output) {
  const auto* in = static_cast<const unsigned char*>(bytes);
  char* out = output;
  uint32_t i = 0;
  for (; count - i >= 3; i += 3) {
    const uint32_t group = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
    *out++ = kAlphabet[(group >> 18) & 0x3F];
    *out++ = kAlphabet[(group >> 12) & 0x3F];
    *out++ = kAlphabet[(group >> 6) & 0x3F];
    *out++ = kAlphabet[group & 0x3F];
  }
  if (count - i == 1) {
    *out++ = kAlphabet[in[i] >> 2];
    *out++ = kAlphabet[(in[i] & 0x03) << 4];
    *out++ = '=';
    *out++ = '=';
  } else if (count - i == 2) {
    *out++ = kAlphabet[in[i] >> 2];
    *out++ = kAlphabet[((in[i] & 0x03) << 4) | (in[i + 1] >> 4)];
    *out++ = kAlphabet[(in[i + 1] & 0x0F) << 2];
    *out++ = '=';
  }
  *out = 0;
}

void base64_decode(const char* text, int capacity, unsigned char* output, bool terminate) {
  const int room = capacity - 1;  // the last byte never holds data
  int written = 0;
  auto put = [&](unsigned char byte) {
    if (written < room) output[written++] = byte;
  };
  if (text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int group[4];
    int have = 0;
    // The terminator and "=" are outside the alphabet, so this stops there.
    for (int value; (value = kDecode[*p]) >= 0; ++p) {
      group[have++] = value;
      if (have == 4) {
        put(static_cast<unsigned char>((group[0] << 2) | (group[1] >> 4)));
        put(static_cast<unsigned char>(((group[1] & 0x0F) << 4) | (group[2] >> 2)));
        put(static_cast<unsigned char>(((group[2] & 0x03) << 6) | group[3]));
        have = 0;
      }
    }
    if (have >= 2) put(static_cast<unsigned char>((group[0] << 2) | (group[1] >> 4)));
    if (have == 3) put(static_cast<unsigned char>(((group[1] & 0x0F) << 4) | (group[2] >> 2)));
  }
  if (terminate && written < room) output[written] = 0;
}
