// transform.h -- the five current matrices (view, projection, world and their
// products), clearing the current target and the small quad helper.
#pragma once

#include <cstdint>

#include "engine/gfx/matrix.h"

struct Texture;

enum eMatrix : int { MATRIX_VIEW = 0, MATRIX_PROJECTION = 1, MATRIX_WORLD = 2, MATRIX_WORLD_VIEW = 3, MATRIX_WVP = 4 };
enum eClearFlags : int { CLEAR_COLOUR = 1, CLEAR_DEPTH_STENCIL = 2 };

extern qxMatrix m_CurrentMatrix[5];
extern uint32_t g_LastColour;
extern int g_col;  // clears this frame

namespace Graphics {
void GetMatrix(int which, float* out);
void SetMatrix(int which, const float* m);
void SetMatrices(const float* world, const float* view, const float* projection);
void Clear(uint32_t colour, float depth, int stencil, int flags);
void DrawQuad(Texture* texture, float left, float top, float right, float bottom, float uLeft, float vTop,
              float uRight, float vBottom, uint32_t colour);
void Init();
int FogType();
// The view port last given (pixels from the target's top-left).
void SetViewPort(int x, int y, int w, int h);
void GetViewPort(int* x, int* y, int* w, int* h);
}  // namespace Graphics
