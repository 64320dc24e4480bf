// physics_builtins.cpp -- the physics built-in functions over the room's
// world: world settings, fixture definitions and binding, forces and fixture
// values of the calling instance's body, and joints between two instances.
// Errors are non-fatal reports; the result stays as it was preset.
#include "engine/builtins/physics_builtins.h"

#include <cstdio>

#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/game_format.h"
#include "engine/core/result_setters.h"
#include "engine/core/target_ids.h"
#include "engine/core/timing.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/with_obj_iterator.h"
#include "engine/physics/physics_world.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"


namespace {

// Texts shared by the built-ins below, so that the same failure reads the same wherever one of
// these is used.
constexpr const char* kNoRoom = "No room is available to create a physics world for";
constexpr const char* kNoWorld = "The current room does not have a physics world representation";
constexpr const char* kNoFixture = "The physics fixture does not exist";
constexpr const char* kNoBody = "The instance does not have an associated physics representation";
constexpr const char* kNoJoint = "A joint does not exist";
constexpr const char* kBindNoWorld = "Cannot bind a fixture if no physics world exists for the current room";

// Returns void so that a built-in, itself void, can report and leave in one statement with return
// Report(...).
void Report(const char* text) { Error_Show_Action(text, false); }

// The null return has already been reported, so callers just leave and must not report again.
CPhysicsWorld* WorldOrReport() {
  CPhysicsWorld* w = Physics_CurrentWorld();
  if (!w) Report(kNoWorld);
  return w;
}

// The room is looked at first so that a missing room gets its own text and only one report goes
// out. After true, the callers use Physics_CurrentWorld() without another null test.
bool RoomAndWorld() {
  if (!Run_Room) {
    Report(kNoRoom);
    return false;
  }
  return WorldOrReport() != nullptr;
}


// The fixture id is argument 0 in the built-ins that call this, so their own values start at
// argument 1.
CPhysicsFixture* FixtureOrReport(RValue* args) {
  CPhysicsFixture* f = CPhysicsFixtureFactory::FindFixture(QXGetUint32(args, 0));
  if (!f) Report(kNoFixture);
  return f;
}

CPhysicsObject* BodyOrReport(CInstance* self) {
  CPhysicsObject* o = Physics_Object(self);
  if (!o) Report(kNoBody);
  return o;
}

// The timer's rate is cut to a whole number, so 59.94 gives 59. In the other mode the speed is the
// room's own, or 0 with no room.
int SpeedOfRoom() {
  if (g_isVireo) return static_cast<int>(g_GameTimer.GetFPS());
  return Run_Room ? Run_Room->m_speed : 0;
}

}  // namespace

// Resolves an id to a single instance. The two relative targets are tested first, then the object
// index range, and what is left is taken as an instance id. An object index gives only the first
// instance in its recursive list, and null when that list is empty. Whether the instance is live
// is not tested here.
CInstance* Object_GetInstance(int id, CInstance* self, CInstance* other) {
  if (id == TARGET_SELF) return self;
  if (id == TARGET_OTHER) return other;
  if (id >= 0 && id < OBJECT_INDEX_LIMIT) {
    CObjectZU* o = Object_Data(id);
    if (!o || !o->m_Instances_Recursive.m_pFirst) return nullptr;
    return o->m_Instances_Recursive.m_pFirst->m_pObj;
  }
  return Instance_Find(id);
}

namespace {

// ---- world

void F_PhysicsWorldCreate(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float scale = QXGetFloat(args, 0);
  if (!Run_Room) return Report(kNoRoom);
  // The scale is checked before it is stored because later calls both multiply and divide by it:
  // pixels times scale give metres, and a metre limit divided by scale gives the limit in pixels.
  if (!Physics_CheckRange("physics_world_create", "scale", scale, kPhysicsMinScale, kPhysicsMaxScale)) return;
  const int speed = SpeedOfRoom();
  // A second call does not build a new world but retunes the one in place, so bodies and joints
  // survive. As pixels are metres divided by scale, a body at 10 metres goes from pixel 100 at
  // scale 0.1 to pixel 200 at scale 0.05.
  if (auto* w = static_cast<CPhysicsWorld*>(Run_Room->m_pPhysicsWorldObject)) {
    w->m_scale = scale;  // bodies keep their metre positions
    w->m_updateSpeed = speed;
    return;
  }
  Run_Room->m_pPhysicsWorldObject = new CPhysicsWorld(scale, speed);
}

void F_PhysicsWorldGravity(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  constexpr const char* kName = "physics_world_gravity";
  // The tests run left to right and stop at the first failure, so a bad call gives one report and
  // leaves gravity unchanged. Unlike positions, the components are passed on without the pixel
  // scale.
  if (!RoomAndWorld() || !Physics_CheckRange(kName, "x", x, -kPhysicsMaxSpeed, kPhysicsMaxSpeed) ||
      !Physics_CheckRange(kName, "y", y, -kPhysicsMaxSpeed, kPhysicsMaxSpeed))
    return;
  Physics_CurrentWorld()->SetGravity(x, y);
}

void F_PhysicsWorldUpdateSpeed(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The value is read as a real for the range check, so that a number too large for an int is seen
  // as it is. The integer read comes only after the check has passed.
  const float asked = static_cast<float>(QXGetReal(args, 0));
  if (!RoomAndWorld()) return;
  // The step is cut at a fixed number of library steps, so any count will do.
  if (!Physics_CheckRange("physics_world_update_speed", "speed", asked, 0, float(INT32_MAX))) return;
  Physics_CurrentWorld()->m_updateSpeed = QXGetInt32(args, 0);
}

void F_PhysicsWorldUpdateIterations(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // Checked as a real before the integer read, as in physics_world_update_speed.
  const float asked = static_cast<float>(QXGetReal(args, 0));
  if (!RoomAndWorld()) return;
  // Each library step runs this many passes: a huge count would stall it.
  if (!Physics_CheckRange("physics_world_update_iterations", "iterations", asked, 0, 1000)) return;
  Physics_CurrentWorld()->m_iterations = QXGetInt32(args, 0);
}

void F_PhysicsWorldDrawDebug(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const uint32_t flags = QXGetUint32(args, 0);
  if (CPhysicsWorld* w = WorldOrReport()) w->DebugRender(flags);
}

void F_PhysicsPauseEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const bool paused = QXGetBool(args, 0);
  CPhysicsWorld* w = Physics_CurrentWorld();
  // Has its own text with the built-in's name, so it calls Physics_CurrentWorld directly instead
  // of WorldOrReport.
  if (!w) return Report("physics_pause_enable() The current room does not have a physics world representation");
  w->m_paused = paused;
}

// ---- fixture definitions

void F_PhysicsFixtureCreate(RValue& result, CInstance*, CInstance*, int, RValue*) {
  // The id returned is the handle a script passes as argument 0 to the other fixture built-ins.
  SetNumber(result, CPhysicsFixtureFactory::CreateFixture()->m_id);
}

// A one-way switch: it takes no value, and no built-in here turns the flag off again for a
// fixture.
void F_PhysicsFixtureSetKinematic(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPhysicsFixture* f = FixtureOrReport(args)) f->m_kinematic = true;
}

void F_PhysicsFixtureSetAwake(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const bool awake = QXGetBool(args, 1);
  if (CPhysicsFixture* f = FixtureOrReport(args)) f->m_awake = awake;
}

// One float of a fixture definition or of a body's fixture: its built-in,
// what it is and the range the library takes (from 0).
struct FixtureValue {
  // Passed to Physics_CheckRange along with what, to identify the built-in and the value being
  // checked.
  const char* name;
  const char* what;
  float high;
  // Returns the address of the float to write. A function is used because some values lie in the
  // library definition m_def and others in the fixture itself, and one setter has to reach both.
  float* (*field)(CPhysicsFixture*);
};
float* Density(CPhysicsFixture* f) { return &f->m_def.density; }
float* Restitution(CPhysicsFixture* f) { return &f->m_def.restitution; }
float* Friction(CPhysicsFixture* f) { return &f->m_def.friction; }
float* LinearDamping(CPhysicsFixture* f) { return &f->m_linearDamping; }
float* AngularDamping(CPhysicsFixture* f) { return &f->m_angularDamping; }
// These constants are template arguments by reference, so each one gives a separate function with
// the plain signature a table row needs. A row has no room for extra data, which is why the
// descriptor is bound at compile time. To add a value, write an accessor, a constant and a row.
constexpr FixtureValue kSetDensity{"physics_fixture_set_density", "density", kPhysicsMaxDensity, Density};
constexpr FixtureValue kSetRestitution{"physics_fixture_set_restitution", "restitution", kPhysicsMaxCoefficient,
                                       Restitution};
constexpr FixtureValue kSetFriction{"physics_fixture_set_friction", "friction", kPhysicsMaxCoefficient, Friction};
constexpr FixtureValue kSetLinearDamping{"physics_fixture_set_linear_damping", "linear damping", kPhysicsMaxDamping,
                                         LinearDamping};
constexpr FixtureValue kSetAngularDamping{"physics_fixture_set_angular_damping", "angular damping",
                                          kPhysicsMaxDamping, AngularDamping};

// One setter for all the float values of a definition. The fixture is looked up before the range
// is checked, so an unknown id gives one report, and the float is written only when both tests
// pass.
template <const FixtureValue& Value>
void F_PhysicsFixtureSetValue(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float v = QXGetFloat(args, 1);
  CPhysicsFixture* f = FixtureOrReport(args);
  if (!f || !Physics_CheckRange(Value.name, Value.what, v, 0, Value.high)) return;
  *Value.field(f) = v;
}

void F_PhysicsFixtureSetCollisionGroup(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int group = QXGetInt32(args, 1);
  // The filter's group is 16 bits wide, so groups from -32768 to 32767 come through the cast
  // unchanged. The rest of the filter is left alone.
  if (CPhysicsFixture* f = FixtureOrReport(args)) f->m_def.filter.groupIndex = static_cast<int16_t>(group);
}

void F_PhysicsFixtureSetSensor(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const bool sensor = QXGetBool(args, 1);
  if (CPhysicsFixture* f = FixtureOrReport(args)) f->m_def.isSensor = sensor;
}

// The radius comes in pixels and is stored in metres: at scale 0.1 a radius of 50 becomes 5.
void F_PhysicsFixtureSetCircleShape(RValue&, CInstance*, CInstance*, int, RValue* args) {
  constexpr const char* kName = "physics_fixture_set_circle_shape";
  const float r = QXGetFloat(args, 1);
  CPhysicsFixture* f = FixtureOrReport(args);
  // The world is looked up only when the fixture exists, so a bad id gives one report. A null w
  // then stands for either failure, and the shape and point built-ins below share this pattern.
  CPhysicsWorld* w = f ? WorldOrReport() : nullptr;
  // The limit is in metres, so it is divided by the scale to compare with a radius in pixels. A
  // limit of 1000 metres at scale 0.1 would allow 10000 pixels.
  if (!w || !Physics_CheckRange(kName, "radius", r, 0, kPhysicsMaxLength / w->m_scale)) return;
  if (!f->SetCircleShape(r * w->m_scale))
    Physics_Refuse(kName, "the radius %g gives a circle too small for the library", double(r));
}

// The sizes are half extents: at scale 0.1, a half width of 16 pixels is stored as 1.6 metres and
// gives a box 32 pixels wide.
void F_PhysicsFixtureSetBoxShape(RValue&, CInstance*, CInstance*, int, RValue* args) {
  constexpr const char* kName = "physics_fixture_set_box_shape";
  const float hw = QXGetFloat(args, 1), hh = QXGetFloat(args, 2);
  CPhysicsFixture* f = FixtureOrReport(args);
  CPhysicsWorld* w = f ? WorldOrReport() : nullptr;
  if (!w || !Physics_CheckRange(kName, "half width", hw, 0, kPhysicsMaxLength / w->m_scale) ||
      !Physics_CheckRange(kName, "half height", hh, 0, kPhysicsMaxLength / w->m_scale))
    return;
  // A size may pass the range check and still be refused by the library as too small, which is why
  // the setter's return value is tested as well.
  if (!f->SetBoxShape(hw * w->m_scale, hh * w->m_scale))
    Physics_Refuse(kName, "half extents %g and %g give a box too small for the library", double(hw), double(hh));
}

void F_PhysicsFixtureSetEdgeShape(RValue&, CInstance*, CInstance*, int, RValue* args) {
  constexpr const char* kName = "physics_fixture_set_edge_shape";
  const float x1 = QXGetFloat(args, 1), y1 = QXGetFloat(args, 2), x2 = QXGetFloat(args, 3), y2 = QXGetFloat(args, 4);
  CPhysicsFixture* f = FixtureOrReport(args);
  CPhysicsWorld* w = f ? WorldOrReport() : nullptr;
  if (!w) return;
  const float s = w->m_scale;
  // Coordinates may have either sign, unlike a radius or half width, so they go through
  // Physics_CheckLength, which is given the pixel value and the scale together.
  if (!Physics_CheckLength(kName, "x1", x1, s) || !Physics_CheckLength(kName, "y1", y1, s) ||
      !Physics_CheckLength(kName, "x2", x2, s) || !Physics_CheckLength(kName, "y2", y2, s))
    return;
  if (!f->SetEdgeShape(x1 * s, y1 * s, x2 * s, y2 * s))
    Physics_Refuse(kName, "an edge from (%g, %g) to (%g, %g) is too short for the library", double(x1), double(y1),
                   double(x2), double(y2));
}

// Chooses the shape only. The corners follow in separate physics_fixture_add_point calls, so a
// script must make this call before those.
void F_PhysicsFixtureSetPolygonShape(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPhysicsFixture* f = FixtureOrReport(args)) f->SetPolygonShape();
}

void F_PhysicsFixtureSetChainShape(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const bool loop = QXGetBool(args, 1);
  if (CPhysicsFixture* f = FixtureOrReport(args)) f->SetChainShape(loop);
}

void F_PhysicsFixtureAddPoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
  constexpr const char* kName = "physics_fixture_add_point";
  const float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2);
  CPhysicsFixture* f = FixtureOrReport(args);
  CPhysicsWorld* w = f ? WorldOrReport() : nullptr;
  if (!w || !Physics_CheckLength(kName, "x", x, w->m_scale) || !Physics_CheckLength(kName, "y", y, w->m_scale)) return;
  // A false return does not say which rule was broken, so the text lists them all: the kind of
  // shape, convexity, order and the limit of 8 points.
  if (!f->AddShapePoint(x * w->m_scale, y * w->m_scale))
    Report("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
}

// Shared by both bind built-ins; name is the one the script called, for use in reports. Fixture,
// world and offsets are checked before the loop, so a refused call touches no instance. The result
// is -1 for those refusals and also when the target has no live instance.
double Command_PhysicsBindFixture(const char* name, CInstance* self, unsigned id, int target, float offsetX,
                                  float offsetY) {
  CPhysicsFixture* f = CPhysicsFixtureFactory::FindFixture(id);
  if (!f) {
    Report(kNoFixture);
    return -1;
  }
  CPhysicsWorld* w = Physics_CurrentWorld();
  if (!w) {
    Report(kBindNoWorld);
    return -1;
  }
  if (!Physics_CheckLength(name, "x offset", offsetX, w->m_scale) ||
      !Physics_CheckLength(name, "y offset", offsetY, w->m_scale))
    return -1;
  int index = -1;
  for (WithObjIterator it(target, self, self); *it; it.Next()) {
    CInstance* inst = *it;
    if (!inst->IsLive()) continue;
    // Each live instance gets its own CreateBody call from the same definition, but only the last
    // value is kept. For an object with three live instances, three calls are made and the third
    // one's value is returned.
    index = w->CreateBody(f, inst, offsetX, offsetY, name);
  }
  return index;
}

// The plain form is the extended one with both offsets at 0.
void F_PhysicsFixtureBind(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  SetNumber(result,
          Command_PhysicsBindFixture("physics_fixture_bind", self, QXGetUint32(args, 0), QXGetInt32(args, 1), 0, 0));
}

void F_PhysicsFixtureBindExt(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  SetNumber(result, Command_PhysicsBindFixture("physics_fixture_bind_ext", self, QXGetUint32(args, 0),
                                             QXGetInt32(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3)));
}

void F_PhysicsFixtureDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPhysicsFixtureFactory::DestroyFixture(QXGetUint32(args, 0));
}

// ---- bodies

// The body of self, then the room's world; both reported when missing.
CPhysicsObject* BodyInWorld(CInstance* self, CPhysicsWorld** world) {
  // The body is tested first and the world only after it, so one report at most goes out. The
  // world pointer is not written when the body is missing, so callers start it at null.
  CPhysicsObject* o = BodyOrReport(self);
  if (!o) return nullptr;
  *world = WorldOrReport();
  // Gives null when either part is missing, so a caller needs to test only the returned body
  // before it uses the world.
  return *world ? o : nullptr;
}

// The point (pixels) and vector of a force or impulse, under the built-in's
// name.
bool PointAndVector(const char* name, const CPhysicsWorld* w, float px, float py, float fx, float fy) {
  // The point is in pixels and is checked against the scale, while the vector is not scaled and
  // has the same bound in both directions. The chain stops at the first failure, so only one value
  // is reported.
  return Physics_CheckLength(name, "point x", px, w->m_scale) && Physics_CheckLength(name, "point y", py, w->m_scale) &&
         Physics_CheckRange(name, "x", fx, -kPhysicsMaxForce, kPhysicsMaxForce) &&
         Physics_CheckRange(name, "y", fy, -kPhysicsMaxForce, kPhysicsMaxForce);
}

struct ApplyKind {
  const char* name;
  bool force;  // forces take the step's load, impulses act at once
  // Picks the Local methods of the body. Both flags together select one of the four calls in
  // F_PhysicsApply.
  bool local;
};
constexpr ApplyKind kApplyForce{"physics_apply_force", true, false};
constexpr ApplyKind kApplyImpulse{"physics_apply_impulse", false, false};
constexpr ApplyKind kApplyLocalForce{"physics_apply_local_force", true, true};
constexpr ApplyKind kApplyLocalImpulse{"physics_apply_local_impulse", false, true};

// One body for the four force and impulse built-ins; Kind is fixed for each table row at compile
// time, as with the fixture setters above.
template <const ApplyKind& Kind>
void F_PhysicsApply(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const float px = QXGetFloat(args, 0), py = QXGetFloat(args, 1), fx = QXGetFloat(args, 2), fy = QXGetFloat(args, 3);
  CPhysicsWorld* w = nullptr;
  CPhysicsObject* o = BodyInWorld(self, &w);
  if (!o || !PointAndVector(Kind.name, w, px, py, fx, fy)) return;
  // Only the point is turned into metres, for local points too: at scale 0.1 the point (100, 50)
  // becomes (10, 5). The vector goes on as the script gave it.
  const float x = px * w->m_scale, y = py * w->m_scale;
  // The case with both flags has to come first, or a local force would be taken by the plain force
  // branch. The force calls are also given the built-in's name, the impulse calls are not.
  if (Kind.force && Kind.local) o->ApplyLocalForce(x, y, fx, fy, Kind.name);
  else if (Kind.force) o->ApplyForce(x, y, fx, fy, Kind.name);
  else if (Kind.local) o->ApplyLocalImpulse(x, y, fx, fy);
  else o->ApplyImpulse(x, y, fx, fy);
}

// Torque has no point to scale, so only the body is needed and the world is not looked up.
void F_PhysicsApplyTorque(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const float t = QXGetFloat(args, 0);
  CPhysicsObject* o = BodyOrReport(self);
  if (o && Physics_CheckRange("physics_apply_torque", "torque", t, -kPhysicsMaxForce, kPhysicsMaxForce))
    o->ApplyTorque(t, "physics_apply_torque");
}

void F_PhysicsApplyAngularImpulse(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const float i = QXGetFloat(args, 0);
  CPhysicsWorld* w = nullptr;
  // The impulse is not scaled and w is not read again; going through BodyInWorld makes a missing
  // world a reported refusal as well.
  CPhysicsObject* o = BodyInWorld(self, &w);
  if (o && Physics_CheckRange("physics_apply_angular_impulse", "impulse", i, -kPhysicsMaxForce, kPhysicsMaxForce))
    o->ApplyAngularImpulse(i);
}

void F_PhysicsMassProperties(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  constexpr const char* kName = "physics_mass_properties";
  const float mass = QXGetFloat(args, 0), cx = QXGetFloat(args, 1), cy = QXGetFloat(args, 2),
              inertia = QXGetFloat(args, 3);
  CPhysicsWorld* w = nullptr;
  CPhysicsObject* o = BodyInWorld(self, &w);
  if (!o || !Physics_CheckRange(kName, "mass", mass, 0, kPhysicsMaxMass) ||
      !Physics_CheckLength(kName, "centre x", cx, w->m_scale) || !Physics_CheckLength(kName, "centre y", cy, w->m_scale) ||
      !Physics_CheckRange(kName, "inertia", inertia, 0, kPhysicsMaxInertia))
    return;
  // Only the centre is a position and gets scaled; mass and inertia are passed as given. The four
  // values are checked before this call, so a bad one leaves the body's mass data unchanged.
  o->SetMass(mass, cx * w->m_scale, cy * w->m_scale, inertia, kName);
}

void F_PhysicsDrawDebug(RValue&, CInstance* self, CInstance*, int, RValue*) {
  CPhysicsWorld* w = WorldOrReport();
  // Asks for the body directly instead of through BodyOrReport, so an instance without one draws
  // nothing and gives no report. A missing world is still reported.
  CPhysicsObject* o = Physics_Object(self);
  if (!w || !o) return;
  // The inverse scale turns metres back into pixels: a scale of 0.1 gives a factor of 10.
  o->DebugRenderShapes(1.0f / w->m_scale);
  o->DebugRenderJoints(1.0f / w->m_scale);
}

void F_PhysicsTestOverlap(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  // Set before any check, so each early return below reads as no overlap.
  SetNumber(result, 0);
  const float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1), angle = QXGetFloat(args, 2);
  int target = QXGetInt32(args, 3);
  if (!BodyOrReport(self)) return;
  // The caller's own id takes the place of the relative target, so the iterator gets a plain
  // instance id. This comes after the body check because self is dereferenced.
  if (target == TARGET_SELF) target = self->m_id;
  CPhysicsWorld* w = WorldOrReport();
  constexpr const char* kName = "physics_test_overlap";
  if (!w || !Physics_CheckLength(kName, "x", x, w->m_scale) || !Physics_CheckLength(kName, "y", y, w->m_scale) ||
      !Physics_CheckRange(kName, "angle", angle, -kPhysicsMaxAngle, kPhysicsMaxAngle))
    return;
  for (WithObjIterator it(target, self, other); *it; it.Next()) {
    CInstance* inst = *it;
    if (!inst->IsLive()) continue;
    // The position and angle tested are the script's, not those self has now. The angle was
    // checked in degrees above and is converted only here. The first hit settles the answer and
    // ends the walk.
    if (w->TestOverlap(self, inst, x * w->m_scale, y * w->m_scale, angle * kPhysicsDegToRad)) {
      SetNumber(result, 1);
      return;
    }
  }
}

void F_PhysicsRemoveFixture(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  // Stays -1 when the world is missing or when no live instance with a body matches the target.
  SetNumber(result, -1);
  const int target = QXGetInt32(args, 0), index = QXGetInt32(args, 1);
  if (!Physics_CurrentWorld()) return Report(kBindNoWorld);
  for (WithObjIterator it(target, self, other); *it; it.Next()) {
    CInstance* inst = *it;
    if (!inst->IsLive() || !inst->m_pPhysicsObject) continue;
    // Each matching instance overwrites the result, so with several of them it tells only whether
    // the last removal worked. Instances without a body are skipped and do not change it.
    SetNumber(result, inst->m_pPhysicsObject->RemoveFixture(index) ? 1 : 0);
  }
}

// The getter is a template argument, so the three read built-ins share this body and differ only
// in their table rows. The index is passed on without a check here, and -1 is the answer when the
// caller has no body.
template <float (CPhysicsObject::*Get)(int) const>
void F_PhysicsGetFixtureValue(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  SetNumber(result, -1);
  const int index = QXGetInt32(args, 0);
  if (CPhysicsObject* o = BodyOrReport(self)) SetNumber(result, (o->*Get)(index));
}

struct BodyFixtureValue {
  const char* name;
  const char* what;
  float high;
  // Picks the setter in F_PhysicsSetFixtureValue, where any value other than 0 or 1 falls through
  // to restitution.
  int which;  // 0 friction, 1 density, 2 restitution
};
constexpr BodyFixtureValue kSetBodyFriction{"physics_set_friction", "friction", kPhysicsMaxCoefficient, 0};
constexpr BodyFixtureValue kSetBodyDensity{"physics_set_density", "density", kPhysicsMaxDensity, 1};
constexpr BodyFixtureValue kSetBodyRestitution{"physics_set_restitution", "restitution", kPhysicsMaxCoefficient, 2};

template <const BodyFixtureValue& Value>
void F_PhysicsSetFixtureValue(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  // No later line changes the result, so it is 0 whether or not the value was set.
  SetNumber(result, 0);
  const int index = QXGetInt32(args, 0);
  const float v = QXGetFloat(args, 1);
  CPhysicsObject* o = BodyOrReport(self);
  if (!o || !Physics_CheckRange(Value.name, Value.what, v, 0, Value.high)) return;
  // These change a fixture already on the caller's body, found by index. The physics_fixture_set
  // built-ins write to a definition found by id instead. Only the density setter is given the
  // built-in's name.
  if (Value.which == 0) o->SetFriction(index, v);
  else if (Value.which == 1) o->SetDensity(index, v, Value.name);
  else o->SetRestitution(index, v);
}

// ---- joints

// The two bodies of a joint creator (arguments 0 and 1), with its reports;
// null when the joint cannot be made.
CPhysicsWorld* JointBodies(const char* name, CInstance* self, CInstance* other, RValue* args, CPhysicsObject** a,
                           CPhysicsObject** b) {
  char text[256];
  CInstance* ia = nullptr;
  CInstance* ib = nullptr;
  // Both ids are resolved before bodies or world are looked at, so an unknown instance is the
  // first thing reported. Since Object_GetInstance does the lookup, an object index joins that
  // object's first instance.
  for (int k = 0; k < 2; ++k) {
    const int id = QXGetInt32(args, k);
    CInstance* inst = Object_GetInstance(id, self, other);
    if (!inst) {
      std::snprintf(text, sizeof text, "Unable to find instance: %d", id);
      Report(text);
      return nullptr;
    }
    (k == 0 ? ia : ib) = inst;
  }
  CPhysicsWorld* w = Physics_CurrentWorld();
  // With no world at all the missing world is the cause worth reporting, so the text about the
  // instance is used only when a world exists. The outputs a and b are written only after these
  // tests have passed.
  if (!ia->m_pPhysicsObject || !ib->m_pPhysicsObject) {
    if (w) {
      std::snprintf(text, sizeof text, "%s: An instance does not have an associated physics representation", name);
      Report(text);
    } else {
      Report(kNoWorld);
    }
    return nullptr;
  }
  if (!w) {
    Report(kNoWorld);
    return nullptr;
  }
  *a = ia->m_pPhysicsObject;
  *b = ib->m_pPhysicsObject;
  return w;
}

// Opens a joint creator: presets the result to -1, declares a, b and w in the calling function,
// and returns from that function when the bodies or world are missing. It relies on parameters
// named result, self, other and args, and can be used once per scope because of the declarations.
#define JOINT_BODIES(name)                                          \
  SetNumber(result, -1);                                              \
  CPhysicsObject* a = nullptr;                                      \
  CPhysicsObject* b = nullptr;                                      \
  CPhysicsWorld* w = JointBodies(name, self, other, args, &a, &b);  \
  if (!w) return;

// Short readers for the long argument lists below. Arguments 0 and 1 are the two instances, so the
// joint's own values start at index 2.
float F(RValue* args, int i) { return QXGetFloat(args, i); }
bool B(RValue* args, int i) { return QXGetBool(args, i); }

// The values go to the world as the script gave them. No pixel scale is applied at this level,
// unlike in the fixture built-ins, so a conversion added here would change what
// CreateDistanceJoint receives.
void F_PhysicsJointDistanceCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  JOINT_BODIES("physics_joint_distance_create")
  SetNumber(result, w->CreateDistanceJoint(a, b, F(args, 2), F(args, 3), F(args, 4), F(args, 5), B(args, 6)));
}

void F_PhysicsJointRopeCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  JOINT_BODIES("physics_joint_rope_create")
  SetNumber(result,
          w->CreateRopeJoint(a, b, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), B(args, 7)));
}

// Arguments 4 and 5 are angles in degrees and are converted here; the other numbers pass through
// unchanged.
void F_PhysicsJointRevoluteCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  JOINT_BODIES("physics_joint_revolute_create")
  SetNumber(result, w->CreateRevoluteJoint(a, b, F(args, 2), F(args, 3), F(args, 4) * kPhysicsDegToRad,
                                         F(args, 5) * kPhysicsDegToRad, B(args, 6), F(args, 7), F(args, 8),
                                         B(args, 9), B(args, 10)));
}

// Has the longest list, with indices 2 to 12, and none of its values is converted here, in
// contrast to the two angles of the revolute joint.
void F_PhysicsJointPrismaticCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  JOINT_BODIES("physics_joint_prismatic_create")
  SetNumber(result, w->CreatePrismaticJoint(a, b, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                                          F(args, 7), B(args, 8), F(args, 9), F(args, 10), B(args, 11),
                                          B(args, 12)));
}

void F_PhysicsJointPulleyCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  JOINT_BODIES("physics_joint_pulley_create")
  SetNumber(result, w->CreatePulleyJoint(a, b, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                                       F(args, 7), F(args, 8), F(args, 9), F(args, 10), B(args, 11)));
}

// A flag sits in the middle of the list, at index 6, and another at the end, at 11, so the indices
// must be kept in step with the reader used for each.
void F_PhysicsJointWheelCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  JOINT_BODIES("physics_joint_wheel_create")
  SetNumber(result, w->CreateWheelJoint(a, b, F(args, 2), F(args, 3), F(args, 4), F(args, 5), B(args, 6),
                                      F(args, 7), F(args, 8), F(args, 9), F(args, 10), B(args, 11)));
}

// Arguments 2 and 3 are ids of joints that must already exist, so a script creates those two first
// and the gear last.
void F_PhysicsJointGearCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  JOINT_BODIES("physics_joint_gear_create")
  CPhysicsJoint* j1 = CPhysicsJointFactory::FindJoint(QXGetUint32(args, 2));
  CPhysicsJoint* j2 = CPhysicsJointFactory::FindJoint(QXGetUint32(args, 3));
  // The macro has already set the result to -1, so leaving here gives the script the same failure
  // value as a missing body.
  if (!j1 || !j2) return Report(kNoJoint);
  SetNumber(result, w->CreateGearJoint(a, b, j1, j2, F(args, 4)));
}

void F_PhysicsJointWeldCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  JOINT_BODIES("physics_joint_weld_create")
  SetNumber(result,
          w->CreateWeldJoint(a, b, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), B(args, 7)));
}

void F_PhysicsJointFrictionCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  JOINT_BODIES("physics_joint_friction_create")
  SetNumber(result, w->CreateFrictionJoint(a, b, F(args, 2), F(args, 3), F(args, 4), F(args, 5), B(args, 6)));
}

// Looks the joint up by id through the factory, so the built-ins that use it do not ask for the
// current world themselves.
CPhysicsJoint* JointOrReport(RValue* args) {
  CPhysicsJoint* j = CPhysicsJointFactory::FindJoint(QXGetUint32(args, 0));
  if (!j) Report(kNoJoint);
  return j;
}

void F_PhysicsJointEnableMotor(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const bool on = QXGetBool(args, 1);
  if (CPhysicsJoint* j = JointOrReport(args)) j->EnableMotor(on);
}

// The kind number is handed on as it is; its meaning belongs to GetValue. When the joint is
// missing the result is not written and keeps its preset.
void F_PhysicsJointGetValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int kind = QXGetInt32(args, 1);
  if (CPhysicsJoint* j = JointOrReport(args)) SetNumber(result, j->GetValue(kind));
}

// The kind and the value are passed on without a range check here, unlike the fixture and body
// setters.
void F_PhysicsJointSetValue(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int kind = QXGetInt32(args, 1);
  const float value = QXGetFloat(args, 2);
  if (CPhysicsJoint* j = JointOrReport(args)) j->SetValue(kind, value);
}

void F_PhysicsJointDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const unsigned id = QXGetUint32(args, 0);
  // Deletion goes through the world, not the joint lookup above, so what is reported here is a
  // missing world and not an unknown joint.
  if (CPhysicsWorld* w = WorldOrReport()) w->DeleteJoint(static_cast<int>(id));
}

}  // namespace

// Each count must cover the highest argument index its function reads, because the functions
// ignore the count they are passed. The revolute creator reads up to args 10, so its row has 11.
// Template rows must pair the script name with the matching constant, since the name used in range
// reports comes from that constant and not from the row.
void InitPhysicsFunctions() {
  static const FunctionRow kRows[] = {
      {"physics_world_create", F_PhysicsWorldCreate, 1, true},
      {"physics_world_gravity", F_PhysicsWorldGravity, 2, true},
      {"physics_world_update_speed", F_PhysicsWorldUpdateSpeed, 1, true},
      {"physics_world_update_iterations", F_PhysicsWorldUpdateIterations, 1, true},
      {"physics_world_draw_debug", F_PhysicsWorldDrawDebug, 1, true},
      {"physics_pause_enable", F_PhysicsPauseEnable, 1, true},
      {"physics_fixture_create", F_PhysicsFixtureCreate, 0, true},
      {"physics_fixture_set_kinematic", F_PhysicsFixtureSetKinematic, 1, true},
      {"physics_fixture_set_awake", F_PhysicsFixtureSetAwake, 2, true},
      {"physics_fixture_set_density", F_PhysicsFixtureSetValue<kSetDensity>, 2, true},
      {"physics_fixture_set_restitution", F_PhysicsFixtureSetValue<kSetRestitution>, 2, true},
      {"physics_fixture_set_friction", F_PhysicsFixtureSetValue<kSetFriction>, 2, true},
      {"physics_fixture_set_collision_group", F_PhysicsFixtureSetCollisionGroup, 2, true},
      {"physics_fixture_set_sensor", F_PhysicsFixtureSetSensor, 2, true},
      {"physics_fixture_set_linear_damping", F_PhysicsFixtureSetValue<kSetLinearDamping>, 2, true},
      {"physics_fixture_set_angular_damping", F_PhysicsFixtureSetValue<kSetAngularDamping>, 2, true},
      {"physics_fixture_set_circle_shape", F_PhysicsFixtureSetCircleShape, 2, true},
      {"physics_fixture_set_box_shape", F_PhysicsFixtureSetBoxShape, 3, true},
      {"physics_fixture_set_edge_shape", F_PhysicsFixtureSetEdgeShape, 5, true},
      {"physics_fixture_set_polygon_shape", F_PhysicsFixtureSetPolygonShape, 1, true},
      {"physics_fixture_set_chain_shape", F_PhysicsFixtureSetChainShape, 2, true},
      {"physics_fixture_add_point", F_PhysicsFixtureAddPoint, 3, true},
      {"physics_fixture_bind", F_PhysicsFixtureBind, 2, true},
      {"physics_fixture_bind_ext", F_PhysicsFixtureBindExt, 4, true},
      {"physics_fixture_delete", F_PhysicsFixtureDelete, 1, true},
      {"physics_apply_force", F_PhysicsApply<kApplyForce>, 4, true},
      {"physics_apply_impulse", F_PhysicsApply<kApplyImpulse>, 4, true},
      {"physics_apply_local_force", F_PhysicsApply<kApplyLocalForce>, 4, true},
      {"physics_apply_local_impulse", F_PhysicsApply<kApplyLocalImpulse>, 4, true},
      {"physics_apply_torque", F_PhysicsApplyTorque, 1, true},
      {"physics_apply_angular_impulse", F_PhysicsApplyAngularImpulse, 1, true},
      {"physics_mass_properties", F_PhysicsMassProperties, 4, true},
      {"physics_draw_debug", F_PhysicsDrawDebug, 0, true},
      {"physics_test_overlap", F_PhysicsTestOverlap, 4, true},
      {"physics_remove_fixture", F_PhysicsRemoveFixture, 2, true},
      {"physics_get_friction", F_PhysicsGetFixtureValue<&CPhysicsObject::GetFriction>, 1, true},
      {"physics_get_density", F_PhysicsGetFixtureValue<&CPhysicsObject::GetDensity>, 1, true},
      {"physics_get_restitution", F_PhysicsGetFixtureValue<&CPhysicsObject::GetRestitution>, 1, true},
      {"physics_set_friction", F_PhysicsSetFixtureValue<kSetBodyFriction>, 2, true},
      {"physics_set_density", F_PhysicsSetFixtureValue<kSetBodyDensity>, 2, true},
      {"physics_set_restitution", F_PhysicsSetFixtureValue<kSetBodyRestitution>, 2, true},
      {"physics_joint_distance_create", F_PhysicsJointDistanceCreate, 7, true},
      {"physics_joint_rope_create", F_PhysicsJointRopeCreate, 8, true},
      {"physics_joint_revolute_create", F_PhysicsJointRevoluteCreate, 11, true},
      {"physics_joint_prismatic_create", F_PhysicsJointPrismaticCreate, 13, true},
      {"physics_joint_pulley_create", F_PhysicsJointPulleyCreate, 12, true},
      {"physics_joint_wheel_create", F_PhysicsJointWheelCreate, 12, true},
      {"physics_joint_gear_create", F_PhysicsJointGearCreate, 5, true},
      {"physics_joint_weld_create", F_PhysicsJointWeldCreate, 8, true},
      {"physics_joint_friction_create", F_PhysicsJointFrictionCreate, 7, false},
      {"physics_joint_enable_motor", F_PhysicsJointEnableMotor, 2, true},
      {"physics_joint_get_value", F_PhysicsJointGetValue, 2, true},
      {"physics_joint_set_value", F_PhysicsJointSetValue, 3, true},
      {"physics_joint_delete", F_PhysicsJointDelete, 1, true},
  };
  Function_AddRows(kRows);
  // The particle built-ins have their own registration, run from here after the rows above have
  // been added, so one call to this function sets up both groups.
  InitPhysicsParticleFunctions();
}
