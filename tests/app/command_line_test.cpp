// command_line_test.cpp -- the tokeniser, the option table, the reset of every
// pass and command lines longer than the fixed buffers.
#include "engine/app/command_line.h"
#include "engine/core/timing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/startup.h"
#include "engine/core/console.h"
#include "engine/core/launch_options.h"
#include "engine/core/memory_manager.h"
#include "engine/gfx/debug_overlay.h"
#include "tests/app/fresh_shell.h"

namespace {

// Copies the first g_nArgC entries of the shared table g_pArgV into strings of its own, so a case
// can compare the whole table at once and a later pass can't change what was read. Each entry
// below g_nArgC must be non-null, as a std::string can't be built from a null pointer.
std::vector<std::string> Tokens() {
  std::vector<std::string> tokens;
  for (int i = 0; i < g_nArgC; ++i) tokens.emplace_back(g_pArgV[i]);
  return tokens;
}

struct TokenCase {
  const char* text;
  std::vector<std::string> tokens;
};

// No game named yet, as a program starts: an earlier case's "-game" would
// make the passes read what follows it differently.
struct CommandLine : ::testing::Test {
  void SetUp() override {
    // The name is heap memory held by the global, so it is freed before the pointer is cleared;
    // the other order would lose the block.
    MEM_FREE(g_pGameName);
    g_pGameName = nullptr;
    g_CommandLineProcessed = false;  // the launch pass runs once a process
  }
  // The options as a new process has them for the next case ("-headless"
  // would end the next game after its first room).
  void TearDown() override { shell_test::FreshLaunchOptions(); }
};

TEST_F(CommandLine, TokenisesQuotesEmptyTokensAndSeparators) {
  // Quotes may open and close inside a token: ab" c"d stays one token, ab cd, because its blank is
  // quoted. A quoted nothing still counts as a token, while a text of blanks gives none.
  const TokenCase cases[] = {
      {"ab\" c\"d", {"ab cd"}},
      {"\"\"", {""}},
      {"\"\" \"\"", {"", ""}},
      {"a\"\"b", {"ab"}},
      {"  a \t b\r\n c   ", {"a", "b", "c"}},
      {"   ", {}},
      {"\"open quote to the end", {"open quote to the end"}},
      {"-game \"/my games/x.dat\" -noaudio", {"-game", "/my games/x.dat", "-noaudio"}},
      // Bytes from 0x80 up split outside quotes and are dropped.
      {"caf\xC3\xA9 x", {"caf", "x"}},
      {"a\xC3\xA9z", {"a", "z"}},
      {"\"caf\xC3\xA9\"", {"caf\xC3\xA9"}},
      {"a\x7F" "b", {"a\x7F" "b"}},
  };
  for (const TokenCase& c : cases) {
    // The cases run back to back with no reset between them, so this also relies on each non-null
    // text starting the table again at zero.
    ProcessCommandLine(c.text);
    EXPECT_EQ(Tokens(), c.tokens) << "text: " << c.text;
  }
}

TEST_F(CommandLine, GetNextCmdReturnsThePositionThatEndedTheToken) {
  const char* text = "ab  \"c d\"e ";
  // GetNextCmd adds to the table and doesn't restart it, so the count is zeroed by hand for the
  // check of 2 below.
  g_nArgC = 0;
  size_t pos = GetNextCmd(0, text);
  EXPECT_EQ(pos, 2u);
  EXPECT_STREQ(g_CmdBuffer, "ab");
  pos = GetNextCmd(pos, text);
  // From 2 the scan skips two blanks, reads the quoted part at 4 to 8 and the e at 9, and stops on
  // the blank at 10.
  EXPECT_EQ(pos, 10u);
  EXPECT_STREQ(g_CmdBuffer, "c de");
  pos = GetNextCmd(pos, text);
  EXPECT_EQ(pos, strlen(text));
  EXPECT_STREQ(g_CmdBuffer, "");
  // The third call found just the closing blank: it emptied the buffer and moved to the end, but
  // added no token.
  EXPECT_EQ(g_nArgC, 2);
  EXPECT_EQ(GetNextCmd(3, nullptr), 3u);
}

struct OptionCase {
  const char* text;
  std::function<bool()> applied;
};

TEST_F(CommandLine, AppliesEveryOption) {
  // The order of rows matters: "-debug" counts only while no game is named, and a game name
  // outlives its pass, so the "-game" row has to come after it. The "-profiledump" row expects a
  // count of 3 because the two values an option takes are kept as tokens too.
  const OptionCase cases[] = {
      {"-debug", [] { return DebugMode && GraphicsPerf::ms_DisplayFlags == 2; }},
      {"-trace", [] { return g_fVMTrace; }},
      {"-vmtrace", [] { return g_fVMDebug; }},
      {"-ext", [] { return ExtDisabled; }},
      {"-noerrors", [] { return !option_displayerrors; }},
      {"-oldexec", [] { return !g_fVMUse; }},
      {"-noaudio", [] { return g_fNoAudio; }},
      {"-inawindow", [] { return g_fInAWindow; }},
      {"-exit \"/g/next game.dat\"", [] { return g_pExitGame_CMD && strcmp(g_pExitGame_CMD, "/g/next game.dat") == 0; }},
      {"-dir /some/folder", [] { return g_pCommandLineDir && strcmp(g_pCommandLineDir, "/some/folder") == 0; }},
      {"-record in.rec", [] { return g_IO_Record && strcmp(g_pIO_RecordFileName, "in.rec") == 0; }},
      {"-steam", [] { return g_SteamWorkshop; }},
      {"-intel", [] { return g_bManualClear; }},
      {"-audiodebug", [] { return GraphicsPerf::ms_DisplayFlags == 0x10; }},
      {"-networkdebug", [] { return g_DebugNetworkOutput; }},
      {"-playback out.rec", [] { return g_IO_Playback && strcmp(g_pIO_RecordFileName, "out.rec") == 0; }},
      {"-output rel.log",
       [] { return g_ConsoleOutput && g_ConsoleSettings.releaseFileOn && strcmp(g_ConsoleSettings.releaseFileName, "rel.log") == 0; }},
      {"-debugoutput dbg.log",
       [] { return g_DebugConsoleOutput && g_ConsoleSettings.debugFileOn && strcmp(g_ConsoleSettings.debugFileName, "dbg.log") == 0; }},
      {"-headless",
       [] {
         return g_fHeadless && g_fExitAfterFirstRoomCreationCode && g_ConsoleSettings.inhibitStdout && g_fNoErrorWindow &&
                g_fDisableWindow;
       }},
      {"-profiledump prof.txt 60",
       [] { return strcmp(g_ProfileDumpFileName, "prof.txt") == 0 && g_ProfileDumpInterval == 60 && g_nArgC == 3; }},
      {"-sleepmargin 4", [] { return g_SleepMargin == 4; }},
      {"-game \"/g/my game.dat\"", [] { return g_pGameName && strcmp(g_pGameName, "/g/my game.dat") == 0; }},
  };
  for (const OptionCase& c : cases) {
    ProcessCommandLine(c.text);
    EXPECT_TRUE(c.applied()) << "option: " << c.text;
  }
}

TEST_F(CommandLine, DebugOnlyBeforeAGameName) {
  ProcessCommandLine("-debug -game a.dat");
  EXPECT_TRUE(DebugMode);
  // The game name is known now: the next pass ignores "-debug" and its reset
  // clears the earlier debug mode.
  ProcessCommandLine("-debug");
  EXPECT_FALSE(DebugMode);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 0);
}

TEST_F(CommandLine, EveryPassResetsTheSwitchesAndKeepsTheTexts) {
  ProcessCommandLine("-noaudio -inawindow -ext -oldexec -record r.rec -audiodebug -game g.dat x y");
  // Seven options, the two file names they take and the plain words x and y make 11. The count is
  // asserted first, as the 0 after the empty text would otherwise prove little.
  ASSERT_EQ(g_nArgC, 11);
  ProcessCommandLine("");
  EXPECT_EQ(g_nArgC, 0);
  EXPECT_FALSE(g_fNoAudio);
  EXPECT_FALSE(g_fInAWindow);
  EXPECT_FALSE(ExtDisabled);
  // This switch is on by default and "-oldexec" turns it off, so its reset goes the other way from
  // the rest.
  EXPECT_TRUE(g_fVMUse);
  EXPECT_FALSE(g_IO_Record);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 0);
  EXPECT_STREQ(g_pGameName, "g.dat");
  EXPECT_STREQ(g_pIO_RecordFileName, "r.rec");

  // A null text resets the switches but leaves the token table alone.
  ProcessCommandLine("-noaudio a b");
  ProcessCommandLine(nullptr);
  EXPECT_FALSE(g_fNoAudio);
  EXPECT_EQ(g_nArgC, 3);
}

TEST_F(CommandLine, RecordAndPlaybackShareOneFileNameLastWins) {
  ProcessCommandLine("-record a.rec -playback b.rec");
  EXPECT_TRUE(g_IO_Record);
  EXPECT_TRUE(g_IO_Playback);
  EXPECT_STREQ(g_pIO_RecordFileName, "b.rec");
}

TEST_F(CommandLine, MissingArgumentTakesTheEmptyToken) {
  ProcessCommandLine("-sleepmargin many -game");
  // The word "many" is no number and reads as 0. "-game" ends the text, so its name becomes an
  // empty string and not null.
  EXPECT_EQ(g_SleepMargin, 0);
  ASSERT_NE(g_pGameName, nullptr);
  EXPECT_STREQ(g_pGameName, "");
  ProcessCommandLine("-profiledump   ");
  EXPECT_STREQ(g_ProfileDumpFileName, "");
  EXPECT_EQ(g_ProfileDumpInterval, 0);
}

TEST_F(CommandLine, LaunchArgumentDropsPrefixAndOneTrailingSlash) {
  const std::pair<const char*, const char*> cases[] = {
      {"zuplayer://level3/", "level3"},
      {"zuplayer:level3", "level3"},
      {"zuplayer:level3//", "level3/"},
      {"zuplayer:", ""},
      {"zuplayer://", ""},
  };
  for (const auto& [token, arg] : cases) {
    ProcessCommandLine(token);
    ASSERT_NE(g_pPlayerLaunchArg, nullptr) << token;
    EXPECT_STREQ(g_pPlayerLaunchArg, arg) << token;
  }
  // The empty text expected here is what the last row left, so that row must stay one with an
  // empty result; a match would have given "x".
  ProcessCommandLine("zuplaye:x");
  EXPECT_STREQ(g_pPlayerLaunchArg, "") << "a token that only looks alike leaves the argument";
}

TEST_F(CommandLine, LongTokenIsCutAndTheNextTokenStillReads) {
  std::string text = "-game " + std::string(10000, 'x') + " -noaudio";
  ProcessCommandLine(text.c_str());
  // Three tokens show that the cut-off rest of the long one is skipped and doesn't come back as a
  // token of its own.
  ASSERT_EQ(g_nArgC, 3);
  EXPECT_EQ(strlen(g_pArgV[1]), kCmdBufferSize - 1);
  EXPECT_EQ(strlen(g_pGameName), kCmdBufferSize - 1);
  EXPECT_STREQ(g_pArgV[2], "-noaudio");
  EXPECT_TRUE(g_fNoAudio);
}

TEST_F(CommandLine, TokensPastTheTableAreAppliedButNotKept) {
  std::string text;
  // Tokens t0 to t99 fill the table, t100 to t149 find no room, and the options after them must
  // still take effect.
  for (int i = 0; i < 150; ++i) text += "t" + std::to_string(i) + " ";
  text += "-noaudio -game last.dat";
  ProcessCommandLine(text.c_str());
  EXPECT_EQ(g_nArgC, kMaxArgs);
  EXPECT_STREQ(g_pArgV[kMaxArgs - 1], "t99");
  EXPECT_TRUE(g_fNoAudio);
  EXPECT_STREQ(g_pGameName, "last.dat");
}

TEST_F(CommandLine, LaunchPassQuotesEveryArgumentAndRunsOnce) {
  char prog[] = "/usr/bin/tuffet";
  char game[] = "-game";
  char file[] = "/g/with blank.dat";
  // The program's own path is the first token as well. The blank in the file name would split it
  // in two if the arguments were joined without quotes.
  char* argv[] = {prog, game, file};
  CommandLine_ProcessLaunchArguments(3, argv);
  EXPECT_TRUE(g_CommandLineProcessed);
  EXPECT_EQ(Tokens(), (std::vector<std::string>{"/usr/bin/tuffet", "-game", "/g/with blank.dat"}));
  EXPECT_STREQ(g_pGameName, "/g/with blank.dat");

  char other[] = "-noaudio";
  char* again[] = {prog, other};
  // The flag set by the first launch makes this call do nothing, so "-noaudio" is never applied.
  CommandLine_ProcessLaunchArguments(2, again);
  EXPECT_FALSE(g_fNoAudio);
}

TEST_F(CommandLine, HugeArgumentListNeverWritesPastTheBuffers) {
  // 3,000 arguments of 200 bytes: far past every fixed buffer.
  std::vector<std::string> storage(3000, std::string(200, 'a'));
  storage.front() = "/usr/bin/tuffet";
  storage.push_back("-game");
  storage.push_back(std::string(5000, 'g'));
  std::vector<char*> argv;
  // Pointers are taken only once storage is complete: a later push_back could move the strings and
  // leave these dangling.
  for (std::string& s : storage) argv.push_back(s.data());
  CommandLine_ProcessLaunchArguments(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(g_nArgC, kMaxArgs);
  // "-game" comes after 3,000 other arguments, far beyond the table, yet its name is still taken,
  // cut to the buffer with one place left for the closing zero.
  EXPECT_EQ(strlen(g_pGameName), kCmdBufferSize - 1);
}

}  // namespace
