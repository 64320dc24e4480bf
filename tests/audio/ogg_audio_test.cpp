// ogg_audio_test.cpp -- the Ogg side: the memory callbacks' file-like
// reading and seeking, channels mapped onto four streaming threads made on
// first use, streams that are corrupt, truncated or missing (the voice is
// let go at the next tick with the error on the console, and no thread
// hangs), and a real encoded tone decoded whole, streamed to its end and
// looped from a file.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "audio/mixer_fixture.h"
#include "audio/ogg_tone.h"
#include "audio/temp_bundle.h"
#include "support/address_cap.h"
#include "engine/audio/emitters.h"
#include "engine/audio/ogg_audio.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/voice_gain.h"
#include "engine/audio/voices.h"
#include "engine/core/rvalue.h"
#include "engine/datafile/data_file.h"

namespace {

TEST(OggMemory, CallbacksReadAndSeekLikeAFile) {
  const uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  cAudio_Sound sound;
  sound.oggData = bytes;
  sound.oggDataLength = 10;
  SOggChannel channel;
  channel.sound = &sound;
  uint8_t out[16] = {};
  EXPECT_EQ(Ogg_MemoryRead(out, 2, 3, &channel), 6u);
  EXPECT_EQ(out[5], 5);
  EXPECT_EQ(Ogg_MemoryTell(&channel), 6);
  EXPECT_EQ(Ogg_MemoryRead(out, 1, 16, &channel), 4u);  // only what is left
  EXPECT_EQ(out[3], 9);
  struct Seek {
    ogg_int64_t offset;
    int origin;
    int answer;
    long position;
  } seeks[] = {{3, 0, 0, 3}, {2, 1, 0, 5}, {-4, 2, 0, 6}, {20, 0, -1, 10}, {1, 7, -1, 10}, {0, 2, 0, 10}};
  for (const Seek& s : seeks) {
    EXPECT_EQ(Ogg_MemorySeek(&channel, s.offset, s.origin), s.answer) << s.offset << " from " << s.origin;
    EXPECT_EQ(Ogg_MemoryTell(&channel), s.position) << s.offset << " from " << s.origin;
  }
  EXPECT_EQ(Ogg_MemoryRead(out, 1, 4, &channel), 0u);
  EXPECT_EQ(Ogg_MemoryClose(&channel), 0);
}

class OggVoicesTest : public MixerTest {
 protected:
  void SetUp() override {
    MixerTest::SetUp();
    g_UseNewAudio = true;
    // The voice counts as a program starts with them (an audio end restores
    // them too; earlier cases may have made fewer sources without one).
    g_NumSources = 128;
    g_MaxNumPlayingSounds = 127;
    Audio_Init();
  }
  void TearDown() override {
    Audio_Quit();
    for (CEmitter* e : emitters) delete e;  // the emitter table outlives the audio engine
    emitters.clear();
    g_UseNewAudio = false;
    MixerTest::TearDown();
  }
  // A sound of Ogg bytes in memory (decoded while playing).
  int32_t MemorySound(const std::vector<uint8_t>& bytes) {
    m_bytes.push_back(bytes);
    auto* s = new cAudio_Sound();
    s->compressed = true;
    s->oggData = m_bytes.back().data();
    s->oggDataLength = static_cast<int32_t>(bytes.size());
    s->fileName = nullptr;
    g_AudioItems.AppendNamed(s, nullptr, 8);
    return static_cast<int32_t>(g_AudioItems.Number() - 1);
  }
  // Lets the voice's streaming thread take the request, then ticks.
  std::string RunStreamingAndTick(int32_t voiceId) {
    CNoise* v = Audio_GetNoiseFromID(voiceId);
    int32_t slot = 0;
    COggThread* t = v ? g_OggAudio.ThreadFor(v->sourceIndex, &slot) : nullptr;
    if (t) t->WaitForPasses(2);
    testing::internal::CaptureStdout();
    Audio_Tick();
    return testing::internal::GetCapturedStdout();
  }
  std::vector<std::vector<uint8_t>> m_bytes;
};

TEST_F(OggVoicesTest, ChannelsMapOntoFourThreadsMadeOnFirstUse) {
  EXPECT_EQ(g_OggAudio.totalChannels, 128);
  ASSERT_EQ(g_OggAudio.threads.size(), 4u);
  int32_t sound = MemorySound({1, 2, 3});
  int32_t slot = g_OggAudio.Play_Sound(5, Audio_GetSound(sound), false, 0, 1, -1);
  EXPECT_EQ(slot, 1);
  EXPECT_FALSE(g_OggAudio.threads[0]->created);
  EXPECT_TRUE(g_OggAudio.threads[1]->created);
  EXPECT_FALSE(g_OggAudio.threads[2]->created);
  EXPECT_EQ(g_OggAudio.GetOggChannel(5, -1)->channelNumber, 5);
  EXPECT_EQ(g_OggAudio.GetOggChannel(4, -1), nullptr);
}

// Bytes that are no Ogg stream, and a stream cut off after its first page
// header: the start fails on the streaming thread, the error reaches the
// console at the next tick and the voice is free again.
TEST_F(OggVoicesTest, CorruptOrTruncatedStreamsLetTheirVoiceGo) {
  const std::vector<std::vector<uint8_t>> streams = {
      {'n', 'o', 't', ' ', 'o', 'g', 'g'},
      {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 30, 1, 'v'},
  };
  for (const auto& bytes : streams) {
    int32_t voice = Audio_PlaySound(MemorySound(bytes), 1, 1);
    ASSERT_GT(voice, 400000);
    EXPECT_TRUE(Audio_SoundIsPlaying(voice));  // until the thread has tried
    std::string text = RunStreamingAndTick(voice);
    EXPECT_NE(text.find("ov_open_callbacks error"), std::string::npos) << text;
    EXPECT_FALSE(Audio_SoundIsPlaying(voice));
    EXPECT_EQ(Audio_GetNoiseFromID(voice), nullptr);
  }
}

TEST_F(OggVoicesTest, StreamWithoutItsFileDoesNotStart) {
  auto* s = new cAudio_Sound();
  s->streamed = s->compressed = true;
  s->fileName = QXStrDup("missing.ogg");
  g_AudioItems.AppendNamed(s, nullptr, 8);
  testing::internal::CaptureStdout();
  int32_t voice = Audio_PlaySound(0, 1, 0);
  std::string text = testing::internal::GetCapturedStdout();
  EXPECT_NE(text.find("COggAudio::PlaySound- could not find audio file for sound missing.ogg"), std::string::npos);
  EXPECT_FALSE(Audio_SoundIsPlaying(voice));
  testing::internal::CaptureStdout();
  GetStreamInfo(s);
  text = testing::internal::GetCapturedStdout();
  EXPECT_NE(text.find("can't find file for missing.ogg"), std::string::npos);
  EXPECT_EQ(s->sampleRate, 0);
}

TEST_F(OggVoicesTest, WholeDecodeOfAnUnreadableStreamGivesNoBuffer) {
  auto* s = Audio_GetSound(MemorySound({'O', 'g', 'g', 'S', 1, 2, 3}));
  testing::internal::CaptureStdout();
  ALuint buffer = g_OggAudio.DecompressOgg(s);
  std::string text = testing::internal::GetCapturedStdout();
  EXPECT_EQ(buffer, 0u);
  EXPECT_NE(text.find("Error -132 opening ogg stream for"), std::string::npos) << text;
  // Its information cannot be read either: nothing stored, nothing said.
  testing::internal::CaptureStdout();
  GetStreamInfo(s);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(s->sampleRate, 0);
  EXPECT_EQ(s->length, 0.0f);
}

// Changing the channel count ends the streaming threads and makes them anew
// on demand.
TEST_F(OggVoicesTest, ChannelCountRebuildsTheThreads) {
  int32_t voice = Audio_PlaySound(MemorySound({1, 2, 3, 4}), 1, 1);
  ASSERT_GT(voice, 0);
  testing::internal::CaptureStdout();
  Audio_SetNumChannels(8);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(g_OggAudio.totalChannels, 8);
  for (COggThread* t : g_OggAudio.threads) EXPECT_FALSE(t->created);
}

// A remake of the voices leaves no emitter pointing at a deleted voice,
// streamed voices (whose stop only reaches their channel) included.
TEST_F(OggVoicesTest, ChannelCountTakesEveryVoiceOffItsEmitter) {
  static const float level[8] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  auto* wav = new cAudio_Sound();
  wav->mixerBuffer = static_cast<int32_t>(Buffer(AL_FORMAT_MONO_FLOAT32, level, sizeof level));
  g_AudioItems.AppendNamed(wav, nullptr, 8);
  const int32_t wavSound = static_cast<int32_t>(g_AudioItems.Number() - 1);
  const int32_t oggSound = MemorySound({1, 2, 3, 4});
  const int32_t emitter = Audio_CreateEmitter();
  ASSERT_GT(Audio_PlaySoundOn(emitter, wavSound, 1, 1), 0);
  ASSERT_GT(Audio_PlaySoundOn(emitter, oggSound, 1, 1), 0);
  CEmitter* e = Audio_GetEmitter(emitter);
  ASSERT_NE(e, nullptr);
  testing::internal::CaptureStdout();
  Audio_SetNumChannels(8);
  testing::internal::GetCapturedStdout();
  for (CNoise* v : e->voices) EXPECT_EQ(v, nullptr);
  Audio_UpdateEmitters();  // reads the emitter's list
  Audio_ReleaseEmitter(emitter);
}

// With 6 or 10 sources, the sources past the last multiple of four have
// channels too: a stream played on them is served.
TEST_F(OggVoicesTest, EverySourceHasAnOggChannel) {
  const int32_t sound = MemorySound({1, 2, 3});
  struct Case {
    int32_t asked, sources;
  } cases[] = {{5, 6}, {7, 10}, {2, 2}};
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    Audio_SetNumChannels(c.asked);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(g_NumSources, c.sources);
    for (int32_t ch = 0; ch < c.sources; ++ch) {
      EXPECT_EQ(g_OggAudio.Play_Sound(ch, Audio_GetSound(sound), false, 0, 1, -1), ch / 4) << ch;
      SOggChannel* channel = g_OggAudio.GetOggChannel(ch, -1);
      ASSERT_NE(channel, nullptr) << ch;
      EXPECT_EQ(channel->channelNumber, ch);
      EXPECT_EQ(channel->source, g_pAudioSources[static_cast<size_t>(ch)]);
    }
    EXPECT_EQ(g_OggAudio.Play_Sound(c.sources, Audio_GetSound(sound), false, 0, 1, -1), -1);
  }
}

// A second of a 440 Hz tone at 8000 Hz, written by the system's Vorbis
// encoder into the test's folder.
class OggToneTest : public OggVoicesTest {
 protected:
  void SetUp() override {
    OggVoicesTest::SetUp();
    m_tone = EncodeTone(m_files.bundle + "tone.ogg", 8000, 1, 8000);
    ASSERT_GT(m_tone.size(), 100u);
  }
  // Mixes blocks until the channel's thread has had a pass after each.
  float LoudestOf(int blocks, uint32_t frames, COggThread* thread) {
    float loudest = 0;
    for (int b = 0; b < blocks; ++b) {
      for (float x : MixLeft(frames)) loudest = std::max(loudest, std::fabs(x));
      thread->WaitForPasses(2);
    }
    return loudest;
  }
  TempBundle m_files;
  std::vector<uint8_t> m_tone;
};

TEST_F(OggToneTest, StreamInformationAndWholeDecode) {
  cAudio_Sound* s = Audio_GetSound(MemorySound(m_tone));
  GetStreamInfo(s);
  EXPECT_EQ(s->sampleRate, 8000);
  EXPECT_EQ(s->channels, 1);
  EXPECT_EQ(s->totalSamples, 8000);
  EXPECT_FLOAT_EQ(s->length, 1.0f);
  testing::internal::CaptureStdout();
  ALuint buffer = g_OggAudio.DecompressOgg(s);
  testing::internal::GetCapturedStdout();
  ASSERT_NE(buffer, 0u);
  ExpectBuffer(buffer, 8000, 16000, 16, 1);
  const auto* pcm = static_cast<const int16_t*>(m_context->FindBuffer(buffer)->data);
  int loud = 0;
  for (int i = 0; i < 8000; ++i) loud += std::abs(pcm[i]) > 8000;
  EXPECT_GT(loud, 2000);  // a half-scale sine spends most of its time above a quarter
  alBufferMarkNeedsFreed(buffer);
  alDeleteBuffers(1, &buffer);
}

// The stream's length is read from its last page: a file claiming a
// billion samples it does not hold decodes what it holds, without first
// taking memory for all it claims.
TEST_F(OggToneTest, AStreamClaimingMoreThanItHoldsDecodesWhatItHolds) {
  // Long enough for pages of its own past the first, whose count the
  // reader then takes from the last page.
  std::vector<uint8_t> file = EncodeTone(m_files.bundle + "long.ogg", 8000, 1, 200000);
  size_t last = std::string::npos;
  for (size_t i = 0; i + 27 <= file.size(); ++i)
    if (std::memcmp(&file[i], "OggS", 4) == 0) last = i;
  ASSERT_NE(last, std::string::npos);
  const uint64_t claimed = 0x3FFFFF00;  // about 2 GB of 16-bit mono
  for (int b = 0; b < 8; ++b) file[last + 6 + b] = static_cast<uint8_t>(claimed >> (8 * b));
  // The page's check sum over the page with its own field zeroed.
  const size_t segments = file[last + 26];
  size_t end = last + 27 + segments;
  for (size_t k = 0; k < segments; ++k) end += file[last + 27 + k];
  ASSERT_LE(end, file.size());
  std::memset(&file[last + 22], 0, 4);
  uint32_t crc = 0;
  for (size_t i = last; i < end; ++i) {
    crc ^= uint32_t{file[i]} << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  for (int b = 0; b < 4; ++b) file[last + 22 + b] = static_cast<uint8_t>(crc >> (8 * b));
  cAudio_Sound* s = Audio_GetSound(MemorySound(file));
  GetStreamInfo(s);
  ASSERT_EQ(s->totalSamples, static_cast<int64_t>(claimed));
  EXPECT_TRUE(HoldsUnderAddressCapWhereItApplies(size_t{256} << 20, [&] {
    testing::internal::CaptureStdout();
    ALuint buffer = g_OggAudio.DecompressOgg(s);
    const std::string text = testing::internal::GetCapturedStdout();
    ALint size = 0;
    if (buffer != 0) alGetBufferi(buffer, AL_SIZE, &size);
    // All its 200,000 samples, and the last block the untrimmed end adds.
    const bool whole = size >= 400000 && size < 400000 + 8192;
    EXPECT_TRUE(whole) << size << "\n" << text;
    EXPECT_NE(text.find("(expected: 2147483136)"), std::string::npos) << text;
    if (buffer != 0) {
      alBufferMarkNeedsFreed(buffer);
      alDeleteBuffers(1, &buffer);
    }
    return whole;
  }));
}

// Played from memory, the stream is heard, runs out, and the voice is free
// at the tick after its channel ended.
TEST_F(OggToneTest, StreamPlaysToItsEndAndFreesTheVoice) {
  int32_t voice = Audio_PlaySound(MemorySound(m_tone), 1, 0);
  CNoise* v = Audio_GetNoiseFromID(voice);
  ASSERT_NE(v, nullptr);
  int32_t slot = 0;
  COggThread* thread = g_OggAudio.ThreadFor(v->sourceIndex, &slot);
  thread->WaitForPasses(2);
  EXPECT_GT(LoudestOf(3, 4000, thread), 0.3f);
  EXPECT_FALSE(thread->IsActive(slot));
  Audio_Tick();
  EXPECT_FALSE(Audio_SoundIsPlaying(voice));
}

// A looping stream from a bundle file starts over inside a buffer fill and
// its track position wraps at the sound's length.
TEST_F(OggToneTest, LoopingFileStreamWrapsAround) {
  auto* s = new cAudio_Sound();
  s->streamed = s->compressed = true;
  s->fileName = QXStrDup("tone.ogg");
  s->length = -1.0f;  // as a loaded asset: not known before the first query
  g_AudioItems.AppendNamed(s, nullptr, 8);
  EXPECT_FLOAT_EQ(Audio_SoundLength(0), 1.0f);
  int32_t voice = Audio_PlaySound(0, 1, 1);
  CNoise* v = Audio_GetNoiseFromID(voice);
  ASSERT_NE(v, nullptr);
  int32_t slot = 0;
  COggThread* thread = g_OggAudio.ThreadFor(v->sourceIndex, &slot);
  thread->WaitForPasses(2);
  EXPECT_GT(LoudestOf(6, 4000, thread), 0.3f);  // three times through
  EXPECT_TRUE(thread->IsActive(slot));
  Audio_Tick();
  EXPECT_TRUE(Audio_SoundIsPlaying(voice));
  float position = Audio_GetTrackPos(voice);
  EXPECT_GE(position, 0.0f);
  EXPECT_LT(position, 1.0f);
  // Pause and resume act on the source at once.
  ALsource* source = Source(g_pAudioSources[static_cast<size_t>(v->sourceIndex)]);
  Audio_PauseSound(voice);
  EXPECT_EQ(source->state, AL_PAUSED);
  Audio_ResumeSound(voice);
  EXPECT_EQ(source->state, AL_PLAYING);
  Audio_StopSound(voice);
  for (int i = 0; i < 3; ++i) Audio_Tick();
  thread->WaitForPasses(2);
  Audio_Tick();
  EXPECT_FALSE(thread->IsActive(slot));
  EXPECT_EQ(Audio_GetNoiseFromID(voice), nullptr);
}

// A file cut off halfway (its last page missing), and a stream of more than
// the two channels the mixer takes, are refused by the decoder as a whole
// and as a stream: no buffer, and the voice is let go.
TEST_F(OggToneTest, StreamsCutOffOrTooWideAreRefusedCleanly) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* streamLine;
    const char* decodeLine;
  };
  // The whole decode's line carries the decoder's answer (-1 for a stream
  // it opened but the mixer cannot play).
  const Case cases[] = {
      {"cut off", std::vector<uint8_t>(m_tone.begin(), m_tone.begin() + static_cast<long>(m_tone.size() / 2)),
       "ov_open_callbacks error", "Error -132 opening ogg stream for"},
      {"three channels", EncodeTone(m_files.bundle + "wide.ogg", 8000, 3, 8000),
       "Ogg stream of 3 channels not supported", "Error -1 opening ogg stream for"},
  };
  for (const Case& c : cases) {
    ASSERT_GT(c.bytes.size(), 100u) << c.what;
    cAudio_Sound* s = Audio_GetSound(MemorySound(c.bytes));
    testing::internal::CaptureStdout();
    ALuint buffer = g_OggAudio.DecompressOgg(s);
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(buffer, 0u) << c.what;
    EXPECT_NE(text.find(c.decodeLine), std::string::npos) << c.what << ": " << text;
    EXPECT_EQ(text.find("ov_open_callbacks error"), std::string::npos) << c.what << ": " << text;
    int32_t voice = Audio_PlaySound(static_cast<int32_t>(g_AudioItems.Number() - 1), 1, 0);
    CNoise* v = Audio_GetNoiseFromID(voice);
    ASSERT_NE(v, nullptr) << c.what;
    int32_t slot = 0;
    COggThread* thread = g_OggAudio.ThreadFor(v->sourceIndex, &slot);
    thread->WaitForPasses(2);
    EXPECT_EQ(LoudestOf(1, 4000, thread), 0.0f) << c.what;
    testing::internal::CaptureStdout();
    Audio_Tick();
    text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find(c.streamLine), std::string::npos) << c.what << ": " << text;
    EXPECT_FALSE(thread->IsActive(slot)) << c.what;
    EXPECT_FALSE(Audio_SoundIsPlaying(voice)) << c.what;
  }
}

}  // namespace
