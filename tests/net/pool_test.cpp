// pool_test.cpp -- the socket pool and the network built-ins: registration,
// the 65th socket, unknown settings, sends that cannot go out, the event map
// and the networking event raised by the real frame loop.
#include "engine/app/frame_loop.h"
#include "engine/app/wiring.h"
#include "tests/net/net_fixture.h"

namespace net_test {
namespace {

using Pool = NetWorld;

TEST_F(Pool, TheFifteenBuiltInsAreRegisteredWithTheirArgumentCounts) {
  const std::pair<const char*, int> rows[] = {
      {"network_create_socket", 1},  {"network_create_socket_ext", 2}, {"network_create_server", 3},
      {"network_create_server_raw", 3}, {"network_connect", 3},        {"network_connect_raw", 3},
      {"network_send_packet", 3},    {"network_send_raw", 3},          {"network_send_broadcast", 4},
      {"network_send_udp", 5},       {"network_send_udp_raw", 5},      {"network_resolve", 1},
      {"network_destroy", 1},        {"network_set_timeout", 3},       {"network_set_config", 2},
  };
  // Each row pairs a built-in's name with its argument count, so a changed signature has to be
  // changed here too. A failed lookup ends the test at once, because id would still be -1 and must
  // not index the_functions.
  for (auto [name, count] : rows) {
    int id = -1;
    ASSERT_TRUE(Code_Function_Find(name, &id)) << name;
    EXPECT_EQ(the_functions[id].argumentCount, count) << name;
    EXPECT_FALSE(the_functions[id].flag) << name;
  }
}

// Expects the pool to start empty: the ids must come out as 0, 1, 2 and so on up to
// kSocketPoolSize - 1, and the next request answers -1 with an error that is reported but not
// fatal.
TEST_F(Pool, TheSixtyFifthSocketOrServerFailsAndTheLowestFreeIdIsReused) {
  for (int i = 0; i < kSocketPoolSize; ++i) ASSERT_EQ(Socket(0), i);
  EXPECT_EQ(Socket(0), -1);
  EXPECT_TRUE(ErrorRecorder::Reported("Cannot allocate any more sockets"));
  EXPECT_FALSE(ErrorRecorder::LastWasFatal());
  // Cleared so that the next check sees the server's own message. The two texts differ ("any more"
  // for a socket, "anymore" for a server) and are matched as written.
  ErrorRecorder::Clear();
  EXPECT_EQ(Server(0, 4), -1);
  EXPECT_TRUE(ErrorRecorder::Reported("Cannot allocate anymore sockets"));
  // Slot 7 is freed before slot 3, yet the next socket gets 3 and the server after it gets 7, so
  // the first slot freed is not the first one reused. Sockets and servers draw from the same ids.
  Call(Fn("network_destroy"), {Num(7)});
  Call(Fn("network_destroy"), {Num(3)});
  EXPECT_EQ(Socket(1), 3);
  EXPECT_EQ(Server(0, 4), 7);
}

TEST_F(Pool, ServerMaximaOutsideTheLimitsAreRefused) {
  EXPECT_EQ(Server(0, 0), -1);
  EXPECT_TRUE(ErrorRecorder::Reported("Maximum number of clients for server cannot be less than 1"));
  EXPECT_EQ(Server(0, 1015), -1);
  EXPECT_TRUE(ErrorRecorder::Reported("must be less than 1014 on this platform"));
  // The upper limit is inclusive: 1014 is accepted and 1015 is the first value refused.
  EXPECT_GE(Server(0, 1014), 0);
  // Three servers were asked for and one slot is taken, so a refused maximum leaves no slot
  // behind.
  EXPECT_EQ(FreeSlots(), kSocketPoolSize - 1);
}

TEST_F(Pool, SetConfigRowsAndAnUnknownParameter) {
  EXPECT_EQ(N(Call(Fn("network_set_config"), {Num(5), Num(1)})), -1);
  EXPECT_TRUE(ErrorRecorder::Reported("network_set_config : unknown parameter"));
  EXPECT_EQ(N(Call(Fn("network_set_config"), {Num(0), Num(1234)})), 0);
  EXPECT_EQ(g_network_connect_timeout, 1234);
  int udp = Socket(1);
  int server = Server(1, 2);
  // Parameter 2 turns m_Reliable on for the socket with the given pool id and parameter 3 turns it
  // off again. An id of -1 has to pass without harm.
  Call(Fn("network_set_config"), {Num(2), Num(udp)});
  Call(Fn("network_set_config"), {Num(2), Num(server)});  // servers are left alone
  Call(Fn("network_set_config"), {Num(2), Num(-1)});
  EXPECT_TRUE(g_SocketPool[udp].socket->m_Reliable);
  EXPECT_FALSE(g_SocketPool[server].server->m_pListen->m_Reliable);
  Call(Fn("network_set_config"), {Num(3), Num(udp)});
  EXPECT_FALSE(g_SocketPool[udp].socket->m_Reliable);
  EXPECT_EQ(N(Call(Fn("network_set_config"), {Num(4), Num(udp)})), 0);
}

TEST_F(Pool, SendsThatCannotGoOutReturnMinusOne) {
  int tcp = Socket(0);
  int b = Buffer("abc");
  struct Row {
    const char* name;
    std::vector<QXRValue> args;
  };
  // Each row fails for a single reason, given beside it. The ids are relative: tcp + 1 is a slot
  // nothing was allocated in, and b + 9 is an id no buffer was created under.
  const Row rows[] = {
      {"network_send_raw", {Num(tcp), Num(b), Num(-1)}},           // negative size
      {"network_send_raw", {Num(-1), Num(b), Num(3)}},             // no socket
      {"network_send_packet", {Num(tcp + 1), Num(b), Num(3)}},     // a free slot
      {"network_send_raw", {Num(tcp), Num(b + 9), Num(3)}},        // no buffer
      {"network_send_raw", {Num(tcp), Num(b), Num(3)}},            // not connected
      {"network_send_udp", {Num(tcp), Str("127.0.0.1"), Num(9), Num(b), Num(-3)}},
      {"network_send_udp_raw", {Num(99), Str("127.0.0.1"), Num(9), Num(b), Num(3)}},
  };
  for (const Row& row : rows) {
    // The built-in takes a pointer to arguments it may change, so it gets a copy and the const row
    // stays as it is.
    std::vector<QXRValue> copies = row.args;
    QXRValue result;
    Fn(row.name)(result, nullptr, nullptr, static_cast<int>(copies.size()), copies.data());
    EXPECT_EQ(result.val, -1) << row.name;
  }
  EXPECT_EQ(N(Call(Fn("network_set_timeout"), {Num(tcp), Num(10), Num(10)})), 0);
  // The return value is 0 even though slot 40 holds no socket; the reported error is what shows
  // the bad index.
  EXPECT_EQ(N(Call(Fn("network_connect"), {Num(40), Str("127.0.0.1"), Num(1)})), 0);
  EXPECT_TRUE(ErrorRecorder::Reported("Illegal socket index"));
  EXPECT_EQ(TextOf(Call(Fn("network_resolve"), {Str("localhost")})), "127.0.0.1");
  // The .invalid domain is reserved and never resolves, so a failed lookup is seen as an empty
  // string.
  EXPECT_EQ(TextOf(Call(Fn("network_resolve"), {Str("no.such.host.invalid")})), "");
}

TEST_F(Pool, ASocketBoundToAPortReceivesDatagramsSentToIt) {
  // Port 0 lets the system choose a free port, and localName reads back which one it chose. This
  // avoids clashes with ports already in use.
  int receiver = static_cast<int>(N(Call(Fn("network_create_socket_ext"), {Num(1), Num(0)})));
  ASSERT_GE(receiver, 0);
  NetAddress local;
  g_NetSockets.localName(g_SocketPool[receiver].socket->m_Descriptor, &local);
  // A second bind to the same port fails and frees its slot.
  EXPECT_EQ(N(Call(Fn("network_create_socket_ext"), {Num(1), Num(local.port)})), -1);
  EXPECT_EQ(FreeSlots(), kSocketPoolSize - 1);
  RawPeer peer;
  ASSERT_TRUE(peer.OpenDatagram());
  // The datagram is sent with a frame header, but the event carries just the payload "hi".
  peer.SendTo(Frame("hi"), local.port);
  Steps(1);
  ASSERT_EQ(Events(3).size(), 1u);
  EXPECT_EQ(Events(3)[0].bytes, "hi");
  EXPECT_EQ(Events(3)[0].id, receiver);
  EXPECT_EQ(Events(3)[0].port, peer.Port());
}

TEST_F(Pool, AHandlerThatDestroysAsyncLoadLeavesItsOwnMapsAlone) {
  int server = Server(0, 4, true);
  RawPeer peer;
  ASSERT_TRUE(peer.Connect(Port(server)));
  Steps(1);
  static int own = -1;
  // The handler has no captures, so its state is the static own. The test on own makes it act on
  // the first data event alone; the second event then runs with the handler's map alive, possibly
  // under the id the event map had.
  g_onNetEvent = [](const NetEvent& e) {
    if (e.type != 3 || own >= 0) return;
    DestroyDsMap(g_HTTP_AsyncLoad);
    own = dsMapCreate();  // may take the freed id
    dsMapAddDouble(own, "mine", 1);
  };
  // Both frames go out in one send, so the second can already be waiting when the handler destroys
  // the map for the first.
  peer.Send(Frame("first") + Frame("second"));
  Steps(2);
  ASSERT_EQ(Events(3).size(), 2u);
  EXPECT_EQ(Events(3)[1].bytes, "second");
  CDS_Map* mine = GetDsMap(own);
  ASSERT_NE(mine, nullptr);
  // One entry means that the second event wrote none of its keys into the handler's map.
  EXPECT_EQ(mine->Size(), 1);
  // A static outlives the test, so a repeated run in the same process would otherwise skip the
  // handler's work.
  own = -1;
}

TEST_F(Pool, TheFrameLoopRaisesTheNetworkingEventInItsStep) {
  Wiring_Install();
  int server = Server(0, 4, true);
  RawPeer peer;
  ASSERT_TRUE(peer.Connect(Port(server)));
  // DoAStep alone has to serve the network here; the test makes no networking call of its own
  // between the peer's connect and the event.
  DoAStep();
  ASSERT_EQ(Events(1).size(), 1u);
  peer.Send(Frame("through the step"));
  DoAStep();
  ASSERT_EQ(Events(3).size(), 1u);
  EXPECT_EQ(Events(3)[0].bytes, "through the step");
  EXPECT_EQ(g_HTTP_AsyncLoad, -1);
  // The sweep of the data structures forgets the event map.
  FreeAllDataStructures();
  // With the id back at -1, the next event cannot use a map that the sweep freed. The message that
  // follows must still arrive, which makes two data events, as the first is still recorded.
  EXPECT_EQ(g_Network_DSMAP, -1);
  peer.Send(Frame("again"));
  DoAStep();
  EXPECT_EQ(Events(3).size(), 2u);
}

}  // namespace
}  // namespace net_test
