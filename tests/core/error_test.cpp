// error_test.cpp -- the error path: the report text with its call chain,
// whether an error ends the game, the window text, the process exit of
// fatal errors, and the consoles the report is printed through.
#include "engine/core/error.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/console.h"
#include "engine/core/link_record.h"
#include "tests/support/script_errors.h"

namespace {

// Drives error reporting with a scripted context and checks what comes out. Captureless lambdas
// take the place of the error hooks and can only reach static storage, so they record window
// texts, the pending room, input clears and game ends in these globals. A case sets
// g_ErrorSettings and g_context, raises an error, then compares the stored message text and the
// counters. Errors that end the process run in a child through EXPECT_EXIT. The last cases cover
// the consoles, with temporary files and a growing text buffer.
std::string g_windowTitle, g_windowText;
int g_windowCount = 0, g_pendingRoom = -1, g_inputClears = 0, g_gameEnds = 0;
ErrorContext g_context;

// SetUp resets the settings, flags and counters, but cases that change g_pErrorWindowTitle or
// g_fSuppressErrors put them back themselves at their end.
struct ErrorPath : ::testing::Test {
  void SetUp() override {
    test_errors::ClearErrorState();
    // The program's error settings and no error state an earlier case left.
    g_ErrorSettings = ErrorSettings{};
    aborterror = false;
    Code_Error_Occured = false;
    Display_Error_Occurred = false;
    g_windowCount = 0;
    g_pendingRoom = -1;
    g_inputClears = 0;
    g_gameEnds = 0;
    g_context = ErrorContext{};
    g_context.eventName = "Step Event";
    g_context.ownerName = "obj_player";
    // Copies g_context at the time of the call, so a case can edit g_context between two errors
    // without setting the hook again.
    g_ErrorHooks.currentContext = [](ErrorContext* c) { *c = g_context; };
    g_ErrorHooks.showWindow = [](const char* title, const char* text) {
      ++g_windowCount;
      g_windowTitle = title;
      g_windowText = text;
    };
    g_ErrorHooks.setPendingRoom = [](int room) { g_pendingRoom = room; };
    g_ErrorHooks.clearInput = [] { ++g_inputClears; };
    g_ErrorHooks.gameEnd = [] { ++g_gameEnds; };
  }
  void TearDown() override {
    // Each string gives up its reference before its pointer is cleared, so the next case starts
    // with no text.
    if (Display_Error_Message) Display_Error_Message->dec();
    Display_Error_Message = nullptr;
    if (Code_Error_String) Code_Error_String->dec();
    Code_Error_String = nullptr;
    // The trace nodes are locals of the test body and are gone by now, so neither head may keep
    // pointing at them.
    SQXStackTrace::s_pStart = nullptr;
    g_ppQXStackTrace = nullptr;
  }
  // Gives an empty string when no message is stored, so a case that must tell "none" from "empty"
  // compares the pointer itself.
  static std::string Last() { return Display_Error_Message ? Display_Error_Message->m_thing : ""; }
};

const std::string kHashes(92, '#');
const std::string kDashes(92, '-');

}  // namespace

TEST_F(ErrorPath, ReportNamesEventObjectAndCallChainInnermostFirst) {
  // Nodes are built outermost first because each one points at its caller; the head is then the
  // innermost. The -1 line of the native node makes the report leave out "(line n)".
  SQXStackTrace event{nullptr, "osl_Object_obj_player_Step_0", 12};
  SQXStackTrace script{&event, "osl_Script_scr_move", 3};
  SQXStackTrace native{&script, "osl_Script_scr_inner", -1};
  SQXStackTrace::s_pStart = &native;
  g_ErrorSettings.noErrorWindow = true;
  Error_Show_Action("boom", true);
  EXPECT_EQ(Last(), kHashes + "\n" +
                        "FATAL ERROR in\naction number 1\nof Step Event\nfor object obj_player:\n\n\nboom\n" +
                        kHashes + "\n" + kDashes + "\n" +
                        "called from - osl_Script_scr_inner\n"
                        "called from - osl_Script_scr_move (line 3)\n"
                        "called from - osl_Object_obj_player_Step_0 (line 12)\n");
}

// Compiled code links its nodes at the head its link record hands over; the
// report walks that head, not the engine's own.
TEST_F(ErrorPath, ReportWalksTheStackHeadTheLinkRecordHandedOver) {
  SQXStackTrace event{nullptr, "osl_Object_obj_player_Step_0", 4};
  SQXStackTrace script{&event, "osl_Script_scr_jump", 9};
  // A second head variable, as compiled code would own. Its address is handed over, and engineNode
  // sits on the engine's own head only to prove that it is not printed.
  SQXStackTrace* gameHead = &script;
  SQXStackTrace engineNode{nullptr, "engine_head", 1};
  SQXStackTrace::s_pStart = &engineNode;
  g_ppQXStackTrace = &gameHead;
  g_ErrorSettings.noErrorWindow = true;
  Error_Show_Action("boom", true);
  const std::string chain = kDashes + "\ncalled from - osl_Script_scr_jump (line 9)\n" +
                            "called from - osl_Object_obj_player_Step_0 (line 4)\n";
  // Guards the subtraction below: with a shorter report the unsigned difference would wrap and
  // substr would throw.
  ASSERT_GE(Last().size(), chain.size());
  EXPECT_EQ(Last().substr(Last().size() - chain.size()), chain);
  EXPECT_EQ(Last().find("engine_head"), std::string::npos);
}

TEST_F(ErrorPath, TimeLineHeadingAndBytecodeLines) {
  g_ErrorSettings.noErrorWindow = true;
  g_context.eventType = ERROR_EVENT_TIMELINE;
  g_context.eventNumber = 30;
  g_context.ownerName = "tl_intro";
  // The index counts from zero and the report from one, so 4 is printed as "action number 5". The
  // null message below leaves its line empty.
  g_context.actionIndex = 4;
  Error_Show_Action(nullptr, false);
  EXPECT_EQ(Last(), kHashes + "\nERROR in\naction number 5\nat time step30\nof time line tl_intro:\n\n\n\n" + kHashes +
                        "\n" + kDashes + "\n");

  g_context = ErrorContext{};
  g_context.eventName = "Draw Event";
  g_context.ownerName = "obj_a";
  // The number that ends the code name is used as the action number as it stands: "_7" gives 7,
  // with nothing added.
  g_context.codeName = "osl_Object_obj_a_Draw_7";
  g_context.codeHasDebugInfo = true;
  g_context.codeLine = 9;
  g_context.codeLineText = "x = y;";
  Error_Show_Action("oops", false);
  EXPECT_EQ(Last(), kHashes + "\nERROR in\naction number 7\nof Draw Event\nfor object obj_a:\n\n\noops\n" +
                        " at osl_Object_obj_a_Draw_7 (line 9) - x = y;\n" + kHashes + "\n" + kDashes + "\n");

  // A number past the int range in the name is held to it.
  g_context.codeName = "osl_Object_obj_a_Draw_99999999999";
  // The line number and line text are still set from before, but without debug info the report
  // prints only "at" and the code name.
  g_context.codeHasDebugInfo = false;
  Error_Show_Action("far", false);
  EXPECT_EQ(Last(), kHashes + "\nERROR in\naction number 2147483647\nof Draw Event\nfor object obj_a:\n\n\nfar\n" +
                        "at osl_Object_obj_a_Draw_99999999999\n" + kHashes + "\n" + kDashes + "\n");

  // This name ends in no number, so the action number comes from actionIndex again: 1 is printed
  // as 2.
  g_context.codeName = "osl_Script_b";
  g_context.codeHasDebugInfo = false;
  g_context.actionIndex = 1;
  Error_Show_Action("again", false);
  EXPECT_EQ(Last(), kHashes + "\nERROR in\naction number 2\nof Draw Event\nfor object obj_a:\n\n\nagain\n" +
                        "at osl_Script_b\n" + kHashes + "\n" + kDashes + "\n");
}

TEST_F(ErrorPath, HeadlessNonFatalErrorPrintsAndGameGoesOn) {
  g_ErrorSettings.noErrorWindow = true;
  ::testing::internal::CaptureStdout();
  Error_Show("careful", false);
  // Without a window the text goes to stdout behind a fixed prefix. The game goes on, yet the
  // error is marked as occurred and the input is cleared once.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR!!! :: careful\n");
  EXPECT_FALSE(aborterror);
  EXPECT_TRUE(Display_Error_Occurred);
  EXPECT_EQ(Last(), "careful");
  EXPECT_EQ(g_windowCount, 0);
  EXPECT_EQ(g_pendingRoom, -1);
  EXPECT_EQ(g_inputClears, 1);
  // A second error replaces the last error text.
  Error_Show("second", false);
  EXPECT_EQ(Last(), "second");
  // The game option to abort on all errors ends the game without a window.
  g_ErrorSettings.abortErrors = true;
  Error_Show("third", false);
  EXPECT_TRUE(aborterror);
  EXPECT_EQ(g_pendingRoom, -400);
}

TEST_F(ErrorPath, ShownErrorEndsTheGameAndLaterErrorsAreIgnored) {
  g_pErrorWindowTitle = "My Game";
  Error_Show("first\tline\r\nsecond", false);
  EXPECT_EQ(g_windowCount, 1);
  EXPECT_EQ(g_windowTitle, "My Game");
  // The window text starts with a rule of 43 underscores, and the tab becomes seven spaces. The
  // stored message, checked further down, keeps its tab.
  EXPECT_EQ(g_windowText, "\r\n" + std::string(43, '_') + "\r\nfirst       line\r\nsecond");
  EXPECT_TRUE(ErrorForm.m_flag);  // did not abort before the window was shown
  EXPECT_TRUE(aborterror);
  EXPECT_EQ(g_pendingRoom, -400);
  // Even a fatal error is dropped once the first one has set the abort: no second window opens and
  // the stored text stays.
  Error_Show("ignored", true);
  EXPECT_EQ(g_windowCount, 1);
  EXPECT_EQ(Last(), "first\tline\r\nsecond");
  // The fixture does not reset the title, so it is cleared here for later cases.
  g_pErrorWindowTitle = nullptr;
}

TEST_F(ErrorPath, NoErrorsSettingHidesTheWindowUntilDisplayIsSetAgain) {
  g_ErrorSettings.displayErrors = false;  // "-noerrors"
  Error_Show("hidden", false);
  EXPECT_EQ(g_windowCount, 0);
  // A hidden error that is not fatal must leave aborterror clear, or the error raised next would
  // be ignored instead of shown.
  EXPECT_FALSE(aborterror);
  g_ErrorSettings.displayErrors = true;  // set again when the game is loaded
  Error_Show("shown", false);
  EXPECT_EQ(g_windowCount, 1);
  EXPECT_TRUE(aborterror);
}

TEST_F(ErrorPath, AbortingErrorIsShownWithFlagClear) {
  Error_Show("fatal", true);
  EXPECT_EQ(g_windowCount, 1);
  // The flag is the opposite of the abort argument: the non-fatal error in the earlier case left
  // it true.
  EXPECT_FALSE(ErrorForm.m_flag);
}

// The expected texts fit a rule where a break character takes a directly following one with it.
// "\n\n" is one break, "\n\n\n" is a pair and a single, so two, and "\r\n\r\n" stays two.
TEST(ErrorWindow, LineBreaksAndTabsAreConverted) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\r\nb", "a\r\nb"},      {"a\n\nb", "a\r\nb"},  {"a\n\n\nb", "a\r\n\r\nb"}, {"a\rb\n", "a\r\nb\r\n"},
      {"\r\n\r\n", "\r\n\r\n"}, {"t\tt", "t       t"}, {"", ""},
  };
  const std::string rule = "\r\n" + std::string(43, '_') + "\r\n";
  for (const Case& c : cases) {
    EXPECT_TRUE(ShowForm(c.in, true));
    EXPECT_EQ(std::string(ErrorForm.m_text), rule + c.out) << c.in;
  }
  // Text made of tabs fits its buffer (seven bytes per tab).
  std::string tabs(5000, '\t');
  ShowForm(tabs.c_str(), false);
  // 5000 tabs at seven spaces each give 35000 characters after the rule.
  EXPECT_EQ(std::string(ErrorForm.m_text), rule + std::string(35000, ' '));
}

TEST(ErrorWindow, MessageIsLoggedWithoutWindow) {
  ::testing::internal::CaptureStderr();
  ShowMessage("hello");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Orvane: hello\n");
}

// The program's error settings and hooks, whatever an earlier case set.
struct ScriptError : ::testing::Test {
  void SetUp() override {
    g_ErrorSettings = ErrorSettings{};
    // Default hooks replace the recording lambdas of ErrorPath, so a fatal error here takes its
    // normal way out of the process.
    g_ErrorHooks = ErrorHooks{};
    aborterror = false;
    Code_Error_Occured = false;
    Display_Error_Occurred = false;
  }
};

TEST_F(ScriptError, FatalErrorEndsProcessWithStatusOne) {
  // The last argument is a regular expression, so "_+" and "#+" accept rules of any length. With
  // no context hook, the event and object names come out empty.
  EXPECT_EXIT(QXError("bad value %d", 5), ::testing::ExitedWithCode(1),
              "Orvane: \r\n_+\r\n#+\r\nFATAL ERROR in\r\naction number 1\r\nof \r\nfor object :\r\n\r\nbad value 5\r\n#+");
}

TEST_F(ScriptError, HeadlessFatalErrorStillEndsProcess) {
  g_ErrorSettings.noErrorWindow = true;
  // "returned" reaches stderr only if QXError comes back. The pattern "^$" demands an empty
  // stderr, which also shows that the report was not written there.
  EXPECT_EXIT(
      {
        QXError("headless");
        fprintf(stderr, "returned\n");
      },
      ::testing::ExitedWithCode(1), "^$");
}

TEST_F(ScriptError, InterpreterErrorEndsProcessWithMinusOne) {
  // A parent sees only the low eight bits of an exit status, so -1 arrives as 255.
  EXPECT_EXIT(VMError(nullptr, "vm %s", "fault"), ::testing::ExitedWithCode(255), "vm fault");
}

TEST_F(ErrorPath, SuppressedErrorsOnlySetTheFlag) {
  // Static because the hook lambda captures nothing and could not reach a local.
  static VMExec* stopped = nullptr;
  g_ErrorHooks.stopExec = [](VMExec* e) { stopped = e; };
  g_fSuppressErrors = true;
  QXError("quiet");
  EXPECT_TRUE(Code_Error_Occured);
  EXPECT_EQ(Display_Error_Message, nullptr);
  // Cleared so that the second check proves VMError sets the flag by itself.
  Code_Error_Occured = false;
  // Not a real frame, only a distinct address to recognise when it arrives in stopExec.
  VMExec* frame = reinterpret_cast<VMExec*>(&g_context);
  VMError(frame, "quiet too");
  EXPECT_TRUE(Code_Error_Occured);
  EXPECT_EQ(stopped, frame);
  EXPECT_EQ(g_windowCount, 0);
  g_fSuppressErrors = false;
}

TEST_F(ErrorPath, GameLaunchedFromPlayerEndsTheGameInstead) {
  g_ErrorSettings.launchedFromPlayer = true;
  g_ErrorSettings.noErrorWindow = true;
  // QXError returns here after calling gameEnd, which is why this case needs no child process.
  QXError("from player");
  EXPECT_EQ(g_gameEnds, 1);
  EXPECT_TRUE(aborterror);
  EXPECT_NE(Last().find("from player"), std::string::npos);
}

TEST_F(ErrorPath, CodeErrorNamesLineAndColumn) {
  Code_Report_Error(1, "a = 1;\nb = ;\nc = 3;", 11, "unexpected symbol");
  ASSERT_NE(Code_Error_String, nullptr);
  EXPECT_STREQ(Code_Error_String->m_thing, "Error in code at line 2:\n   b = ;\n\nat position 5: unexpected symbol");
  EXPECT_TRUE(Code_Error_Occured);
  // Only the first error is kept.
  Code_Report_Error(1, "x", 0, "second");
  EXPECT_STREQ(Code_Error_String->m_thing, "Error in code at line 2:\n   b = ;\n\nat position 5: unexpected symbol");
  // With the flag cleared the next error is kept and replaces the old text.
  Code_Error_Occured = false;
  // A first argument of 0 selects the expression wording. Offset 3 lies just past the end of "1 +"
  // and is still reported, as position 4.
  Code_Report_Error(0, "1 +", 3, "missing operand");
  EXPECT_STREQ(Code_Error_String->m_thing, "Error in expression: 1 +\n position 4: missing operand");
}

TEST(Consoles, LinesReachTheirFiles) {
  char debugName[] = "/tmp/tuffet_debugXXXXXX";
  char releaseName[] = "/tmp/tuffet_releaseXXXXXX";
  // mkstemp creates and opens the file, but only the name is wanted, so the descriptor is closed
  // at once.
  close(mkstemp(debugName));
  close(mkstemp(releaseName));
  Console_SetDebugFile(debugName);
  Console_SetReleaseFile(releaseName);
  g_ConsoleSettings.inhibitStdout = true;
  dbg_csol->Output("debug %d\n", 1);
  rel_csol->Output("release %s\n", "two");
  init_csol->Output("silent\n");
  Console_EnableInitConsole();
  init_csol->Output("start-up %d\n", 3);
  auto read = [](const char* name) {
    std::ifstream f(name);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  };
  // The release console's line lands in the debug file. The release file gets only the init
  // console's line, and only the one written after that console was enabled.
  EXPECT_EQ(read(debugName), "debug 1\nrelease two\n");
  EXPECT_EQ(read(releaseName), "start-up 3\n");
  Console_Reset();
  remove(debugName);
  remove(releaseName);
}

TEST(Consoles, ErrorStreamGrowsPastItsFirstBuffer) {
  TErrStreamConsole c;
  std::string piece(10000, 'z');
  for (int i = 0; i < 12; ++i) c.Output("%s", piece.c_str());
  EXPECT_EQ(std::string(c.Text()), [&] {
    std::string all;
    for (int i = 0; i < 12; ++i) all += piece;
    return all;
  }());
  // Twelve pieces of 10000 make 120000 characters, and the terminator needs one more.
  EXPECT_GT(c.m_capacity, 120000u);
}
