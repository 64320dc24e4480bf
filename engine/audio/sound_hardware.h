// sound_hardware.h -- the start, per-frame tick and end of the audio system
// as the start-up sequence calls them: the mixer's device and context are
// opened when the game is prepared and closed at the end of the game.
#pragma once

class IniFile;

// Settings of "options.ini": nothing to set on this platform.
void Sound_Setup(IniFile* ini);
// Wires the audio steps into start-up and the frame loop.
void INITIALIZE_Sound_DirectX();
// Start-up's wiring: the debug overlay's audio view.
void SoundHardware_Install();
// Opens the mixer's device and context unless "-noaudio" is given; a pending
// mixer error is written to the debug console.
void SND_Init();
// Closes them again.
void SND_End();
// Once per frame, also while paused: prints what the mixing thread reported.
void Sound_Tick();
// The frame's sound tick, also while the game is paused: the older sound
// system, then the audio engine; nothing with "-noaudio".
void Sound_FrameTick();
