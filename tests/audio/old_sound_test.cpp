// old_sound_test.cpp -- the older sound system through the silent device:
// its table read from the SOND and AUDO chunks or grown by added files,
// samples on four sources in turn, frame-counted fades, and which names go
// to the music player.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "audio/mixer_fixture.h"
#include "audio/sound_image.h"
#include "audio/temp_bundle.h"
#include "audio/wave_image.h"
#include "support/address_cap.h"
#include "engine/app/command_line.h"
#include "engine/audio/old_sound.h"
#include "engine/core/timing.h"
#include "engine/datafile/data_file.h"

namespace {

// An 8-bit mono image of the levels (128 is silence).
std::vector<uint8_t> Mono8(const std::vector<uint8_t>& levels) {
  return Wave({{"fmt ", Format(1, 1, 8000, 8)}, {"data", levels}});
}

class OldSoundTest : public MixerTest {
 protected:
  void SetUp() override {
    MixerTest::SetUp();
    g_UseNewAudio = false;
  }
  void TearDown() override {
    FINALIZE_Sound();
    MixerTest::TearDown();
  }
  // A table of the records over entries of the images (record i uses image i).
  void LoadTable(const std::vector<SoundImage::Record>& records, const std::vector<std::vector<uint8_t>>& images) {
    std::vector<uint32_t> entries;
    for (const auto& i : images) entries.push_back(m_image.Entry(i));
    DataChunk sond = m_image.Sond(records);
    DataChunk audo = m_image.Table(entries);
    ASSERT_TRUE(Sound_Load(m_image.Bind(sond)));
    ASSERT_TRUE(Sound_WAVs(m_image.Bind(audo)));
  }
  ALint StateOf(ALuint source) { return State(source); }

  SoundImage m_image;
};

// The record's word 7 is the preload flag for this system.
TEST_F(OldSoundTest, TableFromTheChunksWithNamesAndPreload) {
  LoadTable({{"snd_a", 0, "a.wav", 0.5f, 1, 0}, {nullptr}, {"snd_c", 0, "c.wav", 1.0f, 0, 1}, {"snd_a", 0, "", 1, 0, 0}},
            {Mono8({200, 56}), Mono8({255})});
  EXPECT_EQ(Sound_Number(), 4);
  EXPECT_TRUE(Sound_Exists(0));
  EXPECT_FALSE(Sound_Exists(1));
  EXPECT_FALSE(Sound_Exists(4));
  EXPECT_STREQ(Sound_Name(2), "snd_c");
  EXPECT_STREQ(Sound_Name(1), "<undefined>");
  EXPECT_EQ(Sound_Find("snd_a"), 0);
  EXPECT_EQ(Sound_Find("snd_b"), -1);
  ASSERT_TRUE(Sound_Prepare());
  EXPECT_GE(Sound_Data(0)->sampleId, 0);   // preloaded
  EXPECT_EQ(Sound_Data(2)->sampleId, -1);  // on first use
  EXPECT_EQ(Sound_Data(0)->volume, 0.5);
  EXPECT_GE(Sound_Data(2)->GetSoundId(), 0);
  EXPECT_TRUE(Sound_Delete(2));
  EXPECT_FALSE(Sound_Exists(2));
  EXPECT_FALSE(Sound_Delete(2));
  EXPECT_EQ(Sound_Number(), 4);
}

TEST_F(OldSoundTest, AddedFilesKeepTheirSlotEvenWhenMissing) {
  TempBundle bundle;
  const std::string path = bundle.bundle + "added.wav";
  TempBundle::Put(path, Mono8({255, 128}));
  EXPECT_EQ(Sound_Add("missing.wav", 0, true), -1);
  EXPECT_EQ(Sound_Number(), 1);
  EXPECT_STREQ(Sound_Name(0), "missing.wav");
  const int added = Sound_Add(path.c_str(), 1, true);  // a music kind, but WAVE data: it gets a sample
  ASSERT_EQ(added, 1);
  EXPECT_EQ(Sound_Data(added)->extension, ".wav");
  EXPECT_EQ(Sound_Data(added)->fileName, "added.wav");
  const int id = Sound_Data(added)->sampleId;
  uint32_t sources[4];
  SND_SampleSources(id, sources);
  EXPECT_NE(sources[0], 0u);
  EXPECT_TRUE(Sound_Replace(added, path.c_str(), 0, false));
  EXPECT_STREQ(Sound_Name(added), path.c_str());
  EXPECT_FALSE(Sound_Replace(7, path.c_str(), 0, false));
  // The first sample still plays from its own bytes after its sound went.
  SND_Play("", id, false);
  EXPECT_NEAR(MixLeft(1)[0], 127.0f / 128.0f * 0.70710677f, 1e-5);
}

// A file whose bytes memory cannot hold a copy of is added as a file that
// cannot be read is (the slot kept, no data), told on the console, instead
// of ending the program. Runs in a child under an address-space cap
// (Release only).
TEST_F(OldSoundTest, AFileMemoryCannotCopyIsAddedWithoutData) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory defeats the cap";
  TempBundle bundle;
  const std::string path = bundle.bundle + "big.wav";
  constexpr uintmax_t kBytes = uintmax_t{200} << 20;
  { std::ofstream(path, std::ios::binary).put('R'); }
  std::filesystem::resize_file(path, kBytes);  // sparse: no disk taken
  const int code = RunUnderAddressCapCode(size_t{300} << 20, [&] {
    testing::internal::CaptureStdout();
    const int added = Sound_Add(path.c_str(), 0, true);
    const std::string out = testing::internal::GetCapturedStdout();
    if (added != 0 || Sound_Data(added) == nullptr || Sound_Data(added)->hasStream) return 3;
    return out.find("Sound: out of memory for the 209715200 bytes of") != std::string::npos ? 0 : 4;
  });
  EXPECT_EQ(code, 0);
}

TEST_F(OldSoundTest, PlaysTakeTheFourSourcesInTurn) {
  LoadTable({{"snd", 0, "snd.wav", 1.0f, 1, 0}}, {Mono8(std::vector<uint8_t>(100, 192))});
  Sound_Prepare();
  const int id = Sound_Data(0)->GetSoundId();
  uint32_t sources[4];
  SND_SampleSources(id, sources);
  for (int i = 0; i < 4; ++i) SND_Play("snd.wav", id, false);
  MixLeft(10);
  for (uint32_t s : sources) EXPECT_EQ(Source(s)->playPosition, 10u);
  SND_Play("snd.wav", id, true);  // the fifth restarts the first
  EXPECT_EQ(Source(sources[0])->playPosition, 0u);
  EXPECT_TRUE(Source(sources[0])->looping);
  EXPECT_TRUE(SND_IsPlaying("snd.wav", id));
  SND_Stop("snd.wav", id);
  for (uint32_t s : sources) EXPECT_EQ(StateOf(s), AL_STOPPED);
  EXPECT_FALSE(SND_IsPlaying("snd.wav", id));
}

TEST_F(OldSoundTest, FadesStepOncePerTickAtTheRoomSpeed) {
  LoadTable({{"snd", 0, "snd.wav", 1.0f, 1, 0}}, {Mono8(std::vector<uint8_t>(400, 255))});
  Sound_Prepare();
  const int id = Sound_Data(0)->GetSoundId();
  SND_Tick();  // the volume set at restore (1.0 at once)
  // Each row starts a fade (or, with no volume, only ticks on).
  struct Case {
    double volume;
    int milliseconds;
    int ticks;
    float expected;
  } cases[] = {
      {0.5, 1000, 1, 1.0f - 0.016666668f},  // 30 frames a second: 30 steps of 1/60
      {-1, 0, 29, 0.5f},
      {-1, 0, 3, 0.5f},   // ended
      {0.2, 0, 0, 0.5f},  // at once, but only at the next tick
      {-1, 0, 1, 0.2f},
  };
  for (const Case& c : cases) {
    if (c.volume >= 0) SND_Set_Volume(id, c.volume, c.milliseconds);
    for (int i = 0; i < c.ticks; ++i) SND_Tick();
    EXPECT_NEAR(SND_SampleVolume(id), c.expected, 1e-5) << c.volume << " " << c.ticks;
  }
  // A playing source follows the fade; the master volume scales it.
  SND_Set_Global_Volume(0.5f);
  SND_Play("", id, true);
  SND_Set_Volume(id, 0.8, 0);
  SND_Tick();
  uint32_t sources[4];
  SND_SampleSources(id, sources);
  EXPECT_NEAR(Source(sources[0])->gain, 0.4f, 1e-6);
}

TEST_F(OldSoundTest, MusicNamesGoToThePlayerAndOthersToTheSample) {
  LoadTable({{"snd", 0, "snd.wav", 1.0f, 1, 0}}, {Mono8(std::vector<uint8_t>(100, 192))});
  Sound_Prepare();
  const int id = Sound_Data(0)->GetSoundId();
  uint32_t sources[4];
  SND_SampleSources(id, sources);
  // The ending is compared case-sensitively: this is the sample.
  SND_Play("THEME.MP3", id, false);
  EXPECT_EQ(StateOf(sources[0]), AL_PLAYING);
  EXPECT_STREQ(SND_MusicName(), "");
  // A MIDI name plays the MP3 of the same name; a file that does not decode
  // plays nothing and reports so twice: the file that did not open, and the
  // player that did not start.
  testing::internal::CaptureStdout();
  SND_Play("intro.midi", id, true);
  const std::string said = testing::internal::GetCapturedStdout();
  size_t errors = 0;
  for (size_t at = said.find("MP3 error - "); at != std::string::npos; at = said.find("MP3 error - ", at + 1)) ++errors;
  EXPECT_EQ(errors, 2u) << said;
  EXPECT_STREQ(SND_MusicName(), "intro.mp3");
  EXPECT_EQ(SND_MusicSource(), 0u);
  EXPECT_FALSE(SND_IsPlaying("intro.midi", id));
  // Stopping by the music's name stops the music, not the slot.
  SND_Stop("intro.midi", id);
  EXPECT_STREQ(SND_MusicName(), "");
  EXPECT_EQ(StateOf(sources[0]), AL_PLAYING);
  SND_StopAll();
  EXPECT_EQ(StateOf(sources[0]), AL_STOPPED);
}

// A MIDI name finds the MP3 beside the game: it decodes at its own rate and
// layout and mixes as a tone until stopped.
TEST_F(OldSoundTest, MusicDecodesAndMixesTheMp3BesideTheGame) {
  TempBundle files;
  std::ifstream in(TUFFET_TEST_FIXTURES_DIR "/audio/tone.mp3", std::ios::binary);
  const std::vector<uint8_t> mp3((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(mp3.size(), 100u);
  TempBundle::Put(files.bundle + "theme.mp3", mp3);
  LoadTable({{"snd", 0, "snd.wav", 1.0f, 1, 0}}, {Mono8({128})});
  Sound_Prepare();
  const int id = Sound_Data(0)->GetSoundId();

  SND_Play("Theme.mid", id, true);
  EXPECT_STREQ(SND_MusicName(), "Theme.mp3");
  ASSERT_NE(SND_MusicSource(), 0u);
  EXPECT_TRUE(SND_IsPlaying("Theme.mid", id));
  ALint buffer = 0, looping = 0;
  alGetSourcei(SND_MusicSource(), AL_BUFFER, &buffer);
  alGetSourcei(SND_MusicSource(), AL_LOOPING, &looping);
  EXPECT_EQ(looping, 1);
  ALint frequency = 0, channels = 0, size = 0;
  alGetBufferi(static_cast<ALuint>(buffer), AL_FREQUENCY, &frequency);
  alGetBufferi(static_cast<ALuint>(buffer), AL_CHANNELS, &channels);
  alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
  EXPECT_EQ(frequency, 22050);
  EXPECT_EQ(channels, 1);
  EXPECT_GE(size, 22050 / 4 * 2);  // at least the quarter second that was encoded

  // The tone (amplitude 12000 of 32767) reaches the output once the
  // encoder's lead-in has passed.
  MixLeft(800);
  float peak = 0;
  for (float v : MixLeft(800)) peak = std::max(peak, std::abs(v));
  EXPECT_GT(peak, 0.2f);
  EXPECT_LT(peak, 0.6f);

  SND_Stop("Theme.mid", id);
  EXPECT_FALSE(SND_IsPlaying("Theme.mid", id));
  EXPECT_STREQ(SND_MusicName(), "");
}

// A long MP3 (16 MiB of silent 48 kHz stereo frames, 800 MB of samples) is
// refused as it decodes once it passes kMp3MaxDecodedBytes, and decoding
// that memory cannot hold is refused the same way, told on the console
// instead of ending the program; the music does not start and the next one
// plays. In a child under an address-space cap where the build allows one
// (the case past the memory needs it).
TEST_F(OldSoundTest, MusicTooLongOrTooLargeForMemoryIsRefusedAndPlayGoesOn) {
  TempBundle files;
  std::vector<uint8_t> frame(96, 0);
  frame[0] = 0xFF, frame[1] = 0xFB, frame[2] = 0x14, frame[3] = 0x00;
  std::vector<uint8_t> mp3;
  mp3.reserve(size_t{16} << 20);
  for (int i = 0; i < 174762; ++i) mp3.insert(mp3.end(), frame.begin(), frame.end());
  TempBundle::Put(files.bundle + "long.mp3", mp3);
  std::ifstream in(TUFFET_TEST_FIXTURES_DIR "/audio/tone.mp3", std::ios::binary);
  TempBundle::Put(files.bundle + "tone.mp3",
                  std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  struct Case {
    const char* what;
    size_t cap;
    const char* says;
    bool needsCap;
  } cases[] = {
      {"past the limit", size_t{1536} << 20, "(it decodes to more than 268435456 bytes; refused)", false},
      {"past the memory", size_t{96} << 20, " bytes of decoded sound; refused)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsCap && !kAddressCapApplies) continue;  // the sanitizer's shadow memory defeats the cap
    const bool held = HoldsUnderAddressCapWhereItApplies(c.cap, [&] {
      testing::internal::CaptureStdout();
      const int id = Sound_Add((files.bundle + "long.mp3").c_str(), 1, true);
      SND_Play(Sound_Data(id)->fileName.c_str(), Sound_Data(id)->GetSoundId(), false);
      const std::string out = testing::internal::GetCapturedStdout();
      if (out.find("MP3 error - ") == std::string::npos || out.find(c.says) == std::string::npos) {
        std::fputs(out.c_str(), stderr);
        return false;
      }
      if (SND_MusicSource() != 0 || SND_IsPlaying("long.mp3", Sound_Data(id)->GetSoundId())) return false;
      const int tone = Sound_Add((files.bundle + "tone.mp3").c_str(), 1, true);
      SND_Play("tone.mp3", Sound_Data(tone)->GetSoundId(), false);
      const bool plays = SND_MusicSource() != 0 && SND_IsPlaying("tone.mp3", Sound_Data(tone)->GetSoundId());
      SND_StopAll();
      return plays;
    });
    EXPECT_TRUE(held);
  }
}

TEST_F(OldSoundTest, AudioOffDoesNothing) {
  LoadTable({{"snd", 0, "snd.wav", 1.0f, 0, 0}}, {Mono8({200})});
  g_fNoAudio = true;
  Sound_Prepare();
  EXPECT_EQ(Sound_Data(0)->sampleId, -1);
  const int id = Sound_Data(0)->GetSoundId();  // a slot without a sample
  SND_Play("", id, false);
  EXPECT_FALSE(SND_IsPlaying("", id));
  g_fNoAudio = false;
}

}  // namespace
