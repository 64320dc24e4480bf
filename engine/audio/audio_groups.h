// audio_groups.h -- audio groups: group 0 travels in the data file, every
// other group's sound data in a file "audiogroup%d.dat" of the bundle that
// scripts load (on a loader thread) and unload at run time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct CThread;
class Mutex;
struct DataChunk;
struct cAudio_Sound;

struct CAudioGroup {
  enum eLoadState : int32_t { Unloaded = 0, Loading = 1, Loaded = 2, Unloading = 3 };

  explicit CAudioGroup(int32_t index) : m_index(index) {}
  ~CAudioGroup();
  CAudioGroup(const CAudioGroup&) = delete;
  CAudioGroup& operator=(const CAudioGroup&) = delete;

  void SetName(const char* text);
  void AddSound(cAudio_Sound* sound);
  void FreeBuffers();
  // Starts the loader thread that prepares the group's sounds.
  bool AsyncDecode();
  void SetLoadState(eLoadState state);
  int32_t GetLoadProgress();
  // One more sound prepared (the loader thread).
  void IncLoadCount();

  eLoadState m_state = Unloaded;
  int32_t m_index;
  int32_t m_soundCount = 0;
  int32_t m_soundsAdded = 0;
  int32_t m_soundsPrepared = 0;
  int32_t m_loadProgress = 0;
  uint8_t* m_fileData = nullptr;
  int32_t m_fileLength = 0;
  char* m_name = nullptr;
  CThread* m_thread = nullptr;
  Mutex* m_termMutex = nullptr;
  std::vector<cAudio_Sound*> m_sounds;
};

struct CAudioGroupMan {
  std::vector<CAudioGroup*> m_groups;

  void CreateGroups(int32_t n);
  CAudioGroup* GetGroup(int32_t i) const;
  const char* GetGroupName(int32_t i) const;
  void IncSoundCount(int32_t i);
  void InitSoundLists(std::span<cAudio_Sound* const> sounds);
  bool LoadGroup(int32_t i);
  bool UnloadGroup(int32_t i);
  bool IsGroupLoaded(int32_t i) const;
  double GetLoadProgress(int32_t i) const;
  // Once per audio tick: finished loads become Loaded with their event,
  // unloads finish once none of the group's sounds plays.
  void Update();
  void Finalise();
};

extern CAudioGroupMan g_AudioGroups;

// The AGRP chunk: one record (a name) per group.
bool AudioGroup_Load(DataChunk& chunk);
// Prepares the sounds of a group (the loader thread's work).
void Audio_PrepareGroup(int32_t group);
