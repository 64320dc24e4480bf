// gl_view.h -- the game's drawing surface in the main window: the one GL
// context, the render size in device pixels, the splash image, and the
// bracket of every frame (begin: bind the window, clear when needed; end:
// wait for the vertical blank and present).
#pragma once

#include <cstdint>

// Frame pacing of the presenter, set by the frame loop and the display
// built-ins.
extern int g_SyncInterval;       // vertical blanks the presenter waits for
extern bool g_ForceSleepTiming;  // pace by sleeping, never by the vertical blank

// What the view needs of the shell above it; null does nothing. The shell
// fills it at start-up:
//   waitForVBlank: the display link's wait for count vertical blanks
struct GLViewHooks {
  void (*waitForVBlank)(int count) = nullptr;
};
extern GLViewHooks g_GLViewHooks;

constexpr const char* kGLViewSplashFile = "splash.png";

struct GLViewSplash {
  int32_t width;
  int32_t height;
  uint32_t texture;  // GL texture name, 0 when none
};

extern bool g_fFlip;        // the frame was finished this tick
extern bool g_Sync;         // vertical-blank waiting wanted
extern int g_DisplayWidth;  // main screen size
extern int g_DisplayHeight;
extern int g_ClientWidth;   // drawable size in device pixels
extern int g_ClientHeight;

// Called by the end of a frame just before the back buffer is presented
// (tests read the frame there); null normally.
extern void (*g_pGLViewBeforePresent)(int width, int height);

// Makes the main window with its GL context at the given size in points;
// the render size follows, the next frame clears, and the splash shipped
// beside the program (kGLViewSplashFile in the program's folder) is loaded
// when it is there.
bool GLView_Create(int width, int height);
void GLView_Destroy();
bool GLView_HasContext();

// Stores a changed render size: the next frame clears and the device size
// is measured again. Without a context it only logs.
void GLView_SetRenderSize(double width, double height);
void GLView_GetRenderSize(double* width, double* height);
// The number of times a changed render size was taken (a new primary target).
int GLView_RenderSizeChanges();

void GLView_BeginRender(bool splash);
void GLView_EndRender(bool flipped);
void GLView_RequireClear();
// The swap interval becomes 1 or 0.
void GLView_SetWaitForVBlank(bool on);
extern "C" void _setWaitForVBlank(bool on);

// Replaces the splash by the PNG file at the path; false when it cannot be
// read or decoded (no splash then).
bool GLView_SetSplashFile(const char* path);
const GLViewSplash& GLView_Splash();
// The clip-space corners of the splash drawn proportionally in a view of the
// given size: (left, top, right, bottom) with the image centred.
void GLView_SplashCorners(int viewW, int viewH, int imageW, int imageH, float out[4]);

namespace Graphics {
// Marks the frame as finished; the end of the tick presents it.
bool Flip();
}  // namespace Graphics
