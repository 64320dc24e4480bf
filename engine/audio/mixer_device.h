// mixer_device.h -- where the mix goes and where recordings come from: the
// device base with its speaker layout and panning table, the system output,
// the silent device that mixes on a thread of its own, and the capture device.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "engine/audio/mixer_types.h"

struct CThread;
class QXRingBuffer;
struct AudioOutputStream;
struct AudioCaptureStream;

struct ALCdevice_struct {
  ALCenum error = ALC_NO_ERROR;
  ALenum outputFormat = AL_FORMAT_STEREO16;
  uint32_t frequency = 48000;
  uint32_t updateSize = 1600;  // frames per block of the silent device
  uint32_t listenerMask = 1;
  int32_t speakerCount = 2;
  int speakerTable[kMixMaxChannels] = {};
  float panningTable[kPanningRows][kMixMaxChannels] = {};

  virtual ~ALCdevice_struct() = default;
  // Each answers false when the device cannot do it.
  virtual bool openPlayback(const char*) { return true; }
  virtual void closePlayback() {}
  virtual bool resetPlayback() { return true; }
  virtual bool startPlayback() { return true; }
  virtual void stopPlayback() {}
  virtual void pausePlayback() {}
  virtual void resumePlayback() {}
  virtual bool openRecording(uint32_t, uint32_t) { return true; }
  virtual void closeRecording() {}
  virtual void startRecording() {}
  virtual void stopRecording() {}
  virtual void getRecordingData(void*, int32_t) {}
  virtual int32_t getRecordingDataLen() { return 0; }

  // Speaker count, speaker table and panning table from the output format.
  void initPanning();
  // One block: mixes frames into out (the output format) and advances the
  // sources by as much.
  void RenderBlock(void* out, uint32_t frames);
};

// The system's default output (interleaved float at the system's rate).
struct ALCdevice_output : ALCdevice_struct {
  AudioOutputStream* stream = nullptr;
  ~ALCdevice_output() override;
  bool openPlayback(const char* name) override;
  void closePlayback() override;
  bool resetPlayback() override;
  bool startPlayback() override;
  void stopPlayback() override;
  void pausePlayback() override;
  void resumePlayback() override;
};

// Consumes the mix silently in real time on its own thread, paced by a clock
// (Timing_Time unless a test gives one). Each finished block is counted and
// handed to the observer, so a caller can wait for and read blocks.
struct ALCdevice_null : ALCdevice_struct {
  using Clock = int64_t (*)();
  using BlockObserver = void (*)(void* user, const void* block, uint32_t frames);

  ALCdevice_null();
  ~ALCdevice_null() override;
  bool startPlayback() override;
  void stopPlayback() override;

  // Set before startPlayback.
  Clock clock = nullptr;
  BlockObserver observer = nullptr;
  void* observerUser = nullptr;

  // Blocks mixed since the thread started.
  uint64_t BlocksMixed();
  // Waits until at least count blocks have been mixed.
  void WaitForBlocks(uint64_t count);

  CThread* thread = nullptr;
  Mutex* termMutex = nullptr;
  void* block = nullptr;
  int64_t startTime = 0;  // the clock at startPlayback; blocks are paced from it

 private:
  static void* ThreadFunc(CThread* thread);
  std::mutex m_countLock;
  std::condition_variable m_countChanged;
  uint64_t m_blocks = 0;
};

// Records 16-bit mono from the default input into a 32-second ring buffer;
// reads deliver it at the requested rate.
struct ALCdevice_capture : ALCdevice_struct {
  static ALCdevice_capture* GetCaptureDevice();

  ~ALCdevice_capture() override;
  bool openRecording(uint32_t frequency, uint32_t bufferSize) override;
  void closeRecording() override;
  void startRecording() override;
  void stopRecording() override;
  void getRecordingData(void* out, int32_t frames) override;
  int32_t getRecordingDataLen() override;

  // The input's delivery: stores the samples while recording.
  void Deliver(const int16_t* samples, int count);
  // Opens no system input: the ring buffer and conversion at the hardware
  // rate given, for feeding with Deliver (tests, and an input that is
  // already converted).
  void OpenWithoutInput(uint32_t frequency, uint32_t hardwareRate);

  AudioCaptureStream* stream = nullptr;
  std::atomic<bool> recording{false};
  QXRingBuffer* ring = nullptr;
  float rateRatio = 1.0f;
  uint32_t requestedBufferSize = 0;
  uint32_t hardwareRate = 0;
  int16_t* conversion = nullptr;  // 2 x hardware rate bytes

 private:
  void AllocateBuffers();
};

// The output format for a system output of that many channels; counts the
// mixer has no layout for are driven as stereo after a warning.
ALenum Mixer_OutputFormatForChannels(int channels);
