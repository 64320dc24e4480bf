// sync_groups.h -- sync groups: sets of Ogg sounds (music layers) that a
// script creates, fills, starts, pauses, resumes and stops as a whole, and
// the debug view's choice of group.
#pragma once

#include <cstdint>
#include <vector>

struct CSyncGroup {
  int32_t index = -1;
  bool loop = false;
  bool playing = false;
  bool paused = false;
  std::vector<int32_t> sounds;  // one channel per sound, in the order added
};

// The most sounds one group takes (the streaming channels of a group).
constexpr int32_t kSyncGroupChannels = 32;

// A new group in the first empty slot (the table grows by 8): its index.
int32_t Audio_CreateSyncGroup(bool loop);
void Audio_DestroySyncGroup(int32_t group);
// The channel the sound got, or -1 when it cannot join (see the .cpp).
int32_t Audio_PlayInSyncGroup(int32_t group, int32_t sound);
void Audio_StartSyncGroup(int32_t group);
void Audio_StopSyncGroup(int32_t group);
void Audio_PauseSyncGroup(int32_t group);
void Audio_ResumeSyncGroup(int32_t group);
bool Audio_SyncGroupIsPlaying(int32_t group);
// Seconds played; -1 for a group that does not exist.
double Audio_SyncGroupGetTrackPos(int32_t group);
// The group the debug view shows (-1 none).
void Audio_SyncGroupDebug(int32_t group);
int32_t Audio_SyncGroupShown();
CSyncGroup* Audio_GetSyncGroup(int32_t group);
// Deletes every group (audio end).
void Audio_FreeSyncGroups();
