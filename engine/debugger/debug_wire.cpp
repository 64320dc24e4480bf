// debug_wire.cpp -- the debugger's reply writer and request reader.
#include "engine/debugger/debug_wire.h"

#include "engine/core/byte_order.h"
#include "engine/core/memory_manager.h"

size_t g_DebuggerReplyLimit = size_t(64) << 20;

void DebugReply::Bytes(const void* data, size_t count) {
  if (m_overflow) return;
  if (count > g_DebuggerReplyLimit - m_bytes.size() || m_bytes.size() > g_DebuggerReplyLimit) {
    m_overflow = true;
    return;
  }
  const auto* p = static_cast<const uint8_t*>(data);
  m_bytes.insert(m_bytes.end(), p, p + count);
}

void DebugReply::U16(uint16_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  Bytes(b, 2);
}

void DebugReply::U32(uint32_t v) {
  uint8_t b[4];
  WriteU32(b, v);
  Bytes(b, 4);
}

void DebugReply::U64(uint64_t v) {
  U32(static_cast<uint32_t>(v));
  U32(static_cast<uint32_t>(v >> 32));
}

void DebugReply::String(const char* text) {
  if (!text) text = "<null>";
  size_t n = strlen(text) + 1;
  U32(static_cast<uint32_t>(n));
  Bytes(text, n);
}

void DebugReply::PatchU32(size_t at, uint32_t v) {
  if (m_overflow || at + 4 > m_bytes.size()) return;
  WriteU32(m_bytes.data() + at, v);
}

void DebugRequest::Skip(size_t count) { Take(count); }

const uint8_t* DebugRequest::Take(size_t count) {
  if (m_bad || count > m_length - m_pos) {
    m_bad = true;
    return nullptr;
  }
  const uint8_t* p = m_data + m_pos;
  m_pos += count;
  return p;
}

uint32_t DebugRequest::U32() {
  const uint8_t* p = Take(4);
  return p ? ReadU32(p) : 0;
}

uint64_t DebugRequest::U64() {
  const uint8_t* p = Take(8);
  if (!p) return 0;
  return static_cast<uint64_t>(ReadU32(p)) | (static_cast<uint64_t>(ReadU32(p + 4)) << 32);
}

double DebugRequest::F64() {
  uint64_t bits = U64();
  double v;
  memcpy(&v, &bits, 8);
  return v;
}

char* DebugRequest::String() {
  uint32_t n = U32();
  const uint8_t* p = Take(n);
  if (!p) return nullptr;
  auto* text = static_cast<char*>(MEM_ALLOC(size_t(n) + 1));
  if (!text) return nullptr;
  if (n) memcpy(text, p, n);
  text[n] = '\0';
  return text;
}

int32_t DebugRequest::SignedCount(size_t itemBytes) {
  int32_t n = S32();
  if (itemBytes == 0) itemBytes = 1;
  if (m_bad || (n > 0 && static_cast<uint64_t>(n) > Left() / itemBytes)) {
    m_bad = true;
    return 0;
  }
  return n;
}

uint32_t DebugRequest::Count(size_t itemBytes) {
  uint32_t n = U32();
  if (itemBytes == 0) itemBytes = 1;
  if (m_bad || n > Left() / itemBytes) {
    m_bad = true;
    return 0;
  }
  return n;
}
