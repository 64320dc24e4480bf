// car_and_wire_test.cpp -- the car and the wire in a room that places
// them: the items the car marks to be brought and the red "b" it draws over
// them, and whether the wire is powered by a battery at an end.
#include "engine/draw/text_builtins.h"
#include "game/kit/kit_scripts.h"
#include "tests/game/vehicles/props_room.h"

// Both tests place instances in a room, set their slots by hand, run a single Step event directly
// and read the slots back. The car test then records the car's Draw and compares it with a
// hand-written sequence of the same drawing calls, so it depends on the marks its Step has just
// left on the rocks.
void osl_Object_obj_car_Step_0(CInstance*, CInstance*);
void osl_Object_obj_car_Draw_0(CInstance*, CInstance*);
void osl_Object_obj_wire_Step_0(CInstance*, CInstance*);
extern LinkFunctionRecord g_FUNC_draw_set_halign, g_FUNC_draw_set_valign, g_FUNC_draw_text;

namespace gametest {
namespace {

using CarAndWire = PropsRoom;

TEST_F(CarAndWire, TheCarMarksFreeItemsStrictlyWithin140OnTheGround) {
  int car = Prop(kObject_obj_car, 0, 0);
  EXPECT_EQ(game::Get(car, kSlot_is_item), 0);
  EXPECT_EQ(game::Get(car, kSlot_mass), 1000);
  EXPECT_EQ(game::Get(car, kSlot_can_be_brought), 0);
  EXPECT_EQ(game::Get(car, kSlot_can_attach_rope), 0);
  // The distance is taken in the ground plane: (84, 112) is exactly 140 away and stays unmarked,
  // while (60, 80) is 100 away and is marked despite its height of 900.
  struct Row {
    double x, y, z, held;
    bool marked;
  } rows[] = {{139.9, 0, 0, 0, true}, {140, 0, 0, 0, false},  {84, 112, 0, 0, false},
              {60, 80, 900, 0, true}, {10, 0, 0, 1, false}};
  std::vector<int> items;
  for (const Row& r : rows) {
    int rock = Prop(kObject_obj_rock, r.x, r.y);
    game::SetBuiltin(rock, g_VAR_x, r.x);
    game::Set(rock, kSlot_z, r.z);
    game::Set(rock, kSlot_pick_up_count, r.held);
    // Starts at the opposite of the expected value, so a Step that writes nothing fails on every
    // row.
    game::Set(rock, kSlot_will_be_brought, 1 - r.marked);
    items.push_back(rock);
  }
  Run(osl_Object_obj_car_Step_0, car);
  for (size_t i = 0; i < items.size(); ++i)
    EXPECT_EQ(game::Get(items[i], kSlot_will_be_brought), rows[i].marked ? 1 : 0) << "row " << i;
  EXPECT_EQ(game::Get(car, kSlot_will_be_brought), 0);
  EXPECT_EQ(Depth(car), 100000000);

  // A red "b" centred 30 below each marked item, after the flat car picture.
  QXOSL_draw_set_font(0);
  auto got = DrawnBy(osl_Object_obj_car_Draw_0, car);
  auto want = DrawnAs(car, [&](CInstance* s) {
    game::Builtin(s, s, g_FUNC_draw_set_colour, {0xFFFFFF});
    game::Script(osl_Script_sprite_normal, s, s, {static_cast<double>(kSprite_spr_car), 0, 0, 0, 0, 0, 0, 1, 3, 3});
    // Indices 3 and 0 are the two marked rows; their order matters because the recordings are
    // compared as sequences.
    for (size_t i : {3u, 0u}) {  // newer instances are visited first
      CInstance* item = Instance_Find(items[i]);
      game::ScreenPoint p = game::ProjectThroughScript(item, s, game::X(items[i]), game::Y(items[i]), rows[i].z - 30);
      // Colours hold blue in the high byte and red in the low one, so 0x0000FF is red.
      game::Builtin(s, s, g_FUNC_draw_set_colour, {0x0000FF});
      game::Builtin(s, s, g_FUNC_draw_set_halign, {1});
      game::Builtin(s, s, g_FUNC_draw_set_valign, {1});
      game::BuiltinValue(s, s, g_FUNC_draw_text, {p.x, p.y, QXRValue("b")});
    }
  });
  // Two empty recordings could compare equal, so the car must have drawn something first.
  ASSERT_FALSE(got.empty());
  ExpectSameDraws(got, want);
}

TEST_F(CarAndWire, TheWireIsPoweredWhileAnEndIsOnABattery) {
  int wire = Prop(kObject_obj_wire, 0, 0);
  EXPECT_EQ(game::Get(wire, kSlot_rope_col), 0x4E40E5);
  EXPECT_EQ(game::Get(wire, kSlot_is_powered_on), 0);
  int battery = Prop(kObject_obj_battery, 10, 0);
  int rock = Prop(kObject_obj_rock, 20, 0);
  // -4 is the engine's "no instance"; the rock rows show that being attached to something is not
  // enough.
  struct Row {
    int start, end;
    bool powered;
  } rows[] = {{-4, -4, false}, {battery, -4, true}, {-4, battery, true},
              {battery, battery, true}, {rock, -4, false}, {rock, rock, false}};
  for (const Row& r : rows) {
    game::Set(wire, kSlot_start_attached_to, r.start);
    game::Set(wire, kSlot_end_attached_to, r.end);
    // One wire serves all rows, so its flag is first set to the wrong answer and no earlier result
    // can pass.
    game::Set(wire, kSlot_is_powered_on, 1 - r.powered);
    Run(osl_Object_obj_wire_Step_0, wire);
    EXPECT_EQ(game::Get(wire, kSlot_is_powered_on), r.powered ? 1 : 0) << r.start << " " << r.end;
  }
}

}  // namespace
}  // namespace gametest
