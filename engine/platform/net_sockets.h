// net_sockets.h -- the system's IPv4 sockets as the networking module sees
// them: a table of calls filled by the POSIX layer. A null layer that
// refuses every call serves runs that must not touch the network.
#pragma once

#include <cstddef>
#include <cstdint>

// An IPv4 address and port, both in host order.
struct NetAddress {
  uint32_t ip = 0;
  uint16_t port = 0;
};

enum NetKind : int { NET_STREAM = 0, NET_DATAGRAM = 1 };

// One descriptor to watch for data (or a waiting client) in NetSockets::poll.
struct NetPollEntry {
  int fd = -1;
  bool ready = false;  // out: data, a client, end of stream or an error waits
};

struct NetSockets {
  int (*open)(int kind, bool nonBlocking);  // a new descriptor, -1 on failure
  void (*close)(int fd);                    // shuts both directions down and closes
  int (*bind)(int fd, const NetAddress* address);  // 0, or -1 with the error in lastError
  int (*listen)(int fd, int backlog);
  int (*accept)(int fd, NetAddress* peer);  // a new non-blocking descriptor, -1 when none waits
  // 0 connected, 1 still connecting, -1 failed.
  int (*connect)(int fd, const NetAddress* address);
  // Waits up to timeoutMs for a connect to finish: 1 connected, 0 not yet,
  // -1 failed (a pending socket error counts as failure), -2 the wait itself
  // failed (the error in lastError).
  int (*finishConnect)(int fd, int timeoutMs);
  // Bytes read, 0 at end of stream, -1 when nothing waits, -2 on error.
  long (*recv)(int fd, void* data, size_t size);
  // One datagram (the same results); *truncated tells one longer than size.
  long (*recvFrom)(int fd, void* data, size_t size, NetAddress* from, bool* truncated);
  // Bytes sent (perhaps fewer than size), -1 when the system takes nothing
  // now, -2 on error; never waits, and a peer that has gone never raises a
  // signal.
  long (*send)(int fd, const void* data, size_t size);
  long (*sendTo)(int fd, const void* data, size_t size, const NetAddress* to);
  int (*pending)(int fd);  // bytes waiting to be read (a datagram socket: the next datagram's)
  int (*setNonBlocking)(int fd, bool on);
  int (*setNoDelay)(int fd);
  int (*setLinger)(int fd, bool on, int seconds);
  int (*setBroadcast)(int fd);
  int (*setTimeouts)(int fd, int readMs, int writeMs);
  int (*setReuseAddress)(int fd);
  int (*peerName)(int fd, NetAddress* peer);
  int (*localName)(int fd, NetAddress* local);
  // 0 and the first IPv4 address of the host, else the resolver's code.
  int (*resolve)(const char* host, NetAddress* out);
  // Marks the entries with something to read; the count marked, -1 on error.
  int (*poll)(NetPollEntry* entries, int count, int timeoutMs);
  int (*lastError)();
};

// The table in use; starts as the POSIX layer.
extern NetSockets g_NetSockets;
const NetSockets& NetSockets_Posix();
const NetSockets& NetSockets_Null();

// Dotted text of an address ("%d.%d.%d.%d") into out (at least 16 bytes).
void NetAddress_Format(uint32_t ip, char* out, size_t size);
// A dotted IPv4 text; false for anything else.
bool NetAddress_Parse(const char* text, uint32_t* ip);
