// felling.cpp -- a sawn-through tree falls: a log from the top of a new
// stump to where the crown was, its branches as sticks still on the log;
// the tree goes, taking its crown and grab handle along.
#include "game/crafting/crafting.h"

using namespace game;
using namespace game_ids;

namespace {

const int kBranchArrays[] = {kSlot_tak_t,         kSlot_tak_length,    kSlot_tak_radius,
                             kSlot_tak_blad_angle, kSlot_tak_wobble,    kSlot_tak_wobblerot,
                             kSlot_tak_xoff,       kSlot_tak_yoff,      kSlot_tak_zoff};

}  // namespace

// Self: the tree.
GAME_SCRIPT(boom_val_om) {
  QXStackTraceNode trace("osl_Script_boom_val_om");
  (void)argc;
  (void)args;
  int tree = SelfId(self);
  double tx = X(tree), ty = Y(tree);
  trace.Line(1);
  ScriptAt(kScript_sound_world, self, other,
           {tx, ty, SelfGet(self, kSlot_z), kSound_snd_tree_fell_51, QXOSL_random_range(0.9, 1.2), 0.1});
  trace.Line(2);
  int log = Create(tx, ty, kObject_obj_balk);
  CInstance* ls = InstanceOf(self, other, log);
  // A log whose own Create made no other end cannot reach the crown.
  if (ls && GetOrDefault(log, kSlot_ander, kNoone) != kNoone) {
    double radius = SelfGet(ls, kSlot_radius);
    int stump = Create(tx, ty, kObject_tree_stump);
    Set(stump, kSlot_height, 45 - radius);
    Set(stump, kSlot_radius, radius);
    Set(stump, kSlot_sta_radius, radius);
    Set(stump, kSlot_color, SelfGet(self, kSlot_tree_color));
    SelfSet(ls, kSlot_my_stump, stump);
    SetBuiltin(log, g_VAR_x, tx);
    SetBuiltin(log, g_VAR_y, ty);
    SelfSet(ls, kSlot_z, radius + Get(stump, kSlot_height));
    SelfSet(ls, kSlot_set_ander_pos, 0);
    for (int slot : {kSlot_tree_color, kSlot_tree_color_dark, kSlot_leaf_color})
      SelfSet(ls, slot, SelfGet(self, slot));
    trace.Line(3);
    int top = static_cast<int>(SelfGet(self, kSlot_top));
    int end = static_cast<int>(SelfGet(ls, kSlot_ander));
    SetBuiltin(end, g_VAR_x, X(top));
    SetBuiltin(end, g_VAR_y, Y(top));
    Set(end, kSlot_z, Get(top, kSlot_z));
    double lz = SelfGet(ls, kSlot_z);
    SelfSet(ls, kSlot_length, Script(osl_Script_point_dist_3d, ls, self, {tx, ty, lz, X(end), Y(end), Get(end, kSlot_z)}));
    Script(osl_Script_add_to_ignore_list, ls, self, {double(log), double(stump)});
    SelfSet(ls, kSlot_takken_count, SelfGet(self, kSlot_takken_count));
    SelfSet(ls, kSlot_takken_count_real, SelfGet(ls, kSlot_takken_count));
    trace.Line(4);
    for (int i = 0; Below(i, SelfGet(ls, kSlot_takken_count)); ++i) {
      for (int slot : kBranchArrays) SelfSetAt(ls, slot, i, SelfGetAt(self, slot, i));
      int stick = Create(X(log), Y(log), kObject_obj_stok);
      SelfSetAt(ls, kSlot_tak, i, stick);
      // An alarm set to 0 is counted past without its event: a branch never
      // becomes a fence piece.
      CInstance* ss = InstanceOf(self, other, stick);
      if (ss) SetAlarm(ss, 0, 0);
      double t = SelfGetAt(ls, kSlot_tak_t, i);
      SetBuiltin(stick, g_VAR_x, Lerp(X(log), X(end), t) + SelfGetAt(ls, kSlot_tak_xoff, i));
      SetBuiltin(stick, g_VAR_y, Lerp(Y(log), Y(end), t) + SelfGetAt(ls, kSlot_tak_yoff, i));
      Set(stick, kSlot_z, Lerp(lz, Get(end, kSlot_z), t) + SelfGetAt(ls, kSlot_tak_zoff, i));
      Set(stick, kSlot_tak_inited, 0);
      Set(stick, kSlot_tak_index, i);
      SetText(stick, kSlot_state, "tak");
      Set(stick, kSlot_my_balk, log);
    }
  }
  trace.Line(5);
  Destroy(self, other, tree);
  return Zero(result);
}
