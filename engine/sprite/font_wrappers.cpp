// font_wrappers.cpp -- the C-callable font wrappers over CFontZU.
#include "engine/sprite/font_wrappers.h"

#include "engine/sprite/font.h"

namespace {
inline CFontZU* F(void* font) { return static_cast<CFontZU*>(font); }
}  // namespace

extern "C" {
void* CFont_Create() { return new CFontZU(); }
void* CFont_CreateFont(const char* name, int size, int bold, int italic, int first, int last) {
  return new CFontZU(name, size, bold == 1, italic == 1, first, last);
}
void CFont_Free(void* font) { delete F(font); }
void CFont_Clear(void*) {}
void CFont_Assign(void* dst, void* src) {
  if (dst != nullptr) F(dst)->Assign(F(src));
}
int CFont_LoadFromStream(void* font, CStream* stream) { return font != nullptr && F(font)->LoadFromStream(stream); }
void CFont_InitTexture(void* font) {
  if (font != nullptr) F(font)->InitTexture();
}
void CFont_FreeTexture(void* font) {
  if (font != nullptr) F(font)->FreeTexture();
}
const char* CFont_GetName(void* font) { return font != nullptr ? F(font)->GetName() : nullptr; }
int CFont_GetSize(void* font) { return font != nullptr ? F(font)->GetSize() : 0; }
int CFont_GetBold(void* font) { return font != nullptr && F(font)->GetBold(); }
int CFont_GetItalic(void* font) { return font != nullptr && F(font)->GetItalic(); }
int CFont_GetFirst(void* font) { return font != nullptr ? F(font)->GetFirst() : 0; }
int CFont_GetLast(void* font) { return font != nullptr ? F(font)->GetLast() : 0; }
void CFont_Draw_String(void* font, float x, float y, const unsigned short* text, unsigned colour, float alpha) {
  if (font != nullptr) F(font)->Draw_String(x, y, text, colour, alpha);
}
void CFont_Draw_String_Transformed(void* font, float x, float y, const unsigned short* text, float xscale,
                                   float yscale, float angle, unsigned colour, float alpha) {
  if (font != nullptr) F(font)->Draw_String_Transformed(x, y, text, xscale, yscale, angle, colour, alpha);
}
void CFont_Draw_String_Color(void* font, float x, float y, const unsigned short* text, unsigned c1, unsigned c2,
                             unsigned c3, unsigned c4, float alpha) {
  if (font != nullptr) F(font)->Draw_String_Color(x, y, text, c1, c2, c3, c4, alpha);
}
void CFont_Draw_String_Transformed_Color(void* font, float x, float y, const unsigned short* text, float xscale,
                                         float yscale, float angle, unsigned c1, unsigned c2, unsigned c3,
                                         unsigned c4, float alpha) {
  if (font != nullptr) F(font)->Draw_String_Transformed_Color(x, y, text, xscale, yscale, angle, c1, c2, c3, c4, alpha);
}
int CFont_TextWidth(void* font, const unsigned short* text) {
  return font != nullptr && text != nullptr ? F(font)->TextWidth(text) : 0;
}
int CFont_TextHeight(void* font, const unsigned short* text) { return font != nullptr ? F(font)->TextHeight(text) : 0; }
}
