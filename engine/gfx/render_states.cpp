// render_states.cpp -- the render-state cache, its translation to OpenGL and
// the small blend, cull, alpha-test and sampler setters of the drawing code.
#include "engine/gfx/render_states.h"

#include <cstring>

#include "engine/core/console.h"
#include "engine/core/game_format.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/texture.h"
#include "engine/platform/gl_functions.h"

// Keeps render and sampler states in two tables, pending and last sent, so that OpenGL is called
// for changes and not for repeats. The GR_D3D setters write pending values through g_States; its
// Flush hands the changed ones to the Graphics functions, which convert the Direct3D-style values,
// call OpenGL and note what was sent in the globals and s_ variables below. The set_ variables
// hold requested settings beside that cache. Functions that change something outside the cache
// call Graphics::Flush first, so that queued drawing keeps the old setting.
RenderStateManager g_States;

bool g_ZEnable = false, g_AlphaTestEnable = false, g_FogState = false, g_LightingEnable = false;
uint32_t g_AlphaRef = 0, g_CullMode = 0, g_ColourWriteEnable = 15;
float g_FogCol[4] = {0, 0, 0, 1}, g_FogStart = 0.0f, g_FogEnd = 1.0f;
// The set_ variables have constant initialisers, so they are ready before the constructor of
// g_States runs Reset, and the values Reset gives them survive. An initialiser that ran code at
// start-up would come after that constructor and overwrite them.
bool set_zbuffer = true, set_texlinear[kSamplerStages], set_texrepeat[kSamplerStages];
bool set_perspective = true, set_fog = false;
uint32_t set_fog_color = 0;
float set_fog_near = 0.0f, set_fog_far = 1.0f;
SamplerSettings g_SamplerSettings[kSamplerStages];

namespace {
// OpenGL takes both blend factors in one call, and likewise the three stencil operations and the
// three stencil test values, while the cache sends one state at a time. These variables supply the
// partners of the value being sent.
unsigned s_srcBlend = GL_SRC_ALPHA, s_destBlend = GL_ONE_MINUS_SRC_ALPHA;
bool s_blendOn = false;    // OpenGL starts with blending off
bool s_stencilOn = false;  // and with the stencil test off
uint32_t s_stencilFail = 1, s_stencilZFail = 1, s_stencilPass = 1, s_stencilFunc = 8;
uint32_t s_stencilRef = 0, s_stencilMask = 0xFFFFFFFFu;

// Defaults of render states 1-35 and of the ten sampler states of a stage.
constexpr uint32_t kRenderDefaults[RS_COUNT] = {
    0, 0, 3, 2, 1, 0, 5, 6, 0, 4, 0, 5, 1, 0, 0, 0, 1, 0 /*fogstart*/, 0 /*fogend*/, 0,
    0, 0, 0, 3, 15, 0, 1, 1, 1, 8, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 5, 6};

void ApplyCull() {
  // OpenGL's winding constants are positive, so -1 is free to mean no culling. Back faces are the
  // ones culled; the mode decides which winding counts as front.
  int front = ConvertCull(g_CullMode);
  if (front < 0) {
    g_GL.Disable(GL_CULL_FACE);
    return;
  }
  g_GL.Enable(GL_CULL_FACE);
  g_GL.CullFace(GL_BACK);
  g_GL.FrontFace(static_cast<GLenum>(front));
}
}  // namespace

void RenderStateManager::Reset() {
  for (int s = 1; s < RS_COUNT; ++s) current_[s] = kRenderDefaults[s];
  // Float states are kept as bit patterns, which the table of whole numbers above can't show: 1.0f
  // is stored as 0x3F800000.
  current_[RS_FOGSTART] = FloatBits(0.0f);
  current_[RS_FOGEND] = FloatBits(1.0f);
  for (int stage = 0; stage < kSamplerStages; ++stage) {
    uint32_t* v = &current_[RS_COUNT + stage * SS_COUNT];
    v[SS_MAGFILTER] = 1;
    v[SS_MINFILTER] = 1;
    v[SS_ADDRESSU] = 0;
    v[SS_ADDRESSV] = 0;
    v[SS_MIPFILTER] = 1;
    v[SS_MINMIP] = FloatBits(0.0f);
    v[SS_MAXMIP] = FloatBits(16.0f);
    v[SS_MIPBIAS] = FloatBits(0.0f);
    v[SS_MAXANISO] = 16;
    v[SS_MIPENABLE] = 2;
  }
  std::memcpy(pending_, current_, sizeof(pending_));
  // Marks all 36 states although the two tables agree, since they can't tell what OpenGL holds;
  // the next Flush then sends the defaults. The shift needs 64 bits, as 1 << 36 doesn't fit in 32.
  renderDirty_ = (uint64_t{1} << RS_COUNT) - 1;
  for (bool& f : samplerDirty_) f = true;
  samplerDirtyCount_ = kSamplerSlots;
  depth_ = 0;
  bottomSaved_ = false;
  set_zbuffer = true;
  for (int i = 0; i < kSamplerStages; ++i) {
    set_texlinear[i] = true;
    set_texrepeat[i] = false;
  }
  set_perspective = true;
  set_fog = false;
  set_fog_color = 0;
  set_fog_near = 0.0f;
  set_fog_far = 1.0f;
}

float RenderStateManager::GetRenderStateFloat(int state) const { return BitsFloat(GetRenderState(state)); }

void RenderStateManager::Flush() {
  if (renderDirty_ != 0) {
    for (int s = 0; s < RS_COUNT; ++s) {
      if ((renderDirty_ >> s) & 1) {
        Graphics::SetRenderState(s, pending_[s]);
        current_[s] = pending_[s];
      }
    }
    renderDirty_ = 0;
  }
  if (samplerDirtyCount_ != 0) {
    for (int i = 0; i < kSamplerSlots; ++i) {
      if (samplerDirty_[i]) {
        // Slots run stage by stage: slot 23 is stage 2, state 3, which is SS_ADDRESSV.
        Graphics::SetSamplerState(i / SS_COUNT, i % SS_COUNT, pending_[RS_COUNT + i]);
        current_[RS_COUNT + i] = pending_[RS_COUNT + i];
        samplerDirty_[i] = false;
      }
    }
    samplerDirtyCount_ = 0;
  }
}

void RenderStateManager::Force() {
  renderDirty_ = (uint64_t{1} << RS_COUNT) - 1;
  for (int i = 0; i < SS_COUNT; ++i) {
    // The count must equal the number of true flags, because Flush skips the sampler loop when it
    // is 0. A slot already marked is therefore not counted again.
    if (!samplerDirty_[i]) ++samplerDirtyCount_;
    samplerDirty_[i] = true;
  }
  Flush();
}

void RenderStateManager::SaveStates() {
  if (depth_ == kStateStackDepth) {
    dbg_csol->Output("GPU state stack has run out of space\n");
    return;
  }
  // Saves pending_ rather than current_, so changes not yet flushed belong to the set. Saves may
  // nest 32 deep; a further one is refused and leaves depth_ unchanged.
  std::memcpy(stack_[depth_], pending_, sizeof(pending_));
  if (depth_ == 0) bottomSaved_ = true;
  ++depth_;
}

// A restore below the bottom takes the bottom entry back again: the set
// saved there last. Before anything was ever saved that entry holds no set
// (its zeros would turn colour writes and both blend factors off), so the
// states stay as they are.
void RenderStateManager::RestoreStates() {
  if (depth_ == 0) {
    dbg_csol->Output("Attempting to drop below bottom of GPU state stack\n");
    if (!bottomSaved_) return;
  } else {
    --depth_;
  }
  const uint32_t* saved = stack_[depth_];
  // Goes through the setters instead of copying the table, so that the dirty marks are worked out
  // against current_. If the source blend was sent as 5, then set to 2 and restored to 5 before a
  // flush, its mark is cleared and nothing is sent.
  for (int s = 0; s < RS_COUNT; ++s) RecordPending(s, saved[s]);
  for (int i = 0; i < kSamplerSlots; ++i) SetSamplerState(i / SS_COUNT, i % SS_COUNT, saved[RS_COUNT + i]);
}

int RenderStateManager::WriteStatesToBuffer(uint32_t* out) const {
  for (int s = 1; s < RS_COUNT; ++s) out[s - 1] = pending_[s];
  return RS_COUNT - 1;
}

// extra, when given, receives -1 whatever the value. Codes outside 1-11 become GL_ZERO.
unsigned ConvertBlend(uint32_t value, int* extra) {
  if (extra != nullptr) *extra = -1;
  switch (value) {
    case 1: return GL_ZERO;
    case 2: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_ALPHA;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    case 11: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ZERO;
  }
}

unsigned ConvertComparison(uint32_t value) {
  switch (value) {
    case 1: return GL_NEVER;
    case 2: return GL_LESS;
    case 3: return GL_EQUAL;
    case 4: return GL_LEQUAL;
    case 5: return GL_GREATER;
    case 6: return GL_NOTEQUAL;
    case 7: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// The winding for a mode swaps with g_RenderTargetActive: mode 2 gives GL_CCW when it is 0 or more
// and GL_CW when it is negative. The answer holds only for the target active at the time of the
// call.
int ConvertCull(uint32_t mode) {
  bool window = g_RenderTargetActive >= 0;
  if (mode == 2) return window ? GL_CCW : GL_CW;
  if (mode == 1) return window ? GL_CW : GL_CCW;
  return -1;
}

unsigned ConvertStencilOp(uint32_t value) {
  switch (value) {
    case 2: return GL_ZERO;
    case 3: return GL_REPLACE;
    // GL_INCR and GL_DECR stop at the ends of the stencil range, so both codes of each pair clamp
    // and neither wraps.
    case 4: case 7: return GL_INCR;
    case 5: case 8: return GL_DECR;
    case 6: return GL_INVERT;
    default: return GL_KEEP;
  }
}

bool BlendingKeepsOpaqueFragments() {
  return s_blendOn && (s_srcBlend == GL_ONE || s_srcBlend == GL_SRC_ALPHA) &&
         (s_destBlend == GL_ZERO || s_destBlend == GL_ONE_MINUS_SRC_ALPHA);
}

bool DepthOrStencilTestOn() { return g_ZEnable || s_stencilOn; }

float ConvertFogMode(uint32_t value) { return value == 0 ? 0.0f : static_cast<float>(GL_LINEAR); }

namespace Graphics {

void SetRenderState(int state, uint32_t value) {
  switch (state) {
    case RS_ZENABLE:
      g_ZEnable = value != 0;
      if (g_ZEnable) g_GL.Enable(GL_DEPTH_TEST);
      else g_GL.Disable(GL_DEPTH_TEST);
      break;
    case RS_ZWRITEENABLE: g_GL.DepthMask(value != 0 ? GL_TRUE : GL_FALSE); break;
    // The alpha test, fog and lighting cases make no OpenGL call; they leave their values in
    // globals, from which FlushShader, for one, takes g_LightingEnable.
    case RS_ALPHATESTENABLE: g_AlphaTestEnable = value != 0; break;
    case RS_SRCBLEND:
      s_srcBlend = ConvertBlend(value);
      g_GL.BlendFunc(s_srcBlend, s_destBlend);
      break;
    case RS_DESTBLEND:
      s_destBlend = ConvertBlend(value);
      g_GL.BlendFunc(s_srcBlend, s_destBlend);
      break;
    case RS_CULLMODE:
      g_CullMode = value;
      ApplyCull();
      break;
    case RS_ZFUNC: g_GL.DepthFunc(ConvertComparison(value)); break;
    case RS_ALPHAREF: g_AlphaRef = value; break;
    case RS_ALPHABLENDENABLE:
      s_blendOn = value != 0;
      if (value != 0) g_GL.Enable(GL_BLEND);
      else g_GL.Disable(GL_BLEND);
      break;
    case RS_FOGENABLE: g_FogState = value != 0; break;
    case RS_FOGCOLOR:
      // Red is the low byte: 0x00FF8000 gives red 0, green 128 / 255 = 0.502 and blue 1. The top
      // byte is ignored and alpha is fixed at 1.
      g_FogCol[0] = static_cast<float>(value & 0xFF) / 255.0f;
      g_FogCol[1] = static_cast<float>((value >> 8) & 0xFF) / 255.0f;
      g_FogCol[2] = static_cast<float>((value >> 16) & 0xFF) / 255.0f;
      g_FogCol[3] = 1.0f;
      break;
    case RS_FOGSTART: g_FogStart = BitsFloat(value); break;
    case RS_FOGEND: g_FogEnd = BitsFloat(value); break;
    case RS_LIGHTING: g_LightingEnable = value != 0; break;
    case RS_COLORWRITEENABLE:
      g_ColourWriteEnable = value;
      g_GL.ColorMask((value & 1) != 0, (value & 2) != 0, (value & 4) != 0, (value & 8) != 0);
      break;
    case RS_STENCILENABLE:
      s_stencilOn = value != 0;
      if (value != 0) g_GL.Enable(GL_STENCIL_TEST);
      else g_GL.Disable(GL_STENCIL_TEST);
      break;
    case RS_STENCILFAIL:
    case RS_STENCILZFAIL:
    case RS_STENCILPASS:
      if (state == RS_STENCILFAIL) s_stencilFail = value;
      else if (state == RS_STENCILZFAIL) s_stencilZFail = value;
      else s_stencilPass = value;
      g_GL.StencilOp(ConvertStencilOp(s_stencilFail), ConvertStencilOp(s_stencilZFail), ConvertStencilOp(s_stencilPass));
      break;
    case RS_STENCILFUNC:
    case RS_STENCILREF:
    case RS_STENCILMASK:
      if (state == RS_STENCILFUNC) s_stencilFunc = value;
      else if (state == RS_STENCILREF) s_stencilRef = value;
      else s_stencilMask = value;
      g_GL.StencilFunc(ConvertComparison(s_stencilFunc), static_cast<GLint>(s_stencilRef), s_stencilMask);
      break;
    case RS_STENCILWRITEMASK: g_GL.StencilMask(value); break;
    // States with no case, such as RS_FILLMODE, RS_SHADEMODE, RS_ALPHAFUNC and RS_SRCBLENDALPHA,
    // end here: they can be set, saved and read back through g_States but change nothing in
    // OpenGL.
    default: break;
  }
}

void SetRenderStateEx(int state, uint32_t value) { SetRenderState(state, value); }

void SetSamplerState(int stage, int state, uint32_t value) {
  if (stage < 0 || stage >= kSamplerStages) return;
  SamplerSettings& s = g_SamplerSettings[stage];
  switch (state) {
    case SS_MAGFILTER: s.magFilter = static_cast<int>(value); break;
    case SS_MINFILTER: s.minFilter = static_cast<int>(value); break;
    case SS_ADDRESSU: s.wrapU = static_cast<int>(value); break;
    case SS_ADDRESSV: s.wrapV = static_cast<int>(value); break;
    case SS_MIPFILTER: s.mipFilter = static_cast<int>(value); break;
    case SS_MINMIP: s.minMip = BitsFloat(value); break;
    case SS_MAXMIP: s.maxMip = BitsFloat(value); break;
    case SS_MIPBIAS: s.mipBias = BitsFloat(value); break;
    case SS_MAXANISO: s.maxAniso = static_cast<int>(value); break;
    default: break;
  }
  UpdateCurrentTextureSettings(stage);
}

}  // namespace Graphics

void GR_D3D_Set_Blend(int mode) {
  // As source and destination codes, mode 1 is 5 and 2, which adds the source scaled by its alpha;
  // mode 2 is 5 and 4; mode 3 is 1 and 4, which drops the source and darkens the destination by
  // its colour; any other mode is ordinary alpha blending.
  uint32_t src = 5, dest = 6;
  if (mode == 3) { src = 1; dest = 4; }
  else if (mode == 2) { src = 5; dest = 4; }
  else if (mode == 1) { src = 5; dest = 2; }
  GR_D3D_Set_Blend_Ext(static_cast<int>(src), static_cast<int>(dest));
}

void GR_D3D_Set_Blend_Ext(int src, int dest) {
  g_States.SetRenderState(RS_SRCBLEND, static_cast<uint32_t>(src));
  g_States.SetRenderState(RS_SRCBLENDALPHA, static_cast<uint32_t>(src));
  g_States.SetRenderState(RS_DESTBLEND, static_cast<uint32_t>(dest));
  g_States.SetRenderState(RS_DESTBLENDALPHA, static_cast<uint32_t>(dest));
}

void GR_D3D_Set_Colour_Write_Enable(bool r, bool g, bool b, bool a) {
  g_States.SetRenderState(RS_COLORWRITEENABLE, (r ? 1u : 0u) | (g ? 2u : 0u) | (b ? 4u : 0u) | (a ? 8u : 0u));
}
void GR_D3D_Set_Culling(bool on) { g_States.SetRenderState(RS_CULLMODE, on ? 2 : 0); }
void SetZBuffer(bool on) {
  // The request is remembered even outside 3D mode, where depth testing stays off;
  // GR_D3D_Settings_Init combines the two again.
  set_zbuffer = on;
  g_States.SetRenderState(RS_ZENABLE, (on && GR_3DMode) ? 1 : 0);
}
void GR_D3D_Set_Lighting(bool on) { g_States.SetRenderState(RS_LIGHTING, on ? 1 : 0); }
void GR_D3D_Set_Shading(bool smooth) { g_States.SetRenderState(RS_SHADEMODE, smooth ? 2 : 1); }
void GR_D3D_Set_Z_Write_Enable(bool on) { g_States.SetRenderState(RS_ZWRITEENABLE, on ? 1 : 0); }
void GR_D3D_Set_Alpha_Test_Enable(bool on) {
  if (!g_GraphicsInitialised) return;
  g_States.SetRenderState(RS_ALPHATESTENABLE, on ? 1 : 0);
}
void GR_D3D_Set_Alpha_Test_Ref(uint32_t ref) { g_States.SetRenderState(RS_ALPHAREF, ref); }
void GR_D3D_Set_Alpha_Test_Func(uint32_t func) { g_States.SetRenderState(RS_ALPHAFUNC, func); }
bool GR_D3D_Get_Alpha_Test_Enable() { return g_States.GetRenderState(RS_ALPHATESTENABLE) != 0; }
uint32_t GR_D3D_Get_Alpha_Test_Ref() { return g_States.GetRenderState(RS_ALPHAREF); }
uint32_t GR_D3D_Get_Alpha_Test_Func() { return g_States.GetRenderState(RS_ALPHAFUNC); }

void GR_D3D_Set_Texture_Interpolation_Ext(int stage, bool on) {
  // The check is needed here because g_States.SetSamplerState indexes its tables without one.
  if (stage < 0 || stage >= kSamplerStages) return;
  set_texlinear[stage] = on;
  g_States.SetSamplerState(stage, SS_MAGFILTER, on ? 1 : 0);
  g_States.SetSamplerState(stage, SS_MINFILTER, on ? 1 : 0);
}
void GR_D3D_Set_Texture_Interpolation(bool on) {
  for (int i = 0; i < kSamplerStages; ++i) GR_D3D_Set_Texture_Interpolation_Ext(i, on);
}
void GR_D3D_Set_Texture_Repeat_Ext(int stage, bool on) {
  if (stage < 0 || stage >= kSamplerStages) return;
  set_texrepeat[stage] = on;
  g_States.SetSamplerState(stage, SS_ADDRESSU, on ? 0 : 1);
  g_States.SetSamplerState(stage, SS_ADDRESSV, on ? 0 : 1);
}
void GR_D3D_Set_Texture_Repeat(bool on) {
  for (int i = 0; i < kSamplerStages; ++i) GR_D3D_Set_Texture_Repeat_Ext(i, on);
}
bool GR_D3D_Get_Texture_Interpolation() { return set_texlinear[0]; }
bool GR_D3D_Get_Texture_Repeat() { return set_texrepeat[0]; }
bool GR_D3D_Get_Texture_Interpolation_Ext(int stage) {
  // A stage out of range answers with the value Reset gives: true here, false for repeat.
  return (stage < 0 || stage >= kSamplerStages) ? true : set_texlinear[stage];
}
bool GR_D3D_Get_Texture_Repeat_Ext(int stage) {
  return (stage < 0 || stage >= kSamplerStages) ? false : set_texrepeat[stage];
}
void GR_D3D_Set_Texture_Blending(bool on) {
  // Blending is switched by a direct call rather than a pending state, so drawing already queued
  // has to go out first.
  Graphics::Flush();
  Graphics::SetTextureBlending(on);
}

void GR_D3D_Settings_Init() {
  if (!g_GraphicsInitialised) return;
  g_DefaultTextureStage = 0;
  g_States.SetRenderState(RS_ALPHABLENDENABLE, 1);
  g_States.SetRenderState(RS_ZENABLE, (set_zbuffer && GR_3DMode) ? 1 : 0);
  GR_D3D_Set_Fog(set_fog, set_fog_color, static_cast<short>(set_fog_near), static_cast<short>(set_fog_far));
  Graphics::SetTexture(0, nullptr);
  GR_D3D_Set_Texture_Interpolation(g_InterpolatePixels);
  Graphics::Flush();
  Graphics::SetTextureBlending(true);
  // Spreads the repeat setting of stage 0 over all eight stages. Interpolation above likewise
  // takes g_InterpolatePixels for all of them, so earlier choices for single stages are replaced.
  GR_D3D_Set_Texture_Repeat(set_texrepeat[0]);
  // Sends the render states even where the cache takes them as already sent, so OpenGL matches the
  // table whatever it held before.
  g_States.Force();
}

namespace {
constexpr float kDepthLimit = 16000.0f;
}  // namespace

bool GR_3D_Set_Mode(bool on) {
  if (on == GR_3DMode) return true;
  Graphics::Flush();
  // Has to change before SetZBuffer, which reads it: in the other order, turning 3D mode on would
  // leave RS_ZENABLE at 0.
  GR_3DMode = on;
  GR_D3D_Set_Perspective(on);
  SetZBuffer(on);
  return true;
}

void GR_3D_Set_Depth(float depth) {
  // Outside both cases the given depth is dropped, not kept for later: 500 passed before 3D mode
  // is on stores 0 and has to be passed again afterwards. In 3D mode 20000 is cut to 16000.
  if (GR_3DMode || g_isVireo) {
    GR_Depth = depth < -kDepthLimit ? -kDepthLimit : (depth > kDepthLimit ? kDepthLimit : depth);
  } else {
    GR_Depth = 0.0f;
  }
}
