// text_builtins.h -- the text drawing built-ins: font and alignment choice,
// measuring and drawing text, with their direct entry points.
#pragma once

#include <cstdint>

// Rows draw_set_font .. draw_text_ext_transformed_colour of the drawing family.
void InitTextDrawFunctions();

// Direct entry points for compiled code.
void QXOSL_draw_set_font(int font);
void QXOSL_draw_set_halign(int align);
void QXOSL_draw_set_valign(int align);
void QXOSL_draw_text(float x, float y, const char* text);
void QXOSL_draw_text_transformed(float x, float y, const char* text, float xscale, float yscale, float angle);
void QXOSL_draw_text_color(float x, float y, const char* text, int c1, int c2, int c3, int c4, float alpha);
void QXOSL_draw_text_transformed_color(float x, float y, const char* text, float xscale, float yscale, float angle,
                                       int c1, int c2, int c3, int c4, float alpha);
void QXOSL_draw_text_ext_color(float x, float y, const char* text, int sep, int width, int c1, int c2, int c3, int c4,
                               float alpha);
void QXOSL_draw_text_ext_transformed_color(float x, float y, const char* text, int sep, int width, float xscale,
                                           float yscale, float angle, int c1, int c2, int c3, int c4, float alpha);
