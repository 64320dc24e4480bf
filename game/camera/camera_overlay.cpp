// camera_overlay.cpp -- the camera's Draw End: the debug frame-rate
// readout, the first menu item's label, the held letters and map pieces
// (letters_overlay.cpp), and in screen space the title, its
// "press x or z" prompt and the menu list with its sliding highlight.
#include <string>

#include "game/camera/camera.h"
#include "game/camera/letters.h"

using namespace game;
using namespace game_ids;

// Draws the camera's screen-space layer and also runs the title screen's timing, because title_t
// advances and the start press is polled inside the draw itself. MenuOverlay works from that
// clock: the title after 1, the subtitle after 2.5, then a wait at about 4 until xz_pressed is
// set, after which the menu rows appear one by one. Colour, font and alignment are shared drawing
// state, so each has to be set before the text or measurement that depends on it.
extern LinkFunctionRecord g_FUNC_draw_set_font, g_FUNC_draw_set_halign, g_FUNC_draw_set_valign,
    g_FUNC_draw_set_colour, g_FUNC_draw_text, g_FUNC_string_width, g_FUNC_string_height,
    g_FUNC_keyboard_check_pressed, g_FUNC_gamepad_button_check_pressed, g_FUNC_min, g_FUNC_floor;
extern LinkVariableRecord g_VAR_fps;

namespace {

// The one short line under the title.
constexpr const char* kSubtitle = "a garden for two";

void Colour(CInstance* self, CInstance* other, double colour) {
  Builtin(self, other, g_FUNC_draw_set_colour, {colour});
}

double ColorHex(CInstance* self, CInstance* other, double rgb) {
  return Script(osl_Script_color_hex, self, other, {rgb});
}

// text_draw(x, y, text, xscale, yscale, angle) of the drawing kit.
void TextDraw(CInstance* self, CInstance* other, double x, double y, const char* text, double scale) {
  QXRValue values[6] = {x, y, text, scale, scale, 0.0};
  QXRValue* args[6] = {&values[0], &values[1], &values[2], &values[3], &values[4], &values[5]};
  QXRValue result;
  QXOSL_CallScriptFunction(self, other, result, 6, kScript_text_draw, args);
}

// Measures with the font that is current, so draw_set_font has to come first. The result is
// unscaled; the caller applies its own text scale.
double TextMeasure(CInstance* self, CInstance* other, const LinkFunctionRecord& f, const char* text) {
  QXRValue arg(text);
  QXRValue* args[1] = {&arg};
  QXRValue result;
  QXOSL_CallLegacyFunction(self, other, result, 1, f.index, args);
  return REAL_RValue_Ex(&result);
}

// Black, then the cream copy a few scaled pixels up and to the left.
void Highlighted(CInstance* self, CInstance* other, double x, double y, const char* text, double scale, double left,
                 double s) {
  // The black copy goes first, or it would cover the cream one. With s = 1.2 and left = 4 the
  // cream copy sits 4.8 to the left and 2.4 up. Cream is still the current colour on return.
  Colour(self, other, 0);
  TextDraw(self, other, x, y, text, scale);
  Colour(self, other, ColorHex(self, other, 0xFFEECE));
  TextDraw(self, other, x - left * s, y - 2 * s, text, scale);
}

// Reacts to a fresh press, not a held key, and accepts pad 0 or pad 1, although the prompt's
// wording follows slot 0 alone.
bool PromptAnswered(CInstance* self, CInstance* other) {
  for (double key : {90.0, 88.0, 190.0, 188.0})
    if (Truthy(Builtin(self, other, g_FUNC_keyboard_check_pressed, {key}))) return true;
  for (double pad : {0.0, 1.0})
    for (double button : {kGpFace1, kGpStart})
      if (Truthy(Builtin(self, other, g_FUNC_gamepad_button_check_pressed, {pad, button}))) return true;
  return false;
}

// menu_main is two-dimensional, with the item as row and the page as column, flattened into one
// index. The text is copied into a std::string because v is gone once this returns.
std::string ItemLabel(CInstance* self, int item, int page) {
  QXRValue v;
  QXOSL_Variable_GetValue(self, kSlot_menu_main, item * ARRAY_INDEX_ROW + page, &v);
  const char* s = QXGetString(&v, 0);
  return s ? s : "";
}

void MenuOverlay(CInstance* self, CInstance* other) {
  bool title = Truthy(SelfGet(self, kSlot_menu));
  double t = SelfGet(self, kSlot_title_t);
  // Each draw adds 1/60. The clock stops near 4 until the prompt is answered, then runs on without
  // limit to reveal the rows.
  if (Truthy(SelfGet(self, kSlot_xz_pressed)) || Below(t, 4)) SelfSet(self, kSlot_title_t, t + 1.0 / 60);
  t = SelfGet(self, kSlot_title_t);
  Builtin(self, other, g_FUNC_draw_set_font, {0});
  Builtin(self, other, g_FUNC_draw_set_halign, {1});
  Builtin(self, other, g_FUNC_draw_set_valign, {0});
  double vw = ViewElement0(self, g_VAR_view_wview), vh = ViewElement0(self, g_VAR_view_hview);
  double cx = vw / 2, y = 0.1 * vh;
  double s = 1.2 * SelfGet(self, kSlot_aspect_zoom);
  double ts = 0.45 * s;
  Colour(self, other, 0);
  if (Above(t, 1) && title) {
    TextDraw(self, other, cx, y, "pindo & tamber", 0.45 * s);
    // Only the title branch moves y, so its menu list starts 110 * s lower than the list of a
    // pause menu without the title.
    y += 30 * s;
    if (Above(t, 2.5)) Highlighted(self, other, cx, y, kSubtitle, 0.7 * s, 4, s);
    y += 80 * s;
    // The flag is tested before the press is read, so the prompt is still drawn once in the frame
    // that answers it.
    if (!Truthy(SelfGet(self, kSlot_xz_pressed)) && !Below(t, 4) && title) {
      if (PromptAnswered(self, other)) {
        SelfSet(self, kSlot_xz_pressed, 1);
        ScriptAt(self, other, kScript_sound, {45, 1, 0.1});
      }
      const char* prompt = Truthy(SelfGetAt(self, kSlot_gamepad_controls, 0)) ? "press A" : "press x or z";
      Highlighted(self, other, cx, 0.85 * vh, prompt, ts, 3, s);
    }
  }
  if (Above(t, 4)) {
    int page = static_cast<int>(std::trunc(SelfGet(self, kSlot_opties)));
    // One more row every 0.1 of the clock: t = 4.35 gives floor(3.5) = 3 rows, capped by the
    // page's own count.
    double revealed = Builtin(self, other, g_FUNC_floor, {(t - 4) * 10});
    double n = Builtin(self, other, g_FUNC_min, {SelfGetAt(self, kSlot_menu_count, page), revealed});
    double sel = SelfGet(self, kSlot_menu_sel);
    for (int i = 0; Below(i, n); ++i) {
      std::string label = ItemLabel(self, i, page);
      Colour(self, other, 0);
      double lerp = SelfGetAt(self, kSlot_menu_main_lerp, i);
      double mx = cx + lerp * 20 * s;
      TextDraw(self, other, mx, y, label.c_str(), ts);
      if (!Same(i, sel)) {
        SelfSetAt(self, kSlot_menu_main_lerp, i, lerp + (0 - lerp) * 0.2);
      } else {
        // The selected row closes 30% of its gap to 1 per draw (0, 0.3, 0.51), sliding right by up
        // to 20 * s; the others lose 20% per draw and slide back.
        SelfSetAt(self, kSlot_menu_main_lerp, i, lerp + (1 - lerp) * 0.3);
        Colour(self, other, ColorHex(self, other, 0xFFEECE));
        TextDraw(self, other, mx - 3 * s, y - 2 * s, label.c_str(), ts);
        Colour(self, other, ColorHex(self, other, 0xEA883C));
        // Places the marker left of the label. With s = 1.2, ts = 0.54 and a width of 200 it lands
        // 30 + 27 = 57 left of mx.
        double dx = mx - 25 * s - ts * TextMeasure(self, other, g_FUNC_string_width, label.c_str()) / 4;
        // A fixed sample text gives the marker the same vertical offset on each row, whatever
        // letters the label has.
        double dy = y + TextMeasure(self, other, g_FUNC_string_height, "ppp") * ts / 4;
        ScriptAt(self, other, kScript_circle_screen, {dx, dy, 10 * s});
      }
      y += 50 * s;
    }
  }
  Builtin(self, other, g_FUNC_draw_set_font, {0});
}

}  // namespace

void osl_Object_o_camera_Draw_73(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_o_camera_Draw_73");
  // 1. Frame rate, in debug mode only.
  trace.Line(1);
  if (DebugOn()) {
    Colour(self, other, 255);
    Builtin(self, other, g_FUNC_draw_set_valign, {0});
    Builtin(self, other, g_FUNC_draw_set_halign, {0});
    Builtin(self, other, g_FUNC_draw_text, {0, 0, SelfBuiltin(self, g_VAR_fps)});
  }
  // 2. The first item reads "continue" while the game is paused.
  trace.Line(2);
  // Written before MenuOverlay runs, so the list reads the current wording in the same draw.
  SelfSetText(self, kSlot_menu_main, 0, Truthy(SelfGet(self, kSlot_escape_menu)) ? "continue" : "play");
  // 3. Held letters and map pieces, large on screen.
  trace.Line(3);
  CameraLettersOverlay(self, other);
  // 4. Title, prompt and menu list, once the logo intro is over.
  trace.Line(4);
  // title_t advances only in MenuOverlay, so the title's clock stands still until the intro
  // instance is gone.
  if ((Truthy(SelfGet(self, kSlot_menu)) || Truthy(SelfGet(self, kSlot_escape_menu))) &&
      !QXOSL_instance_exists(self, other, kObject_intro))
    MenuOverlay(self, other);
}
