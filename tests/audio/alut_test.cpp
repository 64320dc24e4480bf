// alut_test.cpp -- the utility layer: opening and closing the mixer once,
// WAVE images read into buffers that point into the image, refused images,
// and the mixer's debug table.
#include <cstring>
#include <string>

#include "audio/mixer_fixture.h"
#include "audio/wave_image.h"
#include "engine/audio/alut.h"
#include "engine/audio/mixer_debug.h"

namespace {

// Builds small WAVE images in memory, turns them into mixer buffers, and checks both the accepted
// result and the refusals. The MixerTest cases work on the fixture's context, while the Alut case
// opens and closes one itself, so it stands outside the fixture. The last test takes a paused
// source through the debug rows and then through a canvas that records the drawing. The eight
// sample bytes make four mono or two stereo 16-bit frames.
const std::vector<uint8_t> kPcm = {0x10, 0x00, 0x20, 0x00, 0x30, 0x00, 0x40, 0x00};

TEST_F(MixerTest, WaveImageBecomesABufferInPlace) {
  // The three-byte LIST body is odd, so it takes 8 + 3 + 1 = 12 bytes; a reader that ignored the
  // pad would miss the fmt chunk. The samples then start at byte 56.
  std::vector<uint8_t> image =
      Wave({{"LIST", {1, 2, 3}}, {"fmt ", Format(1, 1, 22050, 16)}, {"data", kPcm}});
  // The buffer keeps a pointer into the vector's storage, so the image must neither be resized nor
  // go away while the buffer is in use.
  ALuint b = alutCreateBufferFromFileImage(image.data(), static_cast<int32_t>(image.size()));
  ASSERT_NE(b, 0u);
  ExpectBuffer(b, 22050, 8, 16, 1);
  // 12 header bytes, the LIST chunk with its pad byte, fmt, the data header.
  EXPECT_EQ(m_context->FindBuffer(b)->data, image.data() + 12 + 12 + 24 + 8);
}

TEST_F(MixerTest, WaveImagesThatAreNotPlayablePcmGiveNoBuffer) {
  // Six data bytes are two whole 24-bit mono frames or one three-channel 16-bit frame, so those
  // rows are not refused for a partial frame.
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
  } cases[] = {
      {"data before fmt", Wave({{"data", kPcm}, {"fmt ", Format(1, 1, 8000, 16)}})},
      {"float samples", Wave({{"fmt ", Format(3, 1, 8000, 32)}, {"data", kPcm}})},
      {"24-bit samples", Wave({{"fmt ", Format(1, 1, 8000, 24)}, {"data", {1, 2, 3, 4, 5, 6}}})},
      {"three channels", Wave({{"fmt ", Format(1, 3, 8000, 16)}, {"data", {1, 2, 3, 4, 5, 6}}})},
      {"short fmt", Wave({{"fmt ", {1, 0, 1, 0}}, {"data", kPcm}})},
      {"no data", Wave({{"fmt ", Format(1, 1, 8000, 16)}})},
      {"data past the image", Wave({{"fmt ", Format(1, 1, 8000, 16)}, {"data", kPcm, 4096}})},
      {"odd data for 16 bits", Wave({{"fmt ", Format(1, 1, 8000, 16)}, {"data", {1, 2, 3}}})},
      {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"too short", {'R', 'I', 'F', 'F'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(alutCreateBufferFromFileImage(c.image.data(), static_cast<int32_t>(c.image.size())), 0u) << c.what;
  }
  // A refused image leaves no buffer behind.
  EXPECT_TRUE(m_context->buffers.empty());
}

TEST_F(MixerTest, BufferDataOfChannelsAndBits) {
  EXPECT_NE(OpenALBufferData(kPcm.data(), 8, 2, 16, 8000), 0u);
  EXPECT_NE(OpenALBufferData(kPcm.data(), 8, 1, 8, 8000), 0u);
  EXPECT_EQ(OpenALBufferData(kPcm.data(), 8, 2, 24, 8000), 0u);
  // Stereo 16-bit takes 4 bytes a frame, so 7 bytes leave three over.
  EXPECT_EQ(OpenALBufferData(kPcm.data(), 7, 2, 16, 8000), 0u);
}

TEST(Alut, OpensOnceAndClosesOnce) {
  testing::internal::CaptureStdout();
  int argc = 0;
  char* argv[] = {nullptr};
  EXPECT_FALSE(alutInit(&argc, nullptr));
  ASSERT_TRUE(alutInit(&argc, argv));
  ALCcontext* first = alcGetCurrentContext();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(alutInit(nullptr, nullptr));
  // Comparing pointers shows that the refused call did not replace the open context.
  EXPECT_EQ(alcGetCurrentContext(), first);
  EXPECT_TRUE(alutExit());
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  EXPECT_FALSE(alutExit());
  testing::internal::GetCapturedStdout();
}

// Records what the table draws.
struct Recorder : MixerDebugCanvas {
  struct Drawn {
    float x, y;
    uint32_t colour;
    // An owned copy, so the text can still be compared after the draw call has returned.
    std::string text;
  };
  std::vector<Drawn> texts;
  int rectangles = 0, markers = 0;
  void Text(float x, float y, uint32_t, uint32_t colour, const char* text) override {
    texts.push_back({x, y, colour, text});
  }
  // A width of exactly 1 is what tells a marker from a rectangle here.
  void Rectangle(float, float, float w, float, uint32_t) override { (w == 1 ? markers : rectangles)++; }
  // Fixed text metrics keep the layout predictable; the y of 120 checked below relies on them.
  int Width(const char* text) override { return 8 * static_cast<int>(std::strlen(text)); }
  int LineHeight() override { return 10; }
};

TEST_F(MixerTest, DebugTableShowsPausedSourceWithItsQueue) {
  static int16_t pcm[100];
  ALuint buffers[3] = {Buffer(AL_FORMAT_MONO16, pcm, sizeof pcm), Buffer(AL_FORMAT_MONO16, pcm, sizeof pcm),
                       Buffer(AL_FORMAT_MONO16, pcm, sizeof pcm)};
  alBufferDebugName(buffers[0], "step");
  ALuint quiet = 0, s = 0;
  alGenSources(1, &quiet);  // never played: not listed
  alGenSources(1, &s);
  alSourceQueueBuffers(s, 3, buffers);
  alSourcePlay(s);
  // Stops 25 samples into the first 100-sample buffer, so the queue index stays 0.
  Mix(25);
  alSourcePause(s);

  std::vector<MixerDebugRow> rows = MixerDebug_Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].colour, 0xFF00FFFFu);
  EXPECT_EQ(rows[0].bufferName, "step");
  EXPECT_EQ(rows[0].queue.size(), 3u);
  EXPECT_EQ(rows[0].currentInQueue, 0);
  EXPECT_FLOAT_EQ(rows[0].marker, 25.0f);
  EXPECT_EQ(rows[0].gain, 65536);

  Recorder canvas;
  MixerDebug_Draw(canvas);
  EXPECT_EQ(canvas.texts[0].text, "Audio Debug!");
  EXPECT_EQ(canvas.texts[1].text, "Active Sources");
  EXPECT_EQ(canvas.rectangles, 3);
  EXPECT_EQ(canvas.markers, 1);
  // Position 25 as eight hex digits: 0x19 is 16 + 9.
  const std::string position = "00000019";
  bool found = false;
  for (const Recorder::Drawn& t : canvas.texts) found |= t.text == position && t.colour == 0xFF00FFFFu && t.y == 120;
  EXPECT_TRUE(found);
}

}  // namespace
