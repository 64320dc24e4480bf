// transform_3d_builtins.h -- the legacy 3D mode, the 2D drawing depth, the
// view and projection set-ups, the world transform with its stack of saved
// matrices, and their d3d_ script front ends.
#pragma once

#include "engine/core/function_table.h"

#include "engine/gfx/matrix.h"
#include "engine/gfx/render_states.h"  // GR_3D_Set_Mode, GR_3D_Set_Depth

constexpr int MAXMSTACK = 50;  // highest slot of the world-matrix stack

// The saved world matrices (slots 0..MAXMSTACK) and the top slot (-1: empty).
extern qxMatrix mstack[MAXMSTACK + 1];
extern int mstacktop;

void GR_3D_Projection_LookAt(float xfrom, float yfrom, float zfrom, float xto, float yto, float zto, float xup,
                             float yup, float zup);
void GR_3D_Projection_LookAt_Ext(float xfrom, float yfrom, float zfrom, float xto, float yto, float zto, float xup,
                                 float yup, float zup, float angle, float aspect, float znear, float zfar);
void GR_3D_Projection_Ortho(float x, float y, float w, float h, float angle);
void GR_3D_Projection_Perspective(float x, float y, float w, float h, float angle);

void GR_3D_Transform_Set_Identity();
void GR_3D_Transform_Set_Translation(float x, float y, float z);
void GR_3D_Transform_Set_Scaling(float x, float y, float z);
void GR_3D_Transform_Set_Rotation_X(float angle);
void GR_3D_Transform_Set_Rotation_Y(float angle);
void GR_3D_Transform_Set_Rotation_Z(float angle);
void GR_3D_Transform_Set_Rotation_Axis(float x, float y, float z, float angle);
void GR_3D_Transform_Add_Translation(float x, float y, float z);
void GR_3D_Transform_Add_Scaling(float x, float y, float z);
void GR_3D_Transform_Add_Rotation_X(float angle);
void GR_3D_Transform_Add_Rotation_Y(float angle);
void GR_3D_Transform_Add_Rotation_Z(float angle);
void GR_3D_Transform_Add_Rotation_Axis(float x, float y, float z, float angle);
void GR_3D_Transform_Stack_Clear();
bool GR_3D_Transform_Stack_Empty();
bool GR_3D_Transform_Stack_Push();
bool GR_3D_Transform_Stack_Pop();
bool GR_3D_Transform_Stack_Top();
bool GR_3D_Transform_Stack_Discard();
void GR_3D_TransformVertex(float* x, float* y, float* z);

// The 3D family's rows of this layer, in two runs the family interleaves
// with other groups: d3d_start .. d3d_set_depth (5 rows), then
// d3d_set_projection .. d3d_transform_vertex (24 rows).
void Transform3D_RegisterModeFunctions();
void Transform3D_RegisterTransformFunctions();
