// level_scripts.cpp -- level scripts nothing in the game calls: a fence
// built as a row of linked posts along a line, the older level layout, the
// list of what is to be brought along, and the emptying of the level down
// to the instances marked to survive.
#include <iterator>
#include <string>
#include <tuple>

#include "game/kit/kit_scripts.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

extern LinkFunctionRecord g_FUNC_instance_destroy, g_FUNC_object_get_name, g_FUNC_ds_map_clear, g_FUNC_round,
    g_FUNC_random_range, g_FUNC_show_debug_message;

namespace {

// The older layout's table (tools/gamegen writes it from the level layout).
const PlacementRow kOlderLayout[] = {
#include "tools/gamegen/older_layout_rows.inc"
};

// A reference variable of inst that names a live instance.
bool LiveReference(CInstance* self, CInstance* other, int inst, int slot, int* target) {
  QXRValue v;
  QXOSL_Variable_GetValue(inst, slot, ARRAY_INDEX_NONE, &v);
  if (!HasValue(v)) return false;
  *target = INT32_RValue(&v);
  return QXOSL_instance_exists(self, other, *target);
}

}  // namespace

// create_hek(x1, y1, x2, y2): a fence piece at the start and round(d / 150)
// + 1 posts from start to end, each within 2 of its point on the line and
// linked to the next.
GAME_SCRIPT(create_hek) {
  QXStackTraceNode trace("osl_Script_create_hek");
  (void)argc;
  double x1 = Arg(args, 0), y1 = Arg(args, 1), x2 = Arg(args, 2), y2 = Arg(args, 3);
  trace.Line(1);
  int hek = QXOSL_instance_create(static_cast<float>(x1), static_cast<float>(y1), kObject_obj_hek);
  // The piece's other end, where it has one (a new piece names none).
  int end;
  if (LiveReference(self, other, hek, kSlot_ander, &end)) {
    SetBuiltin(end, g_VAR_x, x2);
    SetBuiltin(end, g_VAR_y, y2);
  }
  trace.Line(2);
  double d = Script(osl_Script_point_dist, self, other, {x1, y1, x2, y2});
  double n = Builtin(self, other, g_FUNC_round, {d / 150});
  // A line of 75 or less rounds to no spans: its one post stands at the
  // start (the step past 1 ends the row).
  double step = 1 / n;
  int prev = kNoone;
  trace.Line(3);
  for (double t = 0; !Above(t - 1, 0); t += step) {
    double px = Lerp(x1, x2, t) + Builtin(self, other, g_FUNC_random_range, {-2, 2});
    double py = Lerp(y1, y2, t) + Builtin(self, other, g_FUNC_random_range, {-2, 2});
    int post = QXOSL_instance_create(static_cast<float>(px), static_cast<float>(py), kObject_obj_paaltje);
    Set(post, kSlot_preplaced, 1);
    if (prev != kNoone) {
      double count = GetOr0(prev, kSlot_next_hekjes_count);
      SetAt(prev, kSlot_next_hekjes, static_cast<int>(count), post);
      Set(prev, kSlot_next_hekjes_count, count + 1);
    }
    prev = post;
  }
  return Zero(result);
}

// script163(): the older layout's 497 placements, in row order.
GAME_SCRIPT(script163) {
  QXStackTraceNode trace("osl_Script_script163");
  (void)argc;
  (void)args;
  PlaceRows(self, other, kOlderLayout, std::size(kOlderLayout));
  return Zero(result);
}

// objects_in_car(): the ids of the instances whose will_be_brought is set
// and that have no bring_parent.
GAME_SCRIPT(objects_in_car) {
  QXStackTraceNode trace("osl_Script_objects_in_car");
  (void)argc;
  (void)args;
  QXRValue list;
  CreateArray(&list, 0);
  int i = 0;
  With(self, other, kWithAll, [&](CInstance* s, CInstance* o) {
    int id = SelfId(s);
    bool parented = HasVariable(s, o, id, "bring_parent");
    if (HasVariable(s, o, id, "will_be_brought") && std::trunc(SelfGet(s, kSlot_will_be_brought)) > 0 && !parented) {
      QXRValue v(static_cast<double>(id));
      SET_RValue(&list, &v, i++);
    }
  });
  result = list;
  return result;
}

// clear_objects(): destroys every instance not marked dont_clear, empties
// the named placements, frees the surfaces and empties the registry.
GAME_SCRIPT(clear_objects) {
  QXStackTraceNode trace("osl_Script_clear_objects");
  (void)argc;
  (void)args;
  // Culled instances are cleared too: left deactivated they would come back
  // later into the emptied registry. They are woken first, so the pass over
  // all instances meets them, and the culled record is emptied.
  trace.Line(1);
  if (QXOSL_instance_exists(self, other, kWorld)) {
    for (int j = 0; Below(j, Get(kWorld, kSlot_culled_obj_count)); ++j)
      Builtin(self, other, g_FUNC_instance_activate_object, {GetAt(kWorld, kSlot_culled_obj, j)});
    Set(kWorld, kSlot_culled_obj_count, 0);
    SetAt(kWorld, kSlot_culled_obj, 0, kNoone);
    Builtin(self, other, g_FUNC_ds_map_clear, {Get(kWorld, kSlot_cull_dict)});
  }
  trace.Line(2);
  With(self, other, kWithAll, [&](CInstance* s, CInstance* o) {
    int id = SelfId(s);
    bool keep = HasVariable(s, o, id, "dont_clear") && Truthy(SelfGet(s, kSlot_dont_clear));
    if (keep) {
      QXRValue name;
      CallBuiltin(s, o, name, g_FUNC_object_get_name, {GetBuiltin(id, g_VAR_object_index)});
      QXRValue line;
      QXCreateString(&line, (std::string("kept object ") + QXGetString(&name, 0)).c_str());
      QXOSL_show_debug_message(line);
    } else {
      Builtin(s, o, g_FUNC_instance_destroy, {});
    }
  });
  trace.Line(3);
  if (QXOSL_instance_exists(self, other, kWorld)) {
    Builtin(self, other, g_FUNC_ds_map_clear, {Get(kWorld, kSlot_level_obj)});
    Script(osl_Script_free_surfaces, self, other, {});
    for (auto [count, list, counter] : {std::tuple{kSlot_ball_count, kSlot_ball_obj, kSlot_ball_collision_counter},
                                        {kSlot_capsule_count, kSlot_capsule_obj, kSlot_capsule_collision_counter},
                                        {kSlot_static_ball_count, kSlot_static_ball_obj, -1},
                                        {kSlot_static_capsule_count, kSlot_static_capsule_obj, -1},
                                        {kSlot_misc_collider_count, kSlot_misc_collider, -1}}) {
      Set(kWorld, count, 0);
      SetAt(kWorld, list, 0, kNoone);
      if (counter >= 0) Set(kWorld, counter, 0);
    }
  }
  trace.Line(4);
  QXRValue empty("");
  QXOSL_Variable_SetValue(kObject_editor, kSlot_level_script, ARRAY_INDEX_NONE, &empty);
  return Zero(result);
}
