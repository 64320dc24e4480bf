// offscreen_frame_test.cpp -- the frame the shipped program presents without
// a window (the offscreen video driver) is the frame it presents in an X
// window on a screen of the same size: the game takes the screen's size in
// its first step, and both draw the title at that size, all of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/data/load_save.h"
#include "engine/image/image_png.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kStep = 150;  // the title with its figure, its random numbers fixed
constexpr int kScreenW = 1024, kScreenH = 768;  // the offscreen driver's screen

struct Frame {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
};

Frame ReadFrame(const std::filesystem::path& path) {
  Frame frame;
  int length = 0;
  unsigned char* bytes = LoadSave::_ReadFile(path.c_str(), &length);
  if (!bytes) return frame;
  if (unsigned char* pixels = ReadPNGFile(bytes, length, &frame.w, &frame.h, false)) {
    frame.rgba.assign(pixels, pixels + static_cast<size_t>(frame.w) * frame.h * 4);
  }
  FreePNGFile();
  MEM_FREE(bytes);
  return frame;
}

class OffscreenFrame : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }

  // The frame of kStep, written by the program run under the command in
  // front (a display server's wrapper, or nothing) with that video driver.
  Frame FrameOf(const std::string& name, std::vector<std::string> front, const char* driver) {
    const std::filesystem::path shot = dir_ / (name + ".png");
    // The desktop stack leaks a little memory of its own (as in
    // scripts/window_test); only ours counts.
    const std::filesystem::path leaks = dir_ / "lsan.supp";
    std::ofstream(leaks) << "leak:libdbus\n";
    std::vector<std::string> args = {"/usr/bin/timeout", "-s", "KILL", "250"};
    args.insert(args.end(), front.begin(), front.end());
    args.insert(args.end(), {"/usr/bin/env", std::string("SDL_VIDEODRIVER=") + driver,
                             "XDG_DATA_HOME=" + (dir_ / ("data_" + name)).string(), "TUFFET_RANDOMIZE_CLOCK=1",
                             "LSAN_OPTIONS=suppressions=" + leaks.string(),
                             "TUFFET_SCREENSHOT=" + shot.string(), "TUFFET_SCREENSHOT_STEPS=" + std::to_string(kStep),
                             "TUFFET_FRAME_LIMIT=" + std::to_string(kStep + 5), TUFFET_PROGRAM});
    const std::filesystem::path err = dir_ / (name + ".err");
    const int status = testsupport::RunProgram(args, dir_ / (name + ".out"), err);
    EXPECT_EQ(status, 0) << name << ":\n" << testsupport::ReadAll(err);
    return ReadFrame(dir_ / (name + "-" + std::to_string(kStep) + ".png"));
  }

  testsupport::TempDir folder_{"tuffet_offscreen_frame"};
  const std::filesystem::path& dir_ = folder_.path;
};

TEST_F(OffscreenFrame, IsTheFrameOfAWindowOnAScreenOfTheSameSize) {
  const Frame offscreen = FrameOf("offscreen", {}, "offscreen");
  const std::string screen = "-screen 0 " + std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24 -nolisten tcp";
  const Frame window = FrameOf("window", {"/usr/bin/xvfb-run", "-a", "-s", screen}, "x11");
  ASSERT_FALSE(window.rgba.empty()) << "no frame in the window";
  ASSERT_FALSE(offscreen.rgba.empty()) << "no frame without a window";
  // The game plays in full screen: the window's frame has the screen's size.
  EXPECT_EQ(window.w, kScreenW);
  EXPECT_EQ(window.h, kScreenH);
  ASSERT_EQ(offscreen.w, window.w);
  ASSERT_EQ(offscreen.h, window.h);
  size_t differing = 0;
  for (size_t i = 0; i < window.rgba.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) {
      if (std::abs(window.rgba[i + c] - offscreen.rgba[i + c]) > 25) {
        ++differing;
        break;
      }
    }
  }
  const size_t pixels = window.rgba.size() / 4;
  EXPECT_LE(differing, pixels / 100) << differing << " of " << pixels << " pixels differ by more than 10 %";
}

}  // namespace
