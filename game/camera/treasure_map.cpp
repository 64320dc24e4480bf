// treasure_map.cpp -- a piece of the treasure map: a letter holding one or
// more quarters of the map, growing as pieces are joined; holding all four
// names it the treasure map and starts the camera's ending.
#include "game/camera/camera.h"
#include "game/camera/letters.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

extern LinkFunctionRecord g_FUNC_random;
extern LinkVariableRecord g_VAR_image_index;

void osl_Object_obj_treasure_map_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_treasure_map_Create_0");
  QXOSL_event_inherited(self, other);
  // The quarter this piece holds: one more for every piece made before it
  // (none before the world's Create has set the count).
  QXRValue spawned;
  Variable_Global_GetVar(VARIABLE_ID_SLOT + kSlot_treasure_maps_spawned, ARRAY_INDEX_NONE, &spawned);
  double n = HasValue(spawned) ? REAL_RValue_Ex(&spawned) : 0;
  double vw = ViewElement0(self, g_VAR_view_wview), vh = ViewElement0(self, g_VAR_view_hview);
  for (int i = 0; i < 4; ++i) {
    SelfSetAt(self, kSlot_pieces, i, 0);
    SelfSetAt(self, kSlot_piece_x, i, 0.5 * vw);
    SelfSetAt(self, kSlot_piece_y, i, 1.5 * vh);
    SelfSetAt(self, kSlot_piece_t, i, Builtin(self, other, g_FUNC_random, {100}));
  }
  SelfSetAt(self, kSlot_pieces, static_cast<int>(n), 1);
  SelfSetBuiltin(self, g_VAR_image_index, n);
  SelfSet(self, kSlot_craftable, 1);
  SelfSetText(self, kSlot_name, ARRAY_INDEX_NONE, "piece of map");
  SelfSet(self, kSlot_radius, 16);
  SetGlobal(kSlot_treasure_maps_spawned, n + 1);
}

void osl_Object_obj_treasure_map_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_treasure_map_Step_0");
  QXOSL_event_inherited(self, other);
  SetUseText(self, " to show map");
  int quarters = 0;
  for (int i = 0; i < 4; ++i)
    if (Truthy(SelfGetAt(self, kSlot_pieces, i))) ++quarters;
  if (quarters == 4) {
    SelfSetText(self, kSlot_name, ARRAY_INDEX_NONE, "treasure map!");
    Set(static_cast<int>(SelfGet(self, kSlot_camera)), kSlot_schatkaart_complete, 1);
  }
  SelfSet(self, kSlot_radius, 10 + 4 * quarters);
  SelfSet(self, kSlot_hold_radius, SelfGet(self, kSlot_radius));
}

// The piece draws nothing of its own at the end of a frame.
void osl_Object_obj_treasure_map_Draw_73(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_treasure_map_Draw_73");
  (void)self;
  (void)other;
}
