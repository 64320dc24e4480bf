// soft_particles.cpp -- the particle store of a physics world and its step.
#include "engine/physics/soft_particles.h"

void CSoftParticles::Step(float) {}
