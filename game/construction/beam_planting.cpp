// beam_planting.cpp -- planting a beam in a hole and digging it out: the
// link between the beam and its hole, kept the same on both sides.
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

// plaats_balk_in_gat(beam, hole): records the hole on the beam and the beam
// on the hole, lets the lower end sink to ground level and restarts the
// settling motion with its sound.
GAME_SCRIPT(plaats_balk_in_gat) {
  QXStackTraceNode trace("osl_Script_plaats_balk_in_gat");
  if (MissingArgs(argc, 2)) return Zero(result);
  (void)self;
  (void)other;
  int beam = ArgInt(args, 0), hole = ArgInt(args, 1);
  trace.Line(1);
  Set(beam, kSlot_my_gat, hole);
  int lower = LowerEnd(beam);
  Set(lower, kSlot_ground_z, -Get(beam, kSlot_radius));
  Set(beam, kSlot_gat_lerp, 0);
  Set(beam, kSlot_played_sound, 0);
  trace.Line(2);
  Set(hole, kSlot_occupied_by, beam);
  Set(hole, kSlot_occupied, 1);
  return result;
}

// balk_uitgraven(beam): frees the hole of a planted beam with the dig-out
// sound; the beam's own step then lets its ends rise back to the ground.
GAME_SCRIPT(balk_uitgraven) {
  QXStackTraceNode trace("osl_Script_balk_uitgraven");
  if (MissingArgs(argc, 1)) return Zero(result);
  int beam = ArgInt(args, 0);
  int hole = RefAt(beam, kSlot_my_gat);
  if (hole == kNoone) return result;
  trace.Line(1);
  int lower = LowerEnd(beam);
  Set(hole, kSlot_occupied, 0);
  Set(hole, kSlot_occupied_by, kNoone);
  trace.Line(2);
  SoundAt(self, other, X(lower), Y(lower), 0, 53, QXOSL_random_range(0.9, 1.1), 0.2);
  Set(beam, kSlot_my_gat, kNoone);
  return result;
}
