// socket_test.cpp -- the socket layer on loopback: connecting by name,
// refused and silent peers, writes to a peer that has gone, datagram and
// broadcast results, and a fresh socket's state.
#include "tests/net/net_fixture.h"
#include "tests/support/console_capture.h"

namespace net_test {
namespace {

using SocketLayer = NetWorld;

TEST_F(SocketLayer, FreshSocketHasEveryFlagOffAndNoDescriptor) {
  qxSocket s(eSocketType_TCP);
  EXPECT_EQ(s.m_Descriptor, -1);
  EXPECT_EQ(s.m_BroadcastDescriptor, -1);
  EXPECT_FALSE(s.m_Connecting || s.m_HandshakeWanted || s.m_Handshaking || s.m_Reliable || s.m_Debugger);
  EXPECT_EQ(s.m_ReadTimeout, 120);
  EXPECT_EQ(s.m_WriteTimeout, 120);
  s.Close();  // nothing to close
  EXPECT_EQ(s.m_Descriptor, -1);
}

TEST_F(SocketLayer, ConnectThroughLocalhostReachesTheLoopbackAddress) {
  RawPeer listener;
  ASSERT_TRUE(listener.Listen());
  qxSocket s(eSocketType_TCP);
  EXPECT_EQ(s.Connect("localhost", listener.Port()), 0);
  EXPECT_STREQ(s.m_IP, "127.0.0.1");
  EXPECT_NE(s.m_Descriptor, -1);
  char* text = qxSocket::ResolveToString("localhost");
  EXPECT_STREQ(text, "127.0.0.1");
  MEM_FREE(text);
}

TEST_F(SocketLayer, BlockingConnectToAClosedPortFailsAtOnce) {
  RawPeer unused;  // a bound port nobody listens on
  ASSERT_TRUE(unused.Listen());
  int port = unused.Port();
  unused.Close();
  qxSocket s(eSocketType_TCP);
  int64_t before = g_fakeNow;
  EXPECT_EQ(s.Connect("127.0.0.1", port), -1);
  EXPECT_EQ(s.m_Descriptor, -1);
  EXPECT_EQ(g_fakeNow, before);  // no waiting for the time-out
}

TEST_F(SocketLayer, NonBlockingConnectToAClosedPortReportsOneFailure) {
  RawPeer unused;
  ASSERT_TRUE(unused.Listen());
  int port = unused.Port();
  unused.Close();
  int id = Socket(0);
  Call(Fn("network_set_config"), {Num(1), Num(1)});
  EXPECT_EQ(Connect(id, port), 0);
  ASSERT_TRUE(StepUntil([] { return !g_netEvents.empty(); }, 50));
  Steps(5);
  ASSERT_EQ(g_netEvents.size(), 1u);
  EXPECT_EQ(g_netEvents[0].type, 4);
  EXPECT_EQ(g_netEvents[0].succeeded, 0);
  EXPECT_EQ(g_netEvents[0].socket, id);
  EXPECT_FALSE(g_SocketPool[id].socket->m_Connecting);
}

// A peer that never answers a connect: the platform table says "still
// connecting" for ever.
struct NeverAnswers {
  NetSockets saved = g_NetSockets;
  NeverAnswers() {
    g_NetSockets.connect = [](int, const NetAddress*) { return 1; };
    g_NetSockets.finishConnect = [](int, int) { return 0; };
  }
  ~NeverAnswers() { g_NetSockets = saved; }
};

TEST_F(SocketLayer, ConnectsToAPeerThatNeverAnswersTimeOut) {
  NeverAnswers never;
  qxSocket blocking(eSocketType_TCP);
  EXPECT_EQ(blocking.Connect("127.0.0.1", 9), -5);
  EXPECT_EQ(blocking.m_Descriptor, -1);

  int id = Socket(0);
  Call(Fn("network_set_config"), {Num(0), Num(1000)});
  Call(Fn("network_set_config"), {Num(1), Num(1)});
  EXPECT_EQ(N(Call(Fn("network_connect_raw"), {Num(id), Str("127.0.0.1"), Num(9)})), 0);
  Steps(5);
  EXPECT_TRUE(g_netEvents.empty());
  g_fakeNow += 1'100'000;
  Steps(5);
  ASSERT_EQ(g_netEvents.size(), 1u);
  EXPECT_EQ(g_netEvents[0].type, 4);
  EXPECT_EQ(g_netEvents[0].succeeded, 0);
  EXPECT_FALSE(g_SocketPool[id].socket->m_Connecting);
  EXPECT_EQ(g_SocketPool[id].socket->m_Descriptor, -1);
}

// The wait for a blocking connect failing on its own (the platform's wait
// refuses the descriptor) is told apart from a refused connect.
TEST_F(SocketLayer, AConnectWhoseWaitFailsSaysSoAndAnswersMinusSix) {
  EXPECT_EQ(NetSockets_Posix().finishConnect(1 << 20, 0), -2);
  NetSockets saved = g_NetSockets;
  g_NetSockets.connect = [](int, const NetAddress*) { return 1; };
  g_NetSockets.finishConnect = [](int, int) { return -2; };
  g_NetSockets.lastError = [] { return 9; };
  qxSocket s(eSocketType_TCP);
  int result = 0;
  std::string said;
  {
    ConsoleCapture debug(dbg_csol);
    result = s.Connect("127.0.0.1", 9);
    said = debug.Text();
  }
  g_NetSockets = saved;
  EXPECT_EQ(result, -6);
  EXPECT_EQ(said, "Socket error selecting 9\n");
  EXPECT_EQ(s.m_Descriptor, -1);
}

TEST_F(SocketLayer, WriteToAPeerThatHasGoneReturnsMinusOneWithoutASignal) {
  RawPeer listener;
  ASSERT_TRUE(listener.Listen());
  qxSocket s(eSocketType_TCP);
  ASSERT_EQ(s.Connect("127.0.0.1", listener.Port()), 0);
  NetAddress peer;
  int accepted = g_NetSockets.accept(listener.fd, &peer);
  ASSERT_GE(accepted, 0);
  g_NetSockets.close(accepted);
  std::string block(4096, 'x');
  int result = 0;
  for (int i = 0; i < 100 && result >= 0; ++i) result = s.Write(block.data(), static_cast<int>(block.size()));
  EXPECT_EQ(result, -1);  // the process is still here
}

TEST_F(SocketLayer, DatagramAndBroadcastResults) {
  RawPeer receiver;
  ASSERT_TRUE(receiver.OpenDatagram());
  qxSocket s(eSocketType_UDP);
  ASSERT_NE(s.CreateSocket(), -1);
  EXPECT_EQ(s.SendTo("127.0.0.1", receiver.Port(), "hello", 5), 0);
  EXPECT_EQ(receiver.TakeFrom(nullptr), "hello");
  EXPECT_EQ(s.SendTo("no.such.host.invalid", receiver.Port(), "x", 1), -2);
  // The broadcast address is a setting: loopback here.
  EXPECT_EQ(s.Broadcast(receiver.Port(), "all", 3), 0);
  EXPECT_EQ(receiver.TakeFrom(nullptr), "all");
  EXPECT_NE(s.m_BroadcastDescriptor, -1);
  // A datagram larger than the system takes fails.
  std::string huge(70000, 'y');
  EXPECT_EQ(s.SendTo("127.0.0.1", receiver.Port(), huge.data(), static_cast<int>(huge.size())), -2);
}

}  // namespace
}  // namespace net_test
