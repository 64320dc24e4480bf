// loopback_connect.h -- a stream socket of the tests connected to a port on
// 127.0.0.1 through the platform's sockets.
#pragma once

#include "engine/platform/net_sockets.h"

namespace testsupport {

// Opens a stream socket into *fd and connects it to port on 127.0.0.1
// (two seconds at most); whether it connected.
inline bool ConnectLoopback(int* fd, int port) {
  *fd = g_NetSockets.open(NET_STREAM, true);
  g_NetSockets.setNoDelay(*fd);
  NetAddress a{0x7F000001u, static_cast<uint16_t>(port)};
  if (g_NetSockets.connect(*fd, &a) < 0) return false;
  return g_NetSockets.finishConnect(*fd, 2000) == 1;
}

}  // namespace testsupport
