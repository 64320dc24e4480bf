// net_bench.cpp -- 10,000 framed 1 KB messages sent over loopback in one
// burst and read by the socket pool up to the networking event of one
// instance, against a plain recv loop that only takes the same bytes. The
// first should stay within three times the second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/bench_room.h"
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

}  // namespace
