// server_test.cpp -- servers on loopback: raw and handshake servers, full
// servers and a full pool, wrong, short and missing answers, departures
// with and without events, hostile peers, and many clients at once.
#include <map>
#include <random>

#include "tests/net/net_fixture.h"

namespace net_test {
namespace {

using Servers = NetWorld;

TEST_F(Servers, RawServerConnectsOnAcceptAndHandshakeServerAfterTheAnswer) {
  int raw = Server(0, 4, true);
  RawPeer a;
  ASSERT_TRUE(a.Connect(Port(raw)));
  // One step is enough for a raw server, and the client has sent nothing. In the event, id is the
  // server's slot, port the listening port and otherPort the client's own port.
  Steps(1);
  ASSERT_EQ(Events(1).size(), 1u);
  EXPECT_EQ(Events(1)[0].id, raw);
  EXPECT_EQ(Events(1)[0].port, Port(raw));
  EXPECT_EQ(Events(1)[0].otherPort, a.Port());
  EXPECT_EQ(Events(1)[0].ip, "127.0.0.1");

  // Cleared so that the single connect event expected at the end can only be the handshake
  // client's. The three steps before the answer must raise none.
  g_netEvents.clear();
  int shaking = Server(0, 4);
  RawPeer b;
  ASSERT_TRUE(b.Connect(Port(shaking)));
  Steps(3);
  EXPECT_TRUE(Events(1).empty());
  ASSERT_TRUE(b.Handshake());
  EXPECT_EQ(Events(1).size(), 1u);
}

TEST_F(Servers, WrongShortAndMissingAnswersLeaveWithoutAnEvent) {
  int server = Server(0, 4);
  // Counted after the server has taken its slot, so it is the level that each row has to return
  // to.
  int free = FreeSlots();
  std::string answer = RawPeer().Answer();
  struct Reply {
    const char* name;
    std::string bytes;
    int64_t wait;  // microseconds of silence after it
  };
  // A reply that cannot be the answer is dropped without any wait, even after one byte. A correct
  // beginning or plain silence is dropped only after the clock has moved on by 5.1 seconds.
  const Reply replies[] = {
      {"wrong", std::string(16, 'w'), 0},
      {"unlike the answer from its first byte", "x", 0},
      {"the start of an answer, then silence", answer.substr(0, 8), 5'100'000},
      {"nothing", "", 5'100'000},
  };
  for (const Reply& reply : replies) {
    SCOPED_TRACE(reply.name);
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(Port(server)));
    // Reading the whole greeting proves that the server has admitted the peer, so the slot counted
    // next is one held during the handshake.
    ASSERT_EQ(peer.TakeStepping(kNetGreetingSize).size(), static_cast<size_t>(kNetGreetingSize));
    EXPECT_EQ(FreeSlots(), free - 1);
    if (!reply.bytes.empty()) peer.Send(reply.bytes);
    g_fakeNow += reply.wait;
    Steps(2);
    EXPECT_EQ(g_SocketPool[server].server->m_ClientCount, 0);
    EXPECT_EQ(FreeSlots(), free);
  }
  EXPECT_TRUE(g_netEvents.empty());
}

TEST_F(Servers, FullServerRefusesAndLetsANewClientInAfterOneLeaves) {
  int server = Server(0, 1);
  RawPeer first, second, third;
  ASSERT_TRUE(first.Connect(Port(server)));
  ASSERT_TRUE(first.Handshake());
  ASSERT_TRUE(second.Connect(Port(server)));
  EXPECT_EQ(second.TakeStepping(kNetRefusalSize), std::string(kNetRefusal, kNetRefusalSize));
  EXPECT_EQ(g_SocketPool[server].server->m_ClientCount, 1);
  first.Close();
  // The place becomes free when the server notices the close, not when the peer closes, so the
  // test steps until the disconnect event before the third client tries.
  ASSERT_TRUE(StepUntil([] { return !Events(2).empty(); }));
  EXPECT_EQ(Events(2)[0].socket, Events(1)[0].socket);
  ASSERT_TRUE(third.Connect(Port(server)));
  EXPECT_TRUE(third.Handshake());
}

TEST_F(Servers, FullPoolRefusesTheClientAndKeepsTheCount) {
  int server = Server(0, 100, true);
  // Takes every slot that is left. The server allows 100 clients, so it is the pool and not the
  // server's maximum that refuses the peer.
  while (AllocSocket() >= 0) {
  }
  RawPeer peer;
  ASSERT_TRUE(peer.Connect(Port(server)));
  EXPECT_EQ(peer.TakeStepping(kNetRefusalSize), std::string(kNetRefusal, kNetRefusalSize));
  EXPECT_EQ(g_SocketPool[server].server->m_ClientCount, 0);
  EXPECT_TRUE(g_netEvents.empty());
}

struct HostileCase {
  const char* name;
  std::string bytes;  // sent after the handshake, then the peer closes
};

TEST_F(Servers, HostilePeersLeaveWithADisconnectAndNoData) {
  int server = Server(0, 8);
  g_NetworkMaxMessage = 1 << 20;
  // A frame header is 12 bytes: the magic at 0, the number 12 at 4 and the payload length at 8.
  // These cases send a header alone, so the length field by itself must end the connection or at
  // least yield no data. Adding 12 to 0xFFFFFFFF in 32 bits would wrap to 11, and the second
  // length is one above the cap, 1048577.
  std::string longest(12, '\0');
  WriteU32(reinterpret_cast<uint8_t*>(longest.data()), kNetFrameMagic);
  WriteU32(reinterpret_cast<uint8_t*>(longest.data()) + 4, 12);
  WriteU32(reinterpret_cast<uint8_t*>(longest.data()) + 8, 0xFFFFFFFFu);
  std::string aboveCap = longest;
  WriteU32(reinterpret_cast<uint8_t*>(aboveCap.data()) + 8, (1u << 20) + 1);
  const HostileCase cases[] = {
      {"length 0xFFFFFFFF", longest},
      {"length above the cap", aboveCap},
      {"closing mid-header", Frame("abc").substr(0, 6)},
      {"closing mid-payload", Frame("abcdef").substr(0, 15)},
  };
  int free = FreeSlots();
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_netEvents.clear();
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(Port(server)));
    ASSERT_TRUE(peer.Handshake());
    peer.Send(c.bytes);
    // Lets the server read the bytes while the peer is still open, so that the close finds an
    // unfinished frame. Frame("abcdef") is 18 bytes, and the 15 sent are the header and "abc".
    Steps(1);
    peer.Close();
    ASSERT_TRUE(StepUntil([] { return !Events(2).empty(); }));
    EXPECT_TRUE(Events(3).empty());
    EXPECT_EQ(FreeSlots(), free);
  }
}

TEST_F(Servers, UdpServerRaisesOneEventPerDatagramWithItsSender) {
  // The maximum is 1 and yet two senders are served: a datagram sender does not count as a client.
  int server = Server(1, 1);
  RawPeer a, b;
  ASSERT_TRUE(a.OpenDatagram());
  ASSERT_TRUE(b.OpenDatagram());
  a.SendTo("from a", Port(server));
  b.SendTo("from b", Port(server));
  a.SendTo("", Port(server));
  Steps(2);
  ASSERT_EQ(Events(3).size(), 3u);
  EXPECT_EQ(Events(3)[0].bytes, "from a");
  EXPECT_EQ(Events(3)[0].port, a.Port());
  EXPECT_EQ(Events(3)[1].port, b.Port());
  EXPECT_EQ(Events(3)[2].size, 0);  // an empty datagram: size 0, a one-byte buffer
}

TEST_F(Servers, HandlersMayDestroyTheSocketOrServerTheyAreServedBy) {
  int server = Server(0, 8);
  int client = Socket(0);
  g_onNetEvent = [](const NetEvent& e) {
    // For a data event e.id is the client's slot, so this destroys the very socket whose messages
    // are being delivered.
    if (e.type == 3) Call(Fn("network_destroy"), {Num(e.id)});
  };
  ASSERT_EQ(Connect(client, Port(server)), 0);
  int slot = Events(1)[0].socket;
  // Two frames of 12 header bytes and 3 payload bytes make 30. Both travel in one send, so the
  // second may already be buffered when the first one's handler destroys the socket.
  EXPECT_EQ(SendRaw(client, Frame("one") + Frame("two")), 30);
  Steps(2);
  EXPECT_EQ(Events(3).size(), 1u);  // the second message belonged to a destroyed socket
  EXPECT_FALSE(g_SocketPool[slot].inUse);
  EXPECT_EQ(g_SocketPool[server].server->m_ClientCount, 0);

  // A connect handler destroys its server: the server goes after the pass,
  // the client stays a socket of the pool.
  g_onNetEvent = [](const NetEvent& e) {
    // For a connect event e.id is the server, while e.socket is the new client.
    if (e.type == 1) Call(Fn("network_destroy"), {Num(e.id)});
  };
  int again = Socket(0);
  ASSERT_EQ(Connect(again, Port(server)), 0);
  EXPECT_FALSE(g_SocketPool[server].inUse);
  // The first client's connect event is still recorded, so the newest one is at the back.
  int left = Events(1).back().socket;
  ASSERT_TRUE(g_SocketPool[left].inUse);
  EXPECT_FALSE(g_SocketPool[left].serverOwned);
  g_onNetEvent = nullptr;
  g_netEvents.clear();
  // Plain bytes without a frame header now raise a data event, which shows that the client left
  // behind no longer goes by the server's framing.
  EXPECT_EQ(SendRaw(again, "ordinary"), 8);
  Steps(2);
  ASSERT_EQ(Events(3).size(), 1u);
  EXPECT_EQ(Events(3)[0].id, left);
}

TEST_F(Servers, ManyClientsAtOnceEachMessageOnceInOrderAndNothingLeaks) {
  const int descriptors = OpenDescriptors();
  const int freeBefore = FreeSlots();
  int server = Server(0, 1014);
  // The maximum of 1014 is larger than the pool, so the free slots decide how many get in. With 64
  // slots and nothing else in them, room is 63 and 137 of the 200 clients are refused.
  const int room = FreeSlots();
  constexpr int kClients = 200, kFrames = 100;
  std::vector<RawPeer> peers(kClients);
  for (auto& p : peers) ASSERT_TRUE(p.Connect(Port(server)));
  Steps(3);
  std::vector<int> admitted, refused;
  for (int i = 0; i < kClients; ++i) {
    // The first bytes tell the two outcomes apart. If they are not the refusal, they are the start
    // of the greeting, and just the remainder is read next. This needs a refusal no longer than
    // the greeting.
    std::string first = peers[static_cast<size_t>(i)].TakeStepping(kNetRefusalSize, 3);
    if (first == std::string(kNetRefusal, kNetRefusalSize)) {
      refused.push_back(i);
      continue;
    }
    std::string rest = peers[static_cast<size_t>(i)].TakeStepping(kNetGreetingSize - first.size(), 3);
    ASSERT_EQ(first + rest, std::string(kNetGreeting, kNetGreetingSize));
    admitted.push_back(i);
    peers[static_cast<size_t>(i)].Send(peers[static_cast<size_t>(i)].Answer());
  }
  EXPECT_EQ(static_cast<int>(admitted.size()), room);
  EXPECT_EQ(static_cast<int>(refused.size()), kClients - room);
  Steps(3);
  ASSERT_EQ(static_cast<int>(Events(1).size()), room);
  std::map<int, size_t> peerOfSlot;  // the peer behind each client slot
  for (size_t k = 0; k < admitted.size(); ++k) {
    // The confirmation is read here so that it does not stay in the peer's receive buffer.
    ASSERT_EQ(peers[static_cast<size_t>(admitted[k])].TakeStepping(kNetConfirmSize).size(), 12u);
  }
  // Slots need not follow the order of the peers, so each event is matched by the client's port.
  // The sizes agree only if every admitted peer has a slot of its own.
  for (auto& e : Events(1))
    for (int i : admitted)
      if (e.otherPort == peers[static_cast<size_t>(i)].Port()) peerOfSlot[e.socket] = static_cast<size_t>(i);
  ASSERT_EQ(peerOfSlot.size(), admitted.size());
  // Each sends its frames in random splits, stepping between pieces.
  std::mt19937 random(66);
  std::vector<std::string> streams(kClients);
  for (int i : admitted)
    for (int f = 0; f < kFrames; ++f)
      streams[static_cast<size_t>(i)] += Frame(std::to_string(i) + ":" + std::to_string(f));
  std::vector<size_t> sent(kClients, 0);
  bool more = true;
  while (more) {
    more = false;
    for (int i : admitted) {
      std::string& s = streams[static_cast<size_t>(i)];
      size_t& at = sent[static_cast<size_t>(i)];
      if (at >= s.size()) continue;
      // Pieces are 1 to 40 bytes. A frame such as "7:3" takes 15, so one piece may end inside a
      // header or cover two frames and part of a third. Peers take turns, which interleaves their
      // streams.
      size_t n = std::min(s.size() - at, static_cast<size_t>(1 + random() % 40));
      peers[static_cast<size_t>(i)].Send(s.substr(at, n));
      at += n;
      more = true;
    }
    ProcessNetworking();
  }
  Steps(3);
  std::map<int, int> next;
  for (auto& e : Events(3)) {
    int i = static_cast<int>(peerOfSlot.at(e.id));
    // next[i] starts at 0 and holds the frame number expected from that peer, so a lost, repeated
    // or swapped frame shows as a mismatch. A missing tail shows only in the final counts.
    EXPECT_EQ(e.bytes, std::to_string(i) + ":" + std::to_string(next[i]++));
  }
  for (int i : admitted) EXPECT_EQ(next[i], kFrames);
  // Half of them close in the middle of a frame.
  g_netEvents.clear();
  for (size_t k = 0; k < admitted.size(); k += 2) {
    RawPeer& p = peers[static_cast<size_t>(admitted[k])];
    // Nine bytes are less than the 12-byte header, so no message can come of them.
    p.Send(Frame("never whole").substr(0, 9));
    p.Close();
  }
  // Every second peer starting with the first closes, hence the rounding up: 63 admitted give 32
  // disconnects.
  ASSERT_TRUE(StepUntil([&] { return Events(2).size() == (admitted.size() + 1) / 2; }));
  EXPECT_TRUE(Events(3).empty());
  Call(Fn("network_destroy"), {Num(server)});
  // Runs over all slots, free ones included. The peers are cleared next, because the descriptor
  // count covers both ends of each connection.
  for (int i = 0; i < kSocketPoolSize; ++i) FreeSocket(i);
  peers.clear();
  EXPECT_EQ(FreeSlots(), freeBefore);
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

}  // namespace
}  // namespace net_test
