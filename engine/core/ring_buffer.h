// ring_buffer.h -- QXRingBuffer, a lock-guarded single-producer,
// single-consumer byte ring; of size n it holds at most n - 1 bytes.
#pragma once

#include <cstdint>

#include "engine/core/mutex.h"

class QXRingBuffer {
 public:
  // Storage of size bytes from the memory manager; a size below 2 (or a
  // failed allocation) gives a ring that holds nothing.
  explicit QXRingBuffer(int32_t size);
  ~QXRingBuffer();
  QXRingBuffer(const QXRingBuffer&) = delete;
  QXRingBuffer& operator=(const QXRingBuffer&) = delete;

  int32_t LengthUsed();
  int32_t LengthFree();
  // Copies min(length, free) bytes in, wrapping at the end; never blocks.
  int32_t Write(const void* source, int32_t length);
  // Copies min(length, used) bytes out, wrapping at the end; never blocks.
  int32_t Read(void* destination, int32_t length);

 private:
  Mutex m_lock{"QXRingBufferMutex"};
  uint8_t* m_pData = nullptr;
  int32_t m_size = 0;
  int32_t m_read = 0;
  int32_t m_write = 0;
};
