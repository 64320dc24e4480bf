// sound_hardware.cpp -- bringing the mixer up when the game is prepared and
// down at its end, and the per-frame audio tick.
#include "engine/audio/sound_hardware.h"

#include <cstdlib>

#include "engine/audio/al.h"
#include "engine/audio/audio_groups.h"
#include "engine/audio/alut.h"
#include "engine/audio/mixer.h"
#include "engine/audio/mixer_debug.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/voices.h"
#include "engine/core/console.h"
#include "engine/core/launch_options.h"
#include "engine/datafile/data_file.h"
#include "engine/gfx/debug_overlay.h"

namespace {

// The mixing thread must not outlive the program's globals.
void CloseAtExit() {
  if (alutIsInitialised()) alutExit();
}

bool PrepareSounds() {
  SND_Init();
  return true;
}

}  // namespace

void Sound_Setup(IniFile*) {}

void INITIALIZE_Sound_DirectX() {
  PrepareGame_SetStep(kPrepareSounds, PrepareSounds);
  Audio_InstallChunks();
}

void SoundHardware_Install() { g_DebugOverlayHooks.audioDebugDraw = QXAudioDrawDebug; }

void SND_Init() {
  if (!g_fNoAudio) {
    if (alutIsInitialised()) return;
    static bool s_atExit = false;
    if (!s_atExit) s_atExit = atexit(CloseAtExit) == 0;
    alutInit(nullptr, nullptr);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) dbg_csol->Output("AL Error : %08x(%d)\n", error, error);
  }
  // With audio off this only turns the audio engine off.
  Audio_Init();
}

void SND_End() {
  if (g_fNoAudio || !alutIsInitialised()) {
    // The data file's audio groups are read whatever the audio says: they
    // go here too.
    g_AudioGroups.Finalise();
    g_AudioGroupsExist = false;
    return;
  }
  Audio_Quit();
  alutExit();
}

void Sound_Tick() {
  if (g_fNoAudio) return;
  Mixer_FlushMessages();
  Audio_Tick();
}
