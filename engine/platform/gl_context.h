// gl_context.h -- makes an OpenGL 2.1 context (hidden or offscreen window)
// and fills the entry-point table from it.
#pragma once

// Opens the video subsystem, a hidden window of the given size with a
// double-buffered OpenGL 2.1 context, makes it current and loads g_GL.
// Headless runs use the offscreen video driver (SDL_VIDEODRIVER=offscreen).
// mayTakeTheScreen: the window may later take its screen's size (the
// game's window: full screen, a resize), and draws all of it then under
// every driver.
bool GLContext_Create(int width, int height, bool visible, bool mayTakeTheScreen = false);
void GLContext_Destroy();
bool GLContext_IsCurrent();
// Size of the drawable (the default framebuffer) in pixels.
void GLContext_GetDrawableSize(int* width, int* height);
// Presents the back buffer.
void GLContext_Swap();
// The window of the context (an SDL_Window), null when none is open.
void* GLContext_Window();
// The rendering context itself (an SDL_GLContext), null when none is open.
void* GLContext_Handle();
// Makes the context current again where another window's drawing (a
// renderer of its own) may have made another one current; nothing when
// none is open.
void GLContext_MakeCurrent();
