// resource_font_builtins.cpp -- font resource built-ins: queries, TrueType
// fonts added from files (rasterised lazily into a glyph cache), sprite
// fonts, replacing and deleting fonts, and the run-time font settings.
#include "engine/core/error.h"
#include "engine/core/result_setters.h"
#include "engine/core/rvalue.h"
#include "engine/draw/resource_builtins.h"
#include "engine/sprite/font.h"
#include "engine/sprite/font_glyph_cache.h"
#include "engine/sprite/font_table.h"
#include "engine/sprite/sprite_table.h"

namespace {

const CFontZU* FontArg(RValue* args) { return Font_Data(QXGetInt32(args, 0)); }

void F_FontExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, Font_Exists(QXGetInt32(args, 0)) ? 1 : 0);
}

void F_FontGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  QXCreateString(&result, Font_Name(QXGetInt32(args, 0)));
}

void F_FontGetFontName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CFontZU* f = FontArg(args);
  QXCreateString(&result, f != nullptr && f->GetName() != nullptr ? f->GetName() : "");
}

template <double (*Field)(const CFontZU&), int kMissing>
void F_FontGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CFontZU* f = FontArg(args);
  SetNumber(result, f != nullptr ? Field(*f) : kMissing);
}
double Size(const CFontZU& f) { return f.GetSize(); }
double Bold(const CFontZU& f) { return f.GetBold() ? 1 : 0; }
double Italic(const CFontZU& f) { return f.GetItalic() ? 1 : 0; }
double First(const CFontZU& f) { return f.GetFirst(); }
double Last(const CFontZU& f) { return f.GetLast(); }

void F_FontAddEnableAA(RValue&, CInstance*, CInstance*, int, RValue* args) { g_FontAntialias = QXGetBool(args, 0); }

void F_FontAddGetEnableAA(RValue& result, CInstance*, CInstance*, int, RValue*) {
  SetNumber(result, g_FontAntialias ? 1 : 0);
}

void F_FontAdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* file = QXGetString(args, 0);
  const int size = QXGetInt32(args, 1);
  const bool bold = QXGetBool(args, 2), italic = QXGetBool(args, 3);
  const int first = QXGetInt32(args, 4), last = QXGetInt32(args, 5);
  SetNumber(result, Font_Add(file != nullptr ? file : "", size, bold, italic, first, last));
}

bool SpriteForFont(int sprite, const char* message) {
  if (Sprite_Exists(sprite)) return true;
  Error_Show_Action(message, false);
  return false;
}

void F_FontAddSprite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int sprite = QXGetInt32(args, 0), first = QXGetInt32(args, 1);
  const bool proportional = QXGetBool(args, 2);
  const int separation = QXGetInt32(args, 3);
  if (!SpriteForFont(sprite, "Trying to create font from non-existing sprite.")) {
    SetNumber(result, -1);
    return;
  }
  SetNumber(result, Font_AddSprite(sprite, first, proportional, separation));
}

void F_FontAddSpriteExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int sprite = QXGetInt32(args, 0);
  const char* map = QXGetString(args, 1);
  const bool proportional = QXGetBool(args, 2);
  const int separation = QXGetInt32(args, 3);
  if (!SpriteForFont(sprite, "Trying to create font from non-existing sprite.")) {
    SetNumber(result, -1);
    return;
  }
  SetNumber(result, Font_AddSpriteExt(sprite, map != nullptr ? map : "", proportional, separation));
}

// Both replace members check the font, then the sprite.
bool ReplaceChecks(int font, int sprite) {
  if (!Font_Exists(font)) {
    Error_Show_Action("Trying to replace non-existing font.", false);
    return false;
  }
  return SpriteForFont(sprite, "Trying to replace font from non-existing sprite.");
}

void F_FontReplaceSprite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int font = QXGetInt32(args, 0), sprite = QXGetInt32(args, 1), first = QXGetInt32(args, 2);
  const bool proportional = QXGetBool(args, 3);
  const int separation = QXGetInt32(args, 4);
  SetNumber(result,
            ReplaceChecks(font, sprite) && Font_ReplaceSprite(font, sprite, first, proportional, separation) ? 1 : 0);
}

void F_FontReplaceSpriteExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int font = QXGetInt32(args, 0), sprite = QXGetInt32(args, 1);
  const char* map = QXGetString(args, 2);
  const bool proportional = QXGetBool(args, 3);
  const int separation = QXGetInt32(args, 4);
  SetNumber(result, ReplaceChecks(font, sprite) &&
                            Font_ReplaceSpriteExt(font, sprite, map != nullptr ? map : "", proportional, separation)
                        ? 1
                        : 0);
}

void F_FontDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int font = QXGetInt32(args, 0);
  if (!Font_Exists(font)) {
    Error_Show_Action("Trying to delete non-existing font.", false);
    SetNumber(result, 0);
    return;
  }
  SetNumber(result, Font_Delete(font) ? 1 : 0);
}

void F_FontSetDynamicTextureSize(RValue&, CInstance*, CInstance*, int, RValue* args) {
  g_nFontTextureSize = QXGetInt32(args, 0);
}

void F_FontGetDynamicTextureSize(RValue& result, CInstance*, CInstance*, int, RValue*) {
  SetNumber(result, g_nFontTextureSize);
}

}  // namespace

void Resource_RegisterFonts() {
  static const FunctionRow kRows[] = {
      {"font_name", F_FontGetName, 1, false},
      {"font_exists", F_FontExists, 1, false},
      {"font_get_name", F_FontGetName, 1, false},
      {"font_get_fontname", F_FontGetFontName, 1, false},
      {"font_get_size", F_FontGet<Size, 0>, 1, false},
      {"font_get_bold", F_FontGet<Bold, 0>, 1, false},
      {"font_get_italic", F_FontGet<Italic, 0>, 1, false},
      {"font_get_first", F_FontGet<First, -1>, 1, false},
      {"font_get_last", F_FontGet<Last, -1>, 1, false},
      {"font_add_enable_aa", F_FontAddEnableAA, 1, true},
      {"font_add_get_enable_aa", F_FontAddGetEnableAA, 0, true},
      {"font_add", F_FontAdd, 6, true},
      {"font_add_sprite", F_FontAddSprite, 4, true},
      {"font_add_sprite_ext", F_FontAddSpriteExt, 4, true},
      {"font_replace_sprite", F_FontReplaceSprite, 5, true},
      {"font_replace_sprite_ext", F_FontReplaceSpriteExt, 5, true},
      {"font_delete", F_FontDelete, 1, true},
      {"font_set_dynamic_texture_size", F_FontSetDynamicTextureSize, 1, true},
      {"font_get_dynamic_texture_size", F_FontGetDynamicTextureSize, 0, true},
  };
  Function_AddRows(kRows);
}
