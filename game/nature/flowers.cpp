// flowers.cpp -- flowers, weeds and seeds: a grown flower springs back to
// where it first stood and a planted one is a mound; a weed held for eleven
// steps in a row is pulled with a puff of smoke and perhaps a seed, and grows
// when watered; a seed is a small carriable item.
#include <cstring>

#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr int kBlossom = 36, kMound = 3, kSeed = 35;

// The kind is tested before the text is read, so a state that holds no string matches nothing, and
// the flower then neither springs nor draws.
bool StateIs(CInstance* self, const char* state) {
  QXRValue v;
  GetValueAt(SelfId(self), kSlot_state, ARRAY_INDEX_NONE, &v);
  return RValue_Kind(&v) == VALUE_STRING && std::strcmp(QXGetString(&v, 0), state) == 0;
}

// Seeding the shared generator from the start position makes the random calls that follow in a
// Draw give the same look every frame without storing it. A plant at (120, 40) uses 120 + 200000 =
// 200120. Each use must end with Randomize, or later random calls elsewhere would repeat the
// plant's sequence. Changing start_x or start_y changes the look.
void SeedLook(CInstance* self, CInstance* other) {
  QXRValue ignored;
  CallBuiltin(self, other, ignored, g_FUNC_random_set_seed,
              {SelfGet(self, kSlot_start_x) + SelfGet(self, kSlot_start_y) * 5000});
}
void Randomize(CInstance* self, CInstance* other) {
  QXRValue ignored;
  CallBuiltin(self, other, ignored, g_FUNC_randomize, {});
}
double SpriteWidth(CInstance* self, CInstance* other, int sprite) {
  return Builtin(self, other, g_FUNC_sprite_get_width, {double(sprite)});
}

}  // namespace

void osl_Object_obj_flower_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_flower_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  trace.Line(2);
  SelfSet(self, kSlot_radius, 12);
  SelfSet(self, kSlot_should_cull, 1);
  SelfSet(self, kSlot_width, 6);
  SelfSet(self, kSlot_height, QXOSL_random_range(15, 30));
  SelfSet(self, kSlot_timer, 0);
  SelfSet(self, kSlot_init, 0);
  // This needs height and radius to be set already: a height of 20 gives 20 - 24 = -4, and the
  // full range is -9 to 6.
  SelfSet(self, kSlot_ground_z, SelfGet(self, kSlot_height) - SelfGet(self, kSlot_radius) * 2);
  SelfSet(self, kSlot_start_x, X(me));
  SelfSet(self, kSlot_start_y, Y(me));
  SetText(me, kSlot_name, "flower");
  SelfSet(self, kSlot_mass, 12);
  SelfSet(self, kSlot_sleep_item, 1);
  SelfSet(self, kSlot_can_attach_rope, 0);
  SetText(me, kSlot_state, "grown");
  SelfSet(self, kSlot_water_timer, 0);
  SelfSet(self, kSlot_flower_ind, Builtin(self, other, g_FUNC_choose, {0, 1, 2}));
  SelfSet(self, kSlot_do_collision, 0);
}

void osl_Object_obj_flower_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_flower_Step_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  trace.Line(2);
  // This runs once, in the first Step, and records the start again, so a creator may still move
  // the flower after Create. fake_z is the height the head springs back to.
  if (!Truthy(SelfGet(self, kSlot_init))) {
    SelfSet(self, kSlot_init, 1);
    SelfSet(self, kSlot_start_x, X(me));
    SelfSet(self, kSlot_start_y, Y(me));
    SelfSet(self, kSlot_fake_z, SelfGet(self, kSlot_height));
  }
  trace.Line(3);
  SelfSet(self, kSlot_timer, SelfGet(self, kSlot_timer) + 1);
  SetDepth(self, DepthAt(self, other, X(me), Y(me), 0));
  trace.Line(4);
  // A planted flower gets no spring and can't be picked up; only the grown state turns picking
  // back on.
  if (StateIs(self, "planted")) {
    SelfSet(self, kSlot_can_be_picked_up, 0);
  } else if (StateIs(self, "grown")) {
    if (Truthy(SelfGet(self, kSlot_is_static))) Script(osl_Script_unmark_as_static, self, other, {double(me)});
    // The pull is 3% of the distance from the start, and 94% of the sum is kept: a head 100 units
    // away at rest gets 3 * 0.94 = 2.82. The vertical pull aims at fake_z in the same way.
    SelfSet(self, kSlot_hspd, (SelfGet(self, kSlot_hspd) + (SelfGet(self, kSlot_start_x) - X(me)) * 0.03) * 0.94);
    SelfSet(self, kSlot_vspd, (SelfGet(self, kSlot_vspd) + (SelfGet(self, kSlot_start_y) - Y(me)) * 0.03) * 0.94);
    SelfSet(self, kSlot_zspd,
            (SelfGet(self, kSlot_zspd) + (SelfGet(self, kSlot_fake_z) - SelfGet(self, kSlot_z)) * 0.03) * 0.94);
    SelfSet(self, kSlot_can_be_picked_up, 1);
  }
}

void osl_Object_obj_flower_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_flower_Draw_0");
  int me = SelfId(self);
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  if (StateIs(self, "grown")) {
    trace.Line(1);
    DrawColour(self, other, Hex(self, other, 0x8C8F4F));
    double timer = SelfGet(self, kSlot_timer) + 1;
    SelfSet(self, kSlot_timer, timer);
    trace.Line(2);
    // The foot of the stem gives way a little when the head is pulled: a head dragged from x 100
    // to 200 moves the foot to 115. The foot follows by a fifth in y.
    double bx = Lerp(SelfGet(self, kSlot_start_x), x, 0.15), by = Lerp(SelfGet(self, kSlot_start_y), y, 0.2);
    double tx = x + std::cos(timer * 0.01) * 0.04, ty = y + std::sin(timer * 0.02) * 0.03, tz = z;
    Script(osl_Script_line, self, other, {bx, by, 0, tx, ty, tz, SelfGet(self, kSlot_width)});
    trace.Line(3);
    SeedLook(self, other);
    DrawColour(self, other, kWhiteColour);
    // These four draws sit between SeedLook and Randomize, and their order decides the look. An
    // extra random call before or among them would change the flowers already standing. The
    // blossom scales come out between 0.24 and 0.4.
    double nx = QXOSL_random_range(-0.1, 0.1), ny = QXOSL_random_range(-0.1, 0.1);
    double xs = QXOSL_random_range(0.6, 1) * 0.4, ys = QXOSL_random_range(0.6, 1) * 0.4;
    Script(osl_Script_sprite_normal, self, other,
           {double(kBlossom), SelfGet(self, kSlot_flower_ind), tx, ty, tz, nx, ny, 1, xs, ys});
    Randomize(self, other);
    trace.Line(4);
    Script(osl_Script_draw_shadow, self, other, {x, y, 0, SpriteWidth(self, other, kBlossom) * 0.3 * 0.5});
  } else if (StateIs(self, "planted")) {
    trace.Line(5);
    DrawColour(self, other, Hex(self, other, 0xEFBE75));
    // The mound shakes on a circle of radius 3 as water_timer runs, once round in about 21 counts,
    // and rests at y + 3 when the timer is 0. A radius of 12 gives a scale of 12 / 16 * 0.3 =
    // 0.225.
    double w = SelfGet(self, kSlot_water_timer), s = SelfGet(self, kSlot_radius) / 16 * 0.3;
    Script(osl_Script_sprite_normal, self, other,
           {double(kMound), 0, x + 3 * std::sin(w * 0.3), y + 3 * std::cos(w * 0.3), z, 0, 0, 1, s, s});
  }
}

void osl_Object_obj_onkruid_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_onkruid_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  trace.Line(2);
  SelfSet(self, kSlot_z, 0);
  SelfSet(self, kSlot_should_cull, 1);
  SetText(me, kSlot_name, "weed");
  SelfSet(self, kSlot_remove_timer, 0);
  // Draw seeds the twigs from this position, so two weeds on the same spot would get the same
  // twigs.
  SelfSet(self, kSlot_start_x, X(me));
  SelfSet(self, kSlot_start_y, Y(me));
  SelfSet(self, kSlot_radius, 8);
  SelfSet(self, kSlot_is_static, 1);
  SelfSet(self, kSlot_height, QXOSL_random_range(20, 35));
  // The seed is decided at creation, with a chance of 30 in 100, and not when the weed is pulled.
  SelfSet(self, kSlot_has_seed, Below(QXOSL_random(100), 30) ? 1 : 0);
  SelfSet(self, kSlot_pick_up_sound, Builtin(self, other, g_FUNC_choose, {30, 29}));
}

void osl_Object_obj_onkruid_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_onkruid_Step_0");
  int me = SelfId(self);
  trace.Line(1);
  // The cap is applied here each step, so whatever raises the height needs no limit of its own.
  SelfSet(self, kSlot_height, std::fmin(90, SelfGet(self, kSlot_height)));
  trace.Line(2);
  // Letting go sets the count back to 0, so separate short pulls don't add up.
  SelfSet(self, kSlot_remove_timer,
          Above(SelfGet(self, kSlot_pick_up_count), 0) ? SelfGet(self, kSlot_remove_timer) + 1 : 0);
  trace.Line(3);
  if (!Above(SelfGet(self, kSlot_remove_timer), 10)) return;
  // The position is copied and has_seed is read while the weed still exists; destroying it comes
  // last because everything before it works on self.
  float x = static_cast<float>(X(me)), y = static_cast<float>(Y(me));
  int smoke = QXOSL_instance_create(x, y, kObject_obj_smoke);
  // These are set after creation so that they replace what the smoke's own Create event stored.
  Set(smoke, kSlot_part_scale, 0.1);
  Set(smoke, kSlot_part_speed, 0.2);
  if (Truthy(SelfGet(self, kSlot_has_seed))) QXOSL_instance_create(x, y, kObject_obj_seed);
  DestroyId(self, other, me);
}

void osl_Object_obj_onkruid_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_onkruid_Draw_0");
  int me = SelfId(self);
  double x = X(me), y = Y(me), height = SelfGet(self, kSlot_height);
  trace.Line(1);
  SetDepth(self, DepthAt(self, other, x, y, SelfGet(self, kSlot_z)));
  trace.Line(2);
  SeedLook(self, other);
  DrawColour(self, other, Hex(self, other, 0x7C6B5A));
  double w = 2;
  trace.Line(3);
  Script(osl_Script_line, self, other, {x, y, 0, x, y, height, w * 2, 0});
  // Truncation gives one or two twigs: 1.4 becomes 1 and 2.7 becomes 2.
  int twigs = static_cast<int>(std::trunc(QXOSL_random_range(1, 3)));
  for (int k = 0; k < twigs; ++k) {
    // t is a share of the height, so twigs stay on the stalk and rise as it grows, while the fixed
    // seed keeps their number, length and direction. At height 30 and t 0.5 a twig starts at 15
    // and ends between 20 and 25.
    double t = QXOSL_random_range(0.4, 0.8), len = QXOSL_random_range(6, 10), dir = QXOSL_random(360);
    double tx = x + QXOSL_lengthdir_x(static_cast<float>(len), static_cast<float>(dir));
    double ty = y + QXOSL_lengthdir_y(static_cast<float>(len), static_cast<float>(dir));
    double dz = QXOSL_random_range(5, 10);
    Script(osl_Script_line, self, other, {x, y, height * t, tx, ty, height * t + dz, w * 2, 0});
  }
  trace.Line(4);
  Randomize(self, other);
}

void osl_Object_obj_seed_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_seed_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  trace.Line(2);
  // One factor of 0.5 turns width into radius and the other matches the scale of 0.5 in Draw_0, so
  // the two have to change together. A sprite 40 wide gives radius 10 and a ground_z of -10.
  SelfSet(self, kSlot_radius, SpriteWidth(self, other, kSeed) * 0.5 * 0.5);
  SelfSet(self, kSlot_ground_z, -SelfGet(self, kSlot_radius));
  SetText(me, kSlot_name, "seed");
  SelfSet(self, kSlot_mass, 4);
  SelfSet(self, kSlot_do_collision, 0);
  SelfSet(self, kSlot_standable, 0);
  SelfSet(self, kSlot_drop_sound, 21);
  SelfSet(self, kSlot_craftable, 1);
}

void osl_Object_obj_seed_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_seed_Draw_0");
  int me = SelfId(self);
  double z = SelfGet(self, kSlot_z);
  trace.Line(1);
  // The depth is worked out again at each draw from the current position, so it follows the seed
  // while it is carried.
  SetDepth(self, DepthAt(self, other, X(me), Y(me), z));
  trace.Line(2);
  Script(osl_Script_sprite, self, other, {double(kSeed), 0, X(me), Y(me), z, 0.5, 0.5, 0, kWhiteColour, 1});
}
