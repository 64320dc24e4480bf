// prompts.cpp -- the button prompts: the start area that brings up the jump
// prompt and starts the music when the player walks on, and the floating
// jump and grab button pictures that grow in with a wobble and vanish by
// their own rules.
#include "game/camera/camera.h"

using namespace game;
using namespace game_ids;

// Entering the start area arms its alarm, the alarm creates the jump prompt, and walking on past
// the area starts the music and destroys the area. Both prompts share PromptCreate, PromptStep and
// PromptDraw, tuned by a Prompt constant: Step moves the picture with fading speed, while Draw
// grows it and advances the wobble. Each prompt's Create must set hspd and vspd itself, because
// PromptStep reads them. The jump prompt ends at once; the grab prompt first shrinks by way of
// scale_targ.
extern LinkFunctionRecord g_FUNC_choose, g_FUNC_lengthdir_x, g_FUNC_lengthdir_y;
extern LinkVariableRecord g_VAR_alarm, g_VAR_depth, g_VAR_sprite_index;

namespace {

constexpr double kYellow = 0x00FFFF;

// What sets the two prompts apart.
struct Prompt {
  // The climb totals zspd * damping / (1 - damping): kGrab nears a z of 99 from 0, and kJump nears
  // 99.7 from 35. ease is the share of the size gap closed per draw, and alarm the steps until
  // Alarm 0.
  double scaleTarget, z, zspd, alarm, damping, ease;
};
constexpr Prompt kGrab = {0.2, 0, 1, 180, 0.99, 0.2};
constexpr Prompt kJump = {0.25, 35, 2, 120, 0.97, 0.1};

double CameraOf(CInstance* self) { return SelfGet(self, kSlot_camera); }

void PromptCreate(CInstance* self, CInstance* other, const Prompt& p) {
  Script(osl_Script_find_camera, self, other, {});
  SelfSet(self, kSlot_scale, 0);
  SelfSet(self, kSlot_scale_targ, p.scaleTarget);
  SelfSet(self, kSlot_wobble, 3);
  SelfSet(self, kSlot_wobblerot, 0);
  SelfSet(self, kSlot_z, p.z);
  SelfSet(self, kSlot_zspd, p.zspd);
  // Alarm 0 differs by prompt: it starts the grab prompt's shrinking but renews the jump prompt's
  // wobble.
  SelfSetBuiltin(self, g_VAR_alarm, p.alarm, 0);
}

void PromptStep(CInstance* self, const Prompt& p) {
  SelfSetBuiltin(self, g_VAR_depth, -99999999);
  // Speeds are damped before the move, so the jump prompt's first rise is 1.94, not 2.
  double h = SelfGet(self, kSlot_hspd) * p.damping, v = SelfGet(self, kSlot_vspd) * p.damping,
         zs = SelfGet(self, kSlot_zspd) * p.damping;
  SelfSet(self, kSlot_hspd, h);
  SelfSet(self, kSlot_vspd, v);
  SelfSet(self, kSlot_zspd, zs);
  SelfSetBuiltin(self, g_VAR_x, SelfBuiltin(self, g_VAR_x) + h);
  SelfSetBuiltin(self, g_VAR_y, SelfBuiltin(self, g_VAR_y) + v);
  SelfSet(self, kSlot_z, SelfGet(self, kSlot_z) + zs);
}

void PromptDraw(CInstance* self, CInstance* other, const Prompt& p, bool padGrows) {
  double scale = SelfGet(self, kSlot_scale);
  scale += (SelfGet(self, kSlot_scale_targ) - scale) * p.ease;
  SelfSet(self, kSlot_scale, scale);
  double wobble = SelfGet(self, kSlot_wobble) * 0.98;
  SelfSet(self, kSlot_wobble, wobble);
  // Turns fast while the wobble is strong and settles towards 4 degrees per draw: the first draw
  // has wobble 2.94 and turns 15.76.
  double rot = SelfGet(self, kSlot_wobblerot) + 4 + 4 * wobble;
  SelfSet(self, kSlot_wobblerot, rot);
  double xs = scale * (1 + Builtin(self, other, g_FUNC_lengthdir_x, {wobble * 0.1, rot}));
  double ys = scale * (1 + Builtin(self, other, g_FUNC_lengthdir_y, {wobble * 0.1, rot - 30}));
  double pad = GetAt(static_cast<int>(CameraOf(self)), kSlot_gamepad_controls, 0);
  // Applied to xs and ys only; enlarging the stored scale would compound with every draw.
  if (padGrows && Truthy(pad)) {
    xs *= 1.2;
    ys *= 1.2;
  }
  SelfSet(self, kSlot_xscale, xs);
  SelfSet(self, kSlot_yscale, ys);
  Script(osl_Script_sprite, self, other,
         {SelfBuiltin(self, g_VAR_sprite_index), pad, SelfBuiltin(self, g_VAR_x), SelfBuiltin(self, g_VAR_y),
          SelfGet(self, kSlot_z), xs, ys});
}

void DestroySelf(CInstance* self, CInstance* other) {
  QXRValue* none[1] = {nullptr};
  QXOSL_instance_destroy(self, other, 0, none);
}

// Whether man has picked up an item of this name.
bool PickedUp(CInstance* self, CInstance* other, QXRValue& name) {
  // Stays false when no man exists, as With then has nothing to run on.
  bool picked = false;
  With(self, other, kObject_man, [&](CInstance* s, CInstance* o) {
    QXRValue* args[1] = {&name};
    QXRValue result;
    QXOSL_CallScriptFunction(s, o, result, 1, kScript_opgepakt, args);
    picked = Truthy(REAL_RValue_Ex(&result));
  });
  return picked;
}

}  // namespace

// ---- the start area

void osl_Object_obj_press_z_area_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_press_z_area_Create_0");
  SelfSet(self, kSlot_radius, 180);
  SelfSet(self, kSlot_active, 0);
  Script(osl_Script_find_camera, self, other, {});
}

void osl_Object_obj_press_z_area_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_press_z_area_Step_0");
  if (!QXOSL_instance_exists(self, other, kObject_man)) return;
  double x = SelfBuiltin(self, g_VAR_x), y = SelfBuiltin(self, g_VAR_y);
  double my = Y(kObject_man);
  double d = Script(osl_Script_point_dist, self, other, {x, y, X(kObject_man), my});
  double radius = SelfGet(self, kSlot_radius);
  // active latches, so the alarm is armed once however often the player comes and goes.
  if (Below(d, radius) && !Truthy(SelfGet(self, kSlot_active))) {
    SelfSet(self, kSlot_active, 1);
    SelfSetBuiltin(self, g_VAR_alarm, 60, 0);
  }
  // Walked on past the area: the music starts silent, the world fades it.
  if (Above(d, radius) && Above(my, y + 100)) {
    Set(kWorld, kSlot_orchard_music, ScriptAt(self, other, kScript_sound, {120, 1, 0, 1}));
    Set(kWorld, kSlot_normal_music, ScriptAt(self, other, kScript_sound, {89, 1, 0, 1}));
    Set(kWorld, kSlot_forest_music, ScriptAt(self, other, kScript_sound, {15, 1, 0, 1}));
    DestroySelf(self, other);
  }
}

void osl_Object_obj_press_z_area_Alarm_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_press_z_area_Alarm_0");
  (void)other;
  QXOSL_instance_create(static_cast<float>(SelfBuiltin(self, g_VAR_x)), static_cast<float>(SelfBuiltin(self, g_VAR_y)),
                        kObject_obj_ztje);
}

void osl_Object_obj_press_z_area_Draw_72(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_press_z_area_Draw_72");
  if (DebugOn()) GroundEllipse(self, other, kYellow, SelfGet(self, kSlot_radius));
}

// ---- the grab prompt

void osl_Object_obj_xje_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_xje_Create_0");
  PromptCreate(self, other, kGrab);
  double rotation = Get(static_cast<int>(CameraOf(self)), kSlot_rotation);
  // The drift goes one of two ways at random: rotation -120 gives 60 or 300 degrees. Starting at
  // 0.2 with damping 0.99, it covers about 20 units.
  double d = Builtin(self, other, g_FUNC_choose, {1, -1}) * rotation + 180;
  SelfSet(self, kSlot_hspd, Builtin(self, other, g_FUNC_lengthdir_x, {0.2, d}));
  SelfSet(self, kSlot_vspd, Builtin(self, other, g_FUNC_lengthdir_y, {0.2, d}));
  SelfSetText(self, kSlot_target_name, ARRAY_INDEX_NONE, "");
}

// Shrinks away once man has picked up an item of its kind, and is gone once
// it has shrunk.
void osl_Object_obj_xje_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_xje_Step_0");
  PromptStep(self, kGrab);
  QXRValue name;
  QXOSL_Variable_GetValue(self, kSlot_target_name, ARRAY_INDEX_NONE, &name);
  if (PickedUp(self, other, name)) SelfSet(self, kSlot_scale_targ, 0);
  // Easing only approaches 0, hence the 0.01 limit, met about 14 draws after leaving 0.2. The
  // target is tested too because a new prompt also starts at scale 0 and would vanish at once.
  if (Same(SelfGet(self, kSlot_scale_targ), 0) && !Above(SelfGet(self, kSlot_scale), 0.01)) DestroySelf(self, other);
}

void osl_Object_obj_xje_Alarm_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_xje_Alarm_0");
  (void)other;
  // After 180 steps the prompt takes the same way out even if nothing was picked up.
  SelfSet(self, kSlot_scale_targ, 0);
}

void osl_Object_obj_xje_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_xje_Draw_0");
  PromptDraw(self, other, kGrab, true);
}

// ---- the jump prompt

void osl_Object_obj_ztje_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ztje_Create_0");
  PromptCreate(self, other, kJump);
  // Without sideways speed the picture climbs straight up.
  SelfSet(self, kSlot_hspd, 0);
  SelfSet(self, kSlot_vspd, 0);
}

// Gone at the first jump press.
void osl_Object_obj_ztje_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ztje_Step_0");
  PromptStep(self, kJump);
  // GetOr covers a man whose jump_pressed is not set yet.
  if (QXOSL_instance_exists(self, other, kObject_man) && Truthy(GetOr(kObject_man, kSlot_jump_pressed, 0)))
    DestroySelf(self, other);
}

// A fresh wobble every 120 steps.
void osl_Object_obj_ztje_Alarm_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ztje_Alarm_0");
  (void)other;
  // An alarm fires once, so it re-arms itself here. The renewed wobble is half the starting
  // strength of 3.
  SelfSetBuiltin(self, g_VAR_alarm, 120, 0);
  SelfSet(self, kSlot_wobble, 1.5);
  SelfSet(self, kSlot_wobblerot, 0);
}

void osl_Object_obj_ztje_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ztje_Draw_0");
  PromptDraw(self, other, kJump, false);
}
