// game_options_test.cpp -- the "OPTN" chunk in both forms and its constants,
// the "LANG" tables and the language choice, and "options.ini" applied from
// beside the data file.
#include "engine/datafile/game_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/command_line.h"
#include "engine/app/options_ini.h"
#include "engine/app/startup.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/timing.h"
#include "engine/data/ini_document.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/languages.h"
#include "engine/gfx/draw.h"
#include "tests/support/scoped_value.h"
#include "tools/datafile/lang_writer.h"
#include "tools/datafile/optn_writer.h"
#include "tests/support/address_cap.h"

using namespace datafile;

namespace {

// The file routines the program starts with (the hooks are constant-initialised).
const DataFileHooks kProgramDataFileHooks = g_DataFileHooks;

class Options : public ::testing::Test {
 protected:
  // A current file's header was read (the creation-order flag is read).
  test_support::ScopedValue<int> wadVersion_{g_wadVersion, 17};
  void SetUp() override {
    // No readers, hooks or options file left by an earlier case.
    ChunkDispatch_Clear();
    g_DataFileHooks = kProgramDataFileHooks;
    delete g_pGameINI;
    g_pGameINI = nullptr;
    GameOptions_RegisterChunks();
    Option_Init();
  }
  void TearDown() override {
    Option_Quit();
    g_LangMan.Clear();
    ChunkDispatch_Clear();
    g_GameOptionsHooks = GameOptionsHooks{};
    g_fInAWindow = false;
    g_isVireo = false;
    g_UseNewAudio = false;
    g_SleepMargin = 10;
    g_ErrorSettings = ErrorSettings{};
  }
  // Loads a file of the chunks that write() writes through the second pass.
  bool Load(void (*write)(DataFileWriter&)) {
    DataFileWriter w;
    write(w);
    image = w.Finish();
    return LoadGameData(image.data(), static_cast<int64_t>(image.size()));
  }
  bool LoadOptions(const OptionsRecord& r) {
    static const OptionsRecord* s_record;
    s_record = &r;
    return Load([](DataFileWriter& w) { WriteOptions(w, *s_record); });
  }
  std::vector<uint8_t> image;
};

TEST_F(Options, CurrentFormSetsEveryOptionFromFlagsAndFields) {
  OptionsRecord r;
  r.flags = kOptFullScreen | kOptNewAudio | kOptSizeable | kOptFreeze | kOptAbortErrors | kOptCreationEventOrder |
            kOptFrontTouch;  // keys, cursor and progress flags off
  r.scale = 0;
  r.windowColour = 0x00112233;
  r.colourDepth = 32;
  r.frequency = 75;
  r.vertexSync = 1;
  r.priority = 2;
  static uint32_t s_windowColour;
  g_GameOptionsHooks.windowColour = [](uint32_t c) { s_windowColour = c; };
  ASSERT_TRUE(LoadOptions(r));
  EXPECT_TRUE(option_fullscreen);
  EXPECT_TRUE(g_UseNewAudio);
  EXPECT_TRUE(option_sizeable);
  EXPECT_TRUE(option_freeze);
  EXPECT_TRUE(option_aborterrors);
  EXPECT_TRUE(g_ErrorSettings.abortErrors);  // one flag for the error path
  EXPECT_TRUE(option_CreationEventOrder);
  EXPECT_TRUE(option_use_front_touch);
  EXPECT_FALSE(option_use_rear_touch);
  EXPECT_FALSE(option_showcursor);
  EXPECT_FALSE(option_closeesc);
  EXPECT_FALSE(option_showprogress);
  EXPECT_FALSE(option_use_fast_collision);
  EXPECT_EQ(option_scale, 0);
  EXPECT_EQ(option_windowcolor, 0x00112233u);
  EXPECT_EQ(s_windowColour, 0x00112233u);
  EXPECT_EQ(option_colordepth, 32);
  EXPECT_EQ(option_frequency, 75);
  EXPECT_EQ(option_sync_vertex, 1);
  EXPECT_EQ(option_priority, 2);
}

TEST_F(Options, WindowModeAndGenerationOverrideFlags) {
  OptionsRecord r;
  r.flags = kOptFullScreen;
  g_fInAWindow = true;
  g_isVireo = true;
  ASSERT_TRUE(LoadOptions(r));
  EXPECT_FALSE(option_fullscreen);
  EXPECT_TRUE(option_use_fast_collision);
  EXPECT_TRUE(option_fast_collision_compatibility);
  // A file of version 4 has no creation-order flag.
  test_support::ScopedValue<int> version(g_wadVersion, 4);
  r.flags = kOptCreationEventOrder;
  ASSERT_TRUE(LoadOptions(r));
  EXPECT_FALSE(option_CreationEventOrder);
}

TEST_F(Options, AnotherFormVersionIsIgnored) {
  OptionsRecord r;
  r.formVersion = 3;
  r.flags = kOptFullScreen;
  r.scale = 50;
  r.constants = {{"kept", "1"}};
  option_displayerrors = false;  // "-noerrors" until the options are reset
  Option_Init();
  EXPECT_TRUE(option_displayerrors);
  ASSERT_TRUE(LoadOptions(r));  // the load goes on
  EXPECT_FALSE(option_fullscreen);
  EXPECT_EQ(option_scale, 100);
  EXPECT_EQ(option_const_numb, 0);
}

TEST_F(Options, OlderFormReadsThirtySixFields) {
  OptionsRecord r;
  r.currentForm = false;
  r.olderFields[0] = 1;    // full screen
  r.olderFields[4] = 0;    // show cursor
  r.olderFields[5] = 150;  // scale
  r.olderFields[8] = 0xABCDEF;
  r.olderFields[21] = 3;   // priority
  r.olderFields[28] = 128;  // loading-image alpha
  r.olderFields[32] = 7;   // abort errors: non-zero is true
  r.constants = {{"VersionMajor", "3"}};
  ASSERT_TRUE(LoadOptions(r));
  EXPECT_TRUE(option_fullscreen);
  EXPECT_FALSE(option_showcursor);
  EXPECT_EQ(option_scale, 150);
  EXPECT_EQ(option_windowcolor, 0xABCDEFu);
  EXPECT_EQ(option_priority, 3);
  EXPECT_EQ(option_loadalpha, 128);
  EXPECT_TRUE(option_aborterrors);
  EXPECT_FALSE(option_use_front_touch);
  EXPECT_EQ(g_GameVersionMajor, 3);
  ASSERT_EQ(option_const_numb, 1);
}

TEST_F(Options, ConstantsKeepFileOrderAndSettingsAreApplied) {
  OptionsRecord r;
  r.constants = {{"difficulty", "2"},
                 {"@@SleepMargin", "4"},
                 {"VersionMajor", "12"},
                 {"@@DrawColour", "0x00FF8040"},
                 {"VersionMinor", "34"},
                 {"title", "\"hello\""}};
  g_SleepMargin = 25;  // as "-sleepmargin" left it
  static uint32_t s_initial;
  g_GameOptionsHooks.initialDrawColour = [](uint32_t c) { s_initial = c; };
  g_GameOptionsHooks.drawColour = QXOSL_draw_set_colour;  // as start-up wires it
  ASSERT_TRUE(LoadOptions(r));
  EXPECT_EQ(g_SleepMargin, 4);
  EXPECT_EQ(Draw_Color & 0xFFFFFF, 0xFF8040u);
  EXPECT_EQ(s_initial, 0xFF8040u);
  EXPECT_EQ(g_GameVersionMajor, 12);
  EXPECT_EQ(g_GameVersionMinor, 34);
  const char* names[] = {"difficulty", "VersionMajor", "VersionMinor", "title"};
  const char* values[] = {"2", "12", "34", "\"hello\""};
  ASSERT_EQ(option_const_numb, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(option_const_name[i], names[i]);
    EXPECT_STREQ(option_const_val[i], values[i]);
  }
  // Decimal draw colour.
  r.constants = {{"@@DrawColour", "255"}};
  ASSERT_TRUE(LoadOptions(r));
  EXPECT_EQ(Draw_Color & 0xFFFFFF, 255u);
  EXPECT_EQ(option_const_numb, 0);  // a new load replaces the list
}

TEST_F(Options, ARecordCutShortFailsTheLoadAndChangesNothing) {
  struct Case {
    const char* what;
    void (*write)(DataFileWriter&);
  } cases[] = {
      {"fields cut", [](DataFileWriter& w) {
         w.BeginChunk("OPTN");
         w.S32(-1);
         w.U32(2);
         w.U64(kOptFullScreen);
         w.U32(50);
         w.EndChunk();
       }},
      {"constants past the chunk", [](DataFileWriter& w) {
         OptionsRecord r;
         r.flags = kOptFullScreen;
         r.constants = {{"a", "1"}};
         WriteOptions(w, r);
         // Claims more constants than the chunk holds: rewrite the count.
       }},
      {"constant name outside the image", [](DataFileWriter& w) {
         w.BeginChunk("OPTN");
         w.S32(-1);
         w.U32(2);
         w.U64(kOptFullScreen);
         w.Zeros(60 - 16);  // up to the constant count at +60
         w.U32(1);
         w.U32(0x7FFFFFF0);
         w.U32(0);
         w.EndChunk();
       }},
  };
  for (const Case& c : cases) {
    Option_Init();
    DataFileWriter w;
    c.write(w);
    image = w.Finish();
    if (std::string(c.what) == "constants past the chunk") {
      // The count of constants sits at +60 of the chunk's data (after the
      // 8-byte container header and the 8-byte chunk header).
      uint32_t many = 1000;
      memcpy(&image[8 + 8 + 60], &many, 4);
    }
    EXPECT_FALSE(LoadGameData(image.data(), static_cast<int64_t>(image.size()))) << c.what;
    EXPECT_FALSE(option_fullscreen) << c.what;
    EXPECT_EQ(option_const_numb, 0) << c.what;
  }
}

// ---- languages ----

LanguageTables Tables() {
  LanguageTables t;
  t.ids = {"hello", "bye"};
  t.languages = {{"en", "GB", {"Hello", "Goodbye"}},
                 {"en", "", {"Hi", "Bye"}},
                 {"fr", "FR", {"Bonjour", "Au revoir"}},
                 {"en", "US", {"Howdy", "So long"}},
                 {"de", "AT", {"Servus", "Pfiat di"}},
                 {"de", "CH", {"Gruezi", "Adieu"}}};
  return t;
}

TEST_F(Options, LanguagesLoadFromTheChunk) {
  ASSERT_TRUE(Load([](DataFileWriter& w) { WriteLanguages(w, Tables()); }));
  ASSERT_EQ(g_LangMan.m_languageCount, 6);
  ASSERT_EQ(g_LangMan.m_stringCount, 2);
  EXPECT_STREQ(g_LangMan.m_ids[1], "bye");
  EXPECT_STREQ(g_LangMan.m_languages[2].name, "fr");
  EXPECT_STREQ(g_LangMan.m_languages[2].strings[0], "Bonjour");
  EXPECT_EQ(g_LangMan.m_active, 0);

  struct Case {
    const char* language;
    const char* region;
    int chosen;
  } cases[] = {
      {"en", "US", 3},  // exact
      {"en", "AU", 1},  // the one with an empty region
      {"de", "DE", 4},  // no empty region: the first of the name
      {"es", "ES", 0},  // no such language
      {"fr", "FR", 2},
  };
  for (const Case& c : cases) {
    g_LangMan.m_active = 5;
    g_LangMan.SetActiveLanguage(c.language, c.region);
    EXPECT_EQ(g_LangMan.m_active, c.chosen) << c.language << "-" << c.region;
  }
  g_LangMan.m_active = 2;
  g_LangMan.SetActiveLanguage(nullptr, "FR");
  EXPECT_EQ(g_LangMan.m_active, 2);
  char* language = nullptr;
  char* region = nullptr;
  g_LangMan.GetActiveLanguage(&language, &region);
  EXPECT_STREQ(language, "fr");
  EXPECT_STREQ(region, "FR");
  MEM_FREE(language);
  MEM_FREE(region);
}

// Language tables the chunk holds but memory does not (32 MB of string
// pointers for a 16 MB chunk, 24 MB to spare): the file is refused with the
// reason, as a damaged one is, and the program is not ended by it.
TEST_F(Options, LanguageTablesMemoryCannotHoldRefuseTheFile) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory leaves no address-space cap";
  DataFileWriter w;
  constexpr uint32_t kStrings = 2u << 20;
  w.BeginChunk("LANG");
  w.U32(0);
  w.U32(1);
  w.U32(kStrings);
  for (uint32_t i = 0; i < kStrings; ++i) w.U32(0);  // ids
  w.U32(0);
  w.U32(0);  // the language's name and region
  for (uint32_t i = 0; i < kStrings; ++i) w.U32(0);  // its strings
  w.EndChunk();
  image = w.Finish();
  EXPECT_EQ(RunUnderAddressCap(size_t{24} << 20,
                               [&] {
                                 DataFile_ClearError();
                                 const bool refused = !LoadGameData(image.data(), static_cast<int64_t>(image.size()));
                                 return refused && std::string(DataFile_ErrorReason()) ==
                                                       "Data file error in the data file: out of memory while reading it";
                               }),
            0);
}

TEST_F(Options, EmptyOrDamagedLanguageTables) {
  ASSERT_TRUE(Load([](DataFileWriter& w) {
    LanguageTables t;
    t.ids = {"a"};
    WriteLanguages(w, t);  // no languages
  }));
  EXPECT_EQ(g_LangMan.m_languageCount, 0);
  EXPECT_EQ(g_LangMan.m_active, -1);
  char* language = reinterpret_cast<char*>(1);
  char* region = reinterpret_cast<char*>(1);
  g_LangMan.GetActiveLanguage(&language, &region);
  EXPECT_EQ(language, nullptr);
  EXPECT_EQ(region, nullptr);
  g_LangMan.SetActiveLanguage("en", "GB");  // empty table: nothing
  EXPECT_EQ(g_LangMan.m_active, -1);

  // Counts that claim more than the chunk holds.
  EXPECT_FALSE(Load([](DataFileWriter& w) {
    w.BeginChunk("LANG");
    w.U32(0);
    w.U32(0x10000);
    w.U32(0x10000);
    w.U32(0);
    w.EndChunk();
  }));
  EXPECT_EQ(g_LangMan.m_languageCount, 0);
}

// ---- options.ini ----

TEST_F(Options, BooleansOfOptionsIni) {
  struct Case {
    const char* text;
    bool value;
  } cases[] = {{"True", true}, {"False", false}, {"1", true}, {"0", false},
               {"yes", false}, {"true", false}, {"12", true}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(Option_ParseBool(c.text), c.value) << c.text;
}

TEST_F(Options, PlatformSectionKeepsWhatItDoesNotName) {
  IniFile ini;
  ini.SetText("[Mac]\nDisplayName=Space Goat\nMinorVersion=4\nOrientPortrait=1\nOrientLandscape=False\n"
              "OrientLandscapeFlipped=maybe\nTrace=1\n");
  g_OrientPortraitFlipped = true;
  g_OrientLandscape = true;
  static int s_orientations;
  g_GameOptionsHooks.restrictOrientation = [](bool l, bool p, bool lf, bool pf) {
    s_orientations = l * 1 + p * 2 + lf * 4 + pf * 8;
  };
  g_fVMTrace = false;
  Platform_Setup(&ini);
  EXPECT_STREQ(g_pOptionsDisplayName, "Space Goat");
  EXPECT_EQ(g_pOptionsCopyright, nullptr);
  EXPECT_EQ(g_OptionsMajorVersion, 1);
  EXPECT_EQ(g_OptionsMinorVersion, 4);
  EXPECT_EQ(g_OptionsBuildVersion, 0);
  EXPECT_TRUE(g_OrientPortrait);
  EXPECT_FALSE(g_OrientLandscape);
  EXPECT_FALSE(g_OrientLandscapeFlipped);
  EXPECT_TRUE(g_OrientPortraitFlipped);  // missing: kept
  EXPECT_EQ(s_orientations, 2 + 8);
  EXPECT_TRUE(g_fVMTrace);
  g_fVMTrace = false;
}

TEST_F(Options, OptionsIniBesideTheGameIsApplied) {
  std::string dir = testing::TempDir() + "game_options_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  DataFileWriter w;
  WriteOptions(w, OptionsRecord{});
  ASSERT_TRUE(WriteFile(dir + "/game.ios", w.Finish()));
  std::string ini = "[Mac]\nDisplayName=From The File\nDebug=1\n";
  ASSERT_TRUE(WriteFile(dir + "/options.ini", std::vector<uint8_t>(ini.begin(), ini.end())));
  std::string path = dir + "/game.ios";
  MEM_FREE(g_pGameName);
  g_pGameName = QXStrDup(path.c_str());
  DebugMode = false;
  g_DataFileHooks.applyOptions = GameOptions_ApplyIni;  // as start-up wires it
  testing::internal::CaptureStdout();
  RunnerLoadGame();
  testing::internal::GetCapturedStdout();
  EXPECT_STREQ(g_pOptionsDisplayName, "From The File");
  EXPECT_TRUE(DebugMode);
  FINALIZE_Runner_Form();
  g_DataFileHooks.applyOptions = nullptr;
  delete g_pGameINI;
  g_pGameINI = nullptr;
  SetDebugMode(false);
  std::filesystem::remove_all(dir);
}

}  // namespace
