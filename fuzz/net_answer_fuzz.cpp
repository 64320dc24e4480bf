// net_answer_fuzz.cpp -- libFuzzer target: arbitrary bytes from a client a
// server has just greeted, in fuzz-chosen pieces: the answer is taken or
// the client leaves, and whatever follows a good answer goes on as data.
#include <cstddef>
#include <cstdint>

#include "engine/net/server.h"
#include "engine/net/socket.h"
#include "engine/net/socket_pool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int saved = g_NetworkMaxMessage;
  g_NetworkMaxMessage = 1 << 16;
  auto* server = new qxServer(false);
  int slot = AllocSocket();
  if (slot < 0) {
    delete server;
    return 0;
  }
  auto* client = new qxSocket(-1, eSocketType_TCP, true);
  client->m_State = 1;
  client->m_SocketID = slot;
  g_SocketPool[slot].socket = client;
  g_SocketPool[slot].serverOwned = true;
  server->m_Table[1] = client;
  server->m_ClientCount = 1;
  size_t splits = data[0] % 8;
  size_t at = 1 + splits < size ? 1 + splits : size;
  {
    NetPass pass;  // a client that leaves is freed at its end
    for (size_t k = 0; at < size && !client->m_Freeing && !client->m_PeerGone; ++k) {
      size_t piece = k < splits ? 1 + data[1 + k] : size - at;
      if (piece > size - at) piece = size - at;
      client->TakeStreamBytes(data + at, static_cast<int>(piece), server);
      at += piece;
    }
    if (server->m_ClientCount < 0 || server->m_ClientCount > 1) __builtin_trap();
    if (!client->m_Freeing) server->DeleteSocket(client);
    FreeSocket(slot);
  }
  delete server;
  g_NetworkMaxMessage = saved;
  return 0;
}
