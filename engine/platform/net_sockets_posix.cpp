// net_sockets_posix.cpp -- the POSIX socket layer behind g_NetSockets, and the
// null layer that refuses everything.
#include "engine/platform/net_sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Wraps the IPv4 socket calls as plain functions and gathers them into two tables of the same
// shape: one that reaches the kernel and one whose entries fail or report nothing. Addresses use
// NetAddress in host byte order and are converted to and from network order here. A stream client
// goes through Open, Connect and, when that answers 1, FinishConnect; a server through Open, Bind,
// Listen and Accept. g_NetSockets starts as a copy of the POSIX table. Failure details stay in
// errno for LastError, except that Resolve answers its own code.
sockaddr_in ToSockaddr(const NetAddress* a) {
  sockaddr_in s{};
  s.sin_family = AF_INET;
  s.sin_addr.s_addr = htonl(a->ip);
  s.sin_port = htons(a->port);
  return s;
}

void FromSockaddr(const sockaddr_in& s, NetAddress* a) {
  if (!a) return;
  a->ip = ntohl(s.sin_addr.s_addr);
  a->port = ntohs(s.sin_port);
}

int Open(int kind, bool nonBlocking) {
  int type = kind == NET_DATAGRAM ? SOCK_DGRAM : SOCK_STREAM;
  int protocol = kind == NET_DATAGRAM ? IPPROTO_UDP : IPPROTO_TCP;
  if (nonBlocking) type |= SOCK_NONBLOCK;
  return socket(AF_INET, type | SOCK_CLOEXEC, protocol);
}

void Close(int fd) {
  if (fd < 0) return;
  shutdown(fd, SHUT_RDWR);
  close(fd);
}

int Bind(int fd, const NetAddress* a) {
  sockaddr_in s = ToSockaddr(a);
  return bind(fd, reinterpret_cast<sockaddr*>(&s), sizeof s) == 0 ? 0 : -1;
}

int Listen(int fd, int backlog) { return listen(fd, backlog) == 0 ? 0 : -1; }

int Accept(int fd, NetAddress* peer) {
  sockaddr_in s{};
  socklen_t length = sizeof s;
  // Accepted sockets never block, whatever the listening socket's mode.
  int client = accept4(fd, reinterpret_cast<sockaddr*>(&s), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (client >= 0) FromSockaddr(s, peer);
  return client;
}

// Answers 0 when connected at once, 1 when a non-blocking attempt is under way and FinishConnect
// must settle it, -1 on failure.
int Connect(int fd, const NetAddress* a) {
  sockaddr_in s = ToSockaddr(a);
  if (connect(fd, reinterpret_cast<sockaddr*>(&s), sizeof s) == 0) return 0;
  return errno == EINPROGRESS ? 1 : -1;
}

// Answers 1 when connected, 0 when still pending after timeoutMs, -1 when the attempt failed and
// -2 when the wait itself did.
int FinishConnect(int fd, int timeoutMs) {
  pollfd p{fd, POLLOUT, 0};
  int n;
  do {
    n = ::poll(&p, 1, timeoutMs);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return -2;
  if (n == 0) return 0;
  // A descriptor the wait cannot watch fails the wait itself.
  if (p.revents & POLLNVAL) {
    errno = EBADF;
    return -2;
  }
  int error = 0;
  socklen_t length = sizeof error;
  // A refused connection wakes the poll too; SO_ERROR tells the outcome, which is copied to errno
  // for LastError.
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return -1;
  if (error != 0) {
    errno = error;
    return -1;
  }
  return (p.revents & POLLERR) ? -1 : 1;
}

// A count of 0 from a stream means the peer has finished sending, -1 that nothing is waiting, -2 a
// failure. It does not block, whatever the socket's mode.
long Recv(int fd, void* data, size_t size) {
  ssize_t n;
  do {
    n = recv(fd, data, size, MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? -1 : -2;
  return static_cast<long>(n);
}

long RecvFrom(int fd, void* data, size_t size, NetAddress* from, bool* truncated) {
  sockaddr_in s{};
  socklen_t length = sizeof s;
  ssize_t n;
  do {
    // MSG_TRUNC makes the call answer the datagram's full length: 1500 bytes arriving for a
    // 1024-byte buffer give n = 1500, so truncated is set and 1024 is returned.
    n = recvfrom(fd, data, size, MSG_DONTWAIT | MSG_TRUNC, reinterpret_cast<sockaddr*>(&s), &length);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? -1 : -2;
  if (truncated) *truncated = n > static_cast<ssize_t>(size);
  FromSockaddr(s, from);
  return n > static_cast<ssize_t>(size) ? static_cast<long>(size) : static_cast<long>(n);
}

long Send(int fd, const void* data, size_t size) {
  ssize_t n;
  do {
    // MSG_NOSIGNAL turns the SIGPIPE of a closed connection into an error. The count can be below
    // size, leaving the rest to the caller.
    n = send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? -1 : -2;
  return static_cast<long>(n);
}

long SendTo(int fd, const void* data, size_t size, const NetAddress* to) {
  sockaddr_in s = ToSockaddr(to);
  ssize_t n;
  do {
    // Without MSG_DONTWAIT the socket's own mode decides whether this waits; a full buffer and a
    // real failure both answer -1.
    n = sendto(fd, data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&s), sizeof s);
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

int Pending(int fd) {
  int waiting = 0;
  return ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0 ? waiting : 0;
}

int SetNonBlocking(int fd, bool on) {
  int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0) return -1;
  flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return fcntl(fd, F_SETFL, flags) == 0 ? 0 : -1;
}

int SetNoDelay(int fd) {
  int one = 1;
  return setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

int SetLinger(int fd, bool on, int seconds) {
  linger l{on ? 1 : 0, seconds};
  return setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

int SetBroadcast(int fd) {
  int one = 1;
  return setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
}

// Takes effect on a later Bind, so it must be called first.
int SetReuseAddress(int fd) {
  int one = 1;
  return setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
}

int SetTimeouts(int fd, int readMs, int writeMs) {
  // Milliseconds split into seconds and microseconds: 2500 gives 2 and 500000. Zero means no
  // limit.
  timeval r{readMs / 1000, (readMs % 1000) * 1000};
  int result = setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &r, sizeof r);
  if (result != 0) return result;
  timeval w{writeMs / 1000, (writeMs % 1000) * 1000};
  return setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &w, sizeof w);
}

int PeerName(int fd, NetAddress* peer) {
  sockaddr_in s{};
  socklen_t length = sizeof s;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&s), &length) != 0) return -1;
  FromSockaddr(s, peer);
  return 0;
}

int LocalName(int fd, NetAddress* local) {
  sockaddr_in s{};
  socklen_t length = sizeof s;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&s), &length) != 0) return -1;
  FromSockaddr(s, local);
  return 0;
}

int Resolve(const char* host, NetAddress* out) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* list = nullptr;
  int code = getaddrinfo(host, nullptr, &hints, &list);
  if (code != 0) return code;
  int result = EAI_NONAME;
  for (addrinfo* a = list; a; a = a->ai_next) {
    if (a->ai_family != AF_INET) continue;
    // The first IPv4 result wins. The lookup asks for no port, so the caller fills it in
    // afterwards.
    FromSockaddr(*reinterpret_cast<sockaddr_in*>(a->ai_addr), out);
    out->port = 0;
    result = 0;
    break;
  }
  freeaddrinfo(list);
  return result;
}

int Poll(NetPollEntry* entries, int count, int timeoutMs) {
  std::vector<pollfd> set(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) set[static_cast<size_t>(i)] = {entries[i].fd, POLLIN, 0};
  int n;
  do {
    n = ::poll(set.data(), static_cast<nfds_t>(count), timeoutMs);
  } while (n < 0 && errno == EINTR);
  // Errors and hang-ups count as ready too, so the next read finds them; a failed or timed-out
  // wait clears every entry.
  for (int i = 0; i < count; ++i) entries[i].ready = n > 0 && set[static_cast<size_t>(i)].revents != 0;
  return n;
}

int LastError() { return errno; }

// The entries are matched by position. Several share a signature, such as SetNoDelay and
// SetBroadcast, so a swapped pair would still compile.
const NetSockets kPosix = {Open,   Close,         Bind,        Listen,      Accept,         Connect,
                           FinishConnect, Recv,   RecvFrom,    Send,        SendTo,         Pending,
                           SetNonBlocking, SetNoDelay, SetLinger, SetBroadcast, SetTimeouts, SetReuseAddress,
                           PeerName, LocalName,    Resolve,     Poll,        LastError};

// Follows the same order. The receives and Send answer -2, not -1, so that callers see a failure
// and not a socket to try again later.
const NetSockets kNull = {
    [](int, bool) { return -1; },
    [](int) {},
    [](int, const NetAddress*) { return -1; },
    [](int, int) { return -1; },
    [](int, NetAddress*) { return -1; },
    [](int, const NetAddress*) { return -1; },
    [](int, int) { return -1; },
    [](int, void*, size_t) { return -2L; },
    [](int, void*, size_t, NetAddress*, bool*) { return -2L; },
    [](int, const void*, size_t) { return -2L; },
    [](int, const void*, size_t, const NetAddress*) { return -1L; },
    [](int) { return 0; },
    [](int, bool) { return -1; },
    [](int) { return -1; },
    [](int, bool, int) { return -1; },
    [](int) { return -1; },
    [](int, int, int) { return -1; },
    [](int) { return -1; },
    [](int, NetAddress*) { return -1; },
    [](int, NetAddress*) { return -1; },
    [](const char*, NetAddress*) { return static_cast<int>(EAI_FAIL); },
    [](NetPollEntry* e, int n, int) {
      for (int i = 0; i < n; ++i) e[i].ready = false;
      return 0;
    },
    [] { return static_cast<int>(ENETDOWN); },
};

}  // namespace

NetSockets g_NetSockets = kPosix;
const NetSockets& NetSockets_Posix() { return kPosix; }
const NetSockets& NetSockets_Null() { return kNull; }

void NetAddress_Format(uint32_t ip, char* out, size_t size) {
  // The highest byte comes first: 0x7F000001 gives 127.0.0.1. Sixteen bytes hold the longest text;
  // a smaller buffer gets it cut.
  snprintf(out, size, "%u.%u.%u.%u", (ip >> 24) & 0xFF, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF);
}

bool NetAddress_Parse(const char* text, uint32_t* ip) {
  in_addr a{};
  // Takes four decimal parts only; on failure *ip keeps its value.
  if (!text || inet_pton(AF_INET, text, &a) != 1) return false;
  *ip = ntohl(a.s_addr);
  return true;
}
