// text_default_font.cpp -- the default font of the text layer: the memory
// font over GeneralFontTable (engine/gfx/general_font_table.cpp) on the
// 256 x 128 debug-font sheet.
#include "engine/gfx/texture_table.h"
#include "engine/sprite/font.h"
#include "engine/sprite/text.h"

namespace {
// The texture table's generation the default font's row belongs to.
int s_defaultFontGeneration = -1;
}  // namespace

// A device that ended emptied the texture table: the default font's row went
// with it (the table forgets the debug sheet itself). The font lets go of
// the old row without freeing it: that index may be another texture's row
// now.
void ForgetDefaultFontOfAnEndedDevice() {
  const int generation = GR_Texture_Generation();
  if (Graphics_Text::deffont != nullptr && s_defaultFontGeneration != generation) {
    Graphics_Text::deffont->m_texture = -1;
    if (Graphics_Text::thefont == Graphics_Text::deffont) Graphics_Text::thefont = nullptr;
    delete Graphics_Text::deffont;
    Graphics_Text::deffont = nullptr;
  }
}

CFontZU* MakeDefaultFont() {
  ForgetDefaultFontOfAnEndedDevice();
  if (Graphics_Text::deffont == nullptr) {
    int texture = GR_Texture_Add(g_pDebugFont, 256, 128);
    Graphics_Text::deffont = new CFontZU(GeneralFontTable, 32, 136, texture);
    s_defaultFontGeneration = GR_Texture_Generation();
  }
  return Graphics_Text::deffont;
}
