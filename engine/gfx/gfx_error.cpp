// gfx_error.cpp -- the renderer's error reporter hook.
#include "engine/gfx/gfx_error.h"

#include "engine/core/error.h"

namespace {
// Sends a reported error to the installed hook, or to Error_Show_Action while the hook is null,
// never to both.
void (*s_hook)(const char*, bool) = nullptr;
}

void GfxError_Show(const char* message, bool fatal) {
  if (s_hook != nullptr) {
    s_hook(message, fatal);
    return;
  }
  Error_Show_Action(message, fatal);
}

void GfxError_SetHook(void (*hook)(const char*, bool)) { s_hook = hook; }
