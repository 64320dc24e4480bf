// mutex.h -- the engine's lock: one recursive POSIX mutex; the name given to
// it is only a label for the reader of the code and is not kept.
#pragma once

#include <pthread.h>

class Mutex {
 public:
  explicit Mutex(const char* name = nullptr) { Init(name); }
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  // Makes the recursive mutex (once; a second call does nothing).
  void Init(const char* name);
  // True when locked; the owning thread may lock again, and each Lock needs
  // its Unlock.
  bool Lock() { return pthread_mutex_lock(&m_mutex) == 0; }
  void Unlock() { pthread_mutex_unlock(&m_mutex); }

 private:
  pthread_mutex_t m_mutex;
  bool m_made = false;
};
