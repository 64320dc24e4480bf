// Tests of recording input with "-record" and playing it back with
// "-playback": the same frames, byte for byte, and a clean end of the file.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/app/input_test_events.h"

namespace {

using Frame = std::vector<uint8_t>;

Frame CurrentFrame() {
  Frame frame(kInputFrameSize);
  IO_WriteFrame(frame.data());
  return frame;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  fclose(f);
  return bytes;
}

class InputRecord : public RecordFileTest {
 protected:
  // A few steps of typing, clicking, wheeling and moving.
  static void Drive(int step) {
    switch (step) {
      case 0: Type(SDL_SCANCODE_H, SDLK_h, "h"); break;
      case 1: Type(SDL_SCANCODE_H, SDLK_h, "h", true); Send(MotionEvent(12, 34)); break;
      case 2:
        Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_H, SDLK_h));
        Send(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 50, 60));
        break;
      case 3: Send(WheelEvent(1)); Type(SDL_SCANCODE_F12, SDLK_F12, nullptr); break;
      case 4: Send(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 70, 80)); Type(SDL_SCANCODE_I, SDLK_i, "i"); break;
      default: break;
    }
  }
};

TEST_F(InputRecord, PlaybackReproducesTheRecordedFramesByteForByte) {
  constexpr int kSteps = 6;
  Start("-record");
  ASSERT_TRUE(g_IO_Record);
  std::vector<Frame> recorded;
  for (int step = 0; step < kSteps; ++step) {
    Drive(step);
    Step();
    recorded.push_back(CurrentFrame());
  }
  EXPECT_EQ(recorded[0][2], 'h');  // the keyboard string follows the last character
  IO_Quit();

  std::vector<uint8_t> file = ReadFile(path_);
  ASSERT_EQ(file.size(), kSteps * kInputFrameSize);
  for (int step = 0; step < kSteps; ++step) {
    EXPECT_TRUE(std::equal(recorded[step].begin(), recorded[step].end(), file.begin() + step * kInputFrameSize))
        << "frame " << step;
  }

  Start("-playback");
  ASSERT_TRUE(g_IO_Playback);
  ASSERT_FALSE(g_IO_Record);
  for (int step = 0; step < kSteps; ++step) {
    // Live input is ignored while playing back.
    Type(SDL_SCANCODE_Z, SDLK_z, "z");
    Step();
    EXPECT_EQ(CurrentFrame(), recorded[step]) << "frame " << step;
  }
  EXPECT_STREQ(IO_String_Get(), "hi");
  EXPECT_TRUE(IO_Key_Down(129));
  EXPECT_FALSE(IO_Key_Down('Z'));
  // The file is read, not rewritten.
  EXPECT_EQ(ReadFile(path_).size(), kSteps * kInputFrameSize);
}

TEST_F(InputRecord, ShortLastFrameEndsPlaybackAndFreezesTheLastWholeFrame) {
  Start("-record");
  Type(SDL_SCANCODE_J, SDLK_j, "j");
  Step();
  Step();
  const Frame last = CurrentFrame();
  IO_Quit();
  // Half a frame of other input after the last whole one.
  {
    FILE* f = fopen(path_.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> part(kInputFrameSize / 2, 0xEE);
    fwrite(part.data(), 1, part.size(), f);
    fclose(f);
  }

  Start("-playback");
  Step();
  EXPECT_TRUE(IO_Key_Pressed('J'));
  Step();
  EXPECT_EQ(CurrentFrame(), last);
  for (int i = 0; i < 3; ++i) {
    Step();
    EXPECT_TRUE(IO_Key_Down('J'));
    EXPECT_FALSE(IO_Key_Pressed('J'));
    EXPECT_STREQ(IO_String_Get(), "j");
    EXPECT_EQ(IO_Key_Last_Get(), 'J');
  }
}

TEST_F(InputRecord, PlaybackOfAMissingFileReadsNothing) {
  unlink(path_.c_str());
  Start("-playback");
  Type(SDL_SCANCODE_Z, SDLK_z, "z");
  Step();
  EXPECT_FALSE(IO_Key_Down('Z'));
  EXPECT_STREQ(IO_String_Get(), "");
}

}  // namespace
