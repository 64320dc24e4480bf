// sound_functions_test.cpp -- the sound built-ins as scripts call them: the
// game's five audio calls heard in the mixed output, the switches that gate
// each family, the rows with logic of their own (track position, the debug
// views, the music rows, the CD rows) and the older system's volume rows.
#include <string>
#include <vector>

#include "audio/mixer_fixture.h"
#include "audio/sound_image.h"
#include "audio/wave_image.h"
#include "engine/app/command_line.h"
#include "engine/audio/old_sound.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/sound_functions.h"
#include "engine/audio/voices.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/rvalue.h"
#include "engine/data/ds_native.h"
#include "engine/datafile/data_file.h"
#include "engine/gfx/debug_overlay.h"
#include "tests/support/script_errors.h"

namespace {

constexpr double kUndefined = -12345;  // what a result left alone reads as

class SoundFunctionsTest : public MixerTest {
 protected:
  // The older sound system with one short WAV as sound 0, read from the
  // image the fixture keeps.
  void LoadOlderSound() {
    g_UseNewAudio = false;
    const uint32_t entry =
        olderImage_.Entry(Wave({{"fmt ", Format(1, 1, 8000, 8)}, {"data", std::vector<uint8_t>(64, 255)}}));
    DataChunk sond = olderImage_.Sond({{"snd", 0, "snd.wav", 1.0f, 1, 0}});
    DataChunk audo = olderImage_.Table({entry});
    ASSERT_TRUE(Sound_Load(olderImage_.Bind(sond)));
    ASSERT_TRUE(Sound_WAVs(olderImage_.Bind(audo)));
    Sound_Prepare();
  }
  SoundImage olderImage_;
  void SetUp() override {
    MixerTest::SetUp();
    g_UseNewAudio = true;
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorSettings.noErrorWindow = true;
    FINALIZE_Code_Function();
    InitSoundFunctions();
    for (float& v : m_level) v = 0.5f;
    auto* s = new cAudio_Sound();
    s->mixerBuffer = static_cast<int32_t>(Buffer(AL_FORMAT_MONO_FLOAT32, m_level, sizeof m_level));
    s->length = -1;
    g_AudioItems.AppendNamed(s, "snd_drive", 8);
    Audio_Init();  // the listener and the voices' sources
  }
  void TearDown() override {
    test_errors::TakeLastErrorMessage();
    g_UseNewAudio = true;  // the engine's end runs only while it is in use
    Audio_Quit();
    Audio_FreeSounds();
    FINALIZE_Sound();
    FINALIZE_Code_Function();
    g_UseNewAudio = false;
    g_fNoAudio = false;
    GraphicsPerf::ms_DisplayFlags = 0;
    MixerTest::TearDown();
  }
  // Calls the built-in; the result starts as a number no row answers.
  RValue Call(const char* name, std::vector<RValue> args = {}) {
    int id = -1;
    EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
    RValue result;
    RValue_SetReal(&result, kUndefined);
    if (id >= 0) the_functions[id].function(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    for (RValue& a : args) FREE_RValue(&a);
    return result;
  }
  double Number(const char* name, std::vector<RValue> args = {}) {
    RValue r = Call(name, std::move(args));
    return r.val;
  }
  std::string Text(const char* name, std::vector<RValue> args = {}) {
    RValue r = Call(name, std::move(args));
    std::string s = RValue_Kind(&r) == VALUE_STRING ? r.pRefString->m_thing : "<not text>";
    FREE_RValue(&r);
    return s;
  }
  static RValue N(double d) {
    RValue v;
    RValue_SetReal(&v, d);
    return v;
  }

  float m_level[400];
};

// The kart's drive sound: played looping, its gain and pitch changed, asked
// whether it plays, and the master gain over everything.
TEST_F(SoundFunctionsTest, TheGamesFiveCallsAreHeard) {
  const double voice = Number("audio_play_sound", {N(0), N(10), N(1)});
  ASSERT_GT(voice, BASE_SOUND_INDEX);
  EXPECT_EQ(Number("audio_is_playing", {N(voice)}), 1);
  EXPECT_EQ(Number("audio_is_playing", {N(0)}), 1);
  const float centre = 0.5f * 0.70710677f;
  EXPECT_NEAR(Mix(1)[0], centre, 1e-5);
  EXPECT_EQ(Number("audio_sound_gain", {N(voice), N(0.5), N(0)}), kUndefined);
  Audio_Tick();
  // The mixer ramps to a new gain over one block: the next block has it.
  Mix(8);
  EXPECT_NEAR(Mix(1)[0], centre * 0.5f, 1e-5);
  Call("audio_master_gain", {N(0.5)});
  Mix(8);
  EXPECT_NEAR(Mix(1)[0], centre * 0.25f, 1e-5);
  Call("audio_sound_pitch", {N(voice), N(2)});
  EXPECT_EQ(Number("audio_sound_get_pitch", {N(voice)}), 2);
  Call("audio_stop_sound", {N(voice)});
  EXPECT_EQ(Number("audio_is_playing", {N(voice)}), 0);
}

TEST_F(SoundFunctionsTest, SwitchesGateEachFamily) {
  // Audio off: the audio rows leave the result alone, but stopping a
  // recorder still answers.
  g_fNoAudio = true;
  EXPECT_EQ(Number("audio_play_sound", {N(0), N(1), N(0)}), kUndefined);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Number("audio_stop_recording", {N(0)}), -1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("recorder 0 is not currently recording"), std::string::npos);
  EXPECT_EQ(Number("cd_present"), 1);
  g_fNoAudio = false;

  // The audio engine in use: the older rows do nothing, except the three
  // 3-D rows that still look the sound up.
  EXPECT_EQ(Number("sound_isplaying", {N(0)}), kUndefined);
  Call("sound_play", {N(3)});
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "");
  Call("sound_3d_set_sound_velocity", {N(3), N(0), N(0), N(0)});
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "Sound does not exist.");

  // The older system in use: the engine's routines answer their defaults.
  g_UseNewAudio = false;
  EXPECT_EQ(Number("audio_play_sound", {N(0), N(1), N(0)}), -1);
  EXPECT_EQ(Number("audio_sound_get_pitch", {N(0)}), 1);
  EXPECT_EQ(Number("audio_system"), 0);
  Call("sound_play", {N(3)});
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "Sound does not exist.");
  EXPECT_EQ(Number("sound_isplaying", {N(3)}), 0);  // no error for this one
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "");
  g_UseNewAudio = true;
  EXPECT_EQ(Number("audio_system"), 1);
}

TEST_F(SoundFunctionsTest, RowsThatAnswerFixedValues) {
  struct Case {
    const char* name;
    std::vector<double> args;
    double expected;
  } cases[] = {
      {"cd_present", {}, 1},          {"cd_number", {}, 0},          {"cd_track_length", {2}, 0},
      {"cd_play", {1, 2}, kUndefined}, {"audio_get_listener_count", {}, 1}, {"audio_get_listener_info", {1}, -1},
      {"audio_get_master_gain", {3}, 0}, {"audio_get_type", {77}, -1},
      {"audio_sync_group_get_track_pos", {5}, -1}, {"audio_destroy_stream", {12}, -1},
  };
  testing::internal::CaptureStdout();
  for (const Case& c : cases) {
    std::vector<RValue> args;
    for (double a : c.args) args.push_back(N(a));
    EXPECT_EQ(Number(c.name, args), c.expected) << c.name;
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Text("MCI_command", {N(1)}), "");
  EXPECT_EQ(Text("audio_get_name", {N(0)}), "snd_drive");
  EXPECT_EQ(Text("audio_get_name", {N(9)}), "<undefined>");
  testing::internal::CaptureStdout();
  for (const char* name : {"audio_stop_music", "audio_pause_music", "audio_resume_music"}) Call(name);
  Call("audio_play_music", {N(0), N(0)});
  Call("audio_music_gain", {N(0), N(0)});
  EXPECT_EQ(Number("audio_music_is_playing"), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  for (const char* name : {"audio_play_music", "audio_stop_music", "audio_pause_music", "audio_resume_music",
                           "audio_music_gain", "audio_music_is_playing"}) {
    EXPECT_NE(out.find(std::string(name) + " :: deprecated function\n"), std::string::npos) << name;
  }
}

// The debug rows assign the overlay's flags: either one turns the other off.
TEST_F(SoundFunctionsTest, DebugViewsReplaceEachOther) {
  GraphicsPerf::ms_DisplayFlags = kPerfShowBanner | kPerfShowTimings;
  EXPECT_EQ(Number("audio_sync_group_debug", {N(0)}), 0);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, kPerfAudioSyncDebug);
  EXPECT_EQ(Number("audio_debug", {N(1)}), 0);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, kPerfAudioDebug);
  Call("audio_sync_group_debug", {N(-1)});
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 0);
}

TEST_F(SoundFunctionsTest, TrackPositionOfSoundsAndVoices) {
  // 400 frames at 8000 Hz: 0.05 seconds.
  Call("audio_sound_set_track_position", {N(0), N(0.025)});
  EXPECT_FLOAT_EQ(Audio_GetSound(0)->startOffset, 0.025f);
  Call("audio_sound_set_track_position", {N(0), N(0.05)});  // at the end: unchanged
  EXPECT_FLOAT_EQ(Audio_GetSound(0)->startOffset, 0.025f);
  Call("audio_sound_set_track_position", {N(0), N(-3)});  // clamped to the start
  EXPECT_FLOAT_EQ(Audio_GetSound(0)->startOffset, 0.0f);
  const double voice = Number("audio_play_sound", {N(0), N(1), N(0)});
  Call("audio_sound_set_track_position", {N(voice), N(0.015625)});
  EXPECT_EQ(Source(g_pAudioSources[0])->playPosition, 125u);
  testing::internal::CaptureStdout();
  Call("audio_sound_set_track_position", {N(200000), N(1)});
  EXPECT_NE(testing::internal::GetCapturedStdout().find("not supported on sound queues"), std::string::npos);
}

// Rows whose routine does nothing still read their arguments: undefined in
// any place the row reads raises the getter's error, as
// for the rows that do something. The older system's rows read past the
// sound only when it exists.
TEST_F(SoundFunctionsTest, RowsThatDoNothingStillReadTheirArguments) {
  LoadOlderSound();
  if (HasFatalFailure()) return;
  struct Row {
    const char* name;
    int count;
    bool text;  // the row reads a text (else numbers)
  } rows[] = {
      {"sound_pan", 2, false},           {"sound_background_tempo", 1, false}, {"sound_set_search_directory", 1, true},
      {"sound_effect_set", 2, false},    {"sound_effect_chorus", 8, false},    {"sound_effect_compressor", 7, false},
      {"sound_effect_echo", 6, false},   {"sound_effect_flanger", 8, false},   {"sound_effect_gargle", 3, false},
      {"sound_effect_equalizer", 4, false}, {"sound_effect_reverb", 5, false},
      {"sound_3d_set_sound_position", 4, false}, {"sound_3d_set_sound_velocity", 4, false},
      {"sound_3d_set_sound_distance", 3, false}, {"sound_3d_set_sound_cone", 7, false},
      {"cd_track_length", 1, false},     {"cd_play", 2, false},                {"cd_set_position", 1, false},
      {"cd_set_track_position", 1, false},
  };
  auto Good = [](bool text) {
    RValue v;
    if (text)
      QXCreateString(&v, "music");
    else
      RValue_SetReal(&v, 0);
    return v;
  };
  for (const Row& row : rows) {
    // The sound of the older rows is sound 0 (a number) in every case.
    const bool sound = std::string(row.name).rfind("sound_", 0) == 0 && row.count > 1;
    std::vector<RValue> good;
    for (int i = 0; i < row.count; ++i) good.push_back(Good(row.text));
    Call(row.name, good);
    EXPECT_EQ(test_errors::TakeLastErrorMessage(), "") << row.name;
    for (int wrong = sound ? 1 : 0; wrong < row.count; ++wrong) {
      std::vector<RValue> args;
      for (int i = 0; i < row.count; ++i) {
        args.push_back(Good(row.text));
        if (i == wrong) {
          FREE_RValue(&args.back());
          RValue_SetUndefined(&args.back());
        }
      }
      Call(row.name, args);
      const std::string error = test_errors::TakeLastErrorMessage();
      EXPECT_NE(error.find("argument " + std::to_string(wrong + 1) + " incorrect type"), std::string::npos)
          << row.name << " argument " << wrong + 1 << ": " << error;
    }
  }
  // A sound the older table lacks: "Sound does not exist." and nothing more read.
  Call("sound_pan", {N(7), Good(true)});
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "Sound does not exist.");
}

// sound_fade changes what plays, sound_volume also what the next play uses.
TEST_F(SoundFunctionsTest, OlderVolumeRowsAndTheStoredVolume) {
  LoadOlderSound();
  if (HasFatalFailure()) return;
  const int id = Sound_Data(0)->GetSoundId();
  Call("sound_play", {N(0)});
  EXPECT_EQ(Number("sound_isplaying", {N(0)}), 1);
  Call("sound_fade", {N(0), N(0.25), N(0)});
  SND_Tick();
  EXPECT_FLOAT_EQ(SND_SampleVolume(id), 0.25f);
  EXPECT_EQ(Sound_Data(0)->volume, 1.0);
  Call("sound_volume", {N(0), N(0.5)});
  SND_Tick();
  EXPECT_EQ(Sound_Data(0)->volume, 0.5);
  Call("sound_fade", {N(0), N(0.1), N(0)});
  SND_Tick();
  Call("sound_play", {N(0)});  // the stored volume again
  SND_Tick();
  EXPECT_FLOAT_EQ(SND_SampleVolume(id), 0.5f);
  Call("sound_global_volume", {N(0.5)});
  EXPECT_EQ(SND_Get_Global_Volume(), 0.5f);
  Call("sound_stop", {N(0)});
  EXPECT_EQ(Number("sound_isplaying", {N(0)}), 0);
}

}  // namespace
