// texture_builtins.cpp -- texture values and UVs of sprite frames,
// backgrounds and fonts for scripts that draw their own primitives, texture
// table queries and the renderer's sampling switches.
#include "engine/core/result_setters.h"
#include "engine/draw/texture_builtins.h"

#include <climits>
#include <cmath>

#include "engine/core/error.h"
#include "engine/core/ref_array.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/image/image_png.h"
#include "engine/object/instance.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/sprite/font.h"
#include "engine/sprite/font_table.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"


namespace {

// A texture value handed back to scripts: pointer kind, whether it holds a
// page entry's address or a table index.
void SetTextureValue(RValue& result, int64_t value) {
  // The fields are written directly, so nothing the result held before is released here. A value
  // of -1, used for unsupported sprites, is carried as a pointer with all bits set.
  result.ptr = reinterpret_cast<void*>(static_cast<intptr_t>(value));
  result.flags = 0;
  result.kind = VALUE_PTR;
}

// A texture value read as a texture-table index; numbers outside the int
// range (addresses among them) name no row rather than a truncated one.
int TableIndex(int64_t value) { return (value >= 0 && value <= INT_MAX) ? static_cast<int>(value) : -1; }

void SetUVArray(RValue& result, const double uv[8], int count) {
  // A count of 4 keeps only the page rectangle (left, top, right, bottom); any other count gives
  // all eight, with trim offset and trim scale at the end.
  if (count == 4) {
    CreateArray(&result, 4, uv[0], uv[1], uv[2], uv[3]);
  } else {
    CreateArray(&result, 8, uv[0], uv[1], uv[2], uv[3], uv[4], uv[5], uv[6], uv[7]);
  }
}

// The sprite of argument 0, or null after the report.
CSprite* SpriteArg(const RValue* args) {
  // The existence test comes first, so Sprite_Data is asked only for an index that names a sprite.
  // A null from either step gives the same report, and callers must stop on null because the
  // report can return.
  const int index = QXGetInt32(args, 0);
  CSprite* sprite = Sprite_Exists(index) ? Sprite_Data(index) : nullptr;
  if (sprite == nullptr) Error_Show_Action("Trying to get texture from non-existing sprite.", false);
  return sprite;
}

// The floor matters for negative fractions: an image_index of 2.9 gives frame 2, and -0.5 gives -1
// where a plain cast would give 0. Without a calling instance a negative frame becomes 0. The
// frame is not limited to the sprite's frame count here.
int FrameArg(CInstance* self, const RValue* args) {
  const int frame = QXGetInt32(args, 1);
  if (frame >= 0) return frame;
  // A negative frame is the caller's image_index.
  return self ? static_cast<int>(std::floor(self->m_imageIndex)) : 0;
}

// Works like SpriteArg: a null return means the report has been made and the caller only has to
// leave.
CBackground* BackgroundArg(const RValue* args) {
  const int index = QXGetInt32(args, 0);
  CBackground* background = Background_Exists(index) ? Background_Data(index) : nullptr;
  if (background == nullptr) Error_Show_Action("Trying to get texture from non-existing background.", false);
  return background;
}

// The same pattern for fonts, so the three lookups differ only in table and message.
CFontZU* FontArg(const RValue* args) {
  const int index = QXGetInt32(args, 0);
  CFontZU* font = Font_Exists(index) ? Font_Data(index) : nullptr;
  if (font == nullptr) Error_Show_Action("trying to get texture from non-existing font", false);
  return font;
}

// On a missing or unsupported sprite the function returns after the report and the result is not
// written. The kind test must come before GetTexture, which is asked only for the remaining kinds.
void F_SpriteGetUVs(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  CSprite* sprite = SpriteArg(args);
  if (sprite == nullptr) return;
  if (sprite->m_kind == SPRITE_VECTOR || sprite->m_kind == SPRITE_SKELETON) {
    Error_Show_Action("sprite_get_uvs: not supported for vector sprites", false);
    return;
  }
  double uv[8];
  // Texture_UVs fills all eight numbers whatever the texture value is, so uv needs no start values
  // and the array never holds unset ones.
  Texture_UVs(sprite->GetTexture(FrameArg(self, args)), uv);
  SetUVArray(result, uv, 8);
}

void F_BackgroundGetUVs(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CBackground* background = BackgroundArg(args);
  if (background == nullptr) return;
  double uv[8];
  Texture_UVs(background->GetTexture(), uv);
  SetUVArray(result, uv, 8);
}

// Glyph drawing gets only the four page coordinates; the trim values are computed as well but
// dropped by SetUVArray.
void F_FontGetUVs(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CFontZU* font = FontArg(args);
  if (font == nullptr) return;
  double uv[8];
  Texture_UVs(font->GetTexture(), uv);
  SetUVArray(result, uv, 4);
}

// Unlike sprite_get_uvs, an unsupported kind gives the script a texture value of -1, while a
// missing sprite leaves the result unwritten. The two kinds are tested apart only to give
// different messages.
void F_SpriteGetTexture(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  CSprite* sprite = SpriteArg(args);
  if (sprite == nullptr) return;
  if (sprite->m_kind == SPRITE_VECTOR) {
    Error_Show_Action("sprite_get_texture: not supported for vector sprites", false);
    SetTextureValue(result, -1);
    return;
  }
  if (sprite->m_kind == SPRITE_SKELETON) {
    Error_Show_Action("sprite_get_texture: not supported for skeleton based sprites", false);
    SetTextureValue(result, -1);
    return;
  }
  SetTextureValue(result, sprite->GetTexture(FrameArg(self, args)));
}

// Backgrounds have no frame argument, so the texture value depends on the index alone.
void F_BackgroundGetTexture(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CBackground* background = BackgroundArg(args);
  if (background != nullptr) SetTextureValue(result, background->GetTexture());
}

void F_FontGetTexture(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CFontZU* font = FontArg(args);
  if (font != nullptr) SetTextureValue(result, font->GetTexture());
}

void F_TextureExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // TableIndex turns values that do not fit into -1 before the lookup: 5000000000 would otherwise
  // be cut to 705032704 and could name an unrelated row.
  SetNumber(result, GR_Texture_Exists(TableIndex(QXGetPtrOrInt(args, 0))) ? 1.0 : 0.0);
}

void F_TextureSetInterpolation(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // This and the blending and repeat switches change renderer state and write no result. The plain
  // form takes just the switch; the ext form names a stage first.
  GR_D3D_Set_Texture_Interpolation(QXGetBool(args, 0));
}

void F_TextureSetInterpolationExt(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The stage is passed on as read; no range is checked here.
  const int stage = QXGetInt32(args, 0);
  GR_D3D_Set_Texture_Interpolation_Ext(stage, QXGetBool(args, 1));
}

void F_TextureSetBlending(RValue&, CInstance*, CInstance*, int, RValue* args) {
  GR_D3D_Set_Texture_Blending(QXGetBool(args, 0));
}

void F_TextureSetRepeat(RValue&, CInstance*, CInstance*, int, RValue* args) {
  GR_D3D_Set_Texture_Repeat(QXGetBool(args, 0));
}

void F_TextureSetRepeatExt(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int stage = QXGetInt32(args, 0);
  GR_D3D_Set_Texture_Repeat_Ext(stage, QXGetBool(args, 1));
}

void F_TextureGetWidth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // For a value that names no row the query runs with -1, and what it returns is what the script
  // gets; no report is made here.
  SetNumber(result, GR_Texture_Get_Width(TableIndex(QXGetPtrOrInt(args, 0))));
}

void F_TextureGetHeight(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, GR_Texture_Get_Height(TableIndex(QXGetPtrOrInt(args, 0))));
}

void F_TexturePreload(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int index = TableIndex(QXGetPtrOrInt(args, 0));
  // Unknown textures are skipped without a report, so a script may preload a value it has not
  // tested.
  if (GR_Texture_Exists(index)) GR_Texture_Preload(index);
}

void F_TextureSetPriority(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int index = TableIndex(QXGetPtrOrInt(args, 0));
  GR_Texture_Set_Priority(index, QXGetInt32(args, 1));
}

void F_TextureGlobalScale(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int scale = QXGetInt32(args, 0);
  // A power of two has one set bit, so 8 & 7 is 0 and passes, while 6 & 5 is 4 and is refused. The
  // sign test must come first: 0 & -1 is also 0 and would slip through.
  if (scale <= 0 || (scale & (scale - 1)) != 0) {
    QXError("%s", "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
    return;
  }
  // Reached only with a valid scale; after an error the previous scale stays in force.
  g_TextureScale = scale;
}

void F_TextureGetUVs(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  double uv[8];
  // The whole 64-bit value is passed on, not a TableIndex, because page entries are addresses that
  // may lie outside the int range.
  Texture_UVs(QXGetPtrOrInt(args, 0), uv);
  SetUVArray(result, uv, 8);
}

}  // namespace

void Texture_UVs(int64_t value, double out[8]) {
  static const double kWhole[8] = {0, 0, 1, 1, 0, 0, 1, 1};
  // The defaults go in before the first early return, so every way out leaves eight usable
  // numbers: the whole page, no offset, scale 1.
  for (int i = 0; i < 8; ++i) out[i] = kWhole[i];
  int index = -1;
  QXTPageEntry* e = nullptr;
  // Only entries the renderer knows are read; other numbers are never
  // taken for addresses.
  if (TextureValue_Decode(value, &index, &e) != TV_ENTRY) return;
  const Texture* page = GR_Texture_Get_Surface(index);
  // A page without a positive size keeps the defaults and is kept away from the divisions below.
  if (page == nullptr || page->width <= 0 || page->height <= 0) return;
  const float iW = 1.0f / static_cast<float>(page->width);
  const float iH = 1.0f / static_cast<float>(page->height);
  // With a page 1024 wide, an entry at x = 256 with CropWidth 128 gives 0.25 for the left edge and
  // 384 / 1024 = 0.375 for the right.
  out[0] = static_cast<float>(e->x) * iW;
  out[1] = static_cast<float>(e->y) * iH;
  out[2] = static_cast<float>(e->x + e->CropWidth) * iW;
  out[3] = static_cast<float>(e->y + e->CropHeight) * iH;
  // The offsets stay in the entry's own units and are not divided by the page size.
  out[4] = e->XOffset;
  out[5] = e->YOffset;
  // Share of the original size that is left after trimming: w = 48 of ow = 64 gives 0.75. The cast
  // to double prevents an integer division, which would give 0, and a zero original size gives 1.
  out[6] = e->ow != 0 ? static_cast<double>(e->w) / e->ow : 1.0;
  out[7] = e->oh != 0 ? static_cast<double>(e->h) / e->oh : 1.0;
}

void TextureBuiltins_Register() {
  static const FunctionRow kRows[] = {
      {"sprite_get_uvs", F_SpriteGetUVs, 2, true},
      {"background_get_uvs", F_BackgroundGetUVs, 2, true},
      {"font_get_uvs", F_FontGetUVs, 2, true},
      {"sprite_get_texture", F_SpriteGetTexture, 2, true},
      {"background_get_texture", F_BackgroundGetTexture, 1, true},
      {"font_get_texture", F_FontGetTexture, 1, true},
      {"texture_exists", F_TextureExists, 1, true},
      {"texture_set_interpolation", F_TextureSetInterpolation, 1, true},
      {"texture_set_interpolation_ext", F_TextureSetInterpolationExt, 2, true},
      {"texture_set_blending", F_TextureSetBlending, 1, true},
      {"texture_set_repeat", F_TextureSetRepeat, 1, true},
      {"texture_set_repeat_ext", F_TextureSetRepeatExt, 2, true},
      {"texture_get_width", F_TextureGetWidth, 1, true},
      {"texture_get_height", F_TextureGetHeight, 1, true},
      {"texture_preload", F_TexturePreload, 1, true},
      {"texture_set_priority", F_TextureSetPriority, 2, true},
      {"texture_global_scale", F_TextureGlobalScale, 1, true},
      {"texture_get_uvs", F_TextureGetUVs, 1, true},
  };
  // The count guards the group's size at compile time; the order of the rows is not checked and
  // has to be kept by hand.
  static_assert(sizeof kRows / sizeof kRows[0] == 18, "the texture group has 18 rows");
  Function_AddRows(kRows);
}
