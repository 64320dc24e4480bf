// test_environment.cpp -- linked into every test program: the headless
// environment the tests run in (offscreen video, a silent audio device,
// Mesa's software renderer drawing on the calling thread), the folder of the
// test fixtures, and a data folder of the process's own. Values already set
// by the caller are kept, except the data folder: a test never writes into
// the user's. Death tests run in a fresh copy of the program.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

struct HeadlessEnvironment {
  HeadlessEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // The software renderer starts a rasterising thread per core in every
    // process; test frames are small and many test processes run side by
    // side, so they draw on the calling thread (same pixels, no threads
    // fighting over the cores).
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("TUFFET_TEST_FIXTURES", TUFFET_TEST_FIXTURES_DIR, 0);
    // Test processes run side by side: the save folder and what the engine
    // keeps in the user's data folder (highscores, settings) are each
    // process's own, under a fresh temporary folder.
    char pattern[] = "/tmp/tuffet_test_XXXXXX";
    if (mkdtemp(pattern) != nullptr) {
      folder = pattern;
      owner = getpid();
      setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    }
  }
  ~HeadlessEnvironment() {
    // A death test's child ends through here too; the folder is the parent's.
    if (folder.empty() || getpid() != owner) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string folder;
  pid_t owner = 0;
};

const HeadlessEnvironment g_headlessEnvironment;

// A death test's child is a fresh copy of the program, not a fork: an earlier
// case (or the case itself) may have started threads (the audio mixer, the
// renderer's cache, a network transport), and one of them may hold the
// memory manager's lock at the fork, which the forked child would then wait
// on for ever.
class FreshCopyDeathTests : public ::testing::Environment {
 public:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

[[maybe_unused]] ::testing::Environment* const g_freshCopyDeathTests =
    ::testing::AddGlobalTestEnvironment(new FreshCopyDeathTests);

}  // namespace
