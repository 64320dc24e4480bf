// fences.cpp -- the fence options a post keeps between itself and the posts
// 30 to 150 away, the fence piece built on an option, and the gate builder
// nothing in the game runs.
#include "game/crafting/crafting.h"

using namespace game;
using namespace game_ids;

namespace {

double Dist(CInstance* self, CInstance* other, int a, int b) {
  return Script(osl_Script_point_dist, self, other, {X(a), Y(a), X(b), Y(b)});
}

}  // namespace

// Self: a post. A level post offers its options once, a player-made post
// every step.
GAME_SCRIPT(create_hek_optie) {
  QXStackTraceNode trace("osl_Script_create_hek_optie");
  (void)argc;
  (void)args;
  Zero(result);
  if (!WholeSet(SelfGetOr0(self, kSlot_player_made)) && Truthy(SelfGetOr0(self, kSlot_checked))) return result;
  trace.Line(1);
  SelfSet(self, kSlot_checked, 1);
  int p = SelfId(self);
  With(self, other, kObject_obj_paaltje, [&](CInstance* qs, CInstance* qo) {
    int q = SelfId(qs);
    if (q == p) return;
    trace.Line(2);
    SelfSet(qs, kSlot_p1, q);
    SelfSet(qs, kSlot_p2, p);
    SelfSet(qs, kSlot_hekje_optie, kNoone);
    With(qs, qo, kObject_obj_hek_optie, [&](CInstance* os, CInstance*) {
      double a = SelfGetOr0(os, kSlot_paaltje1), b = SelfGetOr0(os, kSlot_paaltje2);
      double p1 = SelfGet(qs, kSlot_p1), p2 = SelfGet(qs, kSlot_p2);
      if ((Same(a, p1) && Same(b, p2)) || (Same(a, p2) && Same(b, p1))) SelfSet(qs, kSlot_hekje_optie, SelfId(os));
    });
    trace.Line(3);
    double d = Script(osl_Script_point_dist_squared, qs, qo, {X(q), Y(q), X(p), Y(p)});
    int option = static_cast<int>(SelfGet(qs, kSlot_hekje_optie));
    double mx = (X(q) + X(p)) / 2, my = (Y(q) + Y(p)) / 2;
    if (option == kNoone && Below(d, 22500) && Above(d, 900)) {
      int made = Create(mx, my, kObject_obj_hek_optie);
      Set(made, kSlot_paaltje1, q);
      Set(made, kSlot_paaltje2, p);
    } else if (option != kNoone) {
      SetBuiltin(option, g_VAR_x, mx);
      SetBuiltin(option, g_VAR_y, my);
    }
  });
  return result;
}

// (stick, option): a fence piece from the option's first post to its second.
// An option that already carries a piece gets no second one: a stick that
// lands beside a used option builds nothing.
GAME_SCRIPT(maak_hekje) {
  QXStackTraceNode trace("osl_Script_maak_hekje");
  (void)argc;
  Zero(result);
  int option = ArgInt(args, 1);
  if (Truthy(GetOr0(option, kSlot_used))) return result;
  int a = GetId(option, kSlot_paaltje1), b = GetId(option, kSlot_paaltje2);
  trace.Line(1);
  double count = GetOr0(a, kSlot_next_hekjes_count);
  SetAt(a, kSlot_next_hekjes, static_cast<int>(std::trunc(count)), b);
  Set(a, kSlot_next_hekjes_count, count + 1);
  trace.Line(2);
  Set(option, kSlot_used, 1);
  Set(option, kSlot_destroy_on_craft, 0);
  trace.Line(3);
  int piece = Create(X(a), Y(a), kObject_obj_hek);
  Set(piece, kSlot_next, b);
  Set(piece, kSlot_height, Get(a, kSlot_z));
  Set(piece, kSlot_length, Dist(self, other, a, b));
  Set(option, kSlot_hek, piece);
  return result;
}

// (item, option): a gate beam from the option's first post to its second.
GAME_SCRIPT(maak_gate) {
  QXStackTraceNode trace("osl_Script_maak_gate");
  (void)argc;
  int option = ArgInt(args, 1);
  Set(option, kSlot_destroy_on_craft, 0);
  Set(option, kSlot_used, 1);
  int a = GetId(option, kSlot_paaltje1), b = GetId(option, kSlot_paaltje2);
  trace.Line(1);
  int gate = Create(X(a), Y(a), kObject_obj_hek_gate);
  // A gate whose own Create made no far end has none to place.
  int far = static_cast<int>(GetOrDefault(gate, kSlot_ander, kNoone));
  if (far != kNoone) {
    SetBuiltin(far, g_VAR_x, X(b));
    SetBuiltin(far, g_VAR_y, Y(b));
  }
  Set(gate, kSlot_length, Dist(self, other, a, b));
  trace.Line(2);
  double count = GetOr0(a, kSlot_gate_count);
  SetAt(a, kSlot_gates, static_cast<int>(std::trunc(count)), gate);
  Set(a, kSlot_gate_count, count + 1);
  return Zero(result);
}
