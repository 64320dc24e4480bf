// gl_context.cpp -- SDL-backed OpenGL context: one window, one context,
// entry points through SDL_GL_GetProcAddress.
#include "engine/platform/gl_context.h"

#include <SDL2/SDL.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>

#include "engine/core/console.h"
#include "engine/platform/gl_functions.h"
#include "engine/platform/window_clear.h"

namespace {
SDL_Window* s_window = nullptr;
SDL_GLContext s_context = nullptr;
bool s_ownsVideo = false;
bool s_libraryPinned = false;

void* LookUp(const char* name) { return SDL_GL_GetProcAddress(name); }

// A software GL driver allocates its command and vertex memory for every
// frame and frees it when the frame is drawn. With the allocator's default
// of handing freed memory at the top of the heap back to the system, every
// frame faults those pages in again (thousands a frame with many sprites):
// freed memory stays with the process up to a fixed bound instead.
void KeepFrameMemory() {
  static bool done = false;
  if (done) return;
  done = true;
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}
// The size the window opens at. The offscreen driver draws into a buffer
// made once, at the size the window opens with; a window that later takes
// its screen's size (full screen, a resize) would draw past that buffer,
// cut, in its lower left corner. That driver's window opens large enough
// for its screen and then takes the size asked for.
void OpeningSize(int* width, int* height) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || strcmp(driver, "offscreen") != 0) return;
  SDL_Rect screen{};
  if (SDL_GetDisplayBounds(0, &screen) != 0) return;
  *width = std::max(*width, screen.w);
  *height = std::max(*height, screen.h);
}
}  // namespace

bool GLContext_Create(int width, int height, bool visible, bool mayTakeTheScreen) {
  if (s_context != nullptr) return true;
  KeepFrameMemory();
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      dbg_csol->Output("Could not start video: %s\n", SDL_GetError());
      return false;
    }
    s_ownsVideo = true;
  }
  // The driver library stays loaded for the whole process: reloading it for
  // every window costs time, and the driver does not free all it allocates.
  if (!s_libraryPinned && SDL_GL_LoadLibrary(nullptr) == 0) s_libraryPinned = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  int openW = width, openH = height;
  if (mayTakeTheScreen) OpeningSize(&openW, &openH);
  s_window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, openW, openH, flags);
  if (s_window == nullptr) {
    dbg_csol->Output("Could not open window: %s\n", SDL_GetError());
    GLContext_Destroy();
    return false;
  }
  if (openW != width || openH != height) SDL_SetWindowSize(s_window, width, height);
  s_context = SDL_GL_CreateContext(s_window);
  if (s_context == nullptr) {
    dbg_csol->Output("Could not create OpenGL context: %s\n", SDL_GetError());
    GLContext_Destroy();
    return false;
  }
  if (!GL_LoadFunctions(&LookUp)) {
    GLContext_Destroy();
    return false;
  }
  // The driver answers an address for any name: the copy between images and
  // the fences are only there when the driver says it has them.
  if (!SDL_GL_ExtensionSupported("GL_ARB_copy_image")) g_GL.CopyImageSubData = nullptr;
  if (!SDL_GL_ExtensionSupported("GL_ARB_sync")) {
    g_GL.FenceSync = nullptr;
    g_GL.ClientWaitSync = nullptr;
    g_GL.DeleteSync = nullptr;
  }
  WindowClear_WrapDriver();
  return true;
}

void GLContext_Destroy() {
  if (s_context != nullptr) SDL_GL_DeleteContext(s_context);
  s_context = nullptr;
  if (s_window != nullptr) SDL_DestroyWindow(s_window);
  s_window = nullptr;
  // The video subsystem stays up with the pinned driver library.
  if (s_ownsVideo && !s_libraryPinned) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s_ownsVideo = false;
  }
  g_GL = GLFunctions{};
  WindowClear_Forget();
}

bool GLContext_IsCurrent() { return s_context != nullptr; }

void GLContext_GetDrawableSize(int* width, int* height) {
  int w = 0, h = 0;
  if (s_window != nullptr) SDL_GL_GetDrawableSize(s_window, &w, &h);
  *width = w;
  *height = h;
}

void GLContext_Swap() {
  WindowClear_BeforePresent();
  if (s_window != nullptr) SDL_GL_SwapWindow(s_window);
}

void* GLContext_Window() { return s_window; }

void* GLContext_Handle() { return s_context; }

void GLContext_MakeCurrent() {
  if (s_window != nullptr && s_context != nullptr) SDL_GL_MakeCurrent(s_window, s_context);
}
