// window_clear.cpp -- the waiting clear of the whole window and the g_GL
// wrappers that do it before the window is touched.
#include "engine/platform/window_clear.h"

#include <GL/glext.h>

#include "engine/platform/gl_functions.h"

namespace {

constexpr GLbitfield kAllBuffers = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

// The driver's entry points the wrappers stand in front of.
GLFunctions s_driver;

GLbitfield s_waiting = 0;
int s_colourClearsMade = 0;
GLfloat s_colour[4] = {0, 0, 0, 0};
GLint s_stencil = 0;

// The clear values the context holds, kept as they are set: reading the
// colour back would round it.
GLfloat s_heldColour[4] = {0, 0, 0, 0};
GLdouble s_heldDepth = 1;
GLint s_heldStencil = 0;

// The framebuffer bound for drawing, or for reading (one binding where the
// driver has no blits and so no separate read binding).
GLint Bound(GLenum binding) {
  GLint framebuffer = 0;
  s_driver.GetIntegerv(binding, &framebuffer);
  return framebuffer;
}
bool DrawsIntoWindow() { return Bound(GL_FRAMEBUFFER_BINDING) == 0; }
bool ReadsFromWindow() {
  return Bound(s_driver.BlitFramebuffer != nullptr ? GL_READ_FRAMEBUFFER_BINDING : GL_FRAMEBUFFER_BINDING) == 0;
}

// What waits is made before the window is drawn into (or cleared), or read.
void BeforeDrawing() {
  if (s_waiting != 0 && DrawsIntoWindow()) WindowClear_Resolve(kAllBuffers);
}
void BeforeReading() {
  if (s_waiting != 0 && ReadsFromWindow()) WindowClear_Resolve(kAllBuffers);
}

void APIENTRY ClearColour(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  s_heldColour[0] = r;
  s_heldColour[1] = g;
  s_heldColour[2] = b;
  s_heldColour[3] = a;
  s_driver.ClearColor(r, g, b, a);
}
void APIENTRY ClearDepthValue(GLdouble depth) {
  s_heldDepth = depth;
  s_driver.ClearDepth(depth);
}
void APIENTRY ClearStencilValue(GLint stencil) {
  s_heldStencil = stencil;
  s_driver.ClearStencil(stencil);
}
void APIENTRY Clear(GLbitfield mask) {
  BeforeDrawing();
  s_driver.Clear(mask);
}
void APIENTRY DrawArrays(GLenum mode, GLint first, GLsizei count) {
  BeforeDrawing();
  s_driver.DrawArrays(mode, first, count);
}
void APIENTRY DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  BeforeDrawing();
  s_driver.DrawElements(mode, count, type, indices);
}
void APIENTRY ReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels) {
  BeforeReading();
  s_driver.ReadPixels(x, y, w, h, format, type, pixels);
}
// A blit out of the window needs all of it; one into it needs what it writes
// of the buffers it writes (a copy over the whole colour is announced by
// WindowClear_ReplaceColour before it, and finds nothing waiting there).
void APIENTRY BlitFramebuffer(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1,
                              GLbitfield mask, GLenum filter) {
  if (s_waiting != 0) {
    if (ReadsFromWindow()) WindowClear_Resolve(kAllBuffers);
    else if (DrawsIntoWindow()) WindowClear_Resolve(mask);
  }
  s_driver.BlitFramebuffer(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter);
}

}  // namespace

void WindowClear_WrapDriver() {
  s_driver = g_GL;
  s_waiting = 0;
  s_colourClearsMade = 0;
  s_heldColour[0] = s_heldColour[1] = s_heldColour[2] = s_heldColour[3] = 0;
  s_heldDepth = 1;
  s_heldStencil = 0;
  g_GL.ClearColor = &ClearColour;
  g_GL.ClearDepth = &ClearDepthValue;
  g_GL.ClearStencil = &ClearStencilValue;
  g_GL.Clear = &Clear;
  g_GL.DrawArrays = &DrawArrays;
  g_GL.DrawElements = &DrawElements;
  g_GL.ReadPixels = &ReadPixels;
  if (g_GL.BlitFramebuffer != nullptr) g_GL.BlitFramebuffer = &BlitFramebuffer;
}

void WindowClear_Forget() {
  s_driver = GLFunctions{};
  s_waiting = 0;
}

bool WindowClear_Defer(GLbitfield bits, const GLfloat colour[4], GLint stencil) {
  bits &= kAllBuffers;
  if (bits == 0 || s_driver.Clear == nullptr || !DrawsIntoWindow()) return false;
  if (bits & GL_COLOR_BUFFER_BIT)
    for (int i = 0; i < 4; ++i) s_colour[i] = colour[i];
  if (bits & GL_STENCIL_BUFFER_BIT) s_stencil = stencil;
  s_waiting |= bits;
  return true;
}

GLbitfield WindowClear_Waiting() { return s_waiting; }
int WindowClear_ColourClearsMade() { return s_colourClearsMade; }

void WindowClear_Resolve(GLbitfield bits) {
  bits &= s_waiting;
  if (bits == 0) return;
  s_waiting &= ~bits;
  const GLint bound = Bound(GL_FRAMEBUFFER_BINDING);
  GLboolean scissor = GL_FALSE, depthMask = GL_TRUE, colourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
  GLint stencilMask = ~0;
  s_driver.GetBooleanv(GL_SCISSOR_TEST, &scissor);
  s_driver.GetBooleanv(GL_COLOR_WRITEMASK, colourMask);
  s_driver.GetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  s_driver.GetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
  // A mask of all ones reads back clamped to the largest integer.
  const GLuint stencilBits = stencilMask == 0x7FFFFFFF ? ~0u : static_cast<GLuint>(stencilMask);
  // With blits the draw binding is apart from the read binding, which stays.
  const GLenum target = s_driver.BlitFramebuffer != nullptr ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
  if (bound != 0) s_driver.BindFramebuffer(target, 0);
  if (scissor) s_driver.Disable(GL_SCISSOR_TEST);
  s_driver.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  s_driver.DepthMask(GL_TRUE);
  s_driver.StencilMask(~0u);
  s_driver.ClearColor(s_colour[0], s_colour[1], s_colour[2], s_colour[3]);
  s_driver.ClearDepth(1.0);
  s_driver.ClearStencil(s_stencil);
  s_driver.Clear(bits);
  if (bits & GL_COLOR_BUFFER_BIT) ++s_colourClearsMade;
  s_driver.ClearColor(s_heldColour[0], s_heldColour[1], s_heldColour[2], s_heldColour[3]);
  s_driver.ClearDepth(s_heldDepth);
  s_driver.ClearStencil(s_heldStencil);
  s_driver.StencilMask(stencilBits);
  s_driver.DepthMask(depthMask);
  s_driver.ColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
  if (scissor) s_driver.Enable(GL_SCISSOR_TEST);
  if (bound != 0) s_driver.BindFramebuffer(target, static_cast<GLuint>(bound));
}

void WindowClear_ReplaceColour() {
  if ((s_waiting & GL_COLOR_BUFFER_BIT) == 0 || !DrawsIntoWindow()) return;
  GLboolean mask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
  s_driver.GetBooleanv(GL_COLOR_WRITEMASK, mask);
  if (mask[0] && mask[1] && mask[2] && mask[3]) s_waiting &= ~static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT);
  else WindowClear_Resolve(GL_COLOR_BUFFER_BIT);
}
