// missions.h -- what the mission scripts share: script names, the level's
// named placements and the room speed.
#pragma once

#include <string>

#include "game/neighbour/neighbour.h"

namespace game::neighbour {

// The name of a script by its index ("" for none).
std::string ScriptName(CInstance* self, CInstance* other, double script);
// The world's named placement; false when the name has none.
bool LevelObject(CInstance* self, CInstance* other, const std::string& name, int* found);
int LevelObjectOrNoone(CInstance* self, CInstance* other, const char* name);
double RoomSpeed(CInstance* self);

}  // namespace game::neighbour
