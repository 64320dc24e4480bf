// server.h -- qxServer, a TCP or UDP server: a listening qxSocket, the table
// of its accepted clients watched together each step, the rules that let a
// client in (a maximum, the connect handshake unless the server is raw) and
// what becomes of each client's messages.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/net/socket.h"

constexpr int kServerTableSize = 1024;
constexpr int kServerMaxClients = 1014;
// Clients that may wait to be accepted (enough for many to connect at once).
constexpr int kServerBacklog = 256;

// The remote debugger's side of a server opened with the debugger flag,
// filled at start-up by Debugger_Install (engine/debugger/debug_server.cpp): whether a client's handshake answer admits it (the
// answer must carry the run's token), the admitted client, each debugger
// packet it sends, and its departure. Without them no client is admitted.
struct NetDebuggerHooks {
  bool (*admit)(const uint8_t* answer, int length) = nullptr;
  void (*connected)(qxSocket* client) = nullptr;
  void (*packet)(qxSocket* client, const uint8_t* data, int length) = nullptr;
  void (*left)(qxSocket* client) = nullptr;
};
extern NetDebuggerHooks g_NetDebuggerHooks;
// The address debugger servers listen on ("127.0.0.1": this machine only).
extern char g_DebuggerBindAddress[64];
// How long a greeted client has to answer before it is dropped
// (milliseconds, 5000: what the engine's own client waits for each reply).
extern int g_NetworkAnswerTimeout;

class qxServer {
 public:
  explicit qxServer(bool raw);
  ~qxServer();
  qxServer(const qxServer&) = delete;
  qxServer& operator=(const qxServer&) = delete;

  // Opens the server; 0 or a negative error.
  int Init(eSocketType type, int port, int maxClients, bool debugger);
  void Process();
  void ProcessTCP();
  void ProcessUDP();
  void ProcessDataPacket(qxSocket* client, const uint8_t* data, int length);
  // Takes the socket out of the table (and the client count); false when absent.
  bool DeleteSocket(qxSocket* socket);
  // The client leaves for the reason given, with the disconnect event when
  // it was connected.
  void Disconnect(qxSocket* client, const char* why);
  void SetSocketID(int id);
  // The port the server listens on (the system's choice when asked for 0).
  int Port() const;

  qxSocket* m_pListen = nullptr;
  qxSocket* m_Table[kServerTableSize] = {};
  uint8_t* m_pDatagram = nullptr;
  int m_DatagramSize = 65536;
  int m_ServerID = -1;
  bool m_Raw = false;
  eSocketType m_Type = eSocketType_TCP;
  int m_MaxClients = kServerMaxClients;
  int m_ClientCount = 0;
  int m_BoundPort = 0;  // the listening socket's own port (its port field follows datagram senders)
  bool m_InPass = false;   // Process is running (a nested poll leaves it alone)
  bool m_Freeing = false;  // destroyed by a script during a pass
  // Debugger clients dropped during a pass (perhaps inside their own read),
  // deleted when it ends.
  std::vector<qxSocket*> m_Departed;

 private:
  // Accepts one waiting client; false when none waited.
  bool AcceptClient();
  void Refuse(qxSocket* client);
  // The client leaves the server; a connected one raises the disconnect event.
  void Leave(qxSocket* client);
  // Sends what clients have queued and lets go of those the server gives
  // up on: no answer in time, a queue over its bound or a started message
  // without progress for too long.
  void ServeClients();
  // A client that never finished the handshake leaves without an event.
  void Drop(qxSocket* client, const char* why);
};
