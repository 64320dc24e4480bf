// title_frames_test.cpp -- whole frames of the game as the window shows
// them, from the level's start: the title screen with its prompt, and play
// in the first arena after "play" is chosen. Each frame is saved as a PNG
// beside the test program and read at the places the overlay draws.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gfx/batch.h"
#include "engine/gfx/device_state.h"
#include "engine/image/image_png_write.h"
#include "engine/platform/gl_functions.h"
#include "tests/game/camera/camera_room.h"

namespace {

using namespace gametest;

// The last frame presented, rows top to bottom.
struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};
Frame g_last;

void Capture(int width, int height) {
  std::vector<uint8_t> flipped(static_cast<size_t>(width) * height * 4);
  g_GL.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  g_last.width = width;
  g_last.height = height;
  g_last.rgba.resize(flipped.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) memcpy(&g_last.rgba[y * row], &flipped[(height - 1 - y) * row], row);
}

class TitleFrames : public CameraRoom {
 protected:
  bool BuildsLevel() const override { return true; }
  // Frames as the window gets them: what the step drew to the screen,
  // read back before anything else draws.
  static void Shown(int n = 1) {
    for (int i = 0; i < n; ++i) {
      CameraRoom::Frame();
      Graphics::Flush();
      Capture(g_DeviceWidth, g_DeviceHeight);
    }
  }
  // Kept beside the test program (frames/NAME), whatever folder it runs in.
  static void Save(const char* name) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "frames";
    std::filesystem::create_directories(folder, ec);
    FILE* f = fopen((folder / name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(PNG_WriteRGBAFile(f, g_last.rgba.data(), g_last.width, g_last.height));
    fclose(f);
  }
  // Pixels of the colour (within 12 a channel) in the band of window rows
  // from y0 to y1 and columns from x0 to x1 (view coordinates).
  int Count(double x0, double y0, double x1, double y1, int r, int g, int b) const {
    const double sx = g_last.width / game::ViewElement0(Cam(), g_VAR_view_wview);
    const double sy = g_last.height / game::ViewElement0(Cam(), g_VAR_view_hview);
    int n = 0;
    for (int y = static_cast<int>(y0 * sy); y < static_cast<int>(y1 * sy) && y < g_last.height; ++y)
      for (int x = static_cast<int>(x0 * sx); x < static_cast<int>(x1 * sx) && x < g_last.width; ++x) {
        const uint8_t* p = g_last.At(x, y);
        if (std::abs(p[0] - r) <= 12 && std::abs(p[1] - g) <= 12 && std::abs(p[2] - b) <= 12) ++n;
      }
    return n;
  }
  // Steps until the condition holds; false after the limit.
  template <typename Condition>
  bool StepUntil(Condition done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Shown();
    }
    return done();
  }
};

TEST_F(TitleFrames, TheTitleScreenThenPlayInTheFirstArena) {
  ASSERT_TRUE(StepUntil([&] { return C(kSlot_title_t) > 3.99 && !QXOSL_instance_exists(Cam(), Cam(), kObject_intro); },
                        1500))
      << "title clock " << C(kSlot_title_t);
  Shown();
  ASSERT_GT(g_last.width, 0);
  Save("title_screen.png");
  const double w = game::ViewElement0(Cam(), g_VAR_view_wview), h = game::ViewElement0(Cam(), g_VAR_view_hview);
  const double s = 1.2 * C(kSlot_aspect_zoom), cx = w / 2;
  // The title's black letters centred under the top tenth, the subtitle's
  // cream copy below it, the prompt's black and cream letters near the foot.
  EXPECT_GT(Count(cx - 80 * s, 0.1 * h, cx + 80 * s, 0.1 * h + 30 * s, 0, 0, 0), 20);
  EXPECT_GT(Count(cx - 120 * s, 0.1 * h + 20 * s, cx + 120 * s, 0.1 * h + 110 * s, 255, 238, 206), 20);
  EXPECT_GT(Count(cx - 60 * s, 0.85 * h - 4 * s, cx + 60 * s, 0.85 * h + 30 * s, 0, 0, 0), 10);
  EXPECT_GT(Count(cx - 60 * s, 0.85 * h - 4 * s, cx + 60 * s, 0.85 * h + 30 * s, 255, 238, 206), 10);
  // Nothing of the title on the left and right edges.
  EXPECT_EQ(Count(0, 0.1 * h, 20, 0.1 * h + 30 * s, 255, 238, 206), 0);

  // Answer the prompt, wait for the items and choose "play".
  Tap(SDL_SCANCODE_X, SDLK_x);
  ASSERT_TRUE(StepUntil([&] { return C(kSlot_title_t) > 4.4; }, 120));
  Tap(SDL_SCANCODE_X, SDLK_x);
  EXPECT_DOUBLE_EQ(C(kSlot_menu), 0);
  Shown(30);
  Save("first_arena.png");
  // In play the overlay draws nothing: no cream text anywhere it drew it.
  EXPECT_EQ(Count(cx - 120 * s, 0.1 * h, cx + 120 * s, 0.1 * h + 110 * s, 255, 238, 206), 0);
  EXPECT_EQ(Count(cx - 60 * s, 0.85 * h - 4 * s, cx + 60 * s, 0.85 * h + 30 * s, 255, 238, 206), 0);
}

}  // namespace
