// The older sound system's resource built-ins as scripts call them, under
// either sound system: existence and names answer for the one in use, the
// edits act only under the older system, and deleting a missing sound is the
// one reported error.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/old_sound.h"
#include "engine/audio/sound_assets.h"
#include "engine/core/rvalue.h"
#include "engine/datafile/data_file.h"
#include "engine/draw/resource_builtins.h"
#include "audio/temp_bundle.h"
#include "tests/builtins/builtin_call.h"

namespace {

using builtin_test::Call;
using builtin_test::TextOf;
using test_qx::Num;
using test_qx::Str;

using builtin_test::Fn;
double N(const char* name, std::initializer_list<QXRValue> args) { return Call(Fn(name), args).val; }
std::string S(const char* name, std::initializer_list<QXRValue> args) { return TextOf(Call(Fn(name), args)); }

class ResourceSounds : public builtin_test::ErrorRecorder {
 protected:
  void SetUp() override {
    ErrorRecorder::SetUp();
    g_fileVersion = 800;
    InitResourceFunctions();
    // A file of the bundle to add (its data need not be a sound for the table).
    m_file = "resource_sound.wav";
    TempBundle::Put(m_files.bundle + m_file, {'R', 'I', 'F', 'F'});
  }
  void TearDown() override {
    FINALIZE_Sound();
    Audio_FreeSounds();
    FINALIZE_Code_Function();
    g_UseNewAudio = false;
    ErrorRecorder::TearDown();
  }
  TempBundle m_files;
  std::string m_file;
};

TEST_F(ResourceSounds, OlderSystemAddsQueriesAndDeletes) {
  g_UseNewAudio = false;
  EXPECT_EQ(N("sound_add", {Str("missing.wav"), Num(0), Num(0)}), -1);
  const double added = N("sound_add", {Str(m_file.c_str()), Num(1), Num(0)});
  EXPECT_EQ(added, 1);
  EXPECT_EQ(N("sound_exists", {Num(added)}), 1);
  EXPECT_EQ(S("sound_get_name", {Num(added)}), m_file);
  EXPECT_EQ(S("sound_name", {Num(7)}), "<undefined>");
  EXPECT_EQ(N("sound_get_kind", {Num(added)}), 1);
  EXPECT_EQ(N("sound_get_kind", {Num(7)}), -1);
  EXPECT_EQ(N("sound_get_preload", {Num(added)}), 0);
  EXPECT_EQ(N("sound_replace", {Num(added), Str(m_file.c_str()), Num(0), Num(1)}), 1);
  EXPECT_EQ(N("sound_get_preload", {Num(added)}), 1);
  EXPECT_EQ(N("sound_replace", {Num(9), Str(m_file.c_str()), Num(0), Num(1)}), 0);
  Call(Fn("sound_discard"), {Num(added)});
  EXPECT_EQ(Sound_Data(static_cast<int>(added))->sampleId, -1);
  Call(Fn("sound_restore"), {Num(added)});
  EXPECT_GE(Sound_Data(static_cast<int>(added))->sampleId, 0);
  EXPECT_EQ(N("audio_delete", {Num(added)}), 1);
  EXPECT_EQ(N("sound_exists", {Num(added)}), 0);
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(N("sound_delete", {Num(added)}), 0);
  EXPECT_TRUE(Reported("Trying to delete non-existing sound."));
}

TEST_F(ResourceSounds, AudioEngineAnswersExistenceAndNamesOnly) {
  g_UseNewAudio = true;
  g_AudioItems.AppendNamed(new cAudio_Sound(), "snd_kart", 8);
  EXPECT_EQ(N("sound_exists", {Num(0)}), 1);
  EXPECT_EQ(S("sound_get_name", {Num(0)}), "snd_kart");
  EXPECT_EQ(N("sound_get_kind", {Num(0)}), -1);
  // The older system's edits leave the result alone and add nothing.
  EXPECT_EQ(Call(Fn("sound_add"), {Str(m_file.c_str()), Num(0), Num(0)}).kind, VALUE_UNDEFINED);
  EXPECT_EQ(Sound_Number(), 0);
  EXPECT_EQ(Call(Fn("sound_delete"), {Num(0)}).kind, VALUE_UNDEFINED);
  EXPECT_EQ(LastError(), "");
}

}  // namespace
