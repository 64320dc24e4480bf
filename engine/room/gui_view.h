// gui_view.h -- the interface (GUI) view of the room drawing: the GUI size and
// scale, the transform between window pixels and GUI coordinates, the view
// the three GUI passes draw through, and the hardware cursor quad.
#pragma once

#include "engine/gfx/matrix.h"

struct Texture;

// GUI size; -1 means the size of the application surface.
extern int g_GUI_Width, g_GUI_Height;
// An explicit (maximised) GUI scale and offset; an offset of kNoGUIOffset
// means none.
constexpr float kNoGUIOffset = 2147483648.0f;
extern bool g_GUI_Maximise;
extern float g_GUI_Xoffset, g_GUI_Yoffset, g_GUI_X_Scale, g_GUI_Y_Scale;
// g_ScreenToGUITransform (keyboard_mouse.h) follows the GUI view.
// True while the three GUI passes are drawn.
extern bool g_InGUI_Zone;
// The mouse-cursor texture DrawHardwareCursor draws; none by default.
extern Texture* g_pHardwareCursorTexture;

// Start values: GUI of the application surface's size, not maximised, no
// offsets, scales 1.
void GUIView_Reset();

// The GUI matrix (GUI to centred window pixels) and its inverse from window
// pixels, with the scale and offset they are made of.
void CalcGUITransformMat(qxMatrix& gui, qxMatrix& screenToGUI, float& xscale, float& yscale, float& xoffset,
                         float& yoffset);
// View port, projection, view matrix and room extents of the GUI passes.
void SetGuiView();
// The same without touching view port and projection (the GUI size changed).
void Calc_GUI_Scale();
// A 64 x 64 quad of the cursor texture centred on (x, y).
void DrawHardwareCursor(float x, float y, float alpha);
