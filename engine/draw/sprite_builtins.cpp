// sprite_builtins.cpp -- the sprite drawing built-ins: they resolve sprite and
// frame from the arguments (or the calling instance) and hand over to the
// drawing forms of CSprite.
#include "engine/core/result_setters.h"
#include "engine/draw/sprite_builtins.h"

#include <cmath>
#include <cstdint>

#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/rvalue.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/view_room.h"
#include "engine/object/instance.h"
#include "engine/sprite/skeleton_sprite.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"

namespace {

// The tint for the forms that take no colour argument of their own, such as draw_sprite_pos and
// draw_sprite_tiled.
constexpr uint32_t kWhite = 0xFFFFFF;
const char* const kNoSprite = "Trying to draw non-existing sprite.";

// A frame number from an image index; values no frame number can hold give 0.
int FrameOf(double imageIndex) {
  // Written as a negated range test so that NaN, which fails both comparisons, also gives 0.
  // Converting a double outside the range of int is undefined behaviour in C++, so the test has to
  // come before the cast: an image index of 1e10 gives 0.
  if (!(imageIndex > -2147483648.0 && imageIndex < 2147483648.0)) return 0;
  // The cast drops the fraction toward zero, so 3.7 gives 3 and -0.5 gives 0. Callers that want
  // the next lower frame apply std::floor first, which turns -0.5 into -1.
  return static_cast<int>(imageIndex);
}

// The calling instance's image_index (0 without an instance).
double SelfImageIndex(CInstance* self) { return self != nullptr ? self->m_imageIndex : 0.0; }

// Reads the frame argument, then the sprite argument; a negative frame is
// self's floor(image_index). Null (after the report) for a missing sprite.
CSprite* SpriteAndFrame(CInstance* self, RValue* args, int* frame) {
  *frame = QXGetInt32(args, 1);
  // With a frame argument of -1 and an image_index of 2.9 the frame becomes 2. Without an instance
  // it becomes 0. A negative image_index still gives a negative frame here, as -0.5 floors to -1.
  if (*frame < 0) *frame = FrameOf(std::floor(SelfImageIndex(self)));
  CSprite* sprite = Sprite_Data(QXGetInt32(args, 0));
  // The report does not end the call, so each caller must test for null before it uses the sprite.
  // The frame has been written by then in either case.
  if (sprite == nullptr) Error_Show_Action(kNoSprite, false);
  return sprite;
}

// The part, general and pos forms take bitmap sprites only.
bool BitmapOnly(const CSprite* sprite, const char* vectorMessage, const char* skeletonMessage) {
  // The sprite is dereferenced without a test, so callers rule out null first. Each caller passes
  // its own two messages so that the error names the built-in that was called.
  if (sprite->m_kind == SPRITE_VECTOR) {
    Error_Show_Action(vectorMessage, false);
    return false;
  }
  if (sprite->m_kind == SPRITE_SKELETON) {
    Error_Show_Action(skeletonMessage, false);
    return false;
  }
  // Only the two kinds above are refused; a sprite of any other kind value passes.
  return true;
}

// Colours arrive as signed integers. The conversion to unsigned keeps the bit pattern, so -1
// becomes 0xFFFFFFFF.
uint32_t ColourArg(RValue* args, int i) { return static_cast<uint32_t>(QXGetInt32(args, i)); }

// Common end of the two tiled built-ins. It tiles in both directions over the area from (0, 0) to
// the room size; the plain form passes scales of 1, white and the current draw alpha.
void Tiled(CSprite* s, int frame, float x, float y, float xscale, float yscale, uint32_t colour, float alpha) {
  // A NaN or infinite position or scale must not reach the tiling loop, which derives its tile
  // counts from these values. The draw is dropped without an error message.
  if (!DrawBuiltins_TilingDrawable(x, y, xscale, yscale)) return;
  float w, h;
  DrawBuiltins_RoomArea(&w, &h);
  s->DrawTiled(frame, x, y, xscale, yscale, true, true, 0.0f, 0.0f, w, h, colour, alpha);
}

// SpriteAndFrame is not used, because its replacement of a negative frame by image_index would
// turn a character id into something else. With a missing sprite the function returns before it
// writes to the result.
void F_collision_shape(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CSprite* s = Sprite_Data(QXGetInt32(args, 0));
  if (s == nullptr) {
    Error_Show_Action(kNoSprite, false);
    return;
  }
  const int frame = QXGetInt32(args, 1);
  // (x, y, angle, xscale, yscale, px, py); the frame argument names the
  // shape's character id.
  float n[7];
  // Fills n from arguments 2 to 8, which together with the sprite and the id make up the 9
  // arguments in the table row.
  for (int i = 0; i < 7; ++i) n[i] = QXGetFloat(args, 2 + i);
  const bool hit = s->Collision(frame, n[0], n[1], n[2], n[3], n[4], n[5], n[6]);
  SetBool(result, hit);
}

// The work is in the direct entry point, so script calls and compiled code share one
// implementation.
void F_draw_self(RValue&, CInstance* self, CInstance*, int, RValue*) { QXOSL_draw_self(self); }

void F_draw_sprite(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  int frame;
  CSprite* s = SpriteAndFrame(self, args, &frame);
  if (s == nullptr) return;
  s->DrawSimple(frame, QXGetFloat(args, 2), QXGetFloat(args, 3));
}

// Argument layout: 0 sprite, 1 character id, 2 and 3 the depths, 4 to 8 position, scales and
// angle, 9 and 10 the colours, 11 alpha. As in F_collision_shape, the id is passed on unchanged,
// even when negative.
void F_draw_shape(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CSprite* s = Sprite_Data(QXGetInt32(args, 0));
  if (s == nullptr) {
    Error_Show_Action(kNoSprite, false);
    return;
  }
  const int frame = QXGetInt32(args, 1);
  const int a = QXGetInt32(args, 2), b = QXGetInt32(args, 3);
  float n[5];
  for (int i = 0; i < 5; ++i) n[i] = QXGetFloat(args, 4 + i);
  const int c1 = QXGetInt32(args, 9), c2 = QXGetInt32(args, 10);
  const float alpha = QXGetFloat(args, 11);
  // (character id, depth, clip depth, x, y, xscale, yscale, angle, colour,
  // second colour, alpha).
  s->DrawShape(frame, a, b, n[0], n[1], n[2], n[3], n[4], static_cast<unsigned>(c1), static_cast<unsigned>(c2), alpha);
}

// Reads what a shape string would take; this platform draws no shape strings.
void F_draw_shape_string(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (Sprite_Data(QXGetInt32(args, 0)) == nullptr) {
    Error_Show_Action(kNoSprite, false);
    return;
  }
  // The getters are called for arguments 1 to 10 in order and their values are dropped.
  QXGetInt32(args, 1);
  QXGetString(args, 2);
  for (int i = 3; i < 8; ++i) QXGetFloat(args, i);
  QXGetInt32(args, 8);
  QXGetInt32(args, 9);
  QXGetFloat(args, 10);
}

void F_draw_sprite_ext(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  int frame;
  CSprite* s = SpriteAndFrame(self, args, &frame);
  if (s == nullptr) return;
  // Reading into locals fixes the order in which the arguments are converted. Inside one call
  // expression C++ leaves the evaluation order of the arguments open.
  const float x = QXGetFloat(args, 2), y = QXGetFloat(args, 3);
  const float xs = QXGetFloat(args, 4), ys = QXGetFloat(args, 5), angle = QXGetFloat(args, 6);
  const uint32_t colour = ColourArg(args, 7);
  s->Draw(frame, x, y, xs, ys, angle, colour, QXGetFloat(args, 8));
}

void F_draw_sprite_pos(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CSprite* s = Sprite_Data(QXGetInt32(args, 0));
  if (s == nullptr) {
    Error_Show_Action(kNoSprite, false);
    return;
  }
  if (!BitmapOnly(s, "draw_sprite_pos: not supported for vector sprites",
                  "draw_sprite_pos: not supported for skeleton based sprites"))
    return;
  // The frame is used as given: a negative one counts from the end.
  const int frame = QXGetInt32(args, 1);
  // Arguments 2 to 9 are the eight position values and argument 10 is the alpha. There is no
  // colour argument, so white is passed.
  float p[8];
  for (int i = 0; i < 8; ++i) p[i] = QXGetFloat(args, 2 + i);
  s->DrawPos(frame, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], kWhite, QXGetFloat(args, 10));
}

void F_draw_sprite_stretched(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  int frame;
  CSprite* s = SpriteAndFrame(self, args, &frame);
  if (s == nullptr) return;
  const float x = QXGetFloat(args, 2), y = QXGetFloat(args, 3), w = QXGetFloat(args, 4), h = QXGetFloat(args, 5);
  // This form has no colour or alpha argument: it uses white and the alpha currently set for
  // drawing, while the ext form below takes both from the script.
  s->DrawStretched(frame, x, y, w, h, kWhite, GR_Draw_Get_Alpha());
}

void F_draw_sprite_stretched_ext(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  int frame;
  CSprite* s = SpriteAndFrame(self, args, &frame);
  if (s == nullptr) return;
  const float x = QXGetFloat(args, 2), y = QXGetFloat(args, 3), w = QXGetFloat(args, 4), h = QXGetFloat(args, 5);
  const uint32_t colour = ColourArg(args, 6);
  s->DrawStretched(frame, x, y, w, h, colour, QXGetFloat(args, 7));
}

void F_draw_sprite_part(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  int frame;
  CSprite* s = SpriteAndFrame(self, args, &frame);
  // The null test must stay on the left: BitmapOnly reads the sprite's kind, and a missing sprite
  // has already been reported by SpriteAndFrame.
  if (s == nullptr || !BitmapOnly(s, "draw_sprite_part: not supported for vector sprites",
                                  "draw_sprite_part: not supported for skeleton based sprites"))
    return;
  // Arguments 2 to 7 are left, top, width, height, x and y, the same order as in
  // QXOSL_draw_sprite_part. The part is drawn at scale 1.
  float p[6];
  for (int i = 0; i < 6; ++i) p[i] = QXGetFloat(args, 2 + i);
  s->DrawPart(frame, p[0], p[1], p[2], p[3], p[4], p[5], 1.0f, 1.0f, kWhite, GR_Draw_Get_Alpha());
}

void F_draw_sprite_part_ext(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  int frame;
  CSprite* s = SpriteAndFrame(self, args, &frame);
  if (s == nullptr || !BitmapOnly(s, "draw_sprite_part_ext: not supported for vector sprites",
                                  "draw_sprite_part_ext: not supported for skeleton based sprites"))
    return;
  // Two more floats than draw_sprite_part: p[6] and p[7] take the place of its fixed scales of 1.
  // Colour and alpha follow as arguments 10 and 11.
  float p[8];
  for (int i = 0; i < 8; ++i) p[i] = QXGetFloat(args, 2 + i);
  const uint32_t colour = ColourArg(args, 10);
  s->DrawPart(frame, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], colour, QXGetFloat(args, 11));
}

void F_draw_sprite_general(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  int frame;
  CSprite* s = SpriteAndFrame(self, args, &frame);
  if (s == nullptr || !BitmapOnly(s, "draw_sprite_general: not supported for vector sprites",
                                  "draw_sprite_general: not supported for skeleton based sprites"))
    return;
  // Arguments 2 to 10 are floats, 11 to 14 are four separate colours and 15 is the alpha, which
  // accounts for the 16 in the table row.
  float p[9];
  for (int i = 0; i < 9; ++i) p[i] = QXGetFloat(args, 2 + i);
  uint32_t c[4];
  for (int i = 0; i < 4; ++i) c[i] = ColourArg(args, 11 + i);
  s->DrawGeneral(frame, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], c[0], c[1], c[2], c[3],
                 QXGetFloat(args, 15));
}

void F_draw_sprite_tiled(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  int frame;
  CSprite* s = SpriteAndFrame(self, args, &frame);
  if (s == nullptr) return;
  const float x = QXGetFloat(args, 2), y = QXGetFloat(args, 3);
  Tiled(s, frame, x, y, 1.0f, 1.0f, kWhite, GR_Draw_Get_Alpha());
}

void F_draw_sprite_tiled_ext(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  int frame;
  CSprite* s = SpriteAndFrame(self, args, &frame);
  if (s == nullptr) return;
  const float x = QXGetFloat(args, 2), y = QXGetFloat(args, 3), xs = QXGetFloat(args, 4), ys = QXGetFloat(args, 5);
  const uint32_t colour = ColourArg(args, 6);
  Tiled(s, frame, x, y, xs, ys, colour, QXGetFloat(args, 7));
}

// The switch is a global, so it applies to later drawing until it is set again.
void F_draw_enable_swf_aa(RValue&, CInstance*, CInstance*, int, RValue* args) { g_SWF_AA = QXGetBool(args, 0); }

void F_draw_set_swf_aa_level(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // Keeps g_AA_extrascale within 0 to 1: -1 is stored as 0, 0.5 unchanged and 2.5 as 1. The lower
  // test must be the negated one, since a NaN would pass through the upper test unchanged.
  float level = QXGetFloat(args, 0);
  if (!(level > 0.0f)) level = 0.0f;  // NaN included
  if (level > 1.0f) level = 1.0f;
  g_AA_extrascale = level;
}

void F_draw_get_swf_aa_level(RValue& result, CInstance*, CInstance*, int, RValue*) {
  // Answers the stored, clamped level: after a set call with 3 this gives 1.
  RValue_SetReal(&result, g_AA_extrascale);
}

}  // namespace

void DrawBuiltins_RoomArea(float* width, float* height) {
  int w = 0, h = 0;
  // Whatever a failed call left in w and h is discarded, so the caller gets 0 x 0 and never a
  // half-filled size.
  if (!RoomView_Size(&w, &h)) w = h = 0;
  *width = static_cast<float>(w);
  *height = static_cast<float>(h);
}

bool DrawBuiltins_TilingDrawable(float x, float y, float xscale, float yscale) {
  // Only finiteness is tested; zero and negative scales pass.
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(xscale) && std::isfinite(yscale);
}

void QXOSL_draw_self(CInstance* self) {
  // No instance means nothing to draw and no error, whereas an instance whose sprite is missing is
  // reported below.
  if (self == nullptr) return;
  CSprite* s = Sprite_Data(self->m_spriteIndex);
  if (s == nullptr) {
    Error_Show_Action(kNoSprite, false);
    return;
  }
  // Drawing can nest, so the previous instance is kept and put back rather than cleared. The early
  // returns come before the global is changed, so none of them leaves self behind in it.
  CInstance* outer = CSkeletonSprite::ms_drawInstance;
  CSkeletonSprite::ms_drawInstance = self;  // its skeleton's events go to it
  s->Draw(FrameOf(std::floor(static_cast<double>(self->m_imageIndex))), self->m_x, self->m_y, self->m_imageScaleX,
          self->m_imageScaleY, self->m_imageAngle, self->m_imageBlend, self->m_imageAlpha);
  CSkeletonSprite::ms_drawInstance = outer;
}

void QXOSL_draw_sprite(CInstance* self, int sprite, int frame, float x, float y) {
  CSprite* s = Sprite_Data(sprite);
  // Unlike the draw_sprite built-in, the direct forms say nothing about a missing sprite.
  if (s == nullptr) return;
  // There is no floor here, in contrast to SpriteAndFrame: an image_index of -0.5 gives frame 0
  // here and -1 there. The two agree for indexes of 0 and above.
  if (frame < 0) frame = FrameOf(SelfImageIndex(self));
  s->DrawSimple(frame, x, y);
}

void QXOSL_draw_sprite_ext(CInstance* self, int sprite, int frame, float x, float y, float xscale, float yscale,
                           float angle, int colour, float alpha) {
  CSprite* s = Sprite_Data(sprite);
  if (s == nullptr) return;
  if (frame < 0) frame = FrameOf(SelfImageIndex(self));
  s->Draw(frame, x, y, xscale, yscale, angle, static_cast<uint32_t>(colour), alpha);
}

void QXOSL_draw_sprite_part(CInstance* self, int sprite, int frame, float left, float top, float width, float height,
                            float x, float y) {
  CSprite* s = Sprite_Data(sprite);
  // Accepts bitmap sprites alone and skips the others silently, where the built-in of the same
  // name reports vector and skeleton sprites.
  if (s == nullptr || s->m_kind != SPRITE_BITMAP) return;
  if (frame < 0) frame = FrameOf(SelfImageIndex(self));
  s->DrawPart(frame, left, top, width, height, x, y, 1.0f, 1.0f, kWhite, GR_Draw_Get_Alpha());
}

void InitSpriteDrawFunctions() {
  // Each row holds the script name, the function, its argument count and a flag. The count has to
  // match the highest index the function reads: draw_sprite_ext reads up to argument 8 and so has
  // 9.
  static const FunctionRow kRows[] = {
      {"collision_shape", F_collision_shape, 9, true},
      {"draw_self", F_draw_self, 0, false},
      {"draw_sprite", F_draw_sprite, 4, false},
      {"draw_shape", F_draw_shape, 12, true},
      {"draw_shape_string", F_draw_shape_string, 11, true},
      {"draw_sprite_ext", F_draw_sprite_ext, 9, true},
      {"draw_sprite_pos", F_draw_sprite_pos, 11, false},
      {"draw_sprite_stretched", F_draw_sprite_stretched, 6, false},
      {"draw_sprite_stretched_ext", F_draw_sprite_stretched_ext, 8, true},
      {"draw_sprite_part", F_draw_sprite_part, 8, false},
      {"draw_sprite_part_ext", F_draw_sprite_part_ext, 12, true},
      {"draw_sprite_general", F_draw_sprite_general, 16, true},
      {"draw_sprite_tiled", F_draw_sprite_tiled, 4, false},
      {"draw_sprite_tiled_ext", F_draw_sprite_tiled_ext, 8, true},
  };
  // Stops the build when a row is added or lost without this count being changed too.
  static_assert(sizeof kRows / sizeof kRows[0] == 14, "the sprite drawing group has 14 rows");
  Function_AddRows(kRows);
}

void InitSpriteAAFunctions() {
  static const FunctionRow kRows[] = {
      {"draw_enable_swf_aa", F_draw_enable_swf_aa, 1, true},
      {"draw_set_swf_aa_level", F_draw_set_swf_aa_level, 1, true},
      {"draw_get_swf_aa_level", F_draw_get_swf_aa_level, 0, true},
  };
  Function_AddRows(kRows);
}
