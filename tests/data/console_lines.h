// console_lines.h -- the debug console, where the data layer tells why it
// refuses a text, captured while the capture lives.
#pragma once

#include "tests/support/console_capture.h"

struct DebugLines : ConsoleCapture {
  DebugLines() : ConsoleCapture(dbg_csol) {}
};
