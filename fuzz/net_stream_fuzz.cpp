// net_stream_fuzz.cpp -- libFuzzer target: arbitrary bytes as a TCP stream
// reaching a pooled socket in fuzz-chosen pieces (the first byte says how
// many split lengths follow). Every message is handed over, the held bytes
// stay inside the receive buffer, and a refused header ends the stream.
#include <cstddef>
#include <cstdint>

#include "engine/net/socket.h"
#include "engine/net/socket_pool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int saved = g_NetworkMaxMessage;
  g_NetworkMaxMessage = 1 << 16;  // announced lengths stay small enough to fuzz quickly
  size_t splits = data[0] % 16;
  size_t at = 1 + splits < size ? 1 + splits : size;
  int slot = AllocSocket();
  auto* socket = new qxSocket(eSocketType_TCP);
  socket->AllocateBuffer(64);
  socket->m_SocketID = slot;
  if (slot >= 0) g_SocketPool[slot].socket = socket;
  for (size_t k = 0; at < size && !socket->m_PeerGone; ++k) {
    size_t piece = k < splits ? 1 + data[1 + k] : size - at;
    if (piece > size - at) piece = size - at;
    socket->TakeStreamBytes(data + at, static_cast<int>(piece), nullptr);
    at += piece;
    if (socket->m_Held < 0 || socket->m_Held > socket->m_BufferSize) __builtin_trap();
    if (socket->m_Expected > 0 && socket->m_Held >= socket->m_Expected) __builtin_trap();
  }
  if (slot >= 0)
    FreeSocket(slot);
  else
    delete socket;
  g_NetworkMaxMessage = saved;
  return 0;
}
