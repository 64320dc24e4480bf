// gamepad_builtins.h -- the script-facing gamepad built-ins: pad counts,
// connection and description, thresholds and dead zones, button and axis
// reads through the platform's constant translation, vibration, colours and
// the hardware mapping database.
#pragma once

// Registers the 21 gamepad rows in their fixed order (InitGamepadFunctions).
void InitGamepadBuiltins();
