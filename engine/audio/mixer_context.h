// mixer_context.h -- taking the current context's lock "ALC": every AL call
// and every mixed block hold it from start to end.
#pragma once

#include "engine/audio/mixer_types.h"

// Locks and answers the current context, or null (nothing locked) without one.
ALCcontext_struct* Mixer_LockCurrent();
void Mixer_Unlock(ALCcontext_struct* context);
// Stores a code as the context's last error; answers the code replaced.
ALenum alSetError(ALCcontext_struct* context, ALenum code);
void ALCInit();

// The current context, locked for the guard's lifetime.
class ContextLock {
 public:
  ContextLock() : m_ctx(Mixer_LockCurrent()) {}
  ~ContextLock() { Mixer_Unlock(m_ctx); }
  ContextLock(const ContextLock&) = delete;
  ContextLock& operator=(const ContextLock&) = delete;
  explicit operator bool() const { return m_ctx != nullptr; }
  ALCcontext_struct* operator->() const { return m_ctx; }
  ALCcontext_struct& operator*() const { return *m_ctx; }
  ALCcontext_struct* get() const { return m_ctx; }

 private:
  ALCcontext_struct* m_ctx;
};
