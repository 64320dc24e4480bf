// framing_test.cpp -- framed packets and the connect handshake on loopback:
// a table of byte streams cut back into the messages scripts receive, data
// that arrives before a message's end, datagram framing, broadcasts and the
// blocking and step-by-step handshakes against a server in this process.
#include "tests/net/net_fixture.h"
#include "tests/support/address_cap.h"

namespace net_test {
namespace {

class Framing : public NetWorld {
 protected:
  void SetUp() override {
    NetWorld::SetUp();
    server_ = Server(0, 8);
    ASSERT_GE(server_, 0);
    client_ = Socket(0);
    ASSERT_EQ(Connect(client_, Port(server_)), 0);
    ASSERT_EQ(Events(1).size(), 1u);
    clientSlot_ = Events(1)[0].socket;
    g_netEvents.clear();
  }
  // The payloads of the data events the server's client raised.
  std::vector<std::string> Received() const {
    std::vector<std::string> out;
    for (auto& e : g_netEvents) {
      EXPECT_EQ(e.type, 3);
      EXPECT_EQ(e.id, clientSlot_);
      EXPECT_EQ(e.size, static_cast<int>(e.bytes.size()));
      out.push_back(e.bytes);
    }
    return out;
  }
  int server_ = -1, client_ = -1, clientSlot_ = -1;
};

TEST_F(Framing, BlockingHandshakeConnectsToAServerInTheSameProcess) {
  // SetUp connected: the server's connect event ran while the client waited.
  qxSocket* s = g_SocketPool[client_].socket;
  EXPECT_NE(s->m_Descriptor, -1);
  EXPECT_EQ(g_SocketPool[server_].server->m_ClientCount, 1);
  EXPECT_EQ(g_SocketPool[clientSlot_].socket->m_State, 2);
}

struct StreamCase {
  const char* name;
  std::vector<std::string> pieces;  // sent with a step after each
  std::vector<std::string> messages;
};

TEST_F(Framing, StreamsAreCutIntoTheMessagesThatWereSent) {
  const std::string frame = Frame("payload!");
  std::vector<StreamCase> cases = {
      {"two frames in one piece", {Frame("ab") + Frame("cde")}, {"ab", "cde"}},
      {"five raw bytes", {"hello"}, {"hello"}},
      {"short raw data unlike a header", {"abc"}, {"abc"}},
      {"an empty frame holds up nothing", {Frame("") + Frame("z")}, {"", "z"}},
      {"a frame and the start of the next", {Frame("one") + Frame("two").substr(0, 5), Frame("two").substr(5)},
       {"one", "two"}},
      {"payload over several steps", {frame.substr(0, 12), frame.substr(12, 3), frame.substr(15)}, {"payload!"}},
  };
  // A frame split at any byte arrives once, whole.
  for (size_t k = 1; k < frame.size(); ++k)
    cases.push_back({"split", {frame.substr(0, k), frame.substr(k)}, {"payload!"}});
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_netEvents.clear();
    for (const std::string& piece : c.pieces) {
      ASSERT_EQ(SendRaw(client_, piece), static_cast<int>(piece.size()));
      Steps(2);
    }
    EXPECT_EQ(Received(), c.messages);
  }
}

// On a raw connection (a raw connect, or a client of a raw server) a peer's
// few bytes that begin like a header (of a frame or of a debugger packet)
// are raw data delivered in the step they arrive, and the connection stays.
// Between the engine's own peers such bytes still wait for the rest of the
// header (the split cases above).
TEST_F(Framing, OnARawConnectionFewerBytesThanAHeaderAreRawDataInTheStepTheyArrive) {
  RawPeer listener;
  ASSERT_TRUE(listener.Listen());
  const int raw = Socket(0);
  ASSERT_EQ(N(Call(Fn("network_connect_raw"), {Num(raw), Str("127.0.0.1"), Num(listener.Port())})), 0);
  NetAddress from;
  RawPeer peerOfClient;
  peerOfClient.fd = g_NetSockets.accept(listener.fd, &from);
  ASSERT_GE(peerOfClient.fd, 0);
  const int rawServer = Server(0, 4, true);
  ASSERT_GE(rawServer, 0);
  RawPeer clientOfServer;
  ASSERT_TRUE(clientOfServer.Connect(Port(rawServer)));
  ASSERT_TRUE(StepUntil([] { return !Events(1).empty(); }));
  const int accepted = Events(1).back().socket;

  const std::string frame = Frame("abc"), debug = std::string("\xDE\xC0\x11\xBE\x2C\0\0\0", 8);
  struct End {
    const RawPeer* peer;
    int id;
  } ends[] = {{&peerOfClient, raw}, {&clientOfServer, accepted}};
  for (const End& end : ends) {
    for (const std::string& bytes : {frame.substr(0, 1), frame.substr(0, 4), frame.substr(0, 11), debug.substr(0, 6)}) {
      SCOPED_TRACE(testing::Message() << "socket " << end.id << ", " << bytes.size() << " bytes");
      g_netEvents.clear();
      end.peer->Send(bytes);
      // Bounded: the bytes are on loopback once the send returned.
      ASSERT_TRUE(StepUntil([] { return !Events(3).empty(); }, 100));
      ASSERT_EQ(Events(3).size(), 1u);
      EXPECT_EQ(Events(3)[0].id, end.id);
      EXPECT_EQ(Events(3)[0].bytes, bytes);
      EXPECT_EQ(Network_SocketOf(end.id)->m_Held, 0);
    }
  }
  // Long after, nothing is held, so neither connection is dropped.
  g_netEvents.clear();
  g_fakeNow += int64_t{g_NetworkPartialTimeout} * 2000;
  Steps(3);
  EXPECT_TRUE(Events(2).empty());
  EXPECT_NE(Network_SocketOf(raw)->m_Descriptor, -1);
  EXPECT_NE(Network_SocketOf(accepted)->m_Descriptor, -1);
}

TEST_F(Framing, AFloodingPeerIsReadABudgetAStep) {
  const int saved = g_NetworkReadBudget;
  g_NetworkReadBudget = 64;
  std::string flood;
  std::vector<std::string> sent;
  for (int i = 0; i < 10; ++i) {
    sent.push_back("message " + std::to_string(i));
    flood += Frame(sent.back());
  }
  ASSERT_EQ(SendRaw(client_, flood), static_cast<int>(flood.size()));
  Steps(1);
  EXPECT_LT(g_netEvents.size(), sent.size());
  EXPECT_FALSE(g_netEvents.empty());
  Steps(10);
  EXPECT_EQ(Received(), sent);
  g_NetworkReadBudget = saved;
}

TEST_F(Framing, SendPacketFramesTheBufferAndTheSizeIsLimitedToIt) {
  int b = Buffer("framed");
  EXPECT_EQ(N(Call(Fn("network_send_packet"), {Num(client_), Num(b), Num(6)})), 18);
  EXPECT_EQ(N(Call(Fn("network_send_packet"), {Num(client_), Num(b), Num(600)})), 18);
  EXPECT_EQ(N(Call(Fn("network_send_packet"), {Num(client_), Num(b), Num(-5)})), -1);
  EXPECT_EQ(N(Call(Fn("network_send_packet"), {Num(client_), Num(b + 100), Num(6)})), -1);
  Steps(2);
  EXPECT_EQ(Received(), (std::vector<std::string>{"framed", "framed"}));
  // The data event's buffer is gone afterwards.
  for (auto& e : g_netEvents) EXPECT_EQ(GetIBuffer(e.buffer), nullptr);
}

// A frame memory cannot hold beside the script's buffer refuses the send
// (-1, told on the console) instead of writing through a block that was
// never had. Runs in a child under an address-space cap (Release only).
TEST_F(Framing, AFrameMemoryCannotHoldRefusesTheSend) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory defeats the cap";
  const int datagrams = Socket(1);
  ASSERT_GE(datagrams, 0);
  constexpr int kBytes = 256 << 20;
  const int client = client_;
  struct Case {
    const char* name;
    std::function<double(int)> send;  // with the buffer
  } cases[] = {
      {"network_send_packet",
       [&](int b) { return N(Call(Fn("network_send_packet"), {Num(client), Num(b), Num(kBytes)})); }},
      {"network_send_udp",
       [&](int b) {
         return N(Call(Fn("network_send_udp"), {Num(datagrams), Str("127.0.0.1"), Num(9), Num(b), Num(kBytes)}));
       }},
  };
  for (const Case& c : cases) {
    const int code = RunUnderAddressCapCode(size_t{384} << 20, [&] {
      const int b = CreateBuffer(kBytes, buffer_fixed, 1);
      if (b < 0) return 3;
      testing::internal::CaptureStdout();
      const double answer = c.send(b);
      const std::string out = testing::internal::GetCapturedStdout();
      if (answer != -1) return 4;
      return out.find("cannot frame a packet of 268435456 bytes: out of memory") != std::string::npos ? 0 : 5;
    });
    EXPECT_EQ(code, 0) << c.name;
  }
}

TEST_F(Framing, ServerDataReachesTheClientSocketAsItsOwnEvents) {
  g_netEvents.clear();
  int b = Buffer("reply");
  EXPECT_EQ(N(Call(Fn("network_send_packet"), {Num(clientSlot_), Num(b), Num(5)})), 17);
  Steps(2);
  ASSERT_EQ(g_netEvents.size(), 1u);
  EXPECT_EQ(g_netEvents[0].id, client_);
  EXPECT_EQ(g_netEvents[0].bytes, "reply");
  EXPECT_EQ(g_netEvents[0].ip, "127.0.0.1");
  EXPECT_EQ(g_netEvents[0].port, Port(server_));
}

using Handshakes = NetWorld;

TEST_F(Handshakes, AsynchronousHandshakeRaisesTheConnectEventOnALaterStep) {
  int server = Server(0, 4);
  int client = Socket(0);
  Call(Fn("network_set_config"), {Num(1), Num(1)});
  EXPECT_EQ(Connect(client, Port(server)), 0);
  EXPECT_TRUE(g_netEvents.empty());
  ASSERT_TRUE(StepUntil([] { return !Events(4).empty(); }));
  EXPECT_EQ(Events(4)[0].succeeded, 1);
  EXPECT_EQ(Events(4)[0].id, client);
  EXPECT_EQ(Events(4)[0].port, Port(server));
  EXPECT_EQ(Events(1).size(), 1u);
}

TEST_F(Handshakes, AsynchronousHandshakeWithASilentServerFailsAfterTheTimeOut) {
  RawPeer silent;  // accepts (through the backlog) and never greets
  ASSERT_TRUE(silent.Listen());
  int client = Socket(0);
  Call(Fn("network_set_config"), {Num(0), Num(2000)});
  Call(Fn("network_set_config"), {Num(1), Num(1)});
  EXPECT_EQ(Connect(client, silent.Port()), 0);
  Steps(10);
  EXPECT_TRUE(Events(4).empty());
  g_fakeNow += 2'100'000;
  Steps(3);
  ASSERT_EQ(Events(4).size(), 1u);
  EXPECT_EQ(Events(4)[0].succeeded, 0);
  EXPECT_EQ(g_SocketPool[client].socket->m_Descriptor, -1);
}

TEST_F(Handshakes, BlockingConnectFailsOnAShortGreeting) {
  RawPeer peer;
  ASSERT_TRUE(peer.Listen());
  int accepted = -1;
  g_onPause = [&] {
    if (accepted >= 0) return;
    NetAddress from;
    accepted = g_NetSockets.accept(peer.fd, &from);
    if (accepted >= 0) g_NetSockets.send(accepted, kNetGreeting, 10);
  };
  int client = Socket(0);
  EXPECT_EQ(Connect(client, peer.Port()), -1);
  EXPECT_EQ(g_SocketPool[client].socket->m_Descriptor, -1);
  if (accepted >= 0) g_NetSockets.close(accepted);
}

TEST_F(Handshakes, DataRightBehindTheAnswerIsKept) {
  int server = Server(0, 4);
  RawPeer peer;
  ASSERT_TRUE(peer.Connect(Port(server)));
  ASSERT_EQ(peer.TakeStepping(kNetGreetingSize).size(), static_cast<size_t>(kNetGreetingSize));
  peer.Send(peer.Answer() + Frame("early"));
  Steps(2);
  ASSERT_EQ(g_netEvents.size(), 2u);
  EXPECT_EQ(g_netEvents[0].type, 1);
  EXPECT_EQ(g_netEvents[1].bytes, "early");
}

TEST_F(Handshakes, DataTheServerSendsOnConnectIsTheClientsFirstEvent) {
  int server = Server(0, 4);
  g_onNetEvent = [](const NetEvent& e) {
    if (e.type != 1) return;
    int b = Buffer("welcome");
    Call(Fn("network_send_packet"), {Num(e.socket), Num(b), Num(7)});
    FreeIBuffer(b);
  };
  int client = Socket(0);
  ASSERT_EQ(Connect(client, Port(server)), 0);
  Steps(2);
  ASSERT_EQ(Events(3).size(), 1u);
  EXPECT_EQ(Events(3)[0].id, client);
  EXPECT_EQ(Events(3)[0].bytes, "welcome");
}

TEST_F(Handshakes, DatagramFramingIsStrippedAndRawDatagramsArriveWhole) {
  int server = Server(1, 4);
  ASSERT_GE(server, 0);
  int sender = Socket(1);
  int b = Buffer("datagram");
  EXPECT_EQ(N(Call(Fn("network_send_udp"), {Num(sender), Str("127.0.0.1"), Num(Port(server)), Num(b), Num(8)})), 20);
  EXPECT_EQ(N(Call(Fn("network_send_udp_raw"), {Num(sender), Str("127.0.0.1"), Num(Port(server)), Num(b), Num(4)})),
            4);
  Steps(2);
  ASSERT_EQ(Events(3).size(), 2u);
  EXPECT_EQ(Events(3)[0].bytes, "datagram");
  EXPECT_EQ(Events(3)[1].bytes, "data");
  EXPECT_EQ(Events(3)[0].id, server);
  EXPECT_EQ(Events(3)[0].ip, "127.0.0.1");
  NetAddress local;
  g_NetSockets.localName(g_SocketPool[sender].socket->m_Descriptor, &local);
  EXPECT_EQ(Events(3)[0].port, local.port);
}

TEST_F(Handshakes, BroadcastGoesToTheConfiguredAddress) {
  int server = Server(1, 4);
  int sender = Socket(1);
  int b = Buffer("everyone");
  EXPECT_EQ(N(Call(Fn("network_send_broadcast"), {Num(sender), Num(Port(server)), Num(b), Num(8)})), 8);
  Steps(2);
  ASSERT_EQ(Events(3).size(), 1u);
  EXPECT_EQ(Events(3)[0].bytes, "everyone");
  // A missing buffer is reported before the socket is looked at.
  EXPECT_EQ(N(Call(Fn("network_send_broadcast"), {Num(99), Num(1), Num(b + 50), Num(8)})), -1);
  EXPECT_TRUE(ErrorRecorder::Reported("Illegal Buffer ID"));
}

}  // namespace
}  // namespace net_test
