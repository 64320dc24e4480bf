// peer_limits_test.cpp -- peers that are slow, silent or hostile, met through
// the networking pass the frame loop runs: no descriptor blocks, a reader
// that does not read neither holds the step nor gets a cut frame, a queue
// over its bound for too long closes its peer, the receive buffers of peers
// announcing the largest message stay within their budget and a started
// message without progress drops its peer, greeted clients that never
// answer give their slots back after the answer time-out, and an answer may
// come in pieces.
#include <fcntl.h>

#include <algorithm>

#include "tests/support/address_cap.h"
#include "tests/support/line_console.h"
#include "engine/app/frame_loop.h"
#include "engine/app/wiring.h"
#include "engine/core/memory_manager.h"
#include "tests/net/net_fixture.h"
#include "tests/support/address_cap.h"

namespace net_test {
namespace {

constexpr int kPayload = 64 << 10;
constexpr int kFrame = kPayload + static_cast<int>(kNetFrameHeader);

bool NonBlocking(int fd) { return fd >= 0 && (fcntl(fd, F_GETFL) & O_NONBLOCK) != 0; }

// Payload number index: its index in its first four bytes, then a pattern of it.
std::string Numbered(int index) {
  std::string payload(kPayload, static_cast<char>('a' + index % 26));
  WriteU32(reinterpret_cast<uint8_t*>(payload.data()), static_cast<uint32_t>(index));
  return payload;
}

// The whole frames at the start of a stream as their payload numbers; what
// follows them (a cut at the close, or nothing) is left in *rest. A frame
// that is not one of Numbered's breaks off the parse with -1.
std::vector<int> WholeFrames(const std::string& stream, size_t* rest) {
  std::vector<int> out;
  size_t at = 0;
  while (stream.size() - at >= static_cast<size_t>(kFrame)) {
    const auto* p = reinterpret_cast<const uint8_t*>(stream.data() + at);
    if (ReadU32(p) != kNetFrameMagic || ReadU32(p + 4) != kNetFrameHeader || ReadU32(p + 8) != kPayload) {
      out.push_back(-1);
      break;
    }
    int index = static_cast<int>(ReadU32(p + 12));
    if (stream.compare(at + 12, kPayload, Numbered(index)) != 0) {
      out.push_back(-1);
      break;
    }
    out.push_back(index);
    at += kFrame;
  }
  *rest = stream.size() - at;
  return out;
}

class PeerLimits : public NetWorld {
 protected:
  void SetUp() override {
    NetWorld::SetUp();
    Wiring_Install();  // the modules as start-up wires them
  }
  // One step of the frame loop, whose networking pass serves every socket.
  static void Pass() { DoAStep(); }
  static void Passes(int n) {
    for (int i = 0; i < n; ++i) Pass();
  }
  static bool PassUntil(const std::function<bool()>& done, int max = 200) {
    for (int i = 0; i < max; ++i) {
      if (done()) return true;
      Pass();
    }
    return done();
  }
  static int SendPacket(int socket, const std::string& payload) {
    int b = Buffer(payload);
    int r = static_cast<int>(
        N(Call(Fn("network_send_packet"), {Num(socket), Num(b), Num(static_cast<double>(payload.size()))})));
    FreeIBuffer(b);
    return r;
  }

  // The two ends a game sends from: a server's client (the peer connected
  // to the server) and a client socket (the peer accepted the connect).
  struct Link {
    int socket = -1;  // the id the game sends with
    int eventId = -1;  // "id" of its disconnect event
    RawPeer peer;
    int accepted = -1;  // the peer's end when it is the listener
    int PeerFd() const { return accepted >= 0 ? accepted : peer.fd; }
    ~Link() {
      if (accepted >= 0) g_NetSockets.close(accepted);
    }
  };
  void OpenLink(bool fromServer, Link* link) {
    if (fromServer) {
      int server = Server(0, 8, true);
      ASSERT_TRUE(link->peer.Connect(Port(server)));
      ASSERT_TRUE(PassUntil([] { return !Events(1).empty(); }));
      link->socket = Events(1).back().socket;
      link->eventId = server;
      return;
    }
    ASSERT_TRUE(link->peer.Listen());
    link->socket = Socket(0);
    link->eventId = link->socket;
    ASSERT_EQ(N(Call(Fn("network_connect_raw"), {Num(link->socket), Str("127.0.0.1"), Num(link->peer.Port())})), 0);
    NetAddress from;
    link->accepted = g_NetSockets.accept(link->peer.fd, &from);  // the connect has finished
    ASSERT_GE(link->accepted, 0);
  }
  // Reads what has come to the peer's end; false once its stream ended.
  static bool Drain(int fd, std::string* into) {
    char chunk[1 << 16];
    for (;;) {
      long n = g_NetSockets.recv(fd, chunk, sizeof chunk);
      if (n > 0) {
        into->append(chunk, static_cast<size_t>(n));
        continue;
      }
      return n == -1;
    }
  }
  // Reads until the stream ends, waiting at most 10 ms for each next piece
  // (at most rounds of them); whether it ended.
  static bool DrainToTheEnd(int fd, std::string* into, int rounds = 500) {
    for (int i = 0; i < rounds; ++i) {
      if (!Drain(fd, into)) return true;
      NetPollEntry e{fd, false};
      g_NetSockets.poll(&e, 1, 10);
    }
    return false;
  }
};

TEST_F(PeerLimits, EveryDescriptorTheEngineOpensIsNonBlocking) {
  int server = Server(0, 4);
  int raw = Server(0, 4, true);
  int udpServer = Server(1, 4);
  RawPeer peer;
  ASSERT_TRUE(peer.Connect(Port(raw)));
  ASSERT_TRUE(PassUntil([] { return !Events(1).empty(); }));
  int accepted = Events(1)[0].socket;
  int client = Socket(0);
  ASSERT_EQ(Connect(client, Port(server)), 0);  // blocking, with the handshake
  RawPeer listener;
  ASSERT_TRUE(listener.Listen());
  int rawClient = Socket(0);
  ASSERT_EQ(N(Call(Fn("network_connect_raw"), {Num(rawClient), Str("127.0.0.1"), Num(listener.Port())})), 0);
  int udp = Socket(1);
  int bound = static_cast<int>(N(Call(Fn("network_create_socket_ext"), {Num(0), Num(0)})));
  int b = Buffer("x");
  Call(Fn("network_send_broadcast"), {Num(udp), Num(Port(udpServer)), Num(b), Num(1)});
  const std::pair<const char*, int> descriptors[] = {
      {"handshake server", g_SocketPool[server].server->m_pListen->m_Descriptor},
      {"datagram server", g_SocketPool[udpServer].server->m_pListen->m_Descriptor},
      {"accepted client", g_SocketPool[accepted].socket->m_Descriptor},
      {"client after a blocking connect", g_SocketPool[client].socket->m_Descriptor},
      {"client after a raw connect", g_SocketPool[rawClient].socket->m_Descriptor},
      {"datagram socket", g_SocketPool[udp].socket->m_Descriptor},
      {"broadcast descriptor", g_SocketPool[udp].socket->m_BroadcastDescriptor},
      {"bound stream socket", g_SocketPool[bound].socket->m_Descriptor},
  };
  for (auto [name, fd] : descriptors) EXPECT_TRUE(NonBlocking(fd)) << name;
}

class SlowReader : public PeerLimits, public ::testing::WithParamInterface<bool> {};

TEST_P(SlowReader, SendsReturnAtOnceAndEveryFrameArrivesWholeAndInOrder) {
  Link link;
  ASSERT_NO_FATAL_FAILURE(OpenLink(GetParam(), &link));
  qxSocket* s = Network_SocketOf(link.socket);
  // 200 frames of 64 KiB while the peer reads nothing, a step after every ten.
  std::vector<int> queued;
  int refused = 0;
  for (int i = 0; i < 200; ++i) {
    int r = SendPacket(link.socket, Numbered(i));
    ASSERT_TRUE(r == kFrame || r == -2) << "send " << i << " answered " << r;
    if (r == kFrame) queued.push_back(i);
    refused += r == -2;
    EXPECT_LE(s->Queued(), g_NetworkSendQueueLimit + kFrame);
    if (i % 10 == 9) Pass();
  }
  EXPECT_EQ(static_cast<int>(queued.size()) + refused, 200);
  // Now the peer reads, and the pass sends what waited.
  std::string got;
  const size_t expected = queued.size() * static_cast<size_t>(kFrame);
  for (int i = 0; i < 5000 && got.size() < expected; ++i) {
    ASSERT_TRUE(Drain(link.PeerFd(), &got));
    Pass();
  }
  size_t rest = 0;
  EXPECT_EQ(WholeFrames(got, &rest), queued);
  EXPECT_EQ(rest, 0u);
  EXPECT_EQ(s->Queued(), 0);
  EXPECT_TRUE(Events(2).empty());
  // The queue takes frames again.
  EXPECT_EQ(SendPacket(link.socket, Numbered(200)), kFrame);
}

TEST_P(SlowReader, AQueueOverItsBoundPastTheStallTimeClosesThePeerWithTheDisconnectEvent) {
  Link link;
  ASSERT_NO_FATAL_FAILURE(OpenLink(GetParam(), &link));
  std::vector<int> queued;
  for (int i = 0; i < 2000 && (queued.empty() || queued.back() == i - 1); ++i)
    if (SendPacket(link.socket, Numbered(i)) == kFrame) queued.push_back(i);
  ASSERT_LT(queued.size(), 2000u) << "the queue never reached its bound";
  EXPECT_EQ(SendRaw(link.socket, "raw"), -2);
  g_fakeNow += int64_t{g_NetworkSendStallTimeout} * 1000 - 100'000;
  Passes(3);
  EXPECT_TRUE(Events(2).empty());  // over the bound, not yet for too long
  g_fakeNow += 200'000;
  Pass();
  ASSERT_EQ(Events(2).size(), 1u);
  EXPECT_EQ(Events(2)[0].socket, link.socket);
  EXPECT_EQ(Events(2)[0].id, link.eventId);
  EXPECT_LT(SendPacket(link.socket, Numbered(0)), 0);
  // The peer gets a run of whole frames in order, then the end.
  std::string got;
  EXPECT_TRUE(DrainToTheEnd(link.PeerFd(), &got));
  size_t rest = 0;
  std::vector<int> whole = WholeFrames(got, &rest);
  ASSERT_LE(whole.size(), queued.size());
  EXPECT_TRUE(std::equal(whole.begin(), whole.end(), queued.begin()));
  EXPECT_LT(rest, static_cast<size_t>(kFrame));
}

INSTANTIATE_TEST_SUITE_P(FromServerAndClient, SlowReader, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "ServersClient" : "ClientSocket";
                         });

// A send whose rest the queue has no memory for (what the system did not
// take at once) answers -1 with the queue's console line, and the program
// goes on; the old code answered it with its whole size.
TEST_F(PeerLimits, ASendWhoseRestCannotBeQueuedAnswersMinusOneAndSaysSo) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory leaves no cap to set";
  Link link;
  ASSERT_NO_FATAL_FAILURE(OpenLink(false, &link));
  constexpr int kBig = 128 << 20;
  const int big = CreateBuffer(kBig, buffer_fixed, 1);
  ASSERT_GE(big, 0);
  LineConsole console;
  tagIConsole* kept = dbg_csol;
  dbg_csol = &console;
  char line[64];
  snprintf(line, sizeof line, "Error: socket %d cannot queue ", link.socket);
  const int code = RunUnderAddressCapCode(size_t(32) << 20, [&] {
    const int r = static_cast<int>(N(Call(Fn("network_send_raw"), {Num(link.socket), Num(big), Num(kBig)})));
    if (r != -1) return 10;
    return console.Count(line) == 1 ? 0 : 11;
  });
  EXPECT_EQ(code, 0) << "10: the send answered success, 11: nothing said, -1: it crashed";
  dbg_csol = kept;
  FreeIBuffer(big);
}

TEST_F(PeerLimits, PeersAnnouncingTheLargestMessageStayWithinTheBudgetAndAreDropped) {
  int server = Server(0, 8, true);
  constexpr int kPeers = 8;
  std::vector<RawPeer> peers(kPeers);
  for (auto& p : peers) ASSERT_TRUE(p.Connect(Port(server)));
  ASSERT_TRUE(PassUntil([] { return Events(1).size() == kPeers; }));
  const int64_t before = MemoryManager::m_InUse;
  // Each announces a payload of exactly the largest size and sends all of it
  // but 2 KiB, as fast as the system takes it.
  std::string stream(12, '\0');
  WriteU32(reinterpret_cast<uint8_t*>(stream.data()), kNetFrameMagic);
  WriteU32(reinterpret_cast<uint8_t*>(stream.data()) + 4, kNetFrameHeader);
  WriteU32(reinterpret_cast<uint8_t*>(stream.data()) + 8, static_cast<uint32_t>(g_NetworkMaxMessage));
  stream.resize(12 + static_cast<size_t>(g_NetworkMaxMessage) - 2048, 'h');
  std::vector<size_t> sent(kPeers, 0);
  std::vector<bool> failed(kPeers, false);
  int64_t most = 0;
  int quiet = 0;
  for (int round = 0; round < 100000 && quiet < 50; ++round) {
    bool moved = false;
    for (int i = 0; i < kPeers; ++i) {
      if (failed[static_cast<size_t>(i)] || sent[static_cast<size_t>(i)] == stream.size()) continue;
      size_t at = sent[static_cast<size_t>(i)];
      long n = g_NetSockets.send(peers[static_cast<size_t>(i)].fd, stream.data() + at,
                                 std::min<size_t>(stream.size() - at, 1 << 20));
      if (n > 0) sent[static_cast<size_t>(i)] += static_cast<size_t>(n);
      if (n == -2) failed[static_cast<size_t>(i)] = true;
      moved |= n > 0;
    }
    Pass();
    most = std::max(most, MemoryManager::m_InUse - before);
    quiet = moved ? 0 : quiet + 1;
  }
  // Together they hold 128 MiB: the ones holding the most went.
  EXPECT_LE(most, g_NetworkReceiveBudget + (1 << 20));  // the pass's own small blocks beside the buffers
  EXPECT_LE(Network_ReceiveMemory(), g_NetworkReceiveBudget);
  size_t droppedEarly = Events(2).size();
  EXPECT_GE(droppedEarly, 1u);
  EXPECT_LT(droppedEarly, static_cast<size_t>(kPeers));
  EXPECT_GT(Network_ReceiveMemory(), int64_t{g_NetworkMaxMessage});  // the others wait with their messages
  // The rest make no progress: they go after the time-out.
  g_fakeNow += int64_t{g_NetworkPartialTimeout} * 1000 - 100'000;
  Pass();
  EXPECT_EQ(Events(2).size(), droppedEarly);
  g_fakeNow += 200'000;
  Pass();
  EXPECT_EQ(Events(2).size(), static_cast<size_t>(kPeers));
  EXPECT_TRUE(Events(3).empty());
  EXPECT_EQ(g_SocketPool[server].server->m_ClientCount, 0);
  EXPECT_LE(MemoryManager::m_InUse - before, 1 << 20);
}

TEST_F(PeerLimits, APayloadOfExactlyTheLargestSizeIsTakenAndOneByteMoreIsNot) {
  int server = Server(0, 8, true);
  struct Announce {
    const char* name;
    uint32_t magic, header, length;
    bool kept;
  };
  const uint32_t most = static_cast<uint32_t>(g_NetworkMaxMessage);
  const Announce cases[] = {
      {"frame at the cap", kNetFrameMagic, kNetFrameHeader, most, true},
      {"frame one byte over", kNetFrameMagic, kNetFrameHeader, most + 1, false},
      {"debugger packet at the cap", kNetDebugMagic, kNetDebugHeader, most + kNetDebugHeader, true},
      {"debugger packet one byte over", kNetDebugMagic, kNetDebugHeader, most + kNetDebugHeader + 1, false},
  };
  for (const Announce& c : cases) {
    SCOPED_TRACE(c.name);
    g_netEvents.clear();
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(Port(server)));
    ASSERT_TRUE(PassUntil([] { return !Events(1).empty(); }));
    std::string header(12, '\0');
    WriteU32(reinterpret_cast<uint8_t*>(header.data()), c.magic);
    WriteU32(reinterpret_cast<uint8_t*>(header.data()) + 4, c.header);
    WriteU32(reinterpret_cast<uint8_t*>(header.data()) + 8, c.length);
    peer.Send(header + "part of it");
    Passes(3);
    EXPECT_EQ(Events(2).empty(), c.kept);
    EXPECT_TRUE(Events(3).empty());
    // Nothing was reserved for what has not come.
    EXPECT_LT(Network_ReceiveMemory(), 1 << 20);
    peer.Close();
    ASSERT_TRUE(PassUntil([] { return !Events(2).empty(); }));
  }
}

// A message whose receive buffer memory cannot hold closes its connection
// as a spent budget does (the disconnect event, told on the console), the
// buffer it had kept until then. Runs in a child under an address-space cap
// (Release only).
TEST_F(PeerLimits, AReceiveBufferMemoryCannotHoldClosesItsConnection) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory defeats the cap";
  std::string stream(12, '\0');
  WriteU32(reinterpret_cast<uint8_t*>(stream.data()), kNetFrameMagic);
  WriteU32(reinterpret_cast<uint8_t*>(stream.data()) + 4, kNetFrameHeader);
  WriteU32(reinterpret_cast<uint8_t*>(stream.data()) + 8, static_cast<uint32_t>(g_NetworkMaxMessage));
  stream.resize(12 + static_cast<size_t>(g_NetworkMaxMessage), 'm');
  Link link;
  OpenLink(true, &link);
  g_netEvents.clear();
  const int code = RunUnderAddressCapCode(size_t{6} << 20, [&] {
    testing::internal::CaptureStdout();
    size_t sent = 0;
    for (int round = 0; round < 20000 && Events(2).empty(); ++round) {
      const size_t most = std::min<size_t>(stream.size() - sent, 1 << 20);
      long n = most > 0 ? g_NetSockets.send(link.PeerFd(), stream.data() + sent, most) : 0;
      if (n > 0) sent += static_cast<size_t>(n);
      Pass();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    if (Events(2).size() != 1 || Events(2)[0].id != link.eventId) return 3;
    if (!Events(3).empty()) return 4;
    return out.find("closed: out of memory for a receive buffer of") != std::string::npos ? 0 : 5;
  });
  EXPECT_EQ(code, 0);
}

TEST_F(PeerLimits, AStartedMessageDropsItsPeerOnlyAfterTheTimeOutWithoutProgress) {
  Link link;
  ASSERT_NO_FATAL_FAILURE(OpenLink(false, &link));
  const std::string frame = Frame(std::string(1000, 'm'));
  const int64_t timeout = int64_t{g_NetworkPartialTimeout} * 1000;
  size_t at = 0;
  auto more = [&](size_t n) {
    ASSERT_EQ(g_NetSockets.send(link.accepted, frame.data() + at, n), static_cast<long>(n));
    at += n;
    Passes(2);
  };
  more(20);
  for (int i = 0; i < 3; ++i) {
    g_fakeNow += timeout - 100'000;
    Pass();
    more(100);  // progress in time: the wait starts again
  }
  EXPECT_TRUE(g_netEvents.empty());
  g_fakeNow += timeout + 100'000;
  Pass();
  ASSERT_EQ(g_netEvents.size(), 1u);
  EXPECT_EQ(g_netEvents[0].type, 2);
  EXPECT_EQ(g_netEvents[0].id, link.socket);
  EXPECT_EQ(g_netEvents[0].socket, link.socket);
  EXPECT_EQ(g_SocketPool[link.socket].socket->m_Descriptor, -1);
  EXPECT_TRUE(g_SocketPool[link.socket].inUse);  // the script still destroys it
  std::string got;
  EXPECT_TRUE(DrainToTheEnd(link.accepted, &got));
}

TEST_F(PeerLimits, SixtySilentClientsHoldNoSlotPastTheAnswerTimeOut) {
  int server = Server(0, 60);
  const int free = FreeSlots();
  constexpr int kClients = 60;
  std::vector<RawPeer> peers(kClients);
  for (auto& p : peers) ASSERT_TRUE(p.Connect(Port(server)));
  std::vector<std::string> greeting(kClients);
  ASSERT_TRUE(PassUntil([&] {
    bool all = true;
    for (int i = 0; i < kClients; ++i) {
      greeting[static_cast<size_t>(i)] += peers[static_cast<size_t>(i)].Take();
      all &= greeting[static_cast<size_t>(i)].size() == static_cast<size_t>(kNetGreetingSize);
    }
    return all;
  }));
  EXPECT_EQ(FreeSlots(), free - kClients);
  const int64_t timeout = int64_t{g_NetworkAnswerTimeout} * 1000;
  g_fakeNow += timeout - 100'000;
  Pass();
  EXPECT_EQ(g_SocketPool[server].server->m_ClientCount, kClients);
  g_fakeNow += 200'000;
  Pass();
  ASSERT_EQ(g_SocketPool[server].server->m_ClientCount, 0);
  EXPECT_EQ(FreeSlots(), free);
  EXPECT_TRUE(g_netEvents.empty());
  for (auto& p : peers) {
    std::string rest;
    EXPECT_TRUE(DrainToTheEnd(p.fd, &rest));
    EXPECT_EQ(rest, "");
  }
  // The server lets the next client in.
  RawPeer next;
  ASSERT_TRUE(next.Connect(Port(server)));
  EXPECT_TRUE(next.Handshake());
}

TEST_F(PeerLimits, AnAnswerInTwoSegmentsIsTakenWhereverItIsSplit) {
  int server = Server(0, 4);
  const std::string answer = RawPeer().Answer();
  for (size_t k = 1; k < answer.size(); ++k) {
    SCOPED_TRACE(k);
    g_netEvents.clear();
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(Port(server)));
    std::string greeting;
    ASSERT_TRUE(PassUntil([&] {
      greeting += peer.Take();
      return greeting.size() == static_cast<size_t>(kNetGreetingSize);
    }));
    peer.Send(answer.substr(0, k));
    Passes(3);
    EXPECT_TRUE(g_netEvents.empty());
    EXPECT_EQ(g_SocketPool[server].server->m_ClientCount, 1);
    peer.Send(answer.substr(k) + Frame("behind it"));
    Passes(2);
    ASSERT_EQ(g_netEvents.size(), 2u);
    EXPECT_EQ(g_netEvents[0].type, 1);
    EXPECT_EQ(g_netEvents[1].bytes, "behind it");
    std::string confirmation;
    ASSERT_TRUE(PassUntil([&] {
      confirmation += peer.Take();
      return confirmation.size() >= static_cast<size_t>(kNetConfirmSize);
    }));
    EXPECT_TRUE(NetHandshake_IsConfirmation(reinterpret_cast<const uint8_t*>(confirmation.data()),
                                            static_cast<int>(confirmation.size())));
    peer.Close();
    ASSERT_TRUE(PassUntil([] { return !Events(2).empty(); }));
  }
}

}  // namespace
}  // namespace net_test
