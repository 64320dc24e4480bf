// sync_groups_test.cpp -- sync groups through the silent device, their
// passes driven by the test: which sounds may join, layers of different
// lengths held at the master position over ten seconds of mixed output,
// the requests, the track position and a stream that cannot be opened.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/mixer_fixture.h"
#include "audio/temp_bundle.h"
#include "support/address_cap.h"
#include "engine/audio/mixer_debug.h"
#include "engine/audio/ogg_audio.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/sync_groups.h"
#include "engine/audio/voices.h"
#include "engine/core/rvalue.h"
#include "engine/datafile/data_file.h"

namespace {

class SyncGroupsTest : public MixerTest {
 protected:
  void SetUp() override {
    MixerTest::SetUp();
    g_UseNewAudio = true;
    g_SyncGroupThreads = false;
  }
  void TearDown() override {
    Audio_FreeSyncGroups();
    Audio_FreeSounds();
    g_UseNewAudio = false;
    g_SyncGroupThreads = true;
    MixerTest::TearDown();
  }
  // A compressed sound of a tone of the frames at 8000 Hz, mono.
  int32_t Tone(int frames) {
    const std::string script = std::string(TUFFET_TEST_FIXTURES_DIR) + "/audio/make_ogg.py";
    const std::string path = m_files.bundle + "tone" + std::to_string(frames) + ".ogg";
    EXPECT_EQ(std::system(("python3 '" + script + "' '" + path + "' 8000 1 " + std::to_string(frames)).c_str()), 0);
    std::ifstream in(path, std::ios::binary);
    m_bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto* s = new cAudio_Sound();
    s->compressed = true;
    s->oggData = m_bytes.back().data();
    s->oggDataLength = static_cast<int32_t>(m_bytes.back().size());
    g_AudioItems.AppendNamed(s, nullptr, 8);
    return static_cast<int32_t>(g_AudioItems.Number() - 1);
  }
  TempBundle m_files;
  std::vector<std::vector<uint8_t>> m_bytes;
};

// With no room for another thread's stack a new group says so with the
// system's error and still answers its index and takes its slot, instead of
// the thread's failure ending the program; it never plays. Runs in a child
// under an address-space cap (Release only).
TEST_F(SyncGroupsTest, AGroupWhoseThreadCannotStartSaysSoAndKeepsItsIndex) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory defeats the cap";
  const int code = RunUnderAddressCapCode(size_t{256} << 10, [] {
    HoldCachedThreadStacks();
    g_SyncGroupThreads = true;
    testing::internal::CaptureStdout();
    const int32_t group = Audio_CreateSyncGroup(true);
    const std::string said = testing::internal::GetCapturedStdout();
    if (group != 0) return 3;
    if (Audio_GetSyncGroup(0) == nullptr) return 4;
    if (said.rfind("Error ", 0) != 0 || said.find(" creating ogg thread\n") == std::string::npos) return 5;
    if (said.find("Error 0 ") != std::string::npos) return 6;
    Audio_DestroySyncGroup(group);
    return Audio_GetSyncGroup(0) == nullptr ? 0 : 7;
  });
  EXPECT_EQ(code, 0);
}

TEST_F(SyncGroupsTest, OnlyOggSoundsOfLoadedGroupsJoin) {
  auto* wav = new cAudio_Sound();
  g_AudioItems.AppendNamed(wav, nullptr, 8);
  auto* elsewhere = new cAudio_Sound();
  elsewhere->compressed = true;
  elsewhere->audioGroup = 3;
  g_AudioItems.AppendNamed(elsewhere, nullptr, 8);
  const int32_t group = Audio_CreateSyncGroup(true);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Audio_PlayInSyncGroup(group, 9), -1);
  EXPECT_EQ(Audio_PlayInSyncGroup(group, 0), -1);
  EXPECT_EQ(Audio_PlayInSyncGroup(group, 1), -1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Error: no sound exists for soundid 9"), std::string::npos);
  EXPECT_NE(out.find("Error: cannot play uncompressed sounds in a sync group"), std::string::npos);
  EXPECT_NE(out.find("Audio Group 3 is not loaded"), std::string::npos);
  // A start without sounds sets nothing.
  Audio_StartSyncGroup(group);
  EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
  // Full groups refuse more, answering their capacity.
  elsewhere->audioGroup = 0;
  CSyncGroup* g = Audio_GetSyncGroup(group);
  for (int i = 0; i < g->capacity; ++i) EXPECT_EQ(Audio_PlayInSyncGroup(group, 1), i);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Audio_PlayInSyncGroup(group, 1), g->capacity);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Too many sounds added to sync group"), std::string::npos);
  // Destroyed groups free their slot for the next.
  Audio_DestroySyncGroup(group);
  EXPECT_EQ(Audio_SyncGroupGetTrackPos(group), -1);
  EXPECT_EQ(Audio_CreateSyncGroup(false), group);
}

// Layers of 1 s and 1.5 s in a looping group: before every chunk each layer
// is brought to the master position modulo its length, so neither drifts
// from the other by even one sample while ten seconds are mixed, also after
// the long layer was silent (and so not decoded) for two seconds.
TEST_F(SyncGroupsTest, LayersStayAtTheMasterPositionOverTenSeconds) {
  const int32_t shortLayer = Tone(8000), longLayer = Tone(12000);
  const int32_t group = Audio_CreateSyncGroup(true);
  ASSERT_EQ(Audio_PlayInSyncGroup(group, shortLayer), 0);
  ASSERT_EQ(Audio_PlayInSyncGroup(group, longLayer), 1);
  CSyncGroup* g = Audio_GetSyncGroup(group);
  Audio_StartSyncGroup(group);
  EXPECT_TRUE(Audio_SyncGroupIsPlaying(group));
  Audio_SyncGroupPass(group);
  EXPECT_EQ(g->master, 2 * 8192);  // mono: each chunk is 8192 samples
  float loudest = 0;
  int chunks = 0;
  cAudio_Sound* faded = Audio_GetSound(longLayer);
  bool decoded = true;  // the long layer was decoded for the latest chunk
  for (int frames = 0; frames < 10 * 8000; frames += 1024) {
    faded->volume = frames >= 3 * 8000 && frames < 5 * 8000 ? 0.0f : 1.0f;
    for (float x : MixLeft(1024)) loudest = std::max(loudest, std::fabs(x));
    const int64_t before = g->master;
    Audio_SyncGroupPass(group);
    if (g->master != before) {
      ++chunks;
      decoded = faded->volume > 0;
    }
    EXPECT_NEAR(g->LayerPosition(0), g->master % 8000, 1) << frames;
    if (decoded) { EXPECT_NEAR(g->LayerPosition(1), g->master % 12000, 1) << frames; }
  }
  EXPECT_GE(chunks, 8);  // the stream kept going
  EXPECT_GT(loudest, 0.3f);
  EXPECT_EQ(g->restarts, 0u);
  const double seconds = Audio_SyncGroupGetTrackPos(group);
  EXPECT_GT(seconds, 10.0);
  EXPECT_LT(seconds, 10.0 + 3 * 8192.0 / 8000);
}

TEST_F(SyncGroupsTest, RequestsPauseResumeAndStopTheStream) {
  const int32_t group = Audio_CreateSyncGroup(false);
  Audio_PlayInSyncGroup(group, Tone(8000));
  CSyncGroup* g = Audio_GetSyncGroup(group);
  Audio_StartSyncGroup(group);
  Audio_SyncGroupPass(group);
  EXPECT_EQ(State(g->source), AL_PLAYING);
  Audio_StartSyncGroup(group);  // already playing: logged and dropped
  Audio_SyncGroupPass(group);
  testing::internal::CaptureStdout();
  Audio_TickSyncGroups();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("(0): OggSyncThread already playing"), std::string::npos);
  Audio_PauseSyncGroup(group);
  Audio_SyncGroupPass(group);
  EXPECT_EQ(State(g->source), AL_PAUSED);
  Audio_ResumeSyncGroup(group);
  Audio_SyncGroupPass(group);
  EXPECT_EQ(State(g->source), AL_PLAYING);
  Audio_StopSyncGroup(group);
  EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
  Audio_SyncGroupPass(group);
  EXPECT_EQ(State(g->source), AL_STOPPED);
  ALint queued = -1;
  alGetSourcei(g->source, AL_BUFFERS_QUEUED, &queued);
  EXPECT_EQ(queued, 0);
}

TEST_F(SyncGroupsTest, AStreamThatCannotOpenDeletesTheGroup) {
  auto* broken = new cAudio_Sound();
  broken->compressed = true;
  static const uint8_t kJunk[] = {1, 2, 3, 4};
  broken->oggData = kJunk;
  broken->oggDataLength = sizeof kJunk;
  g_AudioItems.AppendNamed(broken, nullptr, 8);
  const int32_t group = Audio_CreateSyncGroup(true);
  Audio_PlayInSyncGroup(group, 0);
  Audio_StartSyncGroup(group);
  Audio_SyncGroupPass(group);
  testing::internal::CaptureStdout();
  Audio_Tick();
  // The group's own line alone, none of the decoder's.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "(" + std::to_string(group) + "): failed to open stream file!");
  EXPECT_EQ(Audio_GetSyncGroup(group), nullptr);
}

// A layer joins through the streaming layer: a stream without its file in
// the bundle is refused, and the group's channels are found by number.
TEST_F(SyncGroupsTest, LayersJoinThroughTheStreamingLayer) {
  auto* missing = new cAudio_Sound();
  missing->streamed = missing->compressed = true;
  missing->fileName = QXStrDup("nowhere.ogg");
  g_AudioItems.AppendNamed(missing, nullptr, 8);
  const int32_t group = Audio_CreateSyncGroup(true);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Audio_PlayInSyncGroup(group, 0), -1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("could not find audio file for sound nowhere.ogg"),
            std::string::npos);
  EXPECT_EQ(Audio_GetSyncGroup(group)->added, 0);
  const int32_t tone = Tone(800);
  EXPECT_EQ(Audio_PlayInSyncGroup(group, tone), 0);
  EXPECT_EQ(Audio_PlayInSyncGroup(group, tone), 1);
  EXPECT_EQ(g_OggAudio.Play_Sound(-1, Audio_GetSound(tone), false, 0, 1, group + 3), 0);  // no such group
  EXPECT_NE(g_OggAudio.GetOggChannel(1, group), nullptr);
  EXPECT_EQ(g_OggAudio.GetOggChannel(2, group), nullptr);
  EXPECT_EQ(g_OggAudio.GetOggChannel(0, group + 3), nullptr);
}

// The suspend request holds a group's passes: a start waits until the
// request is lifted.
TEST_F(SyncGroupsTest, SuspendedGroupWaits) {
  const int32_t group = Audio_CreateSyncGroup(true);
  Audio_PlayInSyncGroup(group, Tone(8000));
  CSyncGroup* g = Audio_GetSyncGroup(group);
  Audio_StartSyncGroup(group);
  testing::internal::CaptureStdout();
  g_OggAudio.Suspend();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Ogg thread 0 suspended"), std::string::npos);
  Audio_SyncGroupPass(group);
  EXPECT_TRUE(g->Suspended());
  EXPECT_NE(State(g->source), AL_PLAYING);
  g_OggAudio.Unsuspend();
  Audio_SyncGroupPass(group);
  EXPECT_FALSE(g->Suspended());
  EXPECT_EQ(State(g->source), AL_PLAYING);
}

// Ending the streaming layer (as a new channel count does) ends the groups.
TEST_F(SyncGroupsTest, StreamingLayerEndEndsTheGroups) {
  const int32_t group = Audio_CreateSyncGroup(true);
  Audio_PlayInSyncGroup(group, Tone(800));
  g_OggAudio.Quit();
  EXPECT_EQ(Audio_GetSyncGroup(group), nullptr);
}

// Audio end ends the groups (and their streaming) before the voices and
// sounds they play from go.
TEST_F(SyncGroupsTest, AudioEndEndsEveryGroup) {
  const int32_t group = Audio_CreateSyncGroup(true);
  Audio_PlayInSyncGroup(group, Tone(800));
  Audio_StartSyncGroup(group);
  ASSERT_NE(Audio_GetSyncGroup(group), nullptr);
  Audio_Quit();
  EXPECT_EQ(Audio_GetSyncGroup(group), nullptr);
  EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
}

struct Recorded : MixerDebugCanvas {
  struct Line {
    float y;
    uint32_t colour;
    std::string text;
  };
  std::vector<Line> lines;
  int boxes = 0;
  void Text(float, float y, uint32_t, uint32_t colour, const char* text) override { lines.push_back({y, colour, text}); }
  void Rectangle(float, float, float, float, uint32_t) override { ++boxes; }
  int Width(const char*) override { return 8; }
  int LineHeight() override { return 10; }
};

TEST_F(SyncGroupsTest, DebugViewShowsTheChosenGroup) {
  Recorded none;
  SyncGroup_DrawDebug(none);
  EXPECT_TRUE(none.lines.empty());  // no group chosen
  const int32_t group = Audio_CreateSyncGroup(true);
  Audio_PlayInSyncGroup(group, Tone(8000));
  Audio_SyncGroupDebug(5);
  Recorded missing;
  SyncGroup_DrawDebug(missing);
  ASSERT_EQ(missing.lines.size(), 1u);
  EXPECT_EQ(missing.lines[0].text, "Audio Sync Count 1");
  Audio_SyncGroupDebug(group);
  Audio_StartSyncGroup(group);
  Audio_SyncGroupPass(group);
  Recorded view;
  SyncGroup_DrawDebug(view);
  ASSERT_EQ(view.lines.size(), 3u);
  EXPECT_EQ(view.lines[0].text, "Audio Sync Count 1 Debug 0, 1 channels, 0 fails");
  EXPECT_EQ(view.lines[1].text, "2 buffers queued");
  EXPECT_EQ(view.boxes, 3);  // two buffers and the play marker
  EXPECT_EQ(view.lines[2].text, "Channel 0 : NULL : 8000 bytes 1 channels 8000 hz synclen 8000 (384)");
  EXPECT_EQ(view.lines[2].colour, 0xFF00FF00u);  // playing and audible
  EXPECT_EQ(view.lines[2].y, 140);
}

}  // namespace
