// socket_pool.cpp -- the socket pool: taking and freeing slots (frees wait
// for the end of a running pass), the per-step pass over every socket and
// server, and the networking event raised for every instance that has it.
#include "engine/net/socket_pool.h"

#include "engine/data/async_requests.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/net/reliable_udp.h"
#include "engine/net/server.h"
#include "engine/net/socket.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"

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
  for (int i = 0; i < kSocketPoolSize; ++i)
    if (g_SocketPool[i].freeing) FreeNow(i);
}

// async_load's map for the next event: made on first use (or again when a
// script destroyed it), else emptied.
int EventMap() {
  if (g_Network_DSMAP < 0 || !GetDsMap(g_Network_DSMAP))
    g_Network_DSMAP = dsMapCreate();
  else
    dsMapClear(g_Network_DSMAP);
  return g_Network_DSMAP;
}

// Runs the networking event for every instance of every object that has it.
void Raise(bool data) {
  int saved = g_HTTP_AsyncLoad;
  g_HTTP_AsyncLoad = g_Network_DSMAP;
  int64_t taken = CInstance::ms_CurrentCreateCounter++;
  const int32_t count = obj_numb_event[EVENT_OTHER][kNetworkEventSubtype];
  const int32_t* objects = obj_has_event[EVENT_OTHER][kNetworkEventSubtype].objects;
  for (int k = 0; k < count; ++k) {
    CObjectZU* object = Object_Data(objects[k]);
    if (!object) continue;
    for (auto* node = object->m_Instances.m_pFirst; node;) {
      auto* next = node->m_pNext;
      CInstance* inst = node->m_pObj;
      if (!inst) break;
      if (inst->IsLive() && inst->m_createCounter <= taken) {
        if (data)
          Perform_Event_Object_ASync(inst, inst, inst->m_objectIndex, EVENT_OTHER, kNetworkEventSubtype);
        else
          Perform_Event(inst, inst, EVENT_OTHER, kNetworkEventSubtype);
      }
      node = next;
    }
  }
  g_HTTP_AsyncLoad = saved;
}

// "ip" and "port" of a slot: a server's listening socket, else its socket.
void AddAddress(int map, int id) {
  qxSocket* s = Network_SocketOf(id);
  dsMapAddString(map, "ip", s ? s->m_IP : "");
  dsMapAddDouble(map, "port", s ? s->m_Port : 0);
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
      if (!s || slot.freeing || !s->m_pBuffer || slot.serverOwned || s->m_Connecting || s->m_Handshaking) continue;
      if (s->m_Type == eSocketType_TCP || s->m_Type == eSocketType_Stream2)
        s->ReadAndProcessDataStream(nullptr);
      else if (s->m_Type == eSocketType_UDP || s->m_Type == eSocketType_Datagram2)
        s->ProcessUDP();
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
  int map = EventMap();
  dsMapAddDouble(map, "type", connected ? 1 : 2);
  dsMapAddDouble(map, "id", serverId);
  dsMapAddDouble(map, "socket", socketId);
  dsMapAddDouble(map, "port", port);
  dsMapAddDouble(map, "other_port", otherPort);
  dsMapAddString(map, "ip", ip ? ip : "");
  Raise(false);
}

void ThrowNonBlockingConnectSocketNetworkEvent(int socketId, bool succeeded) {
  if (!Valid(socketId)) return;
  int map = EventMap();
  dsMapAddDouble(map, "type", 4);
  dsMapAddDouble(map, "socket", socketId);
  dsMapAddDouble(map, "id", socketId);
  dsMapAddDouble(map, "succeeded", succeeded ? 1 : 0);
  AddAddress(map, socketId);
  Raise(false);
}

void ThrowNetworkEvent(int socketId, int buffer, int size) {
  if (!Valid(socketId)) return;
  int map = EventMap();
  dsMapAddDouble(map, "type", 3);
  dsMapAddDouble(map, "id", socketId);
  dsMapAddDouble(map, "buffer", buffer);
  dsMapAddDouble(map, "size", size);
  AddAddress(map, socketId);
  Raise(true);
}
