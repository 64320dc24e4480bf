// external_call_test.cpp -- external calls into a tiny shared library in the
// game's folder: the define front ends' checks, calls of up to 16 arguments
// of both kinds, fixed-arity pairs, freeing, and libraries that must never
// load (path names, the save area).
#include "engine/builtins/external_call.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/startup.h"
#include "engine/builtins/external_call_library.h"
#include "engine/core/launch_options.h"
#include "engine/data/async_requests.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "tests/builtins/builtin_call.h"
#include "tests/support/console_capture.h"

using namespace builtin_test;
namespace fs = std::filesystem;

namespace {

struct External : ErrorRecorder {
  std::string gameName;
  std::string library;  // file name of the tiny library
  fs::path save;        // the save area of this test
  void SetUp() override {
    ErrorRecorder::SetUp();
    fs::path lib = TUFFET_TEST_EXT_LIB;
    library = lib.filename().string();
    fs::path home = fs::temp_directory_path() / ("tuffet_ext_" + std::to_string(getpid()));
    fs::create_directories(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    UseGameFolder(lib.parent_path());
    save = fs::path(GetSavePrePend());
  }
  void TearDown() override {
    DLL_FreeAll();
    g_pGameName = nullptr;
    g_InitFilePathBuffer = false;
    std::error_code ec;
    fs::remove_all(fs::path(getenv("XDG_DATA_HOME")), ec);
    ErrorRecorder::TearDown();
  }
  void UseGameFolder(const fs::path& folder) {
    gameName = (folder / "game.ios").string();
    g_pGameName = gameName.data();
    g_InitFilePathBuffer = false;
  }
  // external_define with the argument types given.
  double Define(const char* name, int resultType, std::vector<int> types, const std::string& lib = "") {
    std::vector<QXRValue> args = {Str(lib.empty() ? library.c_str() : lib.c_str()), Str(name), Num(0),
                                  Num(resultType), Num(static_cast<double>(types.size()))};
    for (int t : types) args.push_back(Num(t));
    QXRValue result;
    F_ExternalDefine(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    return result.val;
  }
  static QXRValue CallWith(TRoutine f, std::vector<QXRValue> args) {
    QXRValue result;
    const size_t mark = QXGetString_ScratchMark();
    f(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    QXGetString_ScratchRelease(mark);
    return result;
  }
};

TEST_F(External, CallsUpToSixteenNumbersAndFourMixedArguments) {
  double answer = Define("ext_answer", 0, {});
  double sub = Define("ext_sub", 0, {0, 0});
  double mix = Define("ext_mix", 0, {1, 0, 1, 0});
  double join = Define("ext_join", 1, {1, 0, 1});
  double weigh16 = Define("ext_weigh16", 0, std::vector<int>(16, 0));
  for (double id : {answer, sub, mix, join, weigh16}) ASSERT_GE(id, 0);

  EXPECT_EQ(CallWith(F_ExternalCall, {Num(answer)}).val, 42);
  EXPECT_EQ(CallWith(F_ExternalCall, {Num(sub), Num(10), Num(3)}).val, 7);
  EXPECT_EQ(CallWith(F_ExternalCall, {Num(mix), Str("abc"), Num(4), Str("hello"), Num(9)}).val, 3459);
  QXRValue joined = CallWith(F_ExternalCall, {Num(join), Str("left"), Num(2.5), Str("right")});
  EXPECT_EQ(TextOf(joined), "left-2.5-right");

  std::vector<QXRValue> sixteen = {Num(weigh16)};
  double expected = 0;
  for (int i = 1; i <= 16; ++i) {
    sixteen.push_back(Num(i * 0.5));
    expected += i * (i * 0.5);
  }
  EXPECT_EQ(CallWith(F_ExternalCall, sixteen).val, expected);
  // A call with another count than the definition's does not call.
  sixteen.pop_back();
  EXPECT_EQ(CallWith(F_ExternalCall, sixteen).val, 0);
}

// A function of sixteen numbers defined with 8 to 15 of them gets the
// given ones and 0 in every slot beyond; 5 to 7 are passed exactly.
TEST_F(External, EightOrMoreNumbersGoOutAsSixteenWithZerosBeyondTheCount) {
  for (int count : {8, 9, 12, 15}) {
    double weigh = Define("ext_weigh16", 0, std::vector<int>(static_cast<size_t>(count), 0));
    ASSERT_GE(weigh, 0) << count;
    std::vector<QXRValue> call = {Num(weigh)};
    double expected = 0;
    for (int i = 1; i <= count; ++i) {
      call.push_back(Num(i * 0.5));
      expected += i * (i * 0.5);
    }
    EXPECT_EQ(CallWith(F_ExternalCall, call).val, expected) << count;
  }
  double five = Define("ext_weigh5", 0, std::vector<int>(5, 0));
  ASSERT_GE(five, 0);
  EXPECT_EQ(CallWith(F_ExternalCall, {Num(five), Num(1), Num(1), Num(1), Num(1), Num(1)}).val, 15);
}

// A definition that fails writes nothing of its own but the failed open's
// line on the release console (the define built-ins' own error reports
// aside).
TEST_F(External, OnlyAFailedOpenWritesALine) {
  struct Row {
    const char* library;  // null: the tiny library
    const char* function;
    const char* line;     // how the release console's text begins ("" none)
  } rows[] = {
      {"nothing_like_it.dll", "ext_sub", ""},  // missing, and its fallbacks too
      {"nothing_like_it", "ext_sub", ""},      // missing, no extension
      {nullptr, "no_such_function", ""},       // the tiny library lacks the symbol
      {"../elsewhere.so", "ext_sub", "error trying to load ../elsewhere.so - "},
  };
  for (const Row& row : rows) {
    ConsoleCapture debug(dbg_csol), release(rel_csol);
    const std::string name = row.library ? row.library : library;
    const bool numbers[2] = {false, false};
    EXPECT_EQ(DLL_Define(name.c_str(), row.function, 0, 2, numbers, false), -1) << name;
    EXPECT_EQ(debug.Text(), "") << name;
    if (*row.line)
      EXPECT_EQ(release.Text().rfind(row.line, 0), 0u) << name << ": " << release.Text();
    else
      EXPECT_EQ(release.Text(), "") << name;
  }
  // A file that is there but is no library: the system's reason.
  fs::path game = fs::path(getenv("XDG_DATA_HOME")) / "game";
  fs::create_directories(game);
  { std::ofstream(game / "broken.so") << "not a library"; }
  UseGameFolder(game);
  ConsoleCapture release(rel_csol);
  const bool numbers[2] = {false, false};
  EXPECT_EQ(DLL_Define("broken.so", "ext_sub", 0, 2, numbers, false), -1);
  EXPECT_NE(release.Text().find("error trying to load "), std::string::npos);
  EXPECT_NE(release.Text().find("broken.so - "), std::string::npos);
}

// Every kind sequence of zero to four arguments, with both result kinds:
// reals i + 1.5 and texts of length i + 2 at position i.
TEST_F(External, EveryMixedLayoutPassesItsArgumentsInOrder) {
  int layouts = 0;
  for (int count = 0; count <= 4; ++count) {
    for (int mask = 0; mask < (1 << count); ++mask) {
      std::string kinds;
      std::vector<int> types;
      std::vector<std::string> texts;
      double expected = 0;
      for (int i = 0; i < count; ++i) {
        bool text = (mask >> i) & 1;
        kinds += text ? 's' : 'r';
        types.push_back(text ? 1 : 0);
        expected += (i + 1) * (text ? i + 2 : i + 1.5);
        texts.push_back(std::string(static_cast<size_t>(i + 2), 'x'));
      }
      for (int resultType : {0, 1}) {
        std::string name = (resultType ? "ext_t_" : "ext_k_") + kinds;
        double id = Define(name.c_str(), resultType, types);
        ASSERT_GE(id, 0) << name;
        std::vector<QXRValue> args = {Num(id)};
        for (int i = 0; i < count; ++i) args.push_back(types[i] ? Str(texts[i].c_str()) : Num(i + 1.5));
        QXRValue result = CallWith(F_ExternalCall, args);
        if (resultType) {
          char want[32];
          snprintf(want, sizeof want, "%g", expected);
          EXPECT_EQ(TextOf(result), want) << name;
        } else {
          EXPECT_EQ(result.val, expected) << name;
        }
      }
      ++layouts;
    }
  }
  EXPECT_EQ(layouts, 31);
}

TEST_F(External, FixedArityPairs) {
  double name = CallWith(F_ExternalDefine0, {Str(library.c_str()), Str("ext_name"), Num(1)}).val;
  double length = CallWith(F_ExternalDefine1, {Str(library.c_str()), Str("ext_length"), Num(1), Num(0)}).val;
  double sub = CallWith(F_ExternalDefine2, {Str(library.c_str()), Str("ext_sub"), Num(0), Num(0), Num(0)}).val;
  double five = CallWith(F_ExternalDefine5, {Str(library.c_str()), Str("ext_weigh5"), Num(0)}).val;
  for (double id : {name, length, sub, five}) ASSERT_GE(id, 0);
  EXPECT_EQ(TextOf(CallWith(F_ExternalCall0, {Num(name)})), "tiny");
  EXPECT_EQ(CallWith(F_ExternalCall1, {Num(length), Str("four")}).val, 4);
  EXPECT_EQ(CallWith(F_ExternalCall2, {Num(sub), Num(1), Num(5)}).val, -4);
  EXPECT_EQ(CallWith(F_ExternalCall5, {Num(five), Num(1), Num(1), Num(1), Num(1), Num(2)}).val, 20);
  // A two-argument definition called as three does not run.
  EXPECT_EQ(CallWith(F_ExternalCall3, {Num(sub), Num(1), Num(5), Num(7)}).val, 0);
  EXPECT_EQ(CallWith(F_ExternalCall0, {Num(-1)}).val, 0);
  EXPECT_EQ(CallWith(F_ExternalCall, {Num(-1)}).val, -1);
}

TEST_F(External, DefineChecksItsArgumentsInOrder) {
  struct Case {
    std::vector<QXRValue> args;
    const char* message;
  };
  std::vector<QXRValue> seventeen = {Str(library.c_str()), Str("ext_weigh16"), Num(0), Num(0), Num(17)};
  for (int i = 0; i < 17; ++i) seventeen.push_back(Num(0));
  Case cases[] = {
      {{Str(library.c_str()), Str("ext_sub"), Num(0), Num(0)}, "Wrong number of arguments to external_define()"},
      {{Str(library.c_str()), Str("ext_sub"), Num(0), Num(0), Num(2), Num(0)},
       "Wrong number of arguments to external_define()"},
      {seventeen, "DLL functions can have at most 16 arguments"},
      {{Str(library.c_str()), Str("ext_weigh5"), Num(0), Num(0), Num(5), Num(0), Num(1), Num(0), Num(0), Num(0)},
       "DLL functions with more than 4 arguments cannot have string arguments"},
      {{Str(library.c_str()), Str("no_such_function"), Num(0), Num(0), Num(0)}, "Error defining an external function."},
  };
  for (Case& c : cases) {
    Clear();
    EXPECT_EQ(CallWith(F_ExternalDefine, c.args).val, -1) << c.message;
    EXPECT_TRUE(Reported(c.message)) << c.message;
    EXPECT_FALSE(LastWasFatal());
  }
  Clear();
  EXPECT_GE(Define("ext_sub", 0, {0, 0}), 0);
  EXPECT_EQ(LastError(), "");
}

TEST_F(External, FreedLibraryAnswersZero) {
  double sub = Define("ext_sub", 0, {0, 0});
  ASSERT_GE(sub, 0);
  CallWith(F_ExternalFree, {Str(library.c_str())});
  EXPECT_EQ(CallWith(F_ExternalCall, {Num(sub), Num(10), Num(3)}).val, 0);
  // Defining again loads it again.
  double again = Define("ext_sub", 0, {0, 0});
  ASSERT_GE(again, 0);
  EXPECT_EQ(CallWith(F_ExternalCall, {Num(again), Num(10), Num(3)}).val, 7);
}

TEST_F(External, LibrariesOutsideTheGameFolderNeverLoad) {
  // Names with folders or a way upwards are refused outright.
  fs::path folder = fs::path(TUFFET_TEST_EXT_LIB).parent_path();
  std::string up = "../" + folder.filename().string() + "/" + library;
  for (const std::string& name : {up, folder.string() + "/" + library, std::string("sub\\") + library,
                                  std::string("..") + library}) {
    Clear();
    EXPECT_EQ(Define("ext_sub", 0, {0, 0}, name), -1) << name;
  }

  // A library written into the save area is not found there.
  fs::create_directories(save);
  fs::copy_file(TUFFET_TEST_EXT_LIB, save / "downloaded.so");
  EXPECT_EQ(Define("ext_sub", 0, {0, 0}, "downloaded.so"), -1);

  // Not even when the game's folder is the save area itself.
  UseGameFolder(save);
  ASSERT_EQ(fs::weakly_canonical(GetFilePrePend()), fs::weakly_canonical(GetSavePrePend()));
  EXPECT_EQ(Define("ext_sub", 0, {0, 0}, "downloaded.so"), -1);

  // Nor from a folder below it.
  fs::create_directories(save / "sub");
  fs::copy_file(TUFFET_TEST_EXT_LIB, save / "sub" / "below.so");
  UseGameFolder(save / "sub");
  EXPECT_EQ(Define("ext_sub", 0, {0, 0}, "below.so"), -1);

  // Nor through a link in a game folder that points into the save area,
  // while a real copy beside the link loads.
  fs::path game = fs::path(getenv("XDG_DATA_HOME")) / "game";
  fs::create_directories(game);
  fs::create_symlink(save / "downloaded.so", game / "linked.so");
  fs::copy_file(TUFFET_TEST_EXT_LIB, game / "copy.so");
  UseGameFolder(game);
  EXPECT_EQ(Define("ext_sub", 0, {0, 0}, "linked.so"), -1);
  EXPECT_GE(Define("ext_sub", 0, {0, 0}, "copy.so"), 0);
}

TEST_F(External, MissingNamesFallBackToSharedObjectNames) {
  ASSERT_EQ(library.rfind("lib", 0), 0u);
  std::string stem = library.substr(3, library.rfind('.') - 3);
  // "name.dll" -> "name.so" (missing) -> "libname.so"; "libname.dylib" -> "libname.so".
  for (const std::string& name : {stem + ".dll", "lib" + stem + ".dylib"}) {
    double sub = Define("ext_sub", 0, {0, 0}, name);
    ASSERT_GE(sub, 0) << name;
    EXPECT_EQ(CallWith(F_ExternalCall, {Num(sub), Num(10), Num(3)}).val, 7) << name;
  }
  // Freeing by the name the script gave frees the file it stood for, and
  // with it every function bound from that file under any name.
  double viaFallback = Define("ext_sub", 0, {0, 0}, stem + ".dll");
  double direct = Define("ext_sub", 0, {0, 0});
  ASSERT_GE(viaFallback, 0);
  ASSERT_GE(direct, 0);
  CallWith(F_ExternalFree, {Str((stem + ".dll").c_str())});
  EXPECT_EQ(CallWith(F_ExternalCall, {Num(viaFallback), Num(10), Num(3)}).val, 0);
  EXPECT_EQ(CallWith(F_ExternalCall, {Num(direct), Num(10), Num(3)}).val, 0);
  // Without an extension there is nothing to fall back to.
  EXPECT_EQ(Define("ext_sub", 0, {0, 0}, stem), -1);
  EXPECT_EQ(Define("ext_sub", 0, {0, 0}, "nothing_like_it.dll"), -1);
}

TEST_F(External, TextsAreNeverNull) {
  double none = Define("ext_null", 1, {});
  double length = Define("ext_length", 0, {1});
  ASSERT_GE(none, 0);
  ASSERT_GE(length, 0);
  QXRValue result = CallWith(F_ExternalCall, {Num(none)});
  EXPECT_EQ(RValue_Kind(&result), static_cast<uint32_t>(VALUE_STRING));
  EXPECT_EQ(TextOf(result), "");
  // A number where a text belongs passes an empty text, not a null pointer.
  EXPECT_EQ(CallWith(F_ExternalCall, {Num(length), Num(12345)}).val, 0);
  EXPECT_EQ(CallWith(F_ExternalCall, {Num(length), Str("four")}).val, 4);
  // A pointer passes the address it holds.
  static char text[] = "seven!!";
  QXRValue pointer = Num(0);
  pointer.kind = VALUE_PTR;
  pointer.ptr = text;
  EXPECT_EQ(CallWith(F_ExternalCall, {Num(length), pointer}).val, 7);
}

TEST_F(External, DisabledExtensionsAnswerZero) {
  double answer = Define("ext_answer", 0, {});
  double name = Define("ext_name", 1, {});
  ASSERT_GE(answer, 0);
  ASSERT_GE(name, 0);
  ExtDisabled = true;
  QXRValue number = CallWith(F_ExternalCall, {Num(answer)});
  QXRValue text = CallWith(F_ExternalCall, {Num(name)});
  ExtDisabled = false;
  EXPECT_EQ(RValue_Kind(&number), static_cast<uint32_t>(VALUE_REAL));
  EXPECT_EQ(number.val, 0);
  EXPECT_EQ(RValue_Kind(&text), static_cast<uint32_t>(VALUE_REAL));
  EXPECT_EQ(text.val, 0);
  EXPECT_EQ(CallWith(F_ExternalCall, {Num(answer)}).val, 42);
}

struct Raised {
  int subtype;
  std::vector<std::string> entries;
};
std::vector<Raised> g_raised;

std::string Entry(CDS_Map* map, const char* key) {
  RValue k;
  RValue_SetUndefined(&k);
  QXCreateString(&k, key);
  MapStore* found = map ? map->Find(&k) : nullptr;
  FREE_RValue(&k);
  if (found == nullptr) return "-";
  if (RValue_Kind(&found->m_value) == VALUE_STRING) return QXGetString(&found->m_value, 0);
  char number[32];
  snprintf(number, sizeof number, "%g", found->m_value.val);
  return number;
}

void RecordRaise(int subtype) {
  CDS_Map* map = GetDsMap(g_HTTP_AsyncLoad);
  g_raised.push_back({subtype, {Entry(map, "who"), Entry(map, "level"), Entry(map, "score"), Entry(map, "note")}});
}

TEST_F(External, RegisterCallbacksGetsEntryPointsThatQueueEvents) {
  AsyncRequests_Clear();
  g_raised.clear();
  // The library keeps the entry points it was handed at definition time.
  ASSERT_GE(Define("ext_RegisterCallbacks", 0, {1, 1, 1, 1}), 0);
  double raise = Define("ext_raise", 0, {0});
  ASSERT_GE(raise, 0);
  EXPECT_EQ(CallWith(F_ExternalCall, {Num(raise), Num(70)}).val, 0);
  AsyncRequests_Dispatch(RecordRaise);
  ASSERT_EQ(g_raised.size(), 1u);
  EXPECT_EQ(g_raised[0].subtype, 70);
  EXPECT_EQ(g_raised[0].entries, (std::vector<std::string>{"ext", "3", "12.5", "done"}));
  AsyncRequests_Clear();
  g_raised.clear();
}

}  // namespace
