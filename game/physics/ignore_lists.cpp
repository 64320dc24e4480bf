// ignore_lists.cpp -- the game's lists (an array with a count beside it):
// removal in place, the collision ignore lists of items, the connection
// records of tied beams and a list-container membership test.
#include "game/common/scripts.h"
#include "game/physics/physics_support.h"

using namespace game;
using namespace game_ids;

namespace {

// Numbers closer together than the math epsilon count as equal, so a removal by value needs no
// exact match.
bool ValuesEqual(const QXRValue& a, const QXRValue& b) { return QXCompareVal(&a, &b, g_OSLMathEpsilon) == 0; }

// Looks one way: true when owner's list holds named, whatever named's own list says.
bool ListNames(int owner, int named) { return ListHolds({owner, kSlot_ignore_list, kSlot_ignore_list_length}, named); }

// The five fields of connection record k on a beam.
constexpr int kRecordSlots[] = {kSlot_connections_capsules, kSlot_connections_t1, kSlot_connections_t2,
                                kSlot_connections_lerp, kSlot_connections_dist};

// Removes record k, moving the later records down whole and in order.
void RemoveRecord(int beam, int k) {
  // The count drops first, so the loop stops at the last record that has a successor. With 4
  // records and k = 1 it becomes 3: records 2 and 3 move to 1 and 2, and the old copy at 3 lies
  // past the count.
  double count = Get(beam, kSlot_connect_list_length) - 1;
  Set(beam, kSlot_connect_list_length, count);
  for (int j = k; Below(j, count); ++j) {
    for (int slot : kRecordSlots) {
      QXRValue v;
      GetValueAt(beam, slot, j + 1, &v);
      SetValueAt(beam, slot, j, v);
    }
  }
}

// Returns right after the first match, so the shifted indices cannot disturb the search; a second
// record naming the same beam stays.
bool RemoveRecordNaming(int beam, int named) {
  for (int k = 0; Below(k, Get(beam, kSlot_connect_list_length)); ++k) {
    if (Same(GetAt(beam, kSlot_connections_capsules, k), named)) {
      RemoveRecord(beam, k);
      return true;
    }
  }
  return false;
}

}  // namespace

// The array keeps its size, so the caller must store the returned count, as ListRemove does.
// Removing 7 from 5, 7, 9 with count 3 leaves 5, 9, 9 and returns 2. When the value is not found,
// the count comes back unchanged.
GAME_SCRIPT(remove_from_array) {
  QXStackTraceNode trace("osl_Script_remove_from_array");
  (void)argc;
  QXRValue& arr = *args[0];
  double count = Arg(args, 1);
  for (int i = 0; Below(i, count); ++i) {
    QXRValue element;
    QXRValue index(static_cast<double>(i));
    QXRValue* getArgs[] = {&arr, &index};
    QXOSL_CallLegacyFunction(self, other, element, 2, g_FUNC_array_get.index, getArgs);
    if (!ValuesEqual(element, *args[2])) continue;
    count = count - 1;
    for (int j = i; Below(j, count); ++j) {
      QXRValue next, at(static_cast<double>(j)), after(static_cast<double>(j + 1)), ignored;
      QXRValue* nextArgs[] = {&arr, &after};
      QXOSL_CallLegacyFunction(self, other, next, 2, g_FUNC_array_get.index, nextArgs);
      QXRValue* setArgs[] = {&arr, &at, &next};
      QXOSL_CallLegacyFunction(self, other, ignored, 3, g_FUNC_array_set.index, setArgs);
    }
    // One entry goes per call; later duplicates remain.
    break;
  }
  result = count;
  return result;
}

GAME_SCRIPT(is_in_ignore_list) {
  QXStackTraceNode trace("osl_Script_is_in_ignore_list");
  (void)self;
  (void)other;
  (void)argc;
  int a = ArgInt(args, 0), b = ArgInt(args, 1);
  result = 0.0;
  if (Same(Get(a, kSlot_ignore_list_length) + Get(b, kSlot_ignore_list_length), 0)) return result;
  // One direction is enough, because add_to_ignore_list writes to the first item's list and leaves
  // the second's alone.
  if (ListNames(a, b) || ListNames(b, a)) result = 1.0;
  return result;
}

// An entry already present is not looked for: adding b twice takes two removals to undo.
GAME_SCRIPT(add_to_ignore_list) {
  QXStackTraceNode trace("osl_Script_add_to_ignore_list");
  (void)self;
  (void)other;
  (void)argc;
  ListAppend({ArgInt(args, 0), kSlot_ignore_list, kSlot_ignore_list_length}, Arg(args, 1));
  return Zero(result);
}

// Clears both directions, since is_in_ignore_list accepts either; a side that does not name the
// other keeps its count.
GAME_SCRIPT(remove_from_ignore_list) {
  QXStackTraceNode trace("osl_Script_remove_from_ignore_list");
  (void)argc;
  int a = ArgInt(args, 0), b = ArgInt(args, 1);
  ListRemove(self, other, {a, kSlot_ignore_list, kSlot_ignore_list_length}, b);
  ListRemove(self, other, {b, kSlot_ignore_list, kSlot_ignore_list_length}, a);
  return Zero(result);
}

// Ties beam c1 at t1 to beam c2 at t2: the record lives on c1, c1 ignores
// c2, and each lists the other in my_cons.
GAME_SCRIPT(connect_capsules) {
  QXStackTraceNode trace("osl_Script_connect_capsules");
  (void)argc;
  int c1 = ArgInt(args, 0), c2 = ArgInt(args, 2);
  double t1 = Arg(args, 1), t2 = Arg(args, 3);
  Script(osl_Script_add_to_ignore_list, self, other, {static_cast<double>(c1), static_cast<double>(c2)});
  int k = static_cast<int>(std::trunc(Get(c1, kSlot_connect_list_length)));
  SetAt(c1, kSlot_connections_capsules, k, c2);
  SetAt(c1, kSlot_connections_t1, k, t1);
  SetAt(c1, kSlot_connections_t2, k, t2);
  SetAt(c1, kSlot_connections_lerp, k, 0);
  Vec3 p1 = BeamPoint(c1, t1), p2 = BeamPoint(c2, t2);
  // The distance between the two tied points at the moment of tying, taken from the beams' current
  // positions.
  SetAt(c1, kSlot_connections_dist, k, Script(osl_Script_point_dist_3d, self, other, {p1.x, p1.y, p1.z, p2.x, p2.y, p2.z}));
  ListAppend({c1, kSlot_my_cons, kSlot_my_cons_count}, c2);
  ListAppend({c2, kSlot_my_cons, kSlot_my_cons_count}, c1);
  // Raised last: record k counts only once its five fields are written, and k above relies on the
  // old count.
  Add(c1, kSlot_connect_list_length, 1);
  return Zero(result);
}

GAME_SCRIPT(disconnect_capsules) {
  QXStackTraceNode trace("osl_Script_disconnect_capsules");
  (void)argc;
  int c1 = ArgInt(args, 0), c2 = ArgInt(args, 1);
  Script(osl_Script_remove_from_ignore_list, self, other, {static_cast<double>(c1), static_cast<double>(c2)});
  ListRemove(self, other, {c1, kSlot_my_cons, kSlot_my_cons_count}, c2);
  ListRemove(self, other, {c2, kSlot_my_cons, kSlot_my_cons_count}, c1);
  // The record lies on whichever beam was passed first to connect_capsules. Trying c2 when c1 has
  // none lets callers name the beams in either order.
  if (!RemoveRecordNaming(c1, c2)) RemoveRecordNaming(c2, c1);
  return Zero(result);
}

GAME_SCRIPT(ds_list_contains) {
  QXStackTraceNode trace("osl_Script_ds_list_contains");
  (void)argc;
  QXRValue found;
  QXRValue* findArgs[] = {args[0], args[1]};
  QXOSL_CallLegacyFunction(self, other, found, 2, g_FUNC_ds_list_find_index.index, findArgs);
  // The find returns -1 for an absent value; index 0 is a hit and gives 1.
  result = found == -1 ? 0.0 : 1.0;
  return result;
}
