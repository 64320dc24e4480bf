// physics_builtins.h -- the physics built-in functions: world, fixtures,
// bodies, joints and the soft particles, registered as one family.
#pragma once

void InitPhysicsFunctions();
