// obj_zaag.cpp -- the saw: a two-ended blade whose slide along its own axis
// past the trunk of the nearest tree cuts it, steering the cut towards its
// side, sprung into the cut and damped while it saws, with a looping sound
// that follows the strokes.
#include "game/crafting/tool_framework.h"

using namespace game;
using namespace game_ids;

namespace {

// Snapshot of both ends of the saw. me and ander are instance ids, while a and b are positions as
// they stood when BladeOf ran, so take a new one after anything moves an end.
struct Blade {
  int me, ander;
  Vec3 a, b;
};
// ander has to name a live other end, because its position is read straight through the id.
Blade BladeOf(CInstance* self) {
  int me = SelfId(self), ander = static_cast<int>(SelfGet(self, kSlot_ander));
  return {me, ander, {X(me), Y(me), SelfGet(self, kSlot_z)}, NodePos(ander)};
}

// Played from the near end at two moments: pitch 1 on first contact with a tree, 0.8 when contact
// ends because no tree is left or the saw is barred from cutting.
void SawSound(CInstance* self, CInstance* other, double pitch) {
  Blade b = BladeOf(self);
  ScriptAt(kScript_sound_world, self, other, {b.a.x, b.a.y, b.a.z, kSound_snd_saw_contact_35, pitch, 0.08});
}

// The stroke of this step on the tree T: progress, the cut's direction,
// damping and the spring into the cut, and the sound's targets.
void Saw(CInstance* self, CInstance* other, int tree, double p0) {
  Blade b = BladeOf(self);
  double point = SelfGet(self, kSlot_zaag_point);
  // Only the distance slid since p0 counts, in either direction, so a saw resting against the
  // trunk makes no progress. A slide from 50 to 60 gives slide 10 and adds 1.5 to the tree's
  // omzaag_t.
  double slide = std::fabs(point - p0);
  double m = slide * 0.15;
  Add(tree, kSlot_omzaag_t, m);
  double length = Script(osl_Script_point_dist_3d, self, other, {b.a.x, b.a.y, b.a.z, b.b.x, b.b.y, b.b.z});
  // A blade folded onto one point has no position along it; its middle
  // stands for it.
  double t = Degenerate(length) ? 0.5 : Clamp(point / length, 0.3, 0.7);
  // The contact point is kept off the outer parts of the blade: on a length of 120, a point at 12
  // would be 0.1 and is raised to 0.3.
  Vec3 p = BeamPoint(b.me, t);
  double tx = X(tree), ty = Y(tree);
  double a = QXOSL_point_direction(F(tx), F(ty), F(p.x), F(p.y));
  double dir = Get(tree, kSlot_omzaag_dir);
  // -1 marks a tree with no cut direction yet, so the first stroke sets it outright. Later strokes
  // turn it by a share that grows with the slide: a slide of 10 gives a factor of 0.5, and no
  // slide leaves it where it is.
  if (Same(dir, -1))
    Set(tree, kSlot_omzaag_dir, a);
  else
    Set(tree, kSlot_omzaag_dir, dir + Script(osl_Script_lerp_angle, self, other, {dir, a, slide * 0.05}));
  Script(osl_Script_slow_capsule, self, other, {double(b.me), t, 0.5});
  // The spring pulls the contact point to where blade and trunk just touch, the sum of both radii
  // from the tree's centre, on the side the blade is already on. Aiming at the centre itself would
  // drag the blade through the trunk.
  double reach = Get(tree, kSlot_radius) + SelfGet(self, kSlot_radius);
  Script(osl_Script_spring_capsule_to_point, self, other,
         {double(b.me), t, tx + QXOSL_lengthdir_x(F(reach), F(a)), ty + QXOSL_lengthdir_y(F(reach), F(a)), 40, 0,
          0.2});
  double vol = SelfGet(self, kSlot_zaag_vol), pitch = SelfGet(self, kSlot_zaag_pitch);
  // Volume and pitch ease towards targets set by the stroke, so the loop swells with each pull.
  // With m at 1.5 the volume target is 0.18 and a silent saw reaches 0.144 in one step; the pitch
  // target is 1.4 and 0.8 becomes 1.1.
  SelfSet(self, kSlot_zaag_vol, vol + (m * 0.12 - vol) * 0.8);
  SelfSet(self, kSlot_zaag_pitch, pitch + (0.8 + m * 0.4 - pitch) * 0.5);
}

}  // namespace

void osl_Object_obj_zaag_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_zaag_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  // Read after the inherited event because every SetBoth and SetText below writes through this id,
  // so it must already hold the other end by now.
  int ander = static_cast<int>(SelfGet(self, kSlot_ander));
  trace.Line(2);
  SelfSet(self, kSlot_length, 120);
  SetBoth(self, kSlot_radius, 14);
  SelfSetText(self, kSlot_use_type, "nothing");
  SetText(ander, kSlot_use_type, "nothing");
  SetBoth(self, kSlot_hold_z_angle, -15);
  SelfSetText(self, kSlot_name, "saw");
  SetText(ander, kSlot_name, "saw");
  SetBoth(self, kSlot_mass, 12);
  SelfSet(self, kSlot_zaag_targ, kNoone);
  SelfSet(self, kSlot_zaag_point, -4);
  // Depends on the radius set above: with 14 it gives -14 on both ends.
  SetBoth(self, kSlot_ground_z, -SelfGet(self, kSlot_radius));
  SelfSet(self, kSlot_collide_only_with_statics, 1);
  SelfSet(self, kSlot_capsule_collide_cylinders, 1);
  trace.Line(3);
  // The handle of the loop is kept so that Step_0 can change its gain and pitch; a saw that is not
  // cutting is silenced by volume and the loop is not restarted.
  SelfSet(self, kSlot_zaag_geluid, ScriptAt(kScript_sound, self, other, {kSound_snd_saw_loop_34, 1, 0, 1}));
  SelfSet(self, kSlot_zaag_vol, 0);
  SelfSet(self, kSlot_zaag_pitch, 0);
  // A new saw starts barred from cutting. Step_0 lifts the bar once the saw's z is below 50.
  SelfSet(self, kSlot_valt_uit_boom, 1);
  SetBoth(self, kSlot_pak_priority, 10);
  SelfSet(self, kSlot_in_boom, 0);
}

void osl_Object_obj_zaag_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_zaag_Step_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  // Uses the target left by the previous step, since the search comes later, so standable follows
  // contact one step behind.
  SelfSet(self, kSlot_standable, Same(SelfGet(self, kSlot_zaag_targ), kNoone) ? 0 : 1);
  // Must be read before the search overwrites zaag_point, or the slide would come out as 0 on
  // every step.
  double p0 = SelfGet(self, kSlot_zaag_point);
  trace.Line(2);
  Blade b = BladeOf(self);
  // The nearest tree is judged from the middle of the blade, so neither end is favoured.
  int tree = Nearest(self, other, Lerp(b.a.x, b.b.x, 0.5), Lerp(b.a.y, b.b.y, 0.5), kObject_obj_tree);
  if (tree != kNoone && Same(SelfGet(self, kSlot_valt_uit_boom), 0)) {
    double d = Script(osl_Script_point_line_distance_3d, self, other,
                      {X(tree), Y(tree), 40, b.a.x, b.a.y, b.a.z, b.b.x, b.b.y, b.b.z, 1});
    // res_proj_dot is left on the saw by the distance script just called; read it before anything
    // else can run that script again.
    SelfSet(self, kSlot_zaag_point, SelfGet(self, kSlot_res_proj_dot));
    // Contact allows a gap of 2 beyond touching: with a saw radius of 14 and a trunk radius of 20,
    // the blade cuts below a distance of 36.
    if (Below(d, SelfGet(self, kSlot_radius) + Get(tree, kSlot_radius) + 2)) {
      if (Same(SelfGet(self, kSlot_zaag_targ), kNoone)) {
        // On first contact the old point is replaced by the new one, so the step counts no slide.
        // Otherwise a jump from the initial -4 to 60 would count as a stroke of 64 and add 9.6 to
        // the cut.
        p0 = SelfGet(self, kSlot_zaag_point);
        SawSound(self, other, 1);
      }
      SelfSet(self, kSlot_zaag_targ, tree);
    } else {
      SelfSet(self, kSlot_zaag_targ, kNoone);
    }
  } else {
    if (!Same(SelfGet(self, kSlot_zaag_targ), kNoone)) SawSound(self, other, 0.8);
    SelfSet(self, kSlot_zaag_targ, kNoone);
  }
  trace.Line(3);
  int target = static_cast<int>(SelfGet(self, kSlot_zaag_targ));
  if (target != kNoone && !ExistsReal(self, other, target)) {
    SelfSet(self, kSlot_zaag_targ, kNoone);
    target = kNoone;
  }
  SelfSet(self, kSlot_grav, 0.25);
  trace.Line(4);
  if (target == kNoone) {
    // The volume drops to 0 at once, while the pitch drifts back to 0.8 by 0.3 of the gap each
    // step, 1.4 going to 1.22.
    SelfSet(self, kSlot_zaag_vol, 0);
    double pitch = SelfGet(self, kSlot_zaag_pitch);
    SelfSet(self, kSlot_zaag_pitch, pitch + (0.8 - pitch) * 0.3);
  } else {
    Saw(self, other, target, p0);
  }
  trace.Line(5);
  double voice = SelfGet(self, kSlot_zaag_geluid);
  CallIfOffered(self, other, g_FUNC_audio_sound_gain, {voice, SelfGet(self, kSlot_zaag_vol), 0});
  CallIfOffered(self, other, g_FUNC_audio_sound_pitch, {voice, SelfGet(self, kSlot_zaag_pitch)});
  // Checked last, so a saw that has just come low enough can cut from the next step on.
  if (Below(SelfGet(self, kSlot_z), 50)) SelfSet(self, kSlot_valt_uit_boom, 0);
}

void osl_Object_obj_zaag_Step_2(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_zaag_Step_2");
  ToolEndStep(self, other);
}

// Nothing starts this alarm: it would drop the saw out of a tree and make
// the player let go.
void osl_Object_obj_zaag_Alarm_1(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_zaag_Alarm_1");
  SelfSet(self, kSlot_zaag_targ, kNoone);
  SelfSet(self, kSlot_in_boom, 0);
  SelfSet(self, kSlot_valt_uit_boom, 1);
  With(self, other, kObject_man, [&](CInstance* ms, CInstance* mo) {
    // The flag is raised before man_let_go runs, and both act on the character's own instance, not
    // on the saw.
    SelfSet(ms, kSlot_forced_let_go, 1);
    ScriptAt(kScript_man_let_go, ms, mo, {});
  });
}

void osl_Object_obj_zaag_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_zaag_Draw_0");
  Blade b = BladeOf(self);
  double dir = QXOSL_point_direction(F(b.a.x), F(b.a.y), F(b.b.x), F(b.b.y));
  SelfSet(self, kSlot_dir, dir);
  double r = SelfGet(self, kSlot_radius);
  // Half the blade's width, at right angles to its axis. The four corners below run around the
  // outline, so their order has to be kept.
  double lx = QXOSL_lengthdir_x(F(r), F(dir + 90)), ly = QXOSL_lengthdir_y(F(r), F(dir + 90));
  DrawColour(self, other, Hex(self, other, 0xFFFFFF));
  Script(osl_Script_sprite_perspective, self, other,
         {kSprite_spr_saw_blade, 0, b.a.x - lx, b.a.y - ly, b.a.z, b.b.x - lx, b.b.y - ly, b.b.z, b.b.x + lx,
          b.b.y + ly, b.b.z, b.a.x + lx, b.a.y + ly, b.a.z});
  // The end bars reach 1.3 times the radius to each side, 18.2 for a radius of 14, and so stick
  // out past the blade.
  lx = QXOSL_lengthdir_x(F(1.3 * r), F(dir + 90));
  ly = QXOSL_lengthdir_y(F(1.3 * r), F(dir + 90));
  DrawColour(self, other, Hex(self, other, 0x996846));
  Script(osl_Script_line_rounded, self, other, {b.a.x + lx, b.a.y + ly, b.a.z, b.a.x - lx, b.a.y - ly, b.a.z, 5});
  Script(osl_Script_line_rounded, self, other, {b.b.x + lx, b.b.y + ly, b.b.z, b.b.x - lx, b.b.y - ly, b.b.z, 5});
}
