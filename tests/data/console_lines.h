// console_lines.h -- captures what the debug console is told while it lives.
#pragma once

#include <string>

#include "engine/core/console.h"

struct DebugLines {
  TErrStreamConsole capture;
  tagIConsole* saved = dbg_csol;
  DebugLines() { dbg_csol = &capture; }
  ~DebugLines() { dbg_csol = saved; }
  DebugLines(const DebugLines&) = delete;
  DebugLines& operator=(const DebugLines&) = delete;
  std::string Text() const { return capture.Text() ? capture.Text() : ""; }
};
