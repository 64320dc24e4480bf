// mixer_types.h -- the mixer's objects behind the AL and ALC calls: the
// context with its listener and lock, buffers, sources, the device base and
// the sample-format table. Other subsystems use them only through al.h/alc.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/audio/alc.h"
#include "engine/core/mutex.h"

constexpr int kMixMaxChannels = 9;   // output channel slots
constexpr int kPanningRows = 512;    // directions around the listener
constexpr int kFractionBits = 14;    // sub-frame position: 1/16384 frame
constexpr uint32_t kFractionOne = 1u << kFractionBits;

// Speaker channels of the panning table.
enum MixChannel {
  kFrontLeft = 0,
  kFrontRight,
  kFrontCentre,
  kLowFrequency,
  kBackLeft,
  kBackRight,
  kBackCentre,
  kSideLeft,
  kSideRight,
};

// Channel count and bytes per sample of an AL format (0 and 0 when unknown).
int channelsFromFormat(ALenum format);
int bytesFromFormat(ALenum format);
// Formats alBufferData takes.
bool formatAcceptedForBuffer(ALenum format);

struct ALbuffer {
  const void* data = nullptr;  // the caller's memory, used in place
  int32_t size = 0;
  ALenum format = 0;
  int32_t frequency = 0;
  ALenum givenFormat = 0;
  int32_t givenSize = 0;
  int32_t frameSize = 0;
  uint32_t loopStart = 0;
  uint32_t frameCount = 0;
  uint32_t flags = 0;  // kBufferOwnsData
  ALuint name = 0;
  char* debugName = nullptr;  // null shows as "test"
};
constexpr uint32_t kBufferOwnsData = 1;

// Gains of one mixed block, one per output channel slot.
struct SMixingParams {
  float gains[kMixMaxChannels] = {};
  float pitch = 1.0f;  // kept, not read
};

struct ALsource {
  // The queue in order; the current buffer is queue[queueIndex] when it came
  // from the queue, or a buffer set with AL_BUFFER (queueIndex -1).
  std::vector<ALbuffer*> queue;
  int queueIndex = -1;
  int32_t buffersQueued = 0;
  int32_t buffersProcessed = 0;
  uint32_t listenerMask = 1;
  ALuint name = 0;
  ALenum state = AL_INITIAL;
  bool firstBlock = false;
  bool unpanned = false;
  SMixingParams params;
  int64_t startTime = 0;
  int32_t framesMixedThisBlock = 0;
  float pitch = 1.0f;
  float appliedGain = 1.0f;
  float gain = 1.0f;
  float coneOuterGain = 0.0f;
  float minGain = 0.0f, maxGain = 1.0f;
  float coneInnerAngle = 360.0f, coneOuterAngle = 360.0f;
  float referenceDistance = 1.0f;
  float maxDistance = 3.4028235e38f;
  float rolloffFactor = 1.0f;
  float position[3] = {}, velocity[3] = {}, direction[3] = {};
  bool relative = false;
  bool looping = false;
  ALenum distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
  uint32_t playPosition = 0;
  uint32_t fraction = 0;
  float dopplerFactor = 1.0f;
  ALbuffer* current = nullptr;
  ALenum sourceType = AL_UNDETERMINED;
  // An offset set while stopped or initial: the next play starts there.
  bool offsetPending = false;

  // Back to the values of a fresh source, keeping the name.
  void Reset();
  // The buffer after the current one in the queue, or null.
  ALbuffer* NextQueued() const;
};

struct ALCcontext_struct {
  ALenum lastError = AL_NO_ERROR;
  ALenum distanceModel = AL_NONE;
  float listenerPosition[3] = {0, 0, 0};
  float listenerVelocity[3] = {0, 0, 0};
  float listenerUp[3] = {0, 1, 0};
  float listenerAt[3] = {0, 0, -1};
  float listenerGain = 1.0f;
  float dopplerFactor = 1.0f;
  float dopplerVelocity = 1.0f;
  float speedOfSound = 343.3f;
  uint32_t listenerMask = 1;
  Mutex lock{"ALC"};
  // Open alcSuspendContext batches; the mixer leaves a block unmixed while
  // one is open instead of waiting for the caller.
  std::atomic<int> suspended{0};
  std::vector<ALsource*> sources;  // live sources, creation order (mixing order)
  ALuint nextSourceName = 1;
  std::vector<ALsource*> freeSources;  // deleted, most recent last
  std::vector<ALbuffer*> buffers;  // live buffers, creation order
  ALuint nextBufferName = 1;
  ALCdevice_struct* device = nullptr;
  // Live objects by name (null for a deleted name), for lookups in O(1).
  std::vector<ALsource*> sourceByName;
  std::vector<ALbuffer*> bufferByName;

  explicit ALCcontext_struct(ALCdevice_struct* d) : device(d) {}
  ~ALCcontext_struct();
  ALsource* FindSource(ALuint name) const { return name < sourceByName.size() ? sourceByName[name] : nullptr; }
  ALbuffer* FindBuffer(ALuint name) const { return name < bufferByName.size() ? bufferByName[name] : nullptr; }
  void Name(ALsource* source);
  void Name(ALbuffer* buffer);
  // Stores the code as the last error and answers the one it replaced.
  ALenum SetError(ALenum code);
};

// The current context the AL calls and the mixer act on.
extern std::atomic<ALCcontext_struct*> g_pCurrentContext;
// Microseconds of the audio tick, read by alSourcePlay for start placement.
extern std::atomic<int64_t> g_audioTimestamp;
