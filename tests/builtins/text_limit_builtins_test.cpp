// text_limit_builtins_test.cpp -- every built-in that builds a text from
// what a script or a file gives it weighs the text against the text limit
// (lowered here) before building it: one byte past, the call answers the
// empty text with "<name> : the result would be too long" and play goes on;
// at the limit the text is made. The built-ins are called through the
// table the start-up registers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/startup.h"
#include "engine/core/function_table.h"
#include "engine/core/rvalue.h"
#include "tests/builtins/builtin_call.h"

using namespace builtin_test;

namespace {

constexpr size_t kLimit = 64;

struct TextLimits : ErrorRecorder {
  void SetUp() override {
    ErrorRecorder::SetUp();
    FINALIZE_Code_Function();
    InitOSLFunctions();
    g_TextBytesLimit = kLimit;
  }
  void TearDown() override {
    g_TextBytesLimit = kTextBytesMax;
    FINALIZE_Code_Function();
    ErrorRecorder::TearDown();
  }
  static QXRValue By(const char* name, std::initializer_list<QXRValue> args) { return Call(Fn(name), args); }
};

// A text of n bytes.
std::string Bytes(size_t n) { return std::string(n, 'x'); }

TEST_F(TextLimits, EveryTextBuilderRefusesATextPastTheLimitAndMakesOneAtIt) {
  struct Row {
    const char* name;
    // Makes the call for a text of about the given size: the answer.
    std::function<QXRValue(size_t)> call;
    size_t atLimit, pastLimit;  // the sizes that give exactly kLimit and kLimit + 1 bytes or more
  } rows[] = {
      // 48 bytes are 64 characters of Base64, 49 are 68.
      {"base64_encode", [](size_t n) { return By("base64_encode", {Str(Bytes(n))}); }, 48, 49},
      {"buffer_base64_encode",
       [](size_t n) {
         QXRValue b = By("buffer_create", {Num(256), Num(1), Num(1)});
         By("buffer_fill", {b, Num(0), Num(1), Num(7), Num(256)});
         QXRValue text = By("buffer_base64_encode", {b, Num(0), Num(double(n))});
         By("buffer_delete", {b});
         return text;
       },
       48, 49},
      // The value printer: "{ { " + the cells + " },  }".
      {"string",
       [](size_t n) {
         QXRValue cells = By("array_create", {Num(1), Str(Bytes(n - 10))});
         return By("string", {cells});
       },
       kLimit, kLimit + 1},
      {"buffer_read",
       [](size_t n) {
         QXRValue b = By("buffer_create", {Num(256), Num(1), Num(1)});
         By("buffer_write", {b, Num(11), Str(Bytes(n))});  // a zero-ended text
         By("buffer_seek", {b, Num(0), Num(0)});
         QXRValue text = By("buffer_read", {b, Num(11)});
         By("buffer_delete", {b});
         return text;
       },
       kLimit, kLimit + 1},
      {"file_text_read_string",
       [](size_t n) {
         QXRValue f = By("file_text_open_from_string", {Str(Bytes(n) + "\nnext")});
         QXRValue text = By("file_text_read_string", {f});
         By("file_text_close", {f});
         return text;
       },
       kLimit, kLimit + 1},
      {"file_text_readln",
       [](size_t n) {
         QXRValue f = By("file_text_open_from_string", {Str(Bytes(n - 1) + "\nnext")});
         QXRValue text = By("file_text_readln", {f});
         By("file_text_close", {f});
         return text;
       },
       kLimit, kLimit + 1},
      // Two hexadecimal digits a byte of the list's record: version, count,
      // the value's kind and length, 16 bytes, then the text.
      {"ds_list_write",
       [](size_t n) {
         QXRValue list = By("ds_list_create", {});
         By("ds_list_add", {list, Str(Bytes(n))});
         QXRValue text = By("ds_list_write", {list});
         By("ds_list_destroy", {list});
         return text;
       },
       16, 17},
      // { "a": "x..." }: 11 bytes besides the text.
      {"json_encode",
       [](size_t n) {
         QXRValue map = By("ds_map_create", {});
         By("ds_map_add", {map, Str("a"), Str(Bytes(n - 11))});
         QXRValue text = By("json_encode", {map});
         By("ds_map_destroy", {map});
         return text;
       },
       kLimit, kLimit + 1},
  };
  for (const Row& r : rows) {
    Clear();
    const std::string made = TextOf(r.call(r.atLimit));
    EXPECT_FALSE(Reported("would be too long")) << r.name << ": " << LastError();
    EXPECT_FALSE(made.empty()) << r.name;
    EXPECT_LE(made.size(), kLimit) << r.name;
    Clear();
    EXPECT_EQ(TextOf(r.call(r.pastLimit)), "") << r.name;
    EXPECT_TRUE(Reported(std::string(r.name) + " : the result would be too long")) << r.name << ": " << LastError();
    EXPECT_FALSE(LastWasFatal()) << r.name;
  }
}

// A refused line is passed over: the next read goes on after it.
TEST_F(TextLimits, ARefusedLineIsPassedOver) {
  QXRValue f = By("file_text_open_from_string", {Str(Bytes(kLimit + 1) + "\nnext")});
  EXPECT_EQ(TextOf(By("file_text_readln", {f})), "");
  EXPECT_TRUE(Reported("file_text_readln : the result would be too long"));
  EXPECT_EQ(TextOf(By("file_text_read_string", {f})), "next");
  By("file_text_close", {f});
}

// Arrays shared over and over: twenty-four levels of an array whose two
// cells are the level below print 2^24 texts. The printer stops walking
// once its text passes the limit, so the values it visits (the printer's
// own count) stay near the limit, not the whole tree.
TEST_F(TextLimits, SharedArraysStopBeingWalkedOnceTheirTextIsTooLong) {
  QXRValue cells = By("array_create", {Num(1), Str("w")});
  for (int level = 0; level < 24; ++level) cells = By("array_create", {Num(2), cells});
  const uint32_t before = g_countSTRING_RValue;
  EXPECT_EQ(TextOf(By("string", {cells})), "");
  EXPECT_LT(g_countSTRING_RValue - before, 10 * kLimit);
  EXPECT_TRUE(Reported("string : the result would be too long")) << LastError();
  EXPECT_FALSE(LastWasFatal());
}

// An array holding an array holding an array... as deep as a script makes
// it: its text is written to 1024 levels and refused past them (the empty
// text, "string : the value nests deeper than 1024 levels", play goes on),
// and a chain far longer than the stack could follow is released whole.
struct ValueNesting : ErrorRecorder {
  void SetUp() override {
    ErrorRecorder::SetUp();
    FINALIZE_Code_Function();
    InitOSLFunctions();
  }
  void TearDown() override {
    FINALIZE_Code_Function();
    ErrorRecorder::TearDown();
  }
  static QXRValue By(const char* name, std::initializer_list<QXRValue> args) { return Call(Fn(name), args); }
  // Arrays nested levels deep, the innermost holding 7.
  static QXRValue Chain(int levels) {
    const TRoutine create = Fn("array_create");
    QXRValue a = Call(create, {Num(1), Num(7)});
    for (int i = 1; i < levels; ++i) a = Call(create, {Num(1), a});
    return a;
  }
};

TEST_F(ValueNesting, TheTextOfAValueIsRefusedPast1024LevelsAndALongChainIsReleased) {
  std::string expected = "7";
  for (int i = 0; i < kValueTextMaxNesting; ++i) expected = "{ { " + expected + " },  }";
  EXPECT_EQ(TextOf(By("string", {Chain(kValueTextMaxNesting)})), expected);
  EXPECT_FALSE(Reported("nests deeper"));
  for (int levels : {kValueTextMaxNesting + 1, 400000}) {
    Clear();
    EXPECT_EQ(TextOf(By("string", {Chain(levels)})), "") << levels;
    EXPECT_TRUE(Reported("string : the value nests deeper than 1024 levels")) << levels << ": " << LastError();
    EXPECT_FALSE(LastWasFatal());
  }
  // The next text is written whole.
  Clear();
  EXPECT_EQ(TextOf(By("string", {Chain(2)})), "{ { { { 7 },  } },  }");
  EXPECT_FALSE(Reported("nests deeper"));
}

}  // namespace
