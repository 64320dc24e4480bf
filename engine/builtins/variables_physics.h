// variables_physics.h -- getters and setters of the phy_ built-in variables,
// which expose an instance's physics body in room units.
#pragma once

#include "engine/builtins/variables_access.h"

// Declares the accessor functions that the registration table pairs with the phy_ names, each with
// the common built-in signature so that its address can be stored in a row. A variable with both a
// GV_ and an SV_ function can be written by scripts; one with GV_ alone is registered with a null
// setter.
BUILTIN_VARIABLE(GV_PhysicsAngle); BUILTIN_VARIABLE(SV_PhysicsAngle);
BUILTIN_VARIABLE(GV_PhysicsX); BUILTIN_VARIABLE(SV_PhysicsX);
BUILTIN_VARIABLE(GV_PhysicsY); BUILTIN_VARIABLE(SV_PhysicsY);
BUILTIN_VARIABLE(GV_PhysicsAngularVelocity); BUILTIN_VARIABLE(SV_PhysicsAngularVelocity);
BUILTIN_VARIABLE(GV_PhysicsLinearVelocityX); BUILTIN_VARIABLE(SV_PhysicsLinearVelocityX);
BUILTIN_VARIABLE(GV_PhysicsLinearVelocityY); BUILTIN_VARIABLE(SV_PhysicsLinearVelocityY);
BUILTIN_VARIABLE(GV_PhysicsSpeedX); BUILTIN_VARIABLE(SV_PhysicsSpeedX);
BUILTIN_VARIABLE(GV_PhysicsSpeedY); BUILTIN_VARIABLE(SV_PhysicsSpeedY);
BUILTIN_VARIABLE(GV_PhysicsAngularDamping); BUILTIN_VARIABLE(SV_PhysicsAngularDamping);
BUILTIN_VARIABLE(GV_PhysicsLinearDamping); BUILTIN_VARIABLE(SV_PhysicsLinearDamping);
BUILTIN_VARIABLE(GV_PhysicsBullet); BUILTIN_VARIABLE(SV_PhysicsBullet);
BUILTIN_VARIABLE(GV_PhysicsFixedRotation); BUILTIN_VARIABLE(SV_PhysicsFixedRotation);
BUILTIN_VARIABLE(GV_PhysicsActive); BUILTIN_VARIABLE(SV_PhysicsActive);
// From here on the values are derived from the body, its type or its contacts, and have getters
// only.
BUILTIN_VARIABLE(GV_PhysicsMass);
BUILTIN_VARIABLE(GV_PhysicsInertia);
BUILTIN_VARIABLE(GV_PhysicsCOMX);
BUILTIN_VARIABLE(GV_PhysicsCOMY);
BUILTIN_VARIABLE(GV_PhysicsSpeed);
BUILTIN_VARIABLE(GV_PhysicsDynamic);
BUILTIN_VARIABLE(GV_PhysicsKinematic);
BUILTIN_VARIABLE(GV_PhysicsSleeping);
BUILTIN_VARIABLE(GV_PhysicsXPrevious);
BUILTIN_VARIABLE(GV_PhysicsYPrevious);
BUILTIN_VARIABLE(GV_PhysicsCollisionPoints);
// These use the array index to pick a contact point, unlike the body rows above, which ignore it.
BUILTIN_VARIABLE(GV_PhysicsCollisionX);
BUILTIN_VARIABLE(GV_PhysicsCollisionY);
BUILTIN_VARIABLE(GV_PhysicsColNormalX);
BUILTIN_VARIABLE(GV_PhysicsColNormalY);
