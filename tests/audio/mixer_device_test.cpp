// mixer_device_test.cpp -- the devices: panning tables of the speaker
// layouts, the silent device's own mixing thread driven by a test clock (its
// output, its pacing, a source ending on time, and no waiting on an open
// batch of changes), the fallback when no output opens, the capture
// device's rate reduction, and the audio start and end with "-noaudio".
#include <atomic>
#include <cstring>
#include <mutex>

#include "audio/mixer_fixture.h"
#include "engine/app/command_line.h"
#include "engine/audio/sound_hardware.h"
#include "engine/audio/voices.h"
#include "engine/core/thread.h"
#include "engine/datafile/data_file.h"

namespace {

TEST(MixerPanning, StereoRowsFrontRightBehindLeft) {
  ALCdevice_struct device;
  device.outputFormat = AL_FORMAT_STEREO16;
  device.initPanning();
  EXPECT_EQ(device.speakerCount, 2);
  struct Row {
    int row;
    float left, right;
  } rows[] = {{0, 0.70710677f, 0.70710677f}, {128, 0, 1}, {256, 0.70710677f, 0.70710677f}, {384, 1, 0}};
  for (const Row& r : rows) {
    EXPECT_NEAR(device.panningTable[r.row][kFrontLeft], r.left, 1e-6) << r.row;
    EXPECT_NEAR(device.panningTable[r.row][kFrontRight], r.right, 1e-6) << r.row;
  }
}

// Straight ahead lies between the two front speakers of a quad layout and
// on the centre speaker of 5.1; a mono layout has one full-gain speaker.
TEST(MixerPanning, SurroundAndMonoLayouts) {
  ALCdevice_struct quad;
  quad.outputFormat = AL_FORMAT_QUAD32;
  quad.initPanning();
  EXPECT_EQ(quad.speakerCount, 4);
  EXPECT_NEAR(quad.panningTable[0][kFrontLeft], 0.70710677f, 1e-6);
  EXPECT_NEAR(quad.panningTable[0][kFrontRight], 0.70710677f, 1e-6);
  EXPECT_NEAR(quad.panningTable[256][kBackLeft] + quad.panningTable[256][kBackRight], 2 * 0.70710677f, 1e-6);

  ALCdevice_struct surround;
  surround.outputFormat = AL_FORMAT_51CHN32;
  surround.initPanning();
  EXPECT_EQ(surround.speakerCount, 5);
  EXPECT_NEAR(surround.panningTable[0][kFrontCentre], 1.0f, 1e-6);
  EXPECT_NEAR(surround.panningTable[0][kFrontLeft], 0.0f, 1e-6);

  ALCdevice_struct mono;
  mono.outputFormat = AL_FORMAT_MONO_FLOAT32;
  mono.initPanning();
  EXPECT_EQ(mono.speakerCount, 1);
  EXPECT_EQ(mono.panningTable[200][kFrontCentre], 1.0f);
}

TEST(MixerPanning, UnhandledChannelCountsPlayAsStereo) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(Mixer_OutputFormatForChannels(3), AL_FORMAT_STEREO_FLOAT32);
  EXPECT_EQ(Mixer_OutputFormatForChannels(5), AL_FORMAT_STEREO_FLOAT32);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Warning: unhandled channel count 5, using Stereo"),
            std::string::npos);
  EXPECT_EQ(Mixer_OutputFormatForChannels(6), AL_FORMAT_51CHN32);
}

// The silent device on its own thread, paced by a clock the test moves; the
// test waits for a number of finished blocks, never for time.
class SilentDeviceTest : public ::testing::Test {
 protected:
  static std::atomic<int64_t> s_now;
  static int64_t Now() { return s_now.load(); }
  static void Keep(void* user, const void* block, uint32_t frames) {
    auto* self = static_cast<SilentDeviceTest*>(user);
    std::lock_guard<std::mutex> hold(self->m_lock);
    const auto* samples = static_cast<const int16_t*>(block);
    self->m_last.assign(samples, samples + 2 * frames);
  }

  void SetUp() override {
    s_now = 0;
    g_MixerClock = [] { return int64_t{0}; };
    g_mixerTimestamp = 0;
    m_device = new ALCdevice_null();
    m_device->clock = Now;
    m_device->observer = Keep;
    m_device->observerUser = this;
    m_device->initPanning();
    m_context = alcCreateContext(m_device, nullptr);
    alcMakeContextCurrent(m_context);
    ASSERT_TRUE(m_device->startPlayback());
  }
  void TearDown() override {
    alcCloseDevice(m_device);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
  }
  // Moves the clock on by whole blocks of 1600 frames at 48000 Hz and waits
  // until the thread has mixed them.
  void RunBlocks(uint64_t count) {
    uint64_t target = m_device->BlocksMixed() + count;
    s_now = static_cast<int64_t>(target) * 100000 / 3 + 1;
    m_device->WaitForBlocks(target);
  }
  // A source on every speaker playing the 48000 Hz samples at the gain.
  static ALuint Constant(const int16_t* pcm, int frames, float gain) {
    ALuint b = 0, s = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO16, pcm, frames * 2, 48000);
    alGenSources(1, &s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(b));
    alSourcei(s, AL_SOURCE_UNPANNED, 1);
    alSourcef(s, AL_GAIN, gain);
    return s;
  }
  std::vector<int16_t> LastBlock() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_last;
  }

  ALCdevice_null* m_device = nullptr;
  ALCcontext* m_context = nullptr;
  std::mutex m_lock;
  std::vector<int16_t> m_last;
};
std::atomic<int64_t> SilentDeviceTest::s_now{0};

TEST_F(SilentDeviceTest, ThreadMixesBlocksThatATestCanRead) {
  static int16_t pcm[2400];
  for (int16_t& v : pcm) v = 8192;
  alSourcePlay(Constant(pcm, 2400, 0.5f));
  RunBlocks(1);
  std::vector<int16_t> block = LastBlock();
  ASSERT_EQ(block.size(), 3200u);
  EXPECT_EQ(block[0], 4096);
  EXPECT_EQ(block[3199], 4096);
  RunBlocks(1);
  block = LastBlock();
  EXPECT_EQ(block[2 * 799], 4096);  // frames 1600-2399 play on
  EXPECT_EQ(block[2 * 800], 0);     // then the sound has ended
  EXPECT_EQ(block[2 * 1599 + 1], 0);
}

// One second of sound at 48000 Hz ends with the thirtieth block.
TEST_F(SilentDeviceTest, OneSecondSoundStopsAfterOneSecondOfBlocks) {
  static int16_t pcm[48000];
  ALuint s = Constant(pcm, 48000, 1.0f);
  alSourcePlay(s);
  ALint state = 0;
  RunBlocks(29);
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_PLAYING);
  RunBlocks(1);
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_STOPPED);
}

// While a caller holds a batch of changes open the thread goes on without
// waiting for it: the block is silent and the sources wait; the batch is
// heard together once it is closed.
TEST_F(SilentDeviceTest, OpenBatchNeverHoldsUpTheMixingThread) {
  static int16_t pcm[16000];
  for (int16_t& v : pcm) v = 8192;
  ALuint s = Constant(pcm, 16000, 1.0f);
  alcSuspendContext(m_context);
  alSourcePlay(s);
  alSourcef(s, AL_GAIN, 0.25f);
  RunBlocks(2);
  EXPECT_EQ(LastBlock()[0], 0);
  ALint offset = -1;
  alGetSourcei(s, AL_SAMPLE_OFFSET, &offset);
  EXPECT_EQ(offset, 0);
  alcProcessContext(m_context);
  RunBlocks(1);
  EXPECT_EQ(LastBlock()[0], 2048);
}

// Under the tests' dummy audio driver there is no real output: the silent
// device takes over, and it is started.
TEST(MixerOutput, FallsBackToTheSilentDevice) {
  testing::internal::CaptureStdout();
  ALCdevice* device = alcOpenDevice(nullptr);
  std::string text = testing::internal::GetCapturedStdout();
  auto* silent = dynamic_cast<ALCdevice_null*>(device);
  ASSERT_NE(silent, nullptr);
  EXPECT_NE(text.find("Could not initialize audio output device.  Falling back to use dummy output."),
            std::string::npos);
  EXPECT_TRUE(silent->thread->m_bRunning);
  EXPECT_EQ(device->frequency, 48000u);
  EXPECT_EQ(device->outputFormat, AL_FORMAT_STEREO16);
  EXPECT_STREQ(alcGetString(device, ALC_DEVICE_SPECIFIER), "QXOpenAL Device");
  EXPECT_STREQ(alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER), "default");
  EXPECT_EQ(alcGetError(device), ALC_NO_ERROR);
  EXPECT_TRUE(alcCloseDevice(device));
}

// At a hardware rate of 48000 Hz for a 16000 Hz recording each output
// sample after the first is the running average of three input samples.
TEST(MixerCapture, ReducesTheHardwareRateByRunningAverages) {
  ALCdevice_capture capture;
  capture.OpenWithoutInput(16000, 48000);
  capture.recording = true;
  int16_t input[9];
  for (int i = 0; i < 9; ++i) input[i] = static_cast<int16_t>(300 * (i + 1));
  capture.Deliver(input, 9);
  ALCint waiting = 0;
  alcGetIntegerv(&capture, ALC_CAPTURE_SAMPLES, 1, &waiting);
  EXPECT_EQ(waiting, 3);
  int16_t out[3] = {};
  alcCaptureSamples(&capture, out, 3);
  EXPECT_EQ(out[0], 300);
  EXPECT_EQ(out[1], 675);   // ((300 + 600) / 2 + 900) / 2
  EXPECT_EQ(out[2], 1575);  // ((1200 + 1500) / 2 + 1800) / 2
  alcGetIntegerv(&capture, ALC_CAPTURE_SAMPLES, 1, &waiting);
  EXPECT_EQ(waiting, 0);  // the read took all nine
}

// More than a second at once, or more than is waiting, reads silence past
// what is there instead of stale or foreign memory.
TEST(MixerCapture, LongAndShortReadsStayInsideTheBuffers) {
  ALCdevice_capture capture;
  capture.OpenWithoutInput(16000, 16000);
  capture.recording = true;
  const int16_t input[4] = {100, 200, 300, 400};
  capture.Deliver(input, 4);
  std::vector<int16_t> out(40000, 7);
  capture.getRecordingData(out.data(), 40000);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[4], 400);
  EXPECT_EQ(out[5], 0);
  EXPECT_EQ(out[39999], 0);
  // Nothing is stored while not recording.
  capture.recording = false;
  capture.Deliver(input, 4);
  EXPECT_EQ(capture.getRecordingDataLen(), 0);
}

TEST(SoundHardware, NoAudioOpensNothing) {
  g_MaxNumPlayingSounds = 127;  // the program's own count, whatever a case before set
  g_fNoAudio = true;
  g_UseNewAudio = true;
  SND_Init();
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  EXPECT_FALSE(g_UseNewAudio);  // the audio engine is off too
  g_fNoAudio = false;
  g_UseNewAudio = true;
  testing::internal::CaptureStdout();
  SND_Init();
  testing::internal::GetCapturedStdout();
  ASSERT_NE(alcGetCurrentContext(), nullptr);
  EXPECT_NE(dynamic_cast<ALCdevice_null*>(alcGetContextsDevice(alcGetCurrentContext())), nullptr);
  EXPECT_EQ(g_pAudioSources.size(), 128u);  // the audio engine's sources
  SND_End();
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  EXPECT_TRUE(g_pAudioSources.empty());
  g_UseNewAudio = false;
}

}  // namespace
