// command_line_fuzz.cpp -- libFuzzer target: arbitrary text through the
// command-line tokeniser; every token fits its buffer and the position only
// moves forward, to the end of the text at most; the tokens kept for the
// parameter built-ins are freed after each text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t length = strlen(text.c_str());
  size_t pos = 0;
  for (int tokens = 0; pos < length && tokens < 10000; ++tokens) {
    size_t next = GetNextCmd(pos, text.c_str());
    if (strlen(g_CmdBuffer) >= kCmdBufferSize || next > length) __builtin_trap();
    if (next <= pos) break;
    pos = next;
  }
  // An empty command line frees the tokens kept for the parameter built-ins.
  ProcessCommandLine("");
  return 0;
}
