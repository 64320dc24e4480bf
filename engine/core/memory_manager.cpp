// memory_manager.cpp -- placeholder allocator over malloc until the
// size-class allocator lands; keeps the interface of memory_manager.h.
#include "engine/core/memory_manager.h"

#include <cstdlib>
#include <cstring>

int64_t MemoryManager::m_Total = 0;
int64_t MemoryManager::m_InUse = 0;
int32_t MemoryManager::m_StandardCount = 0;
int32_t MemoryManager::m_StandardSize = 0;

namespace {
struct Header {
  size_t size;
  size_t pad;
};
}  // namespace

void MemoryManager::Init() {}
void MemoryManager::Quit() {}
void MemoryManager::CheckMemory() {}
void MemoryManager::DisplayMemoryError() {}

void* MemoryManager::Alloc(size_t size, const char* file, int line, bool clear) {
  return size == 0 ? nullptr : _Alloc(size, file, line, clear);
}

void* MemoryManager::_Alloc(size_t size, const char*, int, bool clear) {
  auto* h = static_cast<Header*>(clear ? calloc(1, sizeof(Header) + size) : malloc(sizeof(Header) + size));
  if (!h) return nullptr;
  h->size = size;
  return h + 1;
}

void MemoryManager::Free(void* address) {
  if (address) free(static_cast<Header*>(address) - 1);
}

void* MemoryManager::ReAlloc(void* address, size_t size, const char* file, int line) {
  if (!address) return Alloc(size, file, line, true);
  Header* h = static_cast<Header*>(address) - 1;
  if (h->size >= size) return address;
  void* n = Alloc(size, file, line, true);
  if (!n) return nullptr;
  memcpy(n, address, h->size);
  Free(address);
  return n;
}

bool MemoryManager::IsAllocated(const void* address) { return address != nullptr; }

void* MemoryManager::AllocAligned(size_t size, size_t, const char* file, int line, bool clear) {
  return Alloc(size, file, line, clear);
}

void MemoryManager::DumpMemory(const char*) {}
void* MemoryManager::GetStackTrace() { return nullptr; }

void Memory_Tick() {}
void memLogPushContext(const char*) {}
void memLogPopContext() {}
void memLogEvent(const char*, ...) {}
