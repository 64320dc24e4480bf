// test_environment.cpp -- linked into every test program: the headless
// environment the tests run in (offscreen video, a silent audio device,
// Mesa's software renderer) and the folder of the test fixtures. Values
// already set by the caller are kept.
#include <cstdlib>

namespace {

struct HeadlessEnvironment {
  HeadlessEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("TUFFET_TEST_FIXTURES", TUFFET_TEST_FIXTURES_DIR, 0);
  }
};

const HeadlessEnvironment g_headlessEnvironment;

}  // namespace
