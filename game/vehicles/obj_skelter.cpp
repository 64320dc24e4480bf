// obj_skelter.cpp -- the go-kart: a beam whose rear end is the kart and
// whose front end steers; four wheels that sag the body where a tyre is
// missing, grip sideways and roll freely forwards, a pedal crank turning
// with the speed, the looping drive sound, and the drawing of frame,
// pedals, seat and steering bar with the points the driver holds.
#include "game/vehicles/vehicle_support.h"

using namespace game;
using namespace game_ids;

namespace {

// Number of the sound to start, not of a running voice. The voice is what the sound script
// returns, and that is what drive_sound stores.
constexpr double kDriveSound = 86;
constexpr double kFrameSprite = 58;

// Whether the tyre of the vehicle's wheel i is fitted, as a number; a wheel
// instance that is gone reads as one without its tyre.
double Fitted(CInstance* self, int i) { return GetOr0(IdAt(self, kSlot_wiel, i), kSlot_attached); }

// One end's wheels: each missing tyre lowers the end's floor by half its
// radius and, on the ground, costs a tenth of its ground speed.
void SagAndDrag(int end, bool onGround, double fittedA, double fittedB) {
  for (double fitted : {fittedA, fittedB}) {
    if (Truthy(fitted)) continue;
    // The lowering adds up, so the caller must reset ground_z before every call. With radius 18
    // and both tyres missing, the floor goes 0, -9, -18, and on the ground the speed is left at
    // 0.9 * 0.9 = 0.81.
    Set(end, kSlot_ground_z, Get(end, kSlot_ground_z) - Get(end, kSlot_radius) / 2);
    if (onGround) {
      Set(end, kSlot_hspd, Get(end, kSlot_hspd) * 0.9);
      Set(end, kSlot_vspd, Get(end, kSlot_vspd) * 0.9);
    }
  }
}

// The grip of one end's wheels in the frame of a heading: the speed along
// it stays, the speed across it keeps 1 - 0.4 per fitted tyre while on the
// ground. Answers the forward speed.
double Grip(CInstance* self, CInstance* other, int end, double heading, double fittedA, double fittedB) {
  double hspd = Get(end, kSlot_hspd), vspd = Get(end, kSlot_vspd);
  // Angle of the motion relative to the heading, so that LengthX and LengthY below yield the speed
  // along and across the wheels.
  double dir = Direction(0, 0, hspd, vspd) - heading;
  double s = Script(osl_Script_point_dist, self, other, {0, 0, hspd, vspd});
  double fwd = LengthX(s, dir), side = LengthY(s, dir);
  // Expects fitted values of 0 or 1. Two tyres keep 0.2 of the sideways speed, one keeps 0.6, and
  // none keeps all of it, so a bare end slides freely. In the air nothing is taken off.
  if (Truthy(Get(end, kSlot_on_ground))) side *= 1 - 0.4 * fittedA - 0.4 * fittedB;
  Set(end, kSlot_hspd, LengthX(fwd, heading) + LengthX(side, heading - 90));
  Set(end, kSlot_vspd, LengthY(fwd, heading) + LengthY(side, heading - 90));
  // The result is signed: rolling backwards gives a negative value, which turns the pedals the
  // other way. DriveSound takes its absolute value.
  return fwd;
}

// The drive sound: its gain follows the front end's forward speed while the
// player rides, its pitch eases to 1. A value that names no voice (the kart
// beyond hearing range, audio off) is started again next step instead of
// having gain and pitch applied to sound asset 0.
void DriveSound(CInstance* self, CInstance* other, double fwd) {
  int me = SelfId(self);
  // Gain grows by 0.013 per unit of speed, so speed 2 gives 0.026, and the cap of 0.066 is reached
  // just above speed 5.
  double target = std::min(0.066, std::fabs(fwd) * 0.013);
  // Only the kart whose id the player's staat_op holds is audible. Any other fades out through the
  // easing below instead of being cut off.
  if (!Same(GetOr0(kObject_man, kSlot_staat_op), me)) target = 0;
  if (Below(std::fabs(fwd), 0.1)) target = 0;
  SelfSet(self, kSlot_target_drive_vol, target);
  SelfSet(self, kSlot_target_drive_pitch, 1);
  double voice = SelfGetOr0(self, kSlot_drive_sound);
  // The order of the tests matters: the built-in is called only with a value that names a voice,
  // and only when the function is available.
  bool playing = IsVoice(voice) && g_FUNC_audio_is_playing.index >= 0 &&
                 Truthy(Builtin(self, other, g_FUNC_audio_is_playing, {voice}));
  if (!playing) {
    Vec3 p = SelfPos(self);
    QXRValue started;
    NumberArgs a({p.x, p.y, p.z, kDriveSound, 1.6, 0, 1});
    QXOSL_CallScriptFunction(self, other, started, a.count, kScript_sound_world, a.args);
    voice = KeptVoice(Real(started));
    SelfSet(self, kSlot_drive_sound, voice);
  }
  double pitch = SelfGet(self, kSlot_drive_pitch), vol = SelfGet(self, kSlot_drive_vol);
  // Both values move a fifth of the way per step: pitch starts at 0 and goes 0.2, 0.36, 0.488
  // towards 1. They are stored before the voice check, so they keep easing while there is no
  // voice, and a later one picks up at the current level.
  pitch += (SelfGet(self, kSlot_target_drive_pitch) - pitch) * 0.2;
  vol += (SelfGet(self, kSlot_target_drive_vol) - vol) * 0.2;
  SelfSet(self, kSlot_drive_pitch, pitch);
  SelfSet(self, kSlot_drive_vol, vol);
  if (!IsVoice(voice)) return;
  CallIfOffered(self, other, g_FUNC_audio_sound_gain, {voice, vol, 1});
  CallIfOffered(self, other, g_FUNC_audio_sound_pitch, {voice, pitch});
}

// Shifts a point horizontally only; its height is kept.
Vec3 Along(const Vec3& p, double ax, double ay, double k) { return {p.x + ax * k, p.y + ay * k, p.z}; }
Vec3 LerpPoint(const Vec3& a, const Vec3& b, double t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }
void SpriteLine(CInstance* self, CInstance* other, const Vec3& a, const Vec3& b) {
  Script(osl_Script_sprite_line, self, other, {kFrameSprite, 0, a.x, a.y, a.z, b.x, b.y, b.z, 5, 1});
}

}  // namespace

void osl_Object_obj_skelter_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_skelter_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int ander = IdIn(self, kSlot_ander);
  trace.Line(2);
  SelfSet(self, kSlot_radius, 18);
  SelfSet(self, kSlot_back_r, 20);
  SelfSet(self, kSlot_front_r, 15);
  SelfSet(self, kSlot_mass, 100);
  Set(ander, kSlot_mass, 100);
  SelfSet(self, kSlot_sta_z_offset, -40);
  Set(ander, kSlot_sta_z_offset, -40);
  SelfSet(self, kSlot_craftable, 1);
  SelfSet(self, kSlot_length, 65);
  Set(ander, kSlot_length, 65);
  SelfSet(self, kSlot_angle, 0);
  SelfSet(self, kSlot_rij_angle, 0);
  SelfSet(self, kSlot_rij_angle_targ, 0);
  SelfSet(self, kSlot_collide_only_with_statics, 0);
  SelfSet(self, kSlot_til_samen, 0);
  SelfSet(self, kSlot_real_speed, 0);
  Set(ander, kSlot_radius, SelfGet(self, kSlot_radius));
  Set(ander, kSlot_til_samen, SelfGet(self, kSlot_til_samen));
  // Set after the shared copy above, so the front end finishes at 15 while the rear keeps 18. A
  // missing tyre therefore lowers the front by 7.5 and the rear by 9.
  Set(ander, kSlot_radius, 15);
  SelfSet(self, kSlot_capsule_collide_cylinders, 1);
  SelfSet(self, kSlot_wiel_radius, 18);
  trace.Line(3);
  // Wheels 0 and 1 belong to the rear end, 2 and 3 to the front. Step, Draw and the wheel's own
  // Draw, which steers from index 2 upwards, all rely on this order.
  MakeWheels(self, 4, 0);
  Vec3 p = SelfPos(self);
  trace.Line(4);
  SelfSet(self, kSlot_ground_friction, 1);
  Set(ander, kSlot_ground_friction, 1);
  SelfSet(self, kSlot_trapper_rot, 0);
  for (int i = 0; i < 2; ++i) {
    SelfSetAt(self, kSlot_trapper_x, i, p.x);
    SelfSetAt(self, kSlot_trapper_y, i, p.y);
    SelfSetAt(self, kSlot_trapper_z, i, p.z);
  }
  // The steering bar's centre, which only the Draw publishes, starts at the
  // kart as well, so a driver who boards before the first Draw reads a
  // point instead of an unset value.
  SelfSet(self, kSlot_stuur_x, p.x);
  SelfSet(self, kSlot_stuur_y, p.y);
  SelfSet(self, kSlot_stuur_z, p.z);
  trace.Line(5);
  SelfText(self, kSlot_name, "skelter");
  SetText(ander, kSlot_name, "skelter");
  SelfSet(self, kSlot_drive_vol, 0);
  SelfSet(self, kSlot_target_drive_vol, 0);
  SelfSet(self, kSlot_drive_sound, kNoone);
  SelfSet(self, kSlot_drive_pitch, 0);
  SelfSet(self, kSlot_target_drive_pitch, 0);
}

void osl_Object_obj_skelter_Alarm_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_skelter_Alarm_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  int ander = IdIn(self, kSlot_ander);
  trace.Line(2);
  // Rear end goes onto its floor and the front end takes the same height, so the kart starts
  // level.
  SelfSet(self, kSlot_z, SelfGet(self, kSlot_ground_z));
  Set(ander, kSlot_z, SelfGet(self, kSlot_z));
  trace.Line(3);
  double angle = Direction(X(me), Y(me), X(ander), Y(ander));
  SelfSet(self, kSlot_angle, angle);
  // The steering starts in line with the body. Left at the 0 from Create, it would swing round by
  // a tenth of the gap per step.
  SelfSet(self, kSlot_rij_angle, angle);
  trace.Line(4);
  Script(osl_Script_slow_capsule, self, other, {double(me), 0, 0});
  Script(osl_Script_slow_capsule, self, other, {double(me), 1, 0});
}

void osl_Object_obj_skelter_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_skelter_Step_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  int ander = IdIn(self, kSlot_ander);
  trace.Line(2);
  // Runs before the floors are reset, so it compares with the floor the last step left, sag
  // included. On a floor of 0, the rear with radius 18 counts as grounded below height 19; the
  // extra 1 is a tolerance.
  for (int end : {me, ander})
    Set(end, kSlot_on_ground,
        Below(Get(end, kSlot_z), Get(end, kSlot_ground_z) + Get(end, kSlot_radius) + 1) ? 1 : 0);
  trace.Line(3);
  // Back to 0 before SagAndDrag subtracts from it. Without the reset, a missing tyre would sink
  // the kart further every step.
  SelfSet(self, kSlot_ground_z, 0);
  trace.Line(4);
  Vec3 r = SelfPos(self), a = NodePos(ander);
  double d = Script(osl_Script_point_dist_3d, self, other, {r.x, r.y, r.z, a.x, a.y, a.z});
  // At rest length 65 the factor is 0.99, so there is always a little damping. At 70 it is 0.49,
  // as each unit of stretch takes off another 0.1.
  double f = 0.99 - Clamp((d - SelfGet(self, kSlot_length)) / 10, 0, 1);
  trace.Line(5);
  double w[4];
  for (int i = 0; i < 4; ++i) w[i] = Fitted(self, i);
  SagAndDrag(me, Truthy(SelfGet(self, kSlot_on_ground)), w[0], w[1]);
  trace.Line(6);
  Set(ander, kSlot_ground_z, 0);
  SagAndDrag(ander, Truthy(Get(ander, kSlot_on_ground)), w[2], w[3]);
  trace.Line(7);
  double angle = Direction(X(me), Y(me), X(ander), Y(ander));
  SelfSet(self, kSlot_angle, angle);
  trace.Line(8);
  double rij = SelfGet(self, kSlot_rij_angle);
  // The script's result is added to rij, so it is used as a change and not as the new angle. The
  // stored angle is absolute: its target is the body's heading plus rij_angle_targ.
  rij += Script(osl_Script_lerp_angle, self, other, {rij, angle + SelfGet(self, kSlot_rij_angle_targ), 0.1});
  SelfSet(self, kSlot_rij_angle, rij);
  trace.Line(9);
  Script(osl_Script_slow_capsule, self, other, {double(me), 0.5, f});
  trace.Line(10);
  // The rear wheels grip along the body's heading, as they cannot steer. The damping above comes
  // first, so the split works on the speeds it leaves.
  double fwd = Grip(self, other, me, angle, w[0], w[1]);
  // Two degrees of crank per unit of speed: rolling at 3 turns the pedals 6 degrees in a step.
  SelfSet(self, kSlot_trapper_rot, SelfGet(self, kSlot_trapper_rot) + fwd * 2);
  SelfSet(self, kSlot_real_speed, fwd);
  trace.Line(14);
  double front = 0;
  // The front end grips along the steering angle, not the body's. Cutting its speed across that
  // angle is what makes the kart turn, so with no front tyres fitted the steering has no hold.
  With(self, other, ander, [&](CInstance* s, CInstance* o) { front = Grip(s, o, ander, rij, w[2], w[3]); });
  trace.Line(15);
  DriveSound(self, other, front);
  trace.Line(19);
  double k = WheelSide(self, other, angle);
  double depth = DepthOf(me);
  // Even indexes lie on the angle + 90 side and odd ones on the other, the same layout Draw uses
  // for the wheel centres. The signs must change together with it.
  const double side[4] = {k, -k, k, -k};
  for (int i = 0; i < 4; ++i) SetWheelDepth(self, other, i, depth + 4 * side[i]);
}

void osl_Object_obj_skelter_Step_2(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_skelter_Step_2");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  ScriptAt(kScript_collide_boundary, self, other, {});
  ScriptAt(kScript_collide_hek, self, other, {double(kObject_obj_hek), 1});
  trace.Line(3);
  // The front end needs its own pass with itself as the acting instance, since the calls above
  // handle only the rear.
  With(self, other, IdIn(self, kSlot_ander), [&](CInstance* s, CInstance* o) {
    ScriptAt(kScript_collide_hek, s, o, {double(kObject_obj_hek), 1});
    ScriptAt(kScript_collide_boundary, s, o, {});
  });
}

void osl_Object_obj_skelter_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_skelter_Draw_0");
  trace.Line(1);
  double angle = SelfGet(self, kSlot_angle);
  // ax, ay is the sideways unit vector and hx, hy the forward one; nearly every part below is
  // placed from these two. Points p1 and p3 lie on the positive side, p2 and p4 on the negative.
  double ax = LengthX(1, angle + 90), ay = LengthY(1, angle + 90);
  double hx = LengthX(1, angle), hy = LengthY(1, angle);
  Vec3 r = SelfPos(self), fr = NodePos(IdIn(self, kSlot_ander));
  double backR = SelfGet(self, kSlot_back_r), frontR = SelfGet(self, kSlot_front_r);
  Vec3 p1 = Along(r, ax, ay, backR), p2 = Along(r, ax, ay, -backR);
  Vec3 p3 = Along(fr, ax, ay, frontR), p4 = Along(fr, ax, ay, -frontR);
  trace.Line(2);
  HexColour(self, other, 0x9E8A80);
  double barZ = Lerp(r.z, fr.z, 0.2);
  // A fifth of the way forward, the half-width has narrowed from 20 towards 15 to reach 19, so the
  // bar meets both side rails.
  Vec3 b1 = LerpPoint(p1, p3, 0.2), b2 = LerpPoint(p2, p4, 0.2);
  b1.z = b2.z = barZ;
  Line(self, other, b1, b2, 5);
  trace.Line(3);
  HexColour(self, other, 0x297A8E);
  for (const Vec3& c : {p1, p2, p3, p4}) Circle(self, other, c, 2.5);
  trace.Line(4);
  SpriteLine(self, other, p1, p2);
  SpriteLine(self, other, p1, p3);
  SpriteLine(self, other, p3, p4);
  SpriteLine(self, other, p2, p4);
  trace.Line(5);
  // The crank sits a third of the way back from the front end, about 21 units for a beam of 65.
  Vec3 crank = LerpPoint(fr, r, 0.33);
  double crankZ = crank.z + 5;
  double rot = SelfGet(self, kSlot_trapper_rot);
  for (int i = 0; i < 2; ++i) {
    double s = 2 * i - 1;
    Vec3 c = Along(crank, ax, ay, 9 * s);
    c.z = crankZ;
    double theta = rot + 180 * i;
    // The pedal travels a circle of radius 10 in the upright plane along the heading. At theta 0
    // it is 10 ahead of the crank at the same height, at 180 it is 10 behind; adding 180 * i keeps
    // the two pedals opposite each other.
    Vec3 t = {c.x + LengthX(10 * hx, theta), c.y + LengthX(10 * hy, theta), crankZ + LengthY(10, theta)};
    SelfSetAt(self, kSlot_trapper_x, i, t.x);
    SelfSetAt(self, kSlot_trapper_y, i, t.y);
    SelfSetAt(self, kSlot_trapper_z, i, t.z);
    HexColour(self, other, 0x9E8A80);
    // Shifting by -5 * s moves the arm from 9 to 4 off the centre line, where it meets the end of
    // the axle drawn after the loop. The pedal itself spans 4 to 14. The published point is its
    // middle, without the shift.
    Line(self, other, Along(c, ax, ay, -5 * s), Along(t, ax, ay, -5 * s), 3);
    HexColour(self, other, 0x359DB7);
    Line(self, other, Along(t, ax, ay, -5 * s), Along(t, ax, ay, 5 * s), 8);
  }
  trace.Line(6);
  HexColour(self, other, 0x9E8A80);
  Vec3 axle = {crank.x, crank.y, crankZ};
  Line(self, other, Along(axle, ax, ay, 4), Along(axle, ax, ay, -4), 3);
  trace.Line(7);
  Vec3 seat = LerpPoint(r, fr, 0.2);
  Line(self, other, seat, {seat.x, seat.y, seat.z + 15}, 5);
  // With radius 18 the seat is 13.5 wide from its centre. The two discs, 3 apart in height and
  // drawn lower one first, give it thickness.
  double seatR = 0.75 * SelfGet(self, kSlot_radius), ys = CameraGet(self, kSlot_yscale);
  HexColour(self, other, 0x9A3B3F);
  Script(osl_Script_circle, self, other, {seat.x, seat.y, seat.z + 15, seatR, 1, ys});
  HexColour(self, other, 0xE85B3C);
  Script(osl_Script_circle, self, other, {seat.x, seat.y, seat.z + 18, seatR, 1, ys});
  trace.Line(8);
  HexColour(self, other, 0x359DB7);
  // Measured from crank.z without the 5 the pedals are raised by, so the bar is 35 above the axle.
  // Its position is stored for the driver.
  Vec3 bar = {crank.x, crank.y, crank.z + 40};
  SelfSet(self, kSlot_stuur_x, bar.x);
  SelfSet(self, kSlot_stuur_y, bar.y);
  SelfSet(self, kSlot_stuur_z, bar.z);
  double rij = SelfGet(self, kSlot_rij_angle);
  // The handles stand square to the steering angle, not to the body, so the bar visibly turns with
  // the front wheels.
  double wx = LengthX(20, rij + 90), wy = LengthY(20, rij + 90);
  Line(self, other, fr, bar, 5);
  Line(self, other, {bar.x + wx, bar.y + wy, bar.z}, {bar.x - wx, bar.y - wy, bar.z}, 5);
  trace.Line(9);
  double wheelR = SelfGet(self, kSlot_wiel_radius);
  // Wheels stand 8 outside the frame corners: 28 from the centre line at the rear and 23 at the
  // front.
  const Vec3 centres[4] = {Along(p1, ax, ay, 8), Along(p2, ax, ay, -8), Along(p3, ax, ay, 8), Along(p4, ax, ay, -8)};
  for (int i = 0; i < 4; ++i) {
    SelfSetAt(self, kSlot_wiel_x, i, centres[i].x);
    SelfSetAt(self, kSlot_wiel_y, i, centres[i].y);
    // The height comes from the wheel's own end of the beam but never goes below the wheel radius,
    // so a sagging body does not push the wheel centres under 18.
    SelfSetAt(self, kSlot_wiel_z, i, std::max(wheelR, i < 2 ? r.z : fr.z));
  }
}
