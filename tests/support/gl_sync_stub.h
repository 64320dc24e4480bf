// gl_sync_stub.h -- stands in for the driver's fences while installed, so a
// test says whether the driver is still drawing what it was handed instead
// of racing its threads; counts the fences made and those not yet deleted.
// The entry points are put back after, once the batch has let go of every
// fence of the stub's.
#pragma once

#include <cstdint>

#include "engine/gfx/batch.h"
#include "engine/platform/gl_functions.h"

namespace gltest {

class SyncStub {
 public:
  SyncStub() : fence_(g_GL.FenceSync), wait_(g_GL.ClientWaitSync), delete_(g_GL.DeleteSync) {
    s_made = 0;
    s_live = 0;
    s_drawing = false;
    g_GL.FenceSync = &Fence;
    g_GL.ClientWaitSync = &Wait;
    g_GL.DeleteSync = &Delete;
  }
  ~SyncStub() {
    Graphics::ResetVBuffers();
    g_GL.FenceSync = fence_;
    g_GL.ClientWaitSync = wait_;
    g_GL.DeleteSync = delete_;
  }
  SyncStub(const SyncStub&) = delete;
  SyncStub& operator=(const SyncStub&) = delete;

  // Whether the driver is still drawing the work before every fence made.
  void SetDrawing(bool drawing) { s_drawing = drawing; }
  int Made() const { return s_made; }
  int Live() const { return s_live; }

 private:
  static GLsync APIENTRY Fence(GLenum, GLbitfield) {
    ++s_live;
    return reinterpret_cast<GLsync>(static_cast<uintptr_t>(++s_made));
  }
  static GLenum APIENTRY Wait(GLsync, GLbitfield, GLuint64) {
    return s_drawing ? GL_TIMEOUT_EXPIRED : GL_ALREADY_SIGNALED;
  }
  static void APIENTRY Delete(GLsync) { --s_live; }

  static inline int s_made = 0;
  static inline int s_live = 0;
  static inline bool s_drawing = false;
  decltype(GLFunctions::FenceSync) fence_;
  decltype(GLFunctions::ClientWaitSync) wait_;
  decltype(GLFunctions::DeleteSync) delete_;
};

}  // namespace gltest
