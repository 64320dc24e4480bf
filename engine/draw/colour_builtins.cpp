// colour_builtins.cpp -- script front ends of the draw colour and alpha, the
// colour helpers (RGB, HSV, merging) and the blend, colour-write, alpha-test
// and clear switches; the state itself lives in the renderer.
#include "engine/core/result_setters.h"
#include "engine/draw/colour_builtins.h"

#include "engine/core/colour.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/render_states.h"

namespace {

// Turns script arguments into integers, floats and bools for the renderer's draw-state calls, and
// hands colours and state back as script numbers. The handlers keep no state of their own. A
// colour travels as one integer with red in the lowest byte, green in the next and blue in the
// third. The QXOSL_ functions at the end build and split that integer, and the script handlers
// call the same functions as compiled code. ColourBuiltins_Register enters the handlers in the
// function table.
void F_DrawSetColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
  QXOSL_draw_set_colour(static_cast<uint32_t>(QXGetInt32(args, 0)));
}

void F_DrawSetAlpha(RValue&, CInstance*, CInstance*, int, RValue* args) { QXOSL_draw_set_alpha(QXGetFloat(args, 0)); }

// The top byte is masked off, so a Draw_Color of 0xFFFFFFFF, as Init3DFunctions sets it, is
// reported as 16777215.
void F_DrawGetColour(RValue& result, CInstance*, CInstance*, int, RValue*) {
  SetNumber(result, static_cast<double>(Draw_Color & 0xFFFFFFu));
}

void F_DrawGetAlpha(RValue& result, CInstance*, CInstance*, int, RValue*) { SetNumber(result, GR_Draw_Get_Alpha()); }

void F_MakeColourRGB(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // One statement per argument converts them left to right; C++ leaves the evaluation order inside
  // a call's argument list open.
  const int32_t r = QXGetInt32(args, 0);
  const int32_t g = QXGetInt32(args, 1);
  const int32_t b = QXGetInt32(args, 2);
  SetNumber(result, QXOSL_make_color_rgb(r, g, b));
}

void F_MakeColourHSV(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  THSV hsv;
  // Each component keeps its low byte: 255 stays 255, 256 becomes 0 and 300 becomes 44.
  hsv.hue = static_cast<uint8_t>(QXGetInt32(args, 0));
  hsv.saturation = static_cast<uint8_t>(QXGetInt32(args, 1));
  hsv.value = static_cast<uint8_t>(QXGetInt32(args, 2));
  SetNumber(result, Color_HSVToColor(hsv));
}

void F_ColourGetRed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, QXOSL_color_get_red(QXGetInt32(args, 0)));
}
void F_ColourGetGreen(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, QXOSL_color_get_green(QXGetInt32(args, 0)));
}
void F_ColourGetBlue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, QXOSL_color_get_blue(QXGetInt32(args, 0)));
}

// The packed HSV triple holds hue, saturation and value in bytes 0, 1, 2.
int HSVByte(const RValue* args, int shift) { return (Color_ColorToHSV(QXGetInt32(args, 0)) >> shift) & 0xFF; }
void F_ColourGetHue(RValue& result, CInstance*, CInstance*, int, RValue* args) { SetNumber(result, HSVByte(args, 0)); }
void F_ColourGetSaturation(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, HSVByte(args, 8));
}
void F_ColourGetValue(RValue& result, CInstance*, CInstance*, int, RValue* args) { SetNumber(result, HSVByte(args, 16)); }

void F_MergeColour(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t c1 = QXGetInt32(args, 0);
  const int32_t c2 = QXGetInt32(args, 1);
  // The merge amount goes on as given; it is not clamped to 0..1 here.
  SetNumber(result, Color_Merge(c1, c2, QXGetFloat(args, 2)));
}

void F_DrawSetBlendMode(RValue&, CInstance*, CInstance*, int, RValue* args) {
  QXOSL_draw_set_blend_mode(QXGetInt32(args, 0));
}

void F_DrawSetBlendModeExt(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The source factor is read in its own statement so that it is converted before the destination
  // factor.
  const int32_t src = QXGetInt32(args, 0);
  GR_D3D_Set_Blend_Ext(src, QXGetInt32(args, 1));
}

void F_DrawSetColourWriteEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const bool r = QXGetBool(args, 0);
  const bool g = QXGetBool(args, 1);
  const bool b = QXGetBool(args, 2);
  GR_D3D_Set_Colour_Write_Enable(r, g, b, QXGetBool(args, 3));
}

void F_DrawSetAlphaTest(RValue&, CInstance*, CInstance*, int, RValue* args) {
  GR_D3D_Set_Alpha_Test_Enable(QXGetBool(args, 0));
}

void F_DrawSetAlphaTestRefValue(RValue&, CInstance*, CInstance*, int, RValue* args) {
  GR_D3D_Set_Alpha_Test_Ref(static_cast<uint32_t>(QXGetInt32(args, 0)));
}

// The bool is turned into 1.0 or 0.0, since the script receives a number.
void F_DrawGetAlphaTest(RValue& result, CInstance*, CInstance*, int, RValue*) {
  SetNumber(result, GR_D3D_Get_Alpha_Test_Enable() ? 1.0 : 0.0);
}

void F_DrawGetAlphaTestRefValue(RValue& result, CInstance*, CInstance*, int, RValue*) {
  SetNumber(result, GR_D3D_Get_Alpha_Test_Ref());
}

void F_DrawClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The OR sets the top byte to 255 whatever the script put there: 0x0000FF is passed on as
  // 0xFF0000FF.
  GR_Draw_Clear(static_cast<uint32_t>(QXGetInt32(args, 0)) | 0xFF000000u);
}

// Here the alpha comes from the second argument, and the colour is passed on without forcing its
// top byte.
void F_DrawClearAlpha(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const uint32_t colour = static_cast<uint32_t>(QXGetInt32(args, 0));
  GR_Draw_Clear_Alpha(colour, QXGetFloat(args, 1));
}

}  // namespace

// Example: (255, 128, 64) gives 255 + 32768 + 4194304 = 4227327. A green of 256 adds 65536, the
// same as a blue of 1.
int32_t QXOSL_make_color_rgb(int32_t red, int32_t green, int32_t blue) {
  // Wrapping 32-bit arithmetic: components beyond a byte spill over, as scripts expect.
  return static_cast<int32_t>(static_cast<uint32_t>(red) + static_cast<uint32_t>(green) * 256u +
                              static_cast<uint32_t>(blue) * 65536u);
}
// 4227327 % 256 is 255. The signed remainder takes the sign of the colour, so -1 gives -1.
int32_t QXOSL_color_get_red(int32_t colour) { return colour % 256; }
// Subtracting the part from bit 16 up leaves the middle byte: 4227327 / 256 is 16512, less 64 *
// 256, gives 128.
int32_t QXOSL_color_get_green(int32_t colour) { return colour / 256 - (colour / 65536) * 256; }
// The remainder drops what lies above the third byte: 4227327 / 65536 is 64, and 64 % 256 stays
// 64.
int32_t QXOSL_color_get_blue(int32_t colour) { return (colour / 65536) % 256; }
void QXOSL_draw_set_blend_mode(int32_t mode) { GR_D3D_Set_Blend(mode); }

// Both spellings of a name point to the same handler, and make_color is a further name for
// make_color_rgb. Each spelling still takes a row of its own, so a row inserted in the middle
// would move the rows after it.
void ColourBuiltins_Register() {
  static const FunctionRow kRows[] = {
      {"draw_set_color", F_DrawSetColour, 1, false},
      {"draw_set_colour", F_DrawSetColour, 1, false},
      {"draw_set_alpha", F_DrawSetAlpha, 1, false},
      {"draw_get_color", F_DrawGetColour, 0, false},
      {"draw_get_colour", F_DrawGetColour, 0, false},
      {"draw_get_alpha", F_DrawGetAlpha, 0, false},
      {"make_color", F_MakeColourRGB, 3, false},
      {"make_colour", F_MakeColourRGB, 3, false},
      {"make_color_rgb", F_MakeColourRGB, 3, false},
      {"make_colour_rgb", F_MakeColourRGB, 3, false},
      {"make_color_hsv", F_MakeColourHSV, 3, false},
      {"make_colour_hsv", F_MakeColourHSV, 3, false},
      {"color_get_red", F_ColourGetRed, 1, false},
      {"colour_get_red", F_ColourGetRed, 1, false},
      {"color_get_green", F_ColourGetGreen, 1, false},
      {"colour_get_green", F_ColourGetGreen, 1, false},
      {"color_get_blue", F_ColourGetBlue, 1, false},
      {"colour_get_blue", F_ColourGetBlue, 1, false},
      {"color_get_hue", F_ColourGetHue, 1, false},
      {"colour_get_hue", F_ColourGetHue, 1, false},
      {"color_get_saturation", F_ColourGetSaturation, 1, false},
      {"colour_get_saturation", F_ColourGetSaturation, 1, false},
      {"color_get_value", F_ColourGetValue, 1, false},
      {"colour_get_value", F_ColourGetValue, 1, false},
      {"merge_color", F_MergeColour, 3, false},
      {"merge_colour", F_MergeColour, 3, false},
      {"draw_set_blend_mode", F_DrawSetBlendMode, 1, true},
      {"draw_set_blend_mode_ext", F_DrawSetBlendModeExt, 2, true},
      {"draw_set_color_write_enable", F_DrawSetColourWriteEnable, 4, true},
      {"draw_set_colour_write_enable", F_DrawSetColourWriteEnable, 4, true},
      {"draw_set_alpha_test", F_DrawSetAlphaTest, 1, false},
      {"draw_set_alpha_test_ref_value", F_DrawSetAlphaTestRefValue, 1, false},
      {"draw_get_alpha_test", F_DrawGetAlphaTest, 0, false},
      {"draw_get_alpha_test_ref_value", F_DrawGetAlphaTestRefValue, 0, false},
      {"draw_clear", F_DrawClear, 1, false},
      {"draw_clear_alpha", F_DrawClearAlpha, 2, false},
  };
  // Stops the build when a row is added or lost, because the place in the table is the built-in's
  // id.
  static_assert(sizeof kRows / sizeof kRows[0] == 36, "the colour group has 36 rows");
  Function_AddRows(kRows);
}
