// gpu_state_builtins.h -- script access to the render-state cache: the
// gpu_ render and sampler states, their stack and the whole state as a map
// (second generation), the older d3d_ switches (first generation) and the
// flush functions (both).
#pragma once

#include <cstdint>

// A row of the state keys used by gpu_get_state and gpu_set_state.
struct SaveStateRow {
  const char* key;
  int state;
  bool isFloat;
};
extern const SaveStateRow g_SaveRenderStates[18];
extern const SaveStateRow g_SaveSamplerStates[10];

// d3d_set_shading, d3d_set_fog, d3d_set_culling, d3d_set_zwriteenable.
void GPUState_RegisterLegacySwitches();
// Kopa_EnableAlphaBlend, draw_enable_alphablend (flag 0).
void GPUState_RegisterLegacyAlphaBlend();
// draw_texture_flush, draw_flush (flag 0).
void GPUState_RegisterFlushes();
// The gpu_set_ render then sampler setters, the gpu_get_ getters in the
// same order, then gpu_push_state .. gpu_set_state.
void GPUState_RegisterFunctions();
