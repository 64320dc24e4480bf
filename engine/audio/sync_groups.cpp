// sync_groups.cpp -- the sync-group table and its script-facing routines:
// which sounds may join a group, the group's requests and its playing flag.
#include "engine/audio/sync_groups.h"

#include "engine/app/command_line.h"
#include "engine/app/data_file.h"
#include "engine/audio/audio_groups.h"
#include "engine/audio/sound_assets.h"
#include "engine/core/console.h"

namespace {

std::vector<CSyncGroup*> g_SyncGroups;
int32_t g_SyncGroupShown = -1;

bool Off() { return g_fNoAudio || !g_UseNewAudio; }

}  // namespace

CSyncGroup* Audio_GetSyncGroup(int32_t group) {
  if (group < 0 || group >= static_cast<int32_t>(g_SyncGroups.size())) return nullptr;
  return g_SyncGroups[static_cast<size_t>(group)];
}

int32_t Audio_CreateSyncGroup(bool loop) {
  size_t slot = 0;
  while (slot < g_SyncGroups.size() && g_SyncGroups[slot]) ++slot;
  if (slot == g_SyncGroups.size()) g_SyncGroups.resize(slot + 8, nullptr);
  auto* g = new CSyncGroup();
  g->index = static_cast<int32_t>(slot);
  g->loop = loop;
  g_SyncGroups[slot] = g;
  checkAL("Audio_CreateSyncGroup");
  return g->index;
}

void Audio_DestroySyncGroup(int32_t group) {
  CSyncGroup* g = Audio_GetSyncGroup(group);
  if (!g) return;
  delete g;
  g_SyncGroups[static_cast<size_t>(group)] = nullptr;
  if (g_SyncGroupShown == group) g_SyncGroupShown = -1;
}

int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId) {
  if (Off()) return -1;
  cAudio_Sound* sound = Audio_GetSound(soundId);
  if (!sound) {
    dbg_csol->Output("Error: no sound exists for soundid %d\n", soundId);
    return -1;
  }
  if (!sound->IsOgg()) {
    dbg_csol->Output("Error: cannot play uncompressed sounds in a sync group\n");
    return -1;
  }
  if (!g_AudioGroups.IsGroupLoaded(sound->audioGroup)) {
    const char* name = Audio_GetName(soundId);
    dbg_csol->Output("%s: Audio Group %d is not loaded\n", name, sound->audioGroup);
    return -1;
  }
  CSyncGroup* g = Audio_GetSyncGroup(group);
  if (!g) return 0;
  if (static_cast<int32_t>(g->sounds.size()) >= kSyncGroupChannels) {
    dbg_csol->Output("Too many sounds added to sync group, not adding this one.\n");
    return kSyncGroupChannels;
  }
  g->sounds.push_back(soundId);
  return static_cast<int32_t>(g->sounds.size()) - 1;
}

void Audio_StartSyncGroup(int32_t group) {
  if (CSyncGroup* g = Audio_GetSyncGroup(group); g && !g->sounds.empty()) {
    g->playing = true;
    g->paused = false;
  }
}

void Audio_StopSyncGroup(int32_t group) {
  if (CSyncGroup* g = Audio_GetSyncGroup(group)) g->playing = g->paused = false;
}

void Audio_PauseSyncGroup(int32_t group) {
  if (CSyncGroup* g = Audio_GetSyncGroup(group); g && g->playing) g->paused = true;
}

void Audio_ResumeSyncGroup(int32_t group) {
  if (CSyncGroup* g = Audio_GetSyncGroup(group)) g->paused = false;
}

bool Audio_SyncGroupIsPlaying(int32_t group) {
  if (Off()) return false;
  CSyncGroup* g = Audio_GetSyncGroup(group);
  return g && g->playing;
}

double Audio_SyncGroupGetTrackPos(int32_t group) {
  CSyncGroup* g = Audio_GetSyncGroup(group);
  // Nothing is streamed for a group yet: a group that exists is at its start.
  return g ? 0.0 : -1.0;
}

void Audio_SyncGroupDebug(int32_t group) { g_SyncGroupShown = group; }
int32_t Audio_SyncGroupShown() { return g_SyncGroupShown; }

void Audio_FreeSyncGroups() {
  for (CSyncGroup* g : g_SyncGroups) delete g;
  g_SyncGroups.clear();
  g_SyncGroupShown = -1;
}
