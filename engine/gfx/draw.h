// draw.h -- the draw colour and alpha, and the 2D primitives (points, lines,
// rectangles, circles, ellipses, triangles, arrows, buttons, health bars and
// collected primitives) as vertices in the batch.
#pragma once

#include <cstdint>

// Declares drawing state that lasts from call to call, and the shapes that read it as they are
// called. Set colour, alpha, depth and circle steps before a shape: changing them later does not
// alter vertices already written. Colours carry alpha in their top byte, but the shape calls that
// take a colour without an alpha replace that byte with the current draw alpha.
extern uint32_t Draw_Color;
extern uint32_t Draw_Alpha;
// Written as z into the vertices of every shape here.
extern float GR_Depth;
// Size of one pixel step in drawing coordinates, as the shapes use it: filled rectangles grow by
// it on their far sides.
extern float g_CoordFixScaleX, g_CoordFixScaleY;
// Change it through GR_Draw_Circle_Precision, which also rebuilds the tables; setting it alone
// would leave them out of step.
extern int g_circle_steps;

void INITIALIZE_Graphics_Draw();

void QXOSL_draw_set_colour(uint32_t colour);
void QXOSL_draw_set_alpha(float alpha);
void GR_Draw_Set_Color3(int a, int b, int c);
void GR_Draw_Set_Color4(int a, int b, int c, float alpha);
uint32_t GR_Draw_Create_Color(int r, int g, int b);
uint32_t GR_Draw_Get_Color();
uint32_t GR_Draw_Get_D3DColor();
float GR_Draw_Get_Alpha();
uint32_t GR_Draw_Get_Color_Red();
uint32_t GR_Draw_Get_Color_Green();
uint32_t GR_Draw_Get_Color_Blue();

// Unlike the shapes, takes the top byte of colour as given and ignores the draw alpha.
void GR_Draw_Clear(uint32_t colour);
void GR_Draw_Clear_Alpha(uint32_t colour, float alpha);

void QXOSL_draw_point(float x, float y);
void QXOSL_draw_point_ext(float x, float y, uint32_t c);
void GR_Draw_Line(float x1, float y1, float x2, float y2);
void GR_Draw_Line_Ext(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2);
void GR_Draw_Line_Width(float x1, float y1, float x2, float y2, float w);
void GR_Draw_Line_Width_Ext(float x1, float y1, float x2, float y2, float w, uint32_t c1, uint32_t c2);
void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void GR_Draw_Triangle_Ext(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2, uint32_t c3, bool outline);
void QXOSL_draw_rectangle(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_Rectangle_Ext(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, bool outline);
void GR_Draw_Circle(float x, float y, float r, bool outline);
void GR_Draw_Circle_Ext(float x, float y, float r, uint32_t c1, uint32_t c2, bool outline);
void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_Ellipse_Ext(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, bool outline);
void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline);
void GR_Draw_RoundRect_Ext(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t c1, uint32_t c2, bool outline);
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size);
void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up);
// The amount is a percentage; above 100 it counts as 100.
void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t min, uint32_t mid,
                       uint32_t max, int direction, bool showBack, bool showBorder);
void GR_Draw_Circle_Precision(int n);

// Collected primitives; Begin answers false (after a fatal error report) for
// an illegal texture number.
bool GR_Draw_Primitive_Begin(int kind, int64_t texture);
// Call these between a Begin that answered true and End. The variants with an alpha use it in
// place of the draw alpha.
void GR_Draw_Vertex(float x, float y);
void GR_Draw_Vertex_Color(float x, float y, uint32_t c, float alpha);
void GR_Draw_Vertex_Texture(float x, float y, float u, float v);
void GR_Draw_Vertex_Texture_Color(float x, float y, float u, float v, uint32_t c, float alpha);
void GR_Draw_Primitive_End();
