// input_script_main.cpp -- input_script SCRIPT RECORD: writes the recorded
// input of an input script, for the program's -playback.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/inputscript/input_script.h"

// Reads the whole script, compiles it in memory and writes the frames to the record file. The exit
// code is 2 for wrong usage and 1 for a failed read, compile or write.
int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: input_script SCRIPT RECORD\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    fprintf(stderr, "input_script: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> record;
  std::string error;
  if (!InputScript_Compile(text, &record, &error)) {
    fprintf(stderr, "input_script: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  // Opened only after a successful compile, so a malformed script leaves an existing record as it
  // was. Binary mode keeps the frame bytes unchanged.
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  if (!out) {
    fprintf(stderr, "input_script: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
