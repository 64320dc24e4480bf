// buurman_logic.cpp -- the neighbour's AI, run once a step while the
// computer drives it: the opening (far flag, pause, hand-over offer,
// shoulders, cart riding), the idle block (following, the buried tyre, the
// tyre keep-away, the cart walk, turning and pulling), the idle tasks, and
// the closing (shared-item drop, fence hop, holding a beam with the player,
// arm angle, the two walking states, walking and the state timer).
#include <algorithm>
#include <cmath>

#include "game/neighbour/neighbour.h"

using namespace game;
using namespace game::neighbour;
using namespace game_ids;

namespace {

// One call runs one step of the neighbour, and buurman_logic passes an Ai through the sections in
// a fixed order, so later sections see what earlier ones wrote. The state is a text on the
// instance: tasks store a target, a walking state and the state to take on arrival, then
// GoToTarget or GoToItem switches the walk on and Walk does the pushing. Most tasks start only
// from idle, so the first to claim the step shuts out those after it. Pause and drop timers hold
// tasks back.
constexpr const char* kIdle = "idle";
constexpr const char* kCartRide = "kar";
constexpr const char* kGoToItem = "go to item";
constexpr const char* kGoToTarget = "go to target";
constexpr const char* kHoldWithBuur = "hold with buur";

// What passes from one section of a step to the later ones; never kept on
// the neighbour.
struct Ai {
  CInstance* self;
  CInstance* other;
  int me;
  int buur;  // the player, as the body step names it
  // IdleBlock points heading at the player, KeepAway and CartWalk may point it elsewhere, and
  // TurnDecisions measures against whatever is left. The running mark from KeepAway stops CartWalk
  // and TurnDecisions from competing with the run.
  double heading = 0;
  bool tyre = false;
  bool running = false;

  double Get(int slot) const { return SelfGet(self, slot); }
  void Set(int slot, double v) const { SelfSet(self, slot, v); }
  int Ref(int slot) const { return RefIn(self, slot); }
  bool Is(const char* state) const { return StateIs(self, kSlot_state, state); }
  void SetState(const char* state) const { SelfSetText(self, kSlot_state, state); }
  void SetNext(const char* state) const { SelfSetText(self, kSlot_next_state, state); }
  double X0() const { return X(me); }
  double Y0() const { return Y(me); }
  double DistTo(double x, double y) const { return Dist(self, other, X0(), Y0(), x, y); }
  double PlayerDist() const { return DistTo(X(buur), Y(buur)); }
  int Item() const { return Ref(kSlot_item); }
  int PlayerItem() const { return RefOf(buur, kSlot_item); }
  bool Exists(int id) const { return game::Exists(self, other, id); }
  bool IsA(int id, int object) const { return neighbour::IsA(self, other, id, object); }
  bool Flag(int slot) const { return Truthy(Get(slot)); }
  double Of(int id, int slot) const { return GetOr0(id, slot); }

  void Action(int script) const { ScriptAt(script, self, other, {}); }
  void LetGo() const { Action(kScript_man_let_go); }
  void Jump() const { Action(kScript_man_jump); }
  void PickUp(int item) const { ScriptAt(kScript_man_pick_up, self, other, {static_cast<double>(item)}); }
  // Turns a share t of the shortest way to dir; the turn made.
  double Turn(double dir, double t) const {
    double angle = Get(kSlot_angle);
    // The script's result is added to the angle, so it is the turn to make and not the new angle.
    // Callers use its size to advance the step counter.
    double delta = Script(osl_Script_lerp_angle, self, other, {angle, dir, t});
    Set(kSlot_angle, angle + delta);
    return delta;
  }
  // Pushes the body by s and the head by h along dir.
  void Push(double s, double h, double dir) const {
    PushFlat(me, LengthX(s, dir), LengthY(s, dir));
    PushFlat(Ref(kSlot_hoofd), LengthX(h, dir), LengthY(h, dir));
  }
  // This only prepares the walk. GoToItem does the rest: it refreshes the position, switches
  // walking on, picks the item up within reach and then moves to the next state.
  void Target(int item, const char* next) const {
    Set(kSlot_item_targ, item);
    SetState(kGoToItem);
    SetNext(next);
    Set(kSlot_xtarg, X(item));
    Set(kSlot_ytarg, Y(item));
  }
  void HalveSpeeds(bool vertical) const {
    for (int id : {me, Ref(kSlot_hoofd)}) {
      game::Set(id, kSlot_hspd, game::Get(id, kSlot_hspd) * 0.5);
      game::Set(id, kSlot_vspd, game::Get(id, kSlot_vspd) * 0.5);
      if (vertical) game::Set(id, kSlot_zspd, game::Get(id, kSlot_zspd) * 0.5);
    }
  }
  // The saw the player holds (either end of what it holds), or noone.
  int SawHeld() const {
    int held = PlayerItem();
    if (!Exists(held) || !Truthy(Of(held, kSlot_is_capsule))) return kNoone;
    if (ObjectOf(held) == kObject_obj_zaag) return held;
    int ander = RefOf(held, kSlot_ander);
    return IsA(ander, kObject_obj_zaag) ? ander : kNoone;
  }
};

// ---- the opening

void FarFlag(const Ai& ai) {
  // The limit depends on the flag's own last value, which stops it flickering: it sets above 350
  // and clears at 300 or less. At a distance of 320 it stays as it was.
  double d = ai.PlayerDist();
  ai.Set(kSlot_man_ver_weg, Above(d, 350 - 50 * ai.Get(kSlot_man_ver_weg)) ? 1 : 0);
}

void HandOverOffer(const Ai& ai) {
  if (ai.Item() != kNoone || !ai.Is(kIdle) || Above(ai.Get(kSlot_drop_timer), 0)) return;
  int it = RefOf(kObject_man, kSlot_item);
  if (!ai.Exists(it)) return;
  // A two-ended item meant for carrying together, and not a tool, is not taken by hand-over;
  // BeamHelp sends the neighbour to its far end instead.
  if (Truthy(ai.Of(it, kSlot_is_capsule)) && Truthy(ai.Of(it, kSlot_til_samen)) && !Truthy(ai.Of(it, kSlot_is_tool)))
    return;
  if (!Truthy(ai.Of(it, kSlot_giveable))) return;
  // The reach of 70 is measured from a point half a draw radius in front of the body, so an item
  // ahead is accepted from farther off than one behind.
  double r = 0.5 * ai.Get(kSlot_draw_radius), angle = ai.Get(kSlot_angle), z = ai.Get(kSlot_z);
  double rx = ai.X0() + LengthX(r, angle), ry = ai.Y0() + LengthY(r, angle);
  if (!Below(Dist3(ai.self, ai.other, X(it), Y(it), ai.Of(it, kSlot_z), rx, ry, z), 70)) return;
  ai.Set(kSlot_houd_handen_op, 1);
  double delta = ai.Turn(Direction(ai.X0(), ai.Y0(), X(it), Y(it)), 0.1);
  ai.Set(kSlot_stap_teller, ai.Get(kSlot_stap_teller) + 1.3 * std::fabs(delta));
}

// A neighbour lifted onto the player's shoulders becomes idle and stops
// walking: a walk left on would push it towards its old target in any state
// once it is back on the ground.
void Shoulders(const Ai& ai) {
  bool carried = Truthy(ai.Of(ai.buur, kSlot_op_schouders)) || Truthy(ai.Of(ai.buur, kSlot_van_schouders_afgesprongen));
  ai.Set(kSlot_is_item, carried ? 0 : 1);
  // The player's item slot decides: once it no longer names the neighbour, the shoulder flag is
  // cleared before the test below can force idle again.
  if (ai.Flag(kSlot_op_schouders) && ai.PlayerItem() != ai.me) ai.Set(kSlot_op_schouders, 0);
  if (ai.Flag(kSlot_op_schouders)) {
    ai.SetState(kIdle);
    ai.Set(kSlot_lopen, 0);
  }
}

bool PlayerOnKart(const Ai& ai) { return ai.IsA(RefOf(kObject_man, kSlot_staat_op), kObject_obj_skelter); }

// Riding the cart: turn with it (a cart gone keeps the heading), move the
// head along, and arm the hop-off once the player is off the go-kart.
void CartRide(const Ai& ai) {
  ai.Set(kSlot_ga_naar_karretje, 0);
  int support = ai.Ref(kSlot_staat_op);
  if (ai.Exists(support)) ai.Turn(ai.Of(support, kSlot_angle), 0.2);
  int head = ai.Ref(kSlot_hoofd);
  Add(head, kSlot_hspd, 0.1 * ai.Get(kSlot_hspd));
  Add(head, kSlot_vspd, 0.1 * ai.Get(kSlot_vspd));
  // The flag lets the alarm be set once. Without it every step would set the alarm anew and keep
  // putting the hop-off back. The delay is 24 to 60 steps, and the alarm event clears the flag
  // when it fires.
  if (!ai.Flag(kSlot_maybe_spring_af) && !PlayerOnKart(ai)) {
    QXRValue steps(Builtin(ai.self, ai.other, g_FUNC_random_range, {0.4, 1}) * 60);
    Variable_SetValue_Direct(ai.self, g_VAR_alarm.id, 7, &steps);
    ai.Set(kSlot_maybe_spring_af, 1);
  }
}

// ---- the idle block

void Follow(Ai& ai) {
  int item = ai.Item();
  double d = ai.PlayerDist();
  // Following starts beyond 170 and stops below 120; in between the choice stands, so the
  // neighbour does not stutter at one border. Holding a tyre stops it at any distance.
  if (!ai.tyre && !ai.Flag(kSlot_ga_naar_karretje) && Above(d, 170) &&
      (item == kNoone || !Truthy(ai.Of(item, kSlot_sleep_item))))
    ai.Set(kSlot_volgen, 1);
  if (ai.tyre || Below(d, 120)) ai.Set(kSlot_volgen, 0);
  if (ai.Flag(kSlot_volgen) && ai.Flag(kSlot_on_ground)) {
    ai.Set(kSlot_draaien, 0);
    ai.Turn(ai.heading, 0.07);
    double far = ai.Get(kSlot_man_ver_weg);
    // The push goes along the body's own angle, which turns only 7% of the way per step, so the
    // walk curves towards the player. The far flag raises the body push from 0.4 to 0.55 and the
    // head push from 0.43 to 0.61.
    ai.Push(0.4 + 0.15 * far, 0.43 + 0.18 * far, ai.Get(kSlot_angle));
  }
}

void BuriedTyreHelp(const Ai& ai) {
  int held = ai.PlayerItem();
  if (ai.Item() != kNoone || !ai.IsA(held, kObject_obj_autoband) || !Truthy(ai.Of(held, kSlot_ingegraven))) return;
  ai.Target(held, kIdle);
  ai.Set(kSlot_volgen, 0);
}

// The keep-away points around the single instance of object 113, at 10, 90,
// 170 and 240 degrees; the farthest one not among the last two choices.
void ChooseKeepAway(const Ai& ai) {
  double tx = ai.Get(kSlot_t_x), ty = ai.Get(kSlot_t_y);
  if (!ai.tyre || !Below(ai.PlayerDist(), 200)) return;
  // A new point is chosen on coming within 45 of the present one. A coordinate of 0 stands for no
  // point chosen yet, the value Create gives both.
  if (!Below(ai.DistTo(tx, ty), 45) && !Same(tx, 0) && !Same(ty, 0)) return;
  int centre = First(ai.self, ai.other, kObject_object113);
  double cx = X(centre), cy = Y(centre);
  constexpr double kDirections[] = {10, 90, 170, 240};
  int choice = 0;
  double best = 0;
  ai.Set(kSlot_t_x, ai.X0());
  ai.Set(kSlot_t_y, ai.Y0());
  for (int i = 0; i < 4; ++i) {
    double px = cx + LengthX(300, kDirections[i]), py = cy + LengthY(300, kDirections[i]);
    double d = ai.DistTo(px, py);
    if (Above(d, best) && !Same(ai.Get(kSlot_t_last), i) && !Same(ai.Get(kSlot_t_last_last), i)) {
      ai.Set(kSlot_t_x, px);
      ai.Set(kSlot_t_y, py);
      best = d;
      choice = i;
    }
  }
  // The older choice must be saved before the newer one is overwritten. After choices 2 and then
  // 0, only points 1 and 3 can be picked next.
  ai.Set(kSlot_t_last_last, ai.Get(kSlot_t_last));
  ai.Set(kSlot_t_last, choice);
}

void KeepAway(Ai& ai) {
  ai.running = false;
  if (!ai.tyre || !ai.Flag(kSlot_on_ground)) return;
  ai.Set(kSlot_volgen, 0);
  double tx = ai.Get(kSlot_t_x), ty = ai.Get(kSlot_t_y);
  ai.heading = Direction(ai.X0(), ai.Y0(), tx, ty);
  // The neighbour runs while the player is within 400 and not holding the same tyre. From 400 to
  // 600 it stands and turns to the player, and beyond 600 it also lets the tyre go.
  if (Above(ai.DistTo(tx, ty), 40) && Below(ai.PlayerDist(), 400) && ai.PlayerItem() != ai.Item()) {
    ai.running = true;
    ai.Set(kSlot_draaien, 0);
    ai.Turn(ai.heading, 0.07);
    ai.Push(0.6, 0.65, ai.Get(kSlot_angle));
  } else {
    ai.Set(kSlot_draaien, 1);
  }
  if (Above(ai.PlayerDist(), 600)) {
    ai.running = false;
    ai.LetGo();
  }
}

void CartWalk(Ai& ai) {
  // The mark is cleared and earned again on each idle step. Follow has already run by now, so it
  // sees the mark from the step before; that keeps the neighbour from following the player while
  // it walks to the cart.
  ai.Set(kSlot_ga_naar_karretje, 0);
  if (ai.running || !PlayerOnKart(ai)) return;
  int cart = First(ai.self, ai.other, kObject_obj_karretje);
  if (!ai.Exists(cart) || RefOf(cart, kSlot_attached_to) == kNoone || ai.Ref(kSlot_staat_op) != kNoone) return;
  ai.Set(kSlot_volgen, 0);
  ai.Set(kSlot_ga_naar_karretje, 1);
  if (ai.Item() != kNoone) ai.LetGo();
  ai.heading = Direction(ai.X0(), ai.Y0(), X(cart), Y(cart));
  ai.Turn(ai.heading, 0.1);
  if (ai.Flag(kSlot_on_ground)) {
    double angle = ai.Get(kSlot_angle);
    PushFlat(ai.me, LengthX(0.4, angle), LengthY(0.4, angle));
    PushFlat(ai.Ref(kSlot_hoofd), LengthX(0.43, angle), LengthY(0.42, angle));
  }
  // The jump is meant to end on the cart: once staat_op names it, IdleBlock changes the state to
  // the cart ride.
  if (Below(ai.DistTo(X(cart), Y(cart)), 40)) ai.Jump();
  ai.Set(kSlot_draaien, 0);
}

double Off(const Ai& ai) {
  return std::fabs(Builtin(ai.self, ai.other, g_FUNC_angle_difference, {ai.heading, ai.Get(kSlot_angle)}));
}

void TurnDecisions(const Ai& ai) {
  int item = ai.Item();
  bool shared = item != kNoone && ai.PlayerItem() == item;
  // A large error of over 60 degrees, or an item shared with the player, starts a turn at once.
  // The smaller error below, over 5 degrees, has to wait for draai_timer.
  if (!ai.Flag(kSlot_volgen) && !ai.running && (Above(Off(ai), 60) || shared) &&
      !Truthy(ai.Of(ai.buur, kSlot_op_schouders)) && !ai.Flag(kSlot_op_schouders) &&
      (item == kNoone || !Truthy(ai.Of(item, kSlot_sleep_item))))
    ai.Set(kSlot_draaien, 1);
  if (Above(Off(ai), 5) && !Above(ai.Get(kSlot_draai_timer), 0)) {
    ai.Set(kSlot_draaien, 1);
    ai.Set(kSlot_draai_timer, Builtin(ai.self, ai.other, g_FUNC_random_range, {3, 7}));
  }
}

// Pulling a fixed item in a rhythm: a tyre only backwards, kept at arm's
// length; anything else with a wandering phase.
void Pull(const Ai& ai) {
  int item = ai.Item();
  // The turn timer runs down here, by 1/60 per step and only while the neighbour neither follows
  // nor turns. A value of 3 to 7 therefore means 180 to 420 such steps between small turns.
  if (item == kNoone || !Truthy(ai.Of(item, kSlot_sleep_item)) || Truthy(ai.Of(item, kSlot_is_capsule))) {
    if (!ai.Flag(kSlot_volgen) && !ai.Flag(kSlot_draaien))
      ai.Set(kSlot_draai_timer, ai.Get(kSlot_draai_timer) - 1.0 / 60);
    return;
  }
  ai.Set(kSlot_draaien, 0);
  double phase = ai.Get(kSlot_trek_timer);
  // The wave swings p between -0.2 and 0.1. For a tyre the positive part is cut off, leaving pulls
  // and rests. The sign is taken off before the root and put back after, as p is often negative.
  double p = LengthX(0.15, phase) - 0.05;
  bool tyre = ObjectOf(item) == kObject_obj_autoband;
  if (tyre) p = std::min(0.0, p);
  double q = QXOSL_sign(p) * Script(osl_Script_sqrt_, ai.self, ai.other, {std::fabs(p)});
  double angle = ai.Get(kSlot_angle);
  double qx = LengthX(q, angle), qy = LengthY(q, angle);
  PushFlat(ai.me, qx, qy);
  PushFlat(ai.Ref(kSlot_hoofd), 1.2 * qx, 1.2 * qy);
  if (tyre) {
    ai.Set(kSlot_trek_timer, phase + 4);
    // A body closer to the tyre than 1.5 draw radii is set on the circle of that radius, on the
    // side where it already stands. With the draw radius of 25 from Create that is 37.5.
    double r = 1.5 * ai.Get(kSlot_draw_radius);
    if (Below(ai.DistTo(X(item), Y(item)), r)) {
      double d = Direction(X(item), Y(item), ai.X0(), ai.Y0());
      SetBuiltin(ai.me, g_VAR_x, X(item) + LengthX(r, d));
      SetBuiltin(ai.me, g_VAR_y, Y(item) + LengthY(r, d));
    }
    if (ai.PlayerItem() == kNoone) ai.LetGo();
  } else {
    ai.Set(kSlot_trek_timer, phase + 5 + LengthX(2, 0.33 * phase));
    int saw = First(ai.self, ai.other, kObject_obj_zaag);
    if (ai.Exists(saw) && Above(Dist(ai.self, ai.other, X(ai.buur), Y(ai.buur), X(saw), Y(saw)), 280)) ai.LetGo();
  }
  if (Above(ai.PlayerDist(), 600)) ai.LetGo();
}

void TurnToPlayer(const Ai& ai) {
  if (!ai.Flag(kSlot_draaien)) return;
  double delta = ai.Turn(Direction(ai.X0(), ai.Y0(), X(ai.buur), Y(ai.buur)), 0.05);
  ai.Set(kSlot_stap_teller, ai.Get(kSlot_stap_teller) + 0.6 * std::fabs(delta));
  // The turn covers 5% of the remaining angle, so a turn under 0.25 means less than 5 degrees are
  // left. This matches the 5 degrees at which TurnDecisions starts a small turn.
  if (Below(std::fabs(delta), 0.25)) ai.Set(kSlot_draaien, 0);
}

void IdleBlock(Ai& ai) {
  // The rest of the idle block still runs in this step. The ride itself begins on the next one,
  // because buurman_logic tests for it before it gets here.
  if (ai.IsA(ai.Ref(kSlot_staat_op), kObject_obj_karretje)) ai.SetState(kCartRide);
  ai.heading = Direction(ai.X0(), ai.Y0(), X(ai.buur), Y(ai.buur));
  ai.tyre = ai.IsA(ai.Item(), kObject_obj_autoband);
  Follow(ai);
  BuriedTyreHelp(ai);
  ChooseKeepAway(ai);
  KeepAway(ai);
  CartWalk(ai);
  TurnDecisions(ai);
  Pull(ai);
  TurnToPlayer(ai);
}

// ---- the idle tasks

bool FreeToFetch(const Ai& ai) {
  return ai.Is(kIdle) && !Above(ai.Get(kSlot_drop_timer), 0) && !ai.Flag(kSlot_op_schouders);
}

// Task start: let go, hop, halve the flat speeds (and the vertical ones for
// the half-height hop), then wait before walking.
void StartTask(const Ai& ai, bool halfHop, double pause) {
  // The order matters: the halving works on the speeds the jump has just given, so done earlier it
  // would not lower the hop. The pause loses 1/60 per step: 1 is 60 steps and 0.2 is 12.
  ai.LetGo();
  ai.Jump();
  ai.HalveSpeeds(halfHop);
  ai.Set(kSlot_pause_timer, pause);
}

void OrchardApple(const Ai& ai) {
  double cx = GetOr0(kWorld, kSlot_orchard_check_x), cy = GetOr0(kWorld, kSlot_orchard_check_y);
  if (!Below(ai.DistTo(cx, cy), GetOr0(kWorld, kSlot_orchard_check_radius)) || !FreeToFetch(ai) ||
      Truthy(ai.Of(ai.buur, kSlot_op_schouders)) || ai.IsA(ai.Item(), kObject_obj_apple))
    return;
  // The apple is the one nearest the orchard's centre, not the neighbour. If that one still hangs
  // in a tree top or is more than 400 away, no other is tried in this step.
  int apple = static_cast<int>(Builtin(ai.self, ai.other, g_FUNC_instance_nearest,
                                       {cx, cy, static_cast<double>(kObject_obj_apple)}));
  // No apple left (the sheep eat them) is no apple to fetch.
  if (!ai.Exists(apple)) apple = kNoone;
  if (apple != kNoone && (RefOf(apple, kSlot_my_tree_top) != kNoone || Above(ai.DistTo(X(apple), Y(apple)), 400)))
    apple = kNoone;
  ai.Set(kSlot_item_targ, apple);
  if (apple == kNoone) return;
  ai.LetGo();
  ai.SetState(kGoToItem);
  ai.SetNext(kIdle);
  ai.Set(kSlot_xtarg, X(apple));
  ai.Set(kSlot_ytarg, Y(apple));
  ai.Set(kSlot_pause_timer, 1);
  ai.Jump();
  ai.HalveSpeeds(false);
}

void SawTree(const Ai& ai) {
  int saw = First(ai.self, ai.other, kObject_obj_zaag);
  if (!ai.Exists(saw) || !Truthy(ai.Of(ai.buur, kSlot_on_ground)) || !Truthy(ai.Of(saw, kSlot_in_boom))) return;
  // What gets fetched is not the saw but the fake_moveable of the tree it is stuck in. Already
  // holding that ends the task, otherwise it would start over.
  int grab = RefOf(RefOf(saw, kSlot_zaag_targ), kSlot_fake_moveable);
  if (ai.Item() == grab) return;
  double sx = X(saw), sy = Y(saw);
  if (!Below(ai.DistTo(sx, sy), 400) || !Below(Dist(ai.self, ai.other, X(ai.buur), Y(ai.buur), sx, sy), 240) ||
      !FreeToFetch(ai))
    return;
  ai.Set(kSlot_item_targ, grab);
  if (grab == kNoone) return;
  ai.Target(grab, kIdle);
  ai.Set(kSlot_volgen, 0);
  StartTask(ai, false, 1);
}

void LooseTyre(const Ai& ai) {
  int candidate = kNoone;
  // The loop does not stop at a match, so with several loose tyres the last one visited wins, not
  // the nearest. The distance to the player is tested for that one alone.
  With(ai.self, ai.other, kObject_obj_autoband, [&](CInstance* s, CInstance*) {
    int id = SelfId(s);
    if (!Truthy(GetOr0(id, kSlot_ingegraven)) && RefOf(id, kSlot_my_tree) == kNoone && Below(GetOr0(id, kSlot_z), 100))
      candidate = id;
  });
  if (candidate == kNoone || ai.Item() == candidate ||
      !Below(Dist(ai.self, ai.other, X(ai.buur), Y(ai.buur), X(candidate), Y(candidate)), 300) || !FreeToFetch(ai))
    return;
  ai.Target(candidate, kIdle);
  ai.Set(kSlot_volgen, 0);
  StartTask(ai, true, 0.2);
}

void Behaviour(const Ai& ai) {
  double script = ai.Get(kSlot_behaviour_script);
  if (Same(script, kNoone)) return;
  Builtin(ai.self, ai.other, g_FUNC_script_execute, {script});
}

// The player's saw sticks: hands down, and a neighbour holding something
// lets go, steps 250 away from the tree and the player hops forward.
void SawSticks(const Ai& ai) {
  int saw = ai.SawHeld();
  if (saw == kNoone || !(Truthy(ai.Of(saw, kSlot_in_boom)) || Truthy(ai.Of(saw, kSlot_valt_uit_boom)))) return;
  // This overrides the hands that HandOverOffer may have raised earlier in the same step.
  ai.Set(kSlot_houd_handen_op, 0);
  if (ai.Item() == kNoone) return;
  ai.LetGo();
  int tree = RefOf(saw, kSlot_zaag_targ);
  ai.Set(kSlot_xtarg, X(tree) + LengthX(250, 50));
  ai.Set(kSlot_ytarg, Y(tree) + LengthY(250, 50));
  ai.SetState(kGoToTarget);
  ai.SetNext(kIdle);
  ai.Set(kSlot_volgen, 0);
  double angle = ai.Of(ai.buur, kSlot_angle);
  double h = LengthX(2.5, angle), v = LengthY(2.5, angle);
  game::Set(ai.buur, kSlot_hspd, h);
  game::Set(ai.buur, kSlot_vspd, v);
  game::Set(ai.buur, kSlot_zspd, 8);
  int head = RefOf(ai.buur, kSlot_hoofd);
  game::Set(head, kSlot_hspd, 1.1 * h);
  game::Set(head, kSlot_vspd, 1.1 * v);
  game::Set(head, kSlot_zspd, 8);
}

void BeamHelp(const Ai& ai) {
  int item = ai.Item();
  // The state is not checked here, so this can cut off another walk. Holding a two-ended item ends
  // it, which is what stops the restart on each step once the far end is in hand.
  if (item != kNoone && Truthy(ai.Of(item, kSlot_is_capsule))) return;
  int beam = ai.PlayerItem();
  if (!ai.Exists(beam) || !Truthy(ai.Of(beam, kSlot_is_capsule)) || !Truthy(ai.Of(beam, kSlot_til_samen)) ||
      !Truthy(ai.Of(beam, kSlot_sleep_item)))
    return;
  int saw = ai.SawHeld();
  if (saw != kNoone && Truthy(ai.Of(saw, kSlot_in_boom))) return;
  int far = RefOf(beam, kSlot_ander);
  bool tied = !Same(ai.Of(beam, kSlot_vastgemaakt_count), 0);
  // The far end must be untied and lower than the neighbour's z plus five radii, 105 with the
  // radius of 21 from Create. If the beam is tied and the player holds it up, the neighbour walks
  // to the player instead.
  if (!tied && ai.Exists(far) && Below(ai.Of(far, kSlot_z), ai.Get(kSlot_z) + 5 * ai.Get(kSlot_radius))) {
    ai.Target(far, kHoldWithBuur);
  } else if (tied && Truthy(ai.Of(ai.buur, kSlot_hold_up))) {
    ai.Target(First(ai.self, ai.other, kObject_man), kIdle);
  }
  ai.LetGo();
}

// ---- the closing

void SharedItemDrop(const Ai& ai) {
  int item = ai.Item();
  // Heights count for half in this distance, so a difference in level parts the two less readily
  // than one on the ground. The limit is 100 with the draw radius from Create. The timer then
  // blocks hand-overs and fetching for about 60 steps.
  if (item != kNoone && ai.PlayerItem() == item &&
      Above(Dist3(ai.self, ai.other, ai.X0(), ai.Y0(), ai.Get(kSlot_z) * 0.5, X(ai.buur), Y(ai.buur),
                  ai.Of(ai.buur, kSlot_z) * 0.5),
            4 * ai.Get(kSlot_draw_radius))) {
    ai.LetGo();
    ai.Set(kSlot_drop_timer, 60);
  }
  if (Above(ai.Get(kSlot_drop_timer), 0)) ai.Set(kSlot_drop_timer, ai.Get(kSlot_drop_timer) - 1);
}

// Every 22 walking steps the neighbour looks 12 steps ahead for a fence
// piece and jumps when it would meet one.
void FenceHop(const Ai& ai) {
  if (ai.Is(kHoldWithBuur)) return;
  double h = ai.Get(kSlot_hspd), v = ai.Get(kSlot_vspd);
  if (!Above(Dist(ai.self, ai.other, 0, 0, h, v), 0.5) || !ai.Flag(kSlot_on_ground)) {
    ai.Set(kSlot_jump_timer, 0);
    return;
  }
  double before = ai.Get(kSlot_jump_timer);
  ai.Set(kSlot_jump_timer, before + 1);
  if (!Above(before, 20)) return;
  double x = ai.X0(), y = ai.Y0();
  // The fence test works on the instance itself, so the body is moved ahead for the call and must
  // be moved back at once. Subtracting the same offset, rather than restoring x and y, keeps any
  // shift made during the call.
  SetBuiltin(ai.me, g_VAR_x, x + 12 * h);
  SetBuiltin(ai.me, g_VAR_y, y + 12 * v);
  double hit = ScriptAt(kScript_collide_hek, ai.self, ai.other, {static_cast<double>(kObject_obj_hek), 0});
  SetBuiltin(ai.me, g_VAR_x, X(ai.me) - 12 * h);
  SetBuiltin(ai.me, g_VAR_y, Y(ai.me) - 12 * v);
  if (Truthy(hit)) ai.Jump();
  ai.Set(kSlot_jump_timer, 0);
}

// Holding the far end of a beam with the player: the push along the beam
// copied, the place beyond the far end kept, letting go with the player,
// and the hands stepping along the beam.
void HoldWithBuur(const Ai& ai) {
  int item = ai.Item();
  if (!ai.Is(kHoldWithBuur) || item == kNoone) return;
  int buur = ai.buur;
  bool up = Truthy(ai.Of(buur, kSlot_hold_up));
  bool ground = ai.Flag(kSlot_on_ground);
  double ph = ai.Of(buur, kSlot_hspd_plus), pv = ai.Of(buur, kSlot_vspd_plus);
  double d = Direction(0, 0, ph, pv), s = Dist(ai.self, ai.other, 0, 0, ph, pv);
  int itemAnder = RefOf(item, kSlot_ander);
  double b = Direction(X(item), Y(item), X(itemAnder), Y(itemAnder));
  // Only the part of the player's push that lies along the beam is copied. A push of 0.4 at 60
  // degrees to the beam gives 0.2, and one against the beam's direction comes out negative.
  double a = LengthX(s, d - b);
  if (!up && ground) PushFlat(ai.me, LengthX(a, b), LengthY(a, b));
  int end = ai.PlayerItem();
  if (end != kNoone && Truthy(ai.Of(end, kSlot_is_capsule)) && !up) {
    int far = RefOf(end, kSlot_ander);
    double p = Direction(X(end), Y(end), X(far), Y(far));
    double r = 1.5 * ai.Of(buur, kSlot_radius) + ai.Of(end, kSlot_radius);
    double tx = X(far) + LengthX(r, p), ty = Y(far) + LengthY(r, p);
    if (Above(ai.DistTo(tx, ty), 1) && ground) {
      double q = Direction(ai.X0(), ai.Y0(), tx, ty);
      PushFlat(ai.me, LengthX(0.2, q), LengthY(0.2, q));
    }
  }
  if (end == kNoone) {
    ai.LetGo();
    ai.SetState(kIdle);
  }
  // The item is read again because the neighbour may just have let go.
  item = ai.Item();
  if (item == kNoone || !Truthy(ai.Of(item, kSlot_is_capsule))) return;
  double length = ai.Of(item, kSlot_length);
  // t stays 0 until the player's hold_t passes 0.5, then grows to two radii over the length. With
  // hold_t at 0.75, a radius of 21 and a length of 210, t is 0.1.
  double t = 0;
  // A beam end of no length gives the hands no place along it.
  if (up && !Degenerate(length))
    t = (1 - Clamp(2 * (1 - ai.Of(buur, kSlot_hold_t)), 0, 1)) * 2 * ai.Get(kSlot_radius) / length;
  // The gap between the hold and t adds up until it exceeds the stride, then one hand moves and
  // the index flips between 0 and 1 so the hands alternate. The 2% loss lets small gaps fade: a
  // steady gap of 1 levels off at 49, under the stride of 50.
  double counter = ai.Get(kSlot_hand_stap_teller) + std::fabs(ai.Get(kSlot_hold_t) - t) * length;
  counter *= 0.98;
  double stride = ai.Get(kSlot_hand_stap_snelheid);
  if (Above(counter, stride)) {
    counter -= stride;
    int index = static_cast<int>(ai.Get(kSlot_hand_stap_index));
    SelfSetAt(ai.self, kSlot_hand_t, index, t);
    ai.Set(kSlot_hand_stap_index, 1 - index);
  }
  ai.Set(kSlot_hand_stap_teller, counter);
}

double NavelDistance(const Ai& ai, double x, double y, double z) {
  return Dist3(ai.self, ai.other, ai.Get(kSlot_navel_x), ai.Get(kSlot_navel_y), ai.Get(kSlot_navel_z), x, y, z);
}

void GoToTarget(const Ai& ai) {
  if (!ai.Is(kGoToTarget)) return;
  ai.Set(kSlot_lopen, 1);
  // The navel is compared with a point at height 0, so its own height uses up part of the reach of
  // four radii.
  if (Below(NavelDistance(ai, ai.Get(kSlot_xtarg), ai.Get(kSlot_ytarg), 0), 4 * ai.Get(kSlot_radius))) {
    ai.SetState(SelfText(ai.self, kSlot_next_state).c_str());
    ai.Set(kSlot_lopen, 0);
  }
}

void GoToItem(const Ai& ai) {
  if (!ai.Is(kGoToItem) || Above(ai.Get(kSlot_pause_timer), 0)) return;
  if (!StateIs(ai.self, kSlot_next_state, kHoldWithBuur) && ai.Flag(kSlot_on_ground))
    ai.Set(kSlot_houd_handen_op, 1);
  int target = ai.Ref(kSlot_item_targ);
  // A target can vanish during the walk; walking must then stop along with the state, or Walk
  // would carry on to the old place.
  if (!ai.Exists(target)) {
    ai.Set(kSlot_lopen, 0);
    ai.SetState(kIdle);
    return;
  }
  double tx = X(target), ty = Y(target);
  // The position is copied on each step so that the walk follows an item that moves.
  ai.Set(kSlot_xtarg, tx);
  ai.Set(kSlot_ytarg, ty);
  ai.Set(kSlot_lopen, 1);
  double reach = 3 * ai.Get(kSlot_radius) + ai.Of(target, kSlot_radius);
  if (ObjectOf(target) == kObject_obj_autoband && Truthy(ai.Of(target, kSlot_ingegraven)))
    reach += ai.Get(kSlot_draw_radius);
  if (Below(NavelDistance(ai, tx, ty, ai.Of(target, kSlot_z)), reach)) {
    ai.PickUp(target);
    ai.SetState(SelfText(ai.self, kSlot_next_state).c_str());
    ai.Set(kSlot_pause_timer, 0.8);
    ai.Set(kSlot_lopen, 0);
  }
}

void Walk(const Ai& ai) {
  double speed = 0, dir = 0;
  if (ai.Flag(kSlot_lopen) && !Above(ai.Get(kSlot_pause_timer), 0)) {
    dir = Direction(ai.X0(), ai.Y0(), ai.Get(kSlot_xtarg), ai.Get(kSlot_ytarg));
    speed = 0.4;
    int item = ai.Item();
    // While dragging an item the neighbour keeps its facing, so the body moves towards the target
    // as the head is pushed along the old angle.
    if (item == kNoone || !Truthy(ai.Of(item, kSlot_sleep_item))) ai.Turn(dir, 0.05);
    if (ai.Is(kGoToItem)) speed = 0.55;
  }
  if (!ai.Flag(kSlot_on_ground)) return;
  PushFlat(ai.me, LengthX(speed, dir), LengthY(speed, dir));
  double angle = ai.Get(kSlot_angle);
  PushFlat(ai.Ref(kSlot_hoofd), LengthX(speed, angle), LengthY(speed, angle));
}

void StateTimer(const Ai& ai) {
  // This runs last so it sees the state the step ended with. A state that was left and taken up
  // again within one step does not reset the timer.
  std::string state = SelfText(ai.self, kSlot_state);
  if (state != SelfText(ai.self, kSlot_last_state))
    ai.Set(kSlot_state_timer, 0);
  else
    ai.Set(kSlot_state_timer, ai.Get(kSlot_state_timer) + 1);
  SelfSetText(ai.self, kSlot_last_state, state.c_str());
}

}  // namespace

GAME_SCRIPT(buurman_logic) {
  QXStackTraceNode trace("osl_Script_buurman_logic");
  (void)argc;
  (void)args;
  Zero(result);
  Ai ai{self, other, SelfId(self), RefIn(self, kSlot_buur)};
  trace.Line(1);
  FarFlag(ai);
  trace.Line(2);
  if (Above(ai.Get(kSlot_pause_timer), 0)) ai.Set(kSlot_pause_timer, ai.Get(kSlot_pause_timer) - 1.0 / 60);
  trace.Line(3);
  // The hands are lowered first on each step; HandOverOffer or GoToItem must raise them again for
  // as long as they should stay up.
  ai.Set(kSlot_houd_handen_op, 0);
  HandOverOffer(ai);
  trace.Line(4);
  Shoulders(ai);
  trace.Line(5);
  if (ai.Is(kCartRide)) CartRide(ai);
  trace.Line(6);
  if (ai.Is(kIdle) && !Above(ai.Get(kSlot_pause_timer), 0)) IdleBlock(ai);
  trace.Line(7);
  OrchardApple(ai);
  SawTree(ai);
  LooseTyre(ai);
  Behaviour(ai);
  SawSticks(ai);
  BeamHelp(ai);
  trace.Line(8);
  SharedItemDrop(ai);
  FenceHop(ai);
  HoldWithBuur(ai);
  ai.Set(kSlot_hold_angle, Truthy(ai.Of(ai.buur, kSlot_op_schouders)) ? 90 : 0);
  // Both calls set lopen and the target that Walk reads, so moving Walk ahead of them would make
  // it act on the previous step's values.
  GoToTarget(ai);
  GoToItem(ai);
  Walk(ai);
  StateTimer(ai);
  return result;
}
