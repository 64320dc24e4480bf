// gamepad_source.h -- the pad source: the platform's game controllers read
// into the four pad slots once a step, with connection changes and the
// mapping database handed to the controller layer.
#pragma once

// Makes the four slots (23 buttons, 4 axes each, disconnected) and opens
// the controller layer with every mapping of the database.
void GamepadInitM();
// Destroys the pads and closes the controller layer.
void GamepadQuitM();
// Reads the attached controllers into the slots (the input step).
void GamepadUpdateM();
bool GamepadSupportedM();
void GamepadReportFailureM();
int TranslateGamepadButtonM(int device, int constant);
int TranslateGamepadAxisM(int device, int constant);
// A mapping line was added to the database: the controller layer takes it
// too while it is open.
void GamepadMappingAddedM(const char* text);
