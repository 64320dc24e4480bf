// console_capture.h -- one of the engine's consoles captured while the
// capture lives: what is printed on it is kept as one text.
#pragma once

#include <string>

#include "engine/core/console.h"

class ConsoleCapture {
 public:
  explicit ConsoleCapture(tagIConsole*& console) : m_console(console), m_saved(console) { console = &m_capture; }
  ~ConsoleCapture() { m_console = m_saved; }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
  std::string Text() const { return m_capture.Text() ? m_capture.Text() : ""; }

 private:
  TErrStreamConsole m_capture;
  tagIConsole*& m_console;
  tagIConsole* m_saved;
};
