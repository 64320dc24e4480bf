// surface_target.cpp -- the surface stack and the render-buffer stack: which
// surfaces drawing goes to, which framebuffer and attachments are bound, and
// what view port and view area come back when a target is reset.
#include "engine/gfx/surface_target.h"

#include <cstring>

#include "engine/core/console.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/drawn_tiles.h"
#include "engine/gfx/gfx_error.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/platform/gl_functions.h"

int currenttargets[4] = {-1, -1, -1, -1};
int SurfaceStack[kSurfaceStackSize] = {};
int StackSP = 0;
int g_CurrFBOWidth = 0, g_CurrFBOHeight = 0;
int g_maxColAttachments = 1;
int g_defaultDrawBuffer = GL_BACK;
RoomDrawHooks g_RoomDrawHooks;

namespace {
// One render-buffer frame: framebuffer, the GL textures attached at colour
// slots 0-3 (slot 0 is never recorded, 0 none), and its size.
struct RenderBufferFrame {
  int framebuffer;
  int colour[4];
  int width, height;
};

RenderBufferFrame s_frames[kRenderBufferFrames];
int s_top = 0;
bool s_ready = false;
bool s_localIgnoreCull = false;

bool* IgnoreCull() { return g_RoomDrawHooks.ignoreCull != nullptr ? g_RoomDrawHooks.ignoreCull : &s_localIgnoreCull; }

bool IsCurrentTarget(const Texture* t) {
  if (t == nullptr) return false;
  for (int id : currenttargets) {
    if (id < 0) continue;
    RSurface* s = GR_Surface_Get(id);
    if (s != nullptr && GR_Texture_Get_Surface(s->texture) == t) return true;
  }
  return false;
}

// While a surface is the target, its size and its texture's storage size.
bool TargetSize(int* w, int* h, int* tw, int* th) {
  if (g_RenderTargetActive >= 0) return false;
  RSurface* s = GR_Surface_Get(currenttargets[0]);
  Texture* t = s != nullptr ? GR_Texture_Get_Surface(s->texture) : nullptr;
  if (t == nullptr) return false;
  *w = s->width;
  *h = s->height;
  *tw = t->width;
  *th = t->height;
  return true;
}

// The stack is set up on first use, when the device size is known.
void EnsureStack() {
  if (s_ready) return;
  s_ready = true;
  for (RenderBufferFrame& f : s_frames) f = {0, {0, 0, 0, 0}, -1, -1};
  s_top = 0;
  s_frames[0] = {0, {0, 0, 0, 0}, g_DeviceWidth, g_DeviceHeight};
  g_CurrFBOWidth = g_DeviceWidth;
  g_CurrFBOHeight = g_DeviceHeight;
  g_CurrentFramebuffer = 0;
  if (g_GL.GetIntegerv != nullptr) {
    GLint n = 1, buffer = GL_BACK;
    g_GL.GetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &n);
    g_maxColAttachments = n < 1 ? 1 : (n > 4 ? 4 : n);
    g_GL.GetIntegerv(GL_DRAW_BUFFER, &buffer);
    g_defaultDrawBuffer = buffer;
  }
}

void UpdateActiveDrawBuffers() {
  const RenderBufferFrame& f = s_frames[s_top];
  if (g_GL.DrawBuffer == nullptr) return;
  if (f.framebuffer == 0) {
    g_GL.DrawBuffer(static_cast<GLenum>(g_defaultDrawBuffer));
    return;
  }
  GLenum buffers[4] = {GL_COLOR_ATTACHMENT0, 0, 0, 0};
  int n = 1;
  for (int s = 1; s < g_maxColAttachments; ++s)
    if (f.colour[s] != 0) buffers[n++] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(s);
  g_GL.DrawBuffers(n, buffers);
}

// Detaches colour slot s of a frame, when it holds a texture.
void DetachSlot(RenderBufferFrame& f, int s) {
  if (f.colour[s] == 0) return;
  g_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(s), GL_TEXTURE_2D, 0, 0);
  Graphics::DrawnTiles_DetachedAsExtra(f.colour[s]);
  f.colour[s] = 0;
}

// Detaches the colour slots 1 and up recorded in the top frame.
void DetachExtraSlots() {
  RenderBufferFrame& f = s_frames[s_top];
  if (f.framebuffer == 0) return;
  for (int s = 1; s < g_maxColAttachments; ++s) DetachSlot(f, s);
}

// A frame whose set found its surface already the main target pushed no
// render buffer: its reset gives the colour slots 1-3 back what the frame
// saved and leaves the main target bound.
void RestoreExtraSlots(const int* saved) {
  RenderBufferFrame& f = s_frames[s_top];
  for (int s = 1; s < 4; ++s) {
    if (currenttargets[s] == saved[s]) continue;
    RSurface* surface = saved[s] >= 0 ? GR_Surface_Get(saved[s]) : nullptr;
    Texture* texture = surface != nullptr ? GR_Texture_Get_Surface(surface->texture) : nullptr;
    if (texture == nullptr || !Graphics::SetRenderTarget(s, texture)) {
      if (f.framebuffer != 0 && s < g_maxColAttachments) DetachSlot(f, s);
    }
  }
  UpdateActiveDrawBuffers();
}

// View port and view area (or the default camera) of a saved frame.
void RestoreView(const int* frame) {
  GR_D3D_Set_View_Port(frame[0], frame[1], frame[2], frame[3]);
  float area[5];
  std::memcpy(area, frame + 4, sizeof(area));
  if (g_isVireo && g_RoomDrawHooks.updateDefaultCamera != nullptr)
    g_RoomDrawHooks.updateDefaultCamera(area[0], area[1], area[2], area[3], area[4]);
  else
    GR_D3D_Set_View_Area(area[0], area[1], area[2], area[3], area[4]);
}
}  // namespace

// Both answer false until the stack is first set up.
bool SurfaceTarget_IsCurrent(const Texture* texture) { return s_ready && IsCurrentTarget(texture); }
bool SurfaceTarget_Size(int* width, int* height, int* textureWidth, int* textureHeight) {
  return s_ready && TargetSize(width, height, textureWidth, textureHeight);
}

void DBG_BindFramebuffer(int framebuffer, const char* file, int line) {
  if (framebuffer == -1) {
    // -1 names no framebuffer; binding it would only raise a GL error.
    dbg_csol->Output("File: %s\n, Line: %d\n\n", file, line);
    return;
  }
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
}

void GLError(const char* label) {
  if (g_GL.GetError == nullptr) return;
  GLenum e = g_GL.GetError();
  if (e != GL_NO_ERROR) dbg_csol->Output("OpenGL Error: %s  -  0x%04X\n", label, e);
}

bool pushRenderBufferStack() {
  EnsureStack();
  if (s_top >= kRenderBufferFrames - 1) return false;
  s_frames[s_top + 1] = s_frames[s_top];
  ++s_top;
  return true;
}

void popRenderBufferStack() {
  EnsureStack();
  if (s_top > 0) --s_top;
}

int renderBufferStackTop() {
  EnsureStack();
  return s_top;
}

void bindFBO(int framebuffer, int width, int height) {
  EnsureStack();
  DetachExtraSlots();
  DBG_BIND_FRAMEBUFFER(framebuffer);
  RenderBufferFrame& f = s_frames[s_top];
  f.framebuffer = framebuffer;
  f.width = width;
  f.height = height;
  g_CurrentFramebuffer = static_cast<unsigned>(framebuffer);
  g_CurrFBOWidth = width;
  g_CurrFBOHeight = height;
  UpdateActiveDrawBuffers();
}

namespace Graphics {

bool SaveRenderTarget() {
  EnsureStack();
  GLint viewport[4];
  if (g_GL.GetIntegerv != nullptr) g_GL.GetIntegerv(GL_VIEWPORT, viewport);
  return pushRenderBufferStack();
}

bool RestoreRenderTarget() {
  EnsureStack();
  Flush();
  if (s_top == 0) return false;
  DetachExtraSlots();
  const RenderBufferFrame& below = s_frames[s_top - 1];
  DBG_BIND_FRAMEBUFFER(below.framebuffer);
  g_CurrentFramebuffer = static_cast<unsigned>(below.framebuffer);
  g_CurrFBOWidth = below.width;
  g_CurrFBOHeight = below.height;
  --s_top;
  UpdateActiveDrawBuffers();
  // The window is the target again once the frame now on top draws to the
  // window's framebuffer (frame 0, and the one the GL view pushes per frame).
  if (s_frames[s_top].framebuffer == 0) g_RenderTargetActive = 1;
  return true;
}

bool SetRenderTarget(int slot, Texture* texture) {
  EnsureStack();
  Flush();
  if (slot < 0 || slot >= g_maxColAttachments || texture == nullptr) return false;
  PrefetchTexture(texture);
  if (slot == 0) {
    if (texture->framebuffer <= 0) return false;
    bindFBO(texture->framebuffer, texture->width, texture->height);
    g_RenderTargetActive = -1;
    return true;
  }
  RenderBufferFrame& f = s_frames[s_top];
  // Extra colour targets need a surface's framebuffer to attach to.
  if (f.framebuffer == 0 || f.framebuffer == g_defaultFramebuffer || texture->glTexture <= 0) return false;
  g_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(slot), GL_TEXTURE_2D,
                            static_cast<GLuint>(texture->glTexture), 0);
  texture->content = TC_UNKNOWN;  // drawing writes into it from now on
  if (f.colour[slot] != 0) DrawnTiles_DetachedAsExtra(f.colour[slot]);
  DrawnTiles_AttachedAsExtra(texture);
  f.colour[slot] = texture->glTexture;
  UpdateActiveDrawBuffers();
  return true;
}

}  // namespace Graphics

bool QXOSL_surface_set_target_ext(int slot, int id) {
  if (slot < 0 || slot > 3) return false;
  if (id != currenttargets[slot]) {
    if (!g_GraphicsInitialised) return false;
    Graphics::Flush();
  }
  RSurface* s = GR_Surface_Get(id);
  Texture* texture = s != nullptr ? GR_Texture_Get_Surface(s->texture) : nullptr;
  if (texture == nullptr) return false;
  if (StackSP > kSurfaceStackLimit) return false;  // full: refused without a message
  EnsureStack();
  if (slot != 0) {
    if (id == currenttargets[slot]) return true;
    if (!Graphics::SetRenderTarget(slot, texture)) return false;
    currenttargets[slot] = id;
    return true;
  }
  int* frame = SurfaceStack + StackSP;
  frame[0] = g_ViewPortX;
  frame[1] = g_ViewPortY;
  frame[2] = g_ViewPortW;
  frame[3] = g_ViewPortH;
  const float area[5] = {g_ViewAreaX, g_ViewAreaY, g_ViewAreaW, g_ViewAreaH, g_ViewAreaA};
  std::memcpy(frame + 4, area, sizeof(area));
  frame[9] = *IgnoreCull() ? 1 : 0;
  for (int i = 0; i < 4; ++i) frame[10 + i] = currenttargets[i];
  StackSP += kSurfaceFrameSize;
  if (id == currenttargets[0]) return true;
  // A target that could not be set takes its frame off again: a script that
  // checks the result and skips the reset leaves the stack balanced.
  if (!Graphics::SaveRenderTarget()) {
    StackSP -= kSurfaceFrameSize;
    GfxError_Show("surface stack is full - ensure surface_reset_target() is called for each surface_set_target().", false);
    return false;
  }
  if (!Graphics::SetRenderTarget(0, texture)) {
    popRenderBufferStack();
    StackSP -= kSurfaceFrameSize;
    return false;
  }
  GR_D3D_Set_View_Port(0, 0, s->width, s->height);
  if (g_isVireo && g_RoomDrawHooks.updateDefaultCamera != nullptr)
    g_RoomDrawHooks.updateDefaultCamera(0, 0, static_cast<float>(s->width), static_cast<float>(s->height), 0);
  else
    GR_D3D_Set_View_Area(0, 0, static_cast<float>(s->width), static_cast<float>(s->height), 0);
  currenttargets[0] = id;
  DirtyRoomExtents();
  return true;
}

bool QXOSL_surface_reset_target() {
  // Nothing was set: the targets stay as they are.
  if (StackSP < kSurfaceFrameSize) return false;
  const int* frame = SurfaceStack + StackSP - kSurfaceFrameSize;
  bool same = true;
  for (int i = 0; i < 4; ++i) same = same && currenttargets[i] == frame[10 + i];
  bool restored = false;
  if (!same) {
    if (!g_GraphicsInitialised) return false;
    Graphics::Flush();
    if (currenttargets[0] == frame[10]) {
      EnsureStack();
      RestoreExtraSlots(frame + 10);
    } else {
      if (!Graphics::RestoreRenderTarget()) return false;
      restored = true;
    }
  }
  for (int i = 0; i < 4; ++i) currenttargets[i] = frame[10 + i];
  *IgnoreCull() = frame[9] != 0;
  StackSP -= kSurfaceFrameSize;
  if (StackSP == 0 && g_RoomDrawHooks.inGUIZone != nullptr && g_RoomDrawHooks.inGUIZone()) {
    if (g_RoomDrawHooks.setGuiView != nullptr) g_RoomDrawHooks.setGuiView();
    if (restored) DirtyRoomExtents();
  } else if (restored) {
    RestoreView(frame);
    DirtyRoomExtents();
  }
  return true;
}
