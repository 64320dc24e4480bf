// signals.cpp -- the benchmark program ends on SIGINT and SIGTERM as any
// program does. The video layer would otherwise turn both into a quit event
// that no benchmark reads, so a benchmark stopped by a timeout or by hand
// would go on running; it reads this setting from the environment when it
// starts, which is after this.
#include <cstdlib>

namespace {
const bool s_defaultSignals = [] {
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
  return true;
}();
}  // namespace
