// shape_builtins.cpp -- script front ends of the renderer's 2D shapes: each
// reads its arguments and calls one drawing routine of engine/gfx/draw.h,
// which fixes the vertices.
#include "engine/draw/shape_builtins.h"

#include "engine/core/error.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/texture_table.h"
#include "engine/object/path.h"


namespace {

// Used for both the horizontal and the vertical radius in the forms that take no radii from the
// script.
constexpr float kRoundRectRadius = 10.0f;

inline float F(const RValue* args, int i) { return QXGetFloat(args, i); }
// Colours are read as a signed int32 and then cast, which keeps the bit pattern: -1 becomes
// 4294967295.
inline uint32_t C(const RValue* args, int i) { return static_cast<uint32_t>(QXGetInt32(args, i)); }

// The result parameter is unnamed throughout this group because no shape built-in writes a return
// value.
void F_DrawPoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // C++ does not fix the order in which call arguments are evaluated. Reading x into a local first
  // makes sure argument 0 is converted before argument 1; the other functions here use locals for
  // the same effect.
  const float x = F(args, 0);
  QXOSL_draw_point(x, F(args, 1));
}

void F_DrawPointColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = F(args, 0), y = F(args, 1);
  // The colour is the only read left inside the call, so it comes after both coordinates.
  QXOSL_draw_point_ext(x, y, C(args, 2));
}

void F_DrawLine(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3);
  GR_Draw_Line(x1, y1, x2, y2);
}

void F_DrawLineColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3);
  // One colour for each end of the line, in the order of the points.
  const uint32_t c1 = C(args, 4), c2 = C(args, 5);
  GR_Draw_Line_Ext(x1, y1, x2, y2, c1, c2);
}

void F_DrawLineWidth(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The width follows the two points, which pushes the colours of the coloured form to arguments 5
  // and 6.
  const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3), w = F(args, 4);
  GR_Draw_Line_Width(x1, y1, x2, y2, w);
}

void F_DrawLineWidthColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3), w = F(args, 4);
  const uint32_t c1 = C(args, 5), c2 = C(args, 6);
  GR_Draw_Line_Width_Ext(x1, y1, x2, y2, w, c1, c2);
}

void F_DrawRectangle(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3);
  // The last argument is a flag, read after the corners and passed on unchanged.
  QXOSL_draw_rectangle(x1, y1, x2, y2, QXGetBool(args, 4));
}

void F_DrawRectangleColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3);
  // Four colours stand between the corners and the flag, so the flag moves from argument 4 in the
  // plain form to argument 8 here.
  const uint32_t c1 = C(args, 4), c2 = C(args, 5), c3 = C(args, 6), c4 = C(args, 7);
  GR_Draw_Rectangle_Ext(x1, y1, x2, y2, c1, c2, c3, c4, QXGetBool(args, 8));
}

void F_DrawRoundRect(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3);
  // Same routine as the _ext form, with the fixed radius standing in for the two script values.
  GR_Draw_RoundRect(x1, y1, x2, y2, kRoundRectRadius, kRoundRectRadius, QXGetBool(args, 4));
}

void F_DrawRoundRectExt(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3), rx = F(args, 4), ry = F(args, 5);
  // The flag is read as a number and compared with zero: 0.25 counts as true, while 0 and -1 count
  // as false. The triangle without colours does the same.
  GR_Draw_RoundRect(x1, y1, x2, y2, rx, ry, F(args, 6) > 0.0f);
}

void F_DrawRoundRectColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3);
  const uint32_t c1 = C(args, 4), c2 = C(args, 5);
  // Takes two colours where the coloured rectangle takes four, so its flag is argument 6.
  GR_Draw_RoundRect_Ext(x1, y1, x2, y2, kRoundRectRadius, kRoundRectRadius, c1, c2, QXGetBool(args, 6));
}

void F_DrawRoundRectColourExt(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3), rx = F(args, 4), ry = F(args, 5);
  // The radii occupy arguments 4 and 5, so the colours start at 6 and the flag is 8.
  const uint32_t c1 = C(args, 6), c2 = C(args, 7);
  GR_Draw_RoundRect_Ext(x1, y1, x2, y2, rx, ry, c1, c2, QXGetBool(args, 8));
}

void F_DrawTriangle(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3), x3 = F(args, 4), y3 = F(args, 5);
  // Three points fill arguments 0 to 5, which leaves the flag at 6.
  GR_Draw_Triangle(x1, y1, x2, y2, x3, y3, F(args, 6) > 0.0f);
}

void F_DrawTriangleColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3), x3 = F(args, 4), y3 = F(args, 5);
  // One colour per corner, in the order of the points.
  const uint32_t c1 = C(args, 6), c2 = C(args, 7), c3 = C(args, 8);
  GR_Draw_Triangle_Ext(x1, y1, x2, y2, x3, y3, c1, c2, c3, QXGetBool(args, 9));
}

void F_DrawCircle(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = F(args, 0), y = F(args, 1), r = F(args, 2);
  // The number of segments is no argument here; scripts set the precision beforehand with
  // draw_set_circle_precision.
  GR_Draw_Circle(x, y, r, QXGetBool(args, 3));
}

void F_DrawCircleColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = F(args, 0), y = F(args, 1), r = F(args, 2);
  // Two colours for the whole circle, unlike the line and the triangle, which take one per point.
  const uint32_t c1 = C(args, 3), c2 = C(args, 4);
  GR_Draw_Circle_Ext(x, y, r, c1, c2, QXGetBool(args, 5));
}

void F_DrawEllipse(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3);
  // An ellipse is given by two corner points, not by a centre and radii as the circle is.
  GR_Draw_Ellipse(x1, y1, x2, y2, QXGetBool(args, 4));
}

void F_DrawEllipseColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3);
  const uint32_t c1 = C(args, 4), c2 = C(args, 5);
  GR_Draw_Ellipse_Ext(x1, y1, x2, y2, c1, c2, QXGetBool(args, 6));
}

void F_DrawArrow(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3);
  // Argument 4 is a number here, not a flag as in the rectangle and the ellipse.
  GR_Draw_Arrow(x1, y1, x2, y2, F(args, 4));
}

void F_DrawButton(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3);
  GR_Draw_Button(x1, y1, x2, y2, QXGetBool(args, 4));
}

void F_DrawHealthbar(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3), amount = F(args, 4);
  // The background colour comes first, then the colours for the low and the high end. Swapping the
  // indices would still compile, as all three are the same type.
  const uint32_t back = C(args, 5), min = C(args, 6), max = C(args, 7);
  const int direction = QXGetInt32(args, 8);
  const bool showBack = QXGetBool(args, 9);
  const bool showBorder = QXGetBool(args, 10);
  // The renderer wants three bar colours but the script gives two, so the middle one is merged
  // from both with a weight of one half.
  const uint32_t mid = GR_Color_Merge(min, max, 0.5f);
  GR_Draw_Healthbar(x1, y1, x2, y2, amount, back, min, mid, max, direction, showBack, showBorder);
}

void F_DrawPath(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int path = QXGetInt32(args, 0);
  // Argument 3 is read before the position because it decides whether the position is needed at
  // all.
  const bool absolute = QXGetBool(args, 3);
  float x = 0.0f, y = 0.0f;
  // With the absolute flag set, arguments 1 and 2 are not read and the offset stays 0, 0.
  if (!absolute) {
    x = F(args, 1);
    y = F(args, 2);
  }
  const CPath* p = Path_Data(path);
  // A missing path shows a non-fatal error and draws nothing, so the script carries on.
  if (p == nullptr) {
    Error_Show_Action("Trying to drawn non-existing path.", false);
    return;
  }
  p->Draw(x, y, absolute);
}

void F_DrawSetCirclePrecision(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // Sets state in the renderer that outlasts the call, instead of drawing something.
  GR_Draw_Circle_Precision(QXGetInt32(args, 0));
}

}  // namespace

void ShapeBuiltins_Register() {
  // The third value of a row is the argument count, and it is one more than the highest index the
  // function reads: draw_healthbar reads up to args[10] and has 11. Change both together. Color
  // and colour spellings are separate rows that share one function.
  static const FunctionRow kRows[] = {
      {"draw_point", F_DrawPoint, 2, false},
      {"draw_line", F_DrawLine, 4, false},
      {"draw_line_width", F_DrawLineWidth, 5, false},
      {"draw_rectangle", F_DrawRectangle, 5, false},
      {"draw_roundrect", F_DrawRoundRect, 5, false},
      {"draw_roundrect_ext", F_DrawRoundRectExt, 7, false},
      {"draw_triangle", F_DrawTriangle, 7, false},
      {"draw_circle", F_DrawCircle, 4, false},
      {"draw_ellipse", F_DrawEllipse, 5, false},
      {"draw_arrow", F_DrawArrow, 5, false},
      {"draw_button", F_DrawButton, 5, false},
      {"draw_healthbar", F_DrawHealthbar, 11, false},
      {"draw_path", F_DrawPath, 4, false},
      {"draw_point_color", F_DrawPointColour, 3, true},
      {"draw_point_colour", F_DrawPointColour, 3, true},
      {"draw_line_color", F_DrawLineColour, 6, true},
      {"draw_line_colour", F_DrawLineColour, 6, true},
      {"draw_line_width_color", F_DrawLineWidthColour, 7, true},
      {"draw_line_width_colour", F_DrawLineWidthColour, 7, true},
      {"draw_rectangle_color", F_DrawRectangleColour, 9, true},
      {"draw_rectangle_colour", F_DrawRectangleColour, 9, true},
      {"draw_roundrect_color", F_DrawRoundRectColour, 7, true},
      {"draw_roundrect_colour", F_DrawRoundRectColour, 7, true},
      {"draw_roundrect_color_ext", F_DrawRoundRectColourExt, 9, true},
      {"draw_roundrect_colour_ext", F_DrawRoundRectColourExt, 9, true},
      {"draw_triangle_color", F_DrawTriangleColour, 10, true},
      {"draw_triangle_colour", F_DrawTriangleColour, 10, true},
      {"draw_circle_color", F_DrawCircleColour, 6, true},
      {"draw_circle_colour", F_DrawCircleColour, 6, true},
      {"draw_ellipse_color", F_DrawEllipseColour, 7, true},
      {"draw_ellipse_colour", F_DrawEllipseColour, 7, true},
      {"draw_set_circle_precision", F_DrawSetCirclePrecision, 1, true},
  };
  // Stops the build when a row is added or lost without the count being changed on purpose.
  static_assert(sizeof kRows / sizeof kRows[0] == 32, "the shape group has 32 rows");
  Function_AddRows(kRows);
}
