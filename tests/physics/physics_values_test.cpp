// physics_values_test.cpp -- what a script can hand to Box2D. Every physics
// built-in and phy_ variable that passes a number on to the library is
// called with NaN, both infinities, a negative where it means nothing, 1e30
// and far positions, in a world of resting boxes that then runs 60 steps of
// the frame loop: the value is refused with a report naming the built-in and
// the value, no assertion of the library fires (the sanitizer build keeps
// them on), and every instance keeps a finite x, y and angle. Then the
// values that are fine one by one but not together: shapes far from their
// body's origin, a body's last near fixture removed, rotation given back,
// forces piling up within one step, and objects' physics settings.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/builtins/physics_builtins.h"
#include "engine/builtins/variables_physics.h"
#include "engine/core/function_table.h"
#include "engine/object/event.h"
#include "physics/physics_fixture.h"

using physics_test::PhysicsRoom;

namespace {

// Stand-ins in a row's arguments for what each case makes afresh.
constexpr double kA = -1001, kB = -1002, kG = -1003, kF = -1004, kJ = -1005, kC = -1006, kJ2 = -1007;

// What Arguments must build before a row's call can be made: a polygon fixture to add points to,
// or a joint of the kind whose value is set. Gears needs two joints.
enum class Setup { None, Polygon, Revolute, Prismatic, Distance, Rope, Friction, Gears };

// One argument to spoil: its position in the row's list, and the words the report must hold after
// the built-in's name. The flags choose which bad values are tried and which report is expected.
struct Arg {
  int index;
  const char* what;
  bool negativeMeansNothing = false;
  bool position = false;          // a length or position: also tried far away
  // For example 1e30 degrees is checked, and so reported, as about 1.74533e+28 radians.
  float factor = 1;               // the built-in converts before checking (degrees to radians)
  const char* special = nullptr;  // the report for NaN, infinities and negatives, where not the range's
  bool takes1e30 = false;         // 1e30 lies in the range: taken, without a report
};

// A call that works as it stands, plus the arguments to spoil one at a time. With the others left
// valid, a refusal can be put down to the spoiled one.
struct Row {
  const char* name;
  std::vector<double> args;
  std::vector<Arg> hostile;
  Setup setup = Setup::None;
};

// Anchor, point and position arguments (pixels; the world is at 0.1).
Arg Place(int index, const char* what) { return Arg{index, what, false, true}; }
// The special text replaces the usual report for NaN, infinities and negatives, not for 1e30.
Arg NonNegative(int index, const char* what, const char* special = nullptr) {
  return Arg{index, what, true, false, 1, special};
}
Arg Plain(int index, const char* what) { return Arg{index, what}; }

// physics_joint_set_value has a row for each value it can write, because the same argument is
// named and limited differently by kind of joint. The numbers must lie in the accepted range: they
// are used unchanged whenever another argument is being spoiled.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"physics_world_create", {0.1}, {NonNegative(0, "scale")}},
      {"physics_world_gravity", {0, 10}, {Plain(0, "x"), Plain(1, "y")}},
      {"physics_world_update_speed", {60}, {NonNegative(0, "speed")}},
      {"physics_world_update_iterations", {10}, {NonNegative(0, "iterations")}},
      {"physics_fixture_set_density", {kF, 1}, {NonNegative(1, "density")}},
      {"physics_fixture_set_restitution", {kF, 0.5}, {NonNegative(1, "restitution")}},
      {"physics_fixture_set_friction", {kF, 0.5}, {NonNegative(1, "friction")}},
      {"physics_fixture_set_linear_damping", {kF, 0.5}, {NonNegative(1, "linear damping")}},
      {"physics_fixture_set_angular_damping", {kF, 0.5}, {NonNegative(1, "angular damping")}},
      {"physics_fixture_set_circle_shape", {kF, 8}, {NonNegative(1, "radius")}},
      {"physics_fixture_set_box_shape", {kF, 8, 8}, {NonNegative(1, "half width"), NonNegative(2, "half height")}},
      {"physics_fixture_set_edge_shape", {kF, 0, 0, 16, 0}, {Place(1, "x1"), Place(2, "y1"), Place(3, "x2"), Place(4, "y2")}},
      {"physics_fixture_add_point", {kF, 0, 0}, {Place(1, "x"), Place(2, "y")}, Setup::Polygon},
      {"physics_fixture_bind_ext", {kF, kC, 0, 0}, {Place(2, "x offset"), Place(3, "y offset")}},
      {"physics_apply_force", {180, 282, 0, -10}, {Place(0, "point x"), Place(1, "point y"), Plain(2, "x"), Plain(3, "y")}},
      {"physics_apply_impulse", {180, 282, 0, -1}, {Place(0, "point x"), Place(1, "point y"), Plain(2, "x"), Plain(3, "y")}},
      {"physics_apply_local_force", {0, 0, 0, -10}, {Place(0, "point x"), Place(1, "point y"), Plain(2, "x"), Plain(3, "y")}},
      {"physics_apply_local_impulse", {0, 0, 0, -1}, {Place(0, "point x"), Place(1, "point y"), Plain(2, "x"), Plain(3, "y")}},
      {"physics_apply_torque", {1}, {Plain(0, "torque")}},
      {"physics_apply_angular_impulse", {1}, {Plain(0, "impulse")}},
      {"physics_mass_properties",
       {1, 0, 0, 1},
       {NonNegative(0, "mass"), Place(1, "centre x"), Place(2, "centre y"),
        Arg{3, "inertia", true, false, 1, nullptr, true}}},  // a body's inertia reaches m x L^2 = 1e30
      {"physics_test_overlap", {180, 282, 0, kB}, {Place(0, "x"), Place(1, "y"), Plain(2, "angle")}},
      {"physics_set_friction", {0, 0.5}, {NonNegative(1, "friction")}},
      {"physics_set_density", {0, 2}, {NonNegative(1, "density")}},
      {"physics_set_restitution", {0, 0.5}, {NonNegative(1, "restitution")}},
      {"physics_joint_distance_create",
       {kA, kB, 180, 282, 220, 282, 0},
       {Place(2, "anchor 1 x"), Place(3, "anchor 1 y"), Place(4, "anchor 2 x"), Place(5, "anchor 2 y")}},
      {"physics_joint_rope_create",
       {kA, kB, 180, 282, 220, 282, 50, 0},
       {Place(2, "anchor 1 x"), Place(3, "anchor 1 y"), Place(4, "anchor 2 x"), Place(5, "anchor 2 y"), NonNegative(6, "maximum length")}},
      {"physics_joint_revolute_create",
       {kA, kB, 200, 282, -30, 30, 1, 10, 1, 1, 0},
       {Place(2, "anchor x"), Place(3, "anchor y"), Arg{4, "lower angle (radians)", false, false, kPhysicsDegToRad},
        Arg{5, "upper angle (radians)", false, false, kPhysicsDegToRad}, NonNegative(7, "maximum motor torque"),
        Plain(8, "motor speed")}},
      {"physics_joint_prismatic_create",
       {kA, kB, 200, 282, 1, 0, -10, 10, 1, 10, 1, 1, 0},
       {Place(2, "anchor x"), Place(3, "anchor y"), Plain(4, "axis x"), Plain(5, "axis y"), Place(6, "lower translation"),
        Place(7, "upper translation"), NonNegative(9, "maximum motor force"), Plain(10, "motor speed")}},
      {"physics_joint_pulley_create",
       {kA, kB, 180, 200, 220, 200, 0, 0, 0, 0, 1, 0},
       {Place(2, "ground anchor 1 x"), Place(3, "ground anchor 1 y"), Place(4, "ground anchor 2 x"), Place(5, "ground anchor 2 y"),
        Plain(6, "local anchor 1 x (metres)"), Plain(7, "local anchor 1 y (metres)"), Plain(8, "local anchor 2 x (metres)"),
        Plain(9, "local anchor 2 y (metres)"), NonNegative(10, "ratio")}},
      {"physics_joint_wheel_create",
       {kA, kB, 200, 282, 0, 1, 1, 10, 1, 4, 0.5, 0},
       {Place(2, "anchor x"), Place(3, "anchor y"), Plain(4, "axis x"), Plain(5, "axis y"), NonNegative(7, "maximum motor torque"),
        Plain(8, "motor speed"), NonNegative(9, "frequency"), NonNegative(10, "damping ratio")}},
      {"physics_joint_gear_create", {kA, kB, kJ, kJ2, 1}, {Plain(4, "ratio")}, Setup::Gears},
      {"physics_joint_weld_create",
       {kA, kB, 200, 282, 0, 4, 0.5, 0},
       {Place(2, "anchor x"), Place(3, "anchor y"), Plain(4, "reference angle"), NonNegative(5, "frequency"), NonNegative(6, "damping ratio")}},
      {"physics_joint_friction_create",
       {kA, kB, 200, 282, 10, 10, 0},
       {Place(2, "anchor x"), Place(3, "anchor y"), NonNegative(4, "maximum force"), NonNegative(5, "maximum torque")}},
      {"physics_joint_set_value", {kJ, 7, 1}, {Plain(2, "motor speed")}, Setup::Revolute},
      {"physics_joint_set_value", {kJ, 10, 1}, {NonNegative(2, "maximum motor torque")}, Setup::Revolute},
      {"physics_joint_set_value", {kJ, 19, -10}, {Plain(2, "lower limit")}, Setup::Revolute},
      {"physics_joint_set_value", {kJ, 20, 10}, {Plain(2, "upper limit")}, Setup::Revolute},
      {"physics_joint_set_value", {kJ, 14, 1}, {NonNegative(2, "maximum motor force")}, Setup::Prismatic},
      {"physics_joint_set_value", {kJ, 15, 30}, {NonNegative(2, "length")}, Setup::Distance},
      {"physics_joint_set_value", {kJ, 17, 0.5}, {NonNegative(2, "damping ratio")}, Setup::Distance},
      {"physics_joint_set_value", {kJ, 18, 4}, {NonNegative(2, "frequency")}, Setup::Distance},
      {"physics_joint_set_value", {kJ, 22, 50}, {NonNegative(2, "maximum length")}, Setup::Rope},
      {"physics_joint_set_value",
       {kJ, 23, 1},
       {NonNegative(2, "maximum torque", "b2IsValid(torque) && torque >= 0.0f")},
       Setup::Friction},
      {"physics_joint_set_value",
       {kJ, 24, 1},
       {NonNegative(2, "maximum force", "b2IsValid(force) && force >= 0.0f")},
       Setup::Friction},
  };
  return rows;
}

using Setter = bool (*)(CInstance*, int, RValue*);
// The setters are called directly, so the name serves just to match the report, which must start
// with it.
struct VariableRow {
  const char* name;
  Setter set;
  bool negativeMeansNothing;
  bool position;
};
const VariableRow kVariables[] = {
    {"phy_rotation", SV_PhysicsAngle, false, false},
    {"phy_position_x", SV_PhysicsX, false, true},
    {"phy_position_y", SV_PhysicsY, false, true},
    {"phy_angular_velocity", SV_PhysicsAngularVelocity, false, false},
    {"phy_linear_velocity_x", SV_PhysicsLinearVelocityX, false, false},
    {"phy_linear_velocity_y", SV_PhysicsLinearVelocityY, false, false},
    {"phy_speed_x", SV_PhysicsSpeedX, false, false},
    {"phy_speed_y", SV_PhysicsSpeedY, false, false},
    {"phy_linear_damping", SV_PhysicsLinearDamping, true, false},
    {"phy_angular_damping", SV_PhysicsAngularDamping, true, false},
};

// Prints with %g from a float, as the reports do, so that the two can be compared as text: 1e30
// gives 1e+30 in both.
std::string Text(float v) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", double(v));
  return text;
}

// A ground, two boxes standing on it and a spare instance without a body. The instances are made
// once per test and reused by every case; Fresh replaces the world and puts them back.
struct PhysicsValues : PhysicsRoom {
  void SetUp() override {
    PhysicsRoom::SetUp();
    // Call finds built-ins by name in the function table, so this has to run before the first
    // Call.
    InitPhysicsFunctions();
    box = PhysicsObject();
    ground = PhysicsObject();
    // With these events recorded, the steps that follow each bad value also go through collision
    // dispatch, not just through the solver.
    Record(box, EVENT_COLLISION, ground);
    Record(box, EVENT_COLLISION, box);
    Record(ground, EVENT_COLLISION, box);
    g = Add(ground, 200, 300);
    a = Add(box, 180, 282);
    b = Add(box, 220, 282);
    c = Add(box, 300, 200);
  }

  // A new world (scale 0.1, gravity down) in which the ground and two boxes
  // resting on it have their bodies; c has none yet.
  void Fresh() {
    // The old world goes first because it takes the bodies of the reused instances with it; they
    // can then be bound again in the new one.
    delete world;  // the instances' bodies and joints go with it
    world = new CPhysicsWorld(0.1f, 60);
    world->SetGravity(0, 10);
    room->m_pPhysicsWorldObject = world;
    // The ground's half height is 10, so its top is at 300 - 10 = 290, and a box of half height 8
    // at 282 touches it exactly.
    const float places[4][2] = {{200, 300}, {180, 282}, {220, 282}, {300, 200}};
    CInstance* all[4] = {g, a, b, c};
    for (int k = 0; k < 4; ++k) {
      // Positions and angles are restored before the bodies are bound, since a body is placed from
      // its instance and the last case may have moved it.
      all[k]->m_x = places[k][0];
      all[k]->m_y = places[k][1];
      all[k]->SetImageAngle(0);
    }
    BindBox(g, 0, 100, 10);
    BindBox(a, 1);
    BindBox(b, 1);
    object_test::g_ran.clear();
    // Taking the report discards it, so a case cannot pass or fail on the words of the one before.
    LastError();
  }
  double Id(CInstance* i) const { return double(i->m_id); }
  // Runs a built-in the way a script would, with box a as both self and other, so calls such as
  // physics_apply_force act on that box. The result starts undefined, and -12345 stands for an
  // answer that was not a number.
  double Call(const char* name, const std::vector<double>& values) {
    std::vector<RValue> args;
    for (double v : values) args.push_back(PhysicsRoom::N(v));
    int id = -1;
    // A misspelt name fails the test here, and the id stays -1, so the table is not indexed with
    // it.
    EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    if (id >= 0) the_functions[id].function(result, a, a, static_cast<int>(args.size()), args.data());
    return result.kind == VALUE_REAL ? result.val : -12345;
  }
  // The stand-ins of a row made for this case.
  std::vector<double> Arguments(const Row& row) {
    double fixture = Call("physics_fixture_create", {});
    Call("physics_fixture_set_box_shape", {fixture, 8, 8});
    Call("physics_fixture_set_density", {fixture, 1});
    // Changes the box into a polygon without points, which is what physics_fixture_add_point needs
    // to work on.
    if (row.setup == Setup::Polygon) Call("physics_fixture_set_polygon_shape", {fixture});
    double joint = -1, second = -1;
    switch (row.setup) {
      case Setup::Revolute:
        joint = Call("physics_joint_revolute_create", {Id(a), Id(b), 200, 282, -30, 30, 1, 10, 1, 1, 0});
        break;
      case Setup::Prismatic:
        joint = Call("physics_joint_prismatic_create", {Id(a), Id(b), 200, 282, 1, 0, -10, 10, 1, 10, 1, 1, 0});
        break;
      case Setup::Distance:
        joint = Call("physics_joint_distance_create", {Id(a), Id(b), 180, 282, 220, 282, 0});
        break;
      case Setup::Rope: joint = Call("physics_joint_rope_create", {Id(a), Id(b), 180, 282, 220, 282, 50, 0}); break;
      case Setup::Friction: joint = Call("physics_joint_friction_create", {Id(a), Id(b), 200, 282, 10, 10, 0}); break;
      case Setup::Gears:
        // A gear wants two joints whose second bodies are the ones it couples, so both revolutes
        // start from the ground and end on a and b.
        joint = Call("physics_joint_revolute_create", {Id(g), Id(a), 180, 282, 0, 0, 0, 0, 0, 0, 0});
        second = Call("physics_joint_revolute_create", {Id(g), Id(b), 220, 282, 0, 0, 0, 0, 0, 0, 0});
        break;
      default: break;
    }
    // Besides checking the set-up, this takes any report, so the next one read belongs to the call
    // under test.
    EXPECT_EQ(LastError(), "") << row.name;  // the case's own set-up went through
    std::vector<double> out = row.args;
    for (double& v : out) {
      if (v == kA) v = Id(a);
      else if (v == kB) v = Id(b);
      else if (v == kG) v = Id(g);
      else if (v == kC) v = Id(c);
      else if (v == kF) v = fixture;
      else if (v == kJ) v = joint;
      else if (v == kJ2) v = second;
    }
    return out;
  }
  // 60 steps of the frame loop; the first instance whose x, y or angle is
  // not a number, or null.
  CInstance* StepAndFindNaN() {
    for (int k = 0; k < 60; ++k) DoAStep();
    for (CInstance* i : {g, a, b, c})
      if (!std::isfinite(i->m_x) || !std::isfinite(i->m_y) || !std::isfinite(i->m_imageAngle)) return i;
    return nullptr;
  }
  // Beyond NaN and the infinities come values that are finite but out of range. The far position
  // is added just for lengths and places, since 1e7 can be a fair number for other arguments.
  std::vector<double> Hostile(bool negative, bool position) const {
    std::vector<double> v = {NAN, INFINITY, -INFINITY, 1e30};
    if (negative) v.push_back(-1);
    if (position) v.push_back(1e7);  // a million metres away
    return v;
  }

  int box = 0, ground = 0;
  CInstance *g = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
};

// Each bad value gets a new world, one call, a check of the report, and 60 steps to show that
// nothing slipped through to the bodies.
TEST_F(PhysicsValues, EveryNumberPassedToTheLibraryIsRefusedWithItsReportAndNothingBecomesNaN) {
  int cases = 0;
  for (const Row& row : Rows()) {
    for (const Arg& arg : row.hostile) {
      for (double value : Hostile(arg.negativeMeansNothing, arg.position)) {
        Fresh();
        std::vector<double> args = Arguments(row);
        args[size_t(arg.index)] = value;
        const std::string label = std::string(row.name) + " argument " + std::to_string(arg.index) + " = " +
                                  Text(float(value));
        Call(row.name, args);
        // The special text is a library condition that 1e30 satisfies, being finite and not
        // negative, so that value is still expected to get the ordinary range report.
        const bool special = arg.special && (!std::isfinite(value) || value < 0);
        std::string want = std::string(row.name) + ": " + (special ? arg.special : arg.what);
        if (!special) want += " " + Text(float(value) * arg.factor);
        // Read before any step runs, so that it holds what this call reported.
        const std::string report = LastError();
        if (arg.takes1e30 && value == 1e30) {
          EXPECT_EQ(report, "") << label;
        } else {
          EXPECT_NE(report.find(want), std::string::npos) << label << "\n  reported: " << report;
        }
        // A refused fixture value leaves the definition usable: bound, it
        // steps with the rest.
        if (std::string(row.name).rfind("physics_fixture_set_", 0) == 0 || row.setup == Setup::Polygon)
          Call("physics_fixture_bind", {args[0], Id(c)});
        CInstance* bad = StepAndFindNaN();
        // The message is built when the check fails, that is when bad is not null; the condition
        // inside keeps the expression valid for both outcomes.
        EXPECT_EQ(bad, nullptr) << label << ": instance " << (bad ? bad->m_id : 0);
        ++cases;
      }
    }
  }
  // The same for variables, set on box a while it rests on the ground. The setter must answer
  // false as well as report, so a refusal can be told from a value that was taken.
  for (const VariableRow& row : kVariables) {
    for (double value : Hostile(row.negativeMeansNothing, row.position)) {
      Fresh();
      RValue v = PhysicsRoom::N(value);
      EXPECT_FALSE(row.set(a, 0, &v)) << row.name << " = " << value;
      const std::string report = LastError();
      EXPECT_NE(report.find(std::string(row.name) + ": value " + Text(float(value))), std::string::npos)
          << row.name << " = " << value << "\n  reported: " << report;
      EXPECT_EQ(StepAndFindNaN(), nullptr) << row.name << " = " << value;
      ++cases;
    }
  }
  // Guards against the loops passing because a table was emptied or the list of bad values cut
  // short.
  EXPECT_GT(cases, 400);
}

// A 16 x 16 square of points centred at (x, 0) pixels, clockwise on screen.
double Square(PhysicsValues* t, double x, double density) {
  // Answers the fixture's id and leaves the binding to the caller. The points are offsets from the
  // body's origin, so a large x puts the shape far from the origin without moving the body itself.
  const double f = t->Call("physics_fixture_create", {});
  t->Call("physics_fixture_set_polygon_shape", {f});
  for (const auto& p : {std::pair<double, double>{-8, -8}, {8, -8}, {8, 8}, {-8, 8}})
    t->Call("physics_fixture_add_point", {f, x + p.first, p.second});
  t->Call("physics_fixture_set_density", {f, density});
  return f;
}

// Every argument here passes its own range check, so the refusals must come from checks on the
// values taken together: shape with body, position with offset, or one force with those before it.
TEST_F(PhysicsValues, ValuesFineAloneButNotTogetherAreRefused) {
  const std::string body = "the body of " + std::string(Object_Data(box)->GetName());
  // act makes the calls and checks their answers, and must leave its report untaken, because the
  // loop below looks for the text in it afterwards.
  struct Case {
    const char* what;
    std::function<void(PhysicsValues*)> act;
    std::string report;
  } cases[] = {
      {"a square at 25,000 px from its dynamic body's origin",
       [](PhysicsValues* t) { EXPECT_EQ(t->Call("physics_fixture_bind", {Square(t, 25000, 1), t->Id(t->c)}), -1); },
       "physics_fixture_bind: " + body + " would lose its rotational inertia to rounding"},
      {"the near square removed from a body with a far one",
       [](PhysicsValues* t) {
         // Why the far square is taken here: each weighs 2.56 kg, and with both the centre lies
         // midway, 1250 m from each. About that centre the inertia is 5.12 x 1250 squared, or 8e6,
         // which a float holds well. With the far one alone, about 1.6e7 is subtracted from about
         // 1.6e7 to leave some 1.09, while floats of that size are 1 apart.
         t->Call("physics_fixture_bind", {Square(t, 0, 1), t->Id(t->c)});
         EXPECT_EQ(t->Call("physics_fixture_bind", {Square(t, 25000, 1), t->Id(t->c)}), 1);
         EXPECT_EQ(t->Call("physics_remove_fixture", {t->Id(t->c), 0}), 0);
         EXPECT_EQ(t->Body(t->c)->GetFixtureList()->GetNext() != nullptr, true);  // both kept
       },
       "physics_remove_fixture: " + body + " would lose"},
      {"rotation given back to a body left with a far square",
       [](PhysicsValues* t) {
         // The order is the point: rotation is fixed while the body still has its near square, the
         // far one is added, and the near one can then go. Turning rotation back on would need the
         // inertia that rounding loses, so it is refused and the body stays fixed.
         t->Call("physics_fixture_bind", {Square(t, 0, 1), t->Id(t->c)});
         RValue on = PhysicsRoom::N(1), off = PhysicsRoom::N(0);
         EXPECT_TRUE(SV_PhysicsFixedRotation(t->c, 0, &on));
         t->Call("physics_fixture_bind", {Square(t, 25000, 1), t->Id(t->c)});
         EXPECT_TRUE(t->c->m_pPhysicsObject->RemoveFixture(0));  // no inertia to lose while fixed
         EXPECT_FALSE(SV_PhysicsFixedRotation(t->c, 0, &off));
         EXPECT_TRUE(t->Body(t->c)->IsFixedRotation());
       },
       "phy_fixed_rotation: " + body + " would lose"},
      {"mass properties centred 25,000 px away",
       // An inertia 6.25 above the centre's: a millionth of it.
       [](PhysicsValues* t) { t->Call("physics_mass_properties", {1, 25000, 0, 2500.0 * 2500.0 + 6.25}); },
       "physics_mass_properties: " + body + " would lose"},
      {"mass properties whose inertia is below the centre's",
       [](PhysicsValues* t) { t->Call("physics_mass_properties", {2, 10, 0, 1}); },
       "physics_mass_properties: the inertia 1 must be above the mass times the squared distance of its centre"},
      {"a box of no size",
       [](PhysicsValues* t) {
         // 1e-30 is finite and not negative, so it passes as a half width; it is the size of the
         // resulting box that is refused. The circle in the next case is the same.
         const double f = t->Call("physics_fixture_create", {});
         t->Call("physics_fixture_set_box_shape", {f, 1e-30, 8});
       },
       "physics_fixture_set_box_shape: half extents 1e-30 and 8 give a box too small for the library"},
      {"a circle of no size",
       [](PhysicsValues* t) {
         const double f = t->Call("physics_fixture_create", {});
         t->Call("physics_fixture_set_circle_shape", {f, 1e-30});
       },
       "physics_fixture_set_circle_shape: the radius 1e-30 gives a circle too small for the library"},
      {"an edge of no length",
       [](PhysicsValues* t) {
         // Both ends are the same point, so each coordinate is in range but the edge has no length
         // and no direction.
         const double f = t->Call("physics_fixture_create", {});
         t->Call("physics_fixture_set_edge_shape", {f, 5, 5, 5, 5});
       },
       "physics_fixture_set_edge_shape: an edge from (5, 5) to (5, 5) is too short for the library"},
      {"an instance a billion pixels away",
       [](PhysicsValues* t) {
         // The position is written straight to the instance, where no check applies, so binding is
         // the first place that can refuse it. It is put back to 300 so that the steps afterwards
         // run from an ordinary place.
         t->c->m_x = 1e9f;
         EXPECT_EQ(t->Call("physics_fixture_bind", {Square(t, 0, 1), t->Id(t->c)}), -1);
         t->c->m_x = 300;
       },
       "physics_fixture_bind: instance x 1e+09 is not a number from -1e+06 to 1e+06"},
      {"an instance and an offset each in reach but not together",
       [](PhysicsValues* t) {
         // 990,000 and -990,000 are each within the limit of 1e6, but they differ by 1,980,000,
         // which is not.
         t->c->m_x = 990000;
         EXPECT_EQ(t->Call("physics_fixture_bind_ext", {Square(t, 0, 1), t->Id(t->c), -990000, 0}), -1);
         t->c->m_x = 300;
       },
       "The position of " + std::string(Object_Data(box)->GetName()) + " cannot be given a physics body"},
      {"a body far lighter than any the forces can move sensibly",
       [](PhysicsValues* t) {
         // The box is 1.6 m square, 2.56 square metres, so this density gives a mass of 2.56e-12,
         // under the limit of 1e-09 although the density itself is accepted.
         const double f = t->Call("physics_fixture_create", {});
         t->Call("physics_fixture_set_box_shape", {f, 8, 8});
         t->Call("physics_fixture_set_density", {f, 1e-12});
         EXPECT_EQ(t->Call("physics_fixture_bind", {f, t->Id(t->c)}), -1);
       },
       "physics_fixture_bind: " + body + " would have a mass below 1e-09"},
      {"forces piling up within one step",
       [](PhysicsValues* t) {
         // Each pushes 99,000 metres from the centre: a torque of 1e17.
         int taken = 0;
         // LastError takes the report it reads, so the loop ends on the first refusal and uses up
         // its text. The bound of 2000 ends it if no refusal comes.
         while (taken < 2000 && t->LastError().empty()) {
           t->Call("physics_apply_force", {180 + 990000, 282, 0, 1e12});
           ++taken;
         }
         // Each push adds 99,000 x 1e12 = 9.9e16 of torque, so the limit of 1e20 is reached after
         // about 1010 pushes. No step runs in between, which lets them add up.
         EXPECT_GT(taken, 900);
         EXPECT_LT(taken, 1100);
         // One more push over the limit brings the report back for the check after act.
         t->Call("physics_apply_force", {180 + 990000, 282, 0, 1e12});
       },
       "physics_apply_force: " + body + " has been given more than 1e+20 in forces or torques this step"},
  };
  for (const Case& c : cases) {
    Fresh();
    c.act(this);
    const std::string report = LastError();
    EXPECT_NE(report.find(c.report), std::string::npos) << c.what << "\n  reported: " << report;
    CInstance* bad = StepAndFindNaN();
    EXPECT_EQ(bad, nullptr) << c.what;
  }
  // The same square near its body's origin binds, and falls onto the ground
  // in the frame loop's steps.
  Fresh();
  // The contrast to the refusals. From 250 the square has 32 pixels, or 3.2 m, to fall to rest at
  // 282; under a gravity of 10 that takes about 0.8 s, inside the 60 steps. At x 260 it is over
  // the ground and clear of box b.
  c->m_x = 260;  // a little above the ground
  c->m_y = 250;
  EXPECT_EQ(Call("physics_fixture_bind", {Square(this, 0, 1), Id(c)}), 0);
  EXPECT_EQ(StepAndFindNaN(), nullptr);
  EXPECT_NEAR(c->m_y, 282, 0.5);
  EXPECT_EQ(LastError(), "");
}

// Objects' physics settings come from the data file: an instance of an
// object whose settings the library cannot take gets no body, with a report
// naming the object and the value, and the frame loop goes on.
TEST_F(PhysicsValues, ObjectSettingsOutOfRangeLeaveTheInstanceWithoutABody) {
  // Both arrays are static so that the lambdas below, which capture nothing, can name them. The
  // far one is the same square moved 25,000 pixels to the right.
  static ObjectPhysicsPoint square[4] = {{-8, -8}, {8, -8}, {8, 8}, {-8, 8}};
  static ObjectPhysicsPoint far[4] = {{24992, -8}, {25008, -8}, {25008, 8}, {24992, 8}};
  // spoil changes one setting of an object that has already produced a body, and report is the
  // part of the message that follows from that one change.
  struct Case {
    const char* what;
    std::function<void(CObjectZU*)> spoil;
    const char* report;
  } cases[] = {
      {"friction", [](CObjectZU* o) { o->m_physicsFriction = -1; }, "friction -1 is not a number from 0 to 1000"},
      {"density", [](CObjectZU* o) { o->m_physicsDensity = NAN; }, "density nan is not a number"},
      {"restitution", [](CObjectZU* o) { o->m_physicsRestitution = INFINITY; }, "restitution inf is not a number"},
      {"linear damping", [](CObjectZU* o) { o->m_physicsLinearDamping = -1; }, "linear damping -1 is not"},
      {"angular damping", [](CObjectZU* o) { o->m_physicsAngularDamping = 1e30f; }, "angular damping 1e+30 is not"},
      {"far points", [](CObjectZU* o) { std::memcpy(o->m_pPhysicsPoints, far, sizeof far); }, "would lose"},
      {"points beyond the world", [](CObjectZU* o) { o->m_pPhysicsPoints[2].x = 1e30f; }, "shape point x 1e+30"},
  };
  for (const Case& c : cases) {
    Fresh();
    // A new object for each case, since spoil leaves the one it is given unusable for the next.
    const int o = PhysicsObject();
    CObjectZU* obj = Object_Data(o);
    obj->m_spriteIndex = 0;
    obj->m_physicsShape = 1;
    obj->m_physicsDensity = 1;
    obj->m_physicsFriction = 0.2f;
    obj->m_physicsAwake = true;
    // The object gets its own copy of the points because some cases write into them; the static
    // square must stay as it is for the cases after.
    obj->m_pPhysicsPoints = static_cast<ObjectPhysicsPoint*>(MEM_ALLOC(sizeof square));
    std::memcpy(obj->m_pPhysicsPoints, square, sizeof square);
    obj->m_physicsPointCount = 4;
    // Made before the setting is spoiled. It shows that these settings do give a body, so the
    // missing body further down is due to the spoiled value.
    CInstance* good = Add(o, 140, 200);  // the settings as they were make a body
    ASSERT_NE(good->m_pPhysicsObject, nullptr) << c.what;
    c.spoil(obj);
    // Adding the instance is what tries to make the body from the object's settings, so the
    // refusal is reported during this call and is read straight after it.
    CInstance* i = Add(o, 260, 200);
    const std::string report = LastError();
    EXPECT_EQ(i->m_pPhysicsObject, nullptr) << c.what;
    EXPECT_NE(report.find(std::string("The physics settings of object ") + obj->GetName() + ": "), std::string::npos)
        << c.what << "\n  reported: " << report;
    EXPECT_NE(report.find(c.report), std::string::npos) << c.what << "\n  reported: " << report;
    EXPECT_EQ(StepAndFindNaN(), nullptr) << c.what;
    // The earlier instance shares the spoiled object but keeps its body. Having dropped below its
    // starting y of 200, it shows that the world went on stepping after the refusal.
    EXPECT_TRUE(std::isfinite(good->m_y) && good->m_y > 200) << c.what;  // it fell
  }
}

}  // namespace
