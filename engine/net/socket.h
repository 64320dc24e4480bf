// socket.h -- qxSocket, the engine's one socket object over an IPv4
// descriptor: creation, binding, connecting (blocking, non-blocking, with
// or without the engine's handshake), reading and writing, datagrams and
// broadcasts, and the stream reader that cuts a TCP stream back into the
// engine's framed messages and hands each one to scripts.
#pragma once

#include <cstdint>

#include "engine/core/launch_options.h"  // g_DebugNetworkOutput: hexadecimal dumps of data

class qxServer;

// The socket kinds scripts name.
enum eSocketType : int32_t {
  eSocketType_TCP = 0,
  eSocketType_UDP = 1,
  eSocketType_Bluetooth = 2,
  eSocketType_Stream2 = 3,    // read like TCP
  eSocketType_Datagram2 = 4,  // read like UDP
};

// Wire constants of the framed packet and the debugger packet.
constexpr uint32_t kNetFrameMagic = 0xDEADC0DE;
constexpr uint32_t kNetFrameHeader = 12;
constexpr uint32_t kNetDebugMagic = 0xBE11C0DE;
constexpr uint32_t kNetDebugHeader = 44;

// Sizes of the connect handshake's messages.
constexpr int kNetGreetingSize = 18;
constexpr int kNetAnswerSize = 16;
constexpr int kNetConfirmSize = 12;
constexpr int kNetRefusalSize = 6;
extern const char kNetGreeting[kNetGreetingSize];  // 17 characters and the zero byte
extern const char kNetRefusal[kNetRefusalSize];    // no terminator
// The answer's and the confirmation's first three words.
void NetHandshake_Answer(uint8_t out[kNetAnswerSize]);
void NetHandshake_Confirmation(uint8_t out[kNetConfirmSize]);
bool NetHandshake_IsAnswer(const uint8_t* data, int length);
bool NetHandshake_IsConfirmation(const uint8_t* data, int length);

// Module settings.
extern int g_network_connect_timeout;  // milliseconds (50000)
extern bool g_network_async_connect;   // connects do not block
extern bool g_SocketInitDone;          // Startup has run
// The address servers and bound sockets listen on ("0.0.0.0": every local
// address) and the one broadcasts go to.
extern char g_NetworkBindAddress[64];
extern char g_NetworkBroadcastAddress[64];
// The largest payload a framed header may announce (bytes); a larger one
// closes the connection.
extern int g_NetworkMaxMessage;
// The most bytes one socket reads in one step, so that a flooding peer
// cannot hold the step.
extern int g_NetworkReadBudget;
// Outgoing data waits in a queue of its socket while the system takes no
// more. A send is refused while more than this many bytes wait (4 MiB); a
// peer whose queue stays over it for g_NetworkSendStallTimeout milliseconds
// (10 s) is closed. A debugger client is never refused: none of its
// requests is read while its queue is over the bound, so each reply goes in
// whole behind at most the bound; it is closed only when the system takes
// none of its queue for that long.
extern int g_NetworkSendQueueLimit;
extern int g_NetworkSendStallTimeout;
// The receive buffers of the scripts' stream connections together hold at
// most this many bytes (64 MiB); past it the connection holding the most
// goes. A message that has started and gets no byte more for
// g_NetworkPartialTimeout milliseconds (10 s) closes its connection.
extern int64_t g_NetworkReceiveBudget;
extern int g_NetworkPartialTimeout;

class qxSocket {
 public:
  explicit qxSocket(eSocketType type);
  // Wraps an accepted descriptor; withBuffer gives it a 4096-byte receive buffer.
  qxSocket(int descriptor, eSocketType type, bool withBuffer);
  ~qxSocket();
  qxSocket(const qxSocket&) = delete;
  qxSocket& operator=(const qxSocket&) = delete;

  static int Startup();
  void InitSocket(eSocketType type);
  void AllocateBuffer(int size);
  void CommonDestructor();

  // ---- descriptor operations ----
  int CreateSocket();
  int Create();
  int Bind(uint32_t ip, int port);
  int Listen(int backlog);
  int Accept();
  int Read(void* data, int size);
  int ReadFrom(void* data, int size, const char** sender, int* senderPort, bool* truncated);
  int Peek();
  // Sends the bytes, queueing what the system does not take now, so that
  // every message goes out whole and in order: size, -1 when the socket
  // cannot send (no descriptor, a failed connection), -2 while the queue is
  // over its bound.
  int Write(const void* data, int size);
  // Hands queued bytes to the system as far as it takes them; false when
  // the connection failed (the queue is dropped).
  bool FlushQueue();
  int Queued() const { return m_QueueEnd - m_QueueStart; }
  // A debugger client whose replies fill the queue past the bound: its
  // requests wait (in the system, or read and not yet handed over) until
  // the queue drains below it.
  bool HoldsRequests() const { return m_Debugger && Queued() > g_NetworkSendQueueLimit; }
  // Why the engine gives up on the peer now (its queue over the bound for
  // too long, a started message without progress for too long), or null.
  const char* Stalled() const;
  // Back to an empty stream and a receive buffer of the starting size (the
  // connection has gone); the queue goes too.
  void ReleaseStream();
  int SendTo(const char* host, int port, const void* data, int size);
  int Broadcast(int port, const void* data, int size);
  void Close();
  // 0 and the address (port 0), else the resolver's code; also m_LastError.
  static int Resolve(const char* host, uint32_t* ip);
  // A memory-manager copy of the dotted address, or null.
  static char* ResolveToString(const char* host);
  int Connect(const char* host, int port);
  void ResolveIP();
  int SetTimeout(int readMs, int writeMs);
  int AvoidTimeWait();
  // One step of a non-blocking connect and handshake.
  void Process();
  bool DetectIPv6() { return false; }

  // ---- framing, reading and the handshake ----
  int SendPacket(const void* data, int size);
  int SendUDPPacket(const char* host, int port, const void* data, int size, bool framed);
  // Reads what has arrived (at most the read budget), hands over every
  // message it completes; whether anything was read. m_PeerGone tells end
  // of stream, a read error or a refused header.
  bool ReadAndProcessDataStream(qxServer* server);
  // Appends bytes as if read and cuts messages (the stream reader's second half).
  void TakeStreamBytes(const void* data, int size, qxServer* server);
  void CutMessages(qxServer* server);
  // On a raw connection, hands over as raw data what is held at a message
  // start when it is shorter than a header.
  void HandOverShortStart(qxServer* server);
  void SendDataToEvent(int size, const uint8_t* data);
  void ProcessUDP();
  int ReadDataStream(int mostPerRead);
  int WaitForData(int milliseconds, int mostPerRead);
  int ConnectZUB(const char* host, int port);
  int ProcessZUBHandshake();
  // Forgets a partly read message (the connection is leaving).
  void ResetStream() {
    m_Expected = m_Held = 0;
    m_RequestsWaiting = false;
  }
  // Whether the socket reads a stream (its receive buffer counts against
  // the receive budget).
  bool IsStream() const { return m_Type == eSocketType_TCP || m_Type == eSocketType_Stream2; }

  static int m_LastError;

  int m_Descriptor = -1;
  int m_BroadcastDescriptor = -1;
  eSocketType m_Type = eSocketType_TCP;
  int m_IOFlags = 0;
  uint32_t m_PeerIP = 0;
  int m_PeerPort = 0;
  int m_State = 0;  // 0 none, 1 awaiting the answer, 2 connected, 3 closed
  bool m_Debugger = false;
  bool m_Connecting = false;
  bool m_HandshakeWanted = false;
  bool m_Handshaking = false;
  bool m_Reliable = false;
  // A raw connection (no handshake): fewer bytes than a header at a message
  // start are raw data once nothing more of them waits, rather than the
  // start of a header still to come.
  bool m_RawStream = false;
  bool m_PeerGone = false;  // the last read met end of stream or an error
  bool m_Freeing = false;   // destroyed by a script during a pass: read no more
  int m_HandshakeState = 0;
  int64_t m_HandshakeStart = 0;
  int64_t m_ConnectStart = 0;
  uint8_t* m_pBuffer = nullptr;
  int m_BufferSize = 0;
  uint8_t* m_pSendBuffer = nullptr;
  int m_SendBufferSize = 0;
  int m_SocketID = -1;
  char m_IP[64] = {};
  int m_Port = 0;
  int m_OtherPort = 0;
  int m_ReadTimeout = 120;
  int m_WriteTimeout = 120;
  int m_Expected = 0;  // 0 no message started, -1 raw, else the message's whole length
  int m_Held = 0;
  bool m_RequestsWaiting = false;  // a debugger client's read requests wait for its queue to drain
  int m_StartSize = 0;         // the receive buffer's first capacity
  int64_t m_LastReceived = 0;  // when bytes last arrived (Timing_Time)
  // The outgoing queue: bytes [start, end) of the block wait for the system.
  uint8_t* m_pQueue = nullptr;
  int m_QueueCapacity = 0;
  int m_QueueStart = 0;
  int m_QueueEnd = 0;
  bool m_OverBound = false;      // more than the bound waits
  int64_t m_OverBoundSince = 0;  // since when

 private:
  // Grows (or, with Resize, resizes) the receive buffer to capacity (at
  // least the bytes held); false, the buffer as it was, when memory cannot
  // give it.
  bool Grow(int capacity);
  bool Resize(int capacity);
  // Grows the receive buffer of a pool socket within the receive budget;
  // false when the socket was dropped to keep it, or its buffer cannot grow.
  bool GrowForReading(int capacity);
  // Appends bytes to the outgoing queue.
  void Enqueue(const uint8_t* data, int size);
  // Header and payload assembled in the send buffer; null (told on the
  // console) when memory cannot hold them.
  const uint8_t* Frame(const void* data, int size);
  void HandOver(qxServer* server, const uint8_t* data, int length);
  bool ExpiredSince(int64_t start) const;
};

// The hexadecimal dump of data, 16 bytes a row.
struct tagIConsole;
void debug_display_buffer(tagIConsole* console, const uint8_t* data, int size);
