// font_sprite_frames.cpp -- what sprite fonts ask of the sprite table: whether
// a sprite exists, its frame count and size, a frame's horizontal extent and
// drawing a frame as a glyph.
#include "engine/core/memory_manager.h"
#include "engine/gfx/texture_table.h"
#include "engine/sprite/font.h"
#include "engine/sprite/font_table.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_rect.h"
#include "engine/sprite/sprite_table.h"

namespace {

bool Info(int sprite, int* frames, int* width, int* height) {
  CSprite* s = Sprite_Data(sprite);
  if (!s) return false;
  *frames = s->m_numb;
  *width = s->m_width;
  *height = s->m_height;
  return true;
}

// The trimmed rectangle of the frame's page entry; a vector sprite or one
// without entries gives its frame's visible-pixel box.
bool FrameExtent(int sprite, int frame, int* left, int* right) {
  CSprite* s = Sprite_Data(sprite);
  if (!s || frame < 0 || frame >= s->m_numb) return false;
  if (s->m_ppTPE && s->m_kind != SPRITE_VECTOR) {
    const QXTPageEntry* e = s->m_ppTPE[frame];
    if (!e) return false;
    *left = e->XOffset;
    *right = e->XOffset + e->CropWidth;
    return true;
  }
  tagQXRECT* box = s->GetBoundingBoxImg(frame);
  *left = box->left;
  *right = box->right;
  MEM_FREE(box);
  return true;
}

void Draw(int sprite, int frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
          float alpha) {
  if (CSprite* s = Sprite_Data(sprite)) s->Draw(frame, x, y, xscale, yscale, angle, colour, alpha);
}

void DrawGeneral(int sprite, int frame, float x, float y, float xscale, float yscale, float angle, uint32_t c1,
                 uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  CSprite* s = Sprite_Data(sprite);
  if (!s) return;
  s->DrawGeneral(frame, 0, 0, static_cast<float>(s->m_width), static_cast<float>(s->m_height), x, y, xscale, yscale,
                 angle, c1, c2, c3, c4, alpha);
}

}  // namespace

void FontSprites_Install() {
  g_FontSpriteHooks.exists = Sprite_Exists;
  g_FontSpriteHooks.info = Info;
  g_FontSpriteHooks.frameExtent = FrameExtent;
  g_FontSpriteHooks.draw = Draw;
  g_FontSpriteHooks.drawGeneral = DrawGeneral;
}
