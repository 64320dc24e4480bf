// sound_assets_test.cpp -- the audio engine's sound records read from SOND
// and AUDO chunks of a file image: names, kinds, ids, data found in place,
// WAV sounds prepared as mixer buffers with their length, and records or
// data that lie outside the file refused with the chunk named.
#include <cstring>
#include <string>

#include "audio/mixer_fixture.h"
#include "audio/sound_image.h"
#include "audio/temp_bundle.h"
#include "audio/wave_image.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/voices.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/data_file.h"

namespace {

class SoundAssetsTest : public MixerTest {
 protected:
  void SetUp() override {
    MixerTest::SetUp();
    g_UseNewAudio = true;
    g_AudioGroupsExist = false;
  }
  void TearDown() override {
    Audio_FreeSounds();
    g_UseNewAudio = false;
    MixerTest::TearDown();
  }
  // Reads a table of one sound of the name over the file image.
  void LoadOne(const char* name, const std::vector<uint8_t>& file) {
    const uint32_t entry = m_image.Entry(file);
    DataChunk sond = m_image.Sond({{name}});
    DataChunk audo = m_image.Table({entry});
    ASSERT_TRUE(Audio_Load(m_image.Bind(sond)));
    ASSERT_TRUE(Audio_WAVs(m_image.Bind(audo), 0));
  }
  SoundImage m_image;
};

std::vector<uint8_t> Stereo16(uint32_t bytes) {
  return Wave({{"fmt ", Format(1, 2, 44100, 16)}, {"data", std::vector<uint8_t>(bytes, 0)}});
}

TEST_F(SoundAssetsTest, RecordsNamesAndIds) {
  SoundImage image;
  DataChunk sond = image.Sond({{"snd_step", 0, "step.wav", 0.5f},
                               {nullptr},
                               {"snd_music", 100, "music.ogg"},
                               {"snd_step", 104}});
  ASSERT_TRUE(Audio_Load(image.Bind(sond)));
  EXPECT_EQ(Audio_Number(), 4);
  EXPECT_EQ(Audio_Find("snd_step"), 3);  // the last of two alike
  EXPECT_EQ(Audio_Find("snd_music"), 2);
  EXPECT_EQ(Audio_Find("snd_none"), -1);
  EXPECT_STREQ(Audio_GetName(0), "snd_step");
  EXPECT_STREQ(Audio_GetName(1), "<undefined>");
  EXPECT_STREQ(Audio_GetName(4), "<undefined>");
  EXPECT_FALSE(Audio_Exists(1));
  EXPECT_TRUE(Audio_Exists(0));
  EXPECT_FALSE(Audio_Exists(4));
  EXPECT_TRUE(Audio_Exists(250000));
  EXPECT_TRUE(Audio_Exists(399999));
  EXPECT_FALSE(Audio_Exists(100000));
  EXPECT_EQ(Audio_GetSound(4), nullptr);
  EXPECT_STREQ(Audio_GetSound(0)->fileName, "step.wav");
  EXPECT_FLOAT_EQ(Audio_GetGainFromSoundID(0), 0.5f);
  EXPECT_FLOAT_EQ(Audio_GetGainFromSoundID(1), 1.0f);
  EXPECT_EQ(Audio_GetSoundType(2), 1);
  EXPECT_EQ(Audio_GetSoundType(3), 0);
  EXPECT_EQ(Audio_GetSoundType(1), -1);
  EXPECT_EQ(Audio_SoundLength(1), -1.0f);
}

TEST(SoundKinds, KindsSetTheStorageFlags) {
  struct Case {
    int32_t kind;
    bool streamed, compressed, decompress;
  } cases[] = {{-5, false, false, false}, {0, false, false, false},  {1, true, true, false},
               {50, true, true, false},   {100, true, true, false},  {101, false, false, false},
               {102, false, true, false}, {103, false, false, true}, {104, false, false, false}};
  for (const Case& c : cases) {
    cAudio_Sound s;
    s.SetKind(c.kind);
    EXPECT_EQ(s.streamed, c.streamed) << c.kind;
    EXPECT_EQ(s.compressed, c.compressed) << c.kind;
    EXPECT_EQ(s.decompressAtPreparation, c.decompress) << c.kind;
  }
}

// Without audio groups every asset is group 0 and prepared at start-up; a
// WAV sound plays from the data file in place, and its first length query
// computes and keeps the length.
TEST_F(SoundAssetsTest, WavSoundsArePreparedInPlaceWithTheirLength) {
  SoundImage image;
  std::vector<uint8_t> second = Stereo16(176400);
  uint32_t entry0 = image.Entry(Stereo16(4));
  uint32_t entry1 = image.Entry(second);
  DataChunk sond = image.Sond({{"snd_a", 0, "", 1.0f, 0, 1}, {"snd_b", 101, "", 1.0f, 3, 0}});
  DataChunk audo = image.Table({entry0, entry1});
  ASSERT_TRUE(Audio_Load(image.Bind(sond)));
  ASSERT_TRUE(Audio_WAVs(image.Bind(audo), 0));
  ASSERT_TRUE(Audio_Prepare());
  cAudio_Sound* a = Audio_GetSound(0);
  cAudio_Sound* b = Audio_GetSound(1);
  EXPECT_EQ(a->data, image.Data() + entry1);
  EXPECT_EQ(b->audioGroup, 0);
  ASSERT_GT(a->mixerBuffer, 0);
  ASSERT_GT(b->mixerBuffer, 0);
  EXPECT_EQ(m_context->FindBuffer(static_cast<ALuint>(a->mixerBuffer))->data, image.Data() + entry1 + 4 + 44);
  EXPECT_FLOAT_EQ(Audio_SoundLength(0), 1.0f);
  EXPECT_FLOAT_EQ(a->length, 1.0f);
  a->FreeALBuffer();
  EXPECT_EQ(a->mixerBuffer, -1);
  EXPECT_FLOAT_EQ(Audio_SoundLength(0), 1.0f);  // kept
}

// An error an earlier mixer call left pending neither costs the sound its
// buffer nor leaves a buffer behind that no sound owns.
TEST_F(SoundAssetsTest, APendingMixerErrorLeavesNoBufferBehind) {
  LoadOne("snd_a", Stereo16(4));
  alBufferData(9999, AL_FORMAT_MONO16, nullptr, 2, 8000);  // no such buffer: the error stays pending
  ASSERT_TRUE(Audio_Prepare());
  cAudio_Sound* a = Audio_GetSound(0);
  ASSERT_GT(a->mixerBuffer, 0);
  ASSERT_EQ(m_context->buffers.size(), 1u);
  EXPECT_EQ(m_context->buffers[0], m_context->FindBuffer(static_cast<ALuint>(a->mixerBuffer)));
}

TEST_F(SoundAssetsTest, UnreadableWavLeavesTheSoundWithoutBuffer) {
  SoundImage image;
  uint32_t entry = image.Entry({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
  DataChunk sond = image.Sond({{"snd_bad"}});
  DataChunk audo = image.Table({entry});
  ASSERT_TRUE(Audio_Load(image.Bind(sond)));
  ASSERT_TRUE(Audio_WAVs(image.Bind(audo), 0));
  Audio_Prepare();
  EXPECT_LE(Audio_GetSound(0)->mixerBuffer, 0);
  EXPECT_EQ(Audio_SoundLength(0), -1.0f);
}

// Records, texts and data must lie inside the file: each fault fails the
// chunk with a message naming it, and nothing reads outside the image.
TEST_F(SoundAssetsTest, RecordsAndDataOutsideTheFileAreRefused) {
  {
    SoundImage image;
    DataChunk sond = image.Table({4096});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Audio_Load(image.Bind(sond)));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("SOND"), std::string::npos);
    EXPECT_TRUE(sond.failed);
  }
  {
    SoundImage image;
    DataChunk sond = image.Sond({{"snd"}});
    image.Patch32(image.Word(sond.offset + 4), 99999);  // the name lies past the end
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Audio_Load(image.Bind(sond)));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(sond.failed);
  }
  struct Case {
    const char* what;
    int32_t audo;
    bool entryPastEnd;
  } cases[] = {{"index past the table", 5, false}, {"entry longer than the file", 0, true}};
  for (const Case& c : cases) {
    SoundImage image;
    uint32_t entry = image.Entry(Stereo16(4));
    DataChunk sond = image.Sond({{"snd", 0, "", 1.0f, 0, c.audo}});
    // Past the end: the entry's length word is the table's own last word,
    // which counts more bytes than follow it.
    DataChunk audo = image.Table({c.entryPastEnd ? image.Size() + 4 : entry});
    ASSERT_TRUE(Audio_Load(image.Bind(sond))) << c.what;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Audio_WAVs(image.Bind(audo), 0)) << c.what;
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(audo.failed) << c.what;
    EXPECT_EQ(Audio_GetSound(0)->data, nullptr) << c.what;
  }
}

// A stream prefers the save area's file over the bundle's; a destroyed
// stream resolves to nothing and its slot is handed out again.
TEST_F(SoundAssetsTest, StreamsOfSaveAreaAndBundleFiles) {
  TempBundle files;
  TempBundle::Put(files.bundle + "music.ogg", {1});
  TempBundle::Put(files.bundle + "both.ogg", {1});
  TempBundle::Put(files.save + "both.ogg", {2});
  testing::internal::CaptureStdout();
  int bundled = Audio_CreateStream("music.ogg");
  int saved = Audio_CreateStream("both.ogg");
  int missing = Audio_CreateStream("none.ogg");
  std::string text = testing::internal::GetCapturedStdout();
  EXPECT_EQ(bundled, 300000);
  EXPECT_EQ(saved, 300001);
  EXPECT_EQ(missing, -1);
  EXPECT_NE(text.find("audio_create_stream : could not file file 'none.ogg'"), std::string::npos);
  ASSERT_NE(Audio_GetSound(saved), nullptr);
  EXPECT_EQ(std::string(Audio_GetSound(saved)->filePath), files.save + "both.ogg");
  EXPECT_EQ(std::string(Audio_GetSound(bundled)->filePath), files.bundle + "music.ogg");
  EXPECT_EQ(Audio_GetSoundType(bundled), 1);
  EXPECT_EQ(Audio_SoundLength(bundled), 0.0f);  // until the stream is read

  EXPECT_EQ(Audio_DestroyStream(bundled), 1);
  EXPECT_EQ(Audio_GetSound(bundled), nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Audio_DestroyStream(42), -1);
  EXPECT_EQ(Audio_DestroyStream(300007), -1);
  text = testing::internal::GetCapturedStdout();
  EXPECT_NE(text.find("audio_destroy_stream : Invalid stream id: 42"), std::string::npos);
  Audio_FreeDestroyedStreams();
  testing::internal::CaptureStdout();
  EXPECT_EQ(Audio_CreateStream("music.ogg"), 300000);
  testing::internal::GetCapturedStdout();
}

// A voice id answers for its sound while the voice plays.
TEST_F(SoundAssetsTest, VoiceIdsAnswerForTheirSound) {
  LoadOne("snd_loop", Stereo16(400));
  Audio_Prepare();
  Audio_CreateSources(2);
  int32_t voice = Audio_PlaySound(0, 1, 1);
  EXPECT_STREQ(Audio_GetName(voice), "snd_loop");
  EXPECT_TRUE(Audio_Exists(voice));
  EXPECT_FLOAT_EQ(Audio_SoundLength(voice), 100.0f / 44100);
  Audio_StopSound(voice);
  EXPECT_STREQ(Audio_GetName(voice), "<undefined>");
  EXPECT_FALSE(Audio_Exists(voice));
  Audio_FreeVoices();
}

}  // namespace
