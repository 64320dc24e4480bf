// The colour and drawing-state built-ins: alpha as a byte, colours built and
// taken apart exactly, the group's rows in order, and clears that reach the
// target with the asked alpha.
#include <cmath>

#include "support/draw_recorder.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/render_states.h"

using namespace drawtest;

namespace {

// Cases set drawing state or build colours through the registered names, then read the result from
// the getters, the globals Draw_Alpha and Draw_Color, the render states or the target's pixels. A
// colour holds red in its lowest byte, then green, then blue; Draw_Color adds the alpha as its top
// byte. State carries over from one call to the next within a case, so the order of the calls is
// part of what is tested.
class ColourBuiltins : public DrawTest {};

TEST_F(ColourBuiltins, GroupRowsFollowOneAnotherInTheirFixedOrder) {
  const char* names[] = {"draw_set_color", "draw_set_colour", "draw_get_alpha", "merge_colour",
                         "draw_set_blend_mode", "draw_clear_alpha", "draw_point", "draw_set_circle_precision",
                         "draw_primitive_begin", "draw_vertex_texture_colour", "sprite_get_uvs", "texture_get_uvs"};
  // Rows counted from draw_set_color. Neighbouring pairs such as 25 and 26 or 35 and 36 pin where
  // one run of rows ends and the next begins, so a row added or dropped shifts every later offset
  // and fails here.
  const int offsets[] = {0, 1, 5, 25, 26, 35, 36, 67, 68, 76, 77, 94};
  int first = -1;
  // Fatal, because each offset below is a difference from this row.
  ASSERT_TRUE(Code_Function_Find("draw_set_color", &first));
  for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
    int id = -1;
    ASSERT_TRUE(Code_Function_Find(names[i], &id)) << names[i];
    EXPECT_EQ(id - first, offsets[i]) << names[i];
  }
  // Both spellings share one function but each has its own row.
  int color = -1, colour = -1;
  Code_Function_Find("draw_set_color", &color);
  Code_Function_Find("draw_set_colour", &colour);
  EXPECT_EQ(the_functions[color].function, the_functions[colour].function);
  EXPECT_FALSE(the_functions[color].flag);
  int blend = -1;
  Code_Function_Find("draw_set_blend_mode", &blend);
  EXPECT_TRUE(the_functions[blend].flag);
}

TEST_F(ColourBuiltins, AlphaIsKeptAsAClampedTruncatedByte) {
  struct Case {
    double set;
    // Clamped to 0..1, then scaled by 255 without rounding: 0.5 gives 127.5 and so 127, 0.999
    // gives 254.7 and so 254.
    uint32_t byte;
  } cases[] = {{2, 255}, {-1, 0}, {0.5, 127}, {1, 255}, {0.999, 254}};
  for (const Case& c : cases) {
    CallNumbers("draw_set_alpha", {c.set});
    EXPECT_EQ(Draw_Alpha, c.byte) << c.set;
    // The byte is held twice, alone and on top of the colour, and the two must agree.
    EXPECT_EQ(Draw_Color >> 24, c.byte) << c.set;
    // The getter returns the stored byte over 255, not the number that was set: 0.5 reads back as
    // about 0.498.
    EXPECT_FLOAT_EQ(static_cast<float>(Number("draw_get_alpha")), static_cast<float>(c.byte) * (1.0f / 255.0f));
  }
}

TEST_F(ColourBuiltins, SettingTheColourKeepsTheAlphaAndGettingItDropsIt) {
  CallNumbers("draw_set_alpha", {0});
  CallNumbers("draw_set_colour", {0xFFFFFF});
  EXPECT_EQ(Draw_Color, 0x00FFFFFFu);  // white, still invisible
  CallNumbers("draw_set_alpha", {1});
  CallNumbers("draw_set_color", {0x123456});
  EXPECT_EQ(Draw_Color, 0xFF123456u);
  // The getter masks off the top byte: 0xFF123456 reads as 0x123456.
  EXPECT_EQ(Number("draw_get_colour"), 0x123456);
  EXPECT_EQ(Number("draw_get_color"), 0x123456);
}

TEST_F(ColourBuiltins, ColoursAreBuiltAndTakenApartByTheirBytes) {
  // Components are weighted and added without being limited to a byte, so 256 * 65536 sets bit 24
  // and leaves the blue byte at 0.
  EXPECT_EQ(Number("make_colour_rgb", {255, 0, 256}), 255 + 256.0 * 65536);  // blue spills into bit 24
  EXPECT_EQ(Number("make_color", {1, 2, 3}), 1 + 2 * 256 + 3 * 65536);
  EXPECT_EQ(Number("colour_get_red", {0x123456}), 0x56);
  EXPECT_EQ(Number("color_get_green", {0x123456}), 0x34);
  EXPECT_EQ(Number("colour_get_blue", {0x123456}), 0x12);
  EXPECT_EQ(Number("color_get_red", {-1}), -1);  // the remainder keeps the sign
}

TEST_F(ColourBuiltins, HSVConversionsFollowTheSectorRules) {
  struct Case {
    double h, s, v, colour;
  } cases[] = {
      {0, 0, 256, 0},           // value taken modulo 256: black
      {255, 255, 255, 0x0000FF},  // hue 255 is a full turn: red
      {85, 255, 255, 0x00FF00},   // sector 2: green
      {0, 0, 128, 0x808080},
  };
  // Hue 85 of 255 is a third of a turn, 120 degrees, and 120 / 60 gives sector 2.
  for (const Case& c : cases) EXPECT_EQ(Number("make_colour_hsv", {c.h, c.s, c.v}), c.colour) << c.h;
  // The way back uses the same scale: blue lies at 240 degrees, and 240 * 255 / 360 = 170.
  EXPECT_EQ(Number("colour_get_hue", {0xFF0000}), 170);
  EXPECT_EQ(Number("color_get_saturation", {0xFF0000}), 255);
  EXPECT_EQ(Number("colour_get_value", {0x800000}), 128);
  // Equal components have no spread between largest and smallest, hence no saturation.
  EXPECT_EQ(Number("colour_get_saturation", {0x808080}), 0);
}

TEST_F(ColourBuiltins, MergeRoundsHalvesToEven) {
  // Halfway between 0 and 255 is 127.5, whose even neighbour is 128, or 0x80, in every component.
  EXPECT_EQ(Number("merge_colour", {0x000000, 0xFFFFFF, 0.5}), 0x808080);
  // Amounts 0 and 1 must return the first and second colour exactly.
  EXPECT_EQ(Number("merge_color", {0x0000FF, 0xFF0000, 0}), 0x0000FF);
  EXPECT_EQ(Number("merge_color", {0x0000FF, 0xFF0000, 1}), 0xFF0000);
}

TEST_F(ColourBuiltins, AlphaTestSwitchAndReferenceReadBack) {
  // The test starts switched off, before any call in this case has touched it.
  EXPECT_EQ(Number("draw_get_alpha_test"), 0);
  CallNumbers("draw_set_alpha_test", {1});
  CallNumbers("draw_set_alpha_test_ref_value", {40});
  EXPECT_EQ(Number("draw_get_alpha_test"), 1);
  EXPECT_EQ(Number("draw_get_alpha_test_ref_value"), 40);
  CallNumbers("draw_set_alpha_test", {0.4});  // not above 0.5: off
  EXPECT_EQ(Number("draw_get_alpha_test"), 0);
}

TEST_F(ColourBuiltins, BlendAndColourWriteReachTheRenderStates) {
  // Source and destination factors arrive as separate render states, each with the number passed
  // in.
  CallNumbers("draw_set_blend_mode_ext", {2, 2});  // one, one
  EXPECT_EQ(g_States.GetRenderState(RS_SRCBLEND), 2u);
  EXPECT_EQ(g_States.GetRenderState(RS_DESTBLEND), 2u);
  CallNumbers("draw_set_colour_write_enable", {1, 0, 1, 0});
  // Each switch is one bit, red 1, green 2, blue 4: red and blue on give 5.
  EXPECT_EQ(g_States.GetRenderState(RS_COLORWRITEENABLE), 1u | 4u);
}

TEST_F(ColourBuiltins, ClearsFillTheTargetWithTheColourAndAlpha) {
  CallNumbers("draw_clear", {0x00FF00});
  gfxtest::Rgba p = Pixel(5, 5);
  EXPECT_EQ(p.g, 255);
  EXPECT_EQ(p.r, 0);
  // draw_clear takes no alpha and fills with an opaque one.
  EXPECT_EQ(p.a, 255);
  CallNumbers("draw_clear_alpha", {0x0000FF, 0.5});
  p = Pixel(40, 40);
  EXPECT_EQ(p.r, 255);
  // The alpha is truncated here as well: 0.5 * 255 = 127.5 lands as 127.
  EXPECT_EQ(p.a, 127);
}

}  // namespace
