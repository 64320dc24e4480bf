// markers_test.cpp -- the delivery point, the goal and drawing targets and
// the navigation nodes in a room that places them: what their Create
// gives, the apples the delivery point marks, and what they draw with the
// editor active and inactive.
#include "tests/game/vehicles/props_room.h"

#include "game/kit/kit_scripts.h"
#include "engine/draw/text_builtins.h"
#include "game/world/world_support.h"

// Runs the markers' Create, Step and Draw events on single instances and checks what they leave
// behind. Create and Step results are read back from the instances' slots and builtins. Draw
// results are checked by recording twice, once from the event itself and once from the same
// drawing calls written out by hand with the same instance as self, and comparing the two
// recordings. The editor's active flag is shared by the drawing tests, so each sets it before it
// records.
void osl_Object_obj_deliverpoint_Step_0(CInstance*, CInstance*);
void osl_Object_obj_deliverpoint_Draw_0(CInstance*, CInstance*);
void osl_Object_obj_doel_target_Draw_0(CInstance*, CInstance*);
void osl_Object_obj_teken_target_Draw_0(CInstance*, CInstance*);
void osl_Object_obj_waypoint_Draw_0(CInstance*, CInstance*);
extern LinkFunctionRecord g_FUNC_draw_set_alpha, g_FUNC_draw_set_halign, g_FUNC_draw_set_valign, g_FUNC_draw_text;

namespace gametest {
namespace {

using Markers = PropsRoom;

TEST_F(Markers, CreateGivesEachMarkerItsValuesAndNodesAreNumberedInCreationOrder) {
  // A node takes its number from this global counter and then raises it, so starting at 0 gives
  // the three nodes below 0, 1 and 2 and leaves the counter at 3.
  game::SetGlobal(kSlot_waypoint_count, 0);
  int d = Prop(kObject_obj_deliverpoint, 10, 20);
  int g = Prop(kObject_obj_doel_target, 0, 0);
  int t = Prop(kObject_obj_teken_target, 0, 0);
  struct Row {
    int id, slot;
    double want;
  } rows[] = {{d, kSlot_z, 0},           {g, kSlot_nearest_gat, -4}, {g, kSlot_check_radius, 290},
              {g, kSlot_should_cull, 0}, {t, kSlot_radius, 72},      {t, kSlot_satisfied, 0},
              {t, kSlot_should_cull, 1}};
  for (const Row& r : rows) EXPECT_EQ(game::Get(r.id, r.slot), r.want) << r.id << " slot " << r.slot;

  int nodes[3];
  for (int i = 0; i < 3; ++i) nodes[i] = Prop(kObject_obj_waypoint, 100.0 * i, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(game::Get(nodes[i], kSlot_my_id), i);
    EXPECT_EQ(game::Get(nodes[i], kSlot_connection_count), 0);
    // Entry 0 already reads -4 while the count is 0, so a readable entry does not mean there is a
    // link.
    EXPECT_EQ(game::GetAt(nodes[i], kSlot_connections, 0), -4);
    EXPECT_EQ(game::Get(nodes[i], kSlot_should_cull), 0);
    // The name is a string, so it is fetched as a raw value instead of through the numeric getter
    // used above.
    QXRValue name;
    QXOSL_Variable_GetValue(nodes[i], kSlot_level_obj_name, ARRAY_INDEX_NONE, &name);
    EXPECT_STREQ(QXGetString(&name, 0), "node");
  }
  EXPECT_EQ(game::GetGlobal(kSlot_waypoint_count), 3);
}

// The reach is a distance in all three axes with 80 itself included: (48, 64, 0) is exactly 80
// away and counts, while (0, 60, 60) is about 84.9 away and does not, although each axis alone is
// below 80.
TEST_F(Markers, TheDeliveryPointMarksApplesWithinEightyUnitsOnce) {
  int point = Prop(kObject_obj_deliverpoint, 100, 100);
  // With the point raised to 10, the height offsets only come out right if they are measured from
  // the point and not from the ground.
  game::Set(point, kSlot_z, 10);
  struct Row {
    double dx, dy, dz;
    bool marked;
  } rows[] = {{80, 0, 0, true}, {0, 0, 80, true}, {48, 64, 0, true}, {80.01, 0, 0, false}, {0, 60, 60, false}};
  std::vector<int> apples;
  for (const Row& r : rows) {
    int a = Make(kObject_obj_apple, 100 + r.dx, 100 + r.dy);
    // The place is written again after creation so the offset is exact; the 80 and 80.01 rows
    // differ by too little to allow any shift.
    game::SetBuiltin(a, g_VAR_x, 100 + r.dx);
    game::SetBuiltin(a, g_VAR_y, 100 + r.dy);
    game::Set(a, kSlot_z, 10 + r.dz);
    game::Set(a, kSlot_delivered, 0);
    apples.push_back(a);
  }
  // Only the point's own Step runs, so no event of the apples can move them before they are
  // measured.
  Run(osl_Object_obj_deliverpoint_Step_0, point);
  for (size_t i = 0; i < apples.size(); ++i)
    EXPECT_EQ(game::Get(apples[i], kSlot_delivered), rows[i].marked ? 1 : 0) << "row " << i;
  // A mark is never taken back, wherever the apple goes afterwards.
  game::SetBuiltin(apples[0], g_VAR_x, 5000);
  Run(osl_Object_obj_deliverpoint_Step_0, point);
  EXPECT_EQ(game::Get(apples[0], kSlot_delivered), 1);
  // The same Step also sets the depth, here from the point's place and its raised height.
  EXPECT_FLOAT_EQ(Depth(point), game::Script(osl_Script_position_to_depth, Instance_Find(point),
                                              Instance_Find(point), {100, 100, 10}));
}

TEST_F(Markers, InactiveEditorHidesEveryMarkerWhileDepthsStillFollow) {
  EditorActive(false);
  int point = Prop(kObject_obj_deliverpoint, 30, 40);
  int target = Prop(kObject_obj_teken_target, 50, -20);
  int goal = Prop(kObject_obj_doel_target, 0, 0);
  int node = Prop(kObject_obj_waypoint, 0, 0);
  for (int step = 0; step < 60; ++step) DoAStep();
  double want = game::Script(osl_Script_position_to_depth, Instance_Find(target), Instance_Find(target), {50, -20, 0});
  EXPECT_FLOAT_EQ(Depth(target), want);
  EXPECT_FLOAT_EQ(Depth(point), game::Script(osl_Script_position_to_depth, Instance_Find(point),
                                              Instance_Find(point), {30, 40, 0}));
  // The recordings must be empty, not merely faint: any draw at all fails here.
  EXPECT_TRUE(DrawnBy(osl_Object_obj_deliverpoint_Draw_0, point).empty());
  EXPECT_TRUE(DrawnBy(osl_Object_obj_teken_target_Draw_0, target).empty());
  EXPECT_TRUE(DrawnBy(osl_Object_obj_doel_target_Draw_0, goal).empty());
  EXPECT_TRUE(DrawnBy(osl_Object_obj_waypoint_Draw_0, node).empty());
}

// With the editor active each marker draws its disc in its colour and
// alpha (and the delivery point and nodes their labels); the alpha is back
// at 1 afterwards.
TEST_F(Markers, ActiveEditorDrawsEachMarkersDiscInItsColour) {
  EditorActive(true);
  using game::Builtin;
  int goal = Prop(kObject_obj_doel_target, 20, 10);
  int target = Prop(kObject_obj_teken_target, -30, 5);
  // Colours are in blue-green-red order, so 0x0000FF is red. The radii 290 and 72 are the values
  // Create gives the two targets.
  struct Row {
    int id;
    Event draw;
    double colour, alpha, radius;
  } rows[] = {{goal, osl_Object_obj_doel_target_Draw_0, 0x0000FF, 0.1, 290},
              {target, osl_Object_obj_teken_target_Draw_0, 0x000000, 0.2, 72}};
  for (const Row& r : rows) {
    auto got = DrawnBy(r.draw, r.id);
    // Read before the expected drawing is recorded, because that ends by setting the alpha to 1
    // itself and would hide one left over by the event.
    EXPECT_EQ(game::Builtin(nullptr, nullptr, g_FUNC_draw_get_alpha, {}), 1);
    auto want = DrawnAs(r.id, [&](CInstance* s) {
      Builtin(s, s, g_FUNC_draw_set_colour, {r.colour});
      Builtin(s, s, g_FUNC_draw_set_alpha, {r.alpha});
      game::Script(osl_Script_circle, s, s, {game::X(r.id), game::Y(r.id), 0, r.radius});
      Builtin(s, s, g_FUNC_draw_set_alpha, {1});
    });
    // Two empty recordings would match each other, so the event must first be shown to draw
    // something.
    ASSERT_FALSE(got.empty());
    ExpectSameDraws(got, want);
  }
  // A satisfied drawing target turns green.
  game::Set(target, kSlot_satisfied, 1);
  // Only the colour changes with the flag; the alpha of 0.2 and the radius of 72 stay.
  auto green = DrawnBy(osl_Object_obj_teken_target_Draw_0, target);
  auto want = DrawnAs(target, [&](CInstance* s) {
    Builtin(s, s, g_FUNC_draw_set_colour, {0x008000});
    Builtin(s, s, g_FUNC_draw_set_alpha, {0.2});
    game::Script(osl_Script_circle, s, s, {-30, 5, 0, 72});
    Builtin(s, s, g_FUNC_draw_set_alpha, {1});
  });
  ExpectSameDraws(green, want);
}

TEST_F(Markers, ActiveEditorLabelsTheDeliveryPointAndNodesAndLinksOnlyLivingNodes) {
  EditorActive(true);
  // The next node made takes number 7, which its label below must show.
  game::SetGlobal(kSlot_waypoint_count, 7);
  // The font is chosen before either recording, so both lay out their labels with the same one.
  QXOSL_draw_set_font(0);
  int point = Prop(kObject_obj_deliverpoint, 40, 30);
  auto got = DrawnBy(osl_Object_obj_deliverpoint_Draw_0, point);
  auto want = DrawnAs(point, [&](CInstance* s) {
    game::Builtin(s, s, g_FUNC_draw_set_colour, {0x0000FF});
    game::Script(osl_Script_circle, s, s, {40, 30, 0, 10});
    game::Builtin(s, s, g_FUNC_draw_set_halign, {1});
    game::Builtin(s, s, g_FUNC_draw_set_valign, {1});
    // The disc lies at height 0 but the label is anchored 30 above it, projected to the screen
    // before the text is drawn.
    game::ScreenPoint p = game::ProjectThroughScript(s, s, 40, 30, 30);
    game::BuiltinValue(s, s, g_FUNC_draw_text, {p.x, p.y, QXRValue("deliver point")});
  });
  ExpectSameDraws(got, want);
  // The label's glyphs come after the disc's vertices.
  auto disc = DrawnAs(point, [&](CInstance* s) {
    game::Builtin(s, s, g_FUNC_draw_set_colour, {0x0000FF});
    game::Script(osl_Script_circle, s, s, {40, 30, 0, 10});
  });
  auto vertices = [](const std::vector<gametest::RecordedDraw>& draws) {
    size_t n = 0;
    for (const auto& d : draws) n += d.vertices.size();
    return n;
  };
  // If text recorded nothing, the event and the expected drawing would still agree; more vertices
  // than the disc alone shows that the label really was drawn.
  EXPECT_GT(vertices(got), vertices(disc));

  int node = Prop(kObject_obj_waypoint, 0, 0);
  int near = Prop(kObject_obj_waypoint, 60, 0);
  int gone = Prop(kObject_obj_waypoint, -60, 0);
  QXRValue* none[1] = {};
  // Destroyed after it got its id, so the link to it below holds an id that once was valid but no
  // longer names a living instance.
  QXOSL_instance_destroy(Instance_Find(gone), Instance_Find(gone), 0, none);
  // The count covers both entries, so the dead link is left out because its node is gone and not
  // because it lies past the end.
  game::Set(node, kSlot_connection_count, 2);
  game::SetAt(node, kSlot_connections, 0, near);
  game::SetAt(node, kSlot_connections, 1, gone);
  auto links = DrawnBy(osl_Object_obj_waypoint_Draw_0, node);
  auto wantLinks = DrawnAs(node, [&](CInstance* s) {
    game::Builtin(s, s, g_FUNC_draw_set_colour, {0xFF0000});
    game::Builtin(s, s, g_FUNC_draw_set_alpha, {0.3});
    game::Script(osl_Script_circle, s, s, {0, 0, 0, 6});
    // The alpha returns to 1 straight after the disc, so the label and the link are drawn opaque.
    game::Builtin(s, s, g_FUNC_draw_set_alpha, {1});
    game::Builtin(s, s, g_FUNC_draw_set_halign, {1});
    game::Builtin(s, s, g_FUNC_draw_set_valign, {2});
    game::ScreenPoint p = game::ProjectThroughScript(s, s, 0, 0, 20);
    game::BuiltinValue(s, s, g_FUNC_draw_text_transformed, {p.x, p.y, QXRValue("node 7"), 0.5, 0.5, 0.0});
    // One line only, to the living node at x 60; a line to the destroyed node at -60 would make
    // the recordings differ.
    game::Script(osl_Script_line, s, s, {0, 0, 0, 60, 0, 0, 2});
  });
  ExpectSameDraws(links, wantLinks);
}

}  // namespace
}  // namespace gametest
