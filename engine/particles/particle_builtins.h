// particle_builtins.h -- the particle and effect built-in functions.
#pragma once

// Registers the 64 names (the three layer names only for second-generation
// data).
void InitParticlesFunctions();
