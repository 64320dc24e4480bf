// server.cpp -- qxServer: opening, the per-step accept and read pass over
// the listening socket and the clients (one poll per step), the server half
// of the connect handshake, refusals, departures and datagram servers.
#include "engine/net/server.h"

#include <cstdio>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/timing.h"
#include "engine/net/socket_pool.h"
#include "engine/platform/net_sockets.h"

// Runs a listening socket and its clients from Process, which the engine calls once per step.
// Stream servers poll all sockets together, accept, read and then look after queues and time
// limits; datagram servers read from the listening socket alone. A client that is not raw starts
// in state 1, reaches state 2 when ProcessDataPacket accepts its answer and ends in state 3.
// Script handlers and hooks can remove clients or the server in the middle of a pass, so the loops
// look at m_Table and m_Freeing again after each call that may run them.
NetDebuggerHooks g_NetDebuggerHooks;
// The loopback address, so by default a debugger server is reachable only from the same machine.
char g_DebuggerBindAddress[64] = "127.0.0.1";
// Milliseconds; ServeClients turns them into the microseconds of Timing_Time.
int g_NetworkAnswerTimeout = 5000;

qxServer::qxServer(bool raw) : m_Raw(raw) {
  qxSocket::Startup();
  m_pDatagram = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(m_DatagramSize)));
}

qxServer::~qxServer() {
  for (qxSocket* s : m_Departed) delete s;
  // Debugger clients belong to their server (the others to the pool).
  for (int i = 1; i < kServerTableSize; ++i)
    if (m_Table[i] && m_Table[i]->m_Debugger) delete m_Table[i];
  // The listening socket is also m_Table[0], which is why the loop above starts at 1; otherwise it
  // would be met twice.
  delete m_pListen;
  MEM_FREE(m_pDatagram);
}

// Returns 0 on success. Each failure after the listening socket is made deletes it and sets
// m_pListen to null, so the destructor and Process find nothing to work on.
int qxServer::Init(eSocketType type, int port, int maxClients, bool debugger) {
  m_MaxClients = maxClients;
  m_Type = type;
  if (type > 4 || type < 0 || type == eSocketType_Bluetooth) return -1;
  m_pListen = new qxSocket(type);
  m_pListen->m_Debugger = debugger;
  m_pListen->Create();
  if (m_pListen->m_Descriptor == -1) {
    dbg_csol->Output("Error: Can't open main server socket\n");
    delete m_pListen;
    m_pListen = nullptr;
    return -1;
  }
  uint32_t ip = 0;
  // An address that cannot be parsed stops a debugger server only; an ordinary server goes on to
  // the bind.
  if (!NetAddress_Parse(debugger ? g_DebuggerBindAddress : g_NetworkBindAddress, &ip) && debugger) {
    dbg_csol->Output("Error: bad debugger address %s\n", g_DebuggerBindAddress);
    delete m_pListen;
    m_pListen = nullptr;
    return -1;
  }
  int r = m_pListen->Bind(ip, port);
  if (r != 0) {
    dbg_csol->Output("cannot bind port ");
    delete m_pListen;
    m_pListen = nullptr;
    return r;
  }
  // Datagram types have no connections to wait for, so they are ready after the bind.
  if (type == eSocketType_TCP || type == eSocketType_Stream2) {
    r = m_pListen->Listen(kServerBacklog);
    if (r != 0) {
      dbg_csol->Output("cannot listen on selected port");
      delete m_pListen;
      m_pListen = nullptr;
      return r;
    }
  }
  NetAddress local;
  // With port 0 the system picks a free one, so the real port is read back; the requested number
  // is used if that fails.
  m_BoundPort = g_NetSockets.localName(m_pListen->m_Descriptor, &local) == 0 ? local.port : port;
  m_pListen->m_Port = m_BoundPort;
  m_Table[0] = m_pListen;
  return 0;
}

int qxServer::Port() const { return m_BoundPort; }

void qxServer::SetSocketID(int id) {
  m_ServerID = id;
  if (m_pListen) m_pListen->m_SocketID = id;
}

// Only takes the client out of the table and lowers the count. Closing and deleting are left to
// the caller, and the listening socket is refused.
bool qxServer::DeleteSocket(qxSocket* socket) {
  if (!socket || socket == m_pListen) return false;
  for (int i = 1; i < kServerTableSize; ++i) {
    if (m_Table[i] != socket) continue;
    m_Table[i] = nullptr;
    --m_ClientCount;
    return true;
  }
  return false;
}

void qxServer::Process() {
  // m_InPass stops a handler that runs during the pass from starting a second one inside it.
  if (!m_pListen || m_InPass || m_Freeing) return;
  NetPass pass;
  m_InPass = true;
  if (m_Type == eSocketType_TCP || m_Type == eSocketType_Stream2)
    ProcessTCP();
  else
    ProcessUDP();
  m_InPass = false;
  // Dropped debugger clients are deleted only now, because code further up the pass may still have
  // been using them.
  for (qxSocket* s : m_Departed) delete s;
  m_Departed.clear();
}

// The client is in neither the table nor the pool yet, so it can be deleted directly. Its address
// is read before Close for the log.
void qxServer::Refuse(qxSocket* client) {
  client->ResolveIP();
  dbg_csol->Output("Client Refused: %s\n", client->m_IP);
  if (client->Write(kNetRefusal, kNetRefusalSize) < 0) dbg_csol->Output("send error");
  client->Close();
  delete client;
}

// False means only that no connection was taken. A refused client gives true, so the caller goes
// on to the next one waiting.
bool qxServer::AcceptClient() {
  int fd = m_pListen->Accept();
  if (fd < 0) return false;
  auto* client = new qxSocket(fd, m_Type, true);
  int entry = 1;
  while (entry < kServerTableSize && m_Table[entry]) ++entry;
  if (m_ClientCount >= m_MaxClients || entry >= kServerTableSize) {
    Refuse(client);
    return true;
  }
  // Debugger clients take no pool slot and keep the id -1, which leaves them out of reach of
  // script ids.
  int slot = -1;
  if (m_pListen->m_Debugger) {
    client->m_Debugger = true;
  } else {
    slot = AllocSocket();
    if (slot < 0) {
      Refuse(client);
      return true;
    }
    g_SocketPool[slot].serverOwned = true;
    g_SocketPool[slot].socket = client;
  }
  ++m_ClientCount;
  m_Table[entry] = client;
  client->ResolveIP();
  dbg_csol->Output("Client(%d) Connected: %s\n", slot, client->m_IP);
  client->m_Port = m_BoundPort;
  client->m_SocketID = slot;
  // The client must answer the greeting before scripts hear of it; the connect event then comes
  // from ProcessDataPacket. A raw client skips this and is announced at once.
  if (!m_Raw) {
    client->m_State = 1;
    client->m_HandshakeStart = Timing_Time();
    if (client->Write(kNetGreeting, kNetGreetingSize) < 0) {
      dbg_csol->Output("send error");
      Drop(client, "greeting not sent");
    }
    return true;
  }
  client->m_State = 2;
  client->m_RawStream = true;
  ThrowConnectingSocketNetworkEvent(m_ServerID, slot, client->m_Port, client->m_OtherPort, client->m_IP, true);
  return true;
}

// Ends a client that fails the handshake, without a disconnect event, since its connection was
// never announced.
void qxServer::Drop(qxSocket* client, const char* why) {
  dbg_csol->Output("Client(%d) dropped: %s\n", client->m_SocketID, why);
  DeleteSocket(client);
  client->Close();
  client->m_State = 3;
  if (client->m_Debugger) {
    // The callers are still working with this client, so it is marked for them to notice and
    // deleted at the end of Process.
    client->m_Freeing = true;
    m_Departed.push_back(client);
    return;
  }
  // A negative result means the pool did not hold the client, which leaves the deletion to this
  // method.
  if (FreeSocket(client) < 0) delete client;
}

void qxServer::Leave(qxSocket* client) {
  // Read before the state becomes 3: only a client that had reached state 2 was announced, so only
  // such a client is reported as gone.
  int previous = client->m_State;
  dbg_csol->Output("Client(%d) Disconnected: %s\n", client->m_SocketID, client->m_IP);
  int port = client->m_Port, otherPort = client->m_OtherPort;
  char ip[64];
  // Copied because the client may no longer exist after FreeSocket, while the event still needs
  // its address and ports.
  memcpy(ip, client->m_IP, sizeof ip);
  ip[sizeof ip - 1] = '\0';
  DeleteSocket(client);
  client->ResetStream();
  client->Close();
  client->m_State = 3;
  if (client->m_Debugger) {
    if (previous == 2 && g_NetDebuggerHooks.left) g_NetDebuggerHooks.left(client);
    delete client;
    return;
  }
  int slot = FreeSocket(client);
  if (slot >= 0 && previous == 2) ThrowConnectingSocketNetworkEvent(m_ServerID, slot, port, otherPort, ip, false);
}

void qxServer::Disconnect(qxSocket* client, const char* why) {
  dbg_csol->Output("Client(%d) closed: %s\n", client->m_SocketID, why);
  Leave(client);
}

void qxServer::ServeClients() {
  // 5000 ms become 5,000,000 microseconds; the 64-bit product cannot overflow for any int.
  int64_t answerLimit = static_cast<int64_t>(g_NetworkAnswerTimeout) * 1000;
  for (int i = 1; i < kServerTableSize && !m_Freeing; ++i) {
    qxSocket* s = m_Table[i];
    if (!s || s->m_Freeing || s->m_Descriptor == -1) continue;
    if (s->Queued() > 0) s->FlushQueue();
    // A debugger client's requests read while its replies filled the queue.
    if (s->m_RequestsWaiting && !s->HoldsRequests()) {
      s->m_RequestsWaiting = false;
      s->CutMessages(this);
      // Handling the held messages can drop this client or run a handler that removes it, so s is
      // used again only if the table still holds it.
      if (s->m_Freeing || m_Table[i] != s) continue;
      if (s->m_PeerGone) {
        Leave(s);
        continue;
      }
    }
    if (s->m_State == 1 && Timing_Time() - s->m_HandshakeStart > answerLimit) {
      Drop(s, "no answer in time");
      continue;
    }
    if (const char* why = s->Stalled()) Disconnect(s, why);
  }
}

void qxServer::ProcessTCP() {
  NetPollEntry entries[kServerTableSize];
  int where[kServerTableSize];
  int count = 0;
  for (int i = 0; i < kServerTableSize; ++i) {
    qxSocket* s = m_Table[i];
    // A debugger client over the bound is not read until its replies drain.
    if (!s || s->m_Freeing || s->m_Descriptor == -1 || s->HoldsRequests()) continue;
    entries[count].fd = s->m_Descriptor;
    where[count++] = i;
  }
  bool ready[kServerTableSize] = {};
  if (g_NetSockets.poll(entries, count, 0) > 0)
    for (int k = 0; k < count; ++k) ready[where[k]] = entries[k].ready;
  // The listening socket at index 0 comes first. A client accepted into an entry that was empty at
  // the poll is not marked ready and is read in a later step.
  for (int i = 0; i < kServerTableSize && !m_Freeing; ++i) {
    qxSocket* s = m_Table[i];
    if (!s || !ready[i] || s->m_Freeing) continue;
    if (s == m_pListen) {
      // Every client waiting now, so that many connecting at once need not
      // wait a step each.
      for (int k = 0; k < kServerBacklog && !m_Freeing && AcceptClient(); ++k) {
        // Asks again before each further accept, so Accept is not called when nobody else is
        // waiting.
        NetPollEntry again{m_pListen->m_Descriptor, false};
        if (g_NetSockets.poll(&again, 1, 0) <= 0) break;
      }
      continue;
    }
    bool read = s->ReadAndProcessDataStream(this);
    // The handlers may have removed the client while it was being read; only one still in its
    // entry may be passed to Leave.
    if (s->m_Freeing || m_Table[i] != s) continue;
    if (!read || s->m_PeerGone) Leave(s);
  }
  ServeClients();
}

void qxServer::ProcessUDP() {
  NetPollEntry entry{m_pListen->m_Descriptor, false};
  if (g_NetSockets.poll(&entry, 1, 0) <= 0 || !entry.ready) return;
  int budget = g_NetworkReadBudget;
  for (int count = 0; budget > 0 && count < 4096 && !m_Freeing; ++count) {
    int waiting = m_pListen->Peek();
    if (waiting > m_DatagramSize) {
      // Grows by at least 32768 bytes to avoid many small steps: from 65536, a waiting datagram of
      // 70000 bytes gives 98304, and one of 200000 gives exactly 200000.
      int size = m_DatagramSize + 32768 > waiting ? m_DatagramSize + 32768 : waiting;
      m_pDatagram = static_cast<uint8_t*>(MEM_REALLOC(m_pDatagram, static_cast<size_t>(size)));
      m_DatagramSize = size;
    }
    const char* sender = nullptr;
    int senderPort = 0;
    bool truncated = false;
    int n = m_pListen->ReadFrom(m_pDatagram, m_DatagramSize, &sender, &senderPort, &truncated);
    if (n < 0) break;
    // An empty datagram costs one byte of the budget, so a run of them also comes to an end.
    budget -= n > 0 ? n : 1;
    if (truncated) continue;
    // A datagram server has no socket per peer, so the listening socket takes on the sender's
    // address and port before each packet is handled.
    snprintf(m_pListen->m_IP, sizeof m_pListen->m_IP, "%s", sender ? sender : "");
    m_pListen->m_Port = senderPort;
    m_pListen->m_OtherPort = senderPort;
    ProcessDataPacket(m_pListen, m_pDatagram, n);
  }
}

void qxServer::ProcessDataPacket(qxSocket* client, const uint8_t* data, int length) {
  bool datagram = m_Type == eSocketType_UDP || m_Type == eSocketType_Datagram2;
  if (!datagram && client->m_State == 1) {
    bool answered = length >= kNetAnswerSize && NetHandshake_IsAnswer(data, length);
    // A debugger client is admitted only with the run's token.
    if (client->m_Debugger) answered = g_NetDebuggerHooks.admit && g_NetDebuggerHooks.admit(data, length);
    if (answered) {
      uint8_t confirmation[kNetConfirmSize];
      NetHandshake_Confirmation(confirmation);
      // Written before the hook or event runs, so the confirmation goes ahead of anything a
      // handler sends to the new client.
      client->Write(confirmation, kNetConfirmSize);
      client->m_State = 2;
      if (client->m_Debugger) {
        if (g_NetDebuggerHooks.connected) g_NetDebuggerHooks.connected(client);
      } else {
        ThrowConnectingSocketNetworkEvent(m_ServerID, client->m_SocketID, client->m_Port, client->m_OtherPort,
                                          client->m_IP, true);
      }
      // Returns without touching the client again, because the hook or handler may have removed
      // it.
      return;
    }
    dbg_csol->Output("ERROR: login failed\n");
    Drop(client, "wrong answer");
    return;
  }
  // Data for a stream client in any state other than 2 is ignored here.
  if (datagram || client->m_State == 2) {
    // Debugger packets belong to the debugger; everything else to scripts.
    if (client->m_Debugger && length >= 8 && ReadU32(data) == kNetDebugMagic && ReadU32(data + 4) == kNetDebugHeader) {
      if (g_NetDebuggerHooks.packet) g_NetDebuggerHooks.packet(client, data, length);
      return;
    }
    client->SendDataToEvent(length, data);
  }
}
