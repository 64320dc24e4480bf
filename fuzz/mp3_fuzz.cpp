// mp3_fuzz.cpp -- libFuzzer target: arbitrary bytes as an MP3 file the older
// sound system's music decodes whole. The bytes are put in an anonymous
// in-memory file and decoded through its path; what decodes must be whole
// frames of one or two channels at a positive rate, within the decoded
// bytes' limit.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/mp3_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const int fd = memfd_create("mp3_fuzz", 0);
  if (fd < 0) return 0;
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  Mp3Pcm pcm;
  std::string error;
  if (written == size && Mp3_DecodeFile(path.c_str(), &pcm, &error)) {
    if (pcm.rate <= 0 || (pcm.channels != 1 && pcm.channels != 2)) __builtin_trap();
    if (pcm.samples.empty() || pcm.samples.size() * sizeof(int16_t) > kMp3MaxDecodedBytes) __builtin_trap();
  } else if (written == size && error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  close(fd);
  return 0;
}
