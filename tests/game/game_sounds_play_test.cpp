// game_sounds_play_test.cpp -- the game's data file loaded as the program
// loads it, its sound chunks read by the audio engine, and every one of the
// game's sounds, the short WAVs and the Ogg music, played headless over the
// silent device: it starts, is heard and stops again.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/audio/audio_groups.h"
#include "engine/audio/ogg_audio.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/sound_hardware.h"
#include "engine/audio/voices.h"
#include "engine/builtins/variables_registration.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "game/link/game_link.h"
#include "tests/support/silent_output.h"
#include "tests/support/written_game.h"
#include "tools/gamegen/game_assets.h"

namespace {

class GameSoundsPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    written_game::Start(Game_InitLLVM);
    INITIALIZE_Variable_BuiltIn();
    for (size_t i = 0; i < std::size(kSoundChunks); ++i)
      if (const ChunkEntry* e = ChunkDispatch_Find(kSoundChunks[i])) m_keptReaders[i] = *e;
    INITIALIZE_Sound_DirectX();
    std::ifstream in(TUFFET_GAME_FILE, std::ios::binary);
    m_image.assign(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(m_image.empty()) << TUFFET_GAME_FILE;
    testing::internal::CaptureStdout();
    bool loaded = written_game::LoadInWindow(m_image);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(g_UseNewAudio);
    ASSERT_TRUE(m_output.Take());
  }
  // The sound start is this program's own: the game rooms of the other
  // cases load the game without it, as a fresh process does. Its readers,
  // prepare steps and overlay panel go with the mixer, or every later room
  // would open a mixer (whose thread moves a test's engine clock) and never
  // end it.
  void TearDown() override {
    SND_End();
    for (size_t i = 0; i < std::size(kSoundChunks); ++i) {
      ChunkDispatch_ForgetSound(kSoundChunks[i]);
      ChunkDispatch_RegisterSound(kSoundChunks[i], m_keptReaders[i].secondPass, m_keptReaders[i].oldSound);
    }
    PrepareGame_SetStep(kPrepareSounds, nullptr);
    PrepareGame_SetStep(kPrepareAudio, nullptr);
  }

  // The audio tick as the frame loop runs it, then a block of output;
  // answers its loudest sample.
  int Tick() {
    Sound_FrameTick();
    m_output.RunBlocks(1);
    return m_output.TakeLoudest();
  }

  static constexpr uint32_t kSoundChunks[] = {ChunkTag("SOND"), ChunkTag("AGRP"), ChunkTag("AUDO")};
  ChunkEntry m_keptReaders[std::size(kSoundChunks)] = {};
  std::vector<uint8_t> m_image;
  SilentOutput m_output;
};

TEST_F(GameSoundsPlay, TheSoundChunksAreReadByTheAudioEngine) {
  std::vector<gamegen::SoundArt> art = gamegen::GameSounds();
  ASSERT_EQ(Audio_Number(), static_cast<int>(art.size()));
  std::set<int> music(gamegen::MusicSounds().begin(), gamegen::MusicSounds().end());
  for (int id = 0; id < Audio_Number(); ++id) {
    SCOPED_TRACE(art[static_cast<size_t>(id)].name);
    EXPECT_STREQ(Audio_GetName(id), art[static_cast<size_t>(id)].name.c_str());
    EXPECT_EQ(Audio_Find(art[static_cast<size_t>(id)].name.c_str()), id);
    cAudio_Sound* s = Audio_GetSound(id);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->IsOgg(), music.count(id) == 1);
    if (s->IsOgg()) {
      EXPECT_GT(s->oggDataLength, 0);
    } else {
      EXPECT_GT(s->mixerBuffer, 0);  // prepared into a mixer buffer at start-up
    }
    EXPECT_GT(Audio_SoundLength(id), 0.1f);
  }
  EXPECT_STREQ(g_AudioGroups.GetGroupName(0), "audiogroup_default");
}

TEST_F(GameSoundsPlay, EverySoundStartsIsHeardAndStops) {
  for (int id = 0; id < Audio_Number(); ++id) {
    SCOPED_TRACE(Audio_GetName(id));
    int32_t voice = Audio_PlaySound(id, 1, 0);
    ASSERT_GT(voice, BASE_SOUND_INDEX);
    EXPECT_TRUE(Audio_SoundIsPlaying(voice));
    COggThread* thread = nullptr;
    int32_t slot = 0;
    if (Audio_GetSound(id)->IsOgg()) {
      thread = g_OggAudio.ThreadFor(Audio_GetNoiseFromID(voice)->sourceIndex, &slot);
      ASSERT_NE(thread, nullptr);
      thread->WaitForPasses(2);
    }
    int loudest = 0;
    for (int block = 0; block < 3; ++block) {
      loudest = std::max(loudest, Tick());
      if (thread) thread->WaitForPasses(2);
    }
    EXPECT_GT(loudest, 100);
    EXPECT_TRUE(Audio_SoundIsPlaying(voice));
    Audio_StopSound(voice);
    for (int i = 0; i < 3; ++i) Tick();
    if (thread) thread->WaitForPasses(2);
    Tick();
    EXPECT_FALSE(Audio_SoundIsPlaying(voice));
    EXPECT_EQ(Audio_GetNoiseFromID(voice), nullptr);
    EXPECT_EQ(Tick(), 0);
    if (thread) {
      EXPECT_FALSE(thread->IsActive(slot));
    }
  }
}

}  // namespace
