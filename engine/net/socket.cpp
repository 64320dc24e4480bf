// socket.cpp -- qxSocket's descriptor operations: creation, binding,
// listening and accepting, reads and writes, datagrams and broadcasts, name
// resolution, options, the blocking and non-blocking connect and the
// per-step progress of a non-blocking connect and handshake.
#include "engine/net/socket.h"

#include <climits>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/timing.h"
#include "engine/net/socket_pool.h"
#include "engine/platform/net_sockets.h"

// One value shared by every socket: Resolve overwrites it on each call, so read it before any
// other socket resolves or connects.
int qxSocket::m_LastError = 0;
bool g_SocketInitDone = false;
int g_network_connect_timeout = 50000;
bool g_network_async_connect = false;
char g_NetworkBindAddress[64] = "0.0.0.0";
char g_NetworkBroadcastAddress[64] = "255.255.255.255";
int g_NetworkMaxMessage = 16 << 20;
int g_NetworkReadBudget = 4 << 20;
int g_NetworkSendQueueLimit = 4 << 20;
int g_NetworkSendStallTimeout = 10000;
int64_t g_NetworkReceiveBudget = int64_t{64} << 20;
int g_NetworkPartialTimeout = 10000;

namespace {
// ReadFrom formats the sender here and hands out a pointer to it, so the text lasts only until the
// next ReadFrom on any socket; a caller that needs it longer must copy it.
char gs_AddressBuffer[256];

// A queue block this large is given back once it empties.
constexpr int kKeptQueueBlock = 1 << 20;
}  // namespace

qxSocket::qxSocket(eSocketType type) { InitSocket(type); }

// The socket takes over the descriptor: from here on Close or the destructor closes it, so the
// caller must not.
qxSocket::qxSocket(int descriptor, eSocketType type, bool withBuffer) {
  InitSocket(type);
  m_Descriptor = descriptor;
  if (withBuffer) AllocateBuffer(4096);
}

// Bytes still queued are discarded, not flushed. Both descriptors use -1 for "none", which keeps
// one that Close has already given back from being closed twice.
qxSocket::~qxSocket() {
  CommonDestructor();
  MEM_FREE(m_pSendBuffer);
  m_pSendBuffer = nullptr;
  MEM_FREE(m_pQueue);
  m_pQueue = nullptr;
  if (m_Descriptor != -1) g_NetSockets.close(m_Descriptor);
  if (m_BroadcastDescriptor != -1) g_NetSockets.close(m_BroadcastDescriptor);
}

int qxSocket::Startup() { return 0; }

// Only overwrites fields: it closes no descriptor and frees no block, so an open descriptor must
// be closed before calling this on a socket in use. The queue's block and capacity stay as they
// are and are used again from offset 0.
void qxSocket::InitSocket(eSocketType type) {
  m_Descriptor = m_BroadcastDescriptor = -1;
  m_Type = type;
  m_State = 0;
  m_Debugger = m_Connecting = m_HandshakeWanted = m_Handshaking = m_Reliable = m_PeerGone = m_Freeing = false;
  m_RawStream = false;
  m_ConnectStart = 0;
  m_ReadTimeout = m_WriteTimeout = 120;
  m_Expected = m_Held = 0;
  m_RequestsWaiting = false;
  m_LastReceived = 0;
  m_QueueStart = m_QueueEnd = 0;
  m_OverBound = false;
  m_OverBoundSince = 0;
  memset(m_IP, 0, sizeof m_IP);
}

// Any bytes held from a partly read message are lost. The size is also remembered as the starting
// size, to which ReleaseStream shrinks the buffer after large messages have grown it.
void qxSocket::AllocateBuffer(int size) {
  MEM_FREE(m_pBuffer);
  m_pBuffer = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(size)));
  m_BufferSize = size;
  m_StartSize = size;
  m_Expected = m_Held = 0;
}

void qxSocket::CommonDestructor() {
  MEM_FREE(m_pBuffer);
  m_pBuffer = nullptr;
  m_BufferSize = 0;
}

bool qxSocket::Grow(int capacity) { return capacity <= m_BufferSize || Resize(capacity); }

bool qxSocket::Resize(int capacity) {
  // Never cuts into unread bytes: with 6000 held, a request for 4096 becomes 6000.
  if (capacity < m_Held) capacity = m_Held;
  if (capacity < 1) capacity = 1;
  if (capacity == m_BufferSize && m_pBuffer) return true;
  auto* grown = static_cast<uint8_t*>(MEM_REALLOC(m_pBuffer, static_cast<size_t>(capacity)));
  // A failed reallocation leaves the old block valid, so the pointer and size change only after
  // this check.
  if (!grown) return false;
  m_pBuffer = grown;
  m_BufferSize = capacity;
  return true;
}

void qxSocket::ReleaseStream() {
  // Has to come before the resize: it sets the held count to zero, and Resize would otherwise keep
  // the buffer at least as large as the bytes held.
  ResetStream();
  if (m_pBuffer && m_BufferSize > m_StartSize && m_StartSize > 0) Resize(m_StartSize);
  MEM_FREE(m_pQueue);
  m_pQueue = nullptr;
  m_QueueCapacity = m_QueueStart = m_QueueEnd = 0;
  m_OverBound = false;
}

// Every descriptor the engine opens is non-blocking: a read or write never
// holds the step.
int qxSocket::CreateSocket() {
  m_Descriptor = g_NetSockets.open(m_Type == eSocketType_UDP ? NET_DATAGRAM : NET_STREAM, true);
  return m_Descriptor;
}

// Keeps a descriptor that is already open and only applies the options to it. A failed option call
// returns its own code, while failing to switch to non-blocking mode is only reported on the
// console.
int qxSocket::Create() {
  if (m_Type != eSocketType_TCP && m_Type != eSocketType_UDP) return -1;
  if (m_Descriptor == -1) {
    m_Descriptor = g_NetSockets.open(m_Type == eSocketType_UDP ? NET_DATAGRAM : NET_STREAM, true);
    if (m_Descriptor == -1) {
      dbg_csol->Output("Error: Can't create socket\n");
      return -1;
    }
  }
  if (m_Type == eSocketType_TCP) {
    int r = g_NetSockets.setNoDelay(m_Descriptor);
    if (r != 0) return r;
    r = g_NetSockets.setLinger(m_Descriptor, m_Debugger, 0);
    if (r != 0) return r;
  }
  if (g_NetSockets.setNonBlocking(m_Descriptor, true) != 0) dbg_csol->Output("Error: Can't put socket into ASYNC mode\n");
  return SetTimeout(m_ReadTimeout, m_WriteTimeout);
}

int qxSocket::Bind(uint32_t ip, int port) {
  NetAddress a{ip, static_cast<uint16_t>(port)};
  if (g_NetSockets.bind(m_Descriptor, &a) == 0) return 0;
  dbg_csol->Output("Error: Socket %d Can't bind port %d -- %d\n", m_Descriptor, port, g_NetSockets.lastError());
  return -1;
}

int qxSocket::Listen(int backlog) {
  if (g_NetSockets.listen(m_Descriptor, backlog) == 0) return 0;
  dbg_csol->Output("Error: Can't listen to socket\n");
  return -1;
}

// The peer's address is stored on this listening socket, not on the new client, and the next
// successful accept overwrites it. The returned descriptor belongs to the caller.
int qxSocket::Accept() {
  NetAddress peer;
  int fd = g_NetSockets.accept(m_Descriptor, &peer);
  if (fd >= 0) {
    m_PeerIP = peer.ip;
    m_PeerPort = peer.port;
  }
  return fd;
}

// Every negative result becomes -1, so the return value alone does not tell the caller which kind
// of failure occurred.
int qxSocket::Read(void* data, int size) {
  long n = g_NetSockets.recv(m_Descriptor, data, static_cast<size_t>(size));
  return n < 0 ? -1 : static_cast<int>(n);
}

// The truncated flag is written even when the read fails; the sender and its port are written only
// on success.
int qxSocket::ReadFrom(void* data, int size, const char** sender, int* senderPort, bool* truncated) {
  NetAddress from;
  bool cut = false;
  long n = g_NetSockets.recvFrom(m_Descriptor, data, static_cast<size_t>(size), &from, &cut);
  if (truncated) *truncated = cut;
  if (n < 0) return -1;
  NetAddress_Format(from.ip, gs_AddressBuffer, sizeof gs_AddressBuffer);
  if (sender) *sender = gs_AddressBuffer;
  if (senderPort) *senderPort = from.port;
  return static_cast<int>(n);
}

int qxSocket::Peek() { return m_Descriptor == -1 ? 0 : g_NetSockets.pending(m_Descriptor); }

// A return of size means the bytes were accepted, sent or queued, not that the peer has them.
int qxSocket::Write(const void* data, int size) {
  if (m_Descriptor == -1 || size < 0) return -1;
  // Over the bound, or more than one block can hold.
  if (Queued() > g_NetworkSendQueueLimit || int64_t{Queued()} + size > INT_MAX) return -2;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (Queued() > 0) {
    // Behind what waits already, so that nothing overtakes it.
    const int64_t queued = Queued();
    // Enqueue returns nothing, so the change in Queued() shows whether it took the bytes. Sliding
    // the queue inside its block does not alter that count.
    Enqueue(bytes, size);
    if (Queued() - queued != size) return -1;
    return FlushQueue() ? size : -1;
  }
  long sent = size > 0 ? g_NetSockets.send(m_Descriptor, bytes, static_cast<size_t>(size)) : 0;
  // Only -2 means the connection failed. Other negative results count as nothing taken now, and
  // the whole message goes to the queue.
  if (sent == -2) return -1;
  if (sent < 0) sent = 0;
  if (sent < size) {
    // The rest the queue could not take (no memory; said there) is not
    // sent: the call answers the failure, not the whole size.
    const int64_t queued = Queued();
    // If the system takes 600 of 1000 bytes, the other 400 are queued here and the call still
    // answers 1000.
    Enqueue(bytes + sent, size - static_cast<int>(sent));
    if (Queued() - queued != size - sent) return -1;
  }
  return size;
}

void qxSocket::Enqueue(const uint8_t* data, int size) {
  if (size <= 0) return;
  // Space already sent is reclaimed before the block grows. With capacity 4096, start 3000 and end
  // 4000, adding 500 would reach 4500; sliding the 1000 waiting bytes to the front makes it 1500,
  // and no reallocation is needed.
  if (int64_t{m_QueueEnd} + size > m_QueueCapacity && m_QueueStart > 0) {
    memmove(m_pQueue, m_pQueue + m_QueueStart, static_cast<size_t>(Queued()));
    m_QueueEnd -= m_QueueStart;
    m_QueueStart = 0;
  }
  if (int64_t{m_QueueEnd} + size > m_QueueCapacity) {
    // Doubling keeps repeated small appends from reallocating each time, and a large append gets
    // exactly what it needs: capacity 4096 with 4000 waiting plus 10000 new bytes gives 14000, not
    // 8192. The cap at INT_MAX is still enough, because Write refuses totals beyond it.
    int64_t want = int64_t{m_QueueCapacity} * 2;
    if (want < int64_t{m_QueueEnd} + size) want = int64_t{m_QueueEnd} + size;
    if (want < 4096) want = 4096;
    if (want > INT_MAX) want = INT_MAX;
    auto* grown = static_cast<uint8_t*>(MEM_REALLOC(m_pQueue, static_cast<size_t>(want)));
    if (!grown) {
      dbg_csol->Output("Error: socket %d cannot queue %d more bytes to send: out of memory\n", m_SocketID, size);
      return;
    }
    m_pQueue = grown;
    m_QueueCapacity = static_cast<int>(want);
  }
  memcpy(m_pQueue + m_QueueEnd, data, static_cast<size_t>(size));
  m_QueueEnd += size;
  // The time is taken only when the bound is first crossed; further appends must not postpone the
  // stall time-out.
  if (!m_OverBound && Queued() > g_NetworkSendQueueLimit) {
    m_OverBound = true;
    m_OverBoundSince = Timing_Time();
  }
}

bool qxSocket::FlushQueue() {
  bool ok = true, progressed = false;
  while (Queued() > 0 && m_Descriptor != -1) {
    long n = g_NetSockets.send(m_Descriptor, m_pQueue + m_QueueStart, static_cast<size_t>(Queued()));
    if (n == -2) {
      ok = false;
      // Drops everything that waits, so the empty-queue branch below resets the offsets and may
      // free the block.
      m_QueueStart = m_QueueEnd;
      break;
    }
    if (n <= 0) break;
    bool all = n == Queued();
    m_QueueStart += static_cast<int>(n);
    progressed = true;
    if (!all) break;  // the system is full for now
  }
  if (Queued() == 0) {
    m_QueueStart = m_QueueEnd = 0;
    if (m_QueueCapacity > kKeptQueueBlock) {
      MEM_FREE(m_pQueue);
      m_pQueue = nullptr;
      m_QueueCapacity = 0;
    }
  }
  // A queue exactly at the bound counts as drained, matching the tests in Enqueue and
  // HoldsRequests. For a socket that is not a debugger client, partial progress does not restart
  // the clock: it must get back to the bound within the stall time-out.
  if (Queued() <= g_NetworkSendQueueLimit) {
    // A debugger client's bytes were left unread while its queue was over
    // the bound: a message it had started gets its time again from now.
    if (m_OverBound && m_Debugger) m_LastReceived = Timing_Time();
    m_OverBound = false;
  } else if (progressed && m_Debugger) {
    // A debugger client taking its replies, however slowly, is not stalled.
    m_OverBoundSince = Timing_Time();
  }
  return ok;
}

// Only gives the verdict; closing is left to the caller. Timing_Time counts microseconds and the
// settings are milliseconds, so 10000 becomes 10000000.
const char* qxSocket::Stalled() const {
  int64_t now = Timing_Time();
  if (m_OverBound && now - m_OverBoundSince > int64_t{g_NetworkSendStallTimeout} * 1000)
    return "its send queue stayed over the bound";
  // A debugger client whose requests are being held back is exempt, since its message stands still
  // because this side is not reading.
  if (m_Held > 0 && !HoldsRequests() && now - m_LastReceived > int64_t{g_NetworkPartialTimeout} * 1000)
    return "a started message made no progress";
  return nullptr;
}

// Answers 0 when the whole datagram went out, -2 when the host did not resolve or the send failed,
// and -3 when only part was taken.
int qxSocket::SendTo(const char* host, int port, const void* data, int size) {
  uint32_t ip = 0;
  if (Resolve(host, &ip) != 0) return -2;
  NetAddress to{ip, static_cast<uint16_t>(port)};
  long sent = g_NetSockets.sendTo(m_Descriptor, data, static_cast<size_t>(size), &to);
  if (sent < 0) return -2;
  return sent < size ? -3 : 0;
}

int qxSocket::Broadcast(int port, const void* data, int size) {
  // The broadcast descriptor is opened on first use and kept for later calls. Close leaves it
  // alone; only the destructor closes it.
  if (m_BroadcastDescriptor == -1) {
    m_BroadcastDescriptor = g_NetSockets.open(NET_DATAGRAM, true);
    if (m_BroadcastDescriptor == -1) return -1;
    if (g_NetSockets.setBroadcast(m_BroadcastDescriptor) != 0) dbg_csol->Output("Error setting SO_BROADCAST\n");
  }
  uint32_t ip = 0;
  if (!NetAddress_Parse(g_NetworkBroadcastAddress, &ip)) return -2;
  NetAddress to{ip, static_cast<uint16_t>(port)};
  long sent = g_NetSockets.sendTo(m_BroadcastDescriptor, data, static_cast<size_t>(size), &to);
  if (sent < 0) return -2;
  return sent < size ? -3 : 0;
}

void qxSocket::Close() {
  if (m_Descriptor == -1) return;
  g_NetSockets.close(m_Descriptor);
  m_Descriptor = -1;
  // What still waited cannot go out any more.
  m_QueueStart = m_QueueEnd = 0;
  m_OverBound = false;
}

// Dotted addresses are parsed directly and never reach the resolver. After a resolver failure the
// caller's address is not assigned from its result, so check the return value first.
int qxSocket::Resolve(const char* host, uint32_t* ip) {
  if (!host) host = "";
  if (strcmp(host, "localhost") == 0) host = "127.0.0.1";
  if (NetAddress_Parse(host, ip)) {
    m_LastError = 0;
    return 0;
  }
  NetAddress a;
  m_LastError = g_NetSockets.resolve(host, &a);
  if (m_LastError == 0) *ip = a.ip;
  return m_LastError;
}

// The caller owns the returned copy and must release it through the memory manager.
char* qxSocket::ResolveToString(const char* host) {
  uint32_t ip = 0;
  if (Resolve(host, &ip) != 0) return nullptr;
  char text[20];
  NetAddress_Format(ip, text, sizeof text);
  size_t length = strlen(text) + 1;
  char* copy = static_cast<char*>(MEM_ALLOC(length));
  memcpy(copy, text, length);
  return copy;
}

// With asynchronous connects on, 0 means only that the attempt has started; Process must then be
// called each step, and the outcome arrives as a network event. Otherwise the call waits up to the
// connect time-out and 0 means connected.
int qxSocket::Connect(const char* host, int port) {
  m_Port = port;
  uint32_t ip = 0;
  if (Resolve(host, &ip) != 0) return m_LastError;
  NetAddress a{ip, static_cast<uint16_t>(port)};
  NetAddress_Format(ip, m_IP, sizeof m_IP);
  if (m_Descriptor == -1) m_Descriptor = g_NetSockets.open(NET_STREAM, true);
  if (m_Descriptor == -1) return -1;
  g_NetSockets.setNonBlocking(m_Descriptor, true);
  // Each message goes out in one write: nothing to gain from holding it back.
  g_NetSockets.setNoDelay(m_Descriptor);
  if (g_NetSockets.connect(m_Descriptor, &a) < 0) {
    dbg_csol->Output("socket error connecting %d\n", g_NetSockets.lastError());
    Close();
    return -1;
  }
  m_LastError = 0;
  if (g_network_async_connect) {
    m_Connecting = true;
    m_ConnectStart = Timing_Time();
    return 0;
  }
  int done = g_NetSockets.finishConnect(m_Descriptor, g_network_connect_timeout);
  if (done == 0) {
    dbg_csol->Output("Socket timeout connecting\n");
    Close();
    return -5;
  }
  // Tested before the general negative case below, which would otherwise swallow it and answer -1
  // instead of -6.
  if (done == -2) {
    dbg_csol->Output("Socket error selecting %d\n", g_NetSockets.lastError());
    Close();
    return -6;
  }
  if (done < 0) {
    // A refused or failed connect fails at once rather than counting as made.
    dbg_csol->Output("socket error connecting %d\n", g_NetSockets.lastError());
    Close();
    return -1;
  }
  // The socket stays non-blocking: writes that the system cannot take at
  // once wait in the socket's queue.
  return m_LastError;
}

void qxSocket::ResolveIP() {
  NetAddress peer;
  if (g_NetSockets.peerName(m_Descriptor, &peer) != 0) return;
  NetAddress_Format(peer.ip, m_IP, sizeof m_IP);
  m_OtherPort = peer.port;
}

// The values are stored even without a descriptor, so that Create can apply them once it has
// opened one. Negative times are stored as given but passed on as 0.
int qxSocket::SetTimeout(int readMs, int writeMs) {
  m_ReadTimeout = readMs;
  m_WriteTimeout = writeMs;
  if (m_Descriptor == -1) return 0;
  return g_NetSockets.setTimeouts(m_Descriptor, readMs < 0 ? 0 : readMs, writeMs < 0 ? 0 : writeMs);
}

int qxSocket::AvoidTimeWait() { return g_NetSockets.setLinger(m_Descriptor, false, 0); }

// The setting is widened to 64 bits before the change to microseconds, since a time-out above
// 2147483 ms would overflow a 32-bit product.
bool qxSocket::ExpiredSince(int64_t start) const {
  return Timing_Time() - start > static_cast<int64_t>(g_network_connect_timeout) * 1000;
}

void qxSocket::Process() {
  if (m_Connecting) {
    // A wait of 0 only polls, so a connect in progress does not hold the step; a result of 0 means
    // it is still pending.
    int done = g_NetSockets.finishConnect(m_Descriptor, 0);
    if (done > 0) {
      m_ConnectStart = 0;
      m_Connecting = false;
      if (m_HandshakeWanted) {
        m_HandshakeState = 0;
        m_Handshaking = true;
      } else {
        ThrowNonBlockingConnectSocketNetworkEvent(m_SocketID, true);
      }
    } else if (done < 0 || ExpiredSince(m_ConnectStart)) {
      // A connect that failed is reported at once, not after the time-out.
      m_ConnectStart = 0;
      // The flag is cleared and the descriptor closed before the event is raised, so the handler
      // finds the attempt finished and the failure is reported once.
      m_Connecting = false;
      Close();
      ThrowNonBlockingConnectSocketNetworkEvent(m_SocketID, false);
      return;
    }
  }
  // Not an else branch: a connect completed just above begins its handshake in the same step. The
  // m_Freeing test matters because the event raised above may have led a script to destroy this
  // socket.
  if (m_Handshaking && !m_Freeing) {
    int step = ProcessZUBHandshake();
    // 2 is a completed handshake and 0 a failed one; any other value leaves it running for the
    // next step.
    if (step == 2 || step == 0) {
      m_Handshaking = false;
      ThrowNonBlockingConnectSocketNetworkEvent(m_SocketID, step == 2);
    }
  }
}
