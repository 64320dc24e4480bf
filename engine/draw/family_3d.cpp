// family_3d.cpp -- registers the 3D family group after group.
//
// A built-in's id is its row in the function table, so the groups must be
// added in exactly this order; which blocks exist depends on the data's
// generation.
#include "engine/draw/family_3d.h"
#include "engine/datafile/game_header.h"

#include "engine/draw/gpu_state_builtins.h"
#include "engine/draw/light_builtins.h"
#include "engine/draw/matrix_builtins.h"
#include "engine/draw/model_3d.h"
#include "engine/draw/prim_builder_3d.h"
#include "engine/draw/transform_3d_builtins.h"
#include "engine/gfx/draw.h"

void Init3DFunctions() {
  if (!g_isVireo) {
    // d3d_start, d3d_end, d3d_set_perspective, d3d_set_hidden, d3d_set_depth
    Transform3D_RegisterModeFunctions();

    // d3d_set_shading, d3d_set_fog, d3d_set_culling, d3d_set_zwriteenable
    GPUState_RegisterLegacySwitches();

    // d3d_primitive_begin, d3d_primitive_begin_texture, d3d_primitive_end, d3d_vertex*, d3d_draw_*
    PrimBuilder3D_RegisterFunctions();

    // d3d_set_projection*, d3d_transform_set_*, d3d_transform_add_*, d3d_transform_stack_*, d3d_transform_vertex
    Transform3D_RegisterTransformFunctions();

    // d3d_model_*
    Model3D_RegisterFunctions();

    // d3d_light_define_ambient, d3d_light_define_direction, d3d_light_define_point, d3d_light_enable, d3d_set_lighting
    Lights_RegisterLegacyFunctions();

    // Kopa_EnableAlphaBlend, draw_enable_alphablend
    GPUState_RegisterLegacyAlphaBlend();
  }

  // matrix_get .. matrix_transform_vertex, frustum_build, frustum_test_sphere
  Matrix_RegisterFunctions();

  // draw_texture_flush, draw_flush
  GPUState_RegisterFlushes();

  if (g_isVireo) {
    Draw_Color = 0xFFFFFFFFu;  // second-generation games start drawing in opaque white

    // matrix_stack_*
    Matrix_RegisterStackFunctions();

    // gpu_set_* render and sampler states, then gpu_get_* in the same order,
    // then gpu_push_state, gpu_pop_state, gpu_get_state, gpu_set_state
    GPUState_RegisterFunctions();

    // draw_light_*, draw_set_lighting, draw_get_lighting
    Lights_RegisterFunctions();

    // matrix stack slot 0 set to the identity
    Matrix_StackReset();
  }
}
