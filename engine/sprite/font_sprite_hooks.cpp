// font_sprite_hooks.cpp -- what sprite fonts ask of the sprite table:
// whether a sprite exists, its frame count and size, the horizontal extent
// of a frame and the drawing of a frame as a glyph.
#include <cstdint>

#include "engine/core/memory_manager.h"
#include "engine/sprite/font.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"

namespace {

bool Info(int sprite, int* frames, int* width, int* height) {
  const CSprite* s = Sprite_Data(sprite);
  if (s == nullptr) return false;
  *frames = s->m_numb;
  *width = s->m_width;
  *height = s->m_height;
  return true;
}

bool FrameExtent(int sprite, int frame, int* left, int* right) {
  CSprite* s = Sprite_Data(sprite);
  if (s == nullptr) return false;
  tagQXRECT* box = s->GetBoundingBoxImg(frame);
  const bool found = box->right > box->left;
  if (found) {
    *left = box->left;
    *right = box->right;
  }
  MEM_FREE(box);
  return found;
}

void Draw(int sprite, int frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
          float alpha) {
  if (CSprite* s = Sprite_Data(sprite)) s->Draw(frame, x, y, xscale, yscale, angle, colour, alpha);
}

void DrawGeneral(int sprite, int frame, float x, float y, float xscale, float yscale, float angle, uint32_t c1,
                 uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  CSprite* s = Sprite_Data(sprite);
  if (s == nullptr) return;
  s->DrawGeneral(frame, 0.0f, 0.0f, static_cast<float>(s->m_width), static_cast<float>(s->m_height), x, y, xscale,
                 yscale, angle, c1, c2, c3, c4, alpha);
}

}  // namespace

// Installed by Font_Init unless something else installed its own.
void Font_InstallSpriteHooks() {
  if (g_FontSpriteHooks.exists != nullptr) return;
  g_FontSpriteHooks = FontSpriteHooks{Sprite_Exists, Info, FrameExtent, Draw, DrawGeneral};
}
