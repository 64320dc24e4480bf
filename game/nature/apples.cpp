// apples.cpp -- apple keeping: one apple hung on a crown, the apples a crown
// holds (culled ones included), and the keeper that hangs a new apple in a
// bare crown every 241 steps while fewer than 5 apples exist.
#include "game/nature/nature.h"

using namespace game;
using namespace game_ids;

// (crown): a new apple hanging 0.6 radius from the crown's centre, at its
// height; nothing when the crown does not exist.
GAME_SCRIPT(spawn_apple) {
  QXStackTraceNode trace("osl_Script_spawn_apple");
  (void)argc;
  Zero(result);
  int crown = ArgInt(args, 0);
  CInstance* cs = InstanceOf(self, other, crown);
  if (!cs) return result;
  trace.Line(1);
  double x = X(crown), y = Y(crown);
  int apple = Create(x, y, kObject_obj_apple);
  Set(apple, kSlot_my_tree_top, crown);
  double d = QXOSL_random(360), r = SelfGet(cs, kSlot_radius) * 0.6;
  double ox = QXOSL_lengthdir_x(F(r), F(d)), oy = QXOSL_lengthdir_y(F(r), F(d));
  Set(apple, kSlot_tree_top_offset_x, ox);
  Set(apple, kSlot_tree_top_offset_y, oy);
  Set(apple, kSlot_tree_top_offset_z, 0);
  SetBuiltin(apple, g_VAR_x, x + ox);
  SetBuiltin(apple, g_VAR_y, y + oy);
  Set(apple, kSlot_z, SelfGet(cs, kSlot_z));
  return result;
}

// (crown): the apples hanging on it, active or culled.
GAME_SCRIPT(apples_in_tree) {
  QXStackTraceNode trace("osl_Script_apples_in_tree");
  (void)argc;
  double crown = Arg(args, 0);
  int n = 0;
  With(self, other, kObject_obj_apple, [&](CInstance* as, CInstance*) {
    if (Same(SelfGetOr0(as, kSlot_my_tree_top), crown)) ++n;
  });
  trace.Line(1);
  for (int i = 0; Below(i, GetOr0(kWorld, kSlot_culled_obj_count)); ++i) {
    int o = static_cast<int>(GetAt(kWorld, kSlot_culled_obj, i));
    if (ObjectOf(o) == kObject_obj_apple && Same(GetOr0(o, kSlot_my_tree_top), crown)) ++n;
  }
  result = static_cast<double>(n);
  return result;
}

// Run by the world's End Step; acts on the world whoever calls it.
GAME_SCRIPT(zorg_voor_genoeg_appels) {
  QXStackTraceNode trace("osl_Script_zorg_voor_genoeg_appels");
  (void)argc;
  (void)args;
  Zero(result);
  if (!Below(GetGlobal(kSlot_appels), 5)) {
    Set(kWorld, kSlot_appel_spawn_timer, 0);
    return result;
  }
  Set(kWorld, kSlot_appel_spawn_timer, GetOr0(kWorld, kSlot_appel_spawn_timer) + 1);
  if (!Above(Get(kWorld, kSlot_appel_spawn_timer), 240)) return result;
  trace.Line(1);
  int crown = kNoone, tries = 0;
  for (;;) {
    double count = QXOSL_instance_number(self, other, kObject_obj_tree_top);
    double i = std::floor(QXOSL_random(count));
    crown = static_cast<int>(Builtin(self, other, g_FUNC_instance_find, {double(kObject_obj_tree_top), i}));
    bool tyre = false;
    ForEachTyreOn(self, other, crown, [&] { tyre = true; });
    ++tries;
    if (!tyre && Below(Script(osl_Script_apples_in_tree, self, other, {double(crown)}), 1)) break;
    if (tries >= 11) break;
  }
  trace.Line(2);
  if (tries < 10)
    Script(osl_Script_spawn_apple, self, other, {double(crown)});
  else
    DebugLine("appel spawn fail");
  Set(kWorld, kSlot_appel_spawn_timer, 0);
  return result;
}
