// intro.cpp -- the maker's logo that opens the game: a puppet that grows and
// wobbles on a flat colour, its sounds, the name typed out in two halves,
// then one plain frame and the intro is gone.
#include <string>

#include "game/camera/camera.h"
#include "game/kit/kit_scripts.h"

using namespace game;
using namespace game_ids;

// Plays the opening logo as a timeline of alarms, with Step_0 animating and Draw_73 painting over
// everything. Create_0 arms alarm 1, which shows the puppet and arms alarms 3 and 2 one step apart
// for the blank last frame and the removal. In between, the wobble fades in Step_0 until it is
// weak enough to start the name, and alarm 0 starts the name's second half. The flags draw, tav,
// rin and done carry these stages from the alarms and the step to the drawing.
extern LinkVariableRecord g_VAR_alarm, g_VAR_image_speed, g_VAR_image_xscale, g_VAR_image_yscale,
    g_VAR_image_angle, g_VAR_image_index, g_VAR_sprite_height;
extern LinkFunctionRecord g_FUNC_draw_clear, g_FUNC_draw_set_font, g_FUNC_draw_set_halign, g_FUNC_draw_set_valign,
    g_FUNC_draw_set_colour, g_FUNC_string_width, g_FUNC_random, g_FUNC_randomize, g_FUNC_floor,
    g_FUNC_audio_play_sound, g_FUNC_audio_sound_gain;

namespace {

// The name sounds, one chosen at random.
constexpr double kTavrins[13] = {117, 114, 112, 111, 109, 116, 108, 119, 113, 107, 118, 110, 115};
constexpr double kClearRgb = 0xFF2270;

// Plays a sound once at priority 1 and sets that voice's gain to 0.1 at once.
void PlayQuiet(CInstance* self, CInstance* other, double sound) {
  if (g_FUNC_audio_play_sound.index < 0) return;  // a program without the audio family: silence
  // The gain is set on the returned voice, not on the sound asset, so other plays of the same
  // sound keep their own gain.
  double voice = Builtin(self, other, g_FUNC_audio_play_sound, {sound, 1, 0});
  Builtin(self, other, g_FUNC_audio_sound_gain, {voice, 0.1, 0});
}

// The first count letters of the half (count taken toward zero).
std::string Letters(const char* half, double count) {
  // Text is typed by a growing fraction: a count of 2.000004 gives the first two letters. Zero,
  // negative and NaN counts give an empty string, and a count past the end gives the whole half.
  std::string s(half);
  double n = std::trunc(count);
  if (!(n > 0)) return "";
  return s.substr(0, n < static_cast<double>(s.size()) ? static_cast<size_t>(n) : s.size());
}

void TextDraw(CInstance* self, CInstance* other, double x, double y, const std::string& text, double scale) {
  QXRValue values[6] = {x, y, text.c_str(), scale, scale, 0.0};
  QXRValue* args[6] = {&values[0], &values[1], &values[2], &values[3], &values[4], &values[5]};
  QXRValue result;
  osl_Script_text_draw(self, other, result, 6, args);
}

// Measures in the current font, so Draw_73 sets the font before calling it.
double StringWidth(CInstance* self, CInstance* other, const char* text) {
  QXRValue arg(text);
  QXRValue* args[1] = {&arg};
  QXRValue result;
  QXOSL_CallLegacyFunction(self, other, result, 1, g_FUNC_string_width.index, args);
  return REAL_RValue_Ex(&result);
}

}  // namespace

void osl_Object_intro_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_intro_Create_0");
  Script(osl_Script_find_camera, self, other, {});  // sets camera
  for (int slot : {kSlot_draw, kSlot_done, kSlot_angleRot, kSlot_scale, kSlot_tav, kSlot_rin, kSlot_t1, kSlot_t2})
    SelfSet(self, slot, 0);
  SelfSet(self, kSlot_scaleTarg, 0.4);
  SelfSet(self, kSlot_anglePlus, 5);
  SelfSet(self, kSlot_haar_xscale, 1);
  SelfSet(self, kSlot_haar_yscale, 1);
  // The 13 here, the table's length and the range of the random pick in Step_0 have to agree.
  for (int i = 0; i < 13; ++i) SelfSetAt(self, kSlot_tavrins, i, kTavrins[i]);
  SelfSetBuiltin(self, g_VAR_image_speed, 0.1);
  // The value comes first and the alarm number second: alarm 1 fires after 20 steps.
  SelfSetBuiltin(self, g_VAR_alarm, 20, 1);
}

// The name's second half starts.
void osl_Object_intro_Alarm_0(CInstance* self, CInstance*) {
  QXStackTraceNode trace("osl_Object_intro_Alarm_0");
  SelfSet(self, kSlot_rin, 1);
}

// The puppet comes up.
void osl_Object_intro_Alarm_1(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_intro_Alarm_1");
  SelfSet(self, kSlot_draw, 1);
  PlayQuiet(self, other, kSound_snd_intro_puppet_106);
  // Alarm 3 fires one step before alarm 2, so done is already set for one drawn frame before the
  // instance is destroyed.
  SelfSetBuiltin(self, g_VAR_alarm, 150, 2);
  SelfSetBuiltin(self, g_VAR_alarm, 149, 3);
}

// Removing the instance is also what lets the camera start its title, since that waits until no
// intro exists.
void osl_Object_intro_Alarm_2(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_intro_Alarm_2");
  QXOSL_instance_destroy(self, other, 0, static_cast<QXRValue**>(nullptr));
}

void osl_Object_intro_Alarm_3(CInstance* self, CInstance*) {
  QXStackTraceNode trace("osl_Object_intro_Alarm_3");
  SelfSet(self, kSlot_done, 1);
}

void osl_Object_intro_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_intro_Step_0");
  SelfSet(self, kSlot_scaleTarg, 0.4);
  // Draw_73 draws the puppet whether or not draw is set, so zero scales are what hide it.
  // Returning here also keeps the wobble at its starting strength until alarm 1.
  if (!Truthy(SelfGet(self, kSlot_draw))) {
    SelfSetBuiltin(self, g_VAR_image_xscale, 0);
    SelfSetBuiltin(self, g_VAR_image_yscale, 0);
    SelfSet(self, kSlot_haar_xscale, 0);
    SelfSet(self, kSlot_haar_yscale, 0);
    return;
  }
  double plus = SelfGet(self, kSlot_anglePlus);
  // The wobble's phase turns fast at first and slows as plus decays: the first active step adds 3
  // * 5 + 8 = 23 degrees, later ones approach 8.
  double rot = SelfGet(self, kSlot_angleRot) + 3 * plus + 8;
  plus *= 0.95;
  rot = std::fmod(rot, 360);
  SelfSet(self, kSlot_anglePlus, plus);
  SelfSet(self, kSlot_angleRot, rot);
  auto lx = [](double l, double d) { return static_cast<double>(QXOSL_lengthdir_x(static_cast<float>(l), static_cast<float>(d))); };
  auto ly = [](double l, double d) { return static_cast<double>(QXOSL_lengthdir_y(static_cast<float>(l), static_cast<float>(d))); };
  // The swing shrinks with plus, so the puppet comes to rest tilted at -10 degrees.
  SelfSetBuiltin(self, g_VAR_image_angle, lx(10 * plus, rot) - 10);
  double scale = SelfGet(self, kSlot_scale);
  scale += (SelfGet(self, kSlot_scaleTarg) - scale) * 0.15;
  SelfSet(self, kSlot_scale, scale);
  // Width and height swing out of phase, which squashes and stretches the puppet. The swing starts
  // at 0.1 * 4.75 = 0.475, below 1, so the scale does not flip sign.
  SelfSetBuiltin(self, g_VAR_image_xscale, (lx(0.1 * plus, rot) + 1) * scale);
  SelfSetBuiltin(self, g_VAR_image_yscale, (ly(0.1 * plus, rot + 30) + 1) * scale);
  // plus starts at 5 and loses 5% per step, so it first drops below 0.4 on the 50th active step.
  // It stays below from then on, and tav is what keeps the sound from starting again each step.
  if (Below(plus, 0.4) && !Truthy(SelfGet(self, kSlot_tav))) {
    // Seeds the generator from a varying source; otherwise each run could pick the same sound.
    Builtin(self, other, g_FUNC_randomize, {});
    int pick = static_cast<int>(Builtin(self, other, g_FUNC_floor, {Builtin(self, other, g_FUNC_random, {13})}));
    PlayQuiet(self, other, SelfGetAt(self, kSlot_tavrins, pick));
    SelfSet(self, kSlot_tav, 1);
    SelfSetBuiltin(self, g_VAR_alarm, 32, 0);
  }
  // The step is slightly more than a third, so three additions give 1.000002, which truncates to
  // 1. With 0.333333 the sum would be 0.999999 and each letter would come a step late.
  if (Truthy(SelfGet(self, kSlot_tav)) && Below(SelfGet(self, kSlot_t1), 3)) Add(SelfId(self), kSlot_t1, 0.333334);
  if (Truthy(SelfGet(self, kSlot_rin)) && Below(SelfGet(self, kSlot_t2), 3)) Add(SelfId(self), kSlot_t2, 0.333334);
  SelfSet(self, kSlot_haar_xscale, (lx(0.11 * plus, rot - 30) + 1) * scale);
  SelfSet(self, kSlot_haar_yscale, (ly(0.11 * plus, rot - 10) + 1) * scale);
}

void osl_Object_intro_Draw_73(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_intro_Draw_73");
  Builtin(self, other, g_FUNC_draw_clear, {Script(osl_Script_color_hex, self, other, {kClearRgb})});
  // Once done is set only the flat colour is drawn, which makes the plain last frame.
  if (Truthy(SelfGet(self, kSlot_done))) return;
  double x = ViewElement0(self, g_VAR_view_wview) / 2, y = ViewElement0(self, g_VAR_view_hview) * 0.6;
  SelfSetBuiltin(self, g_VAR_x, x);
  SelfSetBuiltin(self, g_VAR_y, y);
  Builtin(self, other, g_FUNC_draw_set_font, {0});
  Builtin(self, other, g_FUNC_draw_set_valign, {2});
  Builtin(self, other, g_FUNC_draw_set_halign, {1});
  Builtin(self, other, g_FUNC_draw_set_colour, {0xFFFFFF});
  const double s = 0.62;
  double zoom = Get(static_cast<int>(SelfGet(self, kSlot_camera)), kSlot_aspect_zoom);
  // Each half is centred on its own point. With a width of 200 and zoom 1, half is 0.62 * 0.5 *
  // 200 / 2 = 31, so the two centres lie 62 apart.
  double half = s * 0.5 * StringWidth(self, other, "tavrin") * zoom / 2;
  // sprite_height includes image_yscale, so the name rides up and down with the puppet's wobble.
  double textY = y - 3.5 * s * SelfBuiltin(self, g_VAR_sprite_height) * zoom / 2;
  double textScale = zoom * s * 2;
  TextDraw(self, other, x - half, textY, Letters("tav", SelfGet(self, kSlot_t1)), textScale);
  TextDraw(self, other, x + half, textY, Letters("rin", SelfGet(self, kSlot_t2)), textScale);
  const double k = 2.15;
  double frame = SelfBuiltin(self, g_VAR_image_index), angle = SelfBuiltin(self, g_VAR_image_angle);
  Script(osl_Script_sprite_screen, self, other,
         {kSprite_spr_puppet, frame, x, y, SelfBuiltin(self, g_VAR_image_xscale) * zoom * k,
          SelfBuiltin(self, g_VAR_image_yscale) * zoom * k, angle, -1, 1});
  if (Truthy(SelfGet(self, kSlot_draw))) {
    // Drawn after the puppet so that it lies on top, with the same frame, position and angle but
    // its own scales, which makes it wobble slightly apart.
    Script(osl_Script_sprite_screen, self, other,
           {kSprite_spr_puppet_hair, frame, x, y, SelfGet(self, kSlot_haar_xscale) * zoom * k,
            SelfGet(self, kSlot_haar_yscale) * zoom * k, angle, -1, 1});
  }
  // Puts font and alignment back to 0, since they would otherwise carry over into whatever draws
  // next.
  Builtin(self, other, g_FUNC_draw_set_font, {0});
  Builtin(self, other, g_FUNC_draw_set_valign, {0});
  Builtin(self, other, g_FUNC_draw_set_halign, {0});
}
