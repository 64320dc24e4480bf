// recipes.cpp -- the recipe lookup: whether two item instances combine, and
// the recipe's name, product, result script, sound and smoke left on the
// caller for the prompt and the crafting start.
#include "game/crafting/crafting.h"

using namespace game;
using namespace game_ids;

namespace {

struct Recipe {
  const char* name;
  int object, script;
  double sound;
};

// Set on an instance of another object: above 0.5, unset reads as 0.
bool FlagOf(int id, int slot) { return Truthy(GetOr0(id, slot)); }

// The ladder condition: two ladders, neither end of the same beam, neither
// in a spring-loaded move, shorter than 400 together.
bool LaddersCombine(int first, int second) {
  if (Same(GetOr0(first, kSlot_ander), second)) return false;
  auto ladderOf = [](int end) { return FlagOf(end, kSlot_leader) ? end : GetId(end, kSlot_ander); };
  int a = ladderOf(first), b = ladderOf(second);
  if (!Same(GetOrDefault(a, kSlot_springing_moveable, kNoone), kNoone)) return false;
  if (!Same(GetOrDefault(b, kSlot_springing_moveable, kNoone), kNoone)) return false;
  return Below(GetOr0(a, kSlot_length) + GetOr0(b, kSlot_length), 400);
}

// The recipe of the ordered pair (first's object name sorts lower), if any.
bool FindRecipe(int first, int second, Recipe* out) {
  int fa = ObjectOf(first), fb = ObjectOf(second);
  auto is = [](int object, int want) { return object == want; };
  bool freeHole = is(fa, kObject_obj_gat) && !FlagOf(first, kSlot_occupied);
  if (is(fa, kObject_obj_rock) && is(fb, kObject_obj_stok)) {
    *out = {"make shovel", kObject_obj_schep, kNoone, 31};
  } else if (is(fa, kObject_obj_wol) && is(fb, kObject_obj_wol)) {
    *out = {"make rope", kObject_obj_rope, kScript_make_rope, 33};
  } else if (is(fa, kObject_obj_autoband) && is(fb, kObject_obj_skelter_wiel) && !FlagOf(second, kSlot_attached)) {
    *out = {"fix wheel", kNoone, kScript_craft_attach_wheel, 33};
  } else if (FlagOf(first, kSlot_is_capsule) && ObjectOf(GetId(first, kSlot_ander)) == kObject_obj_karretje &&
             is(fb, kObject_obj_skelter)) {
    *out = {"attach kart", kNoone, kScript_attach_kart, 33};
  } else if (is(fa, kObject_obj_stok) && is(fb, kObject_obj_stok)) {
    *out = {"make ladder", kObject_obj_ladder, kScript_craft_small_ladder, 33};
  } else if (is(fa, kObject_obj_hek_optie) && !FlagOf(first, kSlot_used) && is(fb, kObject_obj_stok)) {
    *out = {"make fence", kNoone, kScript_maak_hekje, 33};
  } else if (freeHole && is(fb, kObject_obj_stok)) {
    *out = {"put stick in ground", kObject_obj_paaltje, kScript_stick_in_ground, 33};
  } else if (freeHole && is(fb, kObject_obj_seed)) {
    *out = {"plant seed", kObject_obj_flower, kScript_plant_seed, 47};
  } else if (is(fa, kObject_obj_apple) && is(fb, kObject_obj_gat) && !FlagOf(second, kSlot_occupied) &&
             FlagOf(second, kSlot_kan_appel_planten)) {
    *out = {"plant apple", kObject_obj_applehole, kNoone, 33};
  } else if (freeHole && is(fb, kObject_obj_graspatch)) {
    *out = {"fill hole", kNoone, kNoone, 43};
  } else if (TextIs(first, kSlot_name, "ladder") && TextIs(second, kSlot_name, "ladder") &&
             LaddersCombine(first, second)) {
    *out = {"combine", kObject_obj_ladder, kScript_combine_ladders, 33};
  } else if (is(fa, kObject_obj_treasure_map) && is(fb, kObject_obj_treasure_map)) {
    *out = {"combine pieces", kNoone, kScript_combine_treasure_maps, Choose({80, 81})};
  } else {
    return false;
  }
  return true;
}

}  // namespace

GAME_SCRIPT(check_craft) {
  QXStackTraceNode trace("osl_Script_check_craft");
  (void)argc;
  int a = ArgInt(args, 0), b = ArgInt(args, 1);
  trace.Line(1);
  QXRValue nameA, nameB;
  CallBuiltin(self, other, nameA, g_FUNC_object_get_name, {double(ObjectOf(a))});
  CallBuiltin(self, other, nameB, g_FUNC_object_get_name, {double(ObjectOf(b))});
  bool aFirst = QXCompareVal(&nameA, &nameB, g_OSLMathEpsilon) < 0;
  int first = aFirst ? a : b, second = aFirst ? b : a;
  trace.Line(2);
  SelfSetText(self, kSlot_res_craft_name, "");
  SelfSet(self, kSlot_res_craft_object, kNoone);
  SelfSet(self, kSlot_res_craft_script, kNoone);
  SelfSet(self, kSlot_res_craft_sound, 33);
  SelfSet(self, kSlot_res_craft_show_smoke, 1);
  trace.Line(3);
  // A pair with an item that does not exist (a character aiming at noone)
  // makes nothing.
  Recipe r;
  if (!ExistsReal(self, other, a) || !ExistsReal(self, other, b) || !FindRecipe(first, second, &r)) {
    result = 0.0;
    return result;
  }
  SelfSetText(self, kSlot_res_craft_name, r.name);
  SelfSet(self, kSlot_res_craft_object, r.object);
  SelfSet(self, kSlot_res_craft_script, r.script);
  SelfSet(self, kSlot_res_craft_sound, r.sound);
  result = 1.0;
  return result;
}
