// socket_pool.h -- the 64 slots whose index is a script's socket id, the
// per-step networking pass and the networking event (other event 68) with
// its reused async_load map.
#pragma once

#include <cstdint>

class qxSocket;
class qxServer;

constexpr int kSocketPoolSize = 64;
constexpr int kNetworkEventSubtype = 68;

struct SocketPoolSlot {
  bool inUse = false;
  bool serverOwned = false;  // a client accepted by a server (the server reads it)
  bool freeing = false;      // destroyed during a pass; freed when the pass ends
  qxSocket* socket = nullptr;
  qxServer* server = nullptr;
};
extern SocketPoolSlot g_SocketPool[kSocketPoolSize];
// The map reused for every networking event; -1 until the first.
extern int g_Network_DSMAP;

// A networking pass: while one runs, frees of sockets and servers wait for
// its end, so that an event handler may destroy what is being read.
struct NetPass {
  NetPass();
  ~NetPass();
  NetPass(const NetPass&) = delete;
  NetPass& operator=(const NetPass&) = delete;
};

// Once per step, after the Begin Step events.
void ProcessNetworking();
// Process of every server not already in its pass (blocking handshakes).
void PollServersOnly();
// The lowest free slot, marked in use; -1 when all are taken.
int AllocSocket();
// Frees a slot (ignores ids outside the pool and free slots).
void FreeSocket(int index);
// Frees the slot holding the socket; its index, or -1.
int FreeSocket(qxSocket* socket);
int GetSocketIndex(qxSocket* socket);
// The socket a send uses: the slot's socket, or a server slot's listening one.
qxSocket* Network_SocketOf(int id);
// The slot's client socket (not a server), or null.
qxSocket* Network_ClientSocket(int id);
// Empties every slot (the game quits).
void Network_FreeAll();
// Bytes the receive buffers of the scripts' open stream connections hold
// (the receive budget's measure).
int64_t Network_ReceiveMemory();
// Makes room for a reader's buffer to grow by more bytes within the receive
// budget, dropping the connection that holds the most while it is short;
// false when that was the reader itself.
bool Network_MakeReceiveRoom(qxSocket* reader, int64_t more);
// Closes a script connection the engine gives up on, with the disconnect
// event: a server's client leaves its server; a client socket is closed and
// keeps its slot.
void Network_DropPeer(qxSocket* socket, const char* why);
// The data structures were swept: the event map is gone.
void Network_ForgetEventMap();

void ThrowConnectingSocketNetworkEvent(int serverId, int socketId, int port, int otherPort, const char* ip,
                                       bool connected);
void ThrowNonBlockingConnectSocketNetworkEvent(int socketId, bool succeeded);
void ThrowNetworkEvent(int socketId, int buffer, int size);
