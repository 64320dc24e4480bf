// sound_periphery.cpp -- wiring the older sound system and the script-made
// sounds into start-up and the frame: the older system's SOND and AUDO
// readers, its prepare step after the mixer opens, the per-frame tick that
// runs its fades and then the audio engine's tick, and the sync-group view of
// the debug overlay.
#include "engine/audio/old_sound.h"
#include "engine/audio/sound_hardware.h"
#include "engine/audio/sync_groups.h"
#include "engine/core/launch_options.h"
#include "engine/core/profiler.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/gfx/debug_overlay.h"

namespace {

bool PrepareSounds() {
  SND_Free();  // samples of an earlier game went with its mixer context
  SND_Init();
  if (!g_fNoAudio && !g_UseNewAudio) Sound_Prepare();
  return true;
}


}  // namespace

void OldSound_Install() {
  ChunkDispatch_RegisterSound(ChunkTag("SOND"), nullptr, Sound_Load);
  ChunkDispatch_RegisterSound(ChunkTag("AUDO"), nullptr, Sound_WAVs);
  PrepareGame_SetStep(kPrepareSounds, PrepareSounds);
  g_DebugOverlayHooks.audioSyncDebugDraw = OggAudioSyncDrawDebug;
}

void Sound_FrameTick() {
  // With audio off the frame has no sound node at all.
  if (g_fNoAudio) return;
  ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_SOUND_TICK);
  SND_Tick();
  Sound_Tick();
}
