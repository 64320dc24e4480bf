// transform.cpp -- the current matrices and their products, clearing the
// current target (through OpenGL or by drawing) and the view port rectangle.
#include "engine/gfx/transform.h"

#include <cstring>
#include <optional>

#include "engine/core/launch_options.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/drawn_tiles.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/shader_manager.h"
#include "engine/gfx/texture.h"
#include "engine/platform/gl_functions.h"
#include "engine/platform/window_clear.h"

// Keeps five matrices in one array: world, view and projection, which callers set, and two
// products worked out from them. Each setter flushes queued vertices, stores its input, rebuilds
// the products that depend on it and uploads the whole array to the shader in effect. Clearing
// reads the rectangle that the view port setter stored, to tell a whole clear from a partial one.
// The drawing form of the clear borrows the same matrices and render states, so it saves them
// first and puts them back afterwards.
qxMatrix m_CurrentMatrix[5] = {
    {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
    {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
    {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}};
// Stored only by a colour clear that goes through OpenGL; the drawing path returns before reaching
// it.
uint32_t g_LastColour = 0;
int g_col = 0;

namespace {
int s_vpX = 0, s_vpY = 0, s_vpW = 0, s_vpH = 0;

// Sends all five matrices in one call, which relies on the array being contiguous: 5 x 16 = 80
// floats starting at element 0. UseProgram has to come first, because glUniform calls write to the
// program currently in use.
void UploadToUserShader() {
  if (!g_UsingGL2) return;
  Shader* s = Shader_InEffect();
  if (s == nullptr || s->program < 0) return;
  int handle = s->standardHandles[0];
  GLSLShader* program = Shader_Get(s->program);
  if (program == nullptr || handle < 0 || handle >= program->uniformCount) return;
  g_GL.UseProgram(static_cast<GLuint>(program->program));
  g_GL.UniformMatrix4fv(program->uniforms[handle].location, 5, GL_FALSE, m_CurrentMatrix[0].Data());
}

// The world-view product does not depend on the projection, so a projection change passes false
// and redoes only the second multiplication. The order matters, as the second product reads the
// first.
void Products(bool worldOrView) {
  if (worldOrView) qxMatrix::Multiply(&m_CurrentMatrix[MATRIX_WORLD_VIEW], &m_CurrentMatrix[MATRIX_WORLD], &m_CurrentMatrix[MATRIX_VIEW]);
  qxMatrix::Multiply(&m_CurrentMatrix[MATRIX_WVP], &m_CurrentMatrix[MATRIX_WORLD_VIEW], &m_CurrentMatrix[MATRIX_PROJECTION]);
}

void ClearByDrawing(uint32_t colour, float depth, int flags) {
  qxMatrix kept[3];
  // Copies only the first three matrices, the settable ones; the products are rebuilt when
  // SetMatrices puts these back.
  std::memcpy(kept, m_CurrentMatrix, sizeof(kept));
  g_States.SaveStates();
  Shader* shader = Shader_InEffect();
  Shader_Set(nullptr);
  FlushShader();
  g_States.SetRenderState(RS_ZENABLE, 0);
  g_States.SetRenderState(RS_ALPHABLENDENABLE, 0);
  g_States.SetRenderState(RS_ALPHATESTENABLE, 0);
  g_States.SetRenderState(RS_LIGHTING, 0);
  g_States.SetRenderState(RS_CULLMODE, 0);
  g_States.SetRenderState(RS_COLORWRITEENABLE, (flags & CLEAR_COLOUR) ? 15 : 0);
  g_States.SetRenderState(RS_ZWRITEENABLE, (flags & CLEAR_DEPTH_STENCIL) ? 1 : 0);
  // With identity matrices the vertex positions are already clip coordinates, so corners at -1 and
  // 1 cover exactly the view port.
  qxMatrix identity;
  identity.SetIdentity();
  Graphics::SetMatrices(identity.Data(), identity.Data(), identity.Data());
  auto* v = static_cast<Vertex16*>(Graphics::AllocVerts(PT_TRIANGLESTRIP, nullptr, 16, 4));
  if (v != nullptr) {
    v[0] = {-1, -1, depth, colour};
    v[1] = {-1, 1, depth, colour};
    v[2] = {1, -1, depth, colour};
    v[3] = {1, 1, depth, colour};
  }
  // The quad has to be drawn while the clear's states and identity matrices are still in force;
  // left queued, it would come out under the restored ones.
  Graphics::Flush();
  g_States.RestoreStates();
  Graphics::SetMatrices(kept[MATRIX_WORLD].Data(), kept[MATRIX_VIEW].Data(), kept[MATRIX_PROJECTION].Data());
  Shader_Set(shader);
  FlushShader();
}
}  // namespace

namespace Graphics {

void GetMatrix(int which, float* out) {
  if (which < 0 || which > 4 || out == nullptr) return;
  std::memcpy(out, m_CurrentMatrix[which].Data(), 16 * sizeof(float));
}

// Accepts only 0 to 2, while GetMatrix reads 0 to 4: the last two are derived and would be
// overwritten by the next product.
void SetMatrix(int which, const float* m) {
  if (!g_GraphicsInitialised || which < 0 || which > 2 || m == nullptr) return;
  // Vertices already queued belong to the old matrix, so they are drawn before it changes.
  Flush();
  std::memcpy(&m_CurrentMatrix[which].m[0][0], m, 16 * sizeof(float));
  if (which == MATRIX_PROJECTION) {
    Products(false);
    SetRenderState(RS_CULLMODE, g_CullMode);
  } else {
    Products(true);
    GR_3D_Light_Process();
  }
  UploadToUserShader();
}

// A null argument leaves that matrix as it is. Changing several together costs one flush, one
// rebuild and one upload.
void SetMatrices(const float* world, const float* view, const float* projection) {
  if (!g_GraphicsInitialised) return;
  Flush();
  if (view != nullptr) std::memcpy(&m_CurrentMatrix[MATRIX_VIEW].m[0][0], view, 16 * sizeof(float));
  if (projection != nullptr) std::memcpy(&m_CurrentMatrix[MATRIX_PROJECTION].m[0][0], projection, 16 * sizeof(float));
  if (world != nullptr) std::memcpy(&m_CurrentMatrix[MATRIX_WORLD].m[0][0], world, 16 * sizeof(float));
  Products(world != nullptr || view != nullptr);
  if (world != nullptr || view != nullptr) GR_3D_Light_Process();
  if (projection != nullptr) SetRenderState(RS_CULLMODE, g_CullMode);
  UploadToUserShader();
}

void Clear(uint32_t colour, float depth, int stencil, int flags) {
  if (flags == 0 || !g_GraphicsInitialised) return;
  Flush();
  if (g_bManualClear) {
    ClearByDrawing(colour, depth, flags);
    ++g_col;
    return;
  }
  // glClear obeys the colour, depth and stencil write masks, so they are opened here and restored
  // at the end. The changes must reach OpenGL through the Flush below before the clear is issued.
  g_States.SaveStates();
  g_States.SetRenderState(RS_COLORWRITEENABLE, 15);
  g_States.SetRenderState(RS_ALPHABLENDENABLE, 0);
  g_States.SetRenderState(RS_STENCILWRITEMASK, 0xFFFFFFFFu);
  g_States.SetRenderState(RS_ZWRITEENABLE, 1);
  g_States.SetRenderState(RS_STENCILENABLE, 1);
  GLbitfield bits = 0;
  // Red sits in the lowest byte and alpha in the highest: 0x80FF0000 gives red 0, green 0, blue 1
  // and alpha 128/255, about 0.5.
  const GLfloat rgba[4] = {(colour & 255) / 255.0f, ((colour >> 8) & 255) / 255.0f, ((colour >> 16) & 255) / 255.0f,
                           ((colour >> 24) & 255) / 255.0f};
  if (flags & CLEAR_COLOUR) {
    g_LastColour = colour;
    g_GL.ClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & CLEAR_DEPTH_STENCIL) {
    g_GL.ClearDepth(1.0);
    g_GL.ClearStencil(stencil);
    bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  }
  g_States.Flush();
  std::optional<PerfStage> timed(std::in_place, 0xFF808080u, "Clear");
  int fbw = g_DeviceWidth, fbh = g_DeviceHeight;
  // The whole target, also when the port gives its sides the other way round
  // (a turned display); a port that matches one side only is a part of it.
  bool whole = s_vpX == 0 && s_vpY == 0 && ((s_vpW == fbw && s_vpH == fbh) || (s_vpW == fbh && s_vpH == fbw));
  // glClear is also limited by the scissor box, which SetViewPort leaves enabled at the port's
  // size. For a 720x1280 port on a 1280x720 target, the box would confine the clear to a 720x720
  // overlap.
  if (whole) g_GL.Disable(GL_SCISSOR_TEST);
  if ((bits & GL_DEPTH_BUFFER_BIT) != 0) Texture_BeforeDepthClear(stencil);
  // A whole clear of the window waits for the window's next use, which may
  // replace all of it (window_clear.h).
  const bool waits = whole && g_BatchShortcuts.deferWindowClear && WindowClear_Defer(bits, rgba, stencil);
  if (bits != 0 && !waits) g_GL.Clear(bits);
  // Noted even when the clear itself was deferred.
  if ((bits & GL_COLOR_BUFFER_BIT) != 0) DrawnTiles_NoteClear(colour, whole);
  if (whole) g_GL.Enable(GL_SCISSOR_TEST);
  // Ends the timed stage here, so restoring the states is not counted in it.
  timed.reset();
  g_States.RestoreStates();
  ++g_col;
}

// Corners run from top left through top right and bottom right to bottom left, all at depth 0. If
// no vertices can be had, the quad is silently dropped.
void DrawQuad(Texture* texture, float left, float top, float right, float bottom, float uLeft, float vTop, float uRight,
              float vBottom, uint32_t colour) {
  Vertex24* v = AllocQuads(texture, 1);
  if (v == nullptr) return;
  v[0] = {left, top, 0, colour, uLeft, vTop};
  v[1] = {right, top, 0, colour, uRight, vTop};
  v[2] = {right, bottom, 0, colour, uRight, vBottom};
  v[3] = {left, bottom, 0, colour, uLeft, vBottom};
}

// The device layer's start prepares the debug overlay (its timing and font).
void Init() { GraphicsPerf::Init(); }
int FogType() { return 1; }

// The rectangle is stored even while the OpenGL functions are not loaded, so GetViewPort and Clear
// still see it.
void SetViewPort(int x, int y, int w, int h) {
  s_vpX = x;
  s_vpY = y;
  s_vpW = w;
  s_vpH = h;
  if (g_GL.Viewport == nullptr) return;
  // Rows count from the top; the window's frame buffer counts from the bottom.
  int glY = g_RenderTargetActive >= 0 ? g_DeviceHeight - y - h : y;
  g_GL.Viewport(x, glY, w, h);
  // The view port alone does not limit glClear, so the scissor box follows the same rectangle.
  g_GL.Scissor(x, glY, w, h);
  g_GL.Enable(GL_SCISSOR_TEST);
}

void GetViewPort(int* x, int* y, int* w, int* h) {
  *x = s_vpX;
  *y = s_vpY;
  *w = s_vpW;
  *h = s_vpH;
}

}  // namespace Graphics
