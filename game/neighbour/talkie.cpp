// talkie.cpp -- the speech bubble every character owns: its Create and its
// Draw End, which anchors the owner's prompt above what it concerns and types
// it out a character a frame with a blip, in the light or the prompt style.
#include "game/kit/kit_scripts.h"
#include "game/neighbour/neighbour.h"

using namespace game;
using namespace game::neighbour;
using namespace game_ids;

namespace {

constexpr double kPromptSprite = 68;
constexpr double kBlips[] = {72, 73, 74};

// text_draw(x, y, text, xscale, yscale, angle) of the drawing kit, by index.
void TextDraw(CInstance* self, CInstance* other, double x, double y, const QXRValue& text, double s) {
  QXRValue values[6] = {x, y, text, s, s, 0.0};
  QXRValue* args[6] = {&values[0], &values[1], &values[2], &values[3], &values[4], &values[5]};
  QXRValue result;
  QXOSL_CallScriptFunction(self, other, result, 6, kScript_text_draw, args);
}

void Colour(CInstance* self, CInstance* other, double colour) {
  Builtin(self, other, g_FUNC_draw_set_colour, {colour});
}

// The anchor on screen: between the two nodes of a two-node target, off
// screen when its other node is gone, else above the target by its offset.
void Anchor(CInstance* self, CInstance* other, int target) {
  if (Truthy(GetOr0(target, kSlot_is_capsule))) {
    int ander = RefOf(target, kSlot_ander);
    if (Exists(self, other, ander)) {
      double t = SelfGet(self, kSlot_target_t);
      Script(osl_Script_world_pos_to_screen_pos, self, other,
             {Lerp(X(target), X(ander), t), Lerp(Y(target), Y(ander), t),
              Lerp(Get(target, kSlot_z), Get(ander, kSlot_z), t)});
    } else {
      SelfSet(self, kSlot_res_screen_x, -1000);
      SelfSet(self, kSlot_res_screen_y, -1000);
    }
    return;
  }
  Script(osl_Script_world_pos_to_screen_pos, self, other,
         {X(target), Y(target), GetOr0(target, kSlot_z) + SelfGet(self, kSlot_target_z_offset)});
}

// One frame of typing: a character (two after a space or "#") and a blip,
// until the whole text shows.
void Type(CInstance* self, CInstance* other, const QXRValue& text) {
  double t = SelfGet(self, kSlot_t);
  if (t < 1) t = 1;
  if (!Above(t, BuiltinNumber(self, other, g_FUNC_string_length, {text}))) {
    QXRValue c = BuiltinValue(self, other, g_FUNC_string_char_at, {text, QXRValue(t)});
    const char* s = TextOf(c);
    if (s && (std::strcmp(s, "#") == 0 || std::strcmp(s, " ") == 0)) t += 1;
    t += 1;
    QXRValue choices[3] = {kBlips[0], kBlips[1], kBlips[2]};
    QXRValue* pick[3] = {&choices[0], &choices[1], &choices[2]};
    QXRValue blip;
    QXOSL_choose(blip, 3, pick);
    double pitch = Builtin(self, other, g_FUNC_random_range, {0.9, 1.1});
    ScriptAt(kScript_sound, self, other, {REAL_RValue_Ex(&blip), pitch, 0.1, 0});
  }
  SelfSet(self, kSlot_t, t);
}

}  // namespace

void osl_Object_talkie_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_talkie_Create_0");
  SelfSetText(self, kSlot_text, "");
  for (int slot : {kSlot_talking, kSlot_t, kSlot_width, kSlot_height}) SelfSet(self, slot, 0);
  SelfSet(self, kSlot_target, kNoone);
  SelfSet(self, kSlot_last_target, kNoone);
  SelfSet(self, kSlot_target_t, 0);
  SelfSet(self, kSlot_should_cull, 0);
  SelfSet(self, kSlot_target_z_offset, 0);
  trace.Line(2);
  Script(osl_Script_find_camera, self, other, {});
}

void osl_Object_talkie_Draw_73(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_talkie_Draw_73");
  // A text no one gave (or not a text) reads as the empty one.
  {
    QXRValue text;
    QXOSL_Variable_GetValue(self, kSlot_text, ARRAY_INDEX_NONE, &text);
    if (RValue_Kind(&text) != VALUE_STRING) SelfSetText(self, kSlot_text, "");
  }
  Builtin(self, other, g_FUNC_draw_set_font, {0});
  trace.Line(2);
  if (!Same(SelfGet(self, kSlot_target), SelfGet(self, kSlot_last_target))) SelfSet(self, kSlot_t, 0);
  trace.Line(3);
  int target = RefIn(self, kSlot_target);
  if (!Exists(self, other, target)) {
    target = kNoone;
    SelfSet(self, kSlot_target, kNoone);
  }
  if (target != kNoone) {
    trace.Line(5);
    Anchor(self, other, target);
    int me = SelfId(self);
    double zoom = Get(RefIn(self, kSlot_camera), kSlot_aspect_zoom);
    QXRValue text;
    QXOSL_Variable_GetValue(self, kSlot_text, ARRAY_INDEX_NONE, &text);
    double x = SelfGet(self, kSlot_res_screen_x);
    double y = SelfGet(self, kSlot_res_screen_y) - (5 + BuiltinNumber(self, other, g_FUNC_string_height, {text})) * zoom / 8;
    SetBuiltin(me, g_VAR_x, x);
    SetBuiltin(me, g_VAR_y, y);
    trace.Line(7);
    QXRValue shown = BuiltinValue(self, other, g_FUNC_string_copy, {text, QXRValue(0.0), QXRValue(SelfGet(self, kSlot_t))});
    trace.Line(8);
    if (std::trunc(SelfGet(self, kSlot_talking)) >= 1 && std::trunc(GetOr0(kObject_man, kSlot_controlled)) >= 1) {
      Type(self, other, text);
    } else {
      SelfSetText(self, kSlot_text, "");
      SelfSet(self, kSlot_t, 0);
    }
    trace.Line(10);
    QXOSL_Variable_GetValue(self, kSlot_text, ARRAY_INDEX_NONE, &text);
    double width = BuiltinNumber(self, other, g_FUNC_string_width, {text}) * zoom / 8;
    double height = BuiltinNumber(self, other, g_FUNC_string_height, {text}) * zoom / 8;
    SelfSet(self, kSlot_width, width);
    SelfSet(self, kSlot_height, height);
    Builtin(self, other, g_FUNC_draw_set_halign, {0});
    Builtin(self, other, g_FUNC_draw_set_valign, {0});
    trace.Line(12);
    if (Truthy(SelfGet(self, kSlot_talking))) {
      Colour(self, other, 0);
      double s = 0.25 * zoom;
      TextDraw(self, other, x - width / 2, y - height / 2, shown, s);
      QXRValue kind;
      QXOSL_Variable_GetValue(kObject_man, kSlot_talk_type, ARRAY_INDEX_NONE, &kind);
      const char* type = TextOf(kind);
      if (type && type[0] == '\0') {
        Colour(self, other, Hex(self, other, 0xFFEECE));
        TextDraw(self, other, x - width / 2 - 2 * zoom, y - height / 2 - 2 * zoom, shown, s);
      } else {
        Colour(self, other, Hex(self, other, 0xE56947));
        ScriptAt(kScript_sprite_screen, self, other, {kPromptSprite, 0, x, y, s, s});
      }
    }
  }
  trace.Line(13);
  SelfSet(self, kSlot_last_target, SelfGet(self, kSlot_target));
}
