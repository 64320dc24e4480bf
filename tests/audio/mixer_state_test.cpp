// mixer_state_test.cpp -- the AL calls' errors and state: the error table,
// refused non-finite values, pooled source names, offsets, buffers that keep
// the caller's memory, and buffers in use that cannot be deleted.
#include <cmath>
#include <limits>

#include "audio/mixer_fixture.h"
#include "engine/core/memory_manager.h"

namespace {

// Checks the error codes and stored state of the AL calls, mostly without mixing: only the test of
// the caller's memory renders a block, so elsewhere offsets stay exactly where the calls put them.
// Tests read state back through the AL getters or directly from the mixer's source, buffer and
// context objects. Reading alGetError also clears it, so each check starts from a clean code. The
// last test uses no fixture and relies on no context being current.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Each row makes one bad call and names the code it must leave. The 7 bytes fail because a stereo
// 16-bit frame takes 4 bytes, so they are no whole number of frames.
TEST_F(MixerTest, FailingCallsReportTheirCodeOnce) {
  const int16_t pcm[4] = {};
  ALuint b = 0, s = 0;
  alGenBuffers(1, &b);
  alGenSources(1, &s);
  struct Case {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers; buffer, source and
    // data come in as arguments.
    void (*call)(ALuint buffer, ALuint source, const void* data);
    ALenum error;
  } cases[] = {
      {"7 bytes of stereo16", [](ALuint b, ALuint, const void* d) { alBufferData(b, AL_FORMAT_STEREO16, d, 7, 8000); },
       AL_INVALID_VALUE},
      {"quad16 buffer", [](ALuint b, ALuint, const void* d) { alBufferData(b, AL_FORMAT_QUAD16, d, 8, 8000); },
       AL_INVALID_ENUM},
      {"size 0", [](ALuint b, ALuint, const void* d) { alBufferData(b, AL_FORMAT_MONO16, d, 0, 8000); },
       AL_INVALID_VALUE},
      {"no memory", [](ALuint b, ALuint, const void*) { alBufferData(b, AL_FORMAT_MONO16, nullptr, 8, 8000); },
       AL_INVALID_VALUE},
      {"negative pitch", [](ALuint, ALuint s, const void*) { alSourcef(s, AL_PITCH, -1.0f); }, AL_INVALID_VALUE},
      {"unknown source parameter", [](ALuint, ALuint s, const void*) { alSourcef(s, 0x4242, 1.0f); },
       AL_INVALID_ENUM},
      {"looping 2", [](ALuint, ALuint s, const void*) { alSourcei(s, AL_LOOPING, 2); }, AL_INVALID_VALUE},
      {"unknown source getter", [](ALuint, ALuint, const void*) { ALint v; alGetSourcei(999, AL_LOOPING, &v); },
       AL_INVALID_NAME},
      {"bad distance model", [](ALuint, ALuint, const void*) { alDistanceModel(0xD007); }, AL_INVALID_VALUE},
      {"unqueue unprocessed", [](ALuint, ALuint s, const void*) { ALuint out; alSourceUnqueueBuffers(s, 1, &out); },
       AL_INVALID_VALUE},
      {"listener gain -1", [](ALuint, ALuint, const void*) { alListenerf(AL_GAIN, -1.0f); }, AL_INVALID_VALUE},
      {"listener pitch", [](ALuint, ALuint, const void*) { alListenerf(AL_PITCH, 1.0f); }, AL_INVALID_ENUM},
  };
  // The first read returns the code and resets it, so the second must find no error.
  for (const Case& c : cases) {
    c.call(b, s, pcm);
    EXPECT_EQ(alGetError(), c.error) << c.what;
    EXPECT_EQ(alGetError(), AL_NO_ERROR) << c.what;
  }
  // The latest failure wins.
  alSourcef(s, AL_PITCH, -1.0f);
  // Overwrites the pending AL_INVALID_VALUE. Standard OpenAL keeps the first error until it is
  // read, so callers here must check after each call to learn of an earlier failure.
  alSourcef(s, 0x4242, 1.0f);
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// Non-finite numbers never reach the mixer: each is refused and the value
// set before stays.
TEST_F(MixerTest, NonFiniteGainsPitchesAndPositionsAreRefused) {
  ALuint s = 0;
  alGenSources(1, &s);
  ALsource* src = Source(s);
  struct Case {
    ALenum param;
    float value;
    // A pointer to member lets the loop read the stored field itself instead of going through a
    // getter.
    float ALsource::*field;
  } floats[] = {
      {AL_GAIN, kNaN, &ALsource::gain},         {AL_GAIN, kInf, &ALsource::gain},
      {AL_PITCH, kNaN, &ALsource::pitch},       {AL_PITCH, kInf, &ALsource::pitch},
      {AL_MAX_GAIN, kNaN, &ALsource::maxGain},  {AL_MAX_DISTANCE, kInf, &ALsource::maxDistance},
      {AL_ROLLOFF_FACTOR, -kInf, &ALsource::rolloffFactor},
      {AL_REFERENCE_DISTANCE, kNaN, &ALsource::referenceDistance},
  };
  for (const Case& c : floats) {
    float before = src->*c.field;
    alSourcef(s, c.param, c.value);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE) << std::hex << c.param;
    EXPECT_EQ(src->*c.field, before) << std::hex << c.param;
  }
  alSourcef(s, AL_SAMPLE_OFFSET, kInf);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  for (ALenum param : {AL_POSITION, AL_VELOCITY, AL_DIRECTION}) {
    alSource3f(s, param, 1, kNaN, 0);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE) << std::hex << param;
    alSource3f(s, param, kInf, 0, 0);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE) << std::hex << param;
  }
  // The first call passed a valid x of 1 beside a NaN y. That x is still 0 shows the vector is
  // checked whole before any component is stored.
  EXPECT_EQ(src->position[0], 0.0f);
  EXPECT_EQ(src->position[1], 0.0f);

  alListenerf(AL_GAIN, kNaN);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  alListener3f(AL_POSITION, 0, kInf, 0);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  // The six floats are the forward vector followed by the up vector, so the NaN at index 4 is the
  // y of up, which must keep its 1.
  const float orientation[6] = {0, 0, -1, 0, kNaN, 0};
  alListenerfv(AL_ORIENTATION, orientation);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  EXPECT_EQ(m_context->listenerGain, 1.0f);
  EXPECT_EQ(m_context->listenerPosition[1], 0.0f);
  EXPECT_EQ(m_context->listenerUp[1], 1.0f);
}

// Zero is accepted without an error but raised to 0.001, whereas a negative pitch is refused.
TEST_F(MixerTest, PitchZeroIsStoredAsTheSmallestPitch) {
  ALuint s = 0;
  alGenSources(1, &s);
  alSourcef(s, AL_PITCH, 0.0f);
  float pitch = 0;
  alGetSourcef(s, AL_PITCH, &pitch);
  EXPECT_FLOAT_EQ(pitch, 0.001f);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// Names count up from 1, and freed ones form a stack: after deleting 3 and then 5, the next three
// names are 5, 3 and the new 6.
TEST_F(MixerTest, DeletedSourcesAreReusedLastFirstWithFreshValues) {
  ALuint names[5];
  alGenSources(5, names);
  EXPECT_EQ(names[0], 1u);
  EXPECT_EQ(names[4], 5u);
  alSourcef(3, AL_GAIN, 0.25f);
  const ALuint gone[] = {3, 5};
  // Two separate calls fix the order in which the names are freed.
  alDeleteSources(1, &gone[0]);
  alDeleteSources(1, &gone[1]);
  ALuint again[3];
  alGenSources(3, again);
  EXPECT_EQ(again[0], 5u);
  EXPECT_EQ(again[1], 3u);
  EXPECT_EQ(again[2], 6u);
  float gain = 0;
  alGetSourcef(3, AL_GAIN, &gain);
  EXPECT_EQ(gain, 1.0f);
  // The getter reports the gain of the last mixed block, so the stored field is checked as well.
  EXPECT_EQ(Source(3)->gain, 1.0f);
  ALint type = 0;
  alGetSourcei(3, AL_SOURCE_TYPE, &type);
  EXPECT_EQ(type, AL_UNDETERMINED);
}

// The buffer runs at 1000 Hz, so an offset in seconds times 1000 is the frame: 2.5 gives 2500 and
// 1.0 gives 1000.
TEST_F(MixerTest, SecondOffsetsStartStoppedAndPausedSourcesThere) {
  static int16_t pcm[8000];
  ALuint s = Unpanned(Buffer(AL_FORMAT_MONO16, pcm, sizeof pcm, 1000));
  ALint offset = -1;
  // Stopped: the next play starts at the offset.
  alSourceStop(s);
  alSourcef(s, AL_SEC_OFFSET, 2.5f);
  alSourcePlay(s);
  alGetSourcei(s, AL_SAMPLE_OFFSET, &offset);
  EXPECT_EQ(offset, 2500);
  // Paused: play resumes at the offset.
  alSourcePause(s);
  alSourcef(s, AL_SEC_OFFSET, 1.0f);
  alSourcePlay(s);
  alGetSourcei(s, AL_SAMPLE_OFFSET, &offset);
  EXPECT_EQ(offset, 1000);
  float seconds = 0;
  alGetSourcef(s, AL_SEC_OFFSET, &seconds);
  EXPECT_FLOAT_EQ(seconds, 1.0f);
  // Stopped again without a new offset: from the start.
  alSourceStop(s);
  // The offset set while stopped served one play only; this one begins at frame 0.
  alSourcePlay(s);
  alGetSourcei(s, AL_SAMPLE_OFFSET, &offset);
  EXPECT_EQ(offset, 0);
  // Playing: a second play restarts.
  alSourcef(s, AL_SAMPLE_OFFSET, 300);
  // Play on a playing source goes back to the start, dropping the 300 just set; only a paused
  // source resumes.
  alSourcePlay(s);
  alGetSourcei(s, AL_SAMPLE_OFFSET, &offset);
  EXPECT_EQ(offset, 0);
}

// Attaching another buffer while playing is refused with AL_INVALID_VALUE and the first one stays
// attached.
TEST_F(MixerTest, BufferOnlyChangesOnAStoppedOrNewSource) {
  const int16_t pcm[4] = {};
  ALuint a = Buffer(AL_FORMAT_MONO16, pcm, sizeof pcm), b = Buffer(AL_FORMAT_MONO16, pcm, sizeof pcm);
  ALuint s = Unpanned(a);
  alSourcePlay(s);
  alSourcei(s, AL_BUFFER, static_cast<ALint>(b));
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  ALint current = 0;
  alGetSourcei(s, AL_BUFFER, &current);
  EXPECT_EQ(current, static_cast<ALint>(a));
}

TEST_F(MixerTest, UnqueueAsksNoMoreThanProcessed) {
  const int16_t pcm[4] = {};
  ALuint buffers[] = {Buffer(AL_FORMAT_MONO16, pcm, sizeof pcm), Buffer(AL_FORMAT_MONO16, pcm, sizeof pcm)};
  ALuint s = 0;
  alGenSources(1, &s);
  alSourceQueueBuffers(s, 2, buffers);
  ALuint out[2] = {};
  // Nothing has been played, so no buffer is processed and asking for even one fails, leaving the
  // queue at 2.
  alSourceUnqueueBuffers(s, 1, out);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  ALint queued = 0;
  alGetSourcei(s, AL_BUFFERS_QUEUED, &queued);
  EXPECT_EQ(queued, 2);
  alSourceStop(s);  // everything counts as processed
  alSourceUnqueueBuffers(s, 2, out);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  // Buffers come back in the order they were queued.
  EXPECT_EQ(out[0], buffers[0]);
  EXPECT_EQ(out[1], buffers[1]);
  alGetSourcei(s, AL_BUFFERS_QUEUED, &queued);
  EXPECT_EQ(queued, 0);
}

// The buffer reads the caller's memory itself: a change to it after
// alBufferData is heard.
TEST_F(MixerTest, BufferKeepsTheCallersMemory) {
  float level[2] = {0.5f, 0.5f};
  ALuint b = Buffer(AL_FORMAT_MONO_FLOAT32, level, sizeof level);
  EXPECT_EQ(m_context->FindBuffer(b)->data, level);
  ALuint s = Unpanned(b);
  // Changed after the upload but before the play. Had the buffer taken a copy, the first mixed
  // sample would be 0.5.
  level[0] = 0.125f;
  alSourcePlay(s);
  EXPECT_SAMPLES_NEAR(MixLeft(2), (std::vector<float>{0.125f, 0.5f}));
  ExpectBuffer(b, 8000, 8, 32, 1);
}

// Marking a buffer hands its memory over: deleting the buffer frees the block, so the caller must
// not free it too. The memory has to come from MEM_ALLOC for this.
TEST_F(MixerTest, MarkedBufferFreesItsMemoryWithIt) {
  void* data = MEM_ALLOC(16);
  ALuint b = Buffer(AL_FORMAT_MONO16, data, 16);
  alBufferMarkNeedsFreed(b);
  // Confirms the block is tracked beforehand, so that the last check really shows it was freed.
  ASSERT_TRUE(MemoryManager::IsAllocated(data));
  alDeleteBuffers(1, &b);
  EXPECT_FALSE(alIsBuffer(b));
  EXPECT_FALSE(MemoryManager::IsAllocated(data));
}

// A buffer a source plays or holds in its queue is refused with
// AL_INVALID_OPERATION and nothing listed is deleted; once let go it goes.
TEST_F(MixerTest, BufferInUseCannotBeDeleted) {
  const int16_t pcm[4] = {};
  ALuint queued = Buffer(AL_FORMAT_MONO16, pcm, sizeof pcm);
  ALuint attached = Buffer(AL_FORMAT_MONO16, pcm, sizeof pcm);
  ALuint spare = Buffer(AL_FORMAT_MONO16, pcm, sizeof pcm);
  ALuint q = 0;
  alGenSources(1, &q);
  alSourceQueueBuffers(q, 1, &queued);
  ALuint a = Unpanned(attached);
  for (ALuint busy : {queued, attached}) {
    // The free buffer is listed before the busy one. Deleting while walking the list would already
    // have lost it, so all names must be checked before any is deleted.
    const ALuint both[] = {spare, busy};
    alDeleteBuffers(2, both);
    EXPECT_EQ(alGetError(), AL_INVALID_OPERATION);
    EXPECT_TRUE(alIsBuffer(busy));
    EXPECT_TRUE(alIsBuffer(spare));
  }
  // A queued buffer is let go by stopping the source and unqueueing it, an attached one by setting
  // AL_BUFFER to 0.
  alSourceStop(q);
  ALuint out = 0;
  alSourceUnqueueBuffers(q, 1, &out);
  alSourcei(a, AL_BUFFER, 0);
  const ALuint all[] = {queued, attached, spare};
  alDeleteBuffers(3, all);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_FALSE(alIsBuffer(queued));
  EXPECT_FALSE(alIsBuffer(attached));
  // A deleted source lets go of its buffers.
  ALuint last = Buffer(AL_FORMAT_MONO16, pcm, sizeof pcm);
  alSourceQueueBuffers(q, 1, &last);
  alDeleteSources(1, &q);
  alDeleteBuffers(1, &last);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_FALSE(alIsBuffer(last));
}

// Without a context the output name keeps its 77, and not even an error is recorded.
TEST(MixerNoContext, CallsWithoutAContextDoNothing) {
  ASSERT_EQ(alcGetCurrentContext(), nullptr);
  ALuint s = 77;
  alGenSources(1, &s);
  EXPECT_EQ(s, 77u);
  alSourcePlay(1);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

}  // namespace
