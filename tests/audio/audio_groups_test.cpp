// audio_groups_test.cpp -- audio groups: the AGRP chunk, group 0 always
// loaded, a group file read from the bundle and prepared on its loader
// thread, play refusals while a group is not loaded, unloading once its
// voices have stopped, and files that are missing, malformed or out of
// bounds.
#include <filesystem>
#include <string>

#include "audio/mixer_fixture.h"
#include "audio/sound_image.h"
#include "audio/temp_bundle.h"
#include "support/address_cap.h"
#include "engine/audio/audio_groups.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/voices.h"
#include "engine/core/thread.h"
#include "engine/datafile/data_file.h"

namespace {

// A group file: the container header, then one AUDO chunk whose offsets
// count from the file's start.
std::vector<uint8_t> GroupFile(const std::vector<std::vector<uint8_t>>& entries, int32_t extraIndex = -1) {
  std::vector<uint8_t> f = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'A', 'U', 'D', 'O', 0, 0, 0, 0};
  const uint32_t count = static_cast<uint32_t>(entries.size()) + (extraIndex >= 0 ? 1 : 0);
  Put32(f, count);
  size_t table = f.size();
  f.resize(f.size() + 4 * count, 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    uint32_t at = static_cast<uint32_t>(f.size());
    std::memcpy(f.data() + table + 4 * i, &at, 4);
    Put32(f, static_cast<uint32_t>(entries[i].size()));
    f.insert(f.end(), entries[i].begin(), entries[i].end());
  }
  if (extraIndex >= 0) {
    uint32_t past = 0x7FFFFFF0u;  // an entry far past the file's end
    std::memcpy(f.data() + table + 4 * entries.size(), &past, 4);
  }
  uint32_t length = static_cast<uint32_t>(f.size() - 16);
  std::memcpy(f.data() + 12, &length, 4);
  return f;
}

std::vector<uint8_t> Mono16(uint32_t frames) {
  return Wave({{"fmt ", Format(1, 1, 8000, 16)}, {"data", std::vector<uint8_t>(2 * frames, 0x10)}});
}

class AudioGroupsTest : public MixerTest {
 protected:
  void SetUp() override {
    MixerTest::SetUp();
    g_UseNewAudio = true;

    // Sound 0 in group 0 (in the data file), sounds 1-4 in group 1.
    uint32_t entry = m_image.Entry(Mono16(4));
    DataChunk sond = m_image.Sond({{"snd_zero", 0, "", 1.0f, 0, 0},
                                   {"snd_a", 0, "", 1.0f, 1, 0},
                                   {"snd_b", 0, "", 1.0f, 1, 1},
                                   {"snd_c", 0, "", 1.0f, 1, 2},
                                   {"snd_d", 0, "", 1.0f, 1, 3}});
    uint32_t name0 = m_image.Text("audiogroup_default"), name1 = m_image.Text("music");
    // The AGRP body: two records, each the offset of its group's name.
    uint32_t record0 = m_image.Append32(name0), record1 = m_image.Append32(name1);
    DataChunk agrp = m_image.Table({record0, record1});
    DataChunk audo = m_image.Table({entry});
    ASSERT_TRUE(Audio_Load(m_image.Bind(sond)));
    ASSERT_TRUE(AudioGroup_Load(m_image.Bind(agrp)));
    ASSERT_TRUE(Audio_WAVs(m_image.Bind(audo), 0));
    Audio_Init();
    Audio_Prepare();
  }
  void TearDown() override {
    Audio_Quit();
    g_UseNewAudio = false;
    MixerTest::TearDown();
  }
  void WriteGroupFile(const std::vector<uint8_t>& bytes) { TempBundle::Put(m_files.bundle + "audiogroup1.dat", bytes); }
  // Lets the loader thread finish, then runs the tick that notices it.
  void FinishLoad() {
    g_AudioGroups.GetGroup(1)->m_thread->WaitForExit();
    Audio_Tick();
  }

  TempBundle m_files;
  SoundImage m_image;
};

TEST_F(AudioGroupsTest, GroupZeroIsAlwaysLoadedOthersWaitForTheirFile) {
  EXPECT_STREQ(g_AudioGroups.GetGroupName(1), "music");
  EXPECT_STREQ(g_AudioGroups.GetGroupName(5), "<undefined>");
  EXPECT_TRUE(g_AudioGroups.IsGroupLoaded(0));
  EXPECT_EQ(g_AudioGroups.GetLoadProgress(0), 100);
  EXPECT_FALSE(g_AudioGroups.LoadGroup(0));
  EXPECT_FALSE(g_AudioGroups.IsGroupLoaded(1));
  EXPECT_GT(Audio_GetSound(0)->mixerBuffer, 0);
  EXPECT_LE(Audio_GetSound(1)->mixerBuffer, 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Audio_PlaySound(1, 1, 0), -1);
  EXPECT_EQ(Audio_PlaySoundAt(1, 0, 0, 0, 1, 100, 1, 0, 1), 0);
  std::string text = testing::internal::GetCapturedStdout();
  EXPECT_NE(text.find("snd_a: Audio Group 1 is not loaded"), std::string::npos);
}

TEST_F(AudioGroupsTest, LoadPreparesTheGroupOnItsThreadAndTheTickDeclaresItLoaded) {
  WriteGroupFile(GroupFile({Mono16(8), Mono16(8), Mono16(8), Mono16(16)}));
  testing::internal::CaptureStdout();
  bool first = g_AudioGroups.LoadGroup(1);
  bool second = g_AudioGroups.LoadGroup(1);
  if (first) FinishLoad();
  std::string text = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(first);
  EXPECT_FALSE(second);  // already loading
  EXPECT_NE(text.find("Audio group 1 -> Loading..."), std::string::npos);
  EXPECT_NE(text.find("Audio group 1 -> Loaded"), std::string::npos);
  EXPECT_TRUE(g_AudioGroups.IsGroupLoaded(1));
  EXPECT_EQ(g_AudioGroups.GetLoadProgress(1), 100);
  for (int id = 1; id <= 4; ++id) EXPECT_GT(Audio_GetSound(id)->mixerBuffer, 0) << id;
  EXPECT_FLOAT_EQ(Audio_SoundLength(4), 16.0f / 8000);
  EXPECT_GT(Audio_PlaySound(2, 1, 0), 400000);
}

// With no room for the loader thread's stack the load is refused and the
// group stays unloaded: the tick must not declare it loaded with nothing
// prepared. Runs in a child under an address-space cap (Release only).
TEST_F(AudioGroupsTest, ALoaderThatCannotStartLeavesTheGroupUnloaded) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory defeats the cap";
  WriteGroupFile(GroupFile({Mono16(8), Mono16(8), Mono16(8), Mono16(8)}));
  const int code = RunUnderAddressCapCode(size_t{256} << 10, [] {
    HoldCachedThreadStacks();
    if (g_AudioGroups.LoadGroup(1)) return 3;
    // The file was read and the start of its loader tried.
    if (!g_AudioGroups.GetGroup(1)->m_thread) return 6;
    g_AudioGroups.Update();
    if (g_AudioGroups.IsGroupLoaded(1)) return 4;
    return g_AudioGroups.GetGroup(1)->m_state == CAudioGroup::Unloaded ? 0 : 5;
  });
  EXPECT_EQ(code, 0);
  // Here, with room, the same group loads.
  ASSERT_TRUE(g_AudioGroups.LoadGroup(1));
  FinishLoad();
  EXPECT_TRUE(g_AudioGroups.IsGroupLoaded(1));
}

// Unloading waits until the group's voices have stopped (the deferred stop
// takes two ticks); plays of its sounds are refused meanwhile.
TEST_F(AudioGroupsTest, UnloadWaitsForTheGroupsVoices) {
  WriteGroupFile(GroupFile({Mono16(8), Mono16(8), Mono16(8), Mono16(8)}));
  testing::internal::CaptureStdout();
  bool loaded = g_AudioGroups.LoadGroup(1);
  if (loaded) FinishLoad();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(loaded);
  int32_t id = Audio_PlaySound(1, 1, 1);
  ASSERT_GT(id, 0);
  EXPECT_FALSE(g_AudioGroups.UnloadGroup(0));
  testing::internal::CaptureStdout();
  bool unloading = g_AudioGroups.UnloadGroup(1);
  int32_t refused = Audio_PlaySound(1, 1, 1);
  Audio_Tick();
  Audio_Tick();  // the voice's source stops here
  CAudioGroup::eLoadState between = g_AudioGroups.GetGroup(1)->m_state;
  Audio_Tick();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(unloading);
  EXPECT_EQ(refused, -1);
  EXPECT_EQ(between, CAudioGroup::Unloading);
  EXPECT_EQ(g_AudioGroups.GetGroup(1)->m_state, CAudioGroup::Unloaded);
  EXPECT_EQ(Audio_GetSound(1)->mixerBuffer, -1);
  EXPECT_EQ(Audio_GetSound(1)->data, nullptr);
}

TEST_F(AudioGroupsTest, MissingMalformedAndOutOfBoundsFilesAreRefused) {
  struct Case {
    const char* what;
    bool write;
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"missing", false, {}, "Failed to load audiogroup1.dat"},
      {"wrong tag", true, {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'X', 'X', 'X', 'X', 4, 0, 0, 0, 0, 0, 0, 0},
       "Format error loading audiogroup1.dat"},
      {"empty chunk", true, {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'A', 'U', 'D', 'O', 0, 0, 0, 0},
       "Format error loading audiogroup1.dat"},
      {"chunk longer than the file", true,
       {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'A', 'U', 'D', 'O', 0xFF, 0, 0, 0, 0, 0, 0, 0},
       "Format error loading audiogroup1.dat"},
      {"entry outside the file", true, GroupFile({Mono16(8), Mono16(8), Mono16(8)}, 3),
       "Format error loading audiogroup1.dat"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(m_files.bundle + "audiogroup1.dat");
    if (c.write) WriteGroupFile(c.bytes);
    testing::internal::CaptureStdout();
    bool loaded = g_AudioGroups.LoadGroup(1);
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(loaded) << c.what;
    EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ": " << text;
    EXPECT_EQ(g_AudioGroups.GetGroup(1)->m_state, CAudioGroup::Unloaded) << c.what;
  }
}

}  // namespace
