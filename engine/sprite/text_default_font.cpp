// text_default_font.cpp -- the default font of the text layer: the memory
// font over GeneralFontTable (engine/gfx/general_font_table.cpp) on the
// 256 x 128 debug-font sheet.
#include "engine/gfx/texture_table.h"
#include "engine/sprite/font.h"
#include "engine/sprite/text.h"

CFontZU* MakeDefaultFont() {
  if (Graphics_Text::deffont == nullptr) {
    int texture = GR_Texture_Add(g_pDebugFont, 256, 128);
    Graphics_Text::deffont = new CFontZU(GeneralFontTable, 32, 136, texture);
  }
  return Graphics_Text::deffont;
}
