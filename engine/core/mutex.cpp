// mutex.cpp -- making and destroying the engine's recursive mutex.
#include "engine/core/mutex.h"

void Mutex::Init(const char*) {
  if (m_made) return;
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&m_mutex, &attr);
  pthread_mutexattr_destroy(&attr);
  m_made = true;
}

Mutex::~Mutex() {
  if (m_made) pthread_mutex_destroy(&m_mutex);
}
