// socket_stream.cpp -- the engine's framed packets over a qxSocket: sending
// framed and raw data, cutting the incoming TCP stream back into messages,
// reading datagrams, handing each message to scripts as a buffer, and the
// client half of the connect handshake (blocking and step by step).
#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/timing.h"
#include "engine/data/buffer_table.h"
#include "engine/net/reliable_udp.h"
#include "engine/net/server.h"
#include "engine/net/socket.h"
#include "engine/net/socket_pool.h"
#include "engine/platform/net_sockets.h"

const char kNetGreeting[kNetGreetingSize] = "TuffetNetGreeting";
const char kNetRefusal[kNetRefusalSize] = {'N', 'o', 'R', 'o', 'o', 'm'};

namespace {

// How far a stream's receive buffer grows for reading alone. A longer
// message gets more room as its bytes arrive, never what its header
// announces before they do; once it has been handed over the buffer
// shrinks back.
constexpr int kLargestReadBuffer = 256 << 10;

constexpr uint32_t kAnswerWords[2] = {0xCAFE5EEDu, 0x0000ACE5u};
constexpr uint32_t kConfirmWords[2] = {0xC0FFEE11u, 0x00000BEDu};

// Whether the bytes could be the start of a framed or a debugger header
// (then they wait for the rest rather than count as raw data).
bool HeaderPrefix(const uint8_t* p, int length) {
  uint8_t frame[8], debug[8];
  WriteU32(frame, kNetFrameMagic);
  WriteU32(frame + 4, kNetFrameHeader);
  WriteU32(debug, kNetDebugMagic);
  WriteU32(debug + 4, kNetDebugHeader);
  size_t n = static_cast<size_t>(length < 8 ? length : 8);
  return memcmp(p, frame, n) == 0 || memcmp(p, debug, n) == 0;
}

// Whether the bytes could be the start of the handshake answer (its three
// fixed words; the fourth is the client's own).
bool AnswerPrefix(const uint8_t* p, int length) {
  uint8_t answer[kNetAnswerSize];
  NetHandshake_Answer(answer);
  size_t n = static_cast<size_t>(length < 12 ? length : 12);
  return memcmp(p, answer, n) == 0;
}

// Grows a block of memory-manager memory to at least size bytes; false (the
// block as it was) when memory cannot give it.
bool GrowBlock(uint8_t** block, int* capacity, int size) {
  if (size <= *capacity) return true;
  auto* grown = static_cast<uint8_t*>(MEM_REALLOC(*block, static_cast<size_t>(size)));
  if (!grown) return false;
  *block = grown;
  *capacity = size;
  return true;
}

}  // namespace

void NetHandshake_Answer(uint8_t out[kNetAnswerSize]) {
  WriteU32(out, kAnswerWords[0]);
  WriteU32(out + 4, kAnswerWords[1]);
  WriteU32(out + 8, kNetAnswerSize);
  WriteU32(out + 12, 0);
}

void NetHandshake_Confirmation(uint8_t out[kNetConfirmSize]) {
  WriteU32(out, kConfirmWords[0]);
  WriteU32(out + 4, kConfirmWords[1]);
  WriteU32(out + 8, kNetConfirmSize);
}

bool NetHandshake_IsAnswer(const uint8_t* data, int length) {
  return length >= 12 && ReadU32(data) == kAnswerWords[0] && ReadU32(data + 4) == kAnswerWords[1] &&
         ReadU32(data + 8) == kNetAnswerSize;
}

bool NetHandshake_IsConfirmation(const uint8_t* data, int length) {
  return length >= 12 && ReadU32(data) == kConfirmWords[0] && ReadU32(data + 4) == kConfirmWords[1] &&
         ReadU32(data + 8) == kNetConfirmSize;
}

void debug_display_buffer(tagIConsole* console, const uint8_t* data, int size) {
  for (int row = 0; row < size; row += 16) {
    char line[128];
    int at = snprintf(line, sizeof line, "%08x :: ", row);
    int end = row + 16 < size ? row + 16 : size;
    for (int i = row; i < end; ++i) at += snprintf(line + at, sizeof line - static_cast<size_t>(at), " %02x", data[i]);
    at += snprintf(line + at, sizeof line - static_cast<size_t>(at), "\t");
    for (int i = row; i < end; ++i) {
      unsigned char c = data[i];
      bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      at += snprintf(line + at, sizeof line - static_cast<size_t>(at), " %c", plain ? c : '.');
    }
    console->Output("%s\n", line);
  }
}

int qxSocket::SendPacket(const void* data, int size) {
  if (size < 0 || size > INT_MAX - static_cast<int>(kNetFrameHeader)) return -1;
  if (g_DebugNetworkOutput) {
    dbg_csol->Output("WRI : ");
    debug_display_buffer(dbg_csol, static_cast<const uint8_t*>(data), size);
  }
  // Whole or not at all: a frame the system does not take at once waits in
  // the queue, and a refused one leaves nothing on the wire.
  const uint8_t* frame = Frame(data, size);
  if (!frame) return -1;
  int r = Write(frame, size + 12);
  return r < 0 ? r : size + 12;
}

int qxSocket::SendUDPPacket(const char* host, int port, const void* data, int size, bool framed) {
  if (size < 0 || size > INT_MAX - static_cast<int>(kNetFrameHeader)) return -1;
  const void* packet = data;
  int length = size;
  if (framed) {
    packet = Frame(data, size);
    if (!packet) return -1;
    length = size + 12;
  }
  int r = SendTo(host, port, packet, length);
  return r < 0 ? r : length;
}

const uint8_t* qxSocket::Frame(const void* data, int size) {
  if (!GrowBlock(&m_pSendBuffer, &m_SendBufferSize, size + 12)) {
    dbg_csol->Output("Error: socket %d cannot frame a packet of %d bytes: out of memory\n", m_SocketID, size);
    return nullptr;
  }
  WriteU32(m_pSendBuffer, kNetFrameMagic);
  WriteU32(m_pSendBuffer + 4, kNetFrameHeader);
  WriteU32(m_pSendBuffer + 8, static_cast<uint32_t>(size));
  if (size > 0) memcpy(m_pSendBuffer + 12, data, static_cast<size_t>(size));
  return m_pSendBuffer;
}

void qxSocket::HandOver(qxServer* server, const uint8_t* data, int length) {
  if (server)
    server->ProcessDataPacket(this, data, length);
  else
    SendDataToEvent(length, data);
}

bool qxSocket::GrowForReading(int capacity) {
  if (capacity <= m_BufferSize) return true;
  // The scripts' connections share the receive budget (the debugger's is
  // not in the pool).
  if (m_SocketID >= 0 && !m_Debugger && !Network_MakeReceiveRoom(this, capacity - m_BufferSize)) return false;
  if (Grow(capacity)) return true;
  char why[96];
  snprintf(why, sizeof why, "out of memory for a receive buffer of %d bytes", capacity);
  // A script's connection goes as for a spent budget; another keeps what it
  // holds and reads no further.
  if (m_SocketID >= 0 && !m_Debugger)
    Network_DropPeer(this, why);
  else
    dbg_csol->Output("Socket: %s\n", why);
  return false;
}

bool qxSocket::ReadAndProcessDataStream(qxServer* server) {
  bool readAnything = false;
  m_PeerGone = false;
  if (m_Descriptor == -1 || !m_pBuffer) return false;
  int budget = g_NetworkReadBudget;
  while (budget > 0 && !m_Freeing && !m_PeerGone && m_Descriptor != -1) {
    int room = m_BufferSize - m_Held;
    // Room for more unless the rest of the message being read fits.
    if (room < 1024 && !(m_Expected > 0 && m_Expected - m_Held <= room)) {
      int capacity = m_BufferSize * 2;
      if (m_Expected > m_BufferSize && m_Expected < capacity) capacity = m_Expected;
      if (!GrowForReading(capacity)) break;
      if (m_Freeing || m_Descriptor == -1) break;
      room = m_BufferSize - m_Held;
    }
    int want = room < budget ? room : budget;
    long n = g_NetSockets.recv(m_Descriptor, m_pBuffer + m_Held, static_cast<size_t>(want));
    if (n == 0 || n == -2) {
      m_PeerGone = true;
      break;
    }
    if (n < 0) break;  // nothing more waits
    m_Held += static_cast<int>(n);
    m_LastReceived = Timing_Time();
    budget -= static_cast<int>(n);
    readAnything = true;
    CutMessages(server);
    // Nothing more of a debugger client's requests while its replies fill the queue.
    if (n < want || HoldsRequests()) break;
    // The reads fill the buffer: fewer, larger reads from now on.
    if (m_BufferSize < kLargestReadBuffer && !GrowForReading(m_BufferSize * 2)) break;
  }
  // Fewer bytes than a header at a message start on a raw connection, and
  // nothing more of them waiting: raw data, handed over in the step it came
  // (a read cut short by the budget goes on next step first). Between the
  // engine's own peers such bytes are the start of a header the network
  // split, and wait for its rest.
  if (budget > 0 && m_RawStream) HandOverShortStart(server);
  return readAnything;
}

void qxSocket::HandOverShortStart(qxServer* server) {
  if (m_Freeing) return;
  if (m_Expected > 0 || m_Held <= 0 || m_Held >= static_cast<int>(kNetFrameHeader)) return;
  // A client still to answer the greeting may send its answer in pieces;
  // a debugger client's requests wait while its replies fill the queue.
  if ((server && m_State == 1) || HoldsRequests()) return;
  uint8_t bytes[kNetFrameHeader];
  const int size = m_Held;
  memcpy(bytes, m_pBuffer, static_cast<size_t>(size));
  m_Held = 0;
  HandOver(server, bytes, size);
}

void qxSocket::TakeStreamBytes(const void* data, int size, qxServer* server) {
  if (size <= 0) return;
  if (!m_pBuffer) AllocateBuffer(4096);
  if (m_Held + size > m_BufferSize && !GrowForReading(m_Held + size)) return;
  if (m_Freeing || m_Held + size > m_BufferSize) return;
  memcpy(m_pBuffer + m_Held, data, static_cast<size_t>(size));
  m_Held += size;
  m_LastReceived = Timing_Time();
  CutMessages(server);
}

void qxSocket::CutMessages(qxServer* server) {
  int start = 0;
  while (start < m_Held && !m_Freeing) {
    if (HoldsRequests()) {
      m_RequestsWaiting = true;  // the server cuts them once the replies drained
      break;
    }
    const uint8_t* p = m_pBuffer + start;
    int available = m_Held - start;
    if (m_Expected <= 0) {
      // A client still to answer the greeting may send its answer in pieces.
      if (server && m_State == 1 && available < kNetAnswerSize && AnswerPrefix(p, available)) break;
      if (available < static_cast<int>(kNetFrameHeader)) {
        if (HeaderPrefix(p, available)) break;  // the rest of a header is on its way
        HandOver(server, p, available);
        start += available;
        continue;
      }
      uint32_t magic = ReadU32(p), header = ReadU32(p + 4), length = ReadU32(p + 8);
      uint64_t whole = 0, payload = 0;
      if (magic == kNetFrameMagic && header == kNetFrameHeader) {
        whole = static_cast<uint64_t>(length) + kNetFrameHeader;
        payload = length;
      } else if (magic == kNetDebugMagic && header == kNetDebugHeader && length >= kNetDebugHeader) {
        whole = length;
        payload = length - kNetDebugHeader;
      }
      if (whole == 0) {
        // Raw data: everything that has come; from a client that is still to
        // answer the greeting, only the answer, so data behind it stays.
        int take = server && m_State == 1 && available > kNetAnswerSize ? kNetAnswerSize : available;
        HandOver(server, p, take);
        start += take;
        continue;
      }
      if (payload > static_cast<uint64_t>(g_NetworkMaxMessage)) {
        // An announced length beyond what the engine takes: the stream cannot
        // be followed any further, so the connection goes.
        dbg_csol->Output("Error: socket %d announced a message of %llu bytes, closing\n", m_SocketID,
                         static_cast<unsigned long long>(whole));
        m_Held = 0;
        m_Expected = 0;
        m_PeerGone = true;
        Close();
        return;
      }
      m_Expected = static_cast<int>(whole);
    }
    if (available < m_Expected) break;
    int whole = m_Expected;
    m_Expected = 0;
    HandOver(server, p, whole);
    start += whole;
  }
  // Freed, or dropped by a handler's doing while its messages were cut.
  if (m_Freeing || start > m_Held) {
    m_Held = m_Expected = 0;
    return;
  }
  if (start > 0) {
    memmove(m_pBuffer, m_pBuffer + start, static_cast<size_t>(m_Held - start));
    m_Held -= start;
  }
  // A long message's room goes back once it has been handed over.
  if (m_BufferSize > kLargestReadBuffer && m_Held <= m_BufferSize / 4) {
    int keep = m_Held * 2 > kLargestReadBuffer ? m_Held * 2 : kLargestReadBuffer;
    Resize(keep);
  }
}

void qxSocket::SendDataToEvent(int size, const uint8_t* data) {
  if (size < 0) return;
  if (g_DebugNetworkOutput) {
    dbg_csol->Output("RCV : ");
    debug_display_buffer(dbg_csol, data, size);
  }
  // A message of a socket without a pool slot reaches no script.
  if (m_SocketID < 0) return;
  const uint8_t* payload = data;
  int length = size;
  if (size >= 12 && ReadU32(data) == kNetFrameMagic && ReadU32(data + 4) == kNetFrameHeader) {
    uint32_t announced = ReadU32(data + 8);
    payload = data + 12;
    length = announced < static_cast<uint32_t>(size - 12) ? static_cast<int>(announced) : size - 12;
  }
  // An empty message still gets a buffer (of one byte) and "size" 0.
  int id = CreateBuffer(length > 0 ? length : 1, buffer_fixed, 1);
  IBuffer* buffer = GetIBuffer(id);
  if (!buffer) return;
  uint64_t serial = buffer->m_Serial;
  if (length > 0) memcpy(buffer->m_pData, payload, static_cast<size_t>(length));
  ThrowNetworkEvent(m_SocketID, id, length);
  FreeIBufferIfSame(id, serial);
}

void qxSocket::ProcessUDP() {
  if (m_Descriptor == -1 || !m_pBuffer) return;
  int budget = g_NetworkReadBudget;
  for (int count = 0; budget > 0 && count < 4096 && !m_Freeing; ++count) {
    int waiting = Peek();
    if (waiting > m_BufferSize) Grow(m_BufferSize + 32768 > waiting ? m_BufferSize + 32768 : waiting);
    const char* sender = nullptr;
    int senderPort = 0;
    bool truncated = false;
    int n = ReadFrom(m_pBuffer, m_BufferSize, &sender, &senderPort, &truncated);
    if (n < 0) break;
    budget -= n > 0 ? n : 1;
    if (truncated) {
      dbg_csol->Output("socket %d dropped a datagram longer than %d bytes\n", m_SocketID, m_BufferSize);
      continue;
    }
    snprintf(m_IP, sizeof m_IP, "%s", sender ? sender : "");
    m_Port = senderPort;
    if (!m_Reliable) {
      SendDataToEvent(n, m_pBuffer);
      continue;
    }
    int offset = RelyFilterIncomingPacket(m_SocketID, m_pBuffer, n, m_IP, senderPort);
    if (offset >= 0) SendDataToEvent(n - offset, m_pBuffer + offset);
  }
}

int qxSocket::ReadDataStream(int mostPerRead) {
  if (m_Descriptor == -1) return 0;
  if (!m_pBuffer) AllocateBuffer(4096);
  int total = 0;
  for (;;) {
    int waiting = Peek();
    if (waiting <= 0) break;
    int room = m_BufferSize - total;
    if (waiting > room) Grow(m_BufferSize + (waiting - room + 16384));
    int want = mostPerRead < m_BufferSize - total ? mostPerRead : m_BufferSize - total;
    int n = Read(m_pBuffer + total, want);
    if (n <= 0) break;
    total += n;
    if (n == mostPerRead) break;
  }
  return total;
}

int qxSocket::WaitForData(int milliseconds, int mostPerRead) {
  int64_t start = Timing_Time();
  for (;;) {
    if (Queued() > 0) FlushQueue();  // the answer, should the system not have taken it at once
    int n = ReadDataStream(mostPerRead);
    if (n > 0) return n;
    if (Timing_Time() - start > static_cast<int64_t>(milliseconds) * 1000) return 0;
    PollServersOnly();
    Timing_SleepCoarse(200);
  }
}

int qxSocket::ConnectZUB(const char* host, int port) {
  int r = Connect(host, port);
  if (r != 0) return r;
  if (g_network_async_connect) {
    m_HandshakeWanted = true;
    return 0;
  }
  int n = WaitForData(5000, kNetGreetingSize);
  if (n != kNetGreetingSize || memcmp(m_pBuffer, kNetGreeting, kNetGreetingSize) != 0) {
    Close();
    return -1;
  }
  uint8_t answer[kNetAnswerSize];
  NetHandshake_Answer(answer);
  Write(answer, kNetAnswerSize);
  n = WaitForData(5000, kNetConfirmSize);
  if (!NetHandshake_IsConfirmation(m_pBuffer, n)) {
    Close();
    return -1;
  }
  dbg_csol->Output("Socket Connected.\n");
  return 0;
}

int qxSocket::ProcessZUBHandshake() {
  if (!m_pBuffer) AllocateBuffer(4096);
  switch (m_HandshakeState) {
    case 0:
      m_HandshakeStart = Timing_Time();
      dbg_csol->Output("handshake start %lld\n", static_cast<long long>(m_HandshakeStart));
      m_HandshakeState = 1;
      return 1;
    case 1: {
      int waiting = Peek();
      dbg_csol->Output("handshake wait1 peek %d\n", waiting);
      bool expired = ExpiredSince(m_HandshakeStart);
      if (waiting == 0 && expired) {
        dbg_csol->Output("handshake wait1 time_expired %lld %lld\n", static_cast<long long>(m_HandshakeStart),
                         static_cast<long long>(Timing_Time()));
        Close();
        return 0;
      }
      if (waiting < kNetGreetingSize && !expired) {
        dbg_csol->Output("handshake wait1 %d < %d\n", waiting, kNetGreetingSize);
        return 1;
      }
      if (waiting == kNetGreetingSize) {
        int n = Read(m_pBuffer, kNetGreetingSize);
        dbg_csol->Output("handshake wait1 read %d\n", n);
        if (n == kNetGreetingSize && memcmp(m_pBuffer, kNetGreeting, kNetGreetingSize) == 0) {
          uint8_t answer[kNetAnswerSize];
          NetHandshake_Answer(answer);
          Write(answer, kNetAnswerSize);
          m_HandshakeStart = Timing_Time();
          m_HandshakeState = 3;
          return 1;
        }
      }
      Close();
      return 0;
    }
    case 3: {
      int waiting = Peek();
      dbg_csol->Output("handshake wait2 peek %d\n", waiting);
      if (waiting >= kNetConfirmSize) {
        int n = Read(m_pBuffer, kNetConfirmSize);
        if (!NetHandshake_IsConfirmation(m_pBuffer, n)) {
          Close();
          return 0;
        }
        dbg_csol->Output("Socket Connected.\n");
        return 2;
      }
      if (ExpiredSince(m_HandshakeStart)) {
        Close();
        return 0;
      }
      return 1;
    }
    default:
      Close();
      return 0;
  }
}
