// reliable_udp_test.cpp -- reliable datagrams between two sockets of the
// pool, through a relay of the test's that drops, delays or damages them:
// resends after the resend time, duplicates dropped, batched and immediate
// acknowledgements, acknowledgements only from the peer a packet went to,
// packets given up and peer records capped and aged out.
#include "engine/core/crc32.h"
#include "tests/net/net_fixture.h"

namespace net_test {
namespace {

class Reliable : public NetWorld {
 protected:
  void SetUp() override {
    NetWorld::SetUp();
    a_ = Bound();
    b_ = Bound();
    Call(Fn("network_set_config"), {Num(2), Num(a_)});
    Call(Fn("network_set_config"), {Num(2), Num(b_)});
    ASSERT_TRUE(relay_.OpenDatagram());
  }
  void TearDown() override {
    g_rely_max_peers = 256;
    NetWorld::TearDown();
  }
  static int Bound() { return static_cast<int>(N(Call(Fn("network_create_socket_ext"), {Num(1), Num(0)}))); }
  static int PortOf(int slot) {
    NetAddress local;
    g_NetSockets.localName(g_SocketPool[slot].socket->m_Descriptor, &local);
    return local.port;
  }
  static int Send(int from, int toPort, const std::string& payload) {
    int b = Buffer(payload);
    int r = static_cast<int>(N(Call(Fn("network_send_udp"), {Num(from), Str("127.0.0.1"), Num(toPort), Num(b),
                                                              Num(static_cast<double>(payload.size()))})));
    FreeIBuffer(b);
    return r;
  }
  // Everything waiting at the relay: each datagram with the port it came from.
  std::vector<std::pair<int, std::string>> Waiting() {
    std::vector<std::pair<int, std::string>> out;
    for (int i = 0; i < 1000; ++i) {
      int port = 0;
      std::string d = relay_.TakeFrom(&port);
      if (d.empty()) break;
      out.emplace_back(port, d);
    }
    return out;
  }
  // Forwards what waits between the two sockets.
  void Forward() {
    for (auto& [port, d] : Waiting()) relay_.SendTo(d, port == PortOf(a_) ? PortOf(b_) : PortOf(a_));
  }
  std::vector<NetEvent> DataAt(int slot) {
    std::vector<NetEvent> out;
    for (auto& e : Events(3))
      if (e.id == slot) out.push_back(e);
    return out;
  }

  int a_ = -1, b_ = -1;
  RawPeer relay_;
};

TEST_F(Reliable, ALostPacketComesOnceAfterTheResendTimeAndALateCopyIsDropped) {
  EXPECT_EQ(Send(a_, relay_.Port(), std::string(100, 'r')), 100);
  Steps(1);
  auto lost = Waiting();  // the relay drops the first send
  ASSERT_EQ(lost.size(), 1u);
  g_fakeNow += 2'900'000;
  Steps(2);
  EXPECT_TRUE(Waiting().empty());
  g_fakeNow += 200'000;
  Steps(1);  // due: sent again
  Forward();
  Steps(1);
  ASSERT_EQ(DataAt(b_).size(), 1u);
  EXPECT_EQ(DataAt(b_)[0].bytes, std::string(100, 'r'));
  EXPECT_EQ(DataAt(b_)[0].port, relay_.Port());
  relay_.SendTo(lost[0].second, PortOf(b_));  // the late copy
  Steps(1);
  EXPECT_EQ(DataAt(b_).size(), 1u);
  // The acknowledgement goes out within about a second and clears the packet.
  g_fakeNow += 1'100'000;
  Steps(1);
  Forward();
  Steps(1);
  EXPECT_TRUE(DataAt(a_).empty());
  EXPECT_EQ(RelyPendingCount(), 1);  // only b's acknowledgement waits now
}

TEST_F(Reliable, TwoHundredFiftyFourIdsAreAcknowledgedAtOnce) {
  for (int i = 0; i < 254; ++i) {
    ASSERT_EQ(Send(a_, PortOf(b_), "n" + std::to_string(i)), static_cast<int>(1 + std::to_string(i).size()));
    if (i % 50 == 49) Steps(1);
  }
  Steps(2);
  EXPECT_EQ(DataAt(b_).size(), 254u);
  EXPECT_EQ(RelyPendingCount(), 1);  // a's 254 cleared; b's acknowledgement kept
}

TEST_F(Reliable, AFlippedBitIsDroppedAndTheResendArrives) {
  Send(a_, relay_.Port(), "intact");
  Steps(1);
  auto sent = Waiting();
  ASSERT_EQ(sent.size(), 1u);
  std::string damaged = sent[0].second;
  damaged[13] ^= 0x04;
  relay_.SendTo(damaged, PortOf(b_));
  Steps(1);
  EXPECT_TRUE(DataAt(b_).empty());
  g_fakeNow += 3'100'000;
  Steps(1);
  Forward();
  Steps(1);
  ASSERT_EQ(DataAt(b_).size(), 1u);
  EXPECT_EQ(DataAt(b_)[0].bytes, "intact");
}

TEST_F(Reliable, AForgedAcknowledgementFromAnotherPortRemovesNothing) {
  Send(a_, PortOf(b_), "kept");
  int id = g_nextPacketId - 1;
  std::string ack(16, '\0');
  auto* p = reinterpret_cast<uint8_t*>(ack.data());
  WriteU32(p + 4, kRelyAck);
  WriteU32(p + 8, 9999);
  WriteU32(p + 12, static_cast<uint32_t>(id));
  WriteU32(p, CalcCRC(p + 4, 12));
  RawPeer forger;
  ASSERT_TRUE(forger.OpenDatagram());
  forger.SendTo(ack, PortOf(a_));
  Steps(1);
  EXPECT_EQ(RelyPendingCount(), 1);
  EXPECT_EQ(DataAt(b_).size(), 1u);
  g_fakeNow += 1'100'000;
  Steps(2);  // b's real acknowledgement
  // a's packet is gone; kept are b's acknowledgement and a's of the forger's.
  EXPECT_EQ(RelyPendingCount(), 2);
}

TEST_F(Reliable, APacketNoOneAcknowledgesIsGivenUpAfterItsResends) {
  Send(a_, relay_.Port(), "nobody");
  for (int i = 0; i < 20; ++i) {
    g_fakeNow += 3'100'000;
    Steps(1);
  }
  EXPECT_EQ(Waiting().size(), static_cast<size_t>(1 + g_rely_max_resends));
  EXPECT_EQ(RelyPendingCount(), 0);
}

TEST_F(Reliable, PeerRecordsAreCappedAndAgeOut) {
  g_rely_max_peers = 4;
  std::vector<RawPeer> peers(6);
  for (size_t i = 0; i < peers.size(); ++i) {
    ASSERT_TRUE(peers[i].OpenDatagram());
    std::string packet(12, '\0');
    auto* p = reinterpret_cast<uint8_t*>(packet.data());
    WriteU32(p + 4, kRelyReliable);
    WriteU32(p + 8, 1);
    WriteU32(p, CalcCRC(p + 4, 8));
    peers[i].SendTo(packet, PortOf(b_));
  }
  Steps(1);
  EXPECT_EQ(DataAt(b_).size(), 6u);
  EXPECT_EQ(RelyPeerCount(), 4);
  g_fakeNow += 2'000'000;
  Steps(1);  // acknowledged
  g_fakeNow += 61'000'000;
  Steps(1);
  EXPECT_EQ(RelyPeerCount(), 0);
}

}  // namespace
}  // namespace net_test
