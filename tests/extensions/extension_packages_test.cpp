// extension_packages_test.cpp -- extension packages written into a data
// file, loaded and prepared through the start-up's readers and hooks, their
// functions bound in the tiny test library and called by script id.
#include "engine/extensions/extension_packages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/game_chunks.h"
#include "engine/app/wiring.h"
#include "engine/app/room_switch.h"
#include "engine/app/startup.h"
#include "engine/builtins/external_call_library.h"
#include "engine/core/compiled_calls.h"
#include "engine/core/constants.h"
#include "engine/data/stream.h"
#include "engine/core/function_table.h"
#include "engine/core/link_record.h"
#include "engine/core/script.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "support/script_errors.h"
#include "tools/datafile/extn_writer.h"

namespace fs = std::filesystem;

namespace {

// Each test builds packages in memory, writes them as a data file, loads that and lets
// Extension_Prepare bind the functions, after which calls go by script id. Loading must come
// before preparing, and preparing before any call or start function. Results are preset to -99,
// which separates a call that wrote nothing from one that answered 0. The counter here records
// runs of a script that stands in for a library start function.
int g_scriptRuns = 0;
// Counts a run only when the caller passes one non-null instance as both self and other, with no
// arguments. A call in any other form leaves the counter at 0 and fails the test that reads it.
QXRValue& StartScript(CInstance* self, CInstance* other, QXRValue& result, int argc, QXRValue**) {
  if (self != nullptr && self == other && argc == 0) ++g_scriptRuns;
  return result;
}
// Static, because a script holds a bare pointer to its entry and must not outlive it.
const CompiledFunctionEntry g_startEntry{"start", CompiledFunction(StartScript)};

using datafile::ExtnFile;
using datafile::ExtnFunction;
using datafile::ExtnPackage;

struct Extensions : test_errors::ScriptErrors {
  std::string gameName;
  std::string library;
  // A member and not a local of Load, so the bytes stay alive after loading for anything that
  // still points into them.
  std::vector<uint8_t> image;
  void SetUp() override {
    ScriptErrors::SetUp();
    fs::path lib = TUFFET_TEST_EXT_LIB;
    // Packages carry only the bare file name. The game name set below lies in the library's own
    // directory, which is where that name can be found.
    library = lib.filename().string();
    // The process id keeps test processes running side by side out of each other's directory.
    fs::path home = fs::temp_directory_path() / ("tuffet_extn_" + std::to_string(getpid()));
    fs::create_directories(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    gameName = (lib.parent_path() / "game.ios").string();
    // Points into gameName's buffer, so gameName must not be changed or destroyed while this is
    // set; TearDown resets it first.
    g_pGameName = gameName.data();
    g_InitFilePathBuffer = false;
    Wiring_Install();
  }
  void TearDown() override {
    // The packages go before the libraries, since their functions are bound to code inside them.
    Extension_Clear();
    DLL_FreeAll();
    ChunkDispatch_Clear();
    g_pGameName = nullptr;
    g_InitFilePathBuffer = false;
    // With an error code remove_all does not throw, so a directory that cannot be deleted does not
    // fail the test.
    std::error_code ec;
    fs::remove_all(fs::path(getenv("XDG_DATA_HOME")), ec);
    ScriptErrors::TearDown();
  }
  // Replaces the image of any earlier load in the same test. The result is false when the reader
  // refuses the data.
  bool Load(const std::vector<ExtnPackage>& packages) {
    datafile::DataFileWriter w;
    datafile::WriteExtensions(w, packages);
    image = w.Finish();
    return LoadGameData(image.data(), static_cast<int64_t>(image.size()));
  }
  ExtnFile File(std::vector<ExtnFunction> functions) {
    ExtnFile f;
    f.fileName = library;
    f.functions = std::move(functions);
    return f;
  }
  static ExtnPackage Package(std::vector<ExtnFile> files, const char* name = "pkg") {
    ExtnPackage p;
    p.folder = "extensions";
    p.name = name;
    p.className = name;
    p.files = std::move(files);
    return p;
  }
  // A call as compiled code makes it: by script id.
  static double CallById(int id, std::vector<double> numbers) {
    // Sized in full before any address is taken; growing the vector later would move the cells and
    // leave the pointers dangling.
    std::vector<QXRValue> cells(numbers.size());
    std::vector<QXRValue*> pointers;
    for (size_t i = 0; i < numbers.size(); ++i) {
      RValue_SetReal(&cells[i], numbers[i]);
      pointers.push_back(&cells[i]);
    }
    QXRValue result;
    // A marker that no library function called here returns.
    RValue_SetReal(&result, -99);
    QXOSL_CallExtensionFunction(nullptr, nullptr, result, static_cast<int>(numbers.size()), FUNCTION_ID_EXTENSION + id,
                                pointers.data());
    return result.val;
  }
};

TEST_F(Extensions, NoPackagesPrepareOneEntryTablesAndStartNothing) {
  ASSERT_TRUE(Load({}));
  ASSERT_TRUE(Extension_Prepare());
  EXPECT_EQ(Extension_MaxFunction(), 0);
  EXPECT_EQ(Extension_CallKind(0), -1);
  EXPECT_EQ(Extension_CallKind(1), -1);
  EXPECT_TRUE(Extension_Initialize());
  EXPECT_TRUE(Extension_Finalize());
  EXPECT_EQ(CallById(0, {}), -99);  // nothing bound: the result is left alone
}

// The next data file read (a relaunch reads another game's file) starts
// without packages: one without an extension chunk binds, finds and starts
// nothing of the file before it.
TEST_F(Extensions, AFileWithoutAnExtensionChunkKeepsNoneOfThePreviousFiles) {
  ExtnFile file = File({{"sub", 3, 12, 2, "ext_sub", {2, 2}}});
  // A name that no function or script has. If it survived into the next file, Extension_Initialize
  // would fail there.
  file.initName = "nowhere";
  ASSERT_TRUE(Load({Package({file})}));
  ASSERT_TRUE(Extension_Prepare());
  // This is the highest id, not a count: the file has one function, and its id is 3.
  ASSERT_EQ(Extension_MaxFunction(), 3);

  datafile::DataFileWriter w;
  image = w.Finish();
  LoadGameData(image.data(), static_cast<int64_t>(image.size()));
  ASSERT_TRUE(Extension_Prepare());
  EXPECT_TRUE(Extension_Packages().empty());
  EXPECT_EQ(Extension_MaxFunction(), 0);
  EXPECT_EQ(g_FunctionTableHooks.extensionFunctionGetId("sub"), -1);
  EXPECT_EQ(CallById(3, {10, 4}), -99);
  EXPECT_TRUE(Extension_Initialize());  // "nowhere" is not looked for
  EXPECT_EQ(LastError(), "");
}

TEST_F(Extensions, FunctionsBindAndAreCalledByScriptId) {
  // The second value is the script id, and the closing list holds one type per argument. Ids are
  // given out of order and with gaps to show that calls go by id and not by position.
  ExtnFunction sub{"sub", 3, 12, 2, "ext_sub", {2, 2}};
  ExtnFunction weigh{"weigh", 1, 12, 2, "ext_weigh5", {2, 2, 2, 2, 2}};
  ExtnFunction wide{"wide", 2, 12, 2, "ext_weigh16", std::vector<int32_t>(20, 2)};
  ExtnFunction missing{"missing", 4, 12, 2, "no_such_symbol", {}};
  // Same name as the first function but another id and symbol, so both the name lookup and the
  // call by id can be told apart.
  ExtnFunction again{"sub", 7, 12, 2, "ext_answer", {}};
  ExtnPackage reserved = Package({File({{"hidden", 9, 12, 2, "ext_answer", {}}})}, "reserved");
  reserved.folder = "KopaGames";
  ASSERT_TRUE(Load({Package({File({sub, weigh, wide, missing})}), Package({File({again})}, "second"), reserved}));
  ASSERT_TRUE(Extension_Prepare());
  // The highest id kept is 7; the reserved package's 9 would have raised it.
  EXPECT_EQ(Extension_MaxFunction(), 7);

  EXPECT_EQ(CallById(3, {10, 4}), 6);
  // Fits arguments weighted by position: 1 + 2 + 3 + 4 + 2 * 5 = 20. Passing them in reverse would
  // give 16, so the order is checked too.
  EXPECT_EQ(CallById(1, {1, 1, 1, 1, 2}), 20);
  EXPECT_EQ(CallById(7, {}), 42);
  // A declared function that cannot be called answers 0, while an id that no package declares
  // leaves the -99 untouched.
  EXPECT_EQ(CallById(3, {10}), 0);  // wrong count: not called
  EXPECT_EQ(CallById(4, {}), 0);    // symbol missing: bound to nothing
  EXPECT_EQ(CallById(9, {}), -99);  // the reserved package is dropped
  EXPECT_EQ(CallById(-500000, {}), -99);

  // A duplicate name gives the first package's id; the name lookups are
  // those the function table asks.
  ASSERT_NE(g_FunctionTableHooks.extensionFunctionGetId, nullptr);
  EXPECT_EQ(g_FunctionTableHooks.extensionFunctionGetId("sub"), 3);
  EXPECT_EQ(g_FunctionTableHooks.extensionFunctionGetId("hidden"), -1);
  EXPECT_EQ(g_FunctionTableHooks.extensionGetArguments(1), 5);
  // No function has id 8, and -100 is the answer for an unknown id.
  EXPECT_EQ(g_FunctionTableHooks.extensionGetArguments(8), -100);
  EXPECT_STREQ(Extension_Function_GetName(7), "sub");

  // Twenty argument types keep sixteen (and cannot be bound).
  const CExtensionFunction* f = Extension_Packages()[0]->FunctionFindId(2);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->argumentCount, 20);
  EXPECT_EQ(f->GetArgType(16), 2);
  // Twenty arguments are passed to match the declared count, so the 0 comes from the failed
  // binding and not from a wrong count.
  EXPECT_EQ(CallById(2, std::vector<double>(20, 1)), 0);
}

TEST_F(Extensions, ArgumentsWithoutANumberPassZeroAndRaiseNoError) {
  ASSERT_TRUE(Load({Package({File({{"sub", 3, 12, 2, "ext_sub", {2, 2}}})})}));
  ASSERT_TRUE(Extension_Prepare());
  const uint32_t kinds[] = {VALUE_UNDEFINED, VALUE_NULL, VALUE_PTR, VALUE_ARRAY, VALUE_UNSET};
  for (uint32_t kind : kinds) {
    QXRValue first, second;
    RValue_SetUndefined(&first);
    // The kind is overwritten directly and the pointer cleared, giving each kind with no data
    // behind it. CallById cannot be used because it makes only real numbers.
    first.kind = kind;
    first.ptr = nullptr;
    RValue_SetReal(&second, 4);
    QXRValue* pointers[] = {&first, &second};
    QXRValue result;
    RValue_SetReal(&result, -99);
    QXOSL_CallExtensionFunction(nullptr, nullptr, result, 2, FUNCTION_ID_EXTENSION + 3, pointers);
    EXPECT_EQ(result.val, -4) << "kind " << kind;  // 0 - 4
    EXPECT_EQ(LastError(), "") << "kind " << kind;
  }
}

TEST_F(Extensions, StartAndEndFunctionsRunAndCountTheirCalls) {
  ExtnFile file = File({{"start", 1, 12, 2, "ext_start", {}},
                        {"end", 2, 12, 2, "ext_end", {}},
                        {"counts", 3, 12, 2, "ext_counts", {}}});
  file.initName = "start";
  file.finalName = "end";
  ASSERT_TRUE(Load({Package({file})}));
  ASSERT_TRUE(Extension_Prepare());
  // Needs counters that start from zero. They then read 10 after one start and 11 after one end,
  // so a start function run twice would not pass.
  EXPECT_EQ(CallById(3, {}), 0);
  ASSERT_TRUE(Extension_Initialize());
  EXPECT_EQ(CallById(3, {}), 10);
  ASSERT_TRUE(Extension_Finalize());
  EXPECT_EQ(CallById(3, {}), 11);
}

TEST_F(Extensions, AStartNameThatNamesAScriptRunsTheScript) {
  ExtnFile file = File({{"start", 1, 12, 2, "ext_start", {}}, {"counts", 3, 12, 2, "ext_counts", {}}});
  file.initName = "start";
  ASSERT_TRUE(Load({Package({file})}));
  ASSERT_TRUE(Extension_Prepare());
  // The script table is filled before Extension_Initialize, which is when the start name is looked
  // up. The library has a function of the same name, so the test shows that the script wins.
  Script_Table_Begin(1);
  auto* script = new CScript("start");
  script->m_pFunc = &g_startEntry;
  Script_Table_Set(0, script);
  g_scriptRuns = 0;
  EXPECT_TRUE(Extension_Initialize());
  Script_Init();
  EXPECT_EQ(g_scriptRuns, 1);
  EXPECT_EQ(CallById(3, {}), 0);  // the library function of that name did not run
}

TEST_F(Extensions, AMissingStartFunctionIsFatal) {
  // The first round names a missing start function, the second a missing end function; each loads
  // and prepares its own file.
  for (bool initialise : {true, false}) {
    ExtnFile file = File({{"counts", 1, 12, 2, "ext_counts", {}}});
    (initialise ? file.initName : file.finalName) = "nowhere";
    ASSERT_TRUE(Load({Package({file})}));
    ASSERT_TRUE(Extension_Prepare());
    EXPECT_FALSE(initialise ? Extension_Initialize() : Extension_Finalize());
    // The text is copied before LastError is called, because that call releases the message.
    std::string message = Display_Error_Message && Display_Error_Message->m_thing ? Display_Error_Message->m_thing : "";
    EXPECT_TRUE(aborterror);
    EXPECT_NE(message.find(initialise ? "Could not locate initialization function nowhere"
                                      : "Could not locate finalization function nowhere"),
              std::string::npos)
        << message;
    LastError();  // releases it and lets the next error through
  }
}

TEST_F(Extensions, HostileChunksAreRefused) {
  // An id beyond the table's limit would size a huge table.
  EXPECT_FALSE(Load({Package({File({{"big", 2147483647, 12, 2, "ext_answer", {}}})})}));
  // A refused file must not leave a half-read package behind.
  EXPECT_TRUE(Extension_Packages().empty());
  // A file record past the end of the file.
  ExtnPackage past = Package({File({{"f", 1, 12, 2, "ext_answer", {}}})});
  // Replaces the written file offset with 2147483632, far beyond the end of this small image.
  past.fileOffsetOverride = 0x7FFFFFF0u;
  EXPECT_FALSE(Load({past}));
  // A negative id loads but is never bound.
  ASSERT_TRUE(Load({Package({File({{"neg", -1, 12, 2, "ext_answer", {}}, {"ok", 0, 12, 2, "ext_answer", {}}})})}));
  ASSERT_TRUE(Extension_Prepare());
  // The highest id is 0 both here and when there are no functions at all; the call below shows
  // that id 0 is really bound.
  EXPECT_EQ(Extension_MaxFunction(), 0);
  EXPECT_EQ(Extension_Function_GetId("neg"), -1);
  EXPECT_EQ(CallById(0, {}), 42);
}

// The stream form of a file: one function, one constant; the constant
// becomes a script constant when the package is prepared.
TEST_F(Extensions, StreamFormFilesCarryConstants) {
  CStream stream;
  stream.WriteInteger(700);
  stream.WriteString(library.c_str());
  stream.WriteInteger(1);
  stream.WriteString("");
  stream.WriteString("");
  stream.WriteInteger(1);
  stream.WriteInteger(700);
  stream.WriteString("sub");
  stream.WriteString("ext_sub");
  // After the 12 and the id 4 come the argument count of 2 and a run of type slots that is longer
  // than the two arguments need. The 7 written next is the return type, which must be read back as
  // 2.
  for (int32_t v : {12, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}) stream.WriteInteger(v);
  stream.WriteInteger(7);  // not a type: a number
  stream.WriteInteger(1);
  stream.WriteInteger(700);
  stream.WriteString("EXT_LIMIT");
  stream.WriteString("16");
  // Writing leaves the position at the end, so it is moved back before reading.
  stream.SetPosition(0);
  // Loads a package without files, only to have one to which the streamed file can be added.
  ASSERT_TRUE(Load({Package({})}));
  CExtensionFile& file = Extension_Packages()[0]->files.emplace_back();
  // Has to happen before Extension_Prepare, which binds the function and registers the constant.
  ASSERT_TRUE(file.LoadFromExeStream(&stream));
  ASSERT_EQ(file.functions.size(), 1u);
  EXPECT_EQ(file.functions[0].id, 4);
  EXPECT_EQ(file.functions[0].returnType, 2);
  ASSERT_TRUE(Extension_Prepare());
  EXPECT_EQ(CallById(4, {9, 2}), 7);
  RValue value;
  // Preset to 0, so the 16 must come from the constant, whose text "16" has become a number.
  RValue_SetReal(&value, 0);
  ASSERT_TRUE(Code_Constant_Find("EXT_LIMIT", &value));
  EXPECT_EQ(value.val, 16);
  FINALIZE_Code_Constant();

  // Another version leaves the record empty; a count beyond the stream is refused.
  CStream other;
  // One below the 700 used above, and the first number read, so nothing after it is needed for the
  // refusal.
  other.WriteInteger(699);
  other.SetPosition(0);
  CExtensionFile empty;
  EXPECT_FALSE(empty.LoadFromExeStream(&other));
  EXPECT_TRUE(empty.fileName.empty());
  CStream huge;
  huge.WriteInteger(700);
  huge.WriteString("x.so");
  huge.WriteInteger(1);
  huge.WriteString("");
  huge.WriteString("");
  // Claims 2147483647 functions with no bytes behind them. The count must be rejected without
  // leaving any function records.
  huge.WriteInteger(0x7FFFFFFF);
  huge.SetPosition(0);
  CExtensionFile broken;
  EXPECT_FALSE(broken.LoadFromExeStream(&huge));
  EXPECT_TRUE(broken.functions.empty());
}

}  // namespace
