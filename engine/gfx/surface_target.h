// surface_target.h -- redirecting drawing into surfaces: the script-level
// surface stack (targets, view port and view area saved per set) and below
// it the render-buffer stack of bound framebuffers and colour attachments.
#pragma once

struct Texture;

constexpr int kSurfaceStackSize = 512;
constexpr int kSurfaceFrameSize = 14;
constexpr int kSurfaceStackLimit = 496;  // a frame is pushed only while StackSP <= this (36 frames)
constexpr int kRenderBufferFrames = 100;
constexpr int g_defaultFramebuffer = -1;

extern int currenttargets[4];  // surface ids of the colour targets, -1 none
extern int SurfaceStack[kSurfaceStackSize];
extern int StackSP;
extern int g_CurrFBOWidth, g_CurrFBOHeight;
extern int g_maxColAttachments;
extern int g_defaultDrawBuffer;

// What the surface stack needs of the room drawing and the sprites, which
// are built later; the defaults stand in for them.
struct RoomDrawHooks {
  // Sets the default camera to the view (second-generation data); null: the
  // plain view area of the device.
  void (*updateDefaultCamera)(float x, float y, float w, float h, float angle) = nullptr;
  // True while the GUI passes are drawn; then SetGuiView restores the view.
  bool (*inGUIZone)() = nullptr;
  void (*setGuiView)() = nullptr;
  // The sprite cull switch the stack saves and restores (null: a local one).
  bool* ignoreCull = nullptr;
};
extern RoomDrawHooks g_RoomDrawHooks;

// True when the texture is a colour target of the frame being drawn
// (binding it as a source is refused then).
bool SurfaceTarget_IsCurrent(const Texture* texture);
// While a surface is the target: its size and its texture's storage size
// (the surface clear rule reads them); false otherwise.
bool SurfaceTarget_Size(int* width, int* height, int* textureWidth, int* textureHeight);

// surface_set_target / surface_set_target_ext and surface_reset_target.
bool QXOSL_surface_set_target_ext(int slot, int id);
bool QXOSL_surface_reset_target();

namespace Graphics {
bool SaveRenderTarget();
bool RestoreRenderTarget();
bool SetRenderTarget(int slot, Texture* texture);
}  // namespace Graphics

bool pushRenderBufferStack();
void popRenderBufferStack();
int renderBufferStackTop();
void bindFBO(int framebuffer, int width, int height);
void DBG_BindFramebuffer(int framebuffer, const char* file, int line);
#define DBG_BIND_FRAMEBUFFER(fb) DBG_BindFramebuffer((fb), __FILE__, __LINE__)
// Logs a pending OpenGL error under label.
void GLError(const char* label);
