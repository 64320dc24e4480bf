// buffer_sounds_test.cpp -- sounds made from script buffers through the
// silent device: buffer-sound lengths, rates and refusals, the in-use hold on
// the script buffer, the mixed output of a buffer sound and of a play queue,
// the playback events of finished and released buffers, and recorders.
#include <cstring>
#include <string>
#include <vector>

#include "audio/mixer_fixture.h"
#include "support/address_cap.h"
#include "engine/app/command_line.h"
#include "engine/audio/buffer_sounds.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/voices.h"
#include "engine/core/error.h"
#include "engine/data/async_requests.h"
#include "engine/data/buffer_table.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/datafile/data_file.h"

namespace {

struct Playback {
  double queue, buffer, shutdown;
};
std::vector<Playback> g_playback;
std::vector<std::vector<double>> g_recordings;  // buffer, channel, length

double Number(const char* key) {
  CDS_Map* map = GetDsMap(g_HTTP_AsyncLoad);
  RValue k;
  RValue_SetUndefined(&k);
  QXCreateString(&k, key);
  MapStore* found = map ? map->Find(&k) : nullptr;
  FREE_RValue(&k);
  return found ? found->m_value.val : -99;
}

void Raise(int subtype) {
  if (subtype == kEventAudioPlayback) {
    g_playback.push_back({Number("queue_id"), Number("buffer_id"), Number("queue_shutdown")});
  } else if (subtype == kEventAudioRecording) {
    g_recordings.push_back({Number("buffer_id"), Number("channel_index"), Number("data_len")});
  }
}

class BufferSoundsTest : public MixerTest {
 protected:
  void SetUp() override {
    MixerTest::SetUp();
    g_UseNewAudio = true;
    g_ErrorSettings.noErrorWindow = true;
    Audio_CreateSources(4);
    // Events an earlier case queued on its way out (its shutdown) are not
    // this case's.
    AsyncRequests_Clear();
    g_playback.clear();
    g_recordings.clear();
  }
  void TearDown() override {
    AsyncRequests_Clear();
    Audio_StopAllRecorders();
    Audio_Quit();
    FreeAllBuffers();
    g_UseNewAudio = false;
    MixerTest::TearDown();
  }
  // A script buffer holding the 16-bit samples, all of them written.
  static int S16Buffer(const std::vector<int16_t>& samples) {
    const int bytes = static_cast<int>(samples.size() * 2);
    int id = CreateBuffer(bytes, buffer_fixed, 1);
    IBuffer* b = GetIBuffer(id);
    memcpy(b->m_pData, samples.data(), static_cast<size_t>(bytes));
    b->m_UsedSize = bytes;
    return id;
  }
  static ALuint MixerBufferOf(int32_t sound) { return static_cast<ALuint>(Audio_GetSound(sound)->mixerBuffer); }
  // Left channel of a voice at the listener: the sample scaled by the
  // centre pan.
  static float Heard(int16_t sample) { return static_cast<float>(sample) / 32768.0f * 0.70710677f; }
};

TEST_F(BufferSoundsTest, LengthAndRateFollowTheStretchAndFormat) {
  const int buffer = S16Buffer(std::vector<int16_t>(44100, 100));  // 88200 bytes
  struct Case {
    int rate, offset, length, channels;
    float seconds;
    int mixerRate;
  } cases[] = {
      {22050, 0, 0, 1, 1.0f, 22050},      // stereo 16-bit: 4 bytes a frame
      {22050, 44100, 0, 1, 0.5f, 22050},  // from the middle to the end
      {22050, 0, 4410, 0, 0.1f, 22050},   // mono, a given length
      {500, 0, 2000, 0, 1.0f, 1000},      // rates clamp to 1000 .. 48000
      {96000, 0, 48000, 0, 0.5f, 48000},
      {22050, -5, 0, 1, 1.0f, 22050},     // a negative offset starts at 0
  };
  for (const Case& c : cases) {
    int32_t id = Audio_CreateBufferSound(buffer, 4, c.rate, c.offset, c.length, c.channels);
    ASSERT_GE(id, kBufferSoundBase) << c.rate << " " << c.offset;
    EXPECT_NEAR(Audio_GetSound(id)->length, c.seconds, 1e-6) << c.rate << " " << c.offset;
    ALint rate = 0;
    alGetBufferi(MixerBufferOf(id), AL_FREQUENCY, &rate);
    EXPECT_EQ(rate, c.mixerRate);
    EXPECT_EQ(Audio_FreeBufferSound(id), 1);
  }
}

TEST_F(BufferSoundsTest, StretchesOutsideTheBufferAndBadLayoutsAreRefused) {
  const int buffer = S16Buffer(std::vector<int16_t>(8, 1));  // 16 bytes
  const int empty = CreateBuffer(16, buffer_fixed, 1);
  GetIBuffer(empty)->m_UsedSize = 0;  // nothing written yet
  struct Case {
    int buffer, format, offset, length, channels;
    const char* message;
  } cases[] = {
      {buffer, 2, 0, 0, 0, "unsupported format"},
      {99, 4, 0, 0, 0, "Invalid buffer id: 99"},
      {empty, 4, 0, 0, 0, "buffer 1 is empty"},
      {buffer, 4, 0, 0, 3, "channels should be"},
      {buffer, 4, 0, 0, -1, "channels should be"},
      {buffer, 4, 8, 10, 0, "not enough data in buffer to create sound with offset 8 length 10"},
      {buffer, 4, 17, 0, 0, "not enough data"},
      {buffer, 4, 4, -8, 0, "not enough data"},  // would read before the stretch
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Audio_CreateBufferSound(c.buffer, c.format, 8000, c.offset, c.length, c.channels), -1) << c.message;
    EXPECT_NE(testing::internal::GetCapturedStdout().find(c.message), std::string::npos) << c.message;
  }
  for (cAudio_Sound* s : g_AudioBufferSounds) EXPECT_EQ(s, nullptr);
  EXPECT_EQ(GetIBuffer(buffer)->m_Others, 0);
}

// The mixer's copy of a stretch memory cannot hold refuses the sound with a
// message (-1, no slot taken, the buffer not held) instead of making a sound
// of no samples. Runs in a child under an address-space cap (Release only).
TEST_F(BufferSoundsTest, ACopyMemoryCannotHoldIsRefused) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory defeats the cap";
  constexpr int kBytes = 256 << 20;
  const int code = RunUnderAddressCapCode(size_t{384} << 20, [] {
    const int buffer = CreateBuffer(kBytes, buffer_fixed, 1);
    if (buffer < 0) return 3;
    GetIBuffer(buffer)->m_UsedSize = kBytes;
    testing::internal::CaptureStdout();
    const int32_t id = Audio_CreateBufferSound(buffer, 4, 8000, 0, 0, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    if (id != -1) return 4;
    if (out.find("audio_create_buffer_sound: out of memory for a copy of 268435456 bytes") == std::string::npos)
      return 5;
    for (cAudio_Sound* s : g_AudioBufferSounds)
      if (s) return 6;
    return GetIBuffer(buffer)->m_Others == 0 ? 0 : 7;
  });
  EXPECT_EQ(code, 0);
}

// The sound holds one use of its buffer, and plays its own copy of the
// samples: the script may overwrite or free the buffer while it plays.
TEST_F(BufferSoundsTest, PlaysItsOwnCopyAndHoldsTheBufferUntilFreed) {
  const std::vector<int16_t> samples = {16384, -16384, 8192, 0};
  const int buffer = S16Buffer(samples);
  const int32_t id = Audio_CreateBufferSound(buffer, 4, 8000, 0, 0, 0);
  EXPECT_EQ(GetIBuffer(buffer)->m_Others, 1);
  memset(GetIBuffer(buffer)->m_pData, 0x7f, 8);
  const int32_t voice = Audio_PlaySound(id, 1, 0);
  ASSERT_GT(voice, BASE_SOUND_INDEX);
  FreeIBuffer(buffer);
  std::vector<float> expected;
  for (int16_t s : samples) expected.push_back(Heard(s));
  expected.push_back(0.0f);
  EXPECT_SAMPLES_NEAR(MixLeft(5), expected);
  EXPECT_EQ(Audio_FreeBufferSound(id), 1);
  EXPECT_EQ(Audio_FreeBufferSound(id), 0);
  EXPECT_FALSE(Audio_SoundIsPlaying(voice));

  const int again = S16Buffer(samples);
  const int32_t second = Audio_CreateBufferSound(again, 4, 8000, 0, 0, 0);
  EXPECT_EQ(second, id);  // the freed slot is taken again
  EXPECT_EQ(Audio_FreeBufferSound(second), 1);
  EXPECT_EQ(GetIBuffer(again)->m_Others, 0);
}

TEST_F(BufferSoundsTest, QueuePlaysItsBuffersInTurnAndReportsEachFinishedOne) {
  testing::internal::CaptureStdout();
  const int32_t queue = Audio_CreatePlayQueue(4, 8000, 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("create queue 200000"), std::string::npos);
  ASSERT_EQ(queue, kQueueSoundBase);
  const int a = S16Buffer({8192, 8192}), b = S16Buffer({-8192}), c = S16Buffer({16384, 0, 16384});
  const int32_t voice = Audio_QueueBufferSound(queue, a, 0, 0);
  EXPECT_GT(voice, BASE_SOUND_INDEX);
  EXPECT_EQ(Audio_QueueBufferSound(queue, b, 0, 0), voice);
  EXPECT_EQ(Audio_QueueBufferSound(queue, c, 0, 0), voice);
  // Queueing alone plays nothing.
  EXPECT_SAMPLES_NEAR(MixLeft(2), std::vector<float>(2, 0.0f));
  ASSERT_GT(Audio_PlaySound(queue, 1, 0), BASE_SOUND_INDEX);
  EXPECT_EQ(Audio_PlaySound(queue, 1, 0), -1);  // already playing
  const std::vector<float> expected = {Heard(8192), Heard(8192), Heard(-8192), Heard(16384), 0.0f, Heard(16384), 0.0f};
  EXPECT_SAMPLES_NEAR(MixLeft(7), expected);
  Audio_Tick();  // the audio tick releases the finished buffers
  AsyncRequests_Dispatch(Raise);
  ASSERT_EQ(g_playback.size(), 3u);
  const int buffers[] = {a, b, c};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g_playback[i].queue, queue);
    EXPECT_EQ(g_playback[i].buffer, buffers[i]);
    EXPECT_EQ(g_playback[i].shutdown, 0);
    EXPECT_EQ(GetIBuffer(buffers[i])->m_Others, 0);  // its buffer sound is gone
  }
  EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
  EXPECT_EQ(Audio_FreePlayQueue(queue), 0);
}

TEST_F(BufferSoundsTest, FreeingAQueueReleasesWhatIsStillQueued) {
  const int32_t queue = Audio_CreatePlayQueue(4, 8000, 1);
  const int a = S16Buffer({1, 2, 3, 4}), b = S16Buffer({5, 6, 7, 8});
  Audio_QueueBufferSound(queue, a, 0, 0);
  Audio_QueueBufferSound(queue, b, 0, 0);
  EXPECT_EQ(GetIBuffer(a)->m_Others, 1);
  EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
  AsyncRequests_Dispatch(Raise);
  ASSERT_EQ(g_playback.size(), 2u);
  EXPECT_EQ(g_playback[0].buffer, a);
  EXPECT_EQ(g_playback[1].buffer, b);
  EXPECT_EQ(g_playback[0].shutdown, 1);
  EXPECT_EQ(g_playback[1].shutdown, 1);
  EXPECT_EQ(GetIBuffer(b)->m_Others, 0);
}

// Stopping a queue's voice at once gives back every buffer it held, each
// with its event marked as a shutdown.
TEST_F(BufferSoundsTest, StoppingAQueueVoiceReleasesItsBuffers) {
  const int32_t queue = Audio_CreatePlayQueue(4, 8000, 0);
  const int a = S16Buffer({8192, 8192}), b = S16Buffer({-8192, 5, 6});
  Audio_QueueBufferSound(queue, a, 0, 0);
  Audio_QueueBufferSound(queue, b, 0, 0);
  ASSERT_GT(Audio_PlaySound(queue, 1, 0), BASE_SOUND_INDEX);
  MixLeft(3);  // the first has played, the second is under way
  Audio_StopAll(true);
  AsyncRequests_Dispatch(Raise);
  ASSERT_EQ(g_playback.size(), 2u);
  EXPECT_EQ(g_playback[0].buffer, a);
  EXPECT_EQ(g_playback[1].buffer, b);
  for (const Playback& p : g_playback) {
    EXPECT_EQ(p.queue, queue);
    EXPECT_EQ(p.shutdown, 1);
  }
  EXPECT_EQ(GetIBuffer(a)->m_Others, 0);
  EXPECT_EQ(GetIBuffer(b)->m_Others, 0);
}

// A change of channel count remakes every voice: the queue's buffers are
// released as at shutdown and the queue takes a fresh voice afterwards.
TEST_F(BufferSoundsTest, QueueOutlivesAChangeOfChannelCount) {
  testing::internal::CaptureStdout();
  const int32_t queue = Audio_CreatePlayQueue(4, 8000, 0);
  const int a = S16Buffer({8192, 8192});
  const int32_t first = Audio_QueueBufferSound(queue, a, 0, 0);
  ASSERT_GT(first, BASE_SOUND_INDEX);
  Audio_SetNumChannels(6);
  AsyncRequests_Dispatch(Raise);
  ASSERT_EQ(g_playback.size(), 1u);
  EXPECT_EQ(g_playback[0].buffer, a);
  EXPECT_EQ(g_playback[0].shutdown, 1);
  EXPECT_EQ(GetIBuffer(a)->m_Others, 0);
  EXPECT_EQ(Audio_GetSound(queue)->queueVoice, nullptr);

  const int b = S16Buffer({-8192});
  const int32_t second = Audio_QueueBufferSound(queue, b, 0, 0);
  EXPECT_GT(second, first);
  ASSERT_GT(Audio_PlaySound(queue, 1, 0), BASE_SOUND_INDEX);
  EXPECT_SAMPLES_NEAR(MixLeft(2), (std::vector<float>{Heard(-8192), 0.0f}));
  testing::internal::GetCapturedStdout();
}

// Audio end stops what records from its own thread.
TEST_F(BufferSoundsTest, AudioEndStopsRecorders) {
  ASSERT_EQ(Audio_GetRecorderCount(), 1);
  const int info = Audio_GetRecorderInfo(0);
  ASSERT_EQ(Audio_StartRecording(0), 0);
  Audio_Quit();
  testing::internal::CaptureStdout();
  EXPECT_EQ(Audio_StopRecording(0), -1);
  testing::internal::GetCapturedStdout();
  DestroyDsMap(info);
}

TEST_F(BufferSoundsTest, QueueRefusals) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(Audio_CreatePlayQueue(4, 8000, 3), -1);
  EXPECT_EQ(Audio_CreatePlayQueue(2, 8000, 0), -1);
  EXPECT_EQ(Audio_QueueBufferSound(kQueueSoundBase + 4, 0, 0, 0), -1);
  const int32_t queue = Audio_CreatePlayQueue(1, 500, 0);
  EXPECT_EQ(Audio_GetSound(queue)->sampleRate, 1000);
  EXPECT_EQ(Audio_QueueBufferSound(queue, 42, 0, 0), -1);
  const std::string out = testing::internal::GetCapturedStdout();
  for (const char* line : {"ERROR!!! :: audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d",
                           "ERROR!!! :: audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)",
                           "audio_queue_buffer_sound : Invalid queue id: 200004",
                           "audio_create_buffer_sound: Invalid buffer id: 42",
                           "audio_queue_buffer_sound : Invalid buffer sound id: -1"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line;
  }
  g_UseNewAudio = false;
  EXPECT_EQ(Audio_QueueBufferSound(queue, 0, 0, 0), -1);
  g_UseNewAudio = true;
}

TEST_F(BufferSoundsTest, RecorderDeliversOnlyMoreThanATenthOfASecond) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(Audio_StartRecording(0), -1);  // before any count
  EXPECT_EQ(Audio_StopRecording(3), -1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("audio_start_recording: device 0 not available"), std::string::npos);
  EXPECT_NE(out.find("audio_stop_recording : recorder 3 is not currently recording"), std::string::npos);

  ASSERT_EQ(Audio_GetRecorderCount(), 1);
  const int info = Audio_GetRecorderInfo(0);
  ASSERT_GE(info, 0);
  EXPECT_EQ(Audio_GetRecorderInfo(1), -1);
  const int32_t recorder = Audio_StartRecording(0);
  ASSERT_EQ(recorder, 0);
  EXPECT_EQ(Audio_StartRecording(0), -1);  // already recording
  // Feed the capture device as its input thread would.
  ALCdevice_capture* capture = ALCdevice_capture::GetCaptureDevice();
  capture->OpenWithoutInput(16000, 16000);
  capture->recording = true;
  // A steady level comes through the device's rate conversion unchanged.
  const std::vector<int16_t> samples(1600, 1234);
  capture->Deliver(samples.data(), 1600);
  Audio_TickBufferSounds();
  AsyncRequests_Dispatch(Raise);
  EXPECT_TRUE(g_recordings.empty());  // exactly a tenth is not enough
  capture->Deliver(samples.data(), 2);
  Audio_TickBufferSounds();
  // The buffer goes with the event; look at it before the pass frees it.
  int delivered = -1;
  for (int id = 0; id < g_BufferCount; ++id) {
    if (IBuffer* b = GetIBuffer(id); b && b->m_Type == buffer_fast) delivered = id;
  }
  ASSERT_GE(delivered, 0);
  IBuffer* b = GetIBuffer(delivered);
  EXPECT_EQ(b->m_Size, 3204);
  EXPECT_EQ(b->m_UsedSize, 3204);
  const int16_t* got = reinterpret_cast<const int16_t*>(b->m_pData);
  EXPECT_EQ(std::vector<int16_t>(got, got + 1602), std::vector<int16_t>(1602, 1234));
  AsyncRequests_Dispatch(Raise);
  ASSERT_EQ(g_recordings.size(), 1u);
  EXPECT_EQ(g_recordings[0], (std::vector<double>{static_cast<double>(delivered), 0, 3204}));
  EXPECT_EQ(Audio_StopRecording(recorder), 0);
  EXPECT_EQ(Audio_StopRecording(recorder), -1);
  DestroyDsMap(info);
}

}  // namespace
