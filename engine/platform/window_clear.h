// window_clear.h -- a clear of the whole window kept waiting until something
// needs the window's pixels.
//
// A frame clears the window, then copies the application surface over all
// of it: a software renderer spends a whole pass over the colour and the
// depth buffer on a clear nobody sees. So a whole clear of the window may
// wait. The entry points that touch the window through g_GL (draws, clears,
// reads, blits) do what waits first; a blit that replaces the whole colour
// drops the colour part and leaves depth and stencil waiting; presenting
// does the colour part. The wrappers are put into g_GL when it is loaded
// and pass everything on unchanged while nothing waits.
#pragma once

#include <GL/gl.h>

// Puts the wrappers into g_GL and forgets any clear that was waiting in an
// earlier context. Part of making the GL context (GLContext_Create, after
// GL_LoadFunctions): each new context loads a new g_GL to wrap, so this is
// not module wiring and stays out of start-up's wiring list.
void WindowClear_WrapDriver();
// Forgets the context's entry points and what waited (the context is gone).
void WindowClear_Forget();

// Keeps a clear of the whole window waiting: bits of GL_COLOR_BUFFER_BIT,
// GL_DEPTH_BUFFER_BIT and GL_STENCIL_BUFFER_BIT, with full write masks, to
// the given colour, depth 1 and the given stencil value. Only where the
// window is the framebuffer drawn into; false (nothing kept) otherwise,
// and the caller clears. What waits already is merged: the later values win.
bool WindowClear_Defer(GLbitfield bits, const GLfloat colour[4], GLint stencil);

// The buffers whose clear still waits (0 when none).
GLbitfield WindowClear_Waiting();
// How many waiting clears of the colour have been made since the context
// was made: the ones a copy replaced are not among them.
int WindowClear_ColourClearsMade();

// Does the waiting clear of the given buffers now, whatever is bound.
void WindowClear_Resolve(GLbitfield bits);

// The write that follows replaces the whole colour of the window (a copy
// the caller has checked covers every pixel, with nothing on the way): the
// colour's waiting clear is dropped. With a colour write mask that leaves
// out a channel, the clear is done instead.
void WindowClear_ReplaceColour();

// Before the back buffer is presented: the colour must be there.
inline void WindowClear_BeforePresent() { WindowClear_Resolve(GL_COLOR_BUFFER_BIT); }
