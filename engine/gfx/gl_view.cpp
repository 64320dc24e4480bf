// gl_view.cpp -- the GL view: context through the window layer, render
// size, splash loading and proportional drawing, and the frame bracket with
// the vertical-blank wait before presenting.
#include "engine/gfx/gl_view.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/data/load_save.h"
#include "engine/data/save_paths.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/device_state.h"
#include "engine/image/image_png.h"
#include "engine/platform/gl_functions.h"
#include "engine/platform/window_system.h"

// Owns the window's GL context from GLView_Create to GLView_Destroy and brackets each frame drawn
// into framebuffer 0. A changed render size or GLView_RequireClear raises s_requiresClear, which
// the next GLView_BeginRender uses up. GLView_BeginRender measures the drawable, clears when asked
// and can draw the splash with a small program of its own. GLView_EndRender waits for GL to
// finish, then for the vertical blank through the hook, and swaps. Both do nothing while s_context
// is false, so GLView_Create has to succeed first.
int g_SyncInterval = 1;
bool g_ForceSleepTiming = false;
GLViewHooks g_GLViewHooks;

bool g_fFlip = false;
bool g_Sync = true;
int g_DisplayWidth = 0;
int g_DisplayHeight = 0;
int g_ClientWidth = 0;
int g_ClientHeight = 0;
void (*g_pGLViewBeforePresent)(int, int) = nullptr;

namespace {

bool s_context = false;
bool s_requiresClear = true;
double s_renderW = 0, s_renderH = 0;
int s_renderChanges = 0;
GLViewSplash s_splash = {0, 0, 0};

// The splash program, built once.
GLuint s_program = 0;
GLint s_aPosition = -1, s_aTexcoord = -1, s_uSampler = -1;

// Positions arrive already in clip space, as GLView_SplashCorners gives them, so no matrix is
// applied.
const char* kVertex =
    "#version 120\n"
    "attribute vec2 i_vPosition;\n"
    "attribute vec2 i_vTexcoord;\n"
    "varying vec2 o_vTexcoord;\n"
    "void main() { gl_Position = vec4(i_vPosition, 0.0, 1.0); o_vTexcoord = i_vTexcoord; }\n";
const char* kFragment =
    "#version 120\n"
    "varying vec2 o_vTexcoord;\n"
    "uniform sampler2D s_TexSampler;\n"
    "void main() { gl_FragColor = texture2D(s_TexSampler, o_vTexcoord); }\n";

// Returns a shader the caller must delete, or 0 after a failed compile, whose shader is deleted
// here.
GLuint Compile(GLenum kind, const char* source) {
  GLuint s = g_GL.CreateShader(kind);
  g_GL.ShaderSource(s, 1, &source, nullptr);
  g_GL.CompileShader(s);
  GLint ok = 0;
  g_GL.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    g_GL.DeleteShader(s);
    return 0;
  }
  return s;
}

// Only success is remembered, in s_program; after a failure the next splash draw tries the whole
// build again.
bool BuildSplashProgram() {
  if (s_program) return true;
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertex);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragment);
  GLuint p = g_GL.CreateProgram();
  if (vs) g_GL.AttachShader(p, vs);
  if (fs) g_GL.AttachShader(p, fs);
  g_GL.LinkProgram(p);
  GLint ok = 0;
  g_GL.GetProgramiv(p, GL_LINK_STATUS, &ok);
  // GL keeps an attached shader alive until its program goes, so the names can be given up right
  // after linking.
  if (vs) g_GL.DeleteShader(vs);
  if (fs) g_GL.DeleteShader(fs);
  if (!ok || !vs || !fs) {
    g_GL.DeleteProgram(p);
    return false;
  }
  s_program = p;
  s_aPosition = g_GL.GetAttribLocation(p, "i_vPosition");
  s_aTexcoord = g_GL.GetAttribLocation(p, "i_vTexcoord");
  s_uSampler = g_GL.GetUniformLocation(p, "s_TexSampler");
  return true;
}

void MeasureDevice() {
  int w = 0, h = 0;
  g_WindowSystem.getDrawableSize(&w, &h);
  g_DeviceWidth = g_ClientWidth = w;
  g_DeviceHeight = g_ClientHeight = h;
}

void DrawSplash(int viewW, int viewH) {
  // The texture is tested before the program, so nothing is compiled until there is a splash to
  // draw.
  if (!s_splash.texture || viewW <= 0 || viewH <= 0 || !BuildSplashProgram()) return;
  float c[4];
  GLView_SplashCorners(viewW, viewH, s_splash.width, s_splash.height, c);
  // Interleaved position and texture coordinate, one strip of four.
  const float v[16] = {c[0], c[1], 0, 0, c[2], c[1], 1, 0, c[0], c[3], 0, 1, c[2], c[3], 1, 1};
  g_GL.UseProgram(s_program);
  g_GL.ActiveTexture(GL_TEXTURE0);
  g_GL.BindTexture(GL_TEXTURE_2D, s_splash.texture);
  g_GL.Uniform1i(s_uSampler, 0);
  // The vertices are read from the local array; with a buffer bound, GL would take the pointers
  // below as offsets into it.
  g_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
  g_GL.EnableVertexAttribArray(static_cast<GLuint>(s_aPosition));
  g_GL.EnableVertexAttribArray(static_cast<GLuint>(s_aTexcoord));
  // Each vertex is four floats, 16 bytes: position first, then the texture coordinate two floats
  // in.
  g_GL.VertexAttribPointer(static_cast<GLuint>(s_aPosition), 2, GL_FLOAT, GL_FALSE, 16, v);
  g_GL.VertexAttribPointer(static_cast<GLuint>(s_aTexcoord), 2, GL_FLOAT, GL_FALSE, 16, v + 2);
  g_GL.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  g_GL.DisableVertexAttribArray(static_cast<GLuint>(s_aPosition));
  g_GL.DisableVertexAttribArray(static_cast<GLuint>(s_aTexcoord));
  g_GL.UseProgram(0);
}

// The texture can only be deleted while the context lives; the record is reset either way, so
// width and height never outlast the texture.
void FreeSplash() {
  if (s_splash.texture && s_context) {
    g_GL.BindTexture(GL_TEXTURE_2D, 0);
    g_GL.DeleteTextures(1, &s_splash.texture);
  }
  s_splash = {0, 0, 0};
}

// The splash shipped beside the program, when there is one.
void LoadShippedSplash() {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::path(GetExeName()).parent_path() / kGLViewSplashFile;
  if (std::filesystem::is_regular_file(path, ec) && !GLView_SetSplashFile(path.c_str()))
    dbg_csol->Output("The splash %s could not be read\n", path.c_str());
}

}  // namespace

bool GLView_Create(int width, int height) {
  if (s_context) return true;
  GLView_SetRenderSize(width, height);  // no context yet: only logs
  if (!g_WindowSystem.create(width, height)) return false;
  // Must be set before the calls below: without it GLView_SetRenderSize only logs and
  // GLView_SetSplashFile refuses.
  s_context = true;
  s_requiresClear = true;
  WindowRect screen{};
  if (g_WindowSystem.screenBounds(0, &screen)) {
    g_DisplayWidth = screen.w;
    g_DisplayHeight = screen.h;
  }
  GLView_SetRenderSize(width, height);
  LoadShippedSplash();
  return true;
}

// GL objects go before the window, while their context still exists. Zeroing the render size makes
// the next GLView_Create count its size as a change, even when it is the same one.
void GLView_Destroy() {
  FreeSplash();
  if (s_program && s_context) g_GL.DeleteProgram(s_program);
  s_program = 0;
  if (s_context) g_WindowSystem.destroy();
  s_context = false;
  s_renderW = s_renderH = 0;
  s_requiresClear = true;
}

bool GLView_HasContext() { return s_context; }

void GLView_SetRenderSize(double width, double height) {
  if (!s_context) {
    dbg_csol->Output("Nil context detected\n");
    return;
  }
  // A repeated size costs nothing: no clear, no new measurement and no step of the change counter.
  if (width == s_renderW && height == s_renderH) return;
  s_requiresClear = true;
  s_renderW = width;
  s_renderH = height;
  ++s_renderChanges;
  MeasureDevice();
  dbg_csol->Output("!!!!########  rendersize=(%f,%f) - displayWidthHeight(%d,%d)\n", width, height, g_DisplayWidth,
                   g_DisplayHeight);
}

void GLView_GetRenderSize(double* width, double* height) {
  *width = s_renderW;
  *height = s_renderH;
}

int GLView_RenderSizeChanges() { return s_renderChanges; }

void GLView_RequireClear() { s_requiresClear = true; }

void GLView_BeginRender(bool splash) {
  if (!s_context) return;
  // Measured every frame, so the viewport follows the drawable even when the render size stays the
  // same.
  MeasureDevice();
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, 0);
  g_GL.Viewport(0, 0, g_DeviceWidth, g_DeviceHeight);
  g_GL.Scissor(0, 0, g_DeviceWidth, g_DeviceHeight);
  // glClear obeys the depth mask, the scissor test and the colour mask, so all three are opened up
  // before clearing. Only the colour mask is put back to what the caller had.
  g_GL.DepthMask(GL_TRUE);
  g_GL.Disable(GL_SCISSOR_TEST);
  g_GL.ClearColor(0, 0, 0, 1);
  g_GL.ClearDepth(1);
  GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
  g_GL.GetBooleanv(GL_COLOR_WRITEMASK, mask);
  g_GL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (s_requiresClear) {
    s_requiresClear = false;
    g_GL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // The splash frame clears every time, because a proportionally drawn image can leave bars at two
  // sides that would keep old pixels.
  if (splash) {
    g_GL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    g_GL.Disable(GL_DEPTH_TEST);
    g_GL.Disable(GL_BLEND);
    DrawSplash(g_DeviceWidth, g_DeviceHeight);
  }
  g_GL.ColorMask(mask[0], mask[1], mask[2], mask[3]);
  // Scissor, blending and depth test are switched on for the frame's drawing, whatever their state
  // was before the call.
  g_GL.Enable(GL_SCISSOR_TEST);
  g_GL.Enable(GL_BLEND);
  g_GL.Enable(GL_DEPTH_TEST);
}

void GLView_EndRender(bool flipped) {
  if (!s_context) return;
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, 0);
  g_GL.DrawBuffer(GL_BACK);
  if (flipped) {
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    g_GL.GetBooleanv(GL_COLOR_WRITEMASK, mask);
    g_GL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    int w = 0, h = 0;
    g_WindowSystem.getDrawableSize(&w, &h);
    g_GL.Viewport(0, 0, w, h);
    g_GL.Scissor(0, 0, w, h);
    g_GL.Disable(GL_SCISSOR_TEST);
    g_GL.ClearColor(0, 0, 0, 1);
    g_GL.ClearDepth(1);
    g_GL.ColorMask(mask[0], mask[1], mask[2], mask[3]);
  }
  // Blocks until GL has carried out the frame's commands, so Graphics::FrameDrawn is called when
  // the drawing is really complete.
  g_GL.Finish();
  Graphics::FrameDrawn();
  // The wait is skipped when pacing is by sleeping or when the shell has set no hook.
  if (!g_ForceSleepTiming && g_GLViewHooks.waitForVBlank) g_GLViewHooks.waitForVBlank(g_SyncInterval);
  // Has to come before the swap, after which the back buffer's contents are no longer defined.
  if (g_pGLViewBeforePresent) g_pGLViewBeforePresent(g_DeviceWidth, g_DeviceHeight);
  g_WindowSystem.swap();
}

void GLView_SetWaitForVBlank(bool on) {
  if (!g_WindowSystem.setSwapInterval(on ? 1 : 0)) dbg_csol->Output("The swap interval could not be set\n");
}

extern "C" void _setWaitForVBlank(bool on) { GLView_SetWaitForVBlank(on); }

// Without a context it returns false and leaves the splash as it is. Otherwise the old splash is
// freed before the file is read, so a missing or undecodable file leaves none.
bool GLView_SetSplashFile(const char* path) {
  if (!s_context) return false;
  FreeSplash();
  int length = 0;
  unsigned char* bytes = LoadSave::_ReadFile(path, &length);
  if (!bytes) return false;
  int w = 0, h = 0;
  unsigned char* pixels = ReadPNGFile(bytes, length, &w, &h, true);
  bool ok = pixels != nullptr && w > 0 && h > 0;
  if (ok) {
    g_GL.GenTextures(1, &s_splash.texture);
    g_GL.BindTexture(GL_TEXTURE_2D, s_splash.texture);
    g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The default minifying filter needs mipmaps; with the single level uploaded here the texture
    // would be incomplete and not sample the image.
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    s_splash.width = w;
    s_splash.height = h;
  }
  // The pixels belong to the PNG reader and are released here, after TexImage2D has copied them;
  // this runs when decoding failed too.
  FreePNGFile();
  MEM_FREE(bytes);
  return ok;
}

const GLViewSplash& GLView_Splash() { return s_splash; }

// Fits the image by comparing aspect ratios and shrinking one axis. A view of 1600 x 900 (1.78)
// with an image of 800 x 600 (1.33) gives b / a = 0.75, so the corners are (-0.75, 1, 0.75, -1). A
// relatively wider image keeps the full width and shrinks top and bottom instead. When any size is
// zero or negative, the corners of the whole view are returned.
void GLView_SplashCorners(int viewW, int viewH, int imageW, int imageH, float out[4]) {
  out[0] = -1;
  out[1] = 1;
  out[2] = 1;
  out[3] = -1;
  if (viewW <= 0 || viewH <= 0 || imageW <= 0 || imageH <= 0) return;
  double a = static_cast<double>(viewW) / viewH;
  double b = static_cast<double>(imageW) / imageH;
  if (b > a) {
    out[1] = static_cast<float>(a / b);
    out[3] = -out[1];
  } else if (b < a) {
    out[2] = static_cast<float>(b / a);
    out[0] = -out[2];
  }
}

// Presents nothing itself: it only raises g_fFlip, and the result is always true.
bool Graphics::Flip() {
  g_fFlip = true;
  return true;
}
