// device.cpp -- opening and closing the device, frames, view port and view
// area with the culling rectangle, pixel read-back, fog and lights.
#include "engine/gfx/device.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/profiler.h"
#include "engine/core/timing.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/matrix.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/shader_manager.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/transform.h"
#include "engine/gfx/vertex_buffer.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/gl_functions.h"

// Opens and closes the graphics device, brackets each frame, and keeps the view, fog and light
// settings in globals that other code can read. GR_D3D_Init raises g_GraphicsInitialised and
// GR_D3D_End lowers it; frames, view port changes and pixel reads do nothing while it is down.
// Calls that change the view port or read pixels flush the batched vertices first, so earlier
// drawing lands under the old state. Setting a view area builds the matrices and the room extents,
// and those extents are later carried through the inverse world matrix, on demand, when a dirty
// flag asks for it.
int region_width = 0, region_height = 0;
int g_ViewPortX = 0, g_ViewPortY = 0, g_ViewPortW = 0, g_ViewPortH = 0;
float g_ViewAreaX = 0, g_ViewAreaY = 0, g_ViewAreaW = 0, g_ViewAreaH = 0, g_ViewAreaA = 0;
// Left, top, right, bottom in whole units. The transformed copy below has the same layout and is
// current only while g_transRoomExtentsDirty is false.
int g_roomExtents[4] = {};
int g_transRoomExtents[4] = {};
bool g_transRoomExtentsDirty = true;
bool g_ProjIsOrtho = true;
float g_ProjNear = 1.0f, g_ProjFar = 32000.0f;
// -1 means no white texture exists; the index and the entry pointer are set and cleared together.
int g_SolidWhiteTexture = -1;
TextureTableEntry* g_SolidWhiteTexturePtr = nullptr;

float g_LightAmbient[4] = {0, 0, 0, 1};
float g_LightColour[8][4] = {};
// The fourth component tells the kinds apart: 0 for a direction, 1 for a position.
float g_LightPos[8][4] = {};
float g_LightRange[8] = {};
int g_LightTypes[8] = {};
uint32_t g_LightFlags = 0;
int g_HighestUsedLight = 0, g_NumUsedDirectionalLights = 0, g_NumUsedPointLights = 0, g_MaxUsedLights = 0;

namespace {
// Computes the upright box that encloses the view area, which may be turned about its centre, and
// marks the transformed copy stale.
void Extents(float x, float y, float w, float h, float angle) {
  if (std::fabs(angle) < 0.001f) {
    // The cast cuts towards zero, so the padding widens the box to whole units: x = 10.5 with w =
    // 100 gives 9 to 111, while x = 0 with w = 640 stays 0 to 640.
    g_roomExtents[0] = static_cast<int>(x - 0.999f);
    g_roomExtents[1] = static_cast<int>(y - 0.999f);
    g_roomExtents[2] = static_cast<int>(x + 0.999f + w);
    g_roomExtents[3] = static_cast<int>(y + 0.999f + h);
  } else {
    float a = angle * 0.017453292f, s = std::fabs(std::sin(a)), c = std::fabs(std::cos(a));
    // Width and height of the box around the turned rectangle. A 200 x 100 area at 90 degrees
    // needs about 100 x 200, so around the same centre it runs from roughly x + 50 to x + 150 and
    // from y - 50 to y + 150.
    float bw = s * h + c * w, bh = s * w + c * h;
    g_roomExtents[0] = static_cast<int>((w - bw) / 2 + x);
    g_roomExtents[2] = static_cast<int>((w + bw) / 2 + x);
    g_roomExtents[1] = static_cast<int>((h - bh) / 2 + y);
    g_roomExtents[3] = static_cast<int>((h + bh) / 2 + y);
  }
  g_transRoomExtentsDirty = true;
}

// Red sits in the lowest byte and the top byte is ignored, as alpha is always 1: 0x000080FF
// becomes about (1, 0.5, 0, 1).
void ColourOf(uint32_t colour, float* out) {
  out[0] = (colour & 255) / 255.0f;
  out[1] = ((colour >> 8) & 255) / 255.0f;
  out[2] = ((colour >> 16) & 255) / 255.0f;
  out[3] = 1.0f;
}

// GetString may answer null; the empty string in its place lets callers search and print the
// result without a check.
const char* GLText(GLenum name) {
  const GLubyte* text = g_GL.GetString(name);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}
}  // namespace

// What the driver offers, read and logged as the device opens: its largest
// texture, anisotropic filtering, and the features that only an embedded
// context's version or extensions switch on.
void GetOpenGLInfo() {
  const char* version = GLText(GL_VERSION);
  dbg_csol->Output("OpenGL: version string %s\n", version);
  dbg_csol->Output("OpenGL: vendor string %s\n", GLText(GL_VENDOR));
  GLint size = 0;
  g_GL.GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  if (size > 0) MAX_TEXTURE_SIZE = size;  // a failed query keeps the safe 2048
  const char* glsl = GLText(GL_SHADING_LANGUAGE_VERSION);
  if (*glsl != '\0') dbg_csol->Output("OpenGL GLSL: version string %s\n", glsl);
  else dbg_csol->Output("Error finding GLSL version, using 0\n");
  // Only the two embedded version strings below raise these numbers. Any other string leaves 1.0,
  // and the version then switches nothing on.
  int major = 1, minor = 0;
  if (std::strstr(version, "OpenGL ES-CM 1.1") != nullptr) minor = 1;
  if (std::strstr(version, "OpenGL ES 2.0") != nullptr) major = 2;
  if (major > 1 || minor >= 1) {
    g_SupportVBOs = true;
    dbg_csol->Output("OpenGL: VBOs supported\n");
  }
  if (major >= 2) {
    g_SupportNPOT = true;
    dbg_csol->Output("OpenGL: Non-power-of-two textures supported\n");
  }
  const char* extensions = GLText(GL_EXTENSIONS);
  dbg_csol->Output("Extensions:\n%s\n", extensions);
  if (std::strstr(extensions, "GL_OES_depth24") != nullptr) {
    g_Support24bitDepth = true;
    dbg_csol->Output("OpenGL: 24bit depth supported\n");
  }
  if (std::strstr(extensions, "GL_OES_packed_depth_stencil") != nullptr) {
    g_SupportPackedDepthStencil = true;
    dbg_csol->Output("OpenGL: packed 24bit depth/8bit stencil supported\n");
  }
  if (std::strstr(extensions, "GL_OES_stencil8") != nullptr) {
    g_SupportSeparate8bitStencil = true;
    dbg_csol->Output("OpenGL: seperate 8bit stencil supported\n");
  }
  if (std::strstr(extensions, "GL_EXT_texture_filter_anisotropic") != nullptr) {
    // Taken only when the driver accepts the setting on a texture.
    int pending = 64;
    while (pending-- > 0 && g_GL.GetError() != GL_NO_ERROR) continue;
    // The error queue was emptied just before, so an error read next belongs to this call. The cap
    // of 64 keeps that loop from running on if GetError never reports a clean state.
    g_GL.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
    if (g_GL.GetError() == GL_NO_ERROR) {
      GLint most = 1;
      g_GL.GetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
      g_SupportAniso = true;
      g_MaxAniso = most > 0 ? most : 1;
      dbg_csol->Output("Anisotropic filtering supported, max aniso %d\n", g_MaxAniso);
    }
  }
  if (std::strstr(extensions, "GL_OES_texture_npot") != nullptr) {
    g_SupportNPOT = true;
    dbg_csol->Output("OpenGL: Non-power-of-two textures supported (through extension)\n");
  }
}

int DisplayColorDepth() { return 32; }

// Answers false, with any running device left untouched, when the display depth, the context or
// the loaded functions do not fit. The window pointer is not used.
bool GR_D3D_Init(void*, int width, int height, int flags) {
  const int depth = DisplayColorDepth();
  if (depth != 16 && depth != 32) {
    ShowMessage(
        "This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please change this in your display "
        "properties and run again.");
    return false;
  }
  // The window layer owns the context; this device layer needs it current.
  if (!GLContext_IsCurrent() || g_GL.DrawArrays == nullptr) return false;
  // A start over a running device ends it first: its textures, surfaces and
  // buffers are given back instead of being dropped with the tables.
  if (g_GraphicsInitialised) GR_D3D_End();
  int dw = 0, dh = 0;
  GLContext_GetDrawableSize(&dw, &dh);
  // The region is the requested size cut to the drawable: 1920 asked on a 1280 wide drawable gives
  // 1280, 800 stays 800. A drawable size of 0 counts as unknown and keeps the request.
  region_width = width < dw || dw == 0 ? width : dw;
  region_height = height < dh || dh == 0 ? height : dh;
  g_DeviceWidth = dw;
  g_DeviceHeight = dh;
  // Vertices gathered while no device was up belong to the one before (a
  // game that ended since, whose textures and data file may be gone): the
  // first flush of this start must not draw them or read their texture.
  Graphics::ResetVBuffers();
  // Must be set before the view port call below, which returns at once while the flag is down.
  g_GraphicsInitialised = true;
  g_KeepAspectRatio = (flags & 0x10) != 0;  // the header's window option
  GetOpenGLInfo();
  InitTextureResources();
  InitVertexBuilderResources();
  m_CurrentMatrix[MATRIX_WORLD].SetIdentity();
  GR_Texture_Init();
  // The texture table starts empty again, so a second start of the device
  // makes its solid white texture anew instead of keeping a freed entry.
  g_SolidWhiteTexture = -1;
  g_SolidWhiteTexturePtr = nullptr;
  g_States.Reset();
  GR_D3D_Settings_Init();
  Graphics::Flush();
  GR_D3D_Set_View_Port(0, 0, g_DeviceWidth, g_DeviceHeight);
  Graphics::Clear(0, 1.0f, 0, 7);
  GR_D3D_Set_View_Area(0, 0, static_cast<float>(g_DeviceWidth), static_cast<float>(g_DeviceHeight), 0);
  Graphics::Init();
  // Made here only if none of the calls above has already made it; the index was reset to -1 for
  // this test.
  if (g_SolidWhiteTexture < 0) _CreateBlankTexture();
  return true;
}

void GR_D3D_End() {
  _DestroyBlankTexture();
  GR_Surface_FreeAll();
  InvalidateFrozenVBs();
  FreeAllVertexData();
  Graphics::ResetVBuffers();
  GR_Texture_End();
  FreeTextureResources();
  DeleteShaderManagerResources();
  DeleteVertexBuilderResources();
  // Lowered last, after everything has been given back; from here on frames and pixel reads answer
  // false.
  g_GraphicsInitialised = false;
}

void FINALIZE_Graphics_Display() {
  FreeVertexBuilderResources();
  FreeShaderManagerResources();
  FreeTextureResources();
  // The flag is raised for this one flush and then put back to the value it had, so later flushes
  // behave as before. g_GraphicsInitialised is not touched here; GR_D3D_End lowers it.
  const bool force = g_bForceSurfaceFlush;
  g_bForceSurfaceFlush = true;
  Graphics::TextureFlush(true);
  g_bForceSurfaceFlush = force;
  DeleteVertexBuilderResources();
  DeleteShaderManagerResources();
}

// A frame opens and closes the debug overlay's frame timing with it.
bool GR_D3D_Start_Frame() {
  ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_START_FRAME);
  if (!g_GraphicsInitialised) return false;
  GraphicsPerf::BeginFrame();
  return true;
}
bool GR_D3D_Finish_Frame(bool flip) {
  ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_END_FRAME);
  if (!g_GraphicsInitialised) return false;
  // The overlay ends its frame before the flush, so whatever it adds to the batch is still drawn
  // ahead of the swap.
  GraphicsPerf::EndFrame();
  Graphics::Flush();
  // Without a flip nothing is presented, and ms_TimingOverflow keeps the duration of the last real
  // swap.
  if (flip) {
    // The overlay counts the time the presentation took into the next frame.
    const int64_t start = Timing_Time();
    GLContext_Swap();
    GraphicsPerf::ms_TimingOverflow = Timing_Time() - start;
  }
  Graphics::ResetVBuffers();
  return true;
}
bool GR_D3D_Refresh() {
  GR_D3D_Start_Frame();
  GR_D3D_Finish_Frame(true);
  return true;
}

void GR_D3D_Set_View_Port(int x, int y, int w, int h) {
  if (!g_GraphicsInitialised) return;
  // Vertices batched so far were meant for the old port and must be drawn before it changes.
  Graphics::Flush();
  g_ViewPortX = x;
  g_ViewPortY = y;
  g_ViewPortW = w;
  g_ViewPortH = h;
  Graphics::SetViewPort(x, y, w, h);
}

// Moves only the culling rectangle; the view area globals keep their values, unlike in
// SetViewArea.
void SetViewExtents(float x, float y, float w, float h, float angle) { Extents(x, y, w, h, angle); }

void SetViewArea(float x, float y, float w, float h, float angle) {
  g_ViewAreaX = x;
  g_ViewAreaY = y;
  g_ViewAreaW = w;
  g_ViewAreaH = h;
  g_ViewAreaA = angle;
  Extents(x, y, w, h, angle);
}

void GR_D3D_Set_View_Area(float x, float y, float w, float h, float angle) {
  SetViewArea(x, y, w, h, angle);
  float cx = x + w / 2, cy = y + h / 2;
  float a = -angle * 0.017453292f;
  // The up vector turns against the angle: 0 degrees gives (0, 1, 0), 90 degrees gives (-1, 0, 0).
  qxVector3 up = {std::sin(a), std::cos(a), 0};
  qxVector3 at = {cx, cy, 0};
  qxMatrix view, proj;
  if (GR_3DMode && set_perspective) {
    // The eye stands w away from the z = 0 plane, and the projection is 1 by h / w at distance 1,
    // so that plane fills the view exactly. With 640 x 480, the 1 x 0.75 slice grows to 640 x 480
    // at distance 640.
    qxVector3 eye = {cx, cy, -w};
    qxMatrix::LookAtLH(&view, &eye, &at, &up);
    qxMatrix::PerspectiveLH(&proj, 1, g_RenderTargetActive * h / w, 1, 32000);
    g_ProjIsOrtho = false;
  } else {
    // With the eye at -16000 and a depth range of 1 to 32000, z from -15999 to 16000 is visible.
    qxVector3 eye = {cx, cy, -16000};
    qxMatrix::LookAtLH(&view, &eye, &at, &up);
    // The sign of the height decides which way y runs. Outside 3D mode a positive
    // g_RenderTargetActive gives a negative height, so y grows downwards; a negative one turns the
    // picture over.
    float hh = GR_3DMode ? g_RenderTargetActive * h : -g_RenderTargetActive * h;
    qxMatrix::OrthoLH(&proj, w, hh, 1, 32000);
    g_ProjIsOrtho = true;
  }
  g_ProjNear = 1;
  g_ProjFar = 32000;
  Graphics::SetMatrices(nullptr, view.Data(), proj.Data());
}

// Sizes above the device are cut to it, and an unchanged size returns early. A real change also
// resets the view port and view area to the whole region, so a caller's own view has to be set
// afterwards.
void GR_D3D_Set_Region(int w, int h) {
  if (g_DeviceWidth > 0 && w > g_DeviceWidth) w = g_DeviceWidth;
  if (g_DeviceHeight > 0 && h > g_DeviceHeight) h = g_DeviceHeight;
  if (w == region_width && h == region_height) return;
  region_width = w;
  region_height = h;
  if (g_GraphicsInitialised) {
    Graphics::Flush();
    GR_D3D_Set_View_Port(0, 0, w, h);
  }
  GR_D3D_Set_View_Area(0, 0, static_cast<float>(w), static_cast<float>(h), 0);
}

void GR_D3D_Get_Region(int& w, int& h) {
  w = region_width;
  h = region_height;
}

// Only stores the choice; GR_D3D_Set_View_Area reads it when it next builds a projection, and only
// in 3D mode.
void GR_D3D_Set_Perspective(bool on) { set_perspective = on; }
// Needed after a change of the world matrix, since UpdateTransRoomExtents otherwise keeps its
// earlier result.
void DirtyRoomExtents() { g_transRoomExtentsDirty = true; }

// Takes the four corners of the room extents back through the inverse world matrix and keeps the
// box around them, so culling can compare untransformed coordinates. With a world scale of 2,
// extents of 0 to 640 become 0 to 320; a shift of 100 makes them -100 to 540.
void UpdateTransRoomExtents() {
  if (!g_transRoomExtentsDirty) return;
  qxMatrix inv = m_CurrentMatrix[MATRIX_WORLD];
  inv.Invert();
  const float xs[4] = {float(g_roomExtents[0]), float(g_roomExtents[2]), float(g_roomExtents[2]), float(g_roomExtents[0])};
  const float ys[4] = {float(g_roomExtents[1]), float(g_roomExtents[1]), float(g_roomExtents[3]), float(g_roomExtents[3])};
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    // Row vector times matrix with z taken as 0, so the translation comes from row 3.
    int tx = static_cast<int>(inv.m[0][0] * xs[i] + inv.m[1][0] * ys[i] + inv.m[3][0]);
    int ty = static_cast<int>(inv.m[0][1] * xs[i] + inv.m[1][1] * ys[i] + inv.m[3][1]);
    // The first corner seeds all four limits; the zeros they start with would otherwise stretch
    // the box to the origin.
    if (i == 0 || tx < minX) minX = tx;
    if (i == 0 || tx > maxX) maxX = tx;
    if (i == 0 || ty < minY) minY = ty;
    if (i == 0 || ty > maxY) maxY = ty;
  }
  g_transRoomExtents[0] = minX;
  g_transRoomExtents[1] = minY;
  g_transRoomExtents[2] = maxX;
  g_transRoomExtents[3] = maxY;
  g_transRoomExtentsDirty = false;
}

bool Graphics_GrabScreenRect(int x, int y, int w, int h, uint8_t* out) {
  if (!g_GraphicsInitialised || out == nullptr || w <= 0 || h <= 0) return false;
  // Batched drawing has to reach the target first, or the read would miss it.
  Graphics::Flush();
  // The window's rows count from the bottom; a rectangle whose flipped row
  // leaves the int range is nowhere on it.
  const int64_t row = g_RenderTargetActive >= 0 ? int64_t{g_DeviceHeight} - y - h : y;
  if (row < INT32_MIN || row > INT32_MAX) return false;
  // Pixels outside the target read as transparent.
  auto* rows = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<size_t>(w) * h * 4));
  if (rows == nullptr) return false;
  // Rows are copied below as exactly w * 4 bytes, so no padding may follow them; an alignment of 8
  // would pad a row one pixel wide.
  g_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
  g_GL.ReadPixels(x, static_cast<int>(row), w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows);
  // OpenGL returns the bottom row first on the window.
  for (int r = 0; r < h; ++r) {
    // On the window the rows are turned over: with h = 3, output row 0 comes from row 2. A render
    // target is copied in the order it was read.
    int src = g_RenderTargetActive >= 0 ? h - 1 - r : r;
    std::memcpy(out + static_cast<size_t>(r) * w * 4, rows + static_cast<size_t>(src) * w * 4, static_cast<size_t>(w) * 4);
  }
  MEM_FREE(rows);
  return true;
}

// Packs the pixel with red lowest: bytes 255, 128, 0, 255 give 0xFF0080FF. A failed read answers
// 0, the same as a fully transparent black pixel.
uint32_t GR_D3D_GetPixel(int x, int y) {
  uint8_t px[4];
  if (!Graphics_GrabScreenRect(x, y, 1, 1, px)) return 0;
  return px[0] | (px[1] << 8) | (px[2] << 16) | (static_cast<uint32_t>(px[3]) << 24);
}

void GR_D3D_Set_Fog(bool on, uint32_t colour, short start, short end) {
  // Colour and distances are remembered even when fog goes off, but the render states for them are
  // written only when it is on.
  set_fog = on;
  set_fog_color = 0xFF000000u | (colour & 0xFFFFFF);
  set_fog_near = static_cast<float>(start);
  set_fog_far = static_cast<float>(end);
  if (!on) {
    g_States.SetRenderState(RS_FOGENABLE, 0);
    return;
  }
  g_States.SetRenderState(RS_FOGENABLE, 1);
  // Fog is worked out per table or per vertex, depending on the kind; any other kind turns it off
  // again.
  int kind = Graphics::FogType();
  if (kind == 1) {
    g_States.SetRenderState(RS_FOGTABLEMODE, 3);
  } else if (kind == 2) {
    g_States.SetRenderState(RS_FOGVERTEXMODE, 3);
    g_States.SetRenderState(RS_RANGEFOGENABLE, 1);
  } else {
    g_States.SetRenderState(RS_FOGENABLE, 0);
  }
  g_States.SetRenderState(RS_FOGCOLOR, set_fog_color);
  _SetFogDistances();
}

void _SetFogDistances() {
  uint32_t a, b;
  // Render states carry 32-bit integers, so the floats travel as their bit patterns: 1.0f goes in
  // as 0x3F800000. Converting by value would hand over 1 instead.
  std::memcpy(&a, &set_fog_near, 4);
  std::memcpy(&b, &set_fog_far, 4);
  g_States.SetRenderState(RS_FOGSTART, a);
  g_States.SetRenderState(RS_FOGEND, b);
}

void GR_3D_Set_Ambient(uint32_t colour) { ColourOf(colour, g_LightAmbient); }

void GR_3D_Light_Define_Direction(int light, float dx, float dy, float dz, uint32_t colour) {
  // Wraps the index into the eight slots: light 9 writes slot 1. The same mask is used in the
  // other light calls.
  int n = light & 7;
  ColourOf(colour, g_LightColour[n]);
  // Without GL2 only the colour is kept.
  if (!g_UsingGL2) return;
  g_LightPos[n][0] = dx; g_LightPos[n][1] = dy; g_LightPos[n][2] = dz; g_LightPos[n][3] = 0;
  g_LightRange[n] = 1000000.0f;
  g_LightTypes[n] = 0;
}

void GR_3D_Light_Define_Point(int light, float x, float y, float z, float range, uint32_t colour) {
  int n = light & 7;
  ColourOf(colour, g_LightColour[n]);
  g_LightPos[n][0] = x; g_LightPos[n][1] = y; g_LightPos[n][2] = z; g_LightPos[n][3] = 1;
  // Keeps the stored range above zero: 0 or a negative value becomes 0.001.
  g_LightRange[n] = range > 0 ? range : 0.001f;
  if (g_UsingGL2) g_LightTypes[n] = 1;
}

// Sets or clears the light's bit and counts anew from all eight. The kinds are read as they stand
// now, so define a light before enabling it.
void GR_3D_Light_Enable(int light, bool on) {
  if (!g_UsingGL2) return;
  uint32_t bit = 1u << (light & 7);
  if (on) g_LightFlags |= bit;
  else g_LightFlags &= ~bit;
  // With direction light 0 and point lights 3 and 5 on, the highest is 5, the counts are 1 and 2,
  // and the maximum is 2. A highest of 0 can mean light 0 or none; g_LightFlags tells which.
  g_HighestUsedLight = 0;
  g_NumUsedDirectionalLights = g_NumUsedPointLights = 0;
  for (int i = 0; i < 8; ++i) {
    if ((g_LightFlags & (1u << i)) == 0) continue;
    g_HighestUsedLight = i;
    if (g_LightTypes[i] == 0) ++g_NumUsedDirectionalLights;
    else if (g_LightTypes[i] == 1) ++g_NumUsedPointLights;
  }
  g_MaxUsedLights = g_NumUsedDirectionalLights > g_NumUsedPointLights ? g_NumUsedDirectionalLights : g_NumUsedPointLights;
}

void GR_3D_Light_Set_Ambient() {}
void GR_3D_Light_Update(int) {}
void GR_3D_Light_Process() {}
void GR_D3D_Lights_Resume() {}

void _CreateBlankTexture() {
  // All four channels are full, so the pixel is opaque white whichever order the bytes are read
  // in.
  uint32_t white = 0xFFFFFFFFu;
  g_SolidWhiteTexture = GR_Texture_Create_And_Fill(1, 1, &white, 4);
  g_SolidWhiteTexturePtr = GR_Texture_Entry(g_SolidWhiteTexture);
}

void _DestroyBlankTexture() {
  // The index goes to -1 afterwards, so a second call frees nothing.
  if (g_SolidWhiteTexture >= 0) GR_Texture_Free(g_SolidWhiteTexture);
  g_SolidWhiteTexture = -1;
  g_SolidWhiteTexturePtr = nullptr;
}
