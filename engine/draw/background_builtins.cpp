// background_builtins.cpp -- the draw_background* built-ins: the index names a
// background (first-generation data) or a sprite whose frame 0 is drawn
// (second-generation data); the arguments go unchanged to its drawing form.
#include "engine/draw/background_builtins.h"

#include <cstdint>

#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/rvalue.h"
#include "engine/datafile/game_header.h"
#include "engine/draw/sprite_builtins.h"
#include "engine/gfx/draw.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"

namespace {

// Draws backgrounds for scripts in either generation of data. Each built-in resolves argument 0
// with ImageArg, returns if nothing was found, reads the rest by position and calls the sprite or
// background form of the same drawing. Stretched, Part and Tiled hold the steps that a plain
// built-in shares with its _ext twin: the plain one passes this white and the current draw alpha,
// the _ext one its own colour and alpha arguments.
constexpr uint32_t kWhite = 0xFFFFFF;

// The image an index names in this generation of data: exactly one of the
// two is set, or neither (after the report) when there is none.
struct Image {
  CSprite* sprite = nullptr;
  CBackground* background = nullptr;
  bool found() const { return sprite != nullptr || background != nullptr; }
};

Image ImageArg(RValue* args) {
  const int index = QXGetInt32(args, 0);
  Image image;
  // The generation flag alone picks the table, so the same index can name different images in the
  // two kinds of data. The other pointer stays null, and later code uses that to choose the
  // drawing form.
  if (g_isVireo)
    image.sprite = Sprite_Data(index);
  else
    image.background = Background_Data(index);
  // The report is made here once, so the built-ins only test found() and return quietly.
  if (!image.found()) Error_Show_Action("Trying to draw non-existing background.", false);
  return image;
}

uint32_t ColourArg(RValue* args, int i) { return static_cast<uint32_t>(QXGetInt32(args, i)); }

// Needs an image that was found: with both pointers null the else branch would go through a null
// background. Part and Tiled rely on the same check in their callers.
void Stretched(const Image& im, float x, float y, float w, float h, uint32_t colour, float alpha) {
  if (im.sprite != nullptr)
    im.sprite->DrawStretched(0, x, y, w, h, colour, alpha);
  else
    im.background->DrawStretched(x, y, w, h, colour, alpha);
}

// p must hold at least six values in script order, arguments 1 to 6. The scales come separately
// because the plain form has none and passes 1.
void Part(const Image& im, const float* p, float xs, float ys, uint32_t colour, float alpha) {
  if (im.sprite != nullptr)
    im.sprite->DrawPart(0, p[0], p[1], p[2], p[3], p[4], p[5], xs, ys, colour, alpha);
  else
    im.background->DrawPart(p[0], p[1], p[2], p[3], p[4], p[5], xs, ys, colour, alpha);
}

void Tiled(const Image& im, float x, float y, float xs, float ys, uint32_t colour, float alpha) {
  // Tested before the room area is fetched, so a position or scale that can't be tiled draws
  // nothing and raises no error.
  if (!DrawBuiltins_TilingDrawable(x, y, xs, ys)) return;
  float w, h;
  DrawBuiltins_RoomArea(&w, &h);
  if (im.sprite != nullptr)
    im.sprite->DrawTiled(0, x, y, xs, ys, true, true, 0.0f, 0.0f, w, h, colour, alpha);
  else
    im.background->DrawTiled(x, y, xs, ys, true, true, 0.0f, 0.0f, w, h, colour, alpha);
}

void F_draw_background(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Image im = ImageArg(args);
  if (!im.found()) return;
  const float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2);
  // The simple form takes no colour or alpha from here, unlike the other plain built-ins, which
  // pass both explicitly.
  if (im.sprite != nullptr)
    im.sprite->DrawSimple(0, x, y);
  else
    im.background->DrawSimple(x, y);
}

void F_draw_background_ext(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Image im = ImageArg(args);
  if (!im.found()) return;
  const float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2);
  const float xs = QXGetFloat(args, 3), ys = QXGetFloat(args, 4), angle = QXGetFloat(args, 5);
  const uint32_t colour = ColourArg(args, 6);
  const float alpha = QXGetFloat(args, 7);
  if (im.sprite != nullptr)
    im.sprite->Draw(0, x, y, xs, ys, angle, colour, alpha);
  else
    im.background->Draw(x, y, xs, ys, angle, colour, alpha);
}

void F_draw_background_stretched(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Image im = ImageArg(args);
  if (!im.found()) return;
  const float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2), w = QXGetFloat(args, 3), h = QXGetFloat(args, 4);
  Stretched(im, x, y, w, h, kWhite, GR_Draw_Get_Alpha());
}

void F_draw_background_stretched_ext(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Image im = ImageArg(args);
  if (!im.found()) return;
  const float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2), w = QXGetFloat(args, 3), h = QXGetFloat(args, 4);
  const uint32_t colour = ColourArg(args, 5);
  Stretched(im, x, y, w, h, colour, QXGetFloat(args, 6));
}

void F_draw_background_part(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Image im = ImageArg(args);
  if (!im.found()) return;
  float p[6];
  // Argument 0 is the image, so p[i] is argument i + 1: p[0] is argument 1 and p[5] is argument 6.
  for (int i = 0; i < 6; ++i) p[i] = QXGetFloat(args, 1 + i);
  Part(im, p, 1.0f, 1.0f, kWhite, GR_Draw_Get_Alpha());
}

void F_draw_background_part_ext(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Image im = ImageArg(args);
  if (!im.found()) return;
  float p[8];
  for (int i = 0; i < 8; ++i) p[i] = QXGetFloat(args, 1 + i);
  const uint32_t colour = ColourArg(args, 9);
  // The first six values go on as in the plain form; p[6] and p[7], arguments 7 and 8, are the two
  // scales. Colour follows at 9 and alpha at 10.
  Part(im, p, p[6], p[7], colour, QXGetFloat(args, 10));
}

void F_draw_background_general(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Image im = ImageArg(args);
  if (!im.found()) return;
  float p[9];
  // The 15 arguments split into the image at 0, nine numbers at 1 to 9, four colours at 10 to 13
  // and alpha at 14. The colours keep their order, one for each corner.
  for (int i = 0; i < 9; ++i) p[i] = QXGetFloat(args, 1 + i);
  uint32_t c[4];
  for (int i = 0; i < 4; ++i) c[i] = ColourArg(args, 10 + i);
  const float alpha = QXGetFloat(args, 14);
  if (im.sprite != nullptr)
    im.sprite->DrawGeneral(0, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], c[0], c[1], c[2], c[3], alpha);
  else
    im.background->DrawGeneral(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], c[0], c[1], c[2], c[3], alpha);
}

void F_draw_background_tiled(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Image im = ImageArg(args);
  if (!im.found()) return;
  const float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2);
  Tiled(im, x, y, 1.0f, 1.0f, kWhite, GR_Draw_Get_Alpha());
}

void F_draw_background_tiled_ext(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Image im = ImageArg(args);
  if (!im.found()) return;
  const float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2), xs = QXGetFloat(args, 3), ys = QXGetFloat(args, 4);
  const uint32_t colour = ColourArg(args, 5);
  Tiled(im, x, y, xs, ys, colour, QXGetFloat(args, 6));
}

}  // namespace

void InitBackgroundDrawFunctions() {
  // The number in each row is the argument count and must match what the handler reads, since no
  // handler looks at its own count. For example, the part_ext handler reads up to argument 10, so
  // its row says 11. Change both together.
  static const FunctionRow kRows[] = {
      {"draw_background", F_draw_background, 3, false},
      {"draw_background_ext", F_draw_background_ext, 8, true},
      {"draw_background_stretched", F_draw_background_stretched, 5, false},
      {"draw_background_stretched_ext", F_draw_background_stretched_ext, 7, true},
      {"draw_background_part", F_draw_background_part, 7, false},
      {"draw_background_part_ext", F_draw_background_part_ext, 11, true},
      {"draw_background_general", F_draw_background_general, 15, true},
      {"draw_background_tiled", F_draw_background_tiled, 3, false},
      {"draw_background_tiled_ext", F_draw_background_tiled_ext, 7, true},
  };
  // Stops the build when a row is added or dropped without updating the expected count.
  static_assert(sizeof kRows / sizeof kRows[0] == 9, "the background drawing group has 9 rows");
  Function_AddRows(kRows);
}
