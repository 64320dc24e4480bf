// ropes.cpp -- the loose rope: a chain of five nodes with springs, gravity,
// friction and a floor between two carriable end items; an end let go near
// something ropeable ties to it (a level rope ties itself to a sheep or a
// post at its first step), a tied end tugs its target, and a vanished
// target unties it.
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

namespace {

// Describes one end of the rope by slot numbers, not by values, so the helpers below serve both
// ends and read the current item and target on each call. The flag `first` tells OtherItem which
// end lies opposite.
struct RopeEnd {
  int moveSlot, targetSlot, node;
  bool first;
};

int EndItem(CInstance* self, const RopeEnd& e) { return SelfRef(self, e.moveSlot); }
int OtherItem(CInstance* self, const RopeEnd& e) { return SelfRef(self, e.first ? kSlot_end_move : kSlot_start_move); }

double NodeAt(CInstance* self, int slot, int i) { return SelfGetAt(self, slot, i); }
void SetNode(CInstance* self, int slot, int i, double v) { SelfSetAt(self, slot, i, v); }

// The end is tied: it can no longer be taken off, and the other end sleeps.
void Tie(CInstance* self, const RopeEnd& e, double target) {
  SelfSet(self, e.targetSlot, target);
  Set(EndItem(self, e), kSlot_can_be_picked_up, 0);
  // The sleep flag goes to the opposite item, while the pick-up lock above goes to the item being
  // tied.
  Set(OtherItem(self, e), kSlot_sleep_item, 1);
}

// nearest_ropeable(x, y, z, reach): noone when the search gives no number.
int NearestRopeable(CInstance* self, CInstance* other, int item, double reach) {
  NumberArgs a({X(item), Y(item), Get(item, kSlot_z), reach});
  // The result starts as noone, so a search that writes nothing into it also counts as finding
  // nothing.
  QXRValue result(static_cast<double>(kNoone));
  QXOSL_CallScriptFunction(self, other, result, a.count, kScript_nearest_ropeable, a.args);
  return RValue_Kind(&result) == VALUE_REAL ? IdOf(REAL_RValue_Ex(&result)) : kNoone;
}

// The first step of a level rope: at most one end to a sheep's head within
// 200, then at most one end to a post within 200.
void TieAtStart(CInstance* self, CInstance* other) {
  const RopeEnd first = {kSlot_start_move, kSlot_start_attached_to, 0, true};
  // Node 4 is the last of the five nodes Create lays out; Step works out the same index as n - 1.
  const RopeEnd second = {kSlot_end_move, kSlot_end_attached_to, 4, false};
  int s = SelfRef(self, kSlot_start_move), e = SelfRef(self, kSlot_end_move);
  auto dist = [&](int p, int end) { return Script(osl_Script_point_dist, self, other, {X(p), Y(p), X(end), Y(end)}); };
  // The flag makes the remaining visits return at once, so the first sheep visited within reach
  // wins, not the nearest: one at 150 visited first beats one at 20. A sheep in reach of both ends
  // takes the start end.
  bool done = false;
  With(self, other, kObject_obj_schaap, [&](CInstance* sheep, CInstance*) {
    if (done) return;
    int id = SelfId(sheep);
    double head = SelfGetOr0(sheep, kSlot_hoofd);
    if (Below(dist(id, s), 200)) {
      // The distance is measured to the sheep itself, but the tie goes to the instance in its
      // kSlot_hoofd.
      Tie(self, first, head);
      done = true;
    } else if (Below(dist(id, e), 200)) {
      Tie(self, second, head);
      done = true;
    }
  });
  // Cleared so that a post can still take an end after a sheep has taken one.
  done = false;
  With(self, other, kObject_obj_paaltje, [&](CInstance* post, CInstance*) {
    if (done) return;
    int id = SelfId(post);
    // The noone checks keep a post from replacing a sheep's tie. If a sheep took the start, a post
    // within 200 of both ends falls through to the second branch and takes the other end.
    if (SelfRef(self, kSlot_start_attached_to) == kNoone && Below(dist(id, s), 200)) {
      Tie(self, first, id);
      done = true;
    } else if (SelfRef(self, kSlot_end_attached_to) == kNoone && Below(dist(id, e), 200)) {
      Tie(self, second, id);
      done = true;
    }
  });
}

// An end let go near something ropeable ties to it, with its sound.
void TieOnRelease(CInstance* self, CInstance* other, const RopeEnd& e) {
  int item = EndItem(self, e);
  // The search runs on every step while the end is untied, and before the release test below, so
  // the target fits the place where the item was let go.
  if (SelfRef(self, e.targetSlot) == kNoone)
    Set(item, kSlot_closest_ropeable, NearestRopeable(self, other, item, SelfGet(self, kSlot_attach_max_dist)));
  int closest = RefAt(item, kSlot_closest_ropeable);
  // Only the step of letting go passes: a count of 0 now with a last count of 1 ties, while 0
  // after 0 is an end that was already lying free.
  if (!Same(Get(item, kSlot_pick_up_count), 0) || !Above(Get(item, kSlot_last_pick_up_count), 0) || closest == kNoone)
    return;
  if (!e.first) DebugMessage(self, other, "attached");
  Tie(self, e, closest);
  SoundAt(self, other, X(item), Y(item), Get(item, kSlot_z), 71, QXOSL_random_range(0.9, 1.1), 0.3);
}

// A held end leads its node; a free or tied end follows it. A tied node
// moves half way to its target.
void EndNode(CInstance* self, const RopeEnd& e) {
  int item = EndItem(self, e), i = e.node;
  // This decides who owns the position for the step. A held item overwrites its node; otherwise
  // the item is put where its node finished the previous step, and its own position is lost.
  if (Above(Get(item, kSlot_pick_up_count), 0)) {
    SetNode(self, kSlot_node_x, i, X(item));
    SetNode(self, kSlot_node_y, i, Y(item));
    SetNode(self, kSlot_node_z, i, Get(item, kSlot_z));
  } else {
    SetBuiltin(item, g_VAR_x, NodeAt(self, kSlot_node_x, i));
    SetBuiltin(item, g_VAR_y, NodeAt(self, kSlot_node_y, i));
    Set(item, kSlot_z, NodeAt(self, kSlot_node_z, i));
  }
}
void TiedNode(CInstance* self, const RopeEnd& e) {
  int t = SelfRef(self, e.targetSlot), i = e.node;
  if (t == kNoone) return;
  // Each step closes half of the remaining gap: a node at 100 with its target at 140 goes to 120,
  // before springs and speed act on it.
  SetNode(self, kSlot_node_x, i, NodeAt(self, kSlot_node_x, i) + (X(t) - NodeAt(self, kSlot_node_x, i)) * 0.5);
  SetNode(self, kSlot_node_y, i, NodeAt(self, kSlot_node_y, i) + (Y(t) - NodeAt(self, kSlot_node_y, i)) * 0.5);
  SetNode(self, kSlot_node_z, i, NodeAt(self, kSlot_node_z, i) + (Get(t, kSlot_z) - NodeAt(self, kSlot_node_z, i)) * 0.5);
}

// The end node's momentum goes to whoever takes it (a hand or a target),
// and the node keeps none.
void HandOver(CInstance* self, int to, int i) {
  // A node speed of 5 adds 4 to the receiver. The node's speeds are cleared afterwards, or the
  // same momentum would be added again on the next step.
  constexpr double k = 0.8;
  Add(to, kSlot_hspd, NodeAt(self, kSlot_node_hspd, i) * k);
  Add(to, kSlot_vspd, NodeAt(self, kSlot_node_vspd, i) * k);
  Add(to, kSlot_zspd, NodeAt(self, kSlot_node_zspd, i) * k);
  for (int slot : {kSlot_node_hspd, kSlot_node_vspd, kSlot_node_zspd}) SetNode(self, slot, i, 0);
}

}  // namespace

void osl_Object_obj_rope_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_rope_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  double x = X(me), y = Y(me);
  trace.Line(2);
  SelfSet(self, kSlot_radius, 3);
  SelfSet(self, kSlot_ground_z, 2);
  SelfSet(self, kSlot_sleep_item, 1);
  int ends[2];
  // Both items are created before either is set up, because each one's kSlot_ander needs the id of
  // the other.
  for (int k = 0; k < 2; ++k) {
    ends[k] = QXOSL_instance_create(static_cast<float>(x), static_cast<float>(y), kObject_obj_moveable);
    SelfSet(self, k == 0 ? kSlot_start_move : kSlot_end_move, ends[k]);
  }
  for (int k = 0; k < 2; ++k) {
    int end = ends[k];
    Set(end, kSlot_can_attach_rope, 0);
    Set(end, kSlot_radius, SelfGet(self, kSlot_radius));
    if (k == 0) {
      SetText(end, kSlot_name, "rope");
    } else {
      QXRValue name;
      GetValueAt(ends[0], kSlot_name, ARRAY_INDEX_NONE, &name);
      SetValue(end, kSlot_name, name);
    }
    Set(end, kSlot_mass, 3);
    Set(end, kSlot_closest_ropeable, kNoone);
    // The items have no gravity of their own; a free end gets its height from its node, which Step
    // pulls down.
    Set(end, kSlot_grav, 0);
    Set(end, kSlot_ander, ends[1 - k]);
  }
  trace.Line(3);
  // While this is 0 the next Step runs its one-time start. A rope that must not tie itself to a
  // sheep or post needs player_made set to something other than 0 before that step.
  SelfSet(self, kSlot_init, 0);
  SelfSet(self, kSlot_amount, 0.95);
  SelfSet(self, kSlot_length, 35);
  SelfSet(self, kSlot_node_grav, 0.4);
  // Together with the gravity above, this limits the fall: speed becomes (v - 0.4) * 0.92 each
  // step, which settles at -4.6 for a node that no spring pulls.
  SelfSet(self, kSlot_node_fric, 0.92);
  SelfSet(self, kSlot_start_attached_to, kNoone);
  SelfSet(self, kSlot_end_attached_to, kNoone);
  SelfSet(self, kSlot_do_collision, 0);
  SelfSet(self, kSlot_rope_col, Colour(self, other, 0xB57B4C));
  SelfSet(self, kSlot_should_cull, 1);
  SelfSet(self, kSlot_player_made, 0);
  // The nodes start on an open ring of the rest length around the rope.
  trace.Line(4);
  // These -1 values do not last: the loop below overwrites index 0 of all six slots.
  for (int slot : {kSlot_node_x, kSlot_node_y, kSlot_node_z, kSlot_node_hspd, kSlot_node_vspd, kSlot_node_zspd})
    SetNode(self, slot, 0, -1);
  SelfSet(self, kSlot_node_count, 5);
  double a = 0, length = SelfGet(self, kSlot_length);
  // The nodes sit at 0, 60, 120, 180 and 240 degrees on a circle of radius 35. Points 60 degrees
  // apart on a circle are one radius apart, so neighbours start exactly at the rest length of 35.
  // Changing the 60 or the radius alone would start the rope stretched or squeezed.
  for (int i = 0; i < 5; ++i) {
    SetNode(self, kSlot_node_x, i, x + QXOSL_lengthdir_x(static_cast<float>(length), static_cast<float>(a)));
    SetNode(self, kSlot_node_y, i, y + QXOSL_lengthdir_y(static_cast<float>(length), static_cast<float>(a)));
    SetNode(self, kSlot_node_z, i, 0);
    a += 60;
    for (int slot : {kSlot_node_hspd, kSlot_node_vspd, kSlot_node_zspd}) SetNode(self, slot, i, 0);
  }
  SelfSet(self, kSlot_a, a);
  trace.Line(5);
  for (auto [end, i] : {std::pair{ends[0], 0}, {ends[1], 4}}) {
    SetBuiltin(end, g_VAR_x, NodeAt(self, kSlot_node_x, i));
    SetBuiltin(end, g_VAR_y, NodeAt(self, kSlot_node_y, i));
    Set(end, kSlot_z, NodeAt(self, kSlot_node_z, i));
  }
  trace.Line(6);
  ScriptAt(kScript_find_camera, self, other, {});
}

// One step runs in a fixed order: ties are settled first, then items and nodes are matched,
// springs act, nodes move, and the remaining end momentum is handed over last.
void osl_Object_obj_rope_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_rope_Step_0");
  int me = SelfId(self);
  int n = IdOf(SelfGet(self, kSlot_node_count));
  const RopeEnd ends[2] = {{kSlot_start_move, kSlot_start_attached_to, 0, true},
                           {kSlot_end_move, kSlot_end_attached_to, n - 1, false}};
  trace.Line(1);
  if (Same(SelfGet(self, kSlot_init), 0)) {
    SelfSet(self, kSlot_init, 1);
    if (Same(SelfGet(self, kSlot_player_made), 0)) TieAtStart(self, other);
  }
  trace.Line(2);
  // Lost targets are dealt with before the code below reads a target's depth and position.
  for (const RopeEnd& e : ends)
    if (!Truthy(Script(osl_Script_instance_exists_real, self, other, {SelfGet(self, e.targetSlot)})))
      ScriptAt(kScript_detach_rope, self, other, {double(me), e.first ? 1.0 : 0.0});
  trace.Line(3);
  Vec3 s = NodePos(SelfRef(self, kSlot_start_move)), f = NodePos(SelfRef(self, kSlot_end_move));
  double depth = DepthAt(self, other, (s.x + f.x) / 2, (s.y + f.y) / 2, (s.z + f.z) / 2);
  for (const RopeEnd& e : ends) {
    int t = SelfRef(self, e.targetSlot);
    // A larger depth is drawn further back, so the rope stays behind whatever it is tied to. A
    // midpoint depth of 100 with a target at 95 gives 105; with a target at 20 it stays 100.
    if (t != kNoone) depth = std::fmax(depth, GetBuiltin(t, g_VAR_depth) + 10);
  }
  SetDepth(self, depth);
  trace.Line(4);
  // Written again on each step, so a value set elsewhere does not last, and needed before
  // TieOnRelease, which uses it as the search reach.
  SelfSet(self, kSlot_attach_max_dist, 80);
  trace.Line(5);
  for (const RopeEnd& e : ends) TieOnRelease(self, other, e);
  trace.Line(6);
  for (const RopeEnd& e : ends) EndNode(self, e);
  // Runs after EndNode, which for a held end would otherwise overwrite the pull towards the
  // target.
  for (const RopeEnd& e : ends) TiedNode(self, e);
  trace.Line(7);
  double amount = SelfGet(self, kSlot_amount), length = SelfGet(self, kSlot_length);
  for (int i = 1; i < n; ++i) {
    Script(osl_Script_spring_node, self, other, {double(i - 1), double(i), amount, length});
    // A weak second spring, 0.95 * 0.02 = 0.019, links each node to the one two places back at a
    // rest length of 70, which works against sharp folds.
    if (i >= 2) Script(osl_Script_spring_node, self, other, {double(i - 2), double(i), amount * 0.02, length * 2});
  }
  trace.Line(8);
  double grav = SelfGet(self, kSlot_node_grav), fric = SelfGet(self, kSlot_node_fric);
  // 2 + 3 = 5, the lowest height for a node's centre. Create starts the nodes at 0, so the first
  // step lifts any still below this.
  double floor = SelfGet(self, kSlot_ground_z) + SelfGet(self, kSlot_radius);
  bool firstTied = SelfRef(self, kSlot_start_attached_to) != kNoone;
  bool secondTied = SelfRef(self, kSlot_end_attached_to) != kNoone;
  for (int i = 0; i < n; ++i) {
    // A tied end node skips gravity, but friction, movement and the floor still apply to it.
    if (!((i == 0 && firstTied) || (i == n - 1 && secondTied)))
      SetNode(self, kSlot_node_zspd, i, NodeAt(self, kSlot_node_zspd, i) - grav);
    for (int slot : {kSlot_node_hspd, kSlot_node_vspd, kSlot_node_zspd})
      SetNode(self, slot, i, NodeAt(self, slot, i) * fric);
    SetNode(self, kSlot_node_x, i, NodeAt(self, kSlot_node_x, i) + NodeAt(self, kSlot_node_hspd, i));
    SetNode(self, kSlot_node_y, i, NodeAt(self, kSlot_node_y, i) + NodeAt(self, kSlot_node_vspd, i));
    SetNode(self, kSlot_node_z, i, NodeAt(self, kSlot_node_z, i) + NodeAt(self, kSlot_node_zspd, i));
    if (!Above(NodeAt(self, kSlot_node_z, i), floor)) SetNode(self, kSlot_node_z, i, floor);
  }
  trace.Line(9);
  // Hands come before targets. HandOver clears the node, so an end that is both held and tied
  // gives its momentum to the item and adds nothing to the target.
  for (const RopeEnd& e : ends)
    if (Above(Get(EndItem(self, e), kSlot_pick_up_count), 0)) HandOver(self, EndItem(self, e), e.node);
  for (const RopeEnd& e : ends) {
    int t = SelfRef(self, e.targetSlot);
    if (t != kNoone) HandOver(self, t, e.node);
  }
}

void osl_Object_obj_rope_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_rope_Draw_0");
  int n = IdOf(SelfGet(self, kSlot_node_count));
  double width = SelfGet(self, kSlot_radius) * 2;
  trace.Line(1);
  DrawColour(self, other, SelfGet(self, kSlot_rope_col));
  trace.Line(2);
  QXRValue xs, ys, zs;
  // Without an index the whole array is fetched, since the curve script takes the node lists as
  // arrays and not as single numbers.
  QXOSL_Variable_GetValue(self, kSlot_node_x, ARRAY_INDEX_NONE, &xs);
  QXOSL_Variable_GetValue(self, kSlot_node_y, ARRAY_INDEX_NONE, &ys);
  QXOSL_Variable_GetValue(self, kSlot_node_z, ARRAY_INDEX_NONE, &zs);
  QXRValue w(width), segments(4.0), ignored;
  QXRValue* args[] = {&xs, &ys, &zs, &w, &segments};
  osl_Script_continous_bezier(self, other, ignored, 5, args);
  Vec3 last = {NodeAt(self, kSlot_node_x, n - 1), NodeAt(self, kSlot_node_y, n - 1), NodeAt(self, kSlot_node_z, n - 1)};
  trace.Line(3);
  int t = SelfRef(self, kSlot_end_attached_to);
  // The tied node only moves part of the way to its target each step, so this line closes the gap
  // that the curve leaves.
  if (t != kNoone) Script(osl_Script_line, self, other, {last.x, last.y, last.z, X(t), Y(t), Get(t, kSlot_z), width});
  trace.Line(4);
  int end = SelfRef(self, kSlot_end_move);
  // Springs and speed move the last node after it was set to the held item, so the rope is drawn
  // on to the item's actual position.
  if (Above(Get(end, kSlot_pick_up_count), 0))
    Script(osl_Script_line, self, other, {last.x, last.y, last.z, X(end), Y(end), Get(end, kSlot_z), width});
}
