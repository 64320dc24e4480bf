// debug_lines.h -- the lines the game writes to the debug output
// (show_debug_message goes to the release console), captured while the
// capture lives.
#pragma once

#include <string>

#include "engine/core/console.h"

namespace gametest {

struct DebugLines {
  TErrStreamConsole capture;
  tagIConsole* saved = rel_csol;
  DebugLines() { rel_csol = &capture; }
  ~DebugLines() { rel_csol = saved; }
  DebugLines(const DebugLines&) = delete;
  DebugLines& operator=(const DebugLines&) = delete;
  std::string Text() const { return capture.Text() ? capture.Text() : ""; }
};

}  // namespace gametest
