// text.h -- the text layer: the current font and alignment, splitting a UTF-8
// text block into lines (breaks and wrapping), measuring blocks and drawing
// them plainly, transformed and with corner gradients.
#pragma once

#include <cstdint>

class CFontZU;
struct Texture;

namespace Graphics_Text {
extern int fontid;        // the script's font; -1 the default font
extern CFontZU* thefont;  // the font of the current operation
extern CFontZU* deffont;  // the default font, made on first need
extern int halign;        // 0 left, 1 centre, 2 right
extern int valign;        // 0 top, 1 middle, 2 bottom
}  // namespace Graphics_Text

// The default font draws from the debug-font sheet g_pDebugFont
// (engine/gfx/texture_table.h); while it is null the default font has a
// table entry without texture.
// For codes 32 to 136: x, y, width, height on the 256 x 128 debug-font sheet.
extern const unsigned char* const GeneralFontTable;  // 105 entries of 4 bytes

// Lines of a split block: each points into the one buffer of 16-bit
// characters, ending where a zero was written over its break.
struct TStringList {
  unsigned short* buffer = nullptr;
  int* starts = nullptr;  // index of each line's first character
  int count = 0;
  int capacity = 0;

  TStringList() = default;
  ~TStringList() { Clear(); }
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;
  void Clear();
  void Add(int start);
  unsigned short* Line(int i) const { return buffer + starts[i]; }
};

int qxwcslen(const unsigned short* text);
// Splits a text into lines; width < 0 breaks only at CR and LF, width >= 0
// also wraps at spaces (then only CR breaks). The caller's text is never
// changed.
void Split_TextBlock(const char* text, int width, TStringList* list);
void SetFont();
CFontZU* MakeDefaultFont();
// Drops the default font when the texture table it was made in has been
// emptied since (the device ended); MakeDefaultFont calls it.
void ForgetDefaultFontOfAnEndedDevice();

void GR_Text_Set_Font(int id);
void GR_Text_Set_HAlign(int align);
void GR_Text_Set_VAlign(int align);
int GR_Text_Width(const char* text, int sep, int width);
int GR_Text_Height(const char* text, int sep, int width);
void GR_Text_Draw(float x, float y, const char* text, int sep, int width);
void GR_Text_Draw_Transformed(float x, float y, const char* text, int sep, int width, float xscale, float yscale,
                              float angle);
void GR_Text_Draw_Color(float x, float y, const char* text, int sep, int width, uint32_t c1, uint32_t c2, uint32_t c3,
                        uint32_t c4, float alpha);
void GR_Text_Draw_Transformed_Color(float x, float y, const char* text, int sep, int width, float xscale,
                                    float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                    float alpha);
void GR_Text_ResetToDefault();
void FINALIZE_Graphics_Text();
