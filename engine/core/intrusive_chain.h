// intrusive_chain.h -- the link steps of a chain whose elements carry their
// own m_pPrev and m_pNext (a room's instances and layers, a layer's
// elements): put an element at either end or before another, and take it
// out, keeping the chain's ends and count.
#pragma once

#include <cstdint>

template <typename T>
void Chain_PushFront(T*& first, T*& last, int32_t& count, T* element) {
  element->m_pPrev = nullptr;
  element->m_pNext = first;
  if (first) first->m_pPrev = element;
  else last = element;
  first = element;
  ++count;
}

template <typename T>
void Chain_PushBack(T*& first, T*& last, int32_t& count, T* element) {
  element->m_pNext = nullptr;
  element->m_pPrev = last;
  if (last) last->m_pNext = element;
  else first = element;
  last = element;
  ++count;
}

// Puts an element right before at, or at the back when at is null.
template <typename T>
void Chain_InsertBefore(T*& first, T*& last, int32_t& count, T* element, T* at) {
  if (!at) {
    Chain_PushBack(first, last, count, element);
    return;
  }
  element->m_pNext = at;
  element->m_pPrev = at->m_pPrev;
  if (at->m_pPrev) at->m_pPrev->m_pNext = element;
  else first = element;
  at->m_pPrev = element;
  ++count;
}

// Takes an element of the chain out; its links are cleared.
template <typename T>
void Chain_Unlink(T*& first, T*& last, int32_t& count, T* element) {
  if (element->m_pPrev) element->m_pPrev->m_pNext = element->m_pNext;
  else first = element->m_pNext;
  if (element->m_pNext) element->m_pNext->m_pPrev = element->m_pPrev;
  else last = element->m_pPrev;
  element->m_pNext = element->m_pPrev = nullptr;
  --count;
}
