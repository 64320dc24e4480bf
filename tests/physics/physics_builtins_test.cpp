// physics_builtins_test.cpp -- the physics built-ins as scripts call them:
// the registered rows, the reports of a missing room, world, fixture, body or
// joint, binding over targets, joint creation through instance ids, and the
// hostile values each refused with a report.
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/builtins/physics_builtins.h"
#include "engine/core/function_table.h"
#include "engine/room/room_registry.h"
#include "physics/physics_fixture.h"

using physics_test::PhysicsRoom;

namespace {

// Runs the physics built-ins through the function table, on top of the room and world that
// PhysicsRoom provides. A test needs InitPhysicsFunctions to have run before it looks up a
// built-in by name, so registration is part of every set-up.
struct PhysicsBuiltins : PhysicsRoom {
  void SetUp() override {
    PhysicsRoom::SetUp();
    InitPhysicsFunctions();
  }
  // A fixture definition of a box of half extents 8 pixels.
  double Box(double density) {
    // The id travels as a double because scripts know only real numbers; tests cast it back to
    // unsigned when they look the definition up in CPhysicsFixtureFactory. One definition can be
    // bound to several instances, so callers reuse the returned id.
    const double f = R("physics_fixture_create", {});
    R("physics_fixture_set_box_shape", {f, 8, 8});
    // Density also picks the body type at binding: Box(0) gives a static body unless the kinematic
    // flag is set, while Box(1) gives a dynamic one.
    R("physics_fixture_set_density", {f, density});
    return f;
  }
};

// One expected table entry: the script name, the argument count and the flag, each compared with
// the same property of a FunctionTableEntry.
struct Row {
  const char* name;
  int args;
  bool flag;
};

// Order matters here, because the test finds only physics_world_create by name and reaches the
// other rows by position. These 54 rows must come first and be followed directly by the particle
// rows.
const Row kRigidRows[] = {
    {"physics_world_create", 1, true}, {"physics_world_gravity", 2, true},
    {"physics_world_update_speed", 1, true}, {"physics_world_update_iterations", 1, true},
    {"physics_world_draw_debug", 1, true}, {"physics_pause_enable", 1, true},
    {"physics_fixture_create", 0, true}, {"physics_fixture_set_kinematic", 1, true},
    {"physics_fixture_set_awake", 2, true}, {"physics_fixture_set_density", 2, true},
    {"physics_fixture_set_restitution", 2, true}, {"physics_fixture_set_friction", 2, true},
    {"physics_fixture_set_collision_group", 2, true}, {"physics_fixture_set_sensor", 2, true},
    {"physics_fixture_set_linear_damping", 2, true}, {"physics_fixture_set_angular_damping", 2, true},
    {"physics_fixture_set_circle_shape", 2, true}, {"physics_fixture_set_box_shape", 3, true},
    {"physics_fixture_set_edge_shape", 5, true}, {"physics_fixture_set_polygon_shape", 1, true},
    {"physics_fixture_set_chain_shape", 2, true}, {"physics_fixture_add_point", 3, true},
    {"physics_fixture_bind", 2, true}, {"physics_fixture_bind_ext", 4, true},
    {"physics_fixture_delete", 1, true}, {"physics_apply_force", 4, true},
    {"physics_apply_impulse", 4, true}, {"physics_apply_local_force", 4, true},
    {"physics_apply_local_impulse", 4, true}, {"physics_apply_torque", 1, true},
    {"physics_apply_angular_impulse", 1, true}, {"physics_mass_properties", 4, true},
    {"physics_draw_debug", 0, true}, {"physics_test_overlap", 4, true},
    {"physics_remove_fixture", 2, true}, {"physics_get_friction", 1, true},
    {"physics_get_density", 1, true}, {"physics_get_restitution", 1, true},
    {"physics_set_friction", 2, true}, {"physics_set_density", 2, true},
    {"physics_set_restitution", 2, true}, {"physics_joint_distance_create", 7, true},
    {"physics_joint_rope_create", 8, true}, {"physics_joint_revolute_create", 11, true},
    {"physics_joint_prismatic_create", 13, true}, {"physics_joint_pulley_create", 12, true},
    {"physics_joint_wheel_create", 12, true}, {"physics_joint_gear_create", 5, true},
    {"physics_joint_weld_create", 8, true}, {"physics_joint_friction_create", 7, false},
    {"physics_joint_enable_motor", 2, true}, {"physics_joint_get_value", 2, true},
    {"physics_joint_set_value", 3, true}, {"physics_joint_delete", 1, true},
};

// Continues the numbering of the rigid rows: with 54 before it, physics_particle_create is
// expected at first + 54. These 44 rows bring the family to 98.
const Row kParticleRows[] = {
    {"physics_particle_create", 8, true}, {"physics_particle_delete", 1, true},
    {"physics_particle_delete_region_circle", 3, false}, {"physics_particle_delete_region_box", 4, false},
    {"physics_particle_delete_region_poly", 1, false}, {"physics_particle_set_flags", 2, false},
    {"physics_particle_set_category_flags", 2, false}, {"physics_particle_draw", 4, true},
    {"physics_particle_draw_ext", 9, true}, {"physics_particle_count", 0, true},
    {"physics_particle_get_data", 2, true}, {"physics_particle_get_data_particle", 3, true},
    {"physics_particle_group_begin", 12, true}, {"physics_particle_group_circle", 2, true},
    {"physics_particle_group_box", 3, true}, {"physics_particle_group_polygon", 1, true},
    {"physics_particle_group_add_point", 3, true}, {"physics_particle_group_end", 0, true},
    {"physics_particle_group_join", 2, true}, {"physics_particle_group_delete", 1, true},
    {"physics_particle_group_count", 1, true}, {"physics_particle_group_get_data", 3, true},
    {"physics_particle_group_get_mass", 1, false}, {"physics_particle_group_get_inertia", 1, false},
    {"physics_particle_group_get_centre_x", 1, false}, {"physics_particle_group_get_centre_y", 1, false},
    {"physics_particle_group_get_vel_x", 1, false}, {"physics_particle_group_get_vel_y", 1, false},
    {"physics_particle_group_get_ang_vel", 1, false}, {"physics_particle_group_get_x", 1, false},
    {"physics_particle_group_get_y", 1, false}, {"physics_particle_group_get_angle", 1, false},
    {"physics_particle_set_group_flags", 2, false}, {"physics_particle_get_group_flags", 1, false},
    {"physics_particle_get_max_count", 0, false}, {"physics_particle_get_radius", 0, false},
    {"physics_particle_get_density", 0, false}, {"physics_particle_get_damping", 0, false},
    {"physics_particle_get_gravity_scale", 0, false}, {"physics_particle_set_max_count", 1, false},
    {"physics_particle_set_radius", 1, false}, {"physics_particle_set_density", 1, false},
    {"physics_particle_set_damping", 1, false}, {"physics_particle_set_gravity_scale", 1, false},
};

// Pins names, argument counts, flags and order together. A row added, dropped or moved shifts the
// later positions, so one mistake shows up as a run of name mismatches; the first mismatch is the
// place to look.
TEST_F(PhysicsBuiltins, AllNinetyEightRowsAreRegisteredInOrder) {
  int first = -1;
  ASSERT_TRUE(Code_Function_Find("physics_world_create", &first));
  int k = 0;
  for (const Row& r : kRigidRows) {
    // k runs on through both loops and is not reset, which is what makes the second list start
    // right after the first.
    const FunctionTableEntry& e = the_functions[first + k++];
    EXPECT_STREQ(e.Name(), r.name);
    EXPECT_EQ(e.argumentCount, r.args) << r.name;
    EXPECT_EQ(e.flag, r.flag) << r.name;
  }
  for (const Row& r : kParticleRows) {
    const FunctionTableEntry& e = the_functions[first + k++];
    EXPECT_STREQ(e.Name(), r.name);
    EXPECT_EQ(e.argumentCount, r.args) << r.name;
    EXPECT_EQ(e.flag, r.flag) << r.name;
  }
  EXPECT_EQ(k, 98);
  // Physics must be the last family in the table at this point, so registering anything after it
  // within InitPhysicsFunctions fails here even when all 98 rows are right.
  EXPECT_EQ(first + k, the_numb);  // the family ends there
}

// Each case takes away one thing the built-in depends on and checks both the report text and the
// answer. The instance is bare, with no body, while the fixture is real, so the bind case fails
// for want of a world and not of a definition.
TEST_F(PhysicsBuiltins, MissingRoomWorldFixtureBodyAndJointAreReported) {
  CInstance* bare = Add(PhysicsObject(), 0, 0);
  const double fixture = R("physics_fixture_create", {});
  struct Case {
    const char* name;
    std::vector<double> args;
    // False clears the room's world pointer for this case only; the world object itself stays
    // alive in the test fixture.
    bool withWorld;
    const char* report;
    // The answer expected, where -12345 means that no real number came back. This separates
    // built-ins that answer -1 on failure, such as physics_get_friction, from those that leave the
    // result undefined.
    double result;
  } cases[] = {
      {"physics_fixture_set_density", {999, 1}, true, "The physics fixture does not exist", -12345},
      {"physics_apply_force", {0, 0, 1, 1}, true, "The instance does not have an associated physics representation",
       -12345},
      {"physics_get_friction", {0}, true, "The instance does not have an associated physics representation", -1},
      {"physics_joint_get_value", {999, 0}, true, "A joint does not exist", -12345},
      {"physics_world_gravity", {0, 1}, false, "The current room does not have a physics world representation",
       -12345},
      {"physics_pause_enable", {1}, false, "physics_pause_enable() The current room does not have a physics world",
       -12345},
      {"physics_fixture_bind", {fixture, -1}, false, "Cannot bind a fixture if no physics world exists", -1},
      {"physics_remove_fixture", {-1, 0}, false, "Cannot bind a fixture if no physics world exists", -1},
      {"physics_joint_distance_create", {-1, -1, 0, 0, 0, 0, 0}, true,
       "physics_joint_distance_create: An instance does not have an associated physics representation", -1},
      {"physics_joint_delete", {1}, false, "The current room does not have a physics world representation", -12345},
  };
  for (const Case& c : cases) {
    // Set afresh for every case, so a case without a world does not affect the next one.
    room->m_pPhysicsWorldObject = c.withWorld ? world : nullptr;
    std::vector<RValue> a;
    for (double d : c.args) a.push_back(N(d));
    int id = -1;
    ASSERT_TRUE(Code_Function_Find(c.name, &id));
    RValue result{};
    // The result starts as undefined, so a built-in that never writes it is seen as such and
    // mapped to -12345 below, instead of passing for a real 0.
    result.kind = VALUE_UNDEFINED;
    the_functions[id].function(result, bare, bare, static_cast<int>(a.size()), a.data());
    EXPECT_EQ(result.kind == VALUE_REAL ? result.val : -12345, c.result) << c.name;
    EXPECT_TRUE(Reported(c.report)) << c.name;
  }
  // Put the world back before the room is taken away, so the next report can only come from the
  // missing room. The room is set again at the end, leaving the shared state as SetUp made it.
  room->m_pPhysicsWorldObject = world;
  Run_Room_Set(nullptr);
  R("physics_world_create", {0.1});
  EXPECT_TRUE(Reported("No room is available to create a physics world for"));
  Run_Room_Set(room);
}

// A point the convexity check refuses is a fatal script error naming the
// fixture; a point past the eighth, or on a shape that takes none, is the
// built-in's own non-fatal report. Either way the point is not kept.
TEST_F(PhysicsBuiltins, RefusedPolygonPointsAreReportedByTheirCause) {
  // With y pointing down, (0,0), (0,10), (10,10) turns anticlockwise and fails at the third point.
  // In the second case (5,5) lies inside the finished square and would dent it. In the third the
  // ninth point (9,-3) keeps the outline convex and clockwise, so only the limit of eight can
  // refuse it. The circle takes no points at all.
  struct Case {
    bool polygon;
    std::vector<std::pair<double, double>> points;  // the last one is refused
    bool fatal;
    const char* report;  // "%d" stands for the fixture id
  } cases[] = {
      {true, {{0, 0}, {0, 10}, {10, 10}}, true, "ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise"},
      {true, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}, true,
       "ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise"},
      {true, {{10, 0}, {7, 7}, {0, 10}, {-7, 7}, {-10, 0}, {-7, -7}, {0, -10}, {7, -7}, {9, -3}}, false,
       "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points"},
      {false, {{0, 0}}, false,
       "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points"},
  };
  for (const Case& c : cases) {
    const double f = R("physics_fixture_create", {});
    if (c.polygon) R("physics_fixture_set_polygon_shape", {f});
    else R("physics_fixture_set_circle_shape", {f, 8});
    const size_t last = c.points.size() - 1;
    // Feeds all points but the last, which must go in without a report; otherwise the refusal
    // checked below could belong to an earlier point.
    for (size_t k = 0; k < last; ++k) R("physics_fixture_add_point", {f, c.points[k].first, c.points[k].second});
    ASSERT_EQ(LastError(), "") << c.report;
    R("physics_fixture_add_point", {f, c.points[last].first, c.points[last].second});
    // The full message is copied as well because the fatal heading appears only there: LastError
    // is expected to equal the bare text even in the fatal cases.
    const std::string raw = Display_Error_Message && Display_Error_Message->m_thing ? Display_Error_Message->m_thing : "";
    char expected[160];
    // The id is known only at run time, so it is filled into the expected text here. The non-fatal
    // reports have no %d, and the extra argument is then ignored.
    std::snprintf(expected, sizeof expected, c.report, static_cast<int>(f));
    EXPECT_EQ(LastError(), expected);
    EXPECT_EQ(raw.find("FATAL ERROR in") != std::string::npos, c.fatal) << raw;
    // Counts the points kept: 2, 4 and 8 for the polygons, and 0 for the circle, so a refusal
    // leaves the earlier points untouched.
    EXPECT_EQ(CPhysicsFixtureFactory::FindFixture(static_cast<unsigned>(f))->m_points.size(), c.polygon ? last : 0)
        << expected;
  }
}

TEST_F(PhysicsBuiltins, WorldCreateMakesOrRescalesTheRoomsWorld) {
  // Only the room lets go of the old world here. The member world still holds it, and it has to be
  // deleted by hand once the new one takes its place.
  room->m_pPhysicsWorldObject = nullptr;
  R("physics_world_create", {0.05});
  auto* made = static_cast<CPhysicsWorld*>(room->m_pPhysicsWorldObject);
  ASSERT_NE(made, nullptr);
  EXPECT_FLOAT_EQ(made->m_scale, 0.05f);
  EXPECT_EQ(made->m_updateSpeed, 60);
  R("physics_world_create", {0.2});
  EXPECT_EQ(room->m_pPhysicsWorldObject, made);
  EXPECT_FLOAT_EQ(made->m_scale, 0.2f);
  delete world;  // the fixture's own, replaced above
  // Hands the new world to the test fixture, so that the member no longer points at the deleted
  // one.
  world = made;
  R("physics_world_create", {0});
  EXPECT_TRUE(Reported("scale"));
  EXPECT_FLOAT_EQ(made->m_scale, 0.2f);
}

// Binding to an object reaches instances of its children too: last belongs to child, yet it gets
// its body from a bind on o. The answer is the fixture index on the last instance bound, 0 for the
// first bind and 1 for the second.
TEST_F(PhysicsBuiltins, BindingCoversTheTargetsInstancesAndAnswersTheLastIndex) {
  const int o = PhysicsObject();
  const int child = PhysicsObject(o);
  Add(o, 10, 10);
  CInstance* last = Add(child, 50, 10);
  const double f = Box(0);
  // Kinematic with density 0 would give a kinematic body. Raising the density to 0.5 before
  // binding makes it dynamic, since the flag counts only at density 0.
  R("physics_fixture_set_kinematic", {f});
  R("physics_fixture_set_density", {f, 0.5});
  EXPECT_EQ(R("physics_fixture_bind", {f, double(o)}), 0);
  EXPECT_EQ(Body(last)->GetType(), b2_dynamicBody);  // density decides first
  EXPECT_EQ(R("physics_fixture_bind_ext", {f, double(o), 4, 0}), 1);
  EXPECT_EQ(R("physics_fixture_bind", {f, double(PhysicsObject())}), -1);  // no instances, no report
  EXPECT_EQ(LastError(), "");
  // An index the body does not have answers 0 without failing, so 0 may mean either no friction or
  // no such fixture.
  EXPECT_EQ(R("physics_get_friction", {5}, last), 0);
  EXPECT_FLOAT_EQ(R("physics_get_friction", {0}, last), 0.2);
  // Three answers are told apart: -1 when the target has no instances, 1 when the fixture was
  // removed, and 0 when the instance is there but index 0 is already gone.
  EXPECT_EQ(R("physics_remove_fixture", {double(PhysicsObject()), 0}), -1);
  EXPECT_EQ(R("physics_remove_fixture", {double(child), 0}), 1);
  EXPECT_EQ(R("physics_remove_fixture", {double(child), 0}), 0);
  R("physics_fixture_delete", {f});
  R("physics_fixture_delete", {f});  // silently
  EXPECT_EQ(LastError(), "");
}

TEST_F(PhysicsBuiltins, OverlapAgainstItselfAndOthers) {
  CInstance* self = Add(PhysicsObject(), 100, 100);
  CInstance* other = Add(PhysicsObject(), 300, 100);
  const double f = Box(1);
  R("physics_fixture_bind", {f, double(self->m_id)});
  R("physics_fixture_bind", {f, double(other->m_id)});
  // Target -1 is the calling instance itself, tested here at its own position.
  EXPECT_EQ(R("physics_test_overlap", {100, 100, 0, -1}, self), 1);
  // The boxes reach 8 pixels each way, so at x 200 self ends at 208 while other starts at 292: a
  // gap of 84 pixels.
  EXPECT_EQ(R("physics_test_overlap", {200, 100, 0, double(other->m_id)}, self), 0);
  // The centres are 5 pixels apart, far less than the half widths, so the boxes overlap at 45
  // degrees as they would unturned.
  EXPECT_EQ(R("physics_test_overlap", {295, 100, 45, double(other->m_id)}, self), 1);
}

// Joint built-ins accept an object index as well as an instance id and find the instance behind
// it. Script angles are in degrees and Box2D's in radians, so limits are checked on both sides of
// the conversion.
TEST_F(PhysicsBuiltins, JointsAreMadeThroughInstanceIdsAndObjects) {
  const int oa = PhysicsObject(), ob = PhysicsObject();
  CInstance* a = Add(oa, 100, 100);
  CInstance* b = Add(ob, 200, 100);
  const double f = Box(1);
  R("physics_fixture_bind", {f, double(a->m_id)});
  R("physics_fixture_bind", {f, double(b->m_id)});
  const double id = R("physics_joint_revolute_create", {double(oa), double(ob), 150, 100, -30, 30, 1, 0, 0, 0, 0});
  ASSERT_GT(id, 0);
  auto* j = static_cast<b2RevoluteJoint*>(CPhysicsJointFactory::FindJoint(unsigned(id))->m_pJoint);
  // 30 degrees is 30 x pi / 180 = 0.5236 radians. The limits are symmetric, so this does not show
  // whether the two are swapped or negated on the way.
  EXPECT_NEAR(j->GetLowerLimit(), -0.5236, 1e-4);
  EXPECT_NEAR(j->GetUpperLimit(), 0.5236, 1e-4);
  // Value 20 reads back the upper limit in degrees, and the set below goes through the same
  // conversion the other way.
  EXPECT_NEAR(R("physics_joint_get_value", {id, 20}), 30, 1e-3);
  R("physics_joint_set_value", {id, 20, 40});
  EXPECT_NEAR(R("physics_joint_get_value", {id, 20}), 40, 1e-3);
  // An object with no instances: the report names the number the script passed, and no joint is
  // made.
  const int empty = PhysicsObject();
  EXPECT_EQ(R("physics_joint_weld_create", {double(empty), double(ob), 0, 0, 0, 0, 0, 0}), -1);
  EXPECT_TRUE(Reported("Unable to find instance: " + std::to_string(empty)));
  const double dist = R("physics_joint_distance_create", {double(a->m_id), double(b->m_id), 100, 100, 200, 100, 0});
  // A gear can only couple revolute or prismatic joints in Box2D, so a distance joint is refused
  // although it exists. The next call fails for another reason: no joint has id 999.
  EXPECT_EQ(R("physics_joint_gear_create", {double(oa), double(ob), id, dist, 1}), -1);
  EXPECT_EQ(R("physics_joint_gear_create", {double(oa), double(ob), id, 999, 1}), -1);
  EXPECT_TRUE(Reported("A joint does not exist"));
  R("physics_joint_delete", {dist});
  R("physics_joint_delete", {dist});  // silently
  EXPECT_EQ(LastError(), "");
}

// Each call must leave a report and change nothing. The checks after the loop look at the state
// the calls aimed at, since a report alone would not prove that the value was kept out.
TEST_F(PhysicsBuiltins, HostileValuesAreRefusedWithAReport) {
  CInstance* a = Add(PhysicsObject(), 100, 100);
  CInstance* b = Add(PhysicsObject(), 200, 100);
  const double f = Box(1);
  R("physics_fixture_bind", {f, double(a->m_id)});
  R("physics_fixture_bind", {f, double(b->m_id)});
  const double ia = a->m_id, ib = b->m_id;
  const double nan = NAN, inf = INFINITY;
  // Some refusals rest on how values relate. Inertia 1 is too small for mass 2 with its centre 10
  // away, as it must exceed mass times distance squared: 200 in pixels, or 2 at scale 0.1. The
  // prismatic limits run from 10 down to -10, the pulley ratio is 0, and one distance joint ties
  // an instance to itself.
  struct Case {
    const char* name;
    std::vector<double> args;
  } cases[] = {
      {"physics_world_create", {-1}},
      {"physics_world_gravity", {nan, 0}},
      {"physics_world_update_speed", {-5}},
      {"physics_world_update_iterations", {1e9}},
      {"physics_fixture_set_density", {f, -1}},
      {"physics_fixture_set_linear_damping", {f, -0.5}},
      {"physics_fixture_set_friction", {f, inf}},
      {"physics_fixture_set_circle_shape", {f, 0}},
      {"physics_fixture_set_box_shape", {f, nan, 4}},
      {"physics_apply_impulse", {0, 0, inf, 0}},
      {"physics_mass_properties", {2, 10, 0, 1}},
      {"physics_set_density", {0, -2}},
      {"physics_test_overlap", {nan, 0, 0, -1}},
      {"physics_joint_prismatic_create", {ia, ib, 150, 100, 1, 0, 10, -10, 1, 0, 0, 0, 0}},
      {"physics_joint_pulley_create", {ia, ib, 100, 0, 200, 0, 0, 0, 0, 0, 0, 0}},
      {"physics_joint_friction_create", {ia, ib, 150, 100, -1, -1, 0}},
      {"physics_joint_distance_create", {ia, ia, 100, 100, 200, 100, 0}},
      {"physics_joint_distance_create", {ia, ib, nan, 100, 200, 100, 0}},
  };
  for (const Case& c : cases) {
    std::vector<RValue> args;
    for (double d : c.args) args.push_back(N(d));
    int id = -1;
    ASSERT_TRUE(Code_Function_Find(c.name, &id));
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    the_functions[id].function(result, a, a, static_cast<int>(args.size()), args.data());
    // Any report will do; the texts are not compared here, so a case refused for the wrong reason
    // would still pass.
    EXPECT_NE(LastError(), "") << c.name;
  }
  // No joint may be left over from the refused joint cases, not even one half set up.
  EXPECT_EQ(world->m_pWorld->GetJointCount(), 0);
  EXPECT_FLOAT_EQ(CPhysicsFixtureFactory::FindFixture(unsigned(f))->m_def.density, 1);
  EXPECT_FLOAT_EQ(world->m_scale, 0.1f);
  EXPECT_EQ(world->m_updateSpeed, 60);
  EXPECT_EQ(world->m_iterations, 10);
  EXPECT_TRUE(std::isfinite(Body(a)->GetLinearVelocity().x));
  // Stepping makes Box2D use the masses, velocities and contacts, so a bad value that slipped in
  // unnoticed has a chance to show here.
  for (int k = 0; k < 5; ++k) world->Update(60, false);  // still alive and stepping
}

}  // namespace
