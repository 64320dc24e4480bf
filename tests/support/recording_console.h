// recording_console.h -- a console that keeps every chunk printed on it, for
// tests that check what a built-in writes to the debug or release console.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/console.h"

struct ChunkConsole : tagIConsole {
  std::vector<std::string> chunks;
  bool Create(const wchar_t*, bool) override { return true; }
  void Output(const char* format, ...) override {
    va_list args;
    va_start(args, format);
    char* text = nullptr;
    if (vasprintf(&text, format, args) >= 0) chunks.emplace_back(text);
    free(text);
    va_end(args);
  }
  std::string All() const {
    std::string all;
    for (const std::string& c : chunks) all += c;
    return all;
  }
};
