// hash_map.h -- CHashMap: the engine's open-addressing hash map (robin-hood
// placement, backward-shift deletion) over one memory-manager block.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "engine/core/memory_manager.h"
#include "engine/core/murmur_hash.h"

// Hash of a key before masking. Keys are int, text (char const*) or object
// pointers; an object pointer hashes by its address.
template <typename K>
inline uint32_t CHashMapCalculateHash(K key) {
  static_assert(std::is_pointer_v<K>, "CHashMap keys are int, char const* or object pointers");
  return uint32_t(reinterpret_cast<uintptr_t>(key) >> 8) + 1;
}
template <>
inline uint32_t CHashMapCalculateHash<int>(int key) {
  return uint32_t(key) + 1;
}
template <>
inline uint32_t CHashMapCalculateHash<const char*>(const char* key) {
  return MurmurHash3_Text(key);
}

template <typename K>
inline bool CHashMapCompareKeys(K a, K b) {
  return a == b;
}
template <>
inline bool CHashMapCompareKeys<const char*>(const char* a, const char* b) {
  return strcmp(a, b) == 0;
}

// The hash kept in an element: the top bit cleared. A stored hash of 0 marks
// an empty bucket, so a key whose masked hash is 0 (int key -1, or a rare
// text) is kept under 1 instead of vanishing into an "empty" bucket.
template <typename K>
inline uint32_t CHashMapStoredHash(K key) {
  const uint32_t h = CHashMapCalculateHash<K>(key) & 0x7FFFFFFFu;
  return h + (h == 0);
}

// Without its block a map cannot hold anything; the program stops.
[[noreturn]] inline void CHashMapOutOfMemory() {
  fputs("Out of memory: hash map block\n", stderr);
  abort();
}

// Map from K to V with 2^I buckets at first. Text keys are kept as the
// caller's pointers: the text must outlive its entry.
template <typename K, typename V, int I>
class CHashMap {
  static_assert(std::is_trivially_copyable_v<K> && std::is_trivially_copyable_v<V>,
                "elements live in raw, zero-filled memory");

 public:
  struct Element {
    K k;
    V v;
    uint32_t hash;  // 0: empty bucket
  };

  CHashMap() { Allocate(int32_t(1) << I); }
  ~CHashMap() { MEM_FREE(m_elements); }
  CHashMap(const CHashMap&) = delete;
  CHashMap& operator=(const CHashMap&) = delete;

  // Adds key, or replaces the key and value of its entry.
  void Insert(K key, V value) {
    if (m_numUsed > m_growThreshold) Grow();
    ++m_numUsed;
    Place(key, value, CHashMapStoredHash(key));
  }

  // The element holding key, or null.
  Element* Find(K key) const {
    const uint32_t h = CHashMapStoredHash(key);
    uint32_t i = h & uint32_t(m_curMask);
    for (int32_t distance = 0;; ++distance) {
      Element& e = m_elements[i];
      if (e.hash == 0) return nullptr;
      if (e.hash == h && CHashMapCompareKeys<K>(e.k, key)) return &e;
      // Robin-hood order: an entry sitting closer to its home than we have
      // walked means the key would have been placed before it.
      if (distance > Displacement(i, e.hash)) return nullptr;
      i = (i + 1) & uint32_t(m_curMask);
    }
  }

  // Removes key's entry when present; true when one was removed.
  bool DeleteCheckKey(K key) {
    Element* found = Find(key);
    if (!found) return false;
    uint32_t i = uint32_t(found - m_elements);
    for (;;) {
      const uint32_t next = (i + 1) & uint32_t(m_curMask);
      const Element& n = m_elements[next];
      if (n.hash == 0 || Displacement(next, n.hash) == 0) break;
      m_elements[i] = n;
      i = next;
    }
    m_elements[i] = Element{};
    --m_numUsed;
    return true;
  }

  // Removes key's entry when present. Keys are compared too: two keys with
  // the same stored hash never stand in for each other.
  void Delete(K key) { DeleteCheckKey(key); }

  // Doubles the bucket count and places every entry again.
  void Grow() {
    Element* old = m_elements;
    const int32_t oldSize = m_curSize;
    Allocate(oldSize * 2);
    for (int32_t i = 0; i < oldSize; ++i) {
      // The stored hash is the hash the key computes to; no need to rehash.
      if (old[i].hash > 0) {
        ++m_numUsed;
        Place(old[i].k, old[i].v, old[i].hash);
      }
    }
    MEM_FREE(old);
  }

  // Visits the entries in bucket order. The visitor must not insert or delete.
  template <typename F>
  void ForEach(F&& visit) const {
    int32_t seen = 0;
    for (int32_t i = 0; i < m_curSize && seen < m_numUsed; ++i) {
      if (m_elements[i].hash > 0) {
        ++seen;
        visit(m_elements[i]);
      }
    }
  }

  // How far the entry with stored hash h in bucket i sits from its home bucket.
  int32_t Displacement(uint32_t i, uint32_t h) const {
    return int32_t((i + uint32_t(m_curSize) - (h & uint32_t(m_curMask))) & uint32_t(m_curMask));
  }

  int32_t m_curSize;
  int32_t m_numUsed;
  int32_t m_curMask;
  int32_t m_growThreshold;
  Element* m_elements;

 private:
  void Allocate(int32_t size) {
    m_curSize = size;
    m_numUsed = 0;
    m_curMask = size - 1;
    m_growThreshold = int32_t(float(size) * 0.6f);
    m_elements = static_cast<Element*>(MEM_ALLOC_CLEAR(size_t(size) * sizeof(Element)));
    if (!m_elements) CHashMapOutOfMemory();
  }

  // Robin-hood placement of an entry whose used count is already counted.
  void Place(K key, V value, uint32_t h) {
    uint32_t i = h & uint32_t(m_curMask);
    int32_t distance = 0;
    for (;;) {
      Element& e = m_elements[i];
      if (e.hash == 0) {
        e.k = key;
        e.v = value;
        e.hash = h;
        return;
      }
      const int32_t occupant = Displacement(i, e.hash);
      if (occupant < distance) {
        // The occupant is richer (closer to home): it yields the bucket and
        // is carried on instead.
        std::swap(key, e.k);
        std::swap(value, e.v);
        std::swap(h, e.hash);
        distance = occupant;
      } else if (e.hash == h && occupant == distance && CHashMapCompareKeys<K>(e.k, key)) {
        e.k = key;
        e.v = value;
        --m_numUsed;
        return;
      }
      i = (i + 1) & uint32_t(m_curMask);
      ++distance;
    }
  }
};
