// placements.cpp -- the level's placements: one placement seeded by its
// position and recorded in the editor and the named-placement map, the
// layout's 614 rows placed in order, and the set-up of the named
// placements once the layout stands.
#include <iterator>
#include <string_view>

#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

namespace {

// The table the layout generator wrote (tools/gamegen), walked in order.
const PlacementRow kLayout[] = {
#include "tools/gamegen/level_layout_rows.inc"
};

// The id a named placement was registered under; false when the name has
// no entry (the lookup gives undefined, which must not address object 0).
bool FindPlacement(CInstance* self, CInstance* other, const char* name, int* id) {
  QXRValue map, key(name), found, undefined;
  QXOSL_Variable_GetValue(self, kSlot_level_obj, ARRAY_INDEX_NONE, &map);
  CallValues(self, other, found, g_FUNC_ds_map_find_value, {&map, &key});
  CallValues(self, other, undefined, g_FUNC_is_undefined, {&found});
  if (Truthy(Real(undefined))) return false;
  *id = static_cast<int>(std::trunc(Real(found)));
  return true;
}

void SetText(CInstance* instance, int slot, const char* text) {
  QXRValue v(text);
  QXOSL_Variable_SetValue(instance, slot, ARRAY_INDEX_NONE, &v);
}

}  // namespace

GAME_SCRIPT(create_obj) {
  QXStackTraceNode trace("osl_Script_create_obj");
  // The Create event draws from a generator seeded by the position, so the
  // placement looks the same in every run.
  trace.Line(1);
  double x = Arg(args, 0), y = Arg(args, 1);
  CallBuiltin(self, other, result, g_FUNC_random_set_seed, {x + y * 5000});
  trace.Line(2);
  int id = QXOSL_instance_create(static_cast<float>(x), static_cast<float>(y),
                                 static_cast<int>(std::trunc(Arg(args, 2))));
  trace.Line(3);
  // An editor whose record is still empty may not hold a count yet.
  int n = static_cast<int>(GetOr0(kObject_editor, kSlot_created_obj_count));
  SetAt(kObject_editor, kSlot_created_obj, n, id);
  trace.Line(4);
  QXRValue data;
  for (int i = 0; i < argc; ++i) SET_RValue(&data, args[i], i);
  SetValueAt(kObject_editor, kSlot_create_data, n, data);
  trace.Line(5);
  Set(kObject_editor, kSlot_created_obj_count, n + 1);
  trace.Line(6);
  QXRValue empty("");
  if (QXCompareVal(args[3], &empty, g_OSLMathEpsilon) != 0) {
    QXRValue map, value(static_cast<double>(id)), ignored;
    GetValueAt(kWorld, kSlot_level_obj, ARRAY_INDEX_NONE, &map);
    CallValues(self, other, ignored, g_FUNC_ds_map_set, {&map, args[3], &value});
  }
  // What follows the placement is not repeatable from run to run.
  trace.Line(7);
  CallBuiltin(self, other, result, g_FUNC_randomize, {});
  result = static_cast<double>(id);
  return result;
}

void game::PlaceRows(CInstance* self, CInstance* other, const PlacementRow* rows, size_t count) {
  for (const PlacementRow* row = rows; row != rows + count; ++row) {
    QXRValue x(static_cast<double>(row->x)), y(static_cast<double>(row->y)), object(static_cast<double>(row->object));
    QXRValue name(row->name), placed;
    QXRValue* rowArgs[] = {&x, &y, &object, &name};
    osl_Script_create_obj(self, other, placed, 4, rowArgs);
  }
}

GAME_SCRIPT(world_create) {
  QXStackTraceNode trace("osl_Script_world_create");
  (void)argc;
  (void)args;
  PlaceRows(self, other, kLayout, std::size(kLayout));
  return Zero(result);
}

GAME_SCRIPT(world_init) {
  QXStackTraceNode trace("osl_Script_world_init");
  (void)argc;
  (void)args;
  // The layout's trees stand fully grown.
  trace.Line(1);
  With(self, other, kObject_obj_tree, [](CInstance* tree, CInstance*) { SelfSet(tree, kSlot_grow_t, 1); });
  // The five signs carry their areas' names.
  trace.Line(2);
  static const struct {
    const char* placement;
    const char* text;
  } kSigns[] = {{"sign_kart", "playground"},
                {"sign_forest", "forest"},
                {"sign_sheeppen", "sheep pen"},
                {"sign_house", "shed"},
                {"sign_orchard", "orchard"}};
  for (const auto& sign : kSigns) {
    int id;
    if (!FindPlacement(self, other, sign.placement, &id)) continue;
    bool orchard = std::string_view(sign.placement) == "sign_orchard";
    With(self, other, id, [&](CInstance* s, CInstance*) {
      SetText(s, kSlot_bord_tekst, sign.text);
      if (orchard) SelfSet(s, kSlot_angle, -100);
    });
  }
  // The sheep behind the fence chases once its fence is gone.
  trace.Line(3);
  int sheep;
  if (FindPlacement(self, other, "schaap_achter_hek", &sheep))
    With(self, other, sheep, [](CInstance* s, CInstance*) { SelfSet(s, kSlot_chase_if_hekjes_destroyed, 1); });
  return Zero(result);
}
