// mixer_device.cpp -- the devices behind the ALC calls: speaker layouts and
// the panning table, the system output fed from its audio thread, the silent
// device mixing on its own paced thread, and the capture device with its
// ring buffer and rate reduction.
#include "engine/audio/mixer_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ring_buffer.h"
#include "engine/core/thread.h"
#include "engine/core/timing.h"
#include "engine/platform/audio_stream.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;

// One row per supported output. The first `panned` entries must be in ascending degrees, because
// initPanning looks for neighbouring pairs in array order and closes the circle from the last back
// to the first.
struct SpeakerLayout {
  int channels;  // output channels of the format
  int count;     // speaker slots
  int panned;    // slots that get directional gains
  int slots[8];
  float degrees[8];
};

// The low-frequency channel gets no directional gain. The 8-channel row puts it last, outside
// `panned`. The 6- and 7-channel rows leave it out, so their count is one below channels.
constexpr SpeakerLayout kLayouts[] = {
    {1, 1, 1, {kFrontCentre}, {0}},
    {2, 2, 2, {kFrontLeft, kFrontRight}, {-90, 90}},
    {4, 4, 4, {kBackLeft, kFrontLeft, kFrontRight, kBackRight}, {-135, -45, 45, 135}},
    {6, 5, 5, {kBackLeft, kFrontLeft, kFrontCentre, kFrontRight, kBackRight}, {-110, -30, 0, 30, 110}},
    {7, 6, 6, {kSideLeft, kFrontLeft, kFrontCentre, kFrontRight, kSideRight, kBackCentre}, {-90, -30, 0, 30, 90, 180}},
    {8,
     8,
     7,
     {kBackLeft, kSideLeft, kFrontLeft, kFrontCentre, kFrontRight, kSideRight, kBackRight, kLowFrequency},
     {-150, -90, -30, 0, 30, 90, 150, 0}},
};

// Turns a table row into an angle in radians, one quadrant per 128 rows: 0 up to pi/2, on to pi,
// then -pi up to -pi/2, and back to 0. Row 64 gives atan(64/64), or 45 degrees; row 320 gives 45 -
// 180 = -135. The divisor stays at 1 or more for rows 0 to 511. Rows are evenly spaced in the
// ratio, not in the angle.
float RowAngle(int i) {
  if (i < 128) return std::atan(static_cast<float>(i) / static_cast<float>(128 - i));
  if (i < 256) return std::atan(static_cast<float>(i - 128) / static_cast<float>(256 - i)) + kHalfPi;
  if (i < 384) return std::atan(static_cast<float>(i - 256) / static_cast<float>(384 - i)) - kPi;
  return std::atan(static_cast<float>(i - 384) / static_cast<float>(512 - i)) - kHalfPi;
}

}  // namespace

// ---- Speaker layout.

void ALCdevice_struct::initPanning() {
  const int channels = channelsFromFormat(outputFormat);
  // Stereo stands in when no row has the format's channel count.
  const SpeakerLayout* layout = &kLayouts[1];
  for (const SpeakerLayout& l : kLayouts) {
    if (l.channels == channels) layout = &l;
  }
  speakerCount = layout->count;
  std::fill(std::begin(speakerTable), std::end(speakerTable), 0);
  for (int i = 0; i < layout->count; ++i) speakerTable[i] = layout->slots[i];
  float angle[8];
  for (int i = 0; i < layout->panned; ++i) angle[i] = layout->degrees[i] * kPi / 180.0f;
  const int n = layout->panned;
  for (int row = 0; row < kPanningRows; ++row) {
    float* gains = panningTable[row];
    std::fill(gains, gains + kMixMaxChannels, 0.0f);
    // A lone speaker has no neighbour. The wrap branch below would write the cosine and then the
    // sine into the same slot, making the level depend on direction.
    if (n == 1) {
      gains[layout->slots[0]] = 1.0f;
      continue;
    }
    float a = RowAngle(row);
    int k = -1;
    for (int i = 0; i + 1 < n; ++i) {
      if (angle[i] <= a && a < angle[i + 1]) {
        k = i;
        break;
      }
    }
    // Constant-power pan between the two speakers around the angle: t runs from 0 to pi/2 across
    // the gap, so the squares of the gains add up to 1. In stereo, row 0 is straight ahead: t = (0
    // + 90) x 90 / 180 = 45 degrees, and both sides get about 0.707.
    if (k >= 0) {
      float t = (a - angle[k]) * kHalfPi / (angle[k + 1] - angle[k]);
      gains[layout->slots[k]] = std::cos(t);
      gains[layout->slots[k + 1]] = std::sin(t);
    } else {
      // The angle lies in the gap behind, between the last speaker and the first. Adding a full
      // turn to angles below the first speaker keeps t rising across the +/-180 seam. In stereo,
      // 135 degrees gives t = 45 x 90 / 180 = 22.5 degrees: right 0.924, left 0.383.
      float wrapped = a < angle[0] ? a + 2 * kPi : a;
      float t = (wrapped - angle[n - 1]) * kHalfPi / (angle[0] + 2 * kPi - angle[n - 1]);
      gains[layout->slots[n - 1]] = std::cos(t);
      gains[layout->slots[0]] = std::sin(t);
    }
  }
}

// The counts accepted here match the channels column of kLayouts; a new case needs a row there
// too, or initPanning falls back to stereo.
ALenum Mixer_OutputFormatForChannels(int channels) {
  switch (channels) {
    case 1: return AL_FORMAT_MONO_FLOAT32;
    case 2: return AL_FORMAT_STEREO_FLOAT32;
    case 4: return AL_FORMAT_QUAD32;
    case 6: return AL_FORMAT_51CHN32;
    case 7: return AL_FORMAT_61CHN32;
    case 8: return AL_FORMAT_71CHN32;
    default:
      dbg_csol->Output("Warning: unhandled channel count %d, using Stereo\n", channels);
      return AL_FORMAT_STEREO_FLOAT32;
  }
}

// ---- System output.

namespace {

// `user` is the device that openPlayback passed as `this`, so the stream must be closed before the
// device goes away.
void RenderOutput(void* user, float* out, int frames) {
  auto* device = static_cast<ALCdevice_output*>(user);
  if (frames <= 0) return;
  device->RenderBlock(out, static_cast<uint32_t>(frames));
  // A loud mix (master gain above 1) must not reach the speakers unclipped.
  const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channelsFromFormat(device->outputFormat));
  for (size_t i = 0; i < count; ++i) out[i] = std::min(1.0f, std::max(-1.0f, out[i]));
}

}  // namespace

// alcOpenDevice deletes a device that failed to open or start without closing it first, so the
// close has to happen here as well.
ALCdevice_output::~ALCdevice_output() { closePlayback(); }

// Keeps a stream that is already open. A new one brings the system's own rate and channel count,
// which replace the defaults, so initPanning must run afterwards to match the new outputFormat.
bool ALCdevice_output::openPlayback(const char*) {
  if (stream) return true;
  char error[256] = "";
  int rate = 0, channels = 0;
  stream = AudioOutput_Open(RenderOutput, this, &rate, &channels, error, sizeof error);
  if (!stream) {
    dbg_csol->Output("Error: openPlayback : %s\n", error);
    return false;
  }
  frequency = static_cast<uint32_t>(rate);
  outputFormat = Mixer_OutputFormatForChannels(channels);
  return true;
}

void ALCdevice_output::closePlayback() {
  AudioOutput_Close(stream);
  stream = nullptr;
}

bool ALCdevice_output::resetPlayback() { return stream != nullptr; }

bool ALCdevice_output::startPlayback() {
  if (!AudioOutput_Start(stream)) {
    dbg_csol->Output("Error: startPlayback : no output stream\n");
    return false;
  }
  return true;
}

void ALCdevice_output::stopPlayback() { AudioOutput_Stop(stream); }

// Gives the stream up entirely instead of stopping it, so resumePlayback has to open a new one.
void ALCdevice_output::pausePlayback() { closePlayback(); }

// The reopened output may have another channel count, hence the panning table is rebuilt before
// playback starts.
void ALCdevice_output::resumePlayback() {
  if (openPlayback(nullptr)) {
    initPanning();
    if (resetPlayback()) startPlayback();
  }
}

// ---- Silent device.

ALCdevice_null::ALCdevice_null() {
  thread = new CThread();
  termMutex = new Mutex("TermMutex");
  thread->m_pTermMutex = termMutex;
}

// The order matters: stopPlayback only raises a flag, and the thread goes on using the block and
// its mutex until WaitForExit returns.
ALCdevice_null::~ALCdevice_null() {
  stopPlayback();
  thread->WaitForExit();
  delete termMutex;
  delete thread;
  MEM_FREE(block);
}

bool ALCdevice_null::startPlayback() {
  if (thread->m_bRunning) return true;
  thread->m_bTerminate = false;
  // Taken before Start, since the thread reads startTime as it begins.
  startTime = (clock ? clock : Timing_Time)();
  return thread->Start(ThreadFunc, this, 1);
}

void ALCdevice_null::stopPlayback() {
  termMutex->Lock();
  thread->m_bTerminate = true;
  termMutex->Unlock();
}

uint64_t ALCdevice_null::BlocksMixed() {
  std::lock_guard<std::mutex> hold(m_countLock);
  return m_blocks;
}

// Returns at once if the count has been reached. There is no timeout, so the thread must be
// running to get there.
void ALCdevice_null::WaitForBlocks(uint64_t count) {
  std::unique_lock<std::mutex> hold(m_countLock);
  m_countChanged.wait(hold, [&] { return m_blocks >= count; });
}

// Paces mixing by elapsed clock time in microseconds. With 1600-frame blocks at 48000 Hz, 100000
// us make 4800 frames available, so three blocks are mixed and start moves on by 3 x 33333 us. The
// remainder counts toward the next block.
void* ALCdevice_null::ThreadFunc(CThread* thread) {
  auto* device = static_cast<ALCdevice_null*>(thread->m_pUserData);
  const size_t bytes = static_cast<size_t>(bytesFromFormat(device->outputFormat)) *
                       static_cast<size_t>(channelsFromFormat(device->outputFormat)) * device->updateSize;
  // Allocated on the first run and kept for later ones, so format and updateSize must not grow
  // afterwards. Stereo 16-bit with 1600 frames takes 2 x 2 x 1600 = 6400 bytes.
  if (!device->block) device->block = MemoryManager::Alloc(bytes, __FILE__, __LINE__, true);
  Clock now = device->clock ? device->clock : Timing_Time;
  int64_t start = device->startTime;
  const int64_t frequency = device->frequency > 0 ? device->frequency : 1;
  while (!thread->m_bTerminate) {
    int64_t available = (now() - start) * frequency / 1000000;
    if (available < static_cast<int64_t>(device->updateSize)) {
      CThread::Sleep(1);
      continue;
    }
    // Works off the whole backlog after a stall, checking the flag before each block so that a
    // stop need not wait for the rest.
    while (available >= static_cast<int64_t>(device->updateSize) && !thread->m_bTerminate) {
      device->RenderBlock(device->block, device->updateSize);
      // Called on the mixing thread before the block is counted, so when WaitForBlocks returns the
      // observer has already seen that block.
      if (device->observer) device->observer(device->observerUser, device->block, device->updateSize);
      available -= device->updateSize;
      start += static_cast<int64_t>(device->updateSize) * 1000000 / frequency;
      {
        std::lock_guard<std::mutex> hold(device->m_countLock);
        ++device->m_blocks;
      }
      device->m_countChanged.notify_all();
    }
  }
  return nullptr;
}

// ---- Capture.

namespace {

void DeliverCapture(void* user, const int16_t* samples, int count) {
  static_cast<ALCdevice_capture*>(user)->Deliver(samples, count);
}

}  // namespace

// One shared device, created on first use. It must not be deleted, as the static pointer would go
// on handing out the old address.
ALCdevice_capture* ALCdevice_capture::GetCaptureDevice() {
  static ALCdevice_capture* s_captureDevice = new ALCdevice_capture();
  return s_captureDevice;
}

ALCdevice_capture::~ALCdevice_capture() { closeRecording(); }

// Needs hardwareRate set, and closeRecording run beforehand, because both pointers are overwritten
// without being freed. At 48000 Hz a second is 96000 bytes and the ring holds 3072000.
void ALCdevice_capture::AllocateBuffers() {
  const int32_t second = static_cast<int32_t>(2 * hardwareRate);
  conversion = static_cast<int16_t*>(MemoryManager::Alloc(static_cast<size_t>(second), __FILE__, __LINE__, true));
  ring = new QXRingBuffer(32 * second);
}

bool ALCdevice_capture::openRecording(uint32_t freq, uint32_t bufferSize) {
  if (freq == 0) return false;
  char error[256] = "";
  int rate = 0;
  stream = AudioCapture_Open(static_cast<int>(freq), DeliverCapture, this, &rate, error, sizeof error);
  if (!stream || rate <= 0) {
    rel_csol->Output("Error : openRecording : %s\n", error);
    closeRecording();
    return false;
  }
  hardwareRate = static_cast<uint32_t>(rate);
  // Input samples per delivered frame: 48000 Hz hardware read at 16000 gives 3. The zero check
  // above protects this division.
  rateRatio = static_cast<float>(hardwareRate) / static_cast<float>(freq);
  requestedBufferSize = bufferSize;
  frequency = freq;
  AllocateBuffers();
  return true;
}

// Leaves `recording` false, so Deliver drops samples until the caller sets it. freq must not be
// zero.
void ALCdevice_capture::OpenWithoutInput(uint32_t freq, uint32_t rate) {
  closeRecording();
  hardwareRate = rate;
  rateRatio = static_cast<float>(rate) / static_cast<float>(freq);
  frequency = freq;
  AllocateBuffers();
}

// The stream is closed before the ring is deleted, because its callback writes into the ring
// through Deliver. Cleared pointers make later reads return silence and allow repeated calls.
void ALCdevice_capture::closeRecording() {
  if (recording) stopRecording();
  AudioCapture_Close(stream);
  stream = nullptr;
  delete ring;
  ring = nullptr;
  MEM_FREE(conversion);
  conversion = nullptr;
}

// Starts afresh: samples still unread from an earlier recording are discarded.
void ALCdevice_capture::startRecording() {
  closeRecording();
  if (!openRecording(16000, 32000)) {
    rel_csol->Output("Error : startRecording : no capture device\n");
    return;
  }
  // Set before the capture starts, or Deliver would drop the first samples.
  recording = true;
  if (!AudioCapture_Start(stream)) rel_csol->Output("Error : startRecording : capture did not start\n");
}

// Keeps the ring, so what was recorded can still be read after stopping.
void ALCdevice_capture::stopRecording() {
  recording = false;
  AudioCapture_Stop(stream);
}

void ALCdevice_capture::Deliver(const int16_t* samples, int count) {
  if (!recording || !ring || count <= 0) return;
  ring->Write(samples, count * 2);
}

// Converts waiting bytes to frames at the requested rate: 9600 bytes at a ratio of 3 are 9600 / (2
// x 3) = 1600 frames.
int32_t ALCdevice_capture::getRecordingDataLen() {
  if (!ring || rateRatio <= 0) return 0;
  return static_cast<int32_t>(static_cast<float>(ring->LengthUsed()) / (2.0f * rateRatio));
}

void ALCdevice_capture::getRecordingData(void* out, int32_t frames) {
  if (!out || frames <= 0) return;
  auto* o = static_cast<int16_t*>(out);
  if (!ring || !conversion) {
    std::memset(o, 0, static_cast<size_t>(frames) * 2);
    return;
  }
  // The conversion buffer holds one second at the hardware rate; what is
  // asked for beyond it, or beyond what is waiting, reads as silence.
  const int32_t capacity = static_cast<int32_t>(2 * hardwareRate);
  // Rounded down to an even count so that a 16-bit sample is never split.
  int32_t bytes = static_cast<int32_t>(2.0f * static_cast<float>(frames) * rateRatio) & ~1;
  bytes = std::min(bytes, capacity);
  int32_t got = ring->Read(conversion, bytes) & ~1;
  const int32_t inputs = got / 2;
  auto input = [&](int64_t i) -> int32_t { return i < inputs ? conversion[i] : 0; };
  const int64_t step = static_cast<int64_t>(rateRatio * static_cast<float>(kFractionOne));
  int64_t previousEnd = 0;
  for (int32_t i = 0; i < frames; ++i) {
    // Input position in fixed point. The product is 64-bit because at a ratio of 3 a 32-bit one
    // would overflow after 43690 frames.
    const int64_t end = (static_cast<int64_t>(i) * step) >> kFractionBits;
    int32_t value;
    if (i == 0) {
      value = input(0);
    } else if (previousEnd >= end) {
      value = input(previousEnd);
    } else {
      // Folds the inputs since the previous position into a running average that favours later
      // ones. At a ratio of 3, output 1 is in0/4 + in1/4 + in2/2 and output 2 starts at in3. An
      // average stays within 16 bits, so the cast below loses nothing.
      value = input(previousEnd);
      for (int64_t k = previousEnd + 1; k < end; ++k) value = (value + input(k)) >> 1;
    }
    o[i] = static_cast<int16_t>(value);
    previousEnd = end;
  }
}

// ---- ALC device calls.

ALCdevice* alcOpenDevice(const ALCchar* name) {
  ALCdevice_struct* device = new ALCdevice_output();
  bool ok = device->openPlayback(name);
  if (ok) {
    // Must follow openPlayback, which sets the outputFormat that the table is built from.
    device->initPanning();
    ok = device->resetPlayback() && device->startPlayback();
  }
  if (!ok) {
    // The caller still gets a working device when no output can be opened: the silent one keeps
    // sources advancing in real time.
    delete device;
    rel_csol->Output("Could not initialize audio output device.  Falling back to use dummy output.\n");
    device = new ALCdevice_null();
    device->openPlayback(name);
    device->initPanning();
    device->resetPlayback();
    device->startPlayback();
  }
  return device;
}

ALCboolean alcCloseDevice(ALCdevice* device) {
  if (!device) return ALC_FALSE;
  device->stopPlayback();
  device->closePlayback();
  // For the silent device this is where its thread is waited for; stopPlayback merely asked it to
  // end.
  delete device;
  return ALC_TRUE;
}

ALCenum alcGetError(ALCdevice* device) { return device ? device->error : ALC_INVALID_DEVICE; }

const ALCchar* alcGetString(ALCdevice* device, ALCenum param) {
  switch (param) {
    case ALC_DEVICE_SPECIFIER: return device ? "QXOpenAL Device" : nullptr;
    case ALC_CAPTURE_DEVICE_SPECIFIER:
      if (!device) return "default";
      dbg_csol->Output("QXOpenAl alcGetString currently does not support getting the name of a device\n");
      return nullptr;
    default:
      dbg_csol->Output("QXOpenAl alcGetIntegerv currently does not support parameter %d\n", param);
      return nullptr;
  }
}

void alcGetIntegerv(ALCdevice* device, ALCenum param, ALCsizei size, ALCint* values) {
  if (param == ALC_CAPTURE_SAMPLES) {
    // Counted at the requested rate, so the value can be passed straight to alcCaptureSamples as
    // frames.
    if (size > 0 && values) *values = device ? device->getRecordingDataLen() : 0;
    return;
  }
  dbg_csol->Output("QXOpenAl alcGetIntegerv currently does not support parameter %d\n", param);
}

// Loads the context once, so the test and the call use the same pointer. The silent device does
// not override pausing and keeps mixing.
void alcPauseCurrentDevice() {
  ALCcontext_struct* ctx = g_pCurrentContext.load();
  if (ctx && ctx->device) ctx->device->pausePlayback();
}

void alcResumeCurrentDevice() {
  ALCcontext_struct* ctx = g_pCurrentContext.load();
  if (ctx && ctx->device) ctx->device->resumePlayback();
}

// Ignores its arguments and opens no input yet; startRecording does that with a fixed 16000 Hz
// request.
ALCdevice* alcCaptureOpenDevice(const ALCchar*, ALCuint, ALCenum, ALCsizei) {
  return ALCdevice_capture::GetCaptureDevice();
}

// Releases the input and buffers but not the shared device, which a later alcCaptureStart can use
// again.
ALCboolean alcCaptureCloseDevice(ALCdevice* device) {
  if (!device) return ALC_FALSE;
  device->stopRecording();
  device->closeRecording();
  return ALC_TRUE;
}

void alcCaptureStart(ALCdevice* device) {
  if (device) device->startRecording();
}

void alcCaptureStop(ALCdevice* device) {
  if (device) device->stopRecording();
}

void alcCaptureSamples(ALCdevice* device, ALCvoid* out, ALCsizei frames) {
  if (device) device->getRecordingData(out, frames);
}
