// keyboard_map.h -- the fixed table from SDL scancodes (key positions) to the
// engine's virtual key codes, before the script key map renames them.
#pragma once

#include <cstdint>

// The engine key code of a key position, or 0 for a key the engine has no
// code for. Modifier keys are not in the table: they carry a generic code
// and a side code each (KeyboardMap_Modifier).
int32_t KeyboardMap_FromScancode(int scancode);

// A modifier key (shift, control, alt or the system key): its generic code
// (16, 17, 18, or 0 for the system key, which has none) and its side code.
// False for any other scancode.
bool KeyboardMap_Modifier(int scancode, int32_t* generic, int32_t* side);
