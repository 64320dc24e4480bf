// line_console.h -- a debug console for tests that keeps every line printed
// on it, to look for the warnings and notes a case expects.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/console.h"

struct LineConsole : tagIConsole {
  std::vector<std::string> lines;
  bool Create(const wchar_t*, bool) override { return true; }
  void Output(const char* format, ...) override {
    char text[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    lines.push_back(text);
  }
  bool Printed(const std::string& line) const {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
  // Lines that begin with start.
  int Count(const std::string& start) const {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(start, 0) == 0;
    return n;
  }
};
