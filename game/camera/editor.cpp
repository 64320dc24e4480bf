// editor.cpp -- the editor instance: the game's debug flag, which stays
// off, the kinds it can place and the record of every placement the level
// layout makes.
#include "game/camera/camera.h"

using namespace game;
using namespace game_ids;

extern LinkVariableRecord g_VAR_depth;

namespace {

// The object kinds the editor places, in its choosing order.
constexpr int kSpawnable[] = {96, 99, 43, 109, 53, 0,  1,  70, 108, 60, 42, 61, 63, 33, 32, 35, 86, 49, 38, 39,
                              40, 54, 55, 41,  5,  88, 89, 93, 91,  92, 90, 31, 65, 71, 12, 17, 18, 15, 16};

}  // namespace

void osl_Object_editor_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_editor_Create_0");
  SelfSet(self, kSlot_should_cull, 0);
  SelfSet(self, kSlot_dont_clear, 1);
  SelfSetBuiltin(self, g_VAR_depth, -10000);
  SelfSet(self, kSlot_is_active, 0);
  int n = 0;
  for (int object : kSpawnable) SelfSetAt(self, kSlot_spawnable_obj, n++, object);
  SelfSet(self, kSlot_spawnable_index, 0);
  SelfSet(self, kSlot_spawnable_count, n);
  SelfSetAt(self, kSlot_created_obj, 0, kNoone);
  SelfSetAt(self, kSlot_create_data, 0, -1);
  SelfSet(self, kSlot_created_obj_count, 0);
  SelfSet(self, kSlot_selected_obj, kNoone);
  Script(osl_Script_find_camera, self, other, {});
}

// The editor draws nothing in the ordinary pass.
void osl_Object_editor_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_editor_Draw_0");
  (void)self;
  (void)other;
}
