// net_fixture.h -- a small world for the networking tests: a room with one
// instance whose networking event records what async_load and its buffer
// held, a clock that only the tests and the engine's pauses move, loopback
// addresses for binding and broadcasts, and raw test peers over the
// platform's sockets.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/core/timing.h"
#include "engine/data/buffer_table.h"
#include "engine/data/ds_family.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/net/network_builtins.h"
#include "engine/net/reliable_udp.h"
#include "engine/net/server.h"
#include "engine/net/socket.h"
#include "engine/net/socket_pool.h"
#include "engine/platform/net_sockets.h"
#include "tests/app/step_world.h"
#include "tests/builtins/builtin_call.h"
#include "tests/support/loopback_connect.h"

namespace net_test {

using builtin_test::Call;
using builtin_test::ErrorRecorder;
using builtin_test::Fn;
using builtin_test::TextOf;
using test_qx::Num;
using test_qx::Str;

// Each networking event travels one path: the engine step fires it on the world's instance,
// RecordNetEvent copies async_load into a NetEvent, appends it to g_netEvents and then calls
// g_onNetEvent. NetWorld resets these globals around each test, and tests read the results through
// NetWorld::Events. A number that stays -1 means the key was absent or not a real.
struct NetEvent {
  int type = 0, id = -1, socket = -1, size = -1, port = -1, otherPort = -1, succeeded = -1, buffer = -1;
  std::string ip;
  std::string bytes;  // the data event's buffer
};

inline std::vector<NetEvent> g_netEvents;
inline std::function<void(const NetEvent&)> g_onNetEvent;
// In microseconds, so tests multiply the engine's millisecond time-outs by 1000 before adding
// them.
inline int64_t g_fakeNow = 0;
// Runs at every pause of the engine's waits (a peer acting while a blocking
// connect waits).
inline std::function<void()> g_onPause;

// Null when there is no async_load map or no such key. The result points into the map's own entry,
// so read it before the map changes; only the temporary key is freed here.
inline const RValue* MapEntry(const char* key) {
  CDS_Map* m = GetDsMap(g_HTTP_AsyncLoad);
  if (!m) return nullptr;
  RValue k;
  k.v64 = 0;
  k.flags = 0;
  k.kind = VALUE_REAL;
  QXCreateString(&k, key);
  MapStore* e = m->Find(&k);
  FREE_RValue(&k);
  return e ? &e->m_value : nullptr;
}
// A key held as any kind but a real also reads as -1; a fraction is cut towards zero.
inline int MapInt(const char* key) {
  const RValue* v = MapEntry(key);
  return v && RValue_Kind(v) == VALUE_REAL ? static_cast<int>(v->val) : -1;
}
inline std::string MapText(const char* key) {
  const RValue* v = MapEntry(key);
  return v && RValue_Kind(v) == VALUE_STRING && v->pRefString ? v->pRefString->m_thing : "";
}

inline void RecordNetEvent(CInstance*) {
  if (Current_Event_Type != EVENT_OTHER || Current_Event_Number != kNetworkEventSubtype) return;
  NetEvent e;
  e.type = MapInt("type");
  e.id = MapInt("id");
  e.socket = MapInt("socket");
  e.size = MapInt("size");
  e.port = MapInt("port");
  e.otherPort = MapInt("other_port");
  e.succeeded = MapInt("succeeded");
  e.ip = MapText("ip");
  e.buffer = MapInt("buffer");
  // Only data events (type 3) carry a buffer to copy. The copy takes "size" bytes rather than the
  // buffer's m_Size, which is at least 1 even for an empty message.
  if (e.type == 3) {
    IBuffer* b = GetIBuffer(MapInt("buffer"));
    EXPECT_NE(b, nullptr);
    if (b && e.size > 0) e.bytes.assign(reinterpret_cast<const char*>(b->m_pData), static_cast<size_t>(e.size));
    if (b) {
      EXPECT_GE(b->m_Size, 1);
    }
  }
  // Appended before the hook runs, so a hook finds its own event already in the list. It is handed
  // the local copy, which stays valid even if the hook clears or grows g_netEvents.
  g_netEvents.push_back(e);
  if (g_onNetEvent) g_onNetEvent(e);
}

// The directory iterator holds a descriptor of its own that is counted too: with only 0, 1 and 2
// open this gives 4. Compare two calls instead of relying on the absolute number.
inline int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// The length field counts the payload without the 12 header bytes: "hello" becomes 17 bytes with a
// length of 5.
inline std::string Frame(const std::string& payload) {
  std::string out(12, '\0');
  auto* p = reinterpret_cast<uint8_t*>(out.data());
  WriteU32(p, kNetFrameMagic);
  WriteU32(p + 4, kNetFrameHeader);
  WriteU32(p + 8, static_cast<uint32_t>(payload.size()));
  return out + payload;
}

// A peer of the tests over the platform's sockets.
struct RawPeer {
  // Owned by this object and closed by its destructor, so don't copy a peer. Connect, Listen and
  // OpenDatagram overwrite it, so call them on a fresh or closed peer.
  int fd = -1;
  ~RawPeer() { Close(); }
  bool Connect(int port) { return testsupport::ConnectLoopback(&fd, port); }
  // Port 0 lets the system choose; ask Port() for the result. The backlog lets a connect finish
  // before anyone accepts, which a test running both ends on one thread needs.
  bool Listen() {
    fd = g_NetSockets.open(NET_STREAM, true);
    NetAddress a{0x7F000001u, 0};
    return g_NetSockets.bind(fd, &a) == 0 && g_NetSockets.listen(fd, 8) == 0;
  }
  bool OpenDatagram() {
    fd = g_NetSockets.open(NET_DATAGRAM, true);
    NetAddress a{0x7F000001u, 0};
    return g_NetSockets.bind(fd, &a) == 0;
  }
  int Port() const {
    NetAddress a;
    g_NetSockets.localName(fd, &a);
    return a.port;
  }
  void Send(const std::string& bytes) const {
    // A partial send fails the test too, so keep the bytes small enough for the system to take at
    // once. The assertion leaves only Send; the caller runs on.
    ASSERT_EQ(g_NetSockets.send(fd, bytes.data(), bytes.size()), static_cast<long>(bytes.size()));
  }
  void SendTo(const std::string& bytes, int port) const {
    NetAddress a{0x7F000001u, static_cast<uint16_t>(port)};
    g_NetSockets.sendTo(fd, bytes.data(), bytes.size(), &a);
  }
  // What has arrived (non-blocking).
  std::string Take(size_t most = 65536) const {
    // An empty result means nothing yet, the end of the stream or an error alike.
    std::string out(most, '\0');
    long n = g_NetSockets.recv(fd, out.data(), most);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
  }
  std::string TakeFrom(int* port) const {
    // One datagram per call; 65536 bytes exceed the largest UDP payload, so the cut flag can be
    // ignored.
    std::string out(65536, '\0');
    NetAddress from;
    bool cut = false;
    long n = g_NetSockets.recvFrom(fd, out.data(), out.size(), &from, &cut);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    if (port) *port = from.port;
    return out;
  }
  // Reads until n bytes came, stepping the engine between reads.
  std::string TakeStepping(size_t n, int maxSteps = 100) const {
    std::string got;
    for (int i = 0; i < maxSteps && got.size() < n; ++i) {
      // Asks only for what is missing, so bytes behind the n wanted stay in the socket for the
      // next read.
      got += Take(n - got.size());
      // The engine shares this thread: without the step it would never send what is awaited.
      if (got.size() < n) ProcessNetworking();
    }
    return got;
  }
  // The client half of the handshake against an engine server; whether the
  // confirmation came.
  bool Handshake() const {
    if (TakeStepping(kNetGreetingSize) != std::string(kNetGreeting, kNetGreetingSize)) return false;
    Send(Answer());
    std::string confirmation = TakeStepping(kNetConfirmSize);
    return NetHandshake_IsConfirmation(reinterpret_cast<const uint8_t*>(confirmation.data()),
                                       static_cast<int>(confirmation.size()));
  }
  // The handshake of a peer that plays the engine's client.
  std::string Answer() const {
    uint8_t a[kNetAnswerSize];
    NetHandshake_Answer(a);
    return std::string(reinterpret_cast<char*>(a), sizeof a);
  }
  void Close() {
    if (fd >= 0) g_NetSockets.close(fd);
    fd = -1;
  }
};

class NetWorld : public step_world::StepWorld {
 protected:
  void SetUp() override {
    g_fakeNow = 1'000'000;
    savedClock_ = g_TimingClock;
    // Installed before StepWorld::SetUp, so that set-up already runs on the fake clock. A pause
    // costs no real time; it moves the clock first, then lets the hook act at the new time.
    g_TimingClock.now = [] { return g_fakeNow; };
    g_TimingClock.pause = [](int64_t us) {
      g_fakeNow += us;
      if (g_onPause) g_onPause();
    };
    g_onPause = nullptr;
    StepWorld::SetUp();
    ErrorRecorder::Clear();
    g_ErrorSettings.noErrorWindow = true;
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorHooks.gameEnd = [] {};
    g_netEvents.clear();
    g_onNetEvent = nullptr;
    int id = -1;
    // Functions stay registered across tests in one process, so only the first test registers
    // them.
    if (!Code_Function_Find("network_create_socket", &id)) InitNetworkingFunctions();
    for (auto& slot : g_SocketPool) slot = SocketPoolSlot{};
    snprintf(g_NetworkBindAddress, sizeof g_NetworkBindAddress, "127.0.0.1");
    snprintf(g_NetworkBroadcastAddress, sizeof g_NetworkBroadcastAddress, "127.0.0.1");
    g_network_async_connect = false;
    g_network_connect_timeout = 50000;
    object_ = AddObject();
    On(object_, EVENT_OTHER, kNetworkEventSubtype);
    Place(0, 0, object_);
    step_world::g_behaviour = RecordNetEvent;
  }
  void TearDown() override {
    // Hooks go first: they may capture locals of the test body, which are gone by now, and the
    // shutdown below could still reach them.
    g_onNetEvent = nullptr;
    g_onPause = nullptr;
    QuitNetworkingFunctions();
    FreeAllBuffers();
    FreeAllDataStructures();
    g_network_async_connect = false;
    g_network_connect_timeout = 50000;
    g_NetworkMaxMessage = 16 << 20;
    g_NetworkReadBudget = 4 << 20;
    g_NetworkSendQueueLimit = 4 << 20;
    g_NetworkSendStallTimeout = 10000;
    // 64 MiB, room for four messages of the largest size (16 MiB).
    g_NetworkReceiveBudget = int64_t{64} << 20;
    g_NetworkPartialTimeout = 10000;
    g_NetworkAnswerTimeout = 5000;
    snprintf(g_NetworkBindAddress, sizeof g_NetworkBindAddress, "0.0.0.0");
    snprintf(g_NetworkBroadcastAddress, sizeof g_NetworkBroadcastAddress, "255.255.255.255");
    StepWorld::TearDown();
    ErrorRecorder::Clear();
    // Restored last, so the whole teardown still runs on the fake clock.
    g_TimingClock = savedClock_;
  }

  static double N(const QXRValue& v) { return v.val; }
  static int Buffer(const std::string& bytes) {
    // Empty input still gets a one-byte buffer; SendRaw passes the true size, 0, separately.
    int id = CreateBuffer(bytes.empty() ? 1 : static_cast<int>(bytes.size()), buffer_fixed, 1);
    if (!bytes.empty()) memcpy(GetIBuffer(id)->m_pData, bytes.data(), bytes.size());
    return id;
  }
  static int Server(int type, int max, bool raw = false) {
    // Port 0 again: the result is the pool slot, and Port() turns it into the chosen port. Type 0
    // is stream, 1 datagram.
    return static_cast<int>(N(Call(Fn(raw ? "network_create_server_raw" : "network_create_server"),
                                   {Num(type), Num(0), Num(max)})));
  }
  static int Port(int serverSlot) { return g_SocketPool[serverSlot].server->Port(); }
  static int Socket(int type) { return static_cast<int>(N(Call(Fn("network_create_socket"), {Num(type)}))); }
  static int Connect(int socket, int port) {
    return static_cast<int>(N(Call(Fn("network_connect"), {Num(socket), Str("127.0.0.1"), Num(port)})));
  }
  static int SendRaw(int socket, const std::string& bytes) {
    int b = Buffer(bytes);
    int r = static_cast<int>(N(Call(Fn("network_send_raw"), {Num(socket), Num(b), Num(static_cast<double>(bytes.size()))})));
    // Freed straight after the call, so bytes the engine queues for later must be its own copy.
    FreeIBuffer(b);
    return r;
  }
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) ProcessNetworking();
  }
  // Steps until the predicate holds, at most max steps; whether it held.
  static bool StepUntil(const std::function<bool()>& done, int max = 200) {
    // Checks before each step and once after the last, so a condition that already holds takes no
    // step.
    for (int i = 0; i < max; ++i) {
      if (done()) return true;
      ProcessNetworking();
    }
    return done();
  }
  // Returns copies in order of arrival; type 1 is a connect, 2 a disconnect, 3 data.
  static std::vector<NetEvent> Events(int type) {
    std::vector<NetEvent> out;
    for (auto& e : g_netEvents)
      if (e.type == type) out.push_back(e);
    return out;
  }
  // Counts the whole pool, servers included, so compare it with an earlier count.
  static int FreeSlots() {
    int n = 0;
    for (auto& slot : g_SocketPool) n += slot.inUse ? 0 : 1;
    return n;
  }

  int object_ = -1;
  TimingClock savedClock_{};
};

}  // namespace net_test
