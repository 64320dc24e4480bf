// shader_builtins.h -- the shader built-ins: choosing the game's shader for
// the following draws, its uniforms and sampler textures, and the direct
// forms compiled game code calls.
#pragma once

#include "engine/core/qx_rvalue.h"

// Adds the family's 17 rows to the function table, in their fixed order.
void InitShaderFunctions();

// Direct entries of compiled code; they behave as the rows of the same names.
void QXOSL_shader_set(int shader);
void QXOSL_shader_reset();
void QXOSL_shader_set_uniform_i(int argc, QXRValue** args);
void QXOSL_shader_set_uniform_f(int argc, QXRValue** args);
