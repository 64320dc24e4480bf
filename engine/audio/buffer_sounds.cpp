// buffer_sounds.cpp -- buffer sounds, play queues and recording: the sample
// formats of script buffers as mixer buffers, the queue voice and the buffers
// it releases, and capture devices delivering their samples each audio tick.
#include "engine/audio/buffer_sounds.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/al.h"
#include "engine/audio/alc.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/voices.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/launch_options.h"
#include "engine/core/memory_manager.h"
#include "engine/data/async_requests.h"
#include "engine/data/buffer_table.h"
#include "engine/data/ds_native.h"
#include "engine/datafile/data_file.h"

namespace {

constexpr int32_t kFormatU8 = 1;
constexpr int32_t kFormatS16 = 4;
constexpr int32_t kCaptureRate = 16000;

struct Recorder {
  int32_t sampleRate = kCaptureRate;
  int32_t format = AL_FORMAT_MONO16;
  std::string deviceName;
  bool recording = false;
  ALCdevice* device = nullptr;
};

std::vector<std::string> g_recordingDevices;
std::vector<Recorder*> g_recorders;

bool Off() { return g_fNoAudio || !g_UseNewAudio; }

int32_t ClampRate(int32_t rate) { return std::clamp(rate, 1000, 48000); }

ALenum MixerFormat(int32_t format, int32_t channels) {
  const bool stereo = channels == 1;
  if (format == kFormatU8) return stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
  return stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

template <typename T>
size_t FirstEmpty(std::vector<T*>& table, size_t growth) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (!table[i]) return i;
  }
  const size_t first = table.size();
  table.resize(first + growth, nullptr);
  return first;
}

void RaisePlayback(int32_t queueId, int32_t bufferId, bool shutdown) {
  int map = CreateDsMap(3, "queue_id", nullptr, static_cast<double>(queueId), "buffer_id", nullptr,
                        static_cast<double>(bufferId), "queue_shutdown", nullptr, shutdown ? 1.0 : 0.0);
  CreateAsynEventWithDSMap(map, kEventAudioPlayback);
}

// Unqueues one finished buffer, frees the buffer sound it belonged to and
// reports it for a queue voice.
void ReleaseOne(CNoise* voice, int32_t queueId, bool shutdown) {
  ALuint finished = 0;
  alSourceUnqueueBuffers(Audio_SourceOf(voice), 1, &finished);
  int32_t bufferId = -1;
  for (size_t i = 0; i < g_AudioBufferSounds.size(); ++i) {
    cAudio_Sound* s = g_AudioBufferSounds[i];
    if (s && s->mixerBuffer > 0 && static_cast<ALuint>(s->mixerBuffer) == finished) {
      bufferId = s->bufferId;
      Audio_FreeBufferSound(kBufferSoundBase + static_cast<int32_t>(i));
      break;
    }
  }
  if (Audio_IsQueueId(voice->soundId)) RaisePlayback(queueId, bufferId, shutdown);
}

// The queue's voice, unless another sound took it after the queue ran dry:
// then the queue has none, and its next buffer takes a fresh one.
CNoise* QueueVoice(cAudio_Sound* queue, int32_t id) {
  if (queue->queueVoice && queue->queueVoice->soundId != id) queue->queueVoice = nullptr;
  return queue->queueVoice;
}

ALint Processed(CNoise* voice) {
  ALint n = -1;
  alGetSourcei(Audio_SourceOf(voice), AL_BUFFERS_PROCESSED, &n);
  return n;
}

Recorder* GetRecorder(int32_t recorder) {
  if (recorder < 0 || recorder >= static_cast<int32_t>(g_recorders.size())) return nullptr;
  return g_recorders[static_cast<size_t>(recorder)];
}

void DeliverRecording(int32_t slot, Recorder* r) {
  ALCint n = -1;
  alcGetIntegerv(r->device, ALC_CAPTURE_SAMPLES, 1, &n);
  if (static_cast<double>(n) / kCaptureRate <= 0.1) return;
  const int buffer = CreateBuffer(2 * n, buffer_fast, 0);
  IBuffer* b = GetIBuffer(buffer);
  if (!b || !b->m_pData) return;
  // Never more samples than the new buffer holds.
  const ALCint fit = std::min<ALCint>(n, b->m_Size / 2);
  alcCaptureSamples(r->device, b->m_pData, fit);
  b->m_UsedSize = std::min(2 * fit, b->m_Size);
  int map = CreateDsMap(3, "buffer_id", nullptr, static_cast<double>(buffer), "channel_index", nullptr,
                        static_cast<double>(slot), "data_len", nullptr, static_cast<double>(2 * fit));
  CreateAsynEventWithDSMapAndBuffer(map, buffer, kEventAudioRecording);
}

}  // namespace

// ---- Buffer sounds.

int32_t Audio_CreateBufferSound(int32_t buffer, int32_t format, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels) {
  if (Off()) return -1;
  if (format != kFormatU8 && format != kFormatS16) {
    Error_Show("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)", false);
    return -1;
  }
  IBuffer* b = GetIBuffer(buffer);
  if (!b) {
    dbg_csol->Output("audio_create_buffer_sound: Invalid buffer id: %d\n", buffer);
    return -1;
  }
  if (b->m_UsedSize <= 0) {
    dbg_csol->Output("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", buffer);
    return -1;
  }
  rate = ClampRate(rate);
  if (channels < 0 || channels > 2) {
    Error_Show("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d", false);
    return -1;
  }
  if (offset < 0) offset = 0;
  // The stretch must lie inside the bytes written so far; a negative length
  // would read before it.
  const int64_t used = std::min<int64_t>(b->m_UsedSize, b->m_Size);
  if (length < 0 || static_cast<int64_t>(offset) + length > used) {
    dbg_csol->Output("audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d",
                     offset, length);
    return -1;
  }
  const int32_t bytes = length != 0 ? length : static_cast<int32_t>(used - offset);
  // The mixer plays its own copy, so that the script buffer may be resized
  // or freed while the sound plays.
  void* copy = bytes > 0 ? MEM_ALLOC(static_cast<size_t>(bytes)) : nullptr;
  if (bytes > 0 && !copy) {
    dbg_csol->Output("audio_create_buffer_sound: out of memory for a copy of %d bytes\n", bytes);
    return -1;
  }
  const size_t slot = FirstEmpty(g_AudioBufferSounds, 16);
  if (copy) memcpy(copy, b->m_pData + offset, static_cast<size_t>(bytes));
  ALuint name = 0;
  alGenBuffers(1, &name);
  checkAL("Audio_CreateBufferSound(1)");
  alBufferData(name, MixerFormat(format, channels), copy, bytes, rate);
  checkAL("Audio_CreateBufferSound(2)");
  if (copy) {
    ALint kept = 0;
    alGetBufferi(name, AL_SIZE, &kept);
    if (kept > 0) {
      alBufferMarkNeedsFreed(name);
    } else {
      MEM_FREE(copy);
    }
  }
  auto* s = new cAudio_Sound();
  s->mixerBuffer = static_cast<int32_t>(name);
  s->channels = channels == 1 ? 2 : 1;
  s->sampleRate = rate;
  const int bytesPerSample = format == kFormatU8 ? 1 : 2;
  s->length = static_cast<float>(bytes) / static_cast<float>(rate * s->channels * bytesPerSample);
  s->bufferId = buffer;
  g_AudioBufferSounds[slot] = s;
  ++b->m_Others;
  return kBufferSoundBase + static_cast<int32_t>(slot);
}

int32_t Audio_FreeBufferSound(int32_t id) {
  const int32_t slot = id - kBufferSoundBase;
  if (slot < 0 || slot >= static_cast<int32_t>(g_AudioBufferSounds.size())) return 0;
  cAudio_Sound* s = g_AudioBufferSounds[static_cast<size_t>(slot)];
  if (!s) return 0;
  for (CNoise* v : playingsounds) {
    if (v->soundId == id) Audio_StopSoundNoise(v, true);
  }
  if (IBuffer* b = GetIBuffer(s->bufferId); b && b->m_Others > 0) --b->m_Others;
  delete s;  // frees its texts and its mixer buffer
  g_AudioBufferSounds[static_cast<size_t>(slot)] = nullptr;
  return 1;
}

// ---- Play queues.

int32_t Audio_CreatePlayQueue(int32_t format, int32_t rate, int32_t channels) {
  if (Off()) return -1;
  if (channels < 0 || channels > 2) {
    Error_Show("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d", false);
    return -1;
  }
  if (format != kFormatS16 && format != kFormatU8) {
    Error_Show("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)", false);
    return -1;
  }
  const size_t slot = FirstEmpty(g_AudioQueueSounds, 1);
  auto* q = new cAudio_Sound();
  q->mixerBuffer = -1;
  q->channels = 1;
  q->length = 0;
  q->sampleRate = ClampRate(rate);
  q->queueFormat = format;
  q->queueChannels = channels;
  q->singleVoice = true;
  g_AudioQueueSounds[slot] = q;
  const int32_t id = kQueueSoundBase + static_cast<int32_t>(slot);
  dbg_csol->Output("create queue %d\n", id);
  return id;
}

int32_t Audio_QueueBufferSound(int32_t queue, int32_t buffer, int32_t offset, int32_t length) {
  if (Off()) return -1;
  cAudio_Sound* q = Audio_IsQueueId(queue) ? Audio_GetSound(queue) : nullptr;
  if (!q) {
    dbg_csol->Output("audio_queue_buffer_sound : Invalid queue id: %d\n", queue);
    return -1;
  }
  const int32_t made = Audio_CreateBufferSound(buffer, q->queueFormat, q->sampleRate, offset, length, q->queueChannels);
  cAudio_Sound* s = made >= kBufferSoundBase && made < kQueueSoundBase ? Audio_GetSound(made) : nullptr;
  if (!s) {
    dbg_csol->Output("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", made);
    return -1;
  }
  if (!QueueVoice(q, queue)) {
    CNoise* v = Audio_GetSoundSourceToPlay(queue, 10);
    if (!v) {
      // No voice can be had: the buffer sound goes again, nothing is queued.
      dbg_csol->Output("audio_queue_buffer_sound : no voice free for queue %d\n", queue);
      Audio_FreeBufferSound(made);
      return -1;
    }
    v->voiceId = g_NoiseHandleIndex++;
    v->soundId = queue;
    v->gain = 1.0f;
    v->fadeStepsLeft = 0;
    v->listenerMask = g_GlobalListenerMask;
    v->loop = false;
    v->priority = 10;
    const ALuint source = Audio_SourceOf(v);
    alSourcei(source, AL_BUFFER, 0);
    alSourcef(source, AL_MAX_DISTANCE, g_Audio_Max_Distance);
    alSourcef(source, AL_GAIN, q->volume);
    alSourcef(source, AL_PITCH, q->pitch);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSource3f(source, AL_VELOCITY, 0, 0, 0);
    alSourcei(source, AL_DISTANCE_MODEL, AL_NONE);
    q->queueVoice = v;
  }
  const ALuint source = Audio_SourceOf(q->queueVoice);
  if (s->mixerBuffer > 0) {
    const ALuint name = static_cast<ALuint>(s->mixerBuffer);
    alSourceQueueBuffers(source, 1, &name);
    if (alGetError() != AL_NO_ERROR) dbg_csol->Output("audio_queue_buffer_sound : OpenAL Error queueing buffer\n");
    alSourcei(source, AL_LOOPING, AL_FALSE);
  }
  if (alGetError() != AL_NO_ERROR) dbg_csol->Output("audio_queue_buffer_sound : OpenAL Error playing queued sound\n");
  return q->queueVoice->voiceId;
}

void Audio_Unqueue_Processed_Buffers(CNoise* voice, int32_t queueId, bool shutdown) {
  if (!voice) return;
  for (ALint n = Processed(voice); n > 0; --n) ReleaseOne(voice, queueId, shutdown);
}

int32_t Audio_FreePlayQueue(int32_t queue) {
  const int32_t slot = queue - kQueueSoundBase;
  if (slot < 0 || slot >= static_cast<int32_t>(g_AudioQueueSounds.size())) return 0;
  cAudio_Sound* q = g_AudioQueueSounds[static_cast<size_t>(slot)];
  if (!q) return 0;
  if (CNoise* v = QueueVoice(q, queue)) {
    const ALuint source = Audio_SourceOf(v);
    // Playing and stopping marks every queued buffer processed.
    alSourcePlay(source);
    alSourceStop(source);
    Audio_Unqueue_Processed_Buffers(v, queue, true);
    Audio_StopSoundNoise(v, true);
  }
  delete q;
  g_AudioQueueSounds[static_cast<size_t>(slot)] = nullptr;
  return 1;
}

void Audio_ReleaseQueueVoices() {
  for (size_t i = 0; i < g_AudioQueueSounds.size(); ++i) {
    cAudio_Sound* q = g_AudioQueueSounds[i];
    if (!q || !QueueVoice(q, kQueueSoundBase + static_cast<int32_t>(i))) continue;
    const ALuint source = Audio_SourceOf(q->queueVoice);
    alSourcePlay(source);
    alSourceStop(source);
    Audio_Unqueue_Processed_Buffers(q->queueVoice, kQueueSoundBase + static_cast<int32_t>(i), true);
    q->queueVoice = nullptr;  // the next queued buffer takes a fresh voice
  }
}

// ---- Recording.

int32_t Audio_GetRecorderCount() {
  g_recordingDevices.clear();
  // The mixer offers one capture device, the default input, and answers its
  // name as a single text: only that first name is read, never past its end.
  const ALCchar* name = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
  if (name && *name) g_recordingDevices.emplace_back(name);
  return static_cast<int32_t>(g_recordingDevices.size());
}

int32_t Audio_GetRecorderInfo(int32_t index) {
  const int32_t n = static_cast<int32_t>(g_recordingDevices.size());
  if (index >= 0 && index < n) {
    return CreateDsMap(5, "name", g_recordingDevices[static_cast<size_t>(index)].c_str(), 0.0, "index", nullptr,
                       static_cast<double>(index), "data_format", nullptr, 4.0, "sample_rate", nullptr,
                       static_cast<double>(kCaptureRate), "channels", nullptr, 0.0);
  }
  if (index == n) {
    dbg_csol->Output("audio_get_recorder_info: device %d no longer attached\n", index);
  } else {
    dbg_csol->Output("audio_get_recorder_info: device %d not available\n", index);
  }
  return -1;
}

int32_t Audio_StartRecording(int32_t device) {
  if (g_fNoAudio) return -1;
  const int32_t n = static_cast<int32_t>(g_recordingDevices.size());
  if (device < 0 || device > n) {
    dbg_csol->Output("audio_start_recording: device %d out of range\n", device);
    return -1;
  }
  if (device == n) {
    dbg_csol->Output("audio_start_recording: device %d not available\n", device);
    return -1;
  }
  const std::string& name = g_recordingDevices[static_cast<size_t>(device)];
  Recorder* r = nullptr;
  for (Recorder* each : g_recorders) {
    if (each && each->deviceName == name) {
      r = each;
      break;
    }
  }
  if (r && r->recording) {
    dbg_csol->Output("audio_start_recording: device %d already recording\n", device);
    return -1;
  }
  if (!r) {
    const size_t slot = FirstEmpty(g_recorders, 1);
    ALCdevice* capture = alcCaptureOpenDevice(name.c_str(), kCaptureRate, AL_FORMAT_MONO16, 32000);
    checkAL("alcCaptureOpenDevice");
    if (!capture) {
      dbg_csol->Output("audio_start_recording : Unable to open recording device '%s'\n", name.c_str());
      return -1;
    }
    r = new Recorder();
    r->device = capture;
    r->deviceName = name;
    g_recorders[slot] = r;
  }
  alcCaptureStart(r->device);
  checkAL("alcCaptureStart");
  r->recording = true;
  for (size_t i = 0; i < g_recorders.size(); ++i) {
    if (g_recorders[i] == r) return static_cast<int32_t>(i);
  }
  dbg_csol->Output("audio_start_recording: error finding recording device\n");
  return -1;
}

int32_t Audio_StopRecording(int32_t recorder) {
  Recorder* r = GetRecorder(recorder);
  if (!r || !r->recording) {
    dbg_csol->Output("audio_stop_recording : recorder %d is not currently recording\n", recorder);
    return -1;
  }
  alcCaptureStop(r->device);
  alcCaptureCloseDevice(r->device);
  delete r;
  g_recorders[static_cast<size_t>(recorder)] = nullptr;
  return 0;
}

void Audio_StopAllRecorders() {
  // Every slot as audio_stop_recording would: an empty one says so.
  for (size_t i = 0; i < g_recorders.size(); ++i) {
    Audio_StopRecording(static_cast<int32_t>(i));
    delete g_recorders[i];
    g_recorders[i] = nullptr;
  }
  g_recorders.clear();
  g_recordingDevices.clear();
}

// ---- The tick.

void Audio_TickBufferSounds() {
  if (Off()) return;
  for (size_t i = 0; i < g_recorders.size(); ++i) {
    if (Recorder* r = g_recorders[i]; r && r->recording) DeliverRecording(static_cast<int32_t>(i), r);
  }
  for (size_t i = 0; i < g_AudioQueueSounds.size(); ++i) {
    cAudio_Sound* q = g_AudioQueueSounds[i];
    const int32_t id = kQueueSoundBase + static_cast<int32_t>(i);
    if (q && QueueVoice(q, id) && q->queueVoice->stopCountdown == 0)
      Audio_Unqueue_Processed_Buffers(q->queueVoice, id, false);
  }
}
