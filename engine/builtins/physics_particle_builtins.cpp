// physics_particle_builtins.cpp -- the soft-particle built-ins of the
// physics world.
#include "engine/builtins/physics_builtins.h"

void InitPhysicsParticleFunctions() {}
