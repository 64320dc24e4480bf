// layer_pool.h -- ObjectPool: a free list of reusable layers, elements or tile
// slabs; taking from an empty pool grows it (doubling), items are only freed
// by Clear (the layer manager's Close) or the pool's destructor.
#pragma once

#include <new>

#include "engine/core/memory_manager.h"

template <class T>
class ObjectPool {
 public:
  ~ObjectPool() { Clear(); }

  // Empties the pool (freeing what it holds) and fills it with n fresh items.
  void Reset(int n) {
    Clear();
    m_growSize = n;
    Grow();
  }

  T* GetFromPool() {
    if (!m_head) Grow();
    T* item = m_head;
    m_head = static_cast<T*>(item->m_pNext);
    if (m_head) m_head->m_pPrev = nullptr;
    else m_tail = nullptr;
    --m_count;
    item->m_pNext = nullptr;
    item->m_pPrev = nullptr;
    return item;
  }

  // Resets the item to its pool values and puts it at the head.
  void ReturnToPool(T* item) {
    item->~T();
    new (item) T();
    item->m_pNext = m_head;
    if (m_head) m_head->m_pPrev = item;
    else m_tail = item;
    m_head = item;
    ++m_count;
  }

  // Frees every item on the free list.
  void Clear() {
    while (m_head) {
      T* next = static_cast<T*>(m_head->m_pNext);
      m_head->~T();
      MEM_FREE(m_head);
      m_head = next;
    }
    m_tail = nullptr;
    m_count = 0;
  }

  int Count() const { return m_count; }

 private:
  void Grow() {
    if (m_growSize < 1) m_growSize = 1;
    for (int i = 0; i < m_growSize; ++i) {
      T* item = new (MEM_ALLOC(sizeof(T))) T();
      item->m_pNext = m_head;
      if (m_head) m_head->m_pPrev = item;
      else m_tail = item;
      m_head = item;
      ++m_count;
    }
    m_growSize *= 2;
  }

  T* m_head = nullptr;
  T* m_tail = nullptr;
  int m_count = 0;
  int m_growSize = 1;
};
