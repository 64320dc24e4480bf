// sync_groups.h -- sync groups: Ogg sounds (music layers) decoded together
// into one 16-bit stream on a mixer source of their own, every layer brought
// to the group's master sample position before each chunk so that layers
// never drift; scripts create, fill, start, pause, resume and stop a group
// as a whole and read its track position.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/al.h"

struct MixerDebugCanvas;
struct cAudio_Sound;
struct SOggChannel;

constexpr int32_t kSyncChunkBytes = 16384;

struct CSyncLayer {
  CSyncLayer();
  ~CSyncLayer();
  CSyncLayer(const CSyncLayer&) = delete;
  CSyncLayer& operator=(const CSyncLayer&) = delete;

  std::unique_ptr<SOggChannel> channel;  // the decoder of the layer's stream
  cAudio_Sound* sound = nullptr;
  bool active = false;
  float mixGain = 1.0f;  // the gain at the end of the last chunk
  int64_t length = 0;    // the stream's length in samples
  std::vector<uint8_t> chunk = std::vector<uint8_t>(kSyncChunkBytes);
};

class CSyncGroup {
 public:
  CSyncGroup(int32_t index, bool loop, int32_t capacity);
  ~CSyncGroup();
  CSyncGroup(const CSyncGroup&) = delete;
  CSyncGroup& operator=(const CSyncGroup&) = delete;

  // Starts the group's thread (which runs Pass every 16 ms): 0, or the
  // system's error when it gives no thread.
  int StartThread();
  // One pass of the group's work: takes the requests, starts or stops the
  // stream, refills the buffers the source has finished, pauses, resumes.
  void Pass();
  // The channel the sound got; the capacity when the group is full.
  int32_t AddSound(cAudio_Sound* sound);
  // The channel of the layer numbered so (the channel AddSound answered), or null.
  SOggChannel* ChannelNumbered(int32_t number);
  // True while the latest pass saw the suspend request.
  bool Suspended();
  bool Threaded() const { return m_thread.joinable(); }
  void RequestStart();
  void RequestStop();
  void RequestPause();
  void RequestResume();
  // Main thread, once a frame: prints what the thread logged; true when a
  // stream could not be opened and the group is to be deleted.
  bool Tick();
  double TrackPosition();
  // The layer's decoder position in samples (-1 without an open stream).
  int64_t LayerPosition(int32_t layer);
  // The debug view's queued buffers and one line per layer added, from y.
  void DrawDebug(MixerDebugCanvas& canvas, float y);

  int32_t index;
  bool loop;
  bool playing = false;
  int32_t capacity;
  int32_t added = 0;
  int64_t master = 0;  // sample position of the next chunk
  int64_t track = 0;   // master samples queued so far
  uint32_t restarts = 0;
  ALuint source = 0;

 private:
  void Log(const char* text);
  void StartStreams();
  // Decodes a chunk of the layer and adds it into the current mix half with
  // a linear gain ramp; the bytes read.
  int32_t DecodeInto(CSyncLayer& layer);
  void UpdateStreams();
  void Upload(ALuint buffer);
  int32_t Step() const;
  void CloseLayer(CSyncLayer& layer);

  std::vector<std::unique_ptr<CSyncLayer>> m_layers;
  std::vector<int16_t> m_mix[2];
  ALuint m_buffers[2] = {0, 0};
  int32_t m_half = 0;
  int32_t m_inUse = 0;
  std::mutex m_lock;  // the requests, the layers' sounds and the log
  bool m_start = false, m_stop = false, m_pause = false, m_resume = false;
  bool m_failed = false;
  std::string m_errors;
  std::thread m_thread;
  bool m_quit = false;
  bool m_suspended = false;
};

// When false (tests), groups get no thread and Audio_SyncGroupPass drives them.
extern bool g_SyncGroupThreads;

// A new group in the first empty slot (the table grows by 8): its index.
int32_t Audio_CreateSyncGroup(bool loop);
void Audio_DestroySyncGroup(int32_t group);
// The channel the sound got, or -1 when it cannot join.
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
// Slots ever taken in the group table.
int32_t Audio_SyncGroupHighWater();
CSyncGroup* Audio_GetSyncGroup(int32_t group);
void Audio_SyncGroupPass(int32_t group);
// The audio tick's part: logged messages printed, failed groups deleted.
void Audio_TickSyncGroups();
// Deletes every group (audio end).
void Audio_FreeSyncGroups();
// Waits until every group's thread has seen the suspend request, writing
// "Ogg thread %d suspended" for each.
void Audio_SuspendSyncGroups();

struct MixerDebugCanvas;
// The debug view of the group chosen with Audio_SyncGroupDebug: its
// counters, the buffers queued on its source with a marker at the play
// position, and one line per layer coloured by the source's state.
void SyncGroup_DrawDebug(MixerDebugCanvas& canvas);
// The overlay's hook while its sync-group flag is set.
void OggAudioSyncDrawDebug();
