// rely_filter_fuzz.cpp -- libFuzzer target: arbitrary bytes as datagrams of a
// reliable socket (the first byte splits the input into several): each is
// dropped or delivered from its header's end, never beyond the datagram.
#include <cstddef>
#include <cstdint>

#include "engine/net/reliable_udp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t parts = 1 + data[0] % 4;
  size_t at = 1;
  for (size_t k = 0; k < parts && at <= size; ++k) {
    size_t length = k + 1 < parts ? (size - at) / (parts - k) : size - at;
    int offset = RelyFilterIncomingPacket(0, data + at, static_cast<int>(length), "127.0.0.1", 9000 + static_cast<int>(k));
    if (offset != -1 && offset != 8 && offset != 12) __builtin_trap();
    if (offset > static_cast<int>(length)) __builtin_trap();
    at += length;
  }
  RelyTick();
  RelyQuit();
  return 0;
}
