// written_sounds_test.cpp -- a written game with three WAV sounds (one of
// them in an audio group of its own file) and one Ogg stream, loaded as the
// program loads it and run frame by frame over the silent device: playing
// and stopping, priority stealing when the voices run out, fades over
// ticks, pitch and track position, the Ogg stream heard and stopped, and the
// audio-group-loaded event reaching the game's object with its map.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "audio/ogg_tone.h"
#include "audio/temp_bundle.h"
#include "audio/wave_image.h"
#include "engine/app/frame_loop.h"
#include "engine/app/room_switch.h"
#include "engine/audio/audio_groups.h"
#include "engine/audio/buffer_sounds.h"
#include "engine/audio/ogg_audio.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/sound_hardware.h"
#include "engine/audio/voice_gain.h"
#include "engine/audio/voices.h"
#include "engine/data/buffer_table.h"
#include "engine/object/event.h"
#include "engine/room/room.h"
#include "tests/support/async_events.h"
#include "tests/support/silent_output.h"
#include "tests/support/written_game.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/optn_writer.h"
#include "tools/datafile/room_writer.h"
#include "tools/datafile/sound_writer.h"

namespace {

// Sound ids of the written game.
enum : int32_t { kShort, kLong, kGrouped, kTone };
constexpr int kAudioGroupLoaded = 72;  // the asynchronous event of a finished group load

// The device mixes blocks of 1600 frames at 48000 Hz: a thirtieth of a second.
constexpr double kBlockSeconds = 1600.0 / 48000.0;

// A mono 16-bit WAV at the device's rate holding one level throughout.
std::vector<uint8_t> Level(uint32_t frames, int16_t level) {
  std::vector<uint8_t> body;
  for (uint32_t i = 0; i < frames; ++i) {
    body.push_back(static_cast<uint8_t>(level));
    body.push_back(static_cast<uint8_t>(level >> 8));
  }
  return Wave({{"fmt ", Format(1, 1, 48000, 16)}, {"data", body}});
}

// The game's one object receives the asynchronous event.
void osl_Async(CInstance*, CInstance*) {
  test_async::WantedKeys() = {"type", "group_id"};
  test_async::RecordRaised(Current_Event_Number);
}
CompiledFunctionEntry g_rows[] = {{"osl_Async", CompiledFunction(&osl_Async)}};
LinkVariableRecord* g_noVars[] = {nullptr};
LinkFunctionRecord* g_noFuncs[] = {nullptr};
void InitLLVM(SLLVMVars* record) { written_game::FillRecord(record, g_rows, 1, g_noVars, g_noFuncs, 1); }

class WrittenSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    AsyncRequests_Clear();  // what an earlier case left queued
    test_async::Raised().clear();
    m_tone = EncodeTone(m_files.bundle + "tone.ogg", 48000, 1, 48000);
    ASSERT_GT(m_tone.size(), 100u);

    m_short = Level(4800, 8000);  // three blocks
    m_long = Level(48000, 8000);  // a second
    m_grouped = Level(4800, 8000);
    TempBundle::Put(m_files.bundle + "audiogroup1.dat", datafile::AudioGroupFile({m_grouped}));
    m_image = BuildGame();

    written_game::Start(InitLLVM);
    INITIALIZE_Sound_DirectX();
    testing::internal::CaptureStdout();
    bool loaded = written_game::Load(m_image);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(m_output.Take());
    Run_Start();
    ASSERT_TRUE(Run_Running);
  }
  void TearDown() override {
    Run_FreeRooms();
    SND_End();
    FreeAllBuffers();
  }

  std::vector<uint8_t> BuildGame() {
    using namespace datafile;
    DataFileWriter w;
    HeaderSpec header;
    header.majorVersion = 1;  // room speeds: 30 frames a second
    header.lastInstanceId = 100001;
    header.roomOrder = {0};
    WriteHeaderChunk(w, header);
    OptionsRecord options;
    options.flags = kOptNewAudio;
    WriteOptions(w, options);
    WriteCodeChunk(w, {{g_rows[0].pName, {0}}});
    std::vector<ObjectRecord> objects(1);
    objects[0].name = "obj_listener";
    objects[0].events = {{EVENT_OTHER, static_cast<uint32_t>(kAudioGroupLoaded), 0}};
    WriteObjects(w, objects, header.version);
    std::vector<RoomRecord> rooms(1);
    rooms[0].name = "rm_sounds";
    rooms[0].instances = {{0, 0, 0, 100001}};
    WriteRoomChunk(w, rooms);

    std::vector<SoundRecord> sounds(4);
    sounds[kShort] = {"snd_short", kSoundWav, ".wav", "snd_short.wav", 0, 1.0f, 0.0f, 0, 0};
    sounds[kLong] = {"snd_long", kSoundWav, ".wav", "snd_long.wav", 0, 1.0f, 0.0f, 0, 1};
    sounds[kGrouped] = {"snd_grouped", kSoundWav, ".wav", "snd_grouped.wav", 0, 1.0f, 0.0f, 1, 0};
    sounds[kTone] = {"snd_tone", kSoundOggInMemory, ".ogg", "snd_tone.ogg", 0, 1.0f, 0.0f, 0, 2};
    WriteSoundChunk(w, sounds);
    WriteAudioGroupChunk(w, {"audiogroup_default", "audiogroup_extra"});
    WriteAudioDataChunk(w, {m_short, m_long, m_tone});
    return w.Finish();
  }

  // One frame of the game loop (its audio tick included), then count blocks
  // of output; answers the loudest sample of those blocks.
  int Frame(uint64_t blocks = 1) {
    MainLoop_Process();
    m_output.RunBlocks(blocks);
    return m_output.TakeLoudest();
  }
  // A script buffer of mono 16-bit samples at one level, all of them written.
  static int LevelBuffer(int frames, int16_t level) {
    const int id = CreateBuffer(2 * frames, buffer_fixed, 1);
    IBuffer* b = GetIBuffer(id);
    for (int i = 0; i < frames; ++i) reinterpret_cast<int16_t*>(b->m_pData)[i] = level;
    b->m_UsedSize = 2 * frames;
    return id;
  }
  COggThread* ThreadOf(int32_t voice, int32_t* slot) {
    CNoise* v = Audio_GetNoiseFromID(voice);
    return v ? g_OggAudio.ThreadFor(v->sourceIndex, slot) : nullptr;
  }

  TempBundle m_files;
  SilentOutput m_output;
  std::vector<uint8_t> m_short, m_long, m_grouped, m_tone, m_image;
};

TEST_F(WrittenSounds, TheFilesSoundsHaveTheirNamesKindsAndLengths) {
  struct Row {
    int32_t id;
    const char* name;
    bool ogg;
    float seconds;
  } rows[] = {
      {kShort, "snd_short", false, 0.1f},
      {kLong, "snd_long", false, 1.0f},
      {kGrouped, "snd_grouped", false, 0.1f},
      {kTone, "snd_tone", true, 1.0f},
  };
  EXPECT_EQ(Audio_Number(), 4);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Audio_Find(r.name), r.id);
    EXPECT_STREQ(Audio_GetName(r.id), r.name);
    ASSERT_NE(Audio_GetSound(r.id), nullptr);
    EXPECT_EQ(Audio_GetSound(r.id)->IsOgg(), r.ogg);
    if (r.id != kGrouped) {
      EXPECT_NEAR(Audio_SoundLength(r.id), r.seconds, 1e-3);
    }
  }
  EXPECT_STREQ(g_AudioGroups.GetGroupName(1), "audiogroup_extra");
  EXPECT_TRUE(g_AudioGroups.IsGroupLoaded(0));
  EXPECT_FALSE(g_AudioGroups.IsGroupLoaded(1));
}

// A sound is heard from the frame it starts, runs out by itself or stops
// when asked, and its voice id then answers as no voice.
TEST_F(WrittenSounds, PlayingRunsOutAndStopping) {
  int32_t shortVoice = Audio_PlaySound(kShort, 1, 0);
  ASSERT_GT(shortVoice, BASE_SOUND_INDEX);
  EXPECT_TRUE(Audio_SoundIsPlaying(shortVoice));
  EXPECT_GT(Frame(3), 4000);  // its three blocks
  EXPECT_EQ(Frame(), 0);
  EXPECT_FALSE(Audio_SoundIsPlaying(shortVoice));

  int32_t longVoice = Audio_PlaySound(kLong, 1, 1);
  EXPECT_GT(longVoice, shortVoice);  // ids are never reused
  EXPECT_GT(Frame(), 4000);
  Audio_StopSound(longVoice);
  EXPECT_FALSE(Audio_SoundIsPlaying(longVoice));
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(Audio_GetNoiseFromID(longVoice), nullptr);
  EXPECT_EQ(Audio_GetTrackPos(longVoice), 0.0f);
}

// With four voices, a play takes the voice of the lowest priority below its
// own (the first in table order among equals); none below: it is refused. A
// WAV sound never takes an Ogg voice; an Ogg sound takes any.
TEST_F(WrittenSounds, PriorityStealingWhenTheVoicesRunOut) {
  struct Play {
    int32_t sound;
    double priority;
    bool played;
    int stolen;  // the earlier play whose voice this one took, or -1
  };
  struct Table {
    const char* what;
    std::vector<Play> plays;
  } tables[] = {
      {"wav voices",
       {{kLong, 1, true, -1}, {kLong, 5, true, -1}, {kLong, 3, true, -1}, {kLong, 7, true, -1},
        {kShort, 3, true, 0}, {kLong, 2, false, -1}, {kLong, 9, true, 4}}},
      {"an ogg voice",
       {{kTone, 0, true, -1}, {kLong, 0, true, -1}, {kLong, 0, true, -1}, {kLong, 0, true, -1},
        {kLong, 9, true, 1}, {kLong, 9, true, 2}, {kLong, 9, true, 3}, {kShort, 9, false, -1},
        {kTone, 10, true, 0}}},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(t.what);
    testing::internal::CaptureStdout();
    Audio_SetNumChannels(4);
    Audio_StopAll(true);
    Frame();
    testing::internal::GetCapturedStdout();
    std::vector<int32_t> voices;
    std::vector<bool> live;
    for (size_t i = 0; i < t.plays.size(); ++i) {
      const Play& p = t.plays[i];
      SCOPED_TRACE("play " + std::to_string(i));
      int32_t voice = Audio_PlaySound(p.sound, p.priority, 1);
      voices.push_back(voice);
      live.push_back(p.played);
      EXPECT_EQ(p.played ? voice > BASE_SOUND_INDEX : voice == -1, true) << voice;
      if (p.stolen >= 0) live[static_cast<size_t>(p.stolen)] = false;
      for (size_t k = 0; k < voices.size(); ++k)
        EXPECT_EQ(Audio_GetNoiseFromID(voices[k]) != nullptr, live[k]) << "voice of play " << k;
    }
    Audio_StopAll(true);
  }
}

// A fade of 100 ms at 30 frames a second takes three ticks; the output
// follows the gain down to silence while the voice still plays.
TEST_F(WrittenSounds, FadesStepOncePerTick) {
  int32_t voice = Audio_PlaySound(kLong, 1, 1);
  EXPECT_GT(Frame(), 4000);
  Audio_SoundGain(voice, 0.0, 100);
  const float gains[] = {2.0f / 3, 1.0f / 3, 0.0f, 0.0f};
  int previous = 32768;
  for (size_t frame = 0; frame < std::size(gains); ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame + 1));
    int loudest = Frame();
    EXPECT_NEAR(Audio_GetSoundGain(voice), gains[frame], 1e-4);
    if (frame < 3) {
      EXPECT_LT(loudest, previous);
    } else {
      EXPECT_EQ(loudest, 0);
    }
    previous = loudest;
  }
  EXPECT_TRUE(Audio_SoundIsPlaying(voice));
  // Back up at once.
  Audio_SoundGain(voice, 1.0, 0);
  EXPECT_GT(Frame(), 4000);
}

// The track position moves with the pitch: a second of sound read faster or
// slower by whole blocks of output.
TEST_F(WrittenSounds, PitchAndTrackPosition) {
  struct Row {
    double pitch;
    uint64_t blocks;
    float seconds;
  } rows[] = {{1.0, 3, 0.1f}, {2.0, 3, 0.2f}, {0.5, 6, 0.1f}, {1.0, 15, 0.5f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "pitch " << r.pitch << ", " << r.blocks << " blocks");
    int32_t voice = Audio_PlaySound(kLong, 1, 0);
    ASSERT_GT(voice, 0);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(voice), 0.0f);
    Audio_SoundPitch(voice, r.pitch);
    EXPECT_FLOAT_EQ(Audio_GetSoundPitch(voice), static_cast<float>(r.pitch));
    EXPECT_GT(Frame(r.blocks), 4000);
    EXPECT_NEAR(Audio_GetTrackPos(voice), r.seconds, 1e-3);
    Audio_StopSound(voice);
    for (int i = 0; i < 4; ++i) Frame();
  }
  EXPECT_NEAR(m_output.SecondsMixed(), (3 + 3 + 6 + 15 + 16) * kBlockSeconds, 1e-9);
}

// The Ogg sound streams on its channel's thread: heard, its position moving,
// and stopped with the thread letting the channel go.
TEST_F(WrittenSounds, OggStreamPlaysAndStops) {
  int32_t voice = Audio_PlaySound(kTone, 1, 1);
  int32_t slot = 0;
  COggThread* thread = ThreadOf(voice, &slot);
  ASSERT_NE(thread, nullptr);
  thread->WaitForPasses(2);
  int loudest = 0;
  for (int i = 0; i < 3; ++i) {
    loudest = std::max(loudest, Frame());
    thread->WaitForPasses(2);
  }
  EXPECT_GT(loudest, 4000);
  EXPECT_TRUE(thread->IsActive(slot));
  EXPECT_TRUE(Audio_SoundIsPlaying(voice));
  float position = Audio_GetTrackPos(voice);
  EXPECT_GT(position, 0.0f);
  EXPECT_LT(position, 1.0f);
  Audio_StopSound(voice);
  for (int i = 0; i < 3; ++i) Frame();
  thread->WaitForPasses(2);
  Frame();
  EXPECT_FALSE(thread->IsActive(slot));
  EXPECT_EQ(Audio_GetNoiseFromID(voice), nullptr);
  EXPECT_EQ(Frame(), 0);
}

// The group's sound is refused until its file is loaded; the frame that
// notices the finished load raises the event in the game's object with the
// map naming the group, and the sound plays from then on.
TEST_F(WrittenSounds, AudioGroupLoadRaisesItsEventWithTheMap) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(Audio_PlaySound(kGrouped, 1, 0), -1);
  ASSERT_TRUE(g_AudioGroups.LoadGroup(1));
  g_AudioGroups.GetGroup(1)->m_thread->WaitForExit();
  EXPECT_TRUE(test_async::Raised().empty());
  Frame();
  std::string text = testing::internal::GetCapturedStdout();
  EXPECT_NE(text.find("Audio group 1 -> Loaded"), std::string::npos) << text;
  ASSERT_EQ(test_async::Raised().size(), 1u);
  const test_async::RaisedEvent& e = test_async::Raised()[0];
  EXPECT_EQ(e.subtype, kAudioGroupLoaded);
  EXPECT_EQ(e.values, (std::map<std::string, std::string>{{"type", "audiogroup_load"}, {"group_id", "1"}}));
  EXPECT_TRUE(g_AudioGroups.IsGroupLoaded(1));
  Frame();
  EXPECT_EQ(test_async::Raised().size(), 1u);  // raised once
  int32_t voice = Audio_PlaySound(kGrouped, 1, 0);
  EXPECT_GT(voice, BASE_SOUND_INDEX);
  EXPECT_GT(Frame(), 4000);
}

// A play queue that ran dry keeps no hold on its voice once another sound
// has taken it: the queue's next buffer plays on a voice of its own, and
// freeing the queue leaves the other sounds playing.
TEST_F(WrittenSounds, ADryQueueGivesUpItsVoiceToTheNextSound) {
  const int32_t queue = Audio_CreatePlayQueue(4, 48000, 0);
  ASSERT_GT(Audio_QueueBufferSound(queue, LevelBuffer(1600, 8000), 0, 0), BASE_SOUND_INDEX);
  ASSERT_GT(Audio_PlaySound(queue, 1, 0), BASE_SOUND_INDEX);
  EXPECT_GT(Frame(), 4000);  // its one block
  EXPECT_EQ(Frame(), 0);     // dry, and the tick has released the buffer
  const int32_t longVoice = Audio_PlaySound(kLong, 1, 1);
  ASSERT_GT(longVoice, BASE_SOUND_INDEX);
  EXPECT_LT(Frame(), 7000);  // the long sound alone: 8000 x 0.707

  // More samples for the queue: heard on top of the long sound.
  const int32_t queueVoice = Audio_QueueBufferSound(queue, LevelBuffer(1600, 8000), 0, 0);
  EXPECT_GT(queueVoice, longVoice);
  ASSERT_GT(Audio_PlaySound(queue, 1, 0), BASE_SOUND_INDEX);
  EXPECT_GT(Frame(), 10000);
  EXPECT_LT(Frame(), 7000);  // dry again

  // The short sound takes the dry queue's voice; freeing the queue then
  // stops neither sound.
  const int32_t shortVoice = Audio_PlaySound(kShort, 1, 0);
  ASSERT_GT(shortVoice, BASE_SOUND_INDEX);
  EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
  EXPECT_TRUE(Audio_SoundIsPlaying(shortVoice));
  EXPECT_TRUE(Audio_SoundIsPlaying(longVoice));
  EXPECT_GT(Frame(), 10000);
}

// The audio end stops every recorder slot as audio_stop_recording does, so
// a slot left empty by an earlier stop says that it is not recording.
TEST_F(WrittenSounds, AudioEndReportsEachRecorderSlotNotRecording) {
  testing::internal::CaptureStdout();
  ASSERT_EQ(Audio_GetRecorderCount(), 1);
  if (Audio_StartRecording(0) == 0) {
    EXPECT_EQ(Audio_StopRecording(0), 0);
  }
  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  SND_End();
  const std::string text = testing::internal::GetCapturedStdout();
  EXPECT_NE(text.find("audio_stop_recording : recorder 0 is not currently recording\n"), std::string::npos) << text;
}

}  // namespace
