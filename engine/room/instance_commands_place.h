// instance_commands_place.h -- the commands built on the instance collision
// tests: the world's queries (engine/object/instance_place.h), and
// destroying or changing the instances at a point.
#pragma once

#include "engine/object/instance_place.h"

void Command_DestroyAt(float x, float y);
void Command_ChangeAt(float x, float y, int object, bool performEvents);
