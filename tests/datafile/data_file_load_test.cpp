// Finding and reading the data file with "options.ini" and the debug file
// beside it, the in-memory image of the link record, a missing game, the
// debug tables with their bounds, the preparation steps and the finaliser.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/link_record.h"
#include "engine/core/memory_manager.h"
#include "engine/data/ini_document.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/data_file_debug.h"
#include "tests/support/scoped_value.h"
#include "tools/datafile/data_file_writer.h"

using datafile::DataFileWriter;

namespace {

// The file routines the program starts with (the hooks are constant-initialised).
const DataFileHooks kProgramDataFileHooks = g_DataFileHooks;

IniFile* g_appliedIni = nullptr;
void ApplyOptions(IniFile* ini) { g_appliedIni = ini; }
int g_noGameCalls = 0;
void NoGame() { ++g_noGameCalls; }
std::string g_message;
void ShowMessage(const char* text) { g_message = text; }

struct LoadFixture : ::testing::Test {
  std::string dir;
  void SetUp() override {
    // Process id and case name keep parallel runs and neighbouring cases out of each other's
    // folders.
    dir = testing::TempDir() + "data_file_load_" + std::to_string(getpid()) + "_" +
          testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    ForgetTheGame();
  }
  void TearDown() override {
    // ForgetTheGame leaves g_pGameINI alone, so the options file is deleted here. Clearing the
    // pointer matters too, because a later case expects it to be null when no "options.ini" was
    // read.
    ForgetTheGame();
    delete g_pGameINI;
    g_pGameINI = nullptr;
    std::filesystem::remove_all(dir);
  }
  // No game named, read or loaded, no hooks and nothing counted.
  static void ForgetTheGame() {
    FINALIZE_Runner_Form();
    MEM_FREE(g_pGameName);
    g_pGameName = nullptr;
    MEM_FREE(g_pOrigName);
    g_pOrigName = nullptr;
    // Assigning the whole struct puts back every hook at once, so a hook set by one case cannot
    // fire in the next.
    g_DataFileHooks = kProgramDataFileHooks;
    g_noGameCalls = 0;
    g_message.clear();
    g_appliedIni = nullptr;
  }
  void SetGameName(const std::string& path) {
    MEM_FREE(g_pGameName);
    // The name must come from MEM_ALLOC because MEM_FREE releases it later. The extra byte holds
    // the terminator that c_str() supplies.
    g_pGameName = static_cast<char*>(MEM_ALLOC(path.size() + 1));
    memcpy(g_pGameName, path.c_str(), path.size() + 1);
  }
  void Write(const std::string& name, const std::string& text) {
    // A failed ASSERT returns from this helper only. The calling case is marked failed but runs
    // on.
    ASSERT_TRUE(datafile::WriteFile(dir + "/" + name, std::vector<uint8_t>(text.begin(), text.end())));
  }
};

std::vector<uint8_t> SmallGame() {
  DataFileWriter w;
  w.BeginChunk("GEN8");
  w.String("game name");
  w.EndChunk();
  return w.Finish();
}


TEST_F(LoadFixture, ReadsTheFileWithOptionsIniBesideIt) {
  auto game = SmallGame();
  ASSERT_TRUE(datafile::WriteFile(dir + "/game.ios", game));
  Write("options.ini", "[Mac]\nkey=7\n");
  SetGameName(dir + "/game.ios");
  g_DataFileHooks.applyOptions = ApplyOptions;
  testing::internal::CaptureStdout();
  RunnerLoadGame();
  // The captured output is collected before the first ASSERT. A failing ASSERT would leave the
  // case with the capture still open, and the next CaptureStdout would then abort.
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_NE(g_pGameFileBuffer, nullptr);
  EXPECT_EQ(g_GameFileLength, static_cast<int64_t>(game.size()));
  // Two sizes are kept: the length counts the file's own bytes and the size is 128 more. Bounds on
  // the data have to use the length.
  EXPECT_EQ(g_GameFileSize, static_cast<int64_t>(game.size()) + 128);
  EXPECT_EQ(memcmp(g_pGameFileBuffer, game.data(), game.size()), 0);
  EXPECT_STREQ(g_pGameFileName, (dir + "/game.ios").c_str());
  // The two names are compared as text, not as pointers, since ForgetTheGame frees each of them
  // separately.
  EXPECT_STREQ(g_pOrigName, g_pGameName);
  ASSERT_NE(g_pGameINI, nullptr);
  EXPECT_EQ(g_appliedIni, g_pGameINI);
  EXPECT_EQ(g_pGameINI->ReadInt("Mac", "key", 0), 7);
  EXPECT_NE(out.find("Checking if INIFile exists at " + dir + "/options.ini\n"), std::string::npos);
  EXPECT_NE(out.find("IFF wad found\n"), std::string::npos);
  EXPECT_NE(out.find("Loaded File " + dir + "/game.ios(" + std::to_string(game.size()) + ")\n"),
            std::string::npos);
  EXPECT_TRUE(GetResolution(g_pGameFileBuffer, g_GameFileLength));
}

TEST_F(LoadFixture, NameWithoutSeparatorGetsNoOptionsIni) {
  auto game = SmallGame();
  ASSERT_TRUE(datafile::WriteFile(dir + "/game", game));
  std::string here = std::filesystem::current_path();
  // The bare name "game" resolves only from inside the folder. It also puts "options.ini" in the
  // current folder, so a null g_pGameINI shows that the file was not looked for, not that it was
  // absent. The old folder is restored before the checks because the setting is process-wide.
  std::filesystem::current_path(dir);
  Write("options.ini", "[Mac]\nkey=7\n");
  SetGameName("game");
  testing::internal::CaptureStdout();
  RunnerLoadGame();
  std::string out = testing::internal::GetCapturedStdout();
  std::filesystem::current_path(here);
  EXPECT_NE(g_pGameFileBuffer, nullptr);
  EXPECT_EQ(g_pGameINI, nullptr);
  EXPECT_EQ(out.find("Checking if INIFile"), std::string::npos);
  EXPECT_EQ(g_pDebugFile, nullptr);  // no "." either: no debug file
}

TEST_F(LoadFixture, MissingFileShowsTheMessageAndEndsTheGame) {
  SetGameName(dir + "/absent.ios");
  g_DataFileHooks.noGame = NoGame;
  g_DataFileHooks.showMessage = ShowMessage;
  testing::internal::CaptureStdout();
  RunnerLoadGame();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(g_pGameFileBuffer, nullptr);
  EXPECT_EQ(g_noGameCalls, 1);
  EXPECT_EQ(g_message, "Unable to find game!!: " + dir + "/absent.ios");
  EXPECT_NE(out.find("FAILED to load File " + dir + "/absent.ios\n"), std::string::npos);
  // With no image in memory the next stage answers false.
  EXPECT_FALSE(RunnerLoadWad());
}

TEST_F(LoadFixture, NoGameNameReadsNothing) {
  g_DataFileHooks.noGame = NoGame;
  RunnerLoadGame();
  EXPECT_EQ(g_noGameCalls, 1);
  EXPECT_EQ(g_pGameFileBuffer, nullptr);
  EXPECT_EQ(g_pGameFileName, nullptr);
}

// Game code linked into the program that carries its data file in memory.
std::vector<uint8_t> g_linked;
void LinkedImage(SLLVMVars* record) {
  record->pWAD = g_linked.data();
  // The record holds a bare pointer into g_linked, so the vector must not be resized while the
  // image is in use.
  record->nWADFileLength = static_cast<uint32_t>(g_linked.size());
}

TEST_F(LoadFixture, LinkRecordImageIsUsedInPlaceAndNotFreed) {
  g_linked = SmallGame();
  test_support::ScopedValue<void (*)(SLLVMVars*)> code(g_pInitLLVM, LinkedImage);
  RunnerLoadGame();
  EXPECT_EQ(g_pGameFileBuffer, g_linked.data());
  EXPECT_EQ(g_GameFileLength, static_cast<int64_t>(g_linked.size()));
  FINALIZE_Runner_Form();  // must not free the program's own image
  EXPECT_EQ(g_pGameFileBuffer, nullptr);
  // ScopedValue restores only the function pointer. The record is global and would carry the
  // image's address into later cases.
  g_pLLVMVars->pWAD = nullptr;
  g_pLLVMVars->nWADFileLength = 0;
}

// A debug file with one instance name, one script source and one debug
// record, plus a table entry of each kind pointing outside the file.
std::vector<uint8_t> DebugFile() {
  DataFileWriter w;
  w.BeginChunk("INST");
  w.U32(2);
  w.String("inst_a");
  w.U32(0xFFFFFF);
  w.EndChunk();
  w.BeginChunk("SCPT");
  w.U32(2);
  // The slot is entry 0 of the table. PatchHere fills it with the position reached after the whole
  // table, where the record stands, and that record in turn holds the offset of the text.
  uint32_t slot = w.Reserve32();
  w.U32(0);
  w.PatchHere(slot);
  w.String("x = 1;");
  w.EndChunk();
  w.BeginChunk("DBGI");
  w.U32(2);
  uint32_t rec = w.Reserve32();
  // This offset lies so near the top of 32 bits that adding 16 wraps to 0, so a check on a 32-bit
  // sum could take it for a small offset.
  w.U32(0xFFFFFFF0u);
  w.PatchHere(rec);
  w.U32(4);
  w.EndChunk();
  w.Chunk("ZZZZ", "ignored", 7);
  return w.Finish();
}

TEST_F(LoadFixture, DebugFileBesideTheGameGivesBoundedTables) {
  ASSERT_TRUE(datafile::WriteFile(dir + "/game.ios", SmallGame()));
  ASSERT_TRUE(datafile::WriteFile(dir + "/game.qxdebug", DebugFile()));
  SetGameName(dir + "/game.ios");
  RunnerLoadGame();
  ASSERT_NE(g_pDebugFile, nullptr);
  EXPECT_EQ(g_DebugInstNameCount, 2u);
  EXPECT_STREQ(DebugInstName(0), "inst_a");
  EXPECT_EQ(DebugInstName(1), nullptr);  // offset outside the file
  EXPECT_EQ(DebugInstName(2), nullptr);  // not below the count
  EXPECT_STREQ(DebugScript_Source(0), "x = 1;");
  EXPECT_EQ(DebugScript_Source(1), nullptr);  // offset 0: none
  uint32_t available = 0;
  const uint8_t* record = DebugInfo_Record(0, &available);
  ASSERT_NE(record, nullptr);
  uint32_t first;
  memcpy(&first, record, 4);
  EXPECT_EQ(first, 4u);
  // The bytes available run to the end of the file, not to the end of the record or its chunk.
  EXPECT_EQ(record + available, g_pDebugFile + g_DebugFileSize);
  EXPECT_EQ(DebugInfo_Record(1, &available), nullptr);
  FINALIZE_Runner_Form();
  EXPECT_EQ(g_pDebugFile, nullptr);
  EXPECT_EQ(DebugInstName(0), nullptr);
}

// The debug file's name comes from the file name's extension: a file name
// without a "." has none, even in a folder whose name has one.
TEST_F(LoadFixture, FileNameWithoutADotGetsNoDebugFileInADottedFolder) {
  std::filesystem::create_directories(dir + "/with.dot");
  ASSERT_TRUE(datafile::WriteFile(dir + "/with.dot/game", SmallGame()));
  // This is the name that results if the path is cut at its last ".", inside the folder's name.
  // The file exists so that such a cut would load it and fail the case.
  ASSERT_TRUE(datafile::WriteFile(dir + "/with.qxdebug", DebugFile()));
  SetGameName(dir + "/with.dot/game");
  RunnerLoadGame();
  ASSERT_NE(g_pGameFileBuffer, nullptr);
  EXPECT_EQ(g_pDebugFile, nullptr);
}

TEST_F(LoadFixture, DebugFileWithBrokenFrameOrTableIsDropped) {
  auto bad = DebugFile();
  bad[4] ^= 1;  // length field off by one
  // The buffer is handed over to DebugFile_Take, so it comes from the engine's allocator and is
  // not freed here.
  auto* copy = static_cast<uint8_t*>(MEM_ALLOC(bad.size()));
  memcpy(copy, bad.data(), bad.size());
  DebugFile_Take(copy, static_cast<int64_t>(bad.size()));
  EXPECT_EQ(g_pDebugFile, nullptr);

  DataFileWriter w;
  w.BeginChunk("INST");
  // A hundred entries of 4 bytes need 400 bytes, and only 4 follow the count.
  w.U32(100);  // more names than the chunk holds
  w.U32(0);
  w.EndChunk();
  auto file = w.Finish();
  EXPECT_FALSE(LoadDebugInfo(file.data(), static_cast<int64_t>(file.size())));
  EXPECT_EQ(g_DebugInstNameCount, 0u);
  EXPECT_EQ(DebugInstName(0), nullptr);
}

// Each step appends its own number, so the vector shows both the order and which steps were left
// out.
std::vector<int> g_steps;
bool StepOk0() { g_steps.push_back(0); return true; }
bool StepFails2() { g_steps.push_back(2); return false; }
bool StepOk4() { g_steps.push_back(4); return true; }
bool AudioFails() { g_steps.push_back(7); return false; }

TEST(DataFilePrepare, StepsRunInOrderAndTheFirstFailureShowsItsMessage) {
  g_DataFileHooks.showMessage = ShowMessage;
  PrepareGame_SetStep(kPrepareExtensions, StepOk0);
  PrepareGame_SetStep(kPrepareObjects, StepOk4);
  PrepareGame_SetStep(kPrepareAudio, AudioFails);
  EXPECT_TRUE(PrepareGame());  // the audio step's result is not tested
  // Steps with no function set are passed over without failing the preparation, which leaves 0, 4
  // and 7.
  EXPECT_EQ(g_steps, (std::vector<int>{0, 4, 7}));
  g_steps.clear();
  // The earlier steps stay registered, so the failure at 2 is what keeps 4 and 7 from running.
  PrepareGame_SetStep(kPrepareScripts, StepFails2);
  EXPECT_FALSE(PrepareGame());
  EXPECT_EQ(g_steps, (std::vector<int>{0, 2}));
  EXPECT_EQ(g_message, "Failed to compile the scripts.");
}

}  // namespace
