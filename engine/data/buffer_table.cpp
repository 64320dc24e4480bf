// buffer_table.cpp -- the buffer table: id reservation, lookups and stores
// under "Buffer_Alloc", creation by kind, lookups by address, and freeing.
#include "engine/data/buffer_table.h"

#include <cstring>

#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/mutex.h"

IBuffer** g_Buffers = nullptr;
int g_BufferCount = 0;

namespace {

// What a reserved slot holds between reservation and the store of its
// buffer: an address that is no buffer.
IBuffer* const kReserved = reinterpret_cast<IBuffer*>(uintptr_t{1});

Mutex& AllocMutex() {
  static Mutex lock("Buffer_Alloc");
  return lock;
}

// The table may grow from another thread (which moves it), so every read
// and store of a slot takes the lock as well; it is recursive and cheap when
// no other thread holds it.
struct TableLock {
  TableLock() { AllocMutex().Lock(); }
  ~TableLock() { AllocMutex().Unlock(); }
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;
};

IBuffer* Live(int id) {
  TableLock lock;
  if (id < 0 || id >= g_BufferCount) return nullptr;
  IBuffer* b = g_Buffers[id];
  return b == kReserved ? nullptr : b;
}

void SetSlot(int id, IBuffer* value) {
  TableLock lock;
  if (id >= 0 && id < g_BufferCount) g_Buffers[id] = value;
}

int Store(int id, IBuffer* buffer) {
  if (id < 0) {
    delete buffer;
    return -1;
  }
  SetSlot(id, buffer);
  return id;
}

}  // namespace

void AllocBuffer_InitLock() { AllocMutex(); }

int AllocBuffer() {
  TableLock lock;
  int id = -1;
  for (int i = 0; i < g_BufferCount; ++i)
    if (!g_Buffers[i]) {
      id = i;
      break;
    }
  if (id < 0 && g_BufferCount <= (1 << 29)) {
    int grown = g_BufferCount == 0 ? 32 : g_BufferCount * 2;
    auto* table = static_cast<IBuffer**>(MEM_REALLOC(g_Buffers, sizeof(IBuffer*) * static_cast<size_t>(grown)));
    if (table) {
      memset(table + g_BufferCount, 0, sizeof(IBuffer*) * static_cast<size_t>(grown - g_BufferCount));
      id = g_BufferCount;
      g_Buffers = table;
      g_BufferCount = grown;
    }
  }
  if (id >= 0) g_Buffers[id] = kReserved;
  return id;
}

int CreateBuffer(int size, eBuffer_Format kind, int alignment) {
  int id = AllocBuffer();
  switch (kind) {
    case buffer_fixed:
    case buffer_grow:
    case buffer_wrap:
    case buffer_vbuffer:
      return Store(id, new Buffer_Standard(size, kind, alignment));
    case buffer_fast:
      return Store(id, new Buffer_Fast(size, kind, alignment));
    default:
      SetSlot(id, nullptr);
      QXError("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer");
      return -1;
  }
}

int AllocateIBuffer(void* memory, int size, bool owns) {
  return Store(AllocBuffer(), new Buffer_Standard(memory, size, buffer_fixed, 1, owns));
}

IBuffer* GetIBuffer(int id) { return Live(id); }

IBuffer* GetIBuffer(const void* data) {
  if (!data) return nullptr;
  TableLock lock;
  for (int i = 0; i < g_BufferCount; ++i)
    if (IBuffer* b = Live(i); b && b->m_pData == data) return b;
  return nullptr;
}

void FreeIBuffer(int id) {
  IBuffer* b = Live(id);
  if (!b) return;  // empty, or reserved by a creation still under way
  SetSlot(id, nullptr);
  delete b;
}

void FreeIBufferIfSame(int id, uint64_t serial) {
  IBuffer* b = Live(id);
  if (b && b->m_Serial == serial) FreeIBuffer(id);
}

void FreeAllBuffers() {
  TableLock lock;
  for (int i = 0; i < g_BufferCount; ++i) FreeIBuffer(i);
  MEM_FREE(g_Buffers);
  g_Buffers = nullptr;
  g_BufferCount = 0;
}

int QXOSL_BUFFER_Write(int id, int type, RValue* value) {
  IBuffer* b = GetIBuffer(id);
  if (!b) {
    QXError("Illegal Buffer Index %d", id);
    return -1;
  }
  return b->Write(static_cast<eBuffer_Type>(type), value);
}
