// letters.h -- what the letter family's items and the camera's display of
// them share: who holds an item, the items' use prompt, and the camera's
// passage that shows held letters and map pieces on screen.
#pragma once

#include "game/common/script_support.h"

namespace game {

// The item a character holds, or noone when there is no such character.
int HeldBy(CInstance* self, CInstance* other, int character);
// use_text = the camera's first button label followed by what.
void SetUseText(CInstance* self, const char* what);
// The camera's Draw End passage for held letters and map pieces.
void CameraLettersOverlay(CInstance* self, CInstance* other);

}  // namespace game
