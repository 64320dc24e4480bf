// server_test.cpp -- the debug server over loopback: it listens on
// 127.0.0.1 only, admits a client only with the run's token (kept in a file
// only this user reads; the answer carrying it may come in pieces), closes
// after five refusals, serves a connected
// client each frame, forgets its breakpoints and releases the game when the
// client goes, and serves it from a background thread every 16 ms while a
// blocking message box is open, and sends replies beyond the send bound
// whole and in order to a slow reader (closing one that reads nothing for
// the stall limit). Loops are bounded by count.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/app/message_window_dialogs.h"
#include "engine/app/options_ini.h"
#include "engine/data/ini_document.h"
#include "engine/builtins/interaction_builtins.h"
#include "engine/builtins/misc_builtins.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/timing.h"
#include "engine/data/save_paths.h"
#include "engine/datafile/game_header.h"
#include "engine/net/server.h"
#include "engine/platform/net_sockets.h"
#include "tests/debugger/debug_client.h"
#include "tests/debugger/debugger_fixture.h"
#include "tests/support/recording_console.h"

namespace {

using debugger_test::Bare;
using debugger_test::Bytes;
using debugger_test::DebuggerFixture;
using debugger_test::Reader;
using debugger_test::Padded;

int64_t g_now = 0;

// The development environment's side, ticking the engine while it waits.
using Client = debugger_test::DebugClient;

struct Server : DebuggerFixture {
  void SetUp() override {
    DebuggerFixture::SetUp();
    Debugger_Install();  // as start-up installs it
    savedClock = g_TimingClock;
    g_now = 1'000'000;
    g_TimingClock.now = [] { return g_now; };
    savedPort = g_DebuggerServerPort;
    g_DebuggerServerPort = 0;  // the system's choice
    snprintf(g_DebuggerBindAddress, sizeof g_DebuggerBindAddress, "127.0.0.1");
    g_DebuggerTokenSetting[0] = '\0';
    savedRelease = rel_csol;
    rel_csol = &release;
    // A save area of the case's own.
    char folder[] = "/tmp/tuffet_debugger_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    root = folder;
    const char* xdg = getenv("XDG_DATA_HOME");
    savedXdg = xdg ? xdg : "";
    hadXdg = xdg != nullptr;
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    g_InitFilePathBuffer = false;
  }
  void TearDown() override {
    Debugger_DestroyServer();
    rel_csol = savedRelease;
    if (HasFailure()) printf("release console:\n%s\ntoken file %s\n", release.All().c_str(), TokenPath().c_str());
    g_DebuggerServerPort = savedPort;
    g_DebuggerTokenSetting[0] = '\0';
    g_DebuggerHooks = DebuggerHooks{};
    g_TimingClock = savedClock;
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    if (hadXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    g_InitFilePathBuffer = false;
    DebuggerFixture::TearDown();
  }
  static std::string TokenPath() { return Debugger_TokenPath(); }
  int Port() const { return g_pServer->Port(); }
  // A connected client admitted with the run's token.
  void Admit(Client& c) {
    ASSERT_TRUE(c.Connect(Port()));
    ASSERT_TRUE(c.Handshake(Debugger_Token()));
    for (int i = 0; i < 10 && !DebuggerIsConnected(); ++i) TickDebugger();
    ASSERT_TRUE(DebuggerIsConnected());
  }
  TimingClock savedClock;
  std::string root, savedXdg;
  bool hadXdg = false;
  int savedPort = 0;
  ChunkConsole release;
  tagIConsole* savedRelease = nullptr;
};

TEST_F(Server, ListensOnThisMachineOnlyAndKeepsTheTokenInAFileOnlyThisUserReads) {
  ASSERT_TRUE(Debugger_CreateServer(true));
  NetAddress local{};
  ASSERT_EQ(g_NetSockets.localName(g_pServer->m_pServer->m_pListen->m_Descriptor, &local), 0);
  EXPECT_EQ(local.ip, 0x7F000001u);
  EXPECT_GT(Port(), 0);
  struct stat st {};
  ASSERT_EQ(stat(TokenPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::ifstream in(TokenPath());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, std::to_string(Debugger_Token()));
  EXPECT_NE(Debugger_Token(), 0u);
  // The token never reaches the consoles.
  EXPECT_EQ(release.All().find(text), std::string::npos);
}

TEST_F(Server, TheTokenSettingIsUsedWhenGiven) {
  snprintf(g_DebuggerTokenSetting, sizeof g_DebuggerTokenSetting, "0x1234abcd");
  ASSERT_TRUE(Debugger_CreateServer(true));
  EXPECT_EQ(Debugger_Token(), 0x1234abcdu);
}

TEST_F(Server, AClientWithoutTheTokenIsDroppedAndFiveRefusalsCloseTheServer) {
  ASSERT_TRUE(Debugger_CreateServer(true));
  uint32_t token = Debugger_Token();
  const uint32_t wrong[] = {0, token + 1, token ^ 0x80000000u, 1, 0xFFFFFFFFu == token ? 2u : 0xFFFFFFFFu};
  int refused = 0;
  for (uint32_t w : wrong) {
    ASSERT_NE(g_pServer, nullptr) << "closed after " << refused;
    Client c;
    ASSERT_TRUE(c.Connect(Port()));
    EXPECT_FALSE(c.Handshake(w));
    c.Take(1);  // the engine closes the connection
    EXPECT_TRUE(c.closed);
    EXPECT_FALSE(DebuggerIsConnected());
    ++refused;
  }
  TickDebugger();
  EXPECT_EQ(g_pServer, nullptr);
  EXPECT_NE(release.All().find("5 clients refused"), std::string::npos);
}

TEST_F(Server, AnAnswerInTwoPiecesIsAdmitted) {
  ASSERT_TRUE(Debugger_CreateServer(true));
  uint8_t answer[kNetAnswerSize];
  NetHandshake_Answer(answer);
  WriteU32(answer + 12, Debugger_Token());
  const std::string whole(reinterpret_cast<char*>(answer), sizeof answer);
  for (size_t split : {size_t{8}, size_t{14}}) {  // inside the fixed words, inside the token
    SCOPED_TRACE(split);
    Client c;
    ASSERT_TRUE(c.Connect(Port()));
    ASSERT_EQ(c.Take(kNetGreetingSize), std::string(kNetGreeting, kNetGreetingSize));
    c.Send(whole.substr(0, split));
    for (int i = 0; i < 3; ++i) TickDebugger();
    EXPECT_FALSE(DebuggerIsConnected());
    EXPECT_FALSE(c.closed);
    c.Send(whole.substr(split));
    std::string confirmation = c.Take(kNetConfirmSize);
    EXPECT_TRUE(NetHandshake_IsConfirmation(reinterpret_cast<const uint8_t*>(confirmation.data()),
                                            static_cast<int>(confirmation.size())));
    for (int i = 0; i < 10 && !DebuggerIsConnected(); ++i) TickDebugger();
    EXPECT_TRUE(DebuggerIsConnected());
    c.Close();
    for (int i = 0; i < 10 && DebuggerIsConnected(); ++i) TickDebugger();
    EXPECT_FALSE(DebuggerIsConnected());
  }
}

TEST_F(Server, AnAdmittedClientIsServedAndItsDepartureClearsBreakpointsAndReleasesTheGame) {
  ASSERT_TRUE(Debugger_CreateServer(true));
  Client c;
  Admit(c);
  CCode* code = Code("pushi 2\npushi 3\nadd.i.i\nconv.i.v\nret.v\n", "osl_sum");
  uint64_t h = DebugHandles::Code(code->m_pVM);
  c.Send(Bare(eNC_Pause));
  c.Send(Padded(eNC_Breakpoints, Bytes().U32(1).U64(h + 8).U32(1)));
  c.Send(Padded(eNC_Ping, Bytes().U32(5).U32(0)));
  std::string ping = c.Reply();
  Reader r{ping};
  EXPECT_EQ(r.U32(), kNetDebugMagic);
  EXPECT_EQ(r.U32(), ping.size());
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_Ping));
  EXPECT_EQ(r.U32(), 1u);  // paused
  EXPECT_EQ(r.U32(), 5u);
  EXPECT_TRUE(Run_Paused);
  EXPECT_NE(VM::GetBreakpoint(reinterpret_cast<uint32_t*>(code->m_pVM->m_pBuffer + 8)), nullptr);
  c.Close();
  for (int i = 0; i < 50 && DebuggerIsConnected(); ++i) TickDebugger();
  EXPECT_FALSE(DebuggerIsConnected());
  EXPECT_FALSE(Run_Paused);
  EXPECT_EQ(VM::GetBreakpoint(reinterpret_cast<uint32_t*>(code->m_pVM->m_pBuffer + 8)), nullptr);
  EXPECT_NE(g_pServer, nullptr);  // listening for the next one
}

TEST_F(Server, TheQuitCommandClosesTheServerOnceTheClientHasGone) {
  ASSERT_TRUE(Debugger_CreateServer(true));
  Client c;
  Admit(c);
  c.Send(Bare(eNC_Quit));
  for (int i = 0; i < 5; ++i) TickDebugger();
  EXPECT_NE(g_pServer, nullptr);
  c.Close();
  for (int i = 0; i < 50 && g_pServer; ++i) TickDebugger();
  EXPECT_EQ(g_pServer, nullptr);
}

std::atomic<int> g_sleeps{0};
std::atomic<int> g_otherSleeps{0};

std::thread::id g_mainThread;

TEST_F(Server, ABlockingMessageBoxLeavesTheDebuggerServedEvery16MsUntilItCloses) {
  // The engine's pause, counted off the main thread: the background thread
  // waits on it between its passes.
  g_mainThread = std::this_thread::get_id();
  g_TimingClock.pause = [](int64_t us) {
    if (std::this_thread::get_id() != g_mainThread) (us == 16000 ? g_sleeps : g_otherSleeps)++;
    std::this_thread::yield();
  };
  ASSERT_TRUE(Debugger_CreateServer(true));
  static Client c;
  Admit(c);
  g_sleeps = 0;
  g_otherSleeps = 0;
  int id = -1;
  if (!Code_Function_Find("show_message", &id)) InitInteractionFunctions();
  ASSERT_TRUE(Code_Function_Find("show_message", &id));
  static std::string reply;
  reply.clear();
  ErrorHooks savedHooks = g_ErrorHooks;
  // The box: while it is open only the background thread serves the client.
  g_ErrorHooks.showWindow = [](const char*, const char*) {
    c.Send(Padded(eNC_Ping, Bytes().U32(9).U32(0)));
    std::string got;
    for (int i = 0; i < 200000 && got.size() < 12; ++i) {
      char buffer[4096];
      long r = g_NetSockets.recv(c.fd, buffer, sizeof buffer);
      if (r > 0) got.append(buffer, static_cast<size_t>(r));
      else std::this_thread::yield();
    }
    reply = got;
    for (int i = 0; i < 200000 && g_sleeps < 3; ++i) std::this_thread::yield();
  };
  RValue result, arg = debugger_test::Text("hello");
  RValue_SetUndefined(&result);
  the_functions[id].function(result, nullptr, nullptr, 1, &arg);
  g_ErrorHooks = savedHooks;
  FREE_RValue(&arg);
  ASSERT_GE(reply.size(), 12u);
  EXPECT_EQ(ReadU32(reinterpret_cast<const uint8_t*>(reply.data()) + 8), static_cast<uint32_t>(eNC_Ping));
  EXPECT_GE(g_sleeps.load(), 3);
  EXPECT_EQ(g_otherSleeps.load(), 0);
  // Stopped with the box: no more passes.
  int after = g_sleeps;
  for (int i = 0; i < 1000; ++i) std::this_thread::yield();
  EXPECT_EQ(g_sleeps.load(), after);
  c.Close();
}

// Requests the development environment sends while the game is held at a
// breakpoint, handed to the dispatch from the loop's message pump.
std::vector<std::string> g_script;
std::vector<std::string> g_answers;
int g_pumps = 0;

std::string Dispatch(const std::string& request) {
  debugger_test::g_sent.clear();
  DebugReply reply;
  ProcessDebugPacket(nullptr, debugger_test::Keep, reply, reinterpret_cast<const uint8_t*>(request.data()),
                     request.size());
  return debugger_test::g_sent.empty() ? "" : debugger_test::g_sent[0];
}

TEST_F(Server, ABreakpointHoldsTheRunWhileRequestsSeeItsFrameAndAStepReleasesIt) {
  ASSERT_TRUE(Debugger_CreateServer(true));
  CCode* code = Code("pushi 2\npushi 3\nadd.i.i\nconv.i.v\nret.v\n", "osl_sum");
  uint64_t h = DebugHandles::Code(code->m_pVM);
  Dispatch(debugger_test::Request(eNC_Breakpoints, Bytes().U32(1).U64(h + 8).U32(1)));
  VM::WriteBreakpointsToMemory();
  std::vector<uint32_t> twice = datafile::Assemble("pushi 4\npushi 2\nmul.i.i\nconv.i.v\nret.v\n");
  Bytes watch;
  watch.U32(1).U32(1).Str("4*2").U32(static_cast<uint32_t>(twice.size() * 4));
  for (uint32_t w : twice) watch.U32(w);
  watch.U32(0).U32(0).U32(0).U32(0);
  g_script = {debugger_test::Request(eNC_Update, Bytes().U32(DEBUG_STATE_LOCALS | DEBUG_STATE_CALL_STACK)),
              debugger_test::Request(eNC_Watches, watch), Bare(eNC_Step, 0)};
  g_answers.clear();
  g_pumps = 0;
  g_DebuggerHooks.processMessages = [] {
    if (g_pumps < static_cast<int>(g_script.size())) g_answers.push_back(Dispatch(g_script[g_pumps]));
    if (++g_pumps > 100) Run_Exit = true;  // bounded, whatever happens
  };
  RValue result = Run(code);
  bool exited = Run_Exit;
  Run_Exit = false;
  EXPECT_FALSE(exited);
  EXPECT_EQ(RValue_Kind(&result) == VALUE_INT32 ? result.v32 : result.val, 5);
  ASSERT_EQ(g_answers.size(), 3u);
  Reader update{g_answers[0]};
  update.at = 12;
  EXPECT_EQ(update.U32(), 1u);  // paused
  update.U32();                 // memory
  EXPECT_EQ(update.U64(), 0u);
  EXPECT_EQ(update.U64(), h);   // the frame's code, as its handle
  EXPECT_EQ(update.U32(), 8u);  // stopped at the breakpoint
  Reader w{g_answers[1]};
  w.at = 12;
  EXPECT_EQ(w.U32(), 1u);
  EXPECT_EQ(w.U32(), 1u);
  uint32_t kind = w.U32();
  EXPECT_EQ(kind == VALUE_INT32 ? static_cast<int32_t>(w.U32()) : w.F64(), 8);
  EXPECT_EQ(g_answers[2], "");  // a step has no reply
  FREE_RValue(&result);
  g_DebugStepType = -1;
}

TEST_F(Server, AnErrorWhileADebuggerIsConnectedIsShownToItInsteadOfTheWindow) {
  ASSERT_TRUE(Debugger_CreateServer(true));
  Client c;
  Admit(c);
  ErrorHooks saved = g_ErrorHooks;
  ErrorWindow_Install();
  static std::string seen;
  seen.clear();
  g_pumps = 0;
  g_DebuggerHooks.processMessages = [] {
    if (g_pszDebuggerErrorMsg) seen = g_pszDebuggerErrorMsg;
    Dispatch(Bare(eNC_Resume));
    if (++g_pumps > 100) Run_Exit = true;
  };
  ShowMessage("it broke");
  g_ErrorHooks = saved;
  Run_Exit = false;
  EXPECT_EQ(seen, "it broke");
  EXPECT_EQ(g_pszDebuggerErrorMsg, nullptr);  // cleared after
  EXPECT_FALSE(Run_Paused);
  c.Close();
}

// Two requests sent back to back whose replies each pass the send bound
// (4 MiB), read slowly in small pieces while the clock runs on past the
// stall limit: both replies arrive whole and in order, and the client, slow
// but reading, stays connected and is served after them.
TEST_F(Server, RepliesBeyondTheSendBoundReachASlowReaderWholeAndInOrder) {
  ASSERT_TRUE(Debugger_CreateServer(true));
  Client c;
  Admit(c);
  // A buffer of 12000 one-kilobyte pages; one request lists every page in
  // order, the other in reverse (about 12.7 MB of reply each).
  constexpr uint32_t kPages = 12000;
  int id = CreateBuffer(static_cast<int>(kPages * 1024), buffer_fixed, 1);
  IBuffer* buffer = GetIBuffer(id);
  ASSERT_NE(buffer, nullptr);
  for (uint32_t i = 0; i < kPages * 1024; ++i) buffer->m_pData[i] = static_cast<uint8_t>(i * 7 + i / 1024);
  Bytes forward, backward;
  forward.U32(kPages);
  backward.U32(kPages);
  for (uint32_t page = 0; page < kPages; ++page) {
    forward.U32(static_cast<uint32_t>(id)).U32(page);
    backward.U32(static_cast<uint32_t>(id)).U32(kPages - 1 - page);
  }
  const std::string both = debugger_test::Request(eNC_Buffers, forward) + debugger_test::Request(eNC_Buffers, backward);
  const std::string expected[2] = {DebuggerFixture::Send(debugger_test::Request(eNC_Buffers, forward)).at(0),
                                   DebuggerFixture::Send(debugger_test::Request(eNC_Buffers, backward)).at(0)};
  ASSERT_GT(expected[0].size(), static_cast<size_t>(g_NetworkSendQueueLimit));
  // Both requests go out without reading anything back.
  size_t sent = 0;
  for (int i = 0; i < 2000 && sent < both.size(); ++i) {
    long n = g_NetSockets.send(c.fd, both.data() + sent, both.size() - sent);
    if (n > 0) sent += static_cast<size_t>(n);
    TickDebugger();
  }
  ASSERT_EQ(sent, both.size());
  qxSocket* served = nullptr;
  for (qxSocket* s : g_pServer->m_pServer->m_Table)
    if (s && s != g_pServer->m_pServer->m_pListen) served = s;
  ASSERT_NE(served, nullptr);
  for (int i = 0; i < 20; ++i) TickDebugger();
  // The first reply waits in the engine's queue beyond the bound.
  ASSERT_GT(served->Queued(), g_NetworkSendQueueLimit);
  // Read 16 KiB at a time, 50 ms of the clock and a frame between reads,
  // until both came or 200 frames in a row brought nothing.
  std::string got;
  const size_t total = expected[0].size() + expected[1].size();
  for (int i = 0, idle = 0; i < 20000 && idle < 200 && got.size() < total && !c.closed; ++i) {
    char piece[16384];
    long r = g_NetSockets.recv(c.fd, piece, sizeof piece);
    idle = r > 0 ? 0 : idle + 1;
    if (r > 0) got.append(piece, static_cast<size_t>(r));
    else if (r == 0 || r == -2) c.closed = true;
    else {
      NetPollEntry e{c.fd, false};
      g_NetSockets.poll(&e, 1, 5);
    }
    g_now += 50'000;
    TickDebugger();
  }
  EXPECT_FALSE(c.closed);
  ASSERT_EQ(got.size(), total);
  EXPECT_TRUE(got.compare(0, expected[0].size(), expected[0]) == 0) << "the first reply differs";
  EXPECT_TRUE(got.compare(expected[0].size(), expected[1].size(), expected[1]) == 0) << "the second reply differs";
  EXPECT_GT(g_now - 1'000'000, int64_t{g_NetworkSendStallTimeout} * 1000);  // the reads outlasted the stall limit
  // The stream is still in step: the next request is answered.
  c.Send(Padded(eNC_Ping, Bytes().U32(5).U32(0)));
  std::string ping = c.Reply();
  Reader r{ping};
  EXPECT_EQ(r.U32(), kNetDebugMagic);
  EXPECT_EQ(r.U32(), ping.size());
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_Ping));
  EXPECT_TRUE(DebuggerIsConnected());
  EXPECT_EQ(release.All().find("reply too large"), std::string::npos);
}

// A debugger client that takes nothing of a reply beyond the send bound for
// the stall limit is closed (the debugger is free for the next one).
TEST_F(Server, AClientThatStopsReadingAReplyBeyondTheBoundIsClosed) {
  ASSERT_TRUE(Debugger_CreateServer(true));
  Client c;
  Admit(c);
  constexpr uint32_t kPages = 8000;
  int id = CreateBuffer(static_cast<int>(kPages * 1024), buffer_fixed, 1);
  Bytes pages;
  pages.U32(kPages);
  for (uint32_t page = 0; page < kPages; ++page) pages.U32(static_cast<uint32_t>(id)).U32(page);
  const std::string request = debugger_test::Request(eNC_Buffers, pages);
  size_t sent = 0;
  for (int i = 0; i < 2000 && sent < request.size(); ++i) {
    long n = g_NetSockets.send(c.fd, request.data() + sent, request.size() - sent);
    if (n > 0) sent += static_cast<size_t>(n);
    TickDebugger();
  }
  ASSERT_EQ(sent, request.size());
  for (int i = 0; i < 20; ++i) TickDebugger();
  EXPECT_TRUE(DebuggerIsConnected());
  for (int i = 0; i < 30 && DebuggerIsConnected(); ++i) {
    g_now += 500'000;
    TickDebugger();
  }
  EXPECT_FALSE(DebuggerIsConnected());
  EXPECT_GE(g_now - 1'000'000, int64_t{g_NetworkSendStallTimeout} * 1000);
}

TEST_F(Server, FiveFailedListensEndAtTheFifthPort) {
  snprintf(g_DebuggerBindAddress, sizeof g_DebuggerBindAddress, "not an address");
  g_DebuggerServerPort = 6502;
  EXPECT_FALSE(Debugger_CreateServer(true));
  EXPECT_EQ(g_pServer, nullptr);
  EXPECT_EQ(g_DebuggerServerPort, 6506);
}

TEST_F(Server, TagsOfAFrameStopAt4096WithOneWarning) {
  ASSERT_TRUE(Debugger_CreateServer(true));
  for (int i = 0; i < 4098; ++i) Debug_AddTag(1, "event %d", i);
  EXPECT_EQ(Debug_TagCount(), 4096);
  std::string all = release.All();
  size_t first = all.find("Tag name array exceeds max length of 4096 per frame");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(all.find("Tag name array exceeds", first + 1), std::string::npos);
}

TEST_F(Server, DebugOutputIsTaggedOnlyForSecondGenerationGamesNotBuiltForDebugging) {
  ASSERT_TRUE(Debugger_CreateServer(true));
  const bool vireo = g_isVireo, debugBuild = g_DebugBuild;
  struct Row {
    bool vireo, debugBuild;
    int tags;
  };
  for (const Row& r : {Row{true, false, 1}, Row{true, true, 0}, Row{false, false, 0}}) {
    g_isVireo = r.vireo;
    g_DebugBuild = r.debugBuild;
    RValue number;
    RValue_SetReal(&number, 0.5);
    RValue unused;
    RValue_SetUndefined(&unused);
    Debug_FreeTags();
    F_ShowDebugMessage(unused, nullptr, nullptr, 1, &number);
    EXPECT_EQ(Debug_TagCount(), r.tags) << "show_debug_message, vireo " << r.vireo << " debug " << r.debugBuild;
    RValue text;
    RValue_SetUndefined(&text);
    QXCreateString(&text, "marker %s");
    Debug_FreeTags();
    F_DebugEvent(unused, nullptr, nullptr, 1, &text);
    EXPECT_EQ(Debug_TagCount(), r.tags) << "debug_event, vireo " << r.vireo << " debug " << r.debugBuild;
    FREE_RValue(&text);
  }
  g_isVireo = vireo;
  g_DebugBuild = debugBuild;
  Debug_FreeTags();
}

TEST_F(Server, OptionsNameTheAddressAndTheToken) {
  IniFile ini;
  char text[] = "[Debugger]\nAddress=0.0.0.0\nToken=77\n";
  ini.SetText(text);
  Platform_Setup(&ini);
  EXPECT_STREQ(g_DebuggerBindAddress, "0.0.0.0");
  EXPECT_STREQ(g_DebuggerTokenSetting, "77");
  snprintf(g_DebuggerBindAddress, sizeof g_DebuggerBindAddress, "127.0.0.1");
}

TEST_F(Server, StartUpMakesNoServer) {
  Debug_InitRemoteInterface();
  EXPECT_EQ(g_pServer, nullptr);
  TickDebugger();  // idle
  EXPECT_EQ(g_pServer, nullptr);
}

}  // namespace
