// debug_client.h -- the development environment's side of the debugger
// connection over the platform's sockets on 127.0.0.1: connect, the
// engine's handshake with a token, requests and whole replies. While it
// waits for bytes it pumps the engine: by default one debugger tick, or a
// whole frame of the running game when the case says so.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/byte_order.h"
#include "engine/debugger/debug_server.h"
#include "engine/net/socket.h"
#include "engine/platform/net_sockets.h"
#include "tests/support/loopback_connect.h"

namespace debugger_test {

struct DebugClient {
  int fd = -1;
  bool closed = false;
  // What runs while a reply is awaited (the engine serves the client in it).
  std::function<void()> pump = [] { TickDebugger(); };

  ~DebugClient() { Close(); }
  bool Connect(int port) { return testsupport::ConnectLoopback(&fd, port); }
  void Send(const std::string& bytes) const {
    ASSERT_EQ(g_NetSockets.send(fd, bytes.data(), bytes.size()), static_cast<long>(bytes.size()));
  }
  // Reads until n bytes came or the stream ended, pumping the engine
  // between reads (at most `pumps` times).
  std::string Take(size_t n, int pumps = 400) {
    std::string got;
    for (int i = 0; i < pumps && got.size() < n && !closed; ++i) {
      char buffer[4096];
      long r = g_NetSockets.recv(fd, buffer, n - got.size() < sizeof buffer ? n - got.size() : sizeof buffer);
      if (r > 0) got.append(buffer, static_cast<size_t>(r));
      else if (r == 0 || r == -2) closed = true;
      else {
        pump();
        NetPollEntry e{fd, false};
        g_NetSockets.poll(&e, 1, 5);  // a little time for the engine's answer
      }
    }
    return got;
  }
  // The engine's handshake with the given reserved word: whether it confirmed.
  bool Handshake(uint32_t token) {
    if (Take(kNetGreetingSize) != std::string(kNetGreeting, kNetGreetingSize)) return false;
    uint8_t answer[kNetAnswerSize];
    NetHandshake_Answer(answer);
    WriteU32(answer + 12, token);
    Send(std::string(reinterpret_cast<char*>(answer), sizeof answer));
    std::string confirmation = Take(kNetConfirmSize);
    return NetHandshake_IsConfirmation(reinterpret_cast<const uint8_t*>(confirmation.data()),
                                       static_cast<int>(confirmation.size()));
  }
  // One whole reply (its length from its header).
  std::string Reply() {
    std::string head = Take(8);
    if (head.size() < 8) return head;
    uint32_t total = ReadU32(reinterpret_cast<const uint8_t*>(head.data()) + 4);
    return head + Take(total - 8);
  }
  void Close() {
    if (fd >= 0) g_NetSockets.close(fd);
    fd = -1;
  }
};

}  // namespace debugger_test
