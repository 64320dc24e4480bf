// physics_builtins.h -- the physics built-in functions: world, fixtures,
// bodies, joints and the soft particles, registered as one family.
#pragma once

struct CInstance;

// All 98 rows, in the family's order (the particle rows last).
void InitPhysicsFunctions();
// The 44 soft-particle rows (called by InitPhysicsFunctions).
void InitPhysicsParticleFunctions();
// -1 self, -2 other, an object index the first instance of the object or its
// descendants, else the instance with that id; null when there is none.
CInstance* Object_GetInstance(int id, CInstance* self, CInstance* other);
