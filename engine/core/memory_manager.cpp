// memory_manager.cpp -- the engine's allocator: size-class buckets on pages
// found through one sorted page list, checked system blocks for every other
// size, all under one recursive lock.
#include "engine/core/memory_manager.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/single_threaded.h>

#include "engine/core/console.h"
#include "engine/core/memory_bucket.h"
#include "engine/core/mutex.h"

int64_t MemoryManager::m_Total = 0;
int64_t MemoryManager::m_InUse = 0;
int32_t MemoryManager::m_StandardCount = 0;
int32_t MemoryManager::m_StandardSize = 0;

namespace {

// ---- the lock ---------------------------------------------------------------

// Made on first use (static initialisers allocate before Init) in storage of
// its own so that making it allocates nothing; never destroyed, so blocks
// freed during static destruction still find it.
Mutex* g_MemoryMutex = nullptr;
alignas(Mutex) unsigned char g_MemoryMutexStorage[sizeof(Mutex)];

void MakeLock() {
  if (!g_MemoryMutex) g_MemoryMutex = new (g_MemoryMutexStorage) Mutex("MemoryManagerMutex");
}

// Takes the lock for one operation. While the process has a single thread
// nobody can contend, so the lock's atomic operations are skipped (the C
// library's allocator does the same); the flag only ever turns false, when
// the first other thread is made, and no thread is made inside the allocator.
struct Locked {
  Locked() : m_locked(!__libc_single_threaded) {
    if (!m_locked) return;
    if (__builtin_expect(g_MemoryMutex == nullptr, 0)) MakeLock();
    g_MemoryMutex->Lock();
  }
  ~Locked() {
    if (m_locked) g_MemoryMutex->Unlock();
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  bool m_locked;
};

bool g_bucketsShouldInit = false;  // set by Init: buckets may be used
bool g_bucketsReady = false;       // the page list and buckets are set up
int64_t g_frameCounter = 0;

// Writes the message to the console and to the error stream (which stays
// visible with "-headless") and stops the program.
[[noreturn]] __attribute__((format(printf, 1, 2))) void MemoryFatal(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  dbg_csol->Output("%s", text);
  fputs(text, stderr);
  fflush(stderr);
  abort();
}

// ---- system blocks ----------------------------------------------------------

constexpr uint32_t kCheckWord0 = 0xDEADC0DE;
constexpr uint32_t kCheckWord1 = 0xBAADB00B;
// Written right after the caller's bytes so that an overrun is seen on free.
constexpr uint32_t kTailWord = 0xC0DEB10C;
constexpr size_t kHeaderBytes = 32;
constexpr size_t kTailBytes = sizeof(kTailWord);

// Live system blocks (and aligned addresses inside blocks), keyed by the
// caller's address: Free and IsAllocated decide from this table, so they never
// read memory in front of an address that is not ours, and a block freed twice
// is told from a live one. Addresses are stored XOR a mask that no user address
// can equal, so the leak checker still sees blocks nobody holds.
constexpr uintptr_t kHideMask = 0xA5C3'0000'0000'0000ull ^ 0x5A3C'96E1ull;

struct BlockEntry {
  uintptr_t key;   // hidden caller address; 0 = empty slot
  uintptr_t base;  // hidden address of the holding block for an aligned address, else 0
  size_t size;     // bytes requested for a system block
};

BlockEntry* g_blocks = nullptr;
size_t g_blockCapacity = 0;  // power of two
size_t g_blockCount = 0;

inline uintptr_t Hide(const void* p) { return reinterpret_cast<uintptr_t>(p) ^ kHideMask; }
inline void* Unhide(uintptr_t v) { return reinterpret_cast<void*>(v ^ kHideMask); }

inline size_t Slot(uintptr_t key) {
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (g_blockCapacity - 1);
}

BlockEntry* FindBlock(const void* address) {
  if (!g_blocks) return nullptr;
  uintptr_t key = Hide(address);
  for (size_t i = Slot(key);; i = (i + 1) & (g_blockCapacity - 1)) {
    if (g_blocks[i].key == key) return &g_blocks[i];
    if (g_blocks[i].key == 0) return nullptr;
  }
}

void PlaceBlock(BlockEntry* table, size_t capacity, const BlockEntry& entry) {
  size_t i = static_cast<size_t>((entry.key * 0x9E3779B97F4A7C15ull) >> 20) & (capacity - 1);
  while (table[i].key != 0) i = (i + 1) & (capacity - 1);
  table[i] = entry;
}

bool AddBlock(uintptr_t key, uintptr_t base, size_t size) {
  if ((g_blockCount + 1) * 2 > g_blockCapacity) {
    size_t capacity = g_blockCapacity ? g_blockCapacity * 2 : 256;
    auto* table = static_cast<BlockEntry*>(calloc(capacity, sizeof(BlockEntry)));
    if (!table) return false;
    for (size_t i = 0; i < g_blockCapacity; ++i)
      if (g_blocks[i].key != 0) PlaceBlock(table, capacity, g_blocks[i]);
    free(g_blocks);
    g_blocks = table;
    g_blockCapacity = capacity;
  }
  PlaceBlock(g_blocks, g_blockCapacity, BlockEntry{key, base, size});
  ++g_blockCount;
  return true;
}

// Linear probing without tombstones: later entries of the run move back.
void RemoveBlock(BlockEntry* entry) {
  size_t mask = g_blockCapacity - 1;
  size_t hole = static_cast<size_t>(entry - g_blocks);
  for (size_t i = (hole + 1) & mask; g_blocks[i].key != 0; i = (i + 1) & mask) {
    size_t home = Slot(g_blocks[i].key);
    // The entry may fill the hole unless its home lies cyclically in (hole, i].
    bool homeBetween = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
    if (!homeBetween) {
      g_blocks[hole] = g_blocks[i];
      hole = i;
    }
  }
  g_blocks[hole] = BlockEntry{0, 0, 0};
  --g_blockCount;
}

inline uint32_t ReadWord(const unsigned char* p) {
  uint32_t w;
  memcpy(&w, p, sizeof w);
  return w;
}

void* SystemAlloc(size_t size, bool clear) {
  if (size > SIZE_MAX - kHeaderBytes - kTailBytes) return nullptr;
  auto* header = static_cast<unsigned char*>(malloc(kHeaderBytes + size + kTailBytes));
  if (!header) return nullptr;
  unsigned char* user = header + kHeaderBytes;
  if (!AddBlock(reinterpret_cast<uintptr_t>(user) ^ kHideMask, 0, size)) {
    free(header);
    return nullptr;
  }
  auto size32 = static_cast<int32_t>(static_cast<uint32_t>(size));
  memcpy(header, &size32, 4);
  memcpy(header + 4, &kCheckWord0, 4);
  memcpy(header + 8, &kCheckWord1, 4);
  memset(header + 16, 0, 8);
  memcpy(user + size, &kTailWord, 4);
  if (clear) memset(user, 0, size);
  MemoryManager::m_Total += static_cast<int64_t>(size);
  MemoryManager::m_InUse += static_cast<int64_t>(size);
  MemoryManager::m_StandardCount += 1;
  MemoryManager::m_StandardSize = static_cast<int32_t>(static_cast<uint32_t>(MemoryManager::m_StandardSize) +
                                                       static_cast<uint32_t>(size));
  return user;
}

// Stops the program when the words around a live system block are damaged.
void CheckSystemBlock(const unsigned char* user, size_t size) {
  const unsigned char* header = user - kHeaderBytes;
  if (ReadWord(header + 4) != kCheckWord0 || ReadWord(header + 8) != kCheckWord1 ||
      ReadWord(header) != static_cast<uint32_t>(size) || ReadWord(user + size) != kTailWord) {
    MemoryFatal("Memory block %p of %zu bytes is damaged: its check words were overwritten (buffer overrun?)\n",
                static_cast<const void*>(user), size);
  }
}

void SystemFree(BlockEntry* entry) {
  auto* user = static_cast<unsigned char*>(Unhide(entry->key));
  size_t size = entry->size;
  CheckSystemBlock(user, size);
  RemoveBlock(entry);
  MemoryManager::m_Total -= static_cast<int64_t>(size);
  MemoryManager::m_InUse -= static_cast<int64_t>(size);
  MemoryManager::m_StandardCount -= 1;
  MemoryManager::m_StandardSize = static_cast<int32_t>(static_cast<uint32_t>(MemoryManager::m_StandardSize) -
                                                       static_cast<uint32_t>(size));
  // Clear the check words so a stale copy of the header is never taken for a block.
  memset(user - kHeaderBytes + 4, 0, 8);
  free(user - kHeaderBytes);
}

// ---- buckets ----------------------------------------------------------------

constexpr size_t kPageHeaderBytes = 16;
constexpr uint8_t kPageFill = 0x78;
// Links in free blocks are stored XOR this mask; together with the mark in
// the second word of blocks of 16 bytes or more, a block on the free list is
// recognised cheaply when it is freed again.
constexpr uintptr_t kLinkMask = 0xD3A7'5C1E'92B4'6F00ull;
constexpr uintptr_t kFreeMark = 0xF4EE'B10C'F4EE'B10Cull;
constexpr uintptr_t kTopBits = 0xFFFF'0000'0000'0000ull;
constexpr uintptr_t kUsedWord = 0x7878'7878'7878'7878ull;

struct PageHeader {
  PageHeader* next;
  BucketCore* owner;
};

CBucket<8, 131072, true> g_bucket8;
CBucket<16, 262144, true> g_bucket16;
CBucket<32, 262144, true> g_bucket32;
CBucket<64, 524288, true> g_bucket64;
CBucket<128, 524288, true> g_bucket128;
CBucket<256, 1048576, true> g_bucket256;
CBucket<16384, 262144, true> g_bucket16384;

BucketCore* const g_registered[7] = {&g_bucket8,   &g_bucket16,  &g_bucket32,   &g_bucket64,
                                     &g_bucket128, &g_bucket256, &g_bucket16384};

// Class of a request of 0-256 bytes, in steps of 8: index (size + 7) / 8.
constexpr uint8_t kClassOf[33] = {0, 0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4,
                                  5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};

// The global page list: {start, last byte} pairs sorted by start, read as one
// sorted array of addresses.
uintptr_t* g_pages = nullptr;
int32_t g_bucketNumPages = 0;
int32_t g_pageRoom = 0;

bool GrowPageList(int32_t room) {
  auto* grown = static_cast<uintptr_t*>(realloc(g_pages, static_cast<size_t>(room) * 2 * sizeof(uintptr_t)));
  if (!grown) return false;
  g_pages = grown;
  g_pageRoom = room;
  return true;
}

void BucketsInit() {
  if (!g_pages && !GrowPageList(16)) return;
  for (BucketCore* b : g_registered) b->Init();
  g_bucketsReady = true;
}

// The last page found, checked before the search: frees tend to come in runs
// from the same page. Start 1 and span 0 match no address.
uintptr_t g_lastPageStart = 1;
uintptr_t g_lastPageSpan = 0;

// The page of a registered bucket holding the address, or null.
inline PageHeader* FindPage(uintptr_t address) {
  if (address - g_lastPageStart < g_lastPageSpan) return reinterpret_cast<PageHeader*>(g_lastPageStart);
  int32_t count = g_bucketNumPages * 2;
  if (count == 0 || address > g_pages[count - 1]) return nullptr;
  // Branch-free lower bound: the first element at or above the address.
  const uintptr_t* base = g_pages;
  int32_t length = count;
  while (length > 1) {
    int32_t half = length / 2;
    base = base[half - 1] < address ? base + half : base;
    length -= half;
  }
  ptrdiff_t position = (base - g_pages) + (*base < address ? 1 : 0);
  if ((position & 1) == 0) return nullptr;
  g_lastPageStart = g_pages[position - 1];
  g_lastPageSpan = g_pages[position] - g_lastPageStart + 1;
  return reinterpret_cast<PageHeader*>(g_lastPageStart);
}

inline uintptr_t FirstBlock(const void* page, uint32_t blockSize) {
  return (reinterpret_cast<uintptr_t>(page) + kPageHeaderBytes + blockSize) & ~static_cast<uintptr_t>(blockSize - 1);
}

// True when the address starts one of the page's blocks.
inline bool IsBlockOf(const PageHeader* page, uintptr_t address, uint32_t blockSize, uint32_t blocksPerPage) {
  uintptr_t first = FirstBlock(page, blockSize);
  return (address & (blockSize - 1)) == 0 && address >= first &&
         address < first + static_cast<uintptr_t>(blockSize) * blocksPerPage;
}

}  // namespace

// Access to a bucket's private lists for the allocator's own routines.
struct BucketAccess {
  static bool HasFree(const BucketCore* b) { return b->m_freeList != nullptr; }

  static void Push(BucketCore* b, void* block) {
    auto* words = static_cast<uintptr_t*>(block);
    words[0] = reinterpret_cast<uintptr_t>(b->m_freeList) ^ kLinkMask;
    if (b->m_blockSize >= 16) words[1] = kFreeMark;
    b->m_freeList = block;
  }

  static void* Pop(BucketCore* b) {
    auto* words = static_cast<uintptr_t*>(b->m_freeList);
    b->m_freeList = reinterpret_cast<void*>(words[0] ^ kLinkMask);
    words[0] = kUsedWord;
    --b->m_free;
    ++b->m_used;
    return words;
  }

  static bool OnFreeList(const BucketCore* b, const void* block) {
    for (const void* p = b->m_freeList; p; p = reinterpret_cast<void*>(*static_cast<const uintptr_t*>(p) ^ kLinkMask))
      if (p == block) return true;
    return false;
  }

  // Cheap test first (the words a free block holds), the walk only on a match.
  static bool LooksFree(const BucketCore* b, const void* block) {
    const auto* words = static_cast<const uintptr_t*>(block);
    uintptr_t link = words[0] ^ kLinkMask;
    if ((link & (kTopBits | (b->m_blockSize - 1))) != 0) return false;
    if (b->m_blockSize >= 16 && words[1] != kFreeMark) return false;
    return OnFreeList(b, block);
  }

  static void Release(BucketCore* b, void* block) {
    if (__builtin_expect(LooksFree(b, block), 0))
      MemoryFatal("Freeing a block that is already free: %p (%u-byte bucket)\n", block, b->m_blockSize);
    Push(b, block);
    ++b->m_free;
    --b->m_used;
  }

  static bool IsBlock(const BucketCore* b, const PageHeader* page, uintptr_t address) {
    return IsBlockOf(page, address, b->m_blockSize, b->m_blocksPerPage);
  }

  // The page holding the address among the bucket's own pages, or null.
  static PageHeader* OwnPage(const BucketCore* b, uintptr_t address) {
    for (auto* page = static_cast<PageHeader*>(b->m_pages); page; page = page->next) {
      auto start = reinterpret_cast<uintptr_t>(page);
      if (address > start && address < start + kPageHeaderBytes + b->m_pageSize + b->m_blockSize) return page;
    }
    return nullptr;
  }
};

void BucketCore::Init() {
  m_pages = nullptr;
  m_freeList = nullptr;
  m_used = 0;
  m_free = 0;
}

bool BucketCore::AddPage() {
  size_t bytes = kPageHeaderBytes + m_pageSize + m_blockSize;
  if (m_registered && g_bucketNumPages + 1 >= g_pageRoom && !GrowPageList(g_pageRoom + g_pageRoom / 2)) return false;
  auto* page = static_cast<PageHeader*>(malloc(bytes));
  if (!page) return false;
  memset(reinterpret_cast<unsigned char*>(page) + kPageHeaderBytes, kPageFill, bytes - kPageHeaderBytes);
  page->next = static_cast<PageHeader*>(m_pages);
  page->owner = this;
  m_pages = page;
  if (m_registered) {
    auto start = reinterpret_cast<uintptr_t>(page);
    int32_t at = 0;
    while (at < g_bucketNumPages && g_pages[at * 2] < start) ++at;
    memmove(g_pages + (at + 1) * 2, g_pages + at * 2, static_cast<size_t>(g_bucketNumPages - at) * 2 * sizeof(uintptr_t));
    g_pages[at * 2] = start;
    g_pages[at * 2 + 1] = start + bytes - 1;
    ++g_bucketNumPages;
  }
  uintptr_t first = FirstBlock(page, m_blockSize);
  for (uint32_t i = 0; i < m_blocksPerPage; ++i)
    BucketAccess::Push(this, reinterpret_cast<void*>(first + static_cast<uintptr_t>(i) * m_blockSize));
  m_free += static_cast<int32_t>(m_blocksPerPage);
  return true;
}

void* BucketCore::Alloc() {
  if (!m_freeList && !AddPage()) return nullptr;
  return BucketAccess::Pop(this);
}

bool BucketCore::Free(void* block) {
  if (!block) return false;
  if (!m_registered) {
    auto address = reinterpret_cast<uintptr_t>(block);
    PageHeader* page = BucketAccess::OwnPage(this, address);
    if (!page || !IsBlockOf(page, address, m_blockSize, m_blocksPerPage)) return false;
  }
  BucketAccess::Release(this, block);
  return true;
}

bool BucketCore::Check() {
  for (const void* p = m_freeList; p; p = reinterpret_cast<void*>(*static_cast<const uintptr_t*>(p) ^ kLinkMask)) {
    if (!BucketAccess::OwnPage(this, reinterpret_cast<uintptr_t>(p)))
      MemoryFatal("Bucket of %u-byte blocks: free block %p lies outside its pages\n", m_blockSize, p);
  }
  return true;
}

void bucketCheck(bool) {
  Locked lock;
  if (!g_bucketsReady) return;
  for (BucketCore* b : g_registered) b->Check();
}

namespace {

// A bucket block for sizes that fit a class, or null (the caller then makes a
// system block). Called under the lock.
inline void* bucketAlloc(size_t size, bool clear) {
  if (__builtin_expect(!g_bucketsReady, 0)) {
    if (!g_bucketsShouldInit) return nullptr;
    BucketsInit();
    if (!g_bucketsReady) return nullptr;
  }
  BucketCore* bucket;
  if (size <= 256)
    bucket = g_registered[kClassOf[(size + 7) >> 3]];
  else if (size == 16384)
    bucket = &g_bucket16384;
  else
    return nullptr;
  void* block = __builtin_expect(BucketAccess::HasFree(bucket), 1) ? BucketAccess::Pop(bucket) : bucket->Alloc();
  if (block && clear) memset(block, 0, bucket->GetSize());
  return block;
}

// What an address handed to Free, ReAlloc or IsAllocated turned out to be.
struct Found {
  BucketCore* bucket = nullptr;  // a block of a registered bucket
  BlockEntry* entry = nullptr;   // a system block or an aligned address
  bool insidePage = false;       // inside a registered page, but no block start
};

Found Identify(const void* address) {
  Found found;
  auto a = reinterpret_cast<uintptr_t>(address);
  if (PageHeader* page = FindPage(a)) {
    if (BucketAccess::IsBlock(page->owner, page, a))
      found.bucket = page->owner;
    else
      found.insidePage = true;
    return found;
  }
  found.entry = FindBlock(address);
  return found;
}

void FreeLocked(void* address);

// The usable bytes of an identified block: the class size of a bucket block,
// the requested size of a system block, what lies past an aligned address.
size_t UsableSize(const Found& found, const void* address) {
  if (found.bucket) return found.bucket->GetSize();
  if (found.entry->base == 0) return found.entry->size;
  void* base = Unhide(found.entry->base);
  size_t distance = static_cast<size_t>(static_cast<const unsigned char*>(address) - static_cast<unsigned char*>(base));
  return UsableSize(Identify(base), base) - distance;
}

// Everything but a bucket block: system blocks, aligned addresses, misuse.
__attribute__((noinline)) void FreeOther(void* address, bool insidePage) {
  BlockEntry* entry = insidePage ? nullptr : FindBlock(address);
  if (!entry)
    MemoryFatal("Why are we freeing a block that we didn't alloc (or that was freed already)?! %p\n", address);
  if (entry->base != 0) {
    void* base = Unhide(entry->base);
    RemoveBlock(entry);
    FreeLocked(base);
    return;
  }
  SystemFree(entry);
}

void FreeLocked(void* address) {
  auto a = reinterpret_cast<uintptr_t>(address);
  PageHeader* page = FindPage(a);
  if (__builtin_expect(page != nullptr, 1)) {
    BucketCore* bucket = page->owner;
    if (__builtin_expect(BucketAccess::IsBlock(bucket, page, a), 1)) {
      BucketAccess::Release(bucket, address);
      return;
    }
  }
  FreeOther(address, page != nullptr);
}

}  // namespace

void MemoryManager::Init() {
  MakeLock();
  Locked lock;
  g_bucketsShouldInit = true;
}

void MemoryManager::Quit() {}
void MemoryManager::CheckMemory() {}
void MemoryManager::DisplayMemoryError() {}

void* MemoryManager::Alloc(size_t size, const char* file, int line, bool clear) {
  return size == 0 ? nullptr : _Alloc(size, file, line, clear);
}

void* MemoryManager::AllocOrThrow(size_t size, const char* file, int line, bool clear) {
  void* block = Alloc(size, file, line, clear);
  if (!block && size > 0) throw std::bad_alloc();
  return block;
}

void* MemoryManager::ReAllocOrThrow(void* address, size_t size, const char* file, int line) {
  void* block = ReAlloc(address, size, file, line);
  if (!block && size > 0) throw std::bad_alloc();
  return block;
}

void* MemoryManager::_Alloc(size_t size, const char*, int, bool clear) {
  Locked lock;
  void* block = bucketAlloc(size, clear);
  return block ? block : SystemAlloc(size, clear);
}

void MemoryManager::Free(void* address) {
  if (!address) return;
  Locked lock;
  FreeLocked(address);
}

void* MemoryManager::ReAlloc(void* address, size_t size, const char* file, int line) {
  if (!address) return Alloc(size, file, line, true);
  Locked lock;
  Found found = Identify(address);
  if (!found.bucket && !found.entry) MemoryFatal("Why are we reallocing a block that we didn't alloc?!\n");
  if (found.bucket && BucketAccess::LooksFree(found.bucket, address))
    MemoryFatal("Reallocing a block that was freed already: %p\n", address);
  if (found.entry && found.entry->base == 0) CheckSystemBlock(static_cast<unsigned char*>(address), found.entry->size);
  size_t oldSize = UsableSize(found, address);
  if (oldSize >= size) return address;
  void* grown = _Alloc(size, file, line, false);
  if (!grown) return nullptr;
  // Zero everything past the old contents, up to the new block's own size.
  Found fresh = Identify(grown);
  size_t newSize = UsableSize(fresh, grown);
  memcpy(grown, address, oldSize);
  memset(static_cast<unsigned char*>(grown) + oldSize, 0, newSize - oldSize);
  FreeLocked(address);
  return grown;
}

void MemoryManager::OutOfMemory(size_t size, const char* file, int line) {
  MemoryFatal("Out of memory: a table at %s:%d could not grow to %zu bytes\n", file ? file : "?", line, size);
}

bool MemoryManager::IsAllocated(const void* address) {
  if (!address) return false;
  Locked lock;
  Found found = Identify(address);
  if (found.bucket) return !BucketAccess::LooksFree(found.bucket, address);
  return found.entry != nullptr;
}

void* MemoryManager::AllocAligned(size_t size, size_t alignment, const char* file, int line, bool clear) {
  if (size == 0 || alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment > 0x40000000u ||
      size > SIZE_MAX - alignment)
    return nullptr;
  Locked lock;
  auto* block = static_cast<unsigned char*>(_Alloc(size + alignment - 1, file, line, false));
  if (!block) return nullptr;
  auto start = reinterpret_cast<uintptr_t>(block);
  auto* aligned = reinterpret_cast<unsigned char*>((start + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1));
  if (aligned != block) {
    // Bucket blocks are aligned to their class size, so only system blocks
    // get here, and their distance is at least 16 bytes.
    uint32_t distance = static_cast<uint32_t>(aligned - block) | 0x80000000u;
    memcpy(aligned - 4, &distance, 4);
    if (!AddBlock(Hide(aligned), Hide(block), 0)) {
      FreeLocked(block);
      return nullptr;
    }
  }
  if (clear) memset(aligned, 0, size);
  return aligned;
}

void MemoryManager::DumpMemory(const char*) {
  rel_csol->Output("Total memory used = %d(0x%08lx) bytes\n", static_cast<int>(m_Total), static_cast<long>(m_Total));
}

void* MemoryManager::GetStackTrace() { return nullptr; }

void Memory_Tick() {
  Locked lock;
  ++g_frameCounter;
}

int64_t Memory_FrameCounter() {
  Locked lock;
  return g_frameCounter;
}

void memLogPushContext(const char*) {}
void memLogPopContext() {}
void memLogEvent(const char*, ...) {}
