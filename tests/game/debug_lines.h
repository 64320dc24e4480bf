// debug_lines.h -- the lines the game writes to the debug output
// (show_debug_message goes to the release console), captured while the
// capture lives.
#pragma once

#include "tests/support/console_capture.h"

namespace gametest {

struct DebugLines : ConsoleCapture {
  DebugLines() : ConsoleCapture(rel_csol) {}
};

}  // namespace gametest
