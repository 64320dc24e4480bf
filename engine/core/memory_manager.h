// memory_manager.h -- the engine's allocator: size-class buckets for small
// blocks, checked system blocks for the rest, one recursive lock.
#pragma once

#include <cstddef>
#include <cstdint>

class MemoryManager {
 public:
  // Enables the buckets; the first call also makes the lock.
  static void Init();
  static void Quit();
  static void CheckMemory();
  static void DisplayMemoryError();

  // Null for size 0 or when the system allocator fails; with clear the
  // block is zeroed. file/line name the call site and are not kept.
  static void* Alloc(size_t size, const char* file, int line, bool clear);
  // As Alloc and ReAlloc, throwing std::bad_alloc where they answer null
  // for a size above 0.
  static void* AllocOrThrow(size_t size, const char* file, int line, bool clear);
  static void* ReAllocOrThrow(void* address, size_t size, const char* file, int line);
  static void* _Alloc(size_t size, const char* file, int line, bool clear);
  // Nothing for null. An address the manager did not hand out, a block freed
  // twice or a system block whose check words were overwritten stops the
  // program with a message on the console and the error stream.
  static void Free(void* address);
  // Grow-only: never shrinks, zero-fills what it adds; null (the old block
  // kept) when the system allocator fails. A foreign address stops the program.
  static void* ReAlloc(void* address, size_t size, const char* file, int line);
  // Grows *variable to size bytes as ReAlloc does. False when the block
  // cannot be had: *variable is then the old block, unchanged, and the caller
  // must not use the new size.
  template <typename T>
  [[nodiscard]] static bool SetLength(T** variable, size_t size, const char* file, int line) {
    void* grown = ReAlloc(*variable, size, file, line);
    if (!grown && size > 0) return false;
    *variable = static_cast<T*>(grown);
    return true;
  }
  // SetLength for tables the engine sizes itself (never from a script's
  // number): a block that cannot be had stops the program with a message
  // naming the call site, so the table is never written past its old end.
  template <typename T>
  static void SetLengthOrStop(T** variable, size_t size, const char* file, int line) {
    if (!SetLength(variable, size, file, line)) OutOfMemory(size, file, line);
  }
  [[noreturn]] static void OutOfMemory(size_t size, const char* file, int line);
  // count * elementSize in *bytes; false when the product is past size_t.
  static bool Bytes(size_t count, size_t elementSize, size_t* bytes) {
    return !__builtin_mul_overflow(count, elementSize, bytes);
  }
  // True for a live block handed out by the memory manager (a bucket or a
  // system block, not one freed since); never reads memory that is not ours.
  static bool IsAllocated(const void* address);
  // An address aligned to the power-of-two alignment inside a block of
  // size + alignment - 1 bytes; Free and ReAlloc accept it. Null for a bad
  // alignment or size 0.
  static void* AllocAligned(size_t size, size_t alignment, const char* file, int line, bool clear);
  static void DumpMemory(const char* file);
  static void* GetStackTrace();

  // Statistics of system blocks (read by the debug overlay).
  static int64_t m_Total;
  static int64_t m_InUse;
  static int32_t m_StandardCount;
  static int32_t m_StandardSize;
};

// Raises the memory manager's frame counter; the frame loop calls it once
// per frame.
void Memory_Tick();
// The frames counted so far.
int64_t Memory_FrameCounter();

void memLogPushContext(const char* name);
void memLogPopContext();
void memLogEvent(const char* format, ...);

#define MEM_ALLOC(size) MemoryManager::Alloc((size), __FILE__, __LINE__, false)
#define MEM_ALLOC_CLEAR(size) MemoryManager::Alloc((size), __FILE__, __LINE__, true)
#define MEM_REALLOC(p, size) MemoryManager::ReAlloc((p), (size), __FILE__, __LINE__)
// For the readers of the data file's chunks, whose walk catches
// std::bad_alloc and refuses the file with "out of memory while reading it":
// the block, or std::bad_alloc thrown (the old block kept, for the realloc).
#define MEM_ALLOC_IN_CHUNK(size) MemoryManager::AllocOrThrow((size), __FILE__, __LINE__, false)
#define MEM_ALLOC_CLEAR_IN_CHUNK(size) MemoryManager::AllocOrThrow((size), __FILE__, __LINE__, true)
#define MEM_REALLOC_IN_CHUNK(p, size) MemoryManager::ReAllocOrThrow((p), (size), __FILE__, __LINE__)
#define MEM_FREE(p) MemoryManager::Free(p)
