// sound_functions.h -- the sound built-in family: the older sound system's
// sound_ built-ins, the CD and media-command built-ins and the audio
// engine's audio_ built-ins, registered in the family's fixed order.
#pragma once

void InitSoundFunctions();
