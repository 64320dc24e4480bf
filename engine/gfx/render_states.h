// render_states.h -- the render-state cache: 36 render states and 8 x 10
// sampler states held as sent and as pending, sent to OpenGL at batch flush.
#pragma once

#include <bit>
#include <cstdint>

enum eRenderState : int {
  RS_ZENABLE = 1, RS_FILLMODE = 2, RS_SHADEMODE = 3, RS_ZWRITEENABLE = 4, RS_ALPHATESTENABLE = 5,
  RS_SRCBLEND = 6, RS_DESTBLEND = 7, RS_CULLMODE = 8, RS_ZFUNC = 9, RS_ALPHAREF = 10,
  RS_ALPHAFUNC = 11, RS_ALPHABLENDENABLE = 12, RS_FOGENABLE = 13, RS_FOGCOLOR = 15,
  RS_FOGTABLEMODE = 16, RS_FOGSTART = 17, RS_FOGEND = 18, RS_RANGEFOGENABLE = 20,
  RS_LIGHTING = 21, RS_FOGVERTEXMODE = 23, RS_COLORWRITEENABLE = 24, RS_STENCILENABLE = 25,
  RS_STENCILFAIL = 26, RS_STENCILZFAIL = 27, RS_STENCILPASS = 28, RS_STENCILFUNC = 29,
  RS_STENCILREF = 30, RS_STENCILMASK = 31, RS_STENCILWRITEMASK = 32, RS_SEPARATEALPHABLENDENABLE = 33,
  RS_SRCBLENDALPHA = 34, RS_DESTBLENDALPHA = 35,
  RS_COUNT = 36
};

enum eSamplerState : int {
  SS_MAGFILTER = 0, SS_MINFILTER = 1, SS_ADDRESSU = 2, SS_ADDRESSV = 3, SS_MIPFILTER = 4,
  SS_MINMIP = 5, SS_MAXMIP = 6, SS_MIPBIAS = 7, SS_MAXANISO = 8, SS_MIPENABLE = 9,
  SS_COUNT = 10
};

constexpr int kSamplerStages = 8;
constexpr int kSamplerSlots = kSamplerStages * SS_COUNT;
constexpr int kStateValues = RS_COUNT + kSamplerSlots;
constexpr int kStateStackDepth = 32;

// A float state's value as the 32 bits the state table keeps, and back.
inline uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }
inline float BitsFloat(uint32_t u) { return std::bit_cast<float>(u); }

class Buffer_Standard;

class RenderStateManager {
 public:
  RenderStateManager() { Reset(); }

  void Reset();
  void SetRenderState(int state, uint32_t value) {
    RecordPending(state, value);
  }
  void SetSamplerState(int stage, int state, uint32_t value) {
    int slot = stage * SS_COUNT + state;
    if (pending_[RS_COUNT + slot] == value) return;
    bool dirty = value != current_[RS_COUNT + slot];
    if (dirty != samplerDirty_[slot]) samplerDirtyCount_ += dirty ? 1 : -1;
    samplerDirty_[slot] = dirty;
    pending_[RS_COUNT + slot] = value;
  }
  uint32_t GetRenderState(int state) const { return (state >= 0 && state < RS_COUNT) ? pending_[state] : 0; }
  uint32_t GetSamplerState(int stage, int state) const {
    if (stage < 0 || stage >= kSamplerStages || state < 0 || state >= SS_COUNT) return 0;
    return pending_[RS_COUNT + stage * SS_COUNT + state];
  }
  float GetRenderStateFloat(int state) const;
  // True when a flush would send something (read by the batch's flush test).
  bool AnyDirty() const { return renderDirty_ != 0 || AnySamplerDirty(); }

  void Flush();
  void Force();
  void SaveStates();
  void RestoreStates();
  int StackDepth() const { return depth_; }
  // Writes pending render states 1-35 as 35 words; answers 35.
  int WriteStatesToBuffer(uint32_t* out) const;

 private:
  void RecordPending(int state, uint32_t value) {
    if (pending_[state] == value) return;
    if (value != current_[state]) renderDirty_ |= uint64_t{1} << state;
    else renderDirty_ &= ~(uint64_t{1} << state);
    pending_[state] = value;
  }
  bool AnySamplerDirty() const { return samplerDirtyCount_ != 0; }

  uint64_t renderDirty_ = 0;
  bool samplerDirty_[kSamplerSlots] = {};
  int samplerDirtyCount_ = 0;
  uint32_t current_[kStateValues] = {};
  uint32_t pending_[kStateValues] = {};
  uint32_t stack_[kStateStackDepth][kStateValues] = {};
  int depth_ = 0;
  bool bottomSaved_ = false;  // entry 0 has held a saved set since the program began
};

extern RenderStateManager g_States;

// Values remembered by the state sends and read by the batch's program choice.
extern bool g_ZEnable, g_AlphaTestEnable, g_FogState, g_LightingEnable;
extern uint32_t g_AlphaRef, g_CullMode, g_ColourWriteEnable;
extern float g_FogCol[4], g_FogStart, g_FogEnd;
// Settings scripts last asked for, re-applied by GR_D3D_Settings_Init.
extern bool set_zbuffer, set_texlinear[kSamplerStages], set_texrepeat[kSamplerStages];
extern bool set_perspective, set_fog;
extern uint32_t set_fog_color;
extern float set_fog_near, set_fog_far;

// True when OpenGL blending is on (as last sent) with factors that write a
// fragment of alpha 1 unchanged (source one or source alpha, destination
// zero or one minus source alpha): such fragments draw the same pixels with
// blending off.
bool BlendingKeepsOpaqueFragments();
// True when the states as last sent test depth or stencil.
bool DepthOrStencilTestOn();

// Conversions of the Direct3D-style values to OpenGL.
unsigned ConvertBlend(uint32_t value, int* extra = nullptr);
unsigned ConvertComparison(uint32_t value);
int ConvertCull(uint32_t mode);  // front face for modes 1 and 2, -1 otherwise
unsigned ConvertStencilOp(uint32_t value);
float ConvertFogMode(uint32_t value);

namespace Graphics {
// Immediate OpenGL side of one state (no caching).
void SetRenderState(int state, uint32_t value);
void SetRenderStateEx(int state, uint32_t value);
void SetSamplerState(int stage, int state, uint32_t value);
}  // namespace Graphics

// Per-stage sampler settings filled by Graphics::SetSamplerState, applied at bind time.
struct SamplerSettings {
  int magFilter = 1, minFilter = 1, wrapU = 0, wrapV = 0, mipFilter = 1;
  float minMip = 0.0f, maxMip = 16.0f, mipBias = 0.0f;
  int maxAniso = 16;
};
extern SamplerSettings g_SamplerSettings[kSamplerStages];

void GR_D3D_Set_Blend(int mode);
void GR_D3D_Set_Blend_Ext(int src, int dest);
void GR_D3D_Set_Colour_Write_Enable(bool r, bool g, bool b, bool a);
void GR_D3D_Set_Culling(bool on);
void SetZBuffer(bool on);
void GR_D3D_Set_Lighting(bool on);
void GR_D3D_Set_Shading(bool smooth);
void GR_D3D_Set_Z_Write_Enable(bool on);
void GR_D3D_Set_Alpha_Test_Enable(bool on);
void GR_D3D_Set_Alpha_Test_Ref(uint32_t ref);
void GR_D3D_Set_Alpha_Test_Func(uint32_t func);
bool GR_D3D_Get_Alpha_Test_Enable();
uint32_t GR_D3D_Get_Alpha_Test_Ref();
uint32_t GR_D3D_Get_Alpha_Test_Func();
void GR_D3D_Set_Texture_Interpolation(bool on);
void GR_D3D_Set_Texture_Interpolation_Ext(int stage, bool on);
void GR_D3D_Set_Texture_Repeat(bool on);
void GR_D3D_Set_Texture_Repeat_Ext(int stage, bool on);
bool GR_D3D_Get_Texture_Interpolation();
bool GR_D3D_Get_Texture_Repeat();
bool GR_D3D_Get_Texture_Interpolation_Ext(int stage);
bool GR_D3D_Get_Texture_Repeat_Ext(int stage);
void GR_D3D_Set_Texture_Blending(bool on);
void GR_D3D_Settings_Init();

// The legacy 3D mode: perspective and the depth buffer on or off together.
bool GR_3D_Set_Mode(bool on);
// The depth of 2D drawing: kept within +-16000 in 3D mode or second-
// generation games, else 0.
void GR_3D_Set_Depth(float depth);
