// physics_builtins.cpp -- the physics built-in functions.
#include "engine/builtins/physics_builtins.h"

void InitPhysicsFunctions() {}
