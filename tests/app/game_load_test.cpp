// game_load_test.cpp -- the test game's data file through both chunk passes
// with its compiled code bound through the link record: every record is
// found, scripts run with arguments and stack traces, and broken files and
// link records are reported instead of followed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/app/startup.h"
#include "engine/builtins/variables_registration.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/code_entry.h"
#include "engine/core/collector.h"
#include "engine/core/compiled_calls.h"
#include "engine/core/constants.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/global_variables.h"
#include "engine/core/link_record.h"
#include "engine/core/ref_array.h"
#include "engine/core/script.h"
#include "engine/core/variable_names.h"
#include "engine/datafile/code_chunk.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/game_options.h"
#include "engine/datafile/languages.h"
#include "engine/datafile/string_chunk.h"
#include "engine/datafile/variable_chunk.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/surface.h"
#include "engine/object/path.h"
#include "engine/object/timeline.h"
#include "engine/vm/vm.h"
#include "engine/core/launch_options.h"
#include "engine/room/room_registry.h"
#include "tests/app/test_game.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/room_writer.h"
#include "tools/datafile/variable_writer.h"
#include "tools/datafile/bytecode_game.h"
#include "tools/datafile/test_game_file.h"
#include "tests/app/fresh_shell.h"

namespace {

using datafile::BuildTestGameFile;
using datafile::TestGameFault;

uint32_t WordAt(const std::vector<uint8_t>& image, uint32_t offset) {
  uint32_t v;
  memcpy(&v, image.data() + offset, 4);
  return v;
}

class GameLoad : public testing::Test {
 protected:
  void SetUp() override {
    // No linked game, slots or variable names, as in a new process.
    shell_test::FreshShell();
    FINALIZE_Variable_Main();
    FINALIZE_Code_Function();  // the test game's built-ins take the first rows
    file_ = BuildTestGameFile();
  }
  // The scripts' names lie in the image, which goes with the case.
  void TearDown() override {
    FINALIZE_Script_Main();
    FINALIZE_Code_Constant();  // the file's constants go with it, as with a process that ends
  }
  datafile::TestGameFile file_;
};

TEST_F(GameLoad, BothPassesFindEveryRecord) {
  test_game::Install();
  ASSERT_TRUE(test_game::Load(file_.bytes));

  // Header.
  EXPECT_EQ(g_wadVersion, 15);
  EXPECT_EQ(Game_Id, 4242);
  EXPECT_TRUE(g_isVireo);
  EXPECT_TRUE(g_subFunctionsOption);
  EXPECT_EQ(g_InitialScreenSizeX, 640);
  EXPECT_EQ(g_InitialScreenSizeY, 360);
  // The application surface starts at the window's size; second-generation
  // data gets its default camera before the rooms are read.
  EXPECT_EQ(g_ApplicationWidth, 640);
  EXPECT_EQ(g_ApplicationHeight, 360);
  EXPECT_EQ(g_DefaultCameraID, 0);
  EXPECT_NE(g_CM.GetCamera(g_DefaultCameraID), nullptr);
  EXPECT_EQ(g_RoomOrderCount, 1u);
  EXPECT_FLOAT_EQ(static_cast<float>(g_WadGameSpeed), 60.0f);
  ASSERT_NE(g_pGameProjectName, nullptr);
  EXPECT_STREQ(g_pGameProjectName, "test");

  // Code table and strings.
  ASSERT_EQ(g_CodeRecordCount, 4u);
  EXPECT_STREQ(g_pCodeRecords[datafile::kCodeOuter].name, "osl_Script_outer");
  EXPECT_EQ(g_pCodeRecords[datafile::kCodeAdd].length, 16u);
  EXPECT_EQ(g_pCodeRecords[datafile::kCodeAdd].argumentWord & 0x1FFF, 2);
  bool found = false;
  for (uint32_t i = 0; i < g_QXStringCount; ++i) found = found || strcmp(String_Get(i), "osl_Script_fail") == 0;
  EXPECT_TRUE(found);

  // Variables: counts, slots and both occurrences patched with the id.
  EXPECT_EQ(g_nGlobalVariables, 1);
  int scoreId = Code_Variable_Find_Set("score", VARIABLE_SCOPE_NO_SLOT, VARIABLE_SCOPE_NO_SLOT);
  EXPECT_EQ(scoreId, 100000);
  uint32_t add = file_.bytecodeAt[datafile::kCodeAdd];
  EXPECT_EQ(WordAt(file_.bytes, add + 4) & 0x0FFFFFFF, 100000u & 0x0FFFFFFF);
  EXPECT_EQ(WordAt(file_.bytes, add + 12) & 0x0FFFFFFF, 100000u & 0x0FFFFFFF);

  // Functions: the call of "fail" carries the script's function id.
  EXPECT_EQ(WordAt(file_.bytes, file_.bytecodeAt[datafile::kCodeOuter] + 4), 100000u + 1);

  // Scripts, their binding and the empty slot.
  EXPECT_EQ(Script_Number(), 4);
  EXPECT_EQ(Script_Find("outer"), 3);
  EXPECT_FALSE(Script_Exists(2));
  EXPECT_STREQ(Script_Name(2), "<undefined>");
  EXPECT_EQ(Script_Data(0)->m_pFunc->pName, std::string("osl_Script_add"));

  // The global initialisation entry ran once; the link record is bound.
  EXPECT_EQ(test_game::g_worldCreateRuns, 1);
  EXPECT_EQ(g_numGlobalScripts, 1u);
  EXPECT_EQ(test_game::g_FUNC_test_sum.index, 0);
  EXPECT_EQ(test_game::g_FUNC_test_raise.index, 1);
  EXPECT_EQ(test_game::g_VAR_score.id, 100000 + 0);
  EXPECT_GE(test_game::g_VAR_plain.id, 100000);
  EXPECT_STREQ(Variable_GetName(test_game::g_VAR_plain.id), "plain");
  EXPECT_NE(g_pGlobal, nullptr);

  // Options, with the game's constants joined to the named constants.
  EXPECT_TRUE(option_interpolate);
  EXPECT_EQ(option_scale, 150);
  ASSERT_EQ(option_const_numb, 2);
  EXPECT_STREQ(option_const_name[0], "MAX_SHEEP");
  RValue maxSheep;
  ASSERT_TRUE(Code_Constant_Find("MAX_SHEEP", &maxSheep));
  EXPECT_EQ(REAL_RValue_Ex(&maxSheep), 3.0);

  // Languages: both tables, in id order.
  ASSERT_EQ(g_LangMan.m_languageCount, 2);
  ASSERT_EQ(g_LangMan.m_stringCount, 2);
  EXPECT_STREQ(g_LangMan.m_ids[1], "farewell");
  EXPECT_STREQ(g_LangMan.m_languages[1].name, "fr");
  EXPECT_STREQ(g_LangMan.m_languages[1].strings[0], "Bonjour");

  // The timeline, its moments in step order.
  int intro = TimeLine_Find("tl_intro");
  ASSERT_EQ(intro, 0);
  CTimeLine* timeline = TimeLine_Data(intro);
  ASSERT_NE(timeline, nullptr);
  ASSERT_EQ(timeline->GetCount(), 2);
  EXPECT_EQ(timeline->GetStep(0), 10);
  EXPECT_EQ(timeline->GetStep(1), 30);
  EXPECT_EQ(timeline->Find(30), 1);
}

// The header's fields by file version, through both passes: the window
// from version 8, the display name from 10 (for editor generations 2 and
// 3), the classification mask from 12, the debugger port from 14, the room
// order at its version's place (after the Steam id from 13, left 0 here: an
// id starts the store client), and "-inawindow" taking full screen away.
TEST_F(GameLoad, HeaderFieldsFollowTheFileVersion) {
  struct Case {
    uint8_t version;
    bool inAWindow;
  };
  const Case cases[] = {{7, false},  {8, false},  {9, false},  {10, false}, {11, false},
                        {12, false}, {13, false}, {14, false}, {15, false}, {15, true}};
  test_game::Install();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << int{c.version} << (c.inAWindow ? " -inawindow" : ""));
    // What a header that does not hold a field leaves as it was.
    g_InitialScreenSizeX = 800;
    g_InitialScreenSizeY = 480;
    g_InitialScreenFlags = 2;
    g_IDE_Version = 3;
    QXStrReplace(&g_pGameDisplayName, "Default");
    g_DebuggerServerPort = 6502;
    g_fInAWindow = c.inAWindow;

    datafile::DataFileWriter w;
    datafile::HeaderSpec header;
    header.version = c.version;
    header.majorVersion = 1;
    header.width = 320;
    header.height = 200;
    header.screenFlags = 0x1 | 0x20 | 0x400;  // full screen, cursor, editor generation 2
    header.displayName = "Shown";
    header.classifications = 0x5;
    header.debuggerPort = 7000;
    header.roomOrder = {0};  // below version 8 the count is where the major version goes
    datafile::WriteHeaderChunk(w, header);
    datafile::RoomRecord a, b;
    a.name = "rm_a";
    b.name = "rm_b";
    datafile::WriteRoomChunk(w, {a, b});
    std::vector<uint8_t> image = w.Finish();
    const int64_t length = static_cast<int64_t>(image.size());
    ASSERT_TRUE(GetResolution(image.data(), length));
    ASSERT_TRUE(LoadGameData(image.data(), length));

    const bool window = c.version >= 8;
    EXPECT_EQ(g_wadVersion, c.version);
    EXPECT_FALSE(g_isVireo);
    EXPECT_EQ(g_subFunctionsOption, c.version > 14);
    EXPECT_EQ(g_InitialScreenSizeX, window ? 320 : 800);
    EXPECT_EQ(g_InitialScreenSizeY, window ? 200 : 480);
    EXPECT_EQ(g_InitialScreenFlags, !window ? 2 : c.inAWindow ? 0x420 : 0x421);
    EXPECT_EQ(g_IDE_Version, window ? 2 : 3);
    EXPECT_STREQ(g_pGameDisplayName, c.version >= 10 ? "Shown" : "Default");
    EXPECT_EQ(g_FunctionClassifications, c.version >= 12 ? 0x5u : ~0ull);
    EXPECT_EQ(g_DebuggerServerPort, c.version >= 14 ? 7000 : 6502);
    EXPECT_EQ(g_RoomOrderCount, 1u);
    EXPECT_EQ(Room_First(), 0);
    EXPECT_EQ(Room_Next(0), -1);
    Room_Free();
  }
  g_fInAWindow = false;
}

// A variable chunk shorter than 32 bytes is read for what it holds: the
// older form's one record (12 bytes) patches its occurrence, which a game
// cannot run without; the current form's counts alone size the tables.
TEST_F(GameLoad, AShortVariableChunkIsReadForWhatItHolds) {
  test_game::Install();
  for (uint8_t version : {14, 15}) {
    SCOPED_TRACE(testing::Message() << "version " << int{version});
    const bool newForm = version > 14;
    datafile::DataFileWriter w;
    datafile::HeaderSpec header;
    header.version = version;
    header.majorVersion = 1;
    datafile::WriteHeaderChunk(w, header);
    // An instruction with its operand, the word a variable reference patches.
    std::vector<uint32_t> at = datafile::WriteCodeChunk(w, {{"code", {0x40000000u, 0u}}}, newForm);
    datafile::VariableChunkSpec variables;
    variables.globals = 3;
    if (!newForm) variables.variables = {{"x", -1, 0, 1, at[0]}};
    datafile::WriteVariableChunk(w, variables, newForm);
    std::vector<uint8_t> image = w.Finish();
    ASSERT_TRUE(GetResolution(image.data(), static_cast<int64_t>(image.size()))) << DataFile_ErrorReason();
    if (newForm) {
      EXPECT_EQ(g_nGlobalVariables, 3);
    } else {
      EXPECT_EQ(WordAt(image, at[0] + 4) & 0x0FFFFFFFu,
                static_cast<uint32_t>(Code_Variable_Find("x")) & 0x0FFFFFFFu);
    }
  }
}

// The loader's finaliser, as the shutdown runs it, frees the paths and the
// timelines read with the game.
TEST_F(GameLoad, TheLoadersFinaliserFreesThePathsAndTimelines) {
  test_game::Install();
  ASSERT_TRUE(test_game::Load(file_.bytes));
  ASSERT_GT(TimeLine_Number(), 0);
  Path_Add();
  ASSERT_GT(Path_Number(), 0);
  FINALIZE_Runner_Form();
  EXPECT_EQ(TimeLine_Number(), 0);
  EXPECT_EQ(Path_Number(), 0);
}

TEST_F(GameLoad, CompiledScriptRunsWithArgumentsAndReturnsItsResult) {
  test_game::Install();
  ASSERT_TRUE(test_game::Load(file_.bytes));
  RValue cells[3];
  RValue_SetReal(&cells[0], 2);
  RValue_SetReal(&cells[1], 3.5);
  QXCreateString(&cells[2], "4");
  DynamicArrayOfRValue args{3, cells};
  RValue result;
  RValue_SetUndefined(&result);
  ASSERT_TRUE(Script_Perform(Script_Find("add"), nullptr, nullptr, 3, &result, &args));
  EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
  EXPECT_DOUBLE_EQ(result.val, 9.5);
  // The built-in saw an undefined result and itself as the running built-in.
  EXPECT_EQ(test_game::g_sumResultKindOnEntry, VALUE_UNDEFINED);
  EXPECT_STREQ(test_game::g_sumRunningName, "test_sum");
  EXPECT_EQ(g_pFunction, nullptr);
  // The call ends the arguments and leaves the call stack as it was.
  for (RValue& cell : cells) EXPECT_EQ(RValue_Kind(&cell), VALUE_UNDEFINED);
  EXPECT_EQ(SQXStackTrace::s_pStart, nullptr);
  EXPECT_FALSE(Script_Perform(2, nullptr, nullptr, 0, &result, nullptr));
}

// v = add(v, 3.5, "4") from compiled code: the script reads its first
// argument as it was, not as the number 0 the result starts from.
TEST_F(GameLoad, CompiledScriptCalledWithItsResultAsAnArgumentReadsItsValue) {
  test_game::Install();
  ASSERT_TRUE(test_game::Load(file_.bytes));
  QXRValue v = 2.0, b = 3.5, c = "4";
  QXRValue* args[] = {&v, &b, &c};
  QXOSL_CallScriptFunction(nullptr, nullptr, v, 3, Script_Find("add"), args);
  EXPECT_EQ(RValue_Kind(&v), VALUE_REAL);
  EXPECT_DOUBLE_EQ(v.val, 9.5);
  ASSERT_EQ(RValue_Kind(&c), VALUE_STRING);
  EXPECT_STREQ(c.pRefString->m_thing, "4");
}

TEST_F(GameLoad, ErrorInsideCompiledScriptReportsTheCallChain) {
  test_game::Install();
  ASSERT_TRUE(test_game::Load(file_.bytes));
  RValue result;
  RValue_SetUndefined(&result);
  EXPECT_EXIT(Script_Perform(Script_Find("outer"), nullptr, nullptr, 0, &result, nullptr), testing::ExitedWithCode(1),
              "test_raise was called[^#]*#+[^c]*called from - osl_Script_fail \\(line 7\\)[\r\n]+"
              "called from - osl_Script_outer \\(line 2\\)");
}

// A name the engine does not have is bound silently to index -1; a call
// through that index is a script error, never a call.
TEST_F(GameLoad, UnresolvedBuiltInKeepsIndexMinusOneSilentlyAndIsNeverCalled) {
  test_game::Install({4, "no_such_builtin"});
  testing::internal::CaptureStdout();
  EXPECT_TRUE(test_game::Load(file_.bytes));
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed.find("no_such_builtin"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("Link record"), std::string::npos) << printed;
  EXPECT_GE(test_game::g_FUNC_test_sum.index, 0);
  QXRValue result;
  EXPECT_EXIT(QXOSL_CallLegacyFunction(nullptr, nullptr, result, 0, -1, nullptr), testing::ExitedWithCode(1),
              "not registered \\(function index -1\\)");
}

const LinkedGameIdentity kTestGame = {4242, "test"};
const LinkedGameIdentity kOtherId = {4243, "test"};
const LinkedGameIdentity kOtherProject = {4242, "tuin"};

struct Binding {
  const char* what;
  test_game::Options options;
  const char* renamed;  // a code entry whose name the file changes (one letter)
  bool bound;
};

void PrintTo(const Binding& b, std::ostream* out) { *out << b.what; }

class LinkBinding : public GameLoad, public testing::WithParamInterface<Binding> {};

// The compiled functions run only for the data file they were built from:
// its header names the registered game, and entry n is named as row n. For
// any other file no row is bound and no record applied; its entries keep
// their bytecode for the interpreter.
TEST_P(LinkBinding, TheRecordIsBoundOnlyToTheFileItWasBuiltFrom) {
  const Binding& b = GetParam();
  test_game::Install(b.options);
  if (b.renamed) {
    std::string name = b.renamed;
    auto at = std::search(file_.bytes.begin(), file_.bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, file_.bytes.end());
    at[static_cast<long>(name.size()) - 1] = 'X';
  }
  testing::internal::CaptureStdout();
  EXPECT_TRUE(test_game::Load(file_.bytes));
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(g_fQXC, b.bound);
  EXPECT_EQ(printed.find("is not the one the compiled code was built from") == std::string::npos, b.bound) << printed;
  CScript* add = Script_Data(Script_Find("add"));
  ASSERT_NE(add, nullptr);
  if (b.bound) {
    ASSERT_NE(add->m_pFunc, nullptr);
    EXPECT_STREQ(add->m_pFunc->pName, "osl_Script_add");
    EXPECT_EQ(test_game::g_worldCreateRuns, 1);
    EXPECT_EQ(test_game::g_VAR_score.id, 100000);
    EXPECT_GE(test_game::g_VAR_plain.id, 100000);
  } else {
    EXPECT_EQ(add->m_pFunc, nullptr);
    ASSERT_NE(add->m_pCode, nullptr);
    ASSERT_NE(add->m_pCode->m_pVM, nullptr);
    EXPECT_EQ(add->m_pCode->m_pFunc, nullptr);
    EXPECT_EQ(test_game::g_worldCreateRuns, 0);
    // The record's variables keep what the game wrote.
    EXPECT_EQ(test_game::g_VAR_score.id, 0);
    EXPECT_EQ(test_game::g_VAR_plain.id, -1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LinkBinding,
    testing::Values(Binding{"EveryEntryNamedAsItsRow", {}, nullptr, true},
                    Binding{"TheHeaderNamesTheRegisteredGame", {4, nullptr, &kTestGame}, nullptr, true},
                    Binding{"AnotherGameId", {4, nullptr, &kOtherId}, nullptr, false},
                    Binding{"AnotherProjectName", {4, nullptr, &kOtherProject}, nullptr, false},
                    Binding{"FewerRowsThanEntries", {2, nullptr}, nullptr, false},
                    Binding{"AnEntryRenamed", {}, "osl_Script_fail", false}),
    [](const testing::TestParamInfo<Binding>& info) { return std::string(info.param.what); });

// Sets the bytecode length of code entry n to 0.
void DropBytecode(std::vector<uint8_t>& image, uint32_t entry) {
  for (size_t pos = 8; pos + 8 <= image.size(); pos += 8 + WordAt(image, static_cast<uint32_t>(pos + 4))) {
    if (memcmp(image.data() + pos, "CODE", 4) != 0) continue;
    uint32_t record = WordAt(image, static_cast<uint32_t>(pos + 12 + 4 * entry));
    uint32_t zero = 0;
    memcpy(image.data() + record + 4, &zero, 4);
    return;
  }
  ADD_FAILURE() << "no code chunk";
}

// Another game's file under the test game's record: its variable chunk's
// slots stay as it wrote them, and its scripts run their bytecode.
TEST_F(GameLoad, AnotherGamesFileKeepsItsSlotsAndRunsItsBytecode) {
  test_game::Install();
  // As start-up does: the file names x, room and id; bytecode runs in the
  // interpreter.
  INITIALIZE_Variable_BuiltIn();
  VM::Init();
  VM_Install();
  VM_InstallExceptionHooks();
  std::vector<uint8_t> image = datafile::BuildBytecodeGame();
  ASSERT_TRUE(test_game::Load(image));
  EXPECT_FALSE(g_fQXC);
  EXPECT_EQ(g_nGlobalVariables, 5);
  ASSERT_GE(g_VariableGlobalNames.count, 5);
  EXPECT_STREQ(g_VariableGlobalNames.items[2], "appels");
  ASSERT_GE(g_VariableInstanceNames.count, 1);
  EXPECT_STREQ(g_VariableInstanceNames.items[0], "radius");
  EXPECT_EQ(test_game::g_VAR_score.id, 0);
  // scr_tally: global.score += scr_grow(global.steps), scr_grow(a) = 2a + 1,
  // both in the interpreter (score is slot 0, steps slot 1).
  RValue value;
  RValue_SetReal(&value, 1);
  Variable_Global_SetVar(100000, ARRAY_INDEX_NONE, &value);
  RValue_SetReal(&value, 3);
  Variable_Global_SetVar(100001, ARRAY_INDEX_NONE, &value);
  RValue result;
  RValue_SetUndefined(&result);
  ASSERT_TRUE(Script_Perform(Script_Find("scr_tally"), nullptr, nullptr, 0, &result, nullptr));
  EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
  EXPECT_DOUBLE_EQ(REAL_RValue_Ex(&result), 8.0);
  FREE_RValue(&result);
  g_CodeHooks = CodeHooks{};
}

// A code entry without bytecode in a file the compiled code is not bound to
// has nothing to run: the load refuses the file, naming the entry.
TEST_F(GameLoad, AnEntryWithNeitherItsRowNorBytecodeRefusesTheFile) {
  test_game::Install();
  INITIALIZE_Variable_BuiltIn();
  std::vector<uint8_t> image = datafile::BuildBytecodeGame();
  DropBytecode(image, 4);
  DataFile_ClearError();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(test_game::Load(image));
  testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string(DataFile_ErrorReason()).find("the code entry osl_Object_obj_controller_Step_0 (4) has no bytecode"),
            std::string::npos)
      << DataFile_ErrorReason();
}

struct BrokenFile {
  TestGameFault fault;
  const char* message;
};

// The shell as a new process has it: consoles that print, no linked game.
class BrokenGameLoad : public testing::TestWithParam<BrokenFile> {
 protected:
  void SetUp() override {
    shell_test::FreshShell();
    FINALIZE_Variable_Main();
    FINALIZE_Code_Function();
  }
  void TearDown() override {
    FINALIZE_Script_Main();
    FINALIZE_Code_Constant();  // the file's constants go with it, as with a process that ends
  }
};

TEST_P(BrokenGameLoad, BrokenOccurrenceChainFailsTheLoadNamingChunkAndOffset) {
  test_game::Install();
  datafile::TestGameFile file = BuildTestGameFile(GetParam().fault);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(test_game::Load(file.bytes));
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find(GetParam().message), std::string::npos) << printed;
  EXPECT_NE(printed.find("at offset"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenGameLoad,
    testing::Values(BrokenFile{TestGameFault::FunctionChainLoops, "chunk FUNC: occurrence chain of fail loops"},
                    BrokenFile{TestGameFault::VariableChainLeavesFile,
                               "chunk VARI: occurrence chain of score leaves the file"}));

// The scripts' names lie in the case's image: they go with it.
struct GameLoadLookups : testing::Test {
  void TearDown() override {
    FINALIZE_Script_Main();
    FINALIZE_Code_Constant();  // the file's constants go with it, as with a process that ends
  }
};

TEST_F(GameLoadLookups, CompiledScriptsWithoutCodeEntriesAreSkipped) {
  datafile::TestGameFile file = BuildTestGameFile();
  test_game::Install();
  ASSERT_TRUE(test_game::Load(file.bytes));
  // Compiled scripts carry no code entry, and slot 2 is empty.
  EXPECT_EQ(Script_FindCompileIndex(datafile::kCodeAdd), nullptr);
  EXPECT_EQ(Script_Find_Parent("add"), nullptr);
  EXPECT_EQ(Script_Find_Parent("missing"), nullptr);
}

TEST(GameLoadOpcodes, OldComparisonBecomesTheComparisonWithItsKind) {
  struct Case {
    uint32_t old;
    uint32_t now;
  };
  for (Case c : {Case{0x13000000u, 0x15000300u}, Case{0x10000000u, 0x14000000u}, Case{0x41000000u, 0x45000000u},
                 Case{0x1F0000FFu, 0x1F0000FFu}}) {
    EXPECT_EQ(RewriteOldCodeInstruction(c.old), c.now) << std::hex << c.old;
  }
}

}  // namespace
