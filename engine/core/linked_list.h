// linked_list.h -- SLinkedList<T>: the doubly linked list of element pointers
// used for the instance lists of objects; it never owns its elements.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/memory_manager.h"

template <typename T>
class SLinkedList {
 public:
  struct Node {
    Node* m_pNext;
    Node* m_pPrev;
    T* m_pObj;
  };

  SLinkedList() = default;
  ~SLinkedList() { Clear(); }
  SLinkedList(const SLinkedList&) = delete;
  SLinkedList& operator=(const SLinkedList&) = delete;

  int32_t Count() const { return m_Count; }

  // Appends a node for element at the tail.
  Node* Add(T* element) {
    auto* node = static_cast<Node*>(MEM_ALLOC(sizeof(Node)));
    if (!node) {
      fputs("Out of memory: linked list node\n", stderr);
      abort();
    }
    node->m_pNext = nullptr;
    node->m_pPrev = m_pLast;
    node->m_pObj = element;
    if (m_pLast)
      m_pLast->m_pNext = node;
    else
      m_pFirst = node;
    m_pLast = node;
    ++m_Count;
    return node;
  }

  // The first node holding element, or null.
  Node* FindNode(const T* element) const {
    for (Node* n = m_pFirst; n; n = n->m_pNext)
      if (n->m_pObj == element) return n;
    return nullptr;
  }

  // Removes the first node holding element; true when there was one.
  bool Remove(const T* element) {
    Node* n = FindNode(element);
    if (!n) return false;
    RemoveNode(n);
    return true;
  }

  // Unlinks and frees a node of this list.
  void RemoveNode(Node* n) {
    if (n->m_pPrev)
      n->m_pPrev->m_pNext = n->m_pNext;
    else
      m_pFirst = n->m_pNext;
    if (n->m_pNext)
      n->m_pNext->m_pPrev = n->m_pPrev;
    else
      m_pLast = n->m_pPrev;
    MEM_FREE(n);
    --m_Count;
  }

  // Frees every node; the elements stay alive.
  void Clear() {
    for (Node* n = m_pFirst; n;) {
      Node* next = n->m_pNext;
      MEM_FREE(n);
      n = next;
    }
    m_pFirst = m_pLast = nullptr;
    m_Count = 0;
  }

  Node* m_pFirst = nullptr;
  Node* m_pLast = nullptr;
  int32_t m_Count = 0;
};
