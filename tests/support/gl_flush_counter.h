// gl_flush_counter.h -- counts the glFlush calls made while it is installed:
// the entry point is wrapped for the life of the object (from a test's
// SetUp, once the driver's entry points are loaded) and put back after.
#pragma once

#include "engine/platform/gl_functions.h"

namespace gltest {

class FlushCounter {
 public:
  FlushCounter() {
    s_real = g_GL.Flush;
    s_count = 0;
    g_GL.Flush = &Counting;
  }
  ~FlushCounter() { g_GL.Flush = s_real; }
  FlushCounter(const FlushCounter&) = delete;
  FlushCounter& operator=(const FlushCounter&) = delete;

  // The calls since the counter was installed or last reset.
  int Count() const { return s_count; }
  void Reset() { s_count = 0; }

 private:
  static void APIENTRY Counting() {
    ++s_count;
    s_real();
  }

  static inline int s_count = 0;
  static inline decltype(GLFunctions::Flush) s_real = nullptr;
};

}  // namespace gltest
