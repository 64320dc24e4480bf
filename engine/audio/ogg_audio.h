// ogg_audio.h -- Ogg Vorbis sounds of the audio engine: channels that feed a
// voice's mixer source from two alternating buffers, four streaming threads
// that serve them, the whole-file decode at preparation and the reading of
// a stream's length and format.
#pragma once

#include <tremor/ivorbisfile.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/al.h"

struct cAudio_Sound;
struct CNoise;
struct CThread;
class Mutex;

constexpr int kOggBufferBytes = 16384;

// Command bits of a channel.
enum : uint8_t { kOggPlay = 1, kOggLoop = 2, kOggPaused = 4, kOggStop = 8, kOggSeek = 16 };

struct SOggChannel {
  OggVorbis_File decoder{};
  bool decoderOpen = false;
  // What the last Open's decoder answered: 0 opened, its negative code, or
  // -1 for a failure of another kind (no file, a format the mixer cannot play).
  int openError = 0;
  vorbis_info* info = nullptr;
  uint8_t* decodeMemory = nullptr;  // two halves of kOggBufferBytes
  int32_t currentHalf = 0;
  ALuint buffers[2] = {0, 0};
  bool buffersMade = false;
  ALuint source = 0;
  int32_t channelNumber = -1;
  cAudio_Sound* sound = nullptr;
  int32_t readPosition = 0;
  int32_t streamState = 0;  // 0 idle, 1 playing, 2 looping, 3 ending
  bool active = false;
  uint8_t command = 0;
  cAudio_Sound* pendingSound = nullptr;
  uint32_t listenerMask = 1;
  // Written by the streaming thread, read by the main thread's position
  // queries.
  std::atomic<int32_t> buffersPlayed{0};
  int32_t seekMilliseconds = 0;
  std::atomic<float> seekSeconds{0};
  float mixGain = 1.0f;
  int64_t streamLength = INT64_MAX;

  SOggChannel() = default;
  ~SOggChannel();
  SOggChannel(const SOggChannel&) = delete;
  SOggChannel& operator=(const SOggChannel&) = delete;
  void Init(ALuint mixerSource);
  // Opens the sound's stream (its file, or its bytes in memory); false and
  // a message through log when that fails.
  bool Open(cAudio_Sound* s, void (*log)(void* user, const char* text), void* user);
  void Close();
};

// The memory callbacks over a channel's sound bytes (fseek semantics).
size_t Ogg_MemoryRead(void* destination, size_t size, size_t count, void* channel);
int Ogg_MemorySeek(void* channel, ogg_int64_t offset, int origin);
int Ogg_MemoryClose(void* channel);
long Ogg_MemoryTell(void* channel);

class COggThread {
 public:
  COggThread();
  ~COggThread();
  COggThread(const COggThread&) = delete;
  COggThread& operator=(const COggThread&) = delete;

  // Makes count channels first, first + stride, ... and starts the thread.
  bool Create(int32_t first, int32_t stride, int32_t count);
  void Quit();
  void Play_Sound(int32_t slot, cAudio_Sound* sound, bool loop, float startSeconds, uint32_t listenerMask);
  void Stop_Sound(int32_t slot);
  void Seek_Sound(int32_t slot, float seconds);
  void PauseResume_Sound(int32_t slot, bool pause);
  bool IsActive(int32_t slot);
  // Appends a message for the main thread (at most 2048 bytes wait).
  void LogError(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Main thread: prints the waiting messages.
  void Tick();
  // Waits until the thread has finished count more passes.
  void WaitForPasses(uint64_t count);

  bool created = false;
  bool suspended = false;
  int32_t firstChannel = -1;
  std::vector<SOggChannel*> channels;

 private:
  static void* ThreadFunc(CThread* thread);
  void Pass();
  void Decode(SOggChannel& c, ALuint buffer, bool loop, int* bytes);
  void EndChannel(SOggChannel& c, bool clearActive);
  void StartChannel(SOggChannel& c, uint8_t command);
  // Decodes into both buffers from the first half and queues what came;
  // false (the channel ended) when nothing did.
  bool FillBoth(SOggChannel& c);
  void SeekChannel(SOggChannel& c);
  void Stream(SOggChannel& c);

  Mutex* m_lock = nullptr;  // "OggMutex"
  CThread* m_thread = nullptr;
  Mutex* m_termMutex = nullptr;
  bool m_quit = false;
  std::vector<uint8_t> m_commands;
  char m_errors[2048] = {};
  size_t m_errorLength = 0;
  std::mutex m_passLock;
  std::condition_variable m_passDone;
  uint64_t m_passes = 0;
};

class COggAudio {
 public:
  void Init(int32_t threads, int32_t channels);
  void Quit();
  // The slot the channel's play was posted to, or -1 (a stream without a file).
  int32_t Play_Sound(int32_t channel, cAudio_Sound* sound, bool loop, float startSeconds, uint32_t listenerMask,
                     int32_t syncGroup);
  void Stop_Sound(int32_t channel);
  void Seek_Sound(int32_t channel, float seconds);
  void Pause_Sound(int32_t channel);
  void Resume_Sound(int32_t channel);
  void PauseOrResume(int32_t channel, bool pause);
  SOggChannel* GetOggChannel(int32_t channel, int32_t syncGroup);
  // The thread serving a channel, made on first use (null when it cannot be).
  COggThread* ThreadFor(int32_t channel, int32_t* slot);
  void CalcSoundInfo(cAudio_Sound* sound);
  // A mixer buffer of the whole decoded stream (owned by the caller), or 0.
  ALuint DecompressOgg(cAudio_Sound* sound);
  void Tick(std::vector<CNoise*>& voices);
  void Suspend();
  void Unsuspend();

  std::vector<COggThread*> threads;
  int32_t totalChannels = 0;
};

extern COggAudio g_OggAudio;
extern bool g_bOggSuspendRequest;

// True while a channel of a streaming thread still plays the sound.
bool COggAudio_StreamInUse(const cAudio_Sound* sound);
// Reads the length, rate, channels and samples of a sound's stream.
void GetStreamInfo(cAudio_Sound* sound);
// Forms and keeps the bundle path of a streamed sound whose file exists.
void Ogg_FindStreamPath(cAudio_Sound* sound);

// Takes every buffer queued on a source off it.
void Ogg_UnqueueAll(ALuint source);
