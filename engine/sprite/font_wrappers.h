// font_wrappers.h -- the plain C-callable face of CFontZU: the font as an
// untyped pointer; a null font does nothing and answers 0 or null.
#pragma once

class CStream;

extern "C" {
void* CFont_Create();
void* CFont_CreateFont(const char* name, int size, int bold, int italic, int first, int last);
void CFont_Free(void* font);
void CFont_Clear(void* font);
void CFont_Assign(void* dst, void* src);
int CFont_LoadFromStream(void* font, CStream* stream);
void CFont_InitTexture(void* font);
void CFont_FreeTexture(void* font);
const char* CFont_GetName(void* font);
int CFont_GetSize(void* font);
int CFont_GetBold(void* font);
int CFont_GetItalic(void* font);
int CFont_GetFirst(void* font);
int CFont_GetLast(void* font);
void CFont_Draw_String(void* font, float x, float y, const unsigned short* text, unsigned colour, float alpha);
void CFont_Draw_String_Transformed(void* font, float x, float y, const unsigned short* text, float xscale,
                                   float yscale, float angle, unsigned colour, float alpha);
void CFont_Draw_String_Color(void* font, float x, float y, const unsigned short* text, unsigned c1, unsigned c2,
                             unsigned c3, unsigned c4, float alpha);
void CFont_Draw_String_Transformed_Color(void* font, float x, float y, const unsigned short* text, float xscale,
                                         float yscale, float angle, unsigned c1, unsigned c2, unsigned c3,
                                         unsigned c4, float alpha);
int CFont_TextWidth(void* font, const unsigned short* text);
int CFont_TextHeight(void* font, const unsigned short* text);
}
