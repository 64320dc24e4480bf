// tool_framework.h -- what the hand tools share: the character holding a
// tool, the use prompt from the camera's button name, the shovel family's
// step (dig target, hole block, keyframed use clock and pose) and the tool
// End Step that keeps both nodes off the world's edge.
#pragma once

#include <string>

#include "game/crafting/crafting.h"

namespace game {

// The character (man first, then buurman) whose item is the tool or its
// other end; noone when nobody holds it.
int HolderOf(CInstance* self, CInstance* other, int tool);
// The camera's name of the player's use button followed by the text.
std::string UsePrompt(CInstance* self, const char* text);
// The step of obj_schep, run by the shovel, the brush and the watering can;
// dig is called at the dig moment when the tool's maak_gat is set.
void ShovelFamilyStep(CInstance* self, CInstance* other, void (*dig)(CInstance*, CInstance*));
// The parent's End Step, then each node pushed back inside the boundary
// with its radius doubled for the test.
void ToolEndStep(CInstance* self, CInstance* other);
// Writes the value into the tool's node and its other end.
void SetBoth(CInstance* self, int slot, double value);
// Fills the array variable with the keys, from element 0.
void SetKeys(CInstance* self, int slot, std::initializer_list<double> keys);

}  // namespace game
