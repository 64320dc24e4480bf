// memory_bucket.h -- CBucket: equal blocks carved from large pages and kept
// on a free list; the memory manager's size classes are registered buckets,
// pools of their own (value cells, interpreter stacks) are unregistered ones.
#pragma once

#include <cstddef>
#include <cstdint>

// The working of every bucket; the block and page sizes are fixed when the
// bucket is made. Not locked: the memory manager's buckets are used under
// its lock, a pool of its own is used by one thread.
class BucketCore {
 public:
  // Empties the lists and the counts (pages already made are kept alive
  // only through the page list, never freed).
  void Init();
  size_t GetSize() const { return m_blockSize; }
  // A block from the free list, adding a page when it is empty; null when
  // the system refuses a new page.
  void* Alloc();
  // Gives a block back. An unregistered bucket first checks that the block
  // lies in one of its pages and answers false otherwise. Freeing a block
  // twice stops the program.
  bool Free(void* block);
  // Walks the free list and stops the program when a free block lies in
  // none of the bucket's pages.
  bool Check();
  // Makes a page and puts all its blocks on the free list; false when the
  // system allocator fails.
  bool AddPage();

  int32_t m_used = 0;  // blocks handed out
  int32_t m_free = 0;  // blocks on the free list

 protected:
  constexpr BucketCore(uint32_t blockSize, uint32_t pageSize, uint32_t blocksPerPage, bool registered)
      : m_blockSize(blockSize), m_pageSize(pageSize), m_blocksPerPage(blocksPerPage), m_registered(registered) {}

 private:
  friend class MemoryManager;
  friend struct BucketAccess;

  void* m_pages = nullptr;     // newest page first
  void* m_freeList = nullptr;  // head block
  uint32_t m_blockSize;
  uint32_t m_pageSize;
  uint32_t m_blocksPerPage;
  bool m_registered;
};

// A bucket of Block-byte blocks on pages of Page bytes (plus one block and a
// 16-byte page header); a registered bucket enters its pages into the
// memory manager's page list so that MemoryManager::Free finds them.
template <uint32_t Block, uint32_t Page, bool Registered>
class CBucket : public BucketCore {
  static_assert((Block & (Block - 1)) == 0 && Block >= 8, "blocks are powers of two of at least 8 bytes");
  static_assert(Page % Block == 0, "a page holds whole blocks");

 public:
  // Large blocks leave the last slot of a page unused.
  static constexpr uint32_t kBlocksPerPage = Block > 4096 ? Page / Block - 1 : Page / Block;
  constexpr CBucket() : BucketCore(Block, Page, kBlocksPerPage, Registered) {}
};

// Runs Check over the memory manager's seven registered buckets.
void bucketCheck(bool flag);
