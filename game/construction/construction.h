// construction.h -- what the building and garden code shares: the scripts
// it calls directly, the built-ins it names, texts on instances, depth,
// nearest-instance and destroy calls, and the ends of a two-ended body.
#pragma once

#include "game/kit/kit_scripts.h"
#include "game/physics/collider_support.h"
#include "game/world/world_support.h"

extern LinkFunctionRecord g_FUNC_instance_nearest, g_FUNC_show_debug_message, g_FUNC_choose, g_FUNC_random_set_seed,
    g_FUNC_randomize, g_FUNC_point_direction;
extern LinkVariableRecord g_VAR_depth;

// Scripts of this folder that others in it call directly.
GAME_SCRIPT(balk_add_touw);
GAME_SCRIPT(connect_balken);
GAME_SCRIPT(disconnect_balken);
GAME_SCRIPT(balk_remove_touw);
GAME_SCRIPT(balk_knip);
GAME_SCRIPT(plaats_balk_in_gat);
GAME_SCRIPT(balk_uitgraven);
GAME_SCRIPT(disconnect_golfplaat);
GAME_SCRIPT(set_hek_next);
GAME_SCRIPT(opgepakt);
GAME_SCRIPT(buur_try_pick_up);

namespace game {

// A script called with fewer arguments than it reads (a data file whose
// code entry is run without its arguments) does nothing.
inline bool MissingArgs(int argc, int needed) { return argc < needed; }

inline int RefAt(int target, int slot) { return IdOf(Get(target, slot)); }
inline int SelfRef(CInstance* self, int slot) { return IdOf(SelfGet(self, slot)); }
// Cell (row, column) of a two-dimensional array.
inline int Cell(int row, int column) { return row * ARRAY_INDEX_ROW + column; }

// Alarm n of another instance, by its id.
inline void SetAlarmOf(int id, int alarm, double steps) {
  QXRValue v(steps);
  Variable_SetValue(id, g_VAR_alarm.id, alarm, &v);
}
inline double Depth(CInstance* self) {
  QXRValue v;
  Variable_GetValue_Direct(self, g_VAR_depth.id, ARRAY_INDEX_NONE, &v);
  return REAL_RValue_Ex(&v);
}
inline void DestroyId(CInstance* self, CInstance* other, int id) {
  QXRValue target(static_cast<double>(id));
  QXRValue* args[] = {&target};
  QXOSL_instance_destroy(self, other, 1, args);
}
inline void DebugMessage(CInstance* self, CInstance* other, const char* text) {
  QXRValue message(text), ignored;
  CallValues(self, other, ignored, g_FUNC_show_debug_message, {&message});
}
inline bool ObjectIs(int id, int object) { return Same(GetBuiltin(id, g_VAR_object_index), object); }
// The calling instance's camera names an existing instance.
inline bool HasCamera(CInstance* self, CInstance* other) {
  return QXOSL_instance_exists(self, other, SelfRef(self, game_ids::kSlot_camera));
}
inline void SoundAt(CInstance* self, CInstance* other, double x, double y, double z, double sound, double pitch,
                    double gain) {
  ScriptAt(game_ids::kScript_sound_world, self, other, {x, y, z, sound, pitch, gain});
}

// The lower end of a two-ended body: its other end when that lies lower,
// else the body itself (equal heights pick the body).
inline int LowerEnd(int body) {
  int ander = Ander(body);
  return Below(Get(ander, game_ids::kSlot_z), Get(body, game_ids::kSlot_z)) ? ander : body;
}
inline int UpperEnd(int body, int lower) { return lower == body ? Ander(body) : body; }

// Removes a's tie record of b (the last match), writing the debug line of
// a found or missing record; false when a holds none.
bool RemoveTieRecord(CInstance* self, CInstance* other, int a, int b);

// The two passes of a chain's rebuild: every point of the object unlinked,
// then every point linked by set_hek_next with the distance (and, when
// exact, only to points of that very object).
void ClearChain(CInstance* self, CInstance* other, int object);
void LinkChain(CInstance* self, CInstance* other, int object, double distance, bool exact = false);

// The same value on both ends of a two-ended body.
inline void BothSet(int a, int b, int slot, double value) {
  Set(a, slot, value);
  Set(b, slot, value);
}
// A body's velocity scaled in all three directions.
inline void ScaleVelocity(int id, double factor) {
  for (int slot : {game_ids::kSlot_hspd, game_ids::kSlot_vspd, game_ids::kSlot_zspd}) Set(id, slot, Get(id, slot) * factor);
}

}  // namespace game
