// beam_presets.cpp -- the level's half-built frame, set up by four placement
// objects in their Create: beams standing in the nearest holes, a cross beam
// from the nearest beam to the second-nearest tied to it by a rope, and a
// short loose beam lying at 45 degrees.
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

namespace {

int NewBeam(double x, double y) {
  return QXOSL_instance_create(static_cast<float>(x), static_cast<float>(y), kObject_obj_balk);
}

// A beam standing upright in the hole nearest the preset, with a rope at
// rope_t; its length scaled by shorten once its top is placed. Without a
// hole there is nothing to stand in and no beam is made.
void StandingBeam(CInstance* self, CInstance* other, double rope_t, double shorten) {
  int me = SelfId(self);
  int hole = Nearest(self, other, X(me), Y(me), kObject_obj_gat);
  if (hole == kNoone) return;
  SetBuiltin(me, g_VAR_x, X(hole));
  SetBuiltin(me, g_VAR_y, Y(hole));
  int beam = NewBeam(X(me), Y(me));
  // The beam's own scripts run as the beam, with its camera.
  With(self, other, beam, [&](CInstance* s, CInstance* o) {
    Script(osl_Script_balk_add_touw, s, o, {double(beam), rope_t});
    Script(osl_Script_plaats_balk_in_gat, s, o, {double(beam), double(hole)});
  });
  Set(beam, kSlot_set_ander_pos, 0);
  int ander = RefAt(beam, kSlot_ander);
  Set(ander, kSlot_z, Get(beam, kSlot_length));
  if (shorten != 1) Set(beam, kSlot_length, Get(beam, kSlot_length) * shorten);
  SetBuiltin(ander, g_VAR_x, X(beam));
  SetBuiltin(ander, g_VAR_y, Y(beam));
}

}  // namespace

void osl_Object_obj_gat_balk_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_gat_balk_Create_0");
  trace.Line(1);
  StandingBeam(self, other, 0.1, 1);
}

void osl_Object_obj_gat_balk_kort_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_gat_balk_kort_Create_0");
  trace.Line(1);
  StandingBeam(self, other, 0.2, 0.65);
}

void osl_Object_obj_dwars_balk_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_dwars_balk_Create_0");
  trace.Line(1);
  ScriptAt(kScript_find_camera, self, other, {});
  int me = SelfId(self);
  trace.Line(2);
  int b1 = Nearest(self, other, X(me), Y(me), kObject_obj_balk);
  if (b1 == kNoone) return;
  SetBuiltin(me, g_VAR_x, X(b1));
  SetBuiltin(me, g_VAR_y, Y(b1));
  trace.Line(3);
  // With a single beam the second-nearest is that beam again: a cross beam
  // needs two to reach between.
  int b2 = IdOf(Script(osl_Script_instance_nth_nearest, self, other, {X(me), Y(me), double(kObject_obj_balk), 2}));
  if (b2 == kNoone || b2 == b1) return;
  trace.Line(4);
  int c = NewBeam(X(me), Y(me));
  With(self, other, c, [&](CInstance* s, CInstance* o) {
    ScriptAt(kScript_find_camera, s, o, {});
    Set(c, kSlot_set_ander_pos, 0);
    int ander = RefAt(c, kSlot_ander);
    SetBuiltin(ander, g_VAR_x, X(b2));
    SetBuiltin(ander, g_VAR_y, Y(b2));
    Set(ander, kSlot_z, 0);
    Script(osl_Script_balk_add_touw, s, o, {double(c), 0.9});
    Script(osl_Script_balk_add_touw, s, o, {double(c), 0.1});
    Script(osl_Script_connect_balken, s, o, {double(c), 1, double(b2), 0});
  });
}

void osl_Object_obj_balk_kort_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_balk_kort_Create_0");
  trace.Line(1);
  ScriptAt(kScript_find_camera, self, other, {});
  int me = SelfId(self);
  trace.Line(2);
  int beam = NewBeam(X(me), Y(me));
  Set(beam, kSlot_length, Get(beam, kSlot_length) * 0.65);
  Set(beam, kSlot_start_dir, 45);
  With(self, other, beam, [&](CInstance* s, CInstance* o) { Script(osl_Script_balk_add_touw, s, o, {double(beam), 0.8}); });
}
