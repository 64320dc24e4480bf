// net_bench.cpp -- 10,000 framed 1 KB messages sent over loopback in one
// burst and read by the socket pool up to the networking event of one
// instance, against a plain recv loop that only takes the same bytes (the
// first should stay within three times the second); one server and 16
// client sockets exchanging framed messages both ways through the
// networking pass, against a plain non-blocking send and recv loop on the
// same descriptors (goal: at most twice as long); and the longest step of
// sends and pass while one of the server's clients reads nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_room.h"
#include "bench/machine_load.h"
#include "engine/core/byte_order.h"
#include "engine/core/memory_manager.h"
#include "engine/data/ds_family.h"
#include "engine/net/network_builtins.h"
#include "engine/net/server.h"
#include "engine/net/socket.h"
#include "engine/net/socket_pool.h"
#include "engine/platform/net_sockets.h"

namespace {

constexpr int kMessages = 10000;
constexpr int kPayload = 1024;

int64_t g_received = 0;
void CountMessage(CInstance*, CInstance*) { ++g_received; }
const CompiledFunctionEntry kCount = {"osl_Object_bench_Net_0", CompiledFunction(&CountMessage)};

std::string Burst() {
  std::string frame(12 + kPayload, 'p');
  auto* p = reinterpret_cast<uint8_t*>(frame.data());
  WriteU32(p, kNetFrameMagic);
  WriteU32(p + 4, kNetFrameHeader);
  WriteU32(p + 8, kPayload);
  std::string all;
  all.reserve(frame.size() * kMessages);
  for (int i = 0; i < kMessages; ++i) all += frame;
  return all;
}

int ConnectTo(int port) {
  int fd = g_NetSockets.open(NET_STREAM, true);
  NetAddress a{0x7F000001u, static_cast<uint16_t>(port)};
  g_NetSockets.connect(fd, &a);
  g_NetSockets.finishConnect(fd, 2000);
  return fd;
}

// Sends the burst as fast as the socket takes it, calling read between writes.
template <typename Read>
void SendBurst(int fd, const std::string& burst, Read&& read) {
  size_t at = 0;
  while (at < burst.size()) {
    long n = g_NetSockets.send(fd, burst.data() + at, burst.size() - at);
    if (n > 0) at += static_cast<size_t>(n);
    read();
  }
}

void BM_FramedMessagesToTheNetworkingEvent(benchmark::State& state) {
  MemoryManager::Init();
  BenchRoom world(1, EVENT_OTHER, kNetworkEventSubtype, &kCount);
  snprintf(g_NetworkBindAddress, sizeof g_NetworkBindAddress, "127.0.0.1");
  const std::string burst = Burst();
  for (auto _ : state) {
    int slot = AllocSocket();
    auto* server = new qxServer(true);
    server->Init(eSocketType_TCP, 0, 4, false);
    server->SetSocketID(slot);
    g_SocketPool[slot].server = server;
    int fd = ConnectTo(server->Port());
    ProcessNetworking();  // accepted
    g_received = 0;
    SendBurst(fd, burst, [] { ProcessNetworking(); });
    while (g_received < kMessages) ProcessNetworking();
    g_NetSockets.close(fd);
    for (int i = 0; i < kSocketPoolSize; ++i) FreeSocket(i);
  }
  FreeAllDataStructures();
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(burst.size()));
}

void BM_PlainRecvOfTheSameBytes(benchmark::State& state) {
  const std::string burst = Burst();
  std::string sink(65536, '\0');
  for (auto _ : state) {
    int listener = g_NetSockets.open(NET_STREAM, true);
    NetAddress any{0x7F000001u, 0};
    g_NetSockets.bind(listener, &any);
    g_NetSockets.listen(listener, 4);
    NetAddress local;
    g_NetSockets.localName(listener, &local);
    int fd = ConnectTo(local.port);
    NetAddress peer;
    int accepted = -1;
    while (accepted < 0) accepted = g_NetSockets.accept(listener, &peer);
    size_t got = 0;
    auto drain = [&] {
      for (long n; (n = g_NetSockets.recv(accepted, sink.data(), sink.size())) > 0;) got += static_cast<size_t>(n);
    };
    SendBurst(fd, burst, drain);
    while (got < burst.size()) drain();
    g_NetSockets.close(fd);
    g_NetSockets.close(accepted);
    g_NetSockets.close(listener);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(burst.size()));
}

BENCHMARK(BM_FramedMessagesToTheNetworkingEvent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRecvOfTheSameBytes)->Unit(benchmark::kMillisecond);

constexpr int kClients = 16;

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t h = v.size() / 2;
  return v.size() % 2 != 0 ? v[h] : 0.5 * (v[h - 1] + v[h]);
}

std::string FramedMessage(int payload, char fill) {
  std::string frame(12 + static_cast<size_t>(payload), fill);
  auto* p = reinterpret_cast<uint8_t*>(frame.data());
  WriteU32(p, kNetFrameMagic);
  WriteU32(p + 4, kNetFrameHeader);
  WriteU32(p + 8, static_cast<uint32_t>(payload));
  return frame;
}

// A raw server in the pool with client sockets of the pool connected to it
// (clients - plainPeers of them) and plain descriptors the pass does not read
// (plainPeers). serverSide holds the server's end of each engine client, in
// the order of the clients; ok tells the scene was made.
struct Exchange {
  qxServer* server = nullptr;
  std::vector<qxSocket*> clients, serverSide;
  std::vector<int> plain;  // the plain peers' descriptors
  bool ok = false;

  Exchange(int engineClients, int plainPeers) {
    int slot = AllocSocket();
    server = new qxServer(true);
    if (slot < 0 || server->Init(eSocketType_TCP, 0, 64, false) != 0) return;
    server->SetSocketID(slot);
    g_SocketPool[slot].server = server;
    for (int i = 0; i < engineClients; ++i) {
      int id = AllocSocket();
      if (id < 0) return;
      auto* s = new qxSocket(eSocketType_TCP);
      s->m_SocketID = id;
      s->AllocateBuffer(65536);
      g_SocketPool[id].socket = s;
      if (s->Connect("127.0.0.1", server->Port()) != 0) return;
      clients.push_back(s);
    }
    for (int i = 0; i < plainPeers; ++i) plain.push_back(ConnectTo(server->Port()));
    for (int k = 0; k < 1000 && server->m_ClientCount < engineClients + plainPeers; ++k) ProcessNetworking();
    if (server->m_ClientCount != engineClients + plainPeers) return;
    // The server's end of each engine client, by the client's own port.
    for (qxSocket* c : clients) {
      NetAddress local;
      g_NetSockets.localName(c->m_Descriptor, &local);
      for (int i = 1; i < kServerTableSize; ++i)
        if (qxSocket* t = server->m_Table[i]; t && t->m_OtherPort == local.port) serverSide.push_back(t);
    }
    ok = serverSide.size() == clients.size();
  }
  ~Exchange() {
    for (int fd : plain) g_NetSockets.close(fd);
    for (int i = 0; i < kSocketPoolSize; ++i) FreeSocket(i);
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;
};

// All of bytes through a non-blocking descriptor, however it splits them.
void SendAll(int fd, const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    long n = g_NetSockets.send(fd, bytes.data() + at, bytes.size() - at);
    if (n > 0) at += static_cast<size_t>(n);
  }
}

// Every iteration each of 16 clients sends kBurst framed messages to the
// server and the server as many to each client, once through the engine
// (sends, then networking passes until every message reached its event)
// and once as a plain loop on the same descriptors (non-blocking sends of
// the same bytes, then recv until they are all in), the two in turn first.
// engine_over_plain is the median over the iterations of the engine's time
// over the plain loop's; goal at most 2.
void BM_SixteenClientsFramedBothWays(benchmark::State& state) {
  MemoryManager::Init();
  BenchRoom world(1, EVENT_OTHER, kNetworkEventSubtype, &kCount);
  snprintf(g_NetworkBindAddress, sizeof g_NetworkBindAddress, "127.0.0.1");
  bench_load::LoadDuringRun load;
  constexpr int kBurst = 64, kBytes = 256;
  const std::string frame = FramedMessage(kBytes, 'm');
  const int64_t messages = int64_t{2} * kClients * kBurst;
  {
    Exchange x(kClients, 0);
    if (!x.ok) return state.SkipWithError("the clients did not connect");
    auto engine = [&] {
      g_received = 0;
      for (int i = 0; i < kClients; ++i)
        for (int m = 0; m < kBurst; ++m) {
          x.clients[static_cast<size_t>(i)]->SendPacket(frame.data() + 12, kBytes);
          x.serverSide[static_cast<size_t>(i)]->SendPacket(frame.data() + 12, kBytes);
        }
      for (int k = 0; k < 100000 && g_received < messages; ++k) ProcessNetworking();
      return g_received == messages;
    };
    std::string sink(65536, '\0');
    auto plain = [&] {
      size_t got = 0;
      for (int i = 0; i < kClients; ++i)
        for (int m = 0; m < kBurst; ++m) {
          SendAll(x.clients[static_cast<size_t>(i)]->m_Descriptor, frame);
          SendAll(x.serverSide[static_cast<size_t>(i)]->m_Descriptor, frame);
        }
      const size_t total = static_cast<size_t>(messages) * frame.size();
      for (int k = 0; k < 1000000 && got < total; ++k)
        for (int i = 0; i < kClients; ++i)
          for (qxSocket* s : {x.clients[static_cast<size_t>(i)], x.serverSide[static_cast<size_t>(i)]})
            for (long n; (n = g_NetSockets.recv(s->m_Descriptor, sink.data(), sink.size())) > 0;)
              got += static_cast<size_t>(n);
      return got == total;
    };
    using Clock = std::chrono::steady_clock;
    std::vector<double> engineMs, plainMs, ratios;
    bool engineFirst = true;
    for (auto _ : state) {
      double t[2] = {};
      for (int k = 0; k < 2; ++k) {
        const bool isEngine = (k == 0) == engineFirst;
        const auto t0 = Clock::now();
        const bool done = isEngine ? engine() : plain();
        t[isEngine ? 0 : 1] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!done) return state.SkipWithError(isEngine ? "the engine lost messages" : "the plain loop lost bytes");
      }
      engineMs.push_back(t[0]);
      plainMs.push_back(t[1]);
      if (t[1] > 0) ratios.push_back(t[0] / t[1]);
      engineFirst = !engineFirst;
    }
    state.counters["engine_ms"] = Median(engineMs);
    state.counters["plain_ms"] = Median(plainMs);
    state.counters["engine_over_plain"] = Median(ratios);
  }
  FreeAllDataStructures();
  load.Report(state);
  state.SetItemsProcessed(state.iterations() * messages);
}
BENCHMARK(BM_SixteenClientsFramedBothWays)->Unit(benchmark::kMillisecond)->UseRealTime();

// 400 steps in which the server sends one framed 64 KiB message to each of
// its 16 clients and 15 client sockets send one back, while the 16th client
// (a plain descriptor) reads nothing: worst_step_ms is the longest time of
// one step's sends and networking pass, median_step_ms the usual one;
// refused counts the sends that did not queue (the reader's queue over its
// bound).
void BM_StepWithOneClientThatDoesNotRead(benchmark::State& state) {
  MemoryManager::Init();
  BenchRoom world(1, EVENT_OTHER, kNetworkEventSubtype, &kCount);
  snprintf(g_NetworkBindAddress, sizeof g_NetworkBindAddress, "127.0.0.1");
  bench_load::LoadDuringRun load;
  constexpr int kSteps = 400, kBytes = 64 << 10;
  const std::string frame = FramedMessage(kBytes, 's');
  using Clock = std::chrono::steady_clock;
  std::vector<double> steps;
  int64_t refused = 0;
  for (auto _ : state) {
    Exchange x(kClients - 1, 1);
    if (!x.ok) return state.SkipWithError("the clients did not connect");
    std::vector<qxSocket*> targets;
    for (int i = 1; i < kServerTableSize; ++i)
      if (x.server->m_Table[i]) targets.push_back(x.server->m_Table[i]);
    g_received = 0;
    for (int step = 0; step < kSteps; ++step) {
      const auto t0 = Clock::now();
      for (qxSocket* t : targets)
        if (t->m_Descriptor != -1 && t->SendPacket(frame.data() + 12, kBytes) != static_cast<int>(frame.size()))
          ++refused;
      for (qxSocket* c : x.clients) c->SendPacket(frame.data() + 12, kBytes);
      ProcessNetworking();
      steps.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    // The readers kept up: nearly every message of the last step is in.
    for (int k = 0; k < 1000 && g_received < int64_t{2} * (kClients - 1) * kSteps; ++k) ProcessNetworking();
    if (g_received < int64_t{2} * (kClients - 1) * kSteps) return state.SkipWithError("the readers lost messages");
  }
  FreeAllDataStructures();
  state.counters["worst_step_ms"] = *std::max_element(steps.begin(), steps.end());
  state.counters["median_step_ms"] = Median(steps);
  state.counters["refused"] = static_cast<double>(refused) / static_cast<double>(state.iterations());
  load.Report(state);
}
BENCHMARK(BM_StepWithOneClientThatDoesNotRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
