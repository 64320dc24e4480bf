// ring_buffer.cpp -- QXRingBuffer: the writer alone moves the write index and
// the reader alone the read index, so the amount each one sees can only grow
// between its two locked steps.
#include "engine/core/ring_buffer.h"

#include <cstring>

#include "engine/core/memory_manager.h"

// m_size is set once storage exists, so a size of 0 stands for "no ring" and both length methods
// then answer 0 without dividing by it.
QXRingBuffer::QXRingBuffer(int32_t size) {
  if (size < 2) return;
  m_pData = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(size)));
  if (m_pData) m_size = size;
}

QXRingBuffer::~QXRingBuffer() { MEM_FREE(m_pData); }

int32_t QXRingBuffer::LengthUsed() {
  m_lock.Lock();
  // Equal indices mean empty. Adding m_size first keeps the sum from going negative: size 8, write
  // 2, read 6 gives (8 + 2 - 6) % 8 = 4 bytes used.
  int32_t used = m_size ? (m_size + m_write - m_read) % m_size : 0;
  m_lock.Unlock();
  return used;
}

int32_t QXRingBuffer::LengthFree() {
  m_lock.Lock();
  int32_t free = m_size ? (m_size + m_read - m_write - 1) % m_size : 0;
  m_lock.Unlock();
  return free;
}

int32_t QXRingBuffer::Write(const void* source, int32_t length) {
  int32_t count = LengthFree();
  if (length < count) count = length;
  if (count <= 0) return 0;
  m_lock.Lock();
  const auto* from = static_cast<const uint8_t*>(source);
  // The first piece stops at the end of the storage and the rest starts at 0: size 8, write 6,
  // count 4 copies two bytes to 6 and 7, then two to 0 and 1.
  int32_t first = m_size - m_write < count ? m_size - m_write : count;
  memcpy(m_pData + m_write, from, static_cast<size_t>(first));
  memcpy(m_pData, from + first, static_cast<size_t>(count - first));
  m_write = (m_write + count) % m_size;
  m_lock.Unlock();
  return count;
}

int32_t QXRingBuffer::Read(void* destination, int32_t length) {
  int32_t count = LengthUsed();
  if (length < count) count = length;
  if (count <= 0) return 0;
  m_lock.Lock();
  auto* to = static_cast<uint8_t*>(destination);
  int32_t first = m_size - m_read < count ? m_size - m_read : count;
  memcpy(to, m_pData + m_read, static_cast<size_t>(first));
  memcpy(to + first, m_pData, static_cast<size_t>(count - first));
  m_read = (m_read + count) % m_size;
  m_lock.Unlock();
  return count;
}
