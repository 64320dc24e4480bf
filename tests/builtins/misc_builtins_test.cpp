// misc_builtins_test.cpp -- the miscellaneous family: its registration order
// and the workshop rows, debug output in chunks, the overlay switch, debug
// commands by their leading characters and the window handles.
#include "engine/builtins/misc_builtins.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/command_line.h"
#include "engine/core/console.h"
#include "engine/gfx/debug_overlay.h"
#include "support/recording_console.h"
#include "tests/builtins/builtin_call.h"

using namespace builtin_test;

namespace {

// Keeps every chunk printed on it.
using RecordingConsole = ChunkConsole;

// Fixture that adds console capture to the error recorder. rel_csol points at the recording
// console while a test runs, and each test gets a new fixture object, so its chunk list starts
// empty.
struct Misc : ErrorRecorder {
  RecordingConsole console;
  tagIConsole* kept = nullptr;
  void SetUp() override {
    ErrorRecorder::SetUp();
    kept = rel_csol;
    rel_csol = &console;
  }
  // The pointer is restored while the console member still exists; left as it was, it would dangle
  // once the fixture is destroyed.
  void TearDown() override {
    rel_csol = kept;
    ErrorRecorder::TearDown();
  }
};

// The id starts at -1, which is no valid row, and the found flag is dropped, so check the result
// before using it as an index.
int IdOf(const char* name) {
  int id = -1;
  Code_Function_Find(name, &id);
  return id;
}

// An empty function table: a name an earlier case registered would be found
// at its older row.
struct MiscFamily : ::testing::Test {
  void SetUp() override { FINALIZE_Code_Function(); }
  void TearDown() override {
    g_SteamWorkshop = false;
    FINALIZE_Code_Function();
  }
};

TEST_F(MiscFamily, RegistersNinetySixRowsInOrderAndDropsExternalRowsInWorkshopMode) {
  // Positions are taken relative to the first new row, so the offsets describe the family's own
  // order.
  int first = the_numb;
  InitMiscFunctions();
  EXPECT_EQ(the_numb - first, 96);
  EXPECT_EQ(IdOf("event_inherited"), first);
  EXPECT_EQ(IdOf("external_define"), first + 4);
  EXPECT_EQ(IdOf("external_call8"), first + 24);
  EXPECT_EQ(IdOf("show_debug_message"), first + 27);
  EXPECT_EQ(IdOf("date_current_datetime"), first + 45);
  EXPECT_EQ(IdOf("game_get_speed"), first + 95);
  // The three current-moment rows share one function; the flags follow the table.
  EXPECT_EQ(the_functions[first + 45].function, the_functions[first + 47].function);
  EXPECT_TRUE(the_functions[first + 4].flag);
  EXPECT_FALSE(the_functions[first + 27].flag);
  EXPECT_TRUE(the_functions[first + 95].flag);

  // Workshop mode leaves out the external rows, offsets 4 to 24. That is 21 rows, so 96 - 21 = 75
  // remain and window_handle moves up to offset 4. This second registration is appended behind the
  // first, so the row is read by index: a lookup by name would find the older one.
  g_SteamWorkshop = true;
  int second = the_numb;
  InitMiscFunctions();
  g_SteamWorkshop = false;
  EXPECT_EQ(the_numb - second, 75);
  EXPECT_STREQ(the_functions[second + 4].Name(), "window_handle");
}

// Text is cut into pieces of 1023 bytes for as long as more than 1024 remain, and only the last
// piece carries the line end. For 2500 bytes that is 1023, then 1023 of the remaining 1477, then
// 454 plus the line end.
TEST_F(Misc, DebugMessagesPrintInPiecesWithOneLineEnd) {
  std::string text(2500, 'a');
  text[1023] = 'b';  // first byte of the second chunk
  QXRValue v = Str(text.c_str());
  Call(F_ShowDebugMessage, {v});
  ASSERT_EQ(console.chunks.size(), 3u);
  EXPECT_EQ(console.chunks[0].size(), 1023u);
  EXPECT_EQ(console.chunks[1].size(), 1023u);
  EXPECT_EQ(console.chunks[1][0], 'b');
  EXPECT_EQ(console.chunks[2], std::string(454, 'a').append("\n"));

  console.chunks.clear();
  // 1024 bytes is the longest text printed in one piece: 1024 plus the line end makes 1025.
  QXRValue exact = Str(std::string(1024, 'c').c_str());
  Call(F_ShowDebugMessage, {exact});
  ASSERT_EQ(console.chunks.size(), 1u);
  EXPECT_EQ(console.chunks[0].size(), 1025u);

  console.chunks.clear();
  // One byte more forces a split: 1023 bytes go first and the remaining two follow with the line
  // end. This goes through the direct entry point, which has to cut in the same way as the
  // built-in.
  std::string split(1025, 'd');
  QXOSL_show_debug_message(Str(split.c_str()));
  ASSERT_EQ(console.chunks.size(), 2u);
  EXPECT_EQ(console.chunks[1], "dd\n");
}

TEST_F(Misc, DebugMessagesOfOtherValuesUseTheirTextForm) {
  struct Case {
    // Whole numbers print without a fraction, others here with two decimals, and an empty string
    // still prints its line end.
    QXRValue value;
    const char* printed;
  } cases[] = {{Num(3), "3\n"}, {Num(0.5), "0.50\n"}, {Num(-12), "-12\n"}, {Str(""), "\n"}};
  for (const Case& c : cases) {
    console.chunks.clear();
    Call(F_ShowDebugMessage, {c.value});
    ASSERT_EQ(console.chunks.size(), 1u);
    EXPECT_EQ(console.chunks[0], c.printed);
  }
}

TEST_F(Misc, OverlaySwitchTouchesOnlyItsBit) {
  // Two unrelated bits are set beforehand, so writing the whole flag word instead of changing one
  // bit would show up in both checks.
  GraphicsPerf::ms_DisplayFlags = kPerfShowBanner | kPerfAudioDebug;
  Call(F_ShowDebugOverlay, {Num(1)});
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, kPerfShowBanner | kPerfAudioDebug | kPerfShowTimings);
  Call(F_ShowDebugOverlay, {Num(0)});
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, kPerfShowBanner | kPerfAudioDebug);
}

TEST_F(Misc, DebugCommandsMatchByTheirLeadingCharacters) {
  Call(F_DebugEvent, {Str("DumpMe")});
  ASSERT_EQ(console.chunks.size(), 1u);
  // Searching backwards from position 0 can only match at the start, so this tests the prefix and
  // leaves the figures after it open.
  EXPECT_EQ(console.chunks[0].rfind("Total memory used = ", 0), 0u);

  struct Case {
    const char* text;
    bool* flag;
    bool expected;
  } cases[] = {
      {"VMTraceOn", &g_fVMDebug, true},          {"VMTraceOff", &g_fVMDebug, false},
      {"VMTraceOnAndMore", &g_fVMDebug, true},   {"VMBadRefsIgnore", &g_fJSIgnoreBadRefs, true},
      {"VMBadRefsCrash", &g_fJSIgnoreBadRefs, false}, {"MultithreadGCOn", &g_TargetMultithreadedGC, true},
      {"MultithreadGCOff", &g_TargetMultithreadedGC, false},
  };
  // Each flag is first set to the opposite of the expected value, so a command that is not
  // recognised fails the check instead of passing by chance.
  for (const Case& c : cases) {
    *c.flag = !c.expected;
    Call(F_DebugEvent, {Str(c.text)});
    EXPECT_EQ(*c.flag, c.expected) << c.text;
  }
  g_fVMDebug = false;
  // The common beginning without On or Off is not a complete command and must not switch tracing
  // on.
  Call(F_DebugEvent, {Str("VMTrace")});
  EXPECT_FALSE(g_fVMDebug);
}

TEST_F(Misc, DesktopStubsAnswerUndefinedAndHandlesArePointers) {
  InitMiscFunctions();
  for (const char* name : {"clipboard_get_text", "clipboard_has_text", "set_program_priority"}) {
    int id = IdOf(name);
    // Stops the test before a missing name is used as index -1 into the table.
    ASSERT_GE(id, 0) << name;
    QXRValue r = Call(the_functions[id].function, {Num(1)});
    EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED) << name;
  }
  // Only the kind is checked, so the test does not depend on what the handles point to.
  QXRValue window = Call(F_WindowHandle, {}), device = Call(F_WindowD3DDevice, {});
  EXPECT_EQ(RValue_Kind(&window), VALUE_PTR);
  EXPECT_EQ(RValue_Kind(&device), VALUE_PTR);
}

}  // namespace
