// variables_physics.cpp -- the phy_ built-in variables. This runtime has no
// physics world: no room carries one and no instance a body, so every getter
// yields undefined and every setter reports the missing world (or, in a room
// that claims one, the missing body) as a script error and changes nothing.
#include "engine/builtins/variables_physics.h"

#include "engine/core/error.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"

namespace {

bool RoomHasWorld() { return Run_Room && Run_Room->m_pPhysicsWorldObject; }

bool NoValue(RValue* value) {
  FREE_RValue(value);
  RValue_SetUndefined(value);
  return true;
}

// The checks every setter makes, in order: the room's world (when the row
// needs it), then the instance's body. Without a physics module there is
// nothing to set even when both are present.
bool RefuseSet(CInstance* self, RValue* value, bool needsWorld) {
  Variable_Real(value);  // the value is read as a real whatever happens
  if (needsWorld && !RoomHasWorld()) {
    QXError("Can not set any physics properties as physics has not been in this room.");
    return false;
  }
  if (!self || !self->m_pPhysicsObject) {
    const char* name = self && self->m_pObject ? self->m_pObject->GetName() : nullptr;
    QXError("Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
            name ? name : "<undefined>");
    return false;
  }
  return false;
}

}  // namespace

#define PHYSICS_GET(Name)                                          \
  BUILTIN_VARIABLE(GV_##Name) {                                    \
    (void)self;                                                    \
    (void)arrayIndex;                                              \
    return NoValue(value);                                         \
  }
#define PHYSICS_SET(Name, needsWorld)                              \
  BUILTIN_VARIABLE(SV_##Name) {                                    \
    (void)arrayIndex;                                              \
    return RefuseSet(self, value, needsWorld);                     \
  }
// Contact-point rows leave the result as the caller passed it when the
// world has no such contact point, which without a world is always.
#define PHYSICS_CONTACT(Name)                                      \
  BUILTIN_VARIABLE(GV_##Name) {                                    \
    (void)self;                                                    \
    (void)arrayIndex;                                              \
    (void)value;                                                   \
    return true;                                                   \
  }

PHYSICS_GET(PhysicsAngle) PHYSICS_SET(PhysicsAngle, false)
PHYSICS_GET(PhysicsX) PHYSICS_SET(PhysicsX, true)
PHYSICS_GET(PhysicsY) PHYSICS_SET(PhysicsY, true)
PHYSICS_GET(PhysicsAngularVelocity) PHYSICS_SET(PhysicsAngularVelocity, false)
PHYSICS_GET(PhysicsLinearVelocityX) PHYSICS_SET(PhysicsLinearVelocityX, true)
PHYSICS_GET(PhysicsLinearVelocityY) PHYSICS_SET(PhysicsLinearVelocityY, true)
PHYSICS_GET(PhysicsSpeedX) PHYSICS_SET(PhysicsSpeedX, true)
PHYSICS_GET(PhysicsSpeedY) PHYSICS_SET(PhysicsSpeedY, true)
PHYSICS_GET(PhysicsAngularDamping) PHYSICS_SET(PhysicsAngularDamping, false)
PHYSICS_GET(PhysicsLinearDamping) PHYSICS_SET(PhysicsLinearDamping, false)
PHYSICS_GET(PhysicsBullet) PHYSICS_SET(PhysicsBullet, false)
PHYSICS_GET(PhysicsFixedRotation) PHYSICS_SET(PhysicsFixedRotation, false)
PHYSICS_GET(PhysicsActive) PHYSICS_SET(PhysicsActive, false)
PHYSICS_GET(PhysicsMass)
PHYSICS_GET(PhysicsInertia)
PHYSICS_GET(PhysicsCOMX)
PHYSICS_GET(PhysicsCOMY)
PHYSICS_GET(PhysicsSpeed)
PHYSICS_GET(PhysicsDynamic)
PHYSICS_GET(PhysicsKinematic)
PHYSICS_GET(PhysicsSleeping)
PHYSICS_GET(PhysicsXPrevious)
PHYSICS_GET(PhysicsYPrevious)
PHYSICS_GET(PhysicsCollisionPoints)
PHYSICS_CONTACT(PhysicsCollisionX)
PHYSICS_CONTACT(PhysicsCollisionY)
PHYSICS_CONTACT(PhysicsColNormalX)
PHYSICS_CONTACT(PhysicsColNormalY)
