// variables_physics.cpp -- the phy_ built-in variables: an instance's physics
// body in room units (pixels, degrees, steps). Getters yield undefined
// without the body (or the world where they need it); setters report the
// missing world first, then the missing body, and change nothing then.
#include "engine/builtins/variables_physics.h"

#include <cmath>
#include <limits>

#include "engine/core/error.h"
#include "engine/core/game_format.h"
#include "engine/core/timing.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/physics/physics_world.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"

namespace {

// Serves script reads and writes of one instance's physics body, converting between the library's
// metres, radians and seconds and the script's pixels, degrees and steps. A read goes through
// Readable to find the body, evaluates the row's expression and stores the result with Value, or
// with NoValue when something is missing. A write narrows the number to float, goes through
// Writable, checks the range and only then changes the body. The current world supplies the pixel
// scale, so a row that converts lengths must ask for the world check before its expression runs.
// Contact rows bypass the body lookup and query the world directly.
bool NoValue(RValue* value) {
  FREE_RValue(value);
  RValue_SetUndefined(value);
  return true;
}

// Releases whatever the result slot held before the number overwrites it, as NoValue does, so a
// string or other owned value left there is not leaked. The constant true lets a getter return
// this call directly as its own success.
bool Value(RValue* value, double v) {
  FREE_RValue(value);
  RValue_SetReal(value, v);
  return true;
}

// Converts between per-second and per-step speeds, taking the rate from the game timer or from the
// room depending on g_isVireo. The result is 0 when the room is the source and none is running, so
// callers test for a positive rate before dividing by it.
float StepsPerSecond() {
  if (g_isVireo) return static_cast<float>(g_GameTimer.GetFPS());
  return Run_Room ? static_cast<float>(Run_Room->m_speed) : 0.0f;
}

// The body for a getter, null when it (or the world it needs) is missing.
b2Body* Readable(CInstance* self, bool needsWorld) {
  // Rows whose expression calls K() or Scale() must pass true here, because those helpers
  // dereference the current world without a test. Rows in degrees, kilograms or flags pass false
  // and need only the body.
  if (needsWorld && !Physics_CurrentWorld()) return nullptr;
  CPhysicsObject* o = Physics_Object(self);
  return o ? o->m_pBody : nullptr;
}

// The checks every setter makes, in order: the room's world (when the row
// needs it), then the instance's body.
CPhysicsObject* Writable(CInstance* self, bool needsWorld) {
  // The world is tested before the instance, so in a room without physics a script gets the room
  // message even if the object has no body either.
  if (needsWorld && !Physics_CurrentWorld()) {
    QXError("Can not set any physics properties as physics has not been in this room.");
    return nullptr;
  }
  // Execution continues past the report, so a missing body still ends in a null return, which
  // makes the setter macro return false before it touches o->m_pBody.
  CPhysicsObject* o = Physics_Object(self);
  if (!o) {
    // An instance, its object or the object's name may each be absent, so the name is resolved
    // step by step and the message falls back to a fixed text instead of formatting a null string.
    const char* name = self && self->m_pObject ? self->m_pObject->GetName() : nullptr;
    QXError("Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
            name ? name : "<undefined>");
  }
  return o;
}

// Pixels per metre, the inverse of Scale(), which is metres per pixel. With m_scale at 0.1, K() is
// 10: a body at 3.2 m reads as 32 pixels, and writing 32 gives 32 * 0.1 = 3.2 m. Both need a
// current world.
float K() { return 1.0f / Physics_CurrentWorld()->m_scale; }
float Scale() { return Physics_CurrentWorld()->m_scale; }

}  // namespace

// The expression is pasted after the null test, so it may use body, self and the scale helpers
// freely. It is evaluated once per read, and nothing is cached between reads.
#define PHYSICS_GET(Name, needsWorld, expr)                    \
  BUILTIN_VARIABLE(GV_##Name) {                                \
    (void)arrayIndex;                                          \
    b2Body* body = Readable(self, needsWorld);                 \
    if (!body) return NoValue(value);                          \
    return Value(value, (expr));                               \
  }
// A setter refuses (with a non-fatal report naming the variable) a value
// outside the range the library takes, given in the variable's own units.
#define PHYSICS_SET(Name, variable, needsWorld, low, high, statement)                  \
  BUILTIN_VARIABLE(SV_##Name) {                                                        \
    (void)arrayIndex;                                                                  \
    const float v = static_cast<float>(Variable_Real(value));                          \
    CPhysicsObject* o = Writable(self, needsWorld);                                    \
    if (!o) return false;                                                              \
    b2Body* body = o->m_pBody;                                                         \
    (void)body;                                                                        \
    if (!Physics_CheckRange(variable, "value", v, (low), (high))) return false;        \
    return (statement);                                                                \
  }

namespace {

// The library's ranges in pixels, pixels per second and per step, degrees.
float MaxPixels() { return kPhysicsMaxLength / Scale(); }
// As a macro argument this limit is evaluated inside the setter after Writable has confirmed the
// world, which is why it can call Scale() without testing for one. Using it in a row that passes
// false for needsWorld would break that.
float MaxPixelSpeed() { return kPhysicsMaxSpeed / Scale(); }
// A limit of 6000 pixels per second at 60 steps per second becomes 100 pixels per step. With no
// step rate the limit is 0, which avoids a division by zero and shrinks the accepted range to
// zero.
float MaxStepSpeed() { return StepsPerSecond() > 0 ? MaxPixelSpeed() / StepsPerSecond() : 0; }
// Angular speed has no length in it, so this bound needs no world scale and can be a compile-time
// constant.
constexpr float kMaxDegreeSpeed = kPhysicsMaxSpeed * kPhysicsRadToDeg;
constexpr float kAnyFinite = std::numeric_limits<float>::max();  // flags: any number

}  // namespace

// Setters that change one axis read the other from the body in metres and pass it back unscaled,
// since only v is in pixels. Step speeds also involve the step rate: at scale 0.1 and 60 steps per
// second, writing 2 stores 2 * 0.1 * 60 = 12 m/s, which reads back as 12 * 10 / 60 = 2. Angles are
// written in degrees and read back from radians. Flags count as set above 0.5, and the comma
// expressions supply the true that the setter returns.
PHYSICS_GET(PhysicsAngle, false, body->GetAngle() * kPhysicsRadToDeg)
PHYSICS_SET(PhysicsAngle, "phy_rotation", false, -kPhysicsMaxAngle, kPhysicsMaxAngle, o->SetRotation(v))
PHYSICS_GET(PhysicsX, true, body->GetPosition().x * K())
PHYSICS_SET(PhysicsX, "phy_position_x", true, -MaxPixels(), MaxPixels(),
            o->SetPosition(v * Scale(), body->GetPosition().y))
PHYSICS_GET(PhysicsY, true, body->GetPosition().y * K())
PHYSICS_SET(PhysicsY, "phy_position_y", true, -MaxPixels(), MaxPixels(),
            o->SetPosition(body->GetPosition().x, v * Scale()))
PHYSICS_GET(PhysicsAngularVelocity, false, body->GetAngularVelocity() * kPhysicsRadToDeg)
PHYSICS_SET(PhysicsAngularVelocity, "phy_angular_velocity", false, -kMaxDegreeSpeed, kMaxDegreeSpeed,
            o->SetAngularVelocity(v))
PHYSICS_GET(PhysicsLinearVelocityX, true, body->GetLinearVelocity().x * K())
PHYSICS_SET(PhysicsLinearVelocityX, "phy_linear_velocity_x", true, -MaxPixelSpeed(), MaxPixelSpeed(),
            o->SetLinearVelocity(v * Scale(), body->GetLinearVelocity().y))
PHYSICS_GET(PhysicsLinearVelocityY, true, body->GetLinearVelocity().y * K())
PHYSICS_SET(PhysicsLinearVelocityY, "phy_linear_velocity_y", true, -MaxPixelSpeed(), MaxPixelSpeed(),
            o->SetLinearVelocity(body->GetLinearVelocity().x, v * Scale()))
PHYSICS_GET(PhysicsSpeedX, true, StepsPerSecond() > 0 ? body->GetLinearVelocity().x * K() / StepsPerSecond() : 0)
PHYSICS_SET(PhysicsSpeedX, "phy_speed_x", true, -MaxStepSpeed(), MaxStepSpeed(),
            o->SetLinearVelocity(v * Scale() * StepsPerSecond(), body->GetLinearVelocity().y))
PHYSICS_GET(PhysicsSpeedY, true, StepsPerSecond() > 0 ? body->GetLinearVelocity().y * K() / StepsPerSecond() : 0)
PHYSICS_SET(PhysicsSpeedY, "phy_speed_y", true, -MaxStepSpeed(), MaxStepSpeed(),
            o->SetLinearVelocity(body->GetLinearVelocity().x, v * Scale() * StepsPerSecond()))
PHYSICS_GET(PhysicsAngularDamping, false, body->GetAngularDamping())
PHYSICS_SET(PhysicsAngularDamping, "phy_angular_damping", false, 0, kPhysicsMaxDamping, o->SetAngularDamping(v))
PHYSICS_GET(PhysicsLinearDamping, false, body->GetLinearDamping())
PHYSICS_SET(PhysicsLinearDamping, "phy_linear_damping", false, 0, kPhysicsMaxDamping, o->SetLinearDamping(v))
PHYSICS_GET(PhysicsBullet, false, body->IsBullet() ? 1 : 0)
PHYSICS_SET(PhysicsBullet, "phy_bullet", false, -kAnyFinite, kAnyFinite,
            (body->SetBullet(v > 0.5f), true))
PHYSICS_GET(PhysicsFixedRotation, false, body->IsFixedRotation() ? 1 : 0)
PHYSICS_SET(PhysicsFixedRotation, "phy_fixed_rotation", false, -kAnyFinite, kAnyFinite,
            o->SetFixedRotation(v > 0.5f, "phy_fixed_rotation"))
PHYSICS_GET(PhysicsActive, false, body->IsEnabled() ? 1 : 0)
PHYSICS_SET(PhysicsActive, "phy_active", false, -kAnyFinite, kAnyFinite, (body->SetEnabled(v > 0.5f), true))
PHYSICS_GET(PhysicsMass, false, body->GetMass())
PHYSICS_GET(PhysicsInertia, false, body->GetInertia())  // the library's is already about the origin
PHYSICS_GET(PhysicsCOMX, true, body->GetWorldCenter().x * K())
PHYSICS_GET(PhysicsCOMY, true, body->GetWorldCenter().y * K())
PHYSICS_GET(PhysicsSpeed, true,
            StepsPerSecond() > 0 ? std::sqrt(std::pow(body->GetLinearVelocity().x * K() / StepsPerSecond(), 2.0f) +
                                             std::pow(body->GetLinearVelocity().y * K() / StepsPerSecond(), 2.0f))
                                 : 0)
PHYSICS_GET(PhysicsDynamic, false, body->GetType() == b2_dynamicBody ? 1 : 0)
PHYSICS_GET(PhysicsKinematic, false, body->GetType() == b2_kinematicBody ? 1 : 0)
PHYSICS_GET(PhysicsSleeping, false, body->IsAwake() ? 0 : 1)
PHYSICS_GET(PhysicsXPrevious, true, self->m_pPhysicsObject->m_prevX * K())
PHYSICS_GET(PhysicsYPrevious, true, self->m_pPhysicsObject->m_prevY * K())

BUILTIN_VARIABLE(GV_PhysicsCollisionPoints) {
  (void)arrayIndex;
  // Only the world is required here: an instance without a body is not turned into undefined by
  // this getter but handed to the world's count.
  CPhysicsWorld* w = Physics_CurrentWorld();
  if (!w) return NoValue(value);
  return Value(value, w->GetCurrentContactPointCount(self));
}

// Contact-point rows leave the result as the caller passed it when the
// world has no such contact point.
#define PHYSICS_CONTACT(Name, query, useX)                             \
  BUILTIN_VARIABLE(GV_##Name) {                                        \
    CPhysicsWorld* w = Physics_CurrentWorld();                         \
    float x = 0, y = 0;                                                \
    if (w && w->query(self, arrayIndex, x, y)) Value(value, useX ? x : y); \
    return true;                                                       \
  }
// The array index selects the contact point. Each query fills both coordinates and the row keeps
// one, so reading x and y of the same point runs the query twice. No K() is applied, so the number
// is passed on in the units the query returns.
PHYSICS_CONTACT(PhysicsCollisionX, GetCurrentContactPosition, true)
PHYSICS_CONTACT(PhysicsCollisionY, GetCurrentContactPosition, false)
PHYSICS_CONTACT(PhysicsColNormalX, GetCurrentContactNormal, true)
PHYSICS_CONTACT(PhysicsColNormalY, GetCurrentContactNormal, false)
