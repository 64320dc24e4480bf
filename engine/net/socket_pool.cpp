// socket_pool.cpp -- the socket pool: taking and freeing slots (frees wait
// for the end of a running pass), the per-step pass over every socket and
// server, and the networking event raised for every instance that has it.
#include "engine/net/socket_pool.h"

#include <cstring>

#include "engine/core/console.h"
#include "engine/data/async_requests.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/data/ds_tables.h"
#include "engine/net/reliable_udp.h"
#include "engine/net/server.h"
#include "engine/net/socket.h"
#include "engine/object/event.h"
#include "engine/object/event_walk.h"

SocketPoolSlot g_SocketPool[kSocketPoolSize];
int g_Network_DSMAP = -1;

namespace {

int g_PassDepth = 0;

bool Valid(int id) { return id >= 0 && id < kSocketPoolSize && g_SocketPool[id].inUse; }

void FreeNow(int index) {
  SocketPoolSlot& slot = g_SocketPool[index];
  slot.inUse = slot.serverOwned = slot.freeing = false;
  if (qxServer* server = slot.server) {
    for (auto& other : g_SocketPool)
      if (other.serverOwned && other.socket && server->DeleteSocket(other.socket)) other.serverOwned = false;
    delete server;
  }
  if (qxSocket* socket = slot.socket) {
    for (auto& other : g_SocketPool)
      if (other.server) other.server->DeleteSocket(socket);
    socket->Close();
    socket->m_State = 3;
    delete socket;
    RelyForgetSocket(index);
  }
  slot.socket = nullptr;
  slot.server = nullptr;
}

void FlushFrees() {
  for (int i = 0; i < kSocketPoolSize; ++i) {
    SocketPoolSlot& slot = g_SocketPool[i];
    if (slot.freeing) {
      FreeNow(i);
      continue;
    }
    // A client socket the pass closed gives its buffers back now that
    // nothing reads them.
    if (slot.inUse && slot.socket && !slot.serverOwned && slot.socket->m_Descriptor == -1)
      slot.socket->ReleaseStream();
  }
}

// A script stream connection that is open and not on its way out.
bool Live(const SocketPoolSlot& slot) {
  qxSocket* s = slot.socket;
  return slot.inUse && !slot.freeing && s && !s->m_Freeing && s->m_Descriptor != -1 && s->IsStream();
}

// The server whose table holds the socket, or null.
qxServer* ServerOf(qxSocket* socket) {
  for (auto& slot : g_SocketPool)
    if (slot.inUse && slot.server)
      for (int i = 1; i < kServerTableSize; ++i)
        if (slot.server->m_Table[i] == socket) return slot.server;
  return nullptr;
}

// The keys of the event maps, made once: an event holds its map's lock once
// and adds shared key texts (many events run every step).
enum EventKey { KEY_TYPE, KEY_ID, KEY_SOCKET, KEY_BUFFER, KEY_SIZE, KEY_PORT, KEY_OTHER_PORT, KEY_SUCCEEDED, KEY_IP, KEY_COUNT };
const RValue* Key(EventKey k) {
  static RValue keys[KEY_COUNT];
  static bool made = false;
  if (!made) {
    const char* names[KEY_COUNT] = {"type", "id", "socket", "buffer", "size", "port", "other_port", "succeeded", "ip"};
    for (int i = 0; i < KEY_COUNT; ++i) {
      RValue_SetUndefined(&keys[i]);
      QXCreateString(&keys[i], names[i]);
    }
    made = true;
  }
  return &keys[k];
}

// async_load's map for the next event, made on first use (or again when a
// script destroyed it) and emptied before the event's keys go in. When it
// holds exactly the keys of the last event (the usual run of data events),
// their values are replaced in place, which leaves the same map.
class EventMap {
 public:
  EventMap() = default;
  EventMap(const EventMap&) = delete;
  EventMap& operator=(const EventMap&) = delete;
  ~EventMap() {
    DS_AutoMutex lock;
    // A map a script destroyed, or one of its own that took over the id, is
    // not the event map any more.
    static uint64_t made = 0;
    CDS_Map* map = g_Network_DSMAP >= 0 ? themaps.Get(g_Network_DSMAP) : nullptr;
    if (!map || map->m_serial != made) {
      g_Network_DSMAP = DS_CreateMap(8);
      map = themaps.Get(g_Network_DSMAP);
      if (!map) return;
      made = map->m_serial;
    }
    bool same = map->Size() == count_;
    for (int i = 0; same && i < count_; ++i) same = map->Replace(Key(keys_[i]), &values_[i]);
    if (same) return;
    map->Clear();
    for (int i = 0; i < count_; ++i) map->Add(Key(keys_[i]), &values_[i]);
  }
  EventMap& Real(EventKey key, double value) {
    keys_[count_] = key;
    RValue_SetReal(&values_[count_++], value);
    return *this;
  }
  EventMap& Text(EventKey key, const char* text) {
    // The last address text is kept: most events come from the same peer.
    static RValue last;
    static bool made = false;
    if (!made || strcmp(last.pRefString->m_thing, text) != 0) {
      if (!made) RValue_SetUndefined(&last);
      QXCreateString(&last, text);
      made = true;
    }
    keys_[count_] = key;
    values_[count_++] = last;  // the map takes its own reference
    return *this;
  }
  // "ip" and "port" of a slot: a server's listening socket, else its socket.
  EventMap& Address(int id) {
    qxSocket* s = Network_SocketOf(id);
    return Text(KEY_IP, s ? s->m_IP : "").Real(KEY_PORT, s ? s->m_Port : 0);
  }

 private:
  EventKey keys_[KEY_COUNT] = {};
  RValue values_[KEY_COUNT] = {};
  int count_ = 0;
};

// Runs the networking event for every instance of every object that has it.
void Raise(bool data) {
  int saved = g_HTTP_AsyncLoad;
  g_HTTP_AsyncLoad = g_Network_DSMAP;
  EventWalk(EVENT_OTHER, kNetworkEventSubtype, [data](CInstance* inst, int) {
    if (data)
      Perform_Event_Object_ASync(inst, inst, inst->m_objectIndex, EVENT_OTHER, kNetworkEventSubtype);
    else
      Perform_Event(inst, inst, EVENT_OTHER, kNetworkEventSubtype);
  });
  g_HTTP_AsyncLoad = saved;
}

}  // namespace

NetPass::NetPass() { ++g_PassDepth; }

NetPass::~NetPass() {
  if (--g_PassDepth == 0) FlushFrees();
}

int AllocSocket() {
  for (int i = 0; i < kSocketPoolSize; ++i) {
    SocketPoolSlot& slot = g_SocketPool[i];
    if (slot.inUse) continue;
    slot = SocketPoolSlot{};
    slot.inUse = true;
    return i;
  }
  return -1;
}

void FreeSocket(int index) {
  if (!Valid(index)) return;
  SocketPoolSlot& slot = g_SocketPool[index];
  if (g_PassDepth > 0) {
    slot.freeing = true;
    if (slot.socket) slot.socket->m_Freeing = true;
    if (slot.server) slot.server->m_Freeing = true;
    return;
  }
  FreeNow(index);
}

int FreeSocket(qxSocket* socket) {
  int index = GetSocketIndex(socket);
  if (index >= 0) FreeSocket(index);
  return index;
}

int GetSocketIndex(qxSocket* socket) {
  if (!socket) return -1;
  for (int i = 0; i < kSocketPoolSize; ++i)
    if (g_SocketPool[i].inUse && g_SocketPool[i].socket == socket) return i;
  return -1;
}

qxSocket* Network_SocketOf(int id) {
  if (!Valid(id)) return nullptr;
  const SocketPoolSlot& slot = g_SocketPool[id];
  if (slot.server) return slot.server->m_pListen;
  return slot.socket;
}

qxSocket* Network_ClientSocket(int id) { return Valid(id) && !g_SocketPool[id].server ? g_SocketPool[id].socket : nullptr; }

void Network_FreeAll() {
  for (int i = 0; i < kSocketPoolSize; ++i) FreeSocket(i);
}

void Network_ForgetEventMap() { g_Network_DSMAP = -1; }

int64_t Network_ReceiveMemory() {
  int64_t held = 0;
  for (auto& slot : g_SocketPool)
    if (Live(slot)) held += slot.socket->m_BufferSize;
  return held;
}

bool Network_MakeReceiveRoom(qxSocket* reader, int64_t more) {
  for (int round = 0; round < kSocketPoolSize; ++round) {
    if (Network_ReceiveMemory() + more <= g_NetworkReceiveBudget) return true;
    qxSocket* most = nullptr;
    int64_t largest = -1;
    for (auto& slot : g_SocketPool) {
      if (!Live(slot)) continue;
      int64_t size = slot.socket->m_BufferSize + (slot.socket == reader ? more : 0);
      if (size > largest) {
        largest = size;
        most = slot.socket;
      }
    }
    if (!most) return true;
    Network_DropPeer(most, "the receive budget is spent");
    if (most == reader) return false;
  }
  return true;
}

void Network_DropPeer(qxSocket* socket, const char* why) {
  int id = GetSocketIndex(socket);
  if (id < 0 || socket->m_Descriptor == -1) return;
  if (g_SocketPool[id].serverOwned) {
    if (qxServer* server = ServerOf(socket)) {
      server->Disconnect(socket, why);
      return;
    }
  }
  dbg_csol->Output("Socket(%d) closed: %s\n", id, why);
  int port = socket->m_Port, otherPort = socket->m_OtherPort;
  char ip[64];
  memcpy(ip, socket->m_IP, sizeof ip);
  ip[sizeof ip - 1] = '\0';
  socket->ResetStream();
  socket->Close();
  socket->m_State = 3;
  // Its buffers go when the pass ends (a handler may still be reading them).
  ThrowConnectingSocketNetworkEvent(id, id, port, otherPort, ip, false);
}

void ProcessNetworking() {
  {
    NetPass pass;
    for (int i = 0; i < kSocketPoolSize; ++i) {
      SocketPoolSlot& slot = g_SocketPool[i];
      if (!slot.inUse || slot.freeing) continue;
      if (slot.socket) slot.socket->Process();
      if (slot.server) {
        slot.server->Process();
        continue;
      }
      qxSocket* s = slot.socket;
      if (!s || slot.freeing || slot.serverOwned) continue;
      if (s->Queued() > 0) s->FlushQueue();
      if (!s->m_pBuffer || s->m_Connecting || s->m_Handshaking) continue;
      if (s->IsStream()) {
        s->ReadAndProcessDataStream(nullptr);
        if (slot.freeing || s->m_Descriptor == -1) continue;
        if (const char* why = s->Stalled()) Network_DropPeer(s, why);
      } else if (s->m_Type == eSocketType_UDP || s->m_Type == eSocketType_Datagram2) {
        s->ProcessUDP();
      }
    }
    RelyTick();
  }
}

void PollServersOnly() {
  NetPass pass;
  for (auto& slot : g_SocketPool)
    if (slot.inUse && !slot.freeing && slot.server) slot.server->Process();
}

void ThrowConnectingSocketNetworkEvent(int serverId, int socketId, int port, int otherPort, const char* ip,
                                       bool connected) {
  {
    EventMap map;
    map.Real(KEY_TYPE, connected ? 1 : 2)
        .Real(KEY_ID, serverId)
        .Real(KEY_SOCKET, socketId)
        .Real(KEY_PORT, port)
        .Real(KEY_OTHER_PORT, otherPort)
        .Text(KEY_IP, ip ? ip : "");
  }
  Raise(false);
}

void ThrowNonBlockingConnectSocketNetworkEvent(int socketId, bool succeeded) {
  if (!Valid(socketId)) return;
  {
    EventMap map;
    map.Real(KEY_TYPE, 4).Real(KEY_SOCKET, socketId).Real(KEY_ID, socketId).Real(KEY_SUCCEEDED, succeeded ? 1 : 0);
    map.Address(socketId);
  }
  Raise(false);
}

void ThrowNetworkEvent(int socketId, int buffer, int size) {
  if (!Valid(socketId)) return;
  {
    EventMap map;
    map.Real(KEY_TYPE, 3).Real(KEY_ID, socketId).Real(KEY_BUFFER, buffer).Real(KEY_SIZE, size);
    map.Address(socketId);
  }
  Raise(true);
}
