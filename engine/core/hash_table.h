// hash_table.h -- Hash<T>: the chained hash table of the object registry and
// the instance id table; int keys, buckets chosen by key AND mask.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/memory_manager.h"

// Power-of-two array of (head, tail) buckets; each bucket a doubly linked
// chain of nodes in the order they were inserted. The table never owns the
// values it holds.
template <typename T>
class Hash {
 public:
  struct Node {
    Node* m_pPrev;
    Node* m_pNext;
    int32_t m_ID;
    T* m_pObj;
  };
  // The head node's key and value are kept in the bucket too: a look-up of
  // the head (nearly every one, with keys spread over the buckets) reads
  // them there without following the pointer to the node.
  struct Bucket {
    Node* m_pFirst;
    Node* m_pLast;
    int32_t m_firstKey;
    T* m_firstValue;
  };

  // numBuckets must be a power of two.
  explicit Hash(int32_t numBuckets) : m_HashingMask(numBuckets - 1), m_Count(0) {
    m_pHashingTable = static_cast<Bucket*>(MEM_ALLOC_CLEAR(sizeof(Bucket) * size_t(numBuckets)));
    if (!m_pHashingTable) OutOfMemory();
  }
  ~Hash() {
    Clear();
    MEM_FREE(m_pHashingTable);
  }
  Hash(const Hash&) = delete;
  Hash& operator=(const Hash&) = delete;

  int32_t Count() const { return m_Count; }

  // Appends a node for (key, value) at the tail of key's bucket. Keys are not
  // checked for repeats: a second node under a key stands behind the first.
  Node* Insert(int32_t key, T* value) {
    auto* node = static_cast<Node*>(MEM_ALLOC(sizeof(Node)));
    if (!node) OutOfMemory();
    Bucket& b = m_pHashingTable[key & m_HashingMask];
    node->m_pPrev = b.m_pLast;
    node->m_pNext = nullptr;
    node->m_ID = key;
    node->m_pObj = value;
    if (b.m_pLast) {
      b.m_pLast->m_pNext = node;
    } else {
      b.m_pFirst = node;
      b.m_firstKey = key;
      b.m_firstValue = value;
    }
    b.m_pLast = node;
    ++m_Count;
    return node;
  }

  // The first node under key, or null.
  Node* FindNode(int32_t key) const {
    for (Node* n = m_pHashingTable[key & m_HashingMask].m_pFirst; n; n = n->m_pNext)
      if (n->m_ID == key) return n;
    return nullptr;
  }

  // The value of the first node under key, or null.
  T* Find(int32_t key) const {
    const Bucket& b = m_pHashingTable[key & m_HashingMask];
    if (!b.m_pFirst) return nullptr;
    if (b.m_firstKey == key) return b.m_firstValue;
    for (Node* n = b.m_pFirst->m_pNext; n; n = n->m_pNext)
      if (n->m_ID == key) return n->m_pObj;
    return nullptr;
  }

  // Removes the first node under key (the value is left alone); true when
  // there was one.
  bool Delete(int32_t key) {
    Node* n = FindNode(key);
    if (!n) return false;
    DeleteNode(n);
    return true;
  }

  // Unlinks and frees a node of this table.
  void DeleteNode(Node* n) {
    Bucket& b = m_pHashingTable[n->m_ID & m_HashingMask];
    if (n->m_pPrev) {
      n->m_pPrev->m_pNext = n->m_pNext;
    } else {
      b.m_pFirst = n->m_pNext;
      if (b.m_pFirst) {
        b.m_firstKey = b.m_pFirst->m_ID;
        b.m_firstValue = b.m_pFirst->m_pObj;
      }
    }
    if (n->m_pNext)
      n->m_pNext->m_pPrev = n->m_pPrev;
    else
      b.m_pLast = n->m_pPrev;
    MEM_FREE(n);
    --m_Count;
  }

  // Frees every node; the values are left alone.
  void Clear() {
    for (int32_t i = 0; i <= m_HashingMask; ++i) {
      Bucket& b = m_pHashingTable[i];
      for (Node* n = b.m_pFirst; n;) {
        Node* next = n->m_pNext;
        MEM_FREE(n);
        n = next;
      }
      b.m_pFirst = b.m_pLast = nullptr;
    }
    m_Count = 0;
  }

  // Iteration in table order: bucket 0 upwards, each bucket head to tail.
  // Take Next(node) before deleting node.
  Node* First() const { return FirstFrom(0); }
  Node* Next(const Node* n) const {
    return n->m_pNext ? n->m_pNext : FirstFrom((n->m_ID & m_HashingMask) + 1);
  }

  Bucket* m_pHashingTable;
  int32_t m_HashingMask;
  int32_t m_Count;

 private:
  Node* FirstFrom(int32_t bucket) const {
    for (int32_t i = bucket; i <= m_HashingMask; ++i)
      if (m_pHashingTable[i].m_pFirst) return m_pHashingTable[i].m_pFirst;
    return nullptr;
  }
  [[noreturn]] static void OutOfMemory() {
    fputs("Out of memory: hash table\n", stderr);
    abort();
  }
};
