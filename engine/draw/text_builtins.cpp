// text_builtins.cpp -- the text drawing built-ins: they read the arguments,
// turn the drawn value into text and hand over to the text layer, which
// splits, wraps, aligns and draws.
#include "engine/draw/text_builtins.h"

#include "engine/builtins/string_builtins.h"
#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/sprite/text.h"

namespace {

// The text of the value to draw: any value is drawn as its text form
// (numbers with two decimals unless integral), so drawing never raises a
// type error for it. Strings are used in place, the layer never changes them.
class DrawnText {
 public:
  // A string argument is borrowed, not copied: text_ points into the argument's own string, so the
  // arguments must outlive this object. A missing string reference, or one with a null m_thing,
  // draws as the empty text.
  explicit DrawnText(const RValue* v) {
    if (RValue_Kind(v) == VALUE_STRING) {
      text_ = v->pRefString != nullptr && v->pRefString->m_thing != nullptr ? v->pRefString->m_thing : "";
    } else {
      // The converted text belongs to this object. owned_ remembers it for the destructor, while
      // text_ gives get() one pointer to return in both cases.
      owned_ = QXOSL_string(*v);
      text_ = owned_;
    }
  }
  // owned_ stays null for a string argument, so the script's own string is never released here.
  ~DrawnText() {
    if (owned_ != nullptr) MEM_FREE(owned_);
  }
  // A copy would hold the same owned_ pointer and the buffer would be freed twice.
  DrawnText(const DrawnText&) = delete;
  DrawnText& operator=(const DrawnText&) = delete;
  const char* get() const { return text_; }

 private:
  // Points either into the argument's string or at owned_, so a pointer from get() must not be
  // kept after this object is gone.
  const char* text_ = "";
  char* owned_ = nullptr;
};

// Colours are read as signed integers and reinterpreted as unsigned with the same 32 bits: -1
// becomes 0xFFFFFFFF.
uint32_t ColourArg(RValue* args, int i) { return static_cast<uint32_t>(QXGetInt32(args, i)); }

// The three setters go straight to the text layer, which holds the choice for later calls. The
// number is not checked here and the result is left alone.
void F_draw_set_font(RValue&, CInstance*, CInstance*, int, RValue* args) { GR_Text_Set_Font(QXGetInt32(args, 0)); }
void F_draw_set_halign(RValue&, CInstance*, CInstance*, int, RValue* args) { GR_Text_Set_HAlign(QXGetInt32(args, 0)); }
void F_draw_set_valign(RValue&, CInstance*, CInstance*, int, RValue* args) { GR_Text_Set_VAlign(QXGetInt32(args, 0)); }

// Measuring reads its argument with QXGetString, not through DrawnText, so the any-value
// conversion of the draw calls does not apply here. The -1, -1 pair for separation and width is
// the one draw_text passes, so both ask for the same layout.
void F_string_width(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue_SetReal(&result, GR_Text_Width(QXGetString(args, 0), -1, -1));
}
void F_string_height(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue_SetReal(&result, GR_Text_Height(QXGetString(args, 0), -1, -1));
}
// The size fits what draw_text_ext draws only when the same separation and width are given to
// both.
void F_string_width_ext(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* text = QXGetString(args, 0);
  const int sep = QXGetInt32(args, 1), width = QXGetInt32(args, 2);
  RValue_SetReal(&result, GR_Text_Width(text, sep, width));
}
void F_string_height_ext(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* text = QXGetString(args, 0);
  const int sep = QXGetInt32(args, 1), width = QXGetInt32(args, 2);
  RValue_SetReal(&result, GR_Text_Height(text, sep, width));
}

// argc is not looked at: the row in InitTextDrawFunctions declares 3 arguments, one more than the
// highest index read here. The DrawnText local lives until the function ends, so its buffer is
// still there while the layer draws.
void F_draw_text(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  DrawnText text(&args[2]);
  GR_Text_Draw(x, y, text.get(), -1, -1);
}

// Separation and width come after the text, at 3 and 4, and replace the -1, -1 of the plain form.
// Each ext variant below keeps these two positions.
void F_draw_text_ext(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  DrawnText text(&args[2]);
  const int sep = QXGetInt32(args, 3), width = QXGetInt32(args, 4);
  GR_Text_Draw(x, y, text.get(), sep, width);
}

// With no separation and width in the list, the scales and the angle move up to 3, 4 and 5; in the
// ext form they sit at 5, 6 and 7.
void F_draw_text_transformed(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  DrawnText text(&args[2]);
  const float xs = QXGetFloat(args, 3), ys = QXGetFloat(args, 4), angle = QXGetFloat(args, 5);
  GR_Text_Draw_Transformed(x, y, text.get(), -1, -1, xs, ys, angle);
}

void F_draw_text_ext_transformed(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  DrawnText text(&args[2]);
  const int sep = QXGetInt32(args, 3), width = QXGetInt32(args, 4);
  const float xs = QXGetFloat(args, 5), ys = QXGetFloat(args, 6), angle = QXGetFloat(args, 7);
  GR_Text_Draw_Transformed(x, y, text.get(), sep, width, xs, ys, angle);
}

// The four corner colours fill arguments 3 to 6 and alpha follows at 7, which makes the 8 of the
// row.
void F_draw_text_color(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  DrawnText text(&args[2]);
  uint32_t c[4];
  for (int i = 0; i < 4; ++i) c[i] = ColourArg(args, 3 + i);
  GR_Text_Draw_Color(x, y, text.get(), -1, -1, c[0], c[1], c[2], c[3], QXGetFloat(args, 7));
}

// The transform takes 3 to 5, so the colours start at 6: i = 3 reads argument 9, and alpha is
// argument 10 of 11.
void F_draw_text_transformed_color(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  DrawnText text(&args[2]);
  const float xs = QXGetFloat(args, 3), ys = QXGetFloat(args, 4), angle = QXGetFloat(args, 5);
  uint32_t c[4];
  for (int i = 0; i < 4; ++i) c[i] = ColourArg(args, 6 + i);
  GR_Text_Draw_Transformed_Color(x, y, text.get(), -1, -1, xs, ys, angle, c[0], c[1], c[2], c[3],
                                 QXGetFloat(args, 10));
}

// Here separation and width push the colours to 5 to 8 and alpha to 9.
void F_draw_text_ext_color(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  DrawnText text(&args[2]);
  const int sep = QXGetInt32(args, 3), width = QXGetInt32(args, 4);
  uint32_t c[4];
  for (int i = 0; i < 4; ++i) c[i] = ColourArg(args, 5 + i);
  GR_Text_Draw_Color(x, y, text.get(), sep, width, c[0], c[1], c[2], c[3], QXGetFloat(args, 9));
}

// The longest list: separation and width, then the transform, then colours at 8 to 11 and alpha at
// 12. A change to this order must be made in the reads and in the row's count of 13 together.
void F_draw_text_ext_transformed_color(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  DrawnText text(&args[2]);
  const int sep = QXGetInt32(args, 3), width = QXGetInt32(args, 4);
  const float xs = QXGetFloat(args, 5), ys = QXGetFloat(args, 6), angle = QXGetFloat(args, 7);
  uint32_t c[4];
  for (int i = 0; i < 4; ++i) c[i] = ColourArg(args, 8 + i);
  GR_Text_Draw_Transformed_Color(x, y, text.get(), sep, width, xs, ys, angle, c[0], c[1], c[2], c[3],
                                 QXGetFloat(args, 12));
}

}  // namespace

// The direct entries take typed values instead of RValues but call the same layer functions, so a
// font or alignment set here also holds for text drawn through the table, and the reverse.
void QXOSL_draw_set_font(int font) { GR_Text_Set_Font(font); }
void QXOSL_draw_set_halign(int align) { GR_Text_Set_HAlign(align); }
void QXOSL_draw_set_valign(int align) { GR_Text_Set_VAlign(align); }

// A null text is drawn as the empty text, as DrawnText does for an empty string value. Numbers
// have to be turned into text by the caller, since this entry takes only characters.
void QXOSL_draw_text(float x, float y, const char* text) { GR_Text_Draw(x, y, text != nullptr ? text : "", -1, -1); }

void QXOSL_draw_text_transformed(float x, float y, const char* text, float xscale, float yscale, float angle) {
  GR_Text_Draw_Transformed(x, y, text != nullptr ? text : "", -1, -1, xscale, yscale, angle);
}

// The colours arrive as int and are cast without changing their bits, which matches ColourArg.
void QXOSL_draw_text_color(float x, float y, const char* text, int c1, int c2, int c3, int c4, float alpha) {
  GR_Text_Draw_Color(x, y, text != nullptr ? text : "", -1, -1, static_cast<uint32_t>(c1), static_cast<uint32_t>(c2),
                     static_cast<uint32_t>(c3), static_cast<uint32_t>(c4), alpha);
}

void QXOSL_draw_text_transformed_color(float x, float y, const char* text, float xscale, float yscale, float angle,
                                       int c1, int c2, int c3, int c4, float alpha) {
  // -1, -1 takes the place of separation and width, as in the script version.
  GR_Text_Draw_Transformed_Color(x, y, text != nullptr ? text : "", -1, -1, xscale, yscale, angle,
                                 static_cast<uint32_t>(c1), static_cast<uint32_t>(c2), static_cast<uint32_t>(c3),
                                 static_cast<uint32_t>(c4), alpha);
}

// Separation and width are handed on as given, so a caller can pass -1 for both to get the same
// call as QXOSL_draw_text_color.
void QXOSL_draw_text_ext_color(float x, float y, const char* text, int sep, int width, int c1, int c2, int c3, int c4,
                               float alpha) {
  GR_Text_Draw_Color(x, y, text != nullptr ? text : "", sep, width, static_cast<uint32_t>(c1),
                     static_cast<uint32_t>(c2), static_cast<uint32_t>(c3), static_cast<uint32_t>(c4), alpha);
}

void QXOSL_draw_text_ext_transformed_color(float x, float y, const char* text, int sep, int width, float xscale,
                                           float yscale, float angle, int c1, int c2, int c3, int c4, float alpha) {
  GR_Text_Draw_Transformed_Color(x, y, text != nullptr ? text : "", sep, width, xscale, yscale, angle,
                                 static_cast<uint32_t>(c1), static_cast<uint32_t>(c2), static_cast<uint32_t>(c3),
                                 static_cast<uint32_t>(c4), alpha);
}

// The color and colour spellings are separate rows that share one function, so a change to the
// function reaches both names.
void InitTextDrawFunctions() {
  static const FunctionRow kRows[] = {
      {"draw_set_font", F_draw_set_font, 1, false},
      {"draw_set_halign", F_draw_set_halign, 1, false},
      {"draw_set_valign", F_draw_set_valign, 1, false},
      {"string_width", F_string_width, 1, false},
      {"string_height", F_string_height, 1, false},
      {"string_width_ext", F_string_width_ext, 3, false},
      {"string_height_ext", F_string_height_ext, 3, false},
      {"draw_text", F_draw_text, 3, false},
      {"draw_text_ext", F_draw_text_ext, 5, false},
      {"draw_text_transformed", F_draw_text_transformed, 6, true},
      {"draw_text_ext_transformed", F_draw_text_ext_transformed, 8, true},
      {"draw_text_color", F_draw_text_color, 8, true},
      {"draw_text_colour", F_draw_text_color, 8, true},
      {"draw_text_transformed_color", F_draw_text_transformed_color, 11, true},
      {"draw_text_transformed_colour", F_draw_text_transformed_color, 11, true},
      {"draw_text_ext_color", F_draw_text_ext_color, 10, true},
      {"draw_text_ext_colour", F_draw_text_ext_color, 10, true},
      {"draw_text_ext_transformed_color", F_draw_text_ext_transformed_color, 13, true},
      {"draw_text_ext_transformed_colour", F_draw_text_ext_transformed_color, 13, true},
  };
  // Stops the build when a row is added or lost without changing the number: 15 functions plus 4
  // second spellings make 19.
  static_assert(sizeof kRows / sizeof kRows[0] == 19, "the text drawing group has 19 rows");
  Function_AddRows(kRows);
}
