// ogg_audio.cpp -- Ogg Vorbis through the integer decoder: channels fed by
// four streaming threads from files or memory, two alternating buffers per
// channel queued on the voice's source, the main thread's per-frame step,
// and whole-stream decoding and stream information for sound records.
#include "engine/audio/ogg_audio.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/audio/alc.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/sync_groups.h"
#include "engine/audio/voices.h"
#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/mutex.h"
#include "engine/core/rvalue.h"
#include "engine/core/thread.h"
#include "engine/core/timing.h"
#include "engine/data/load_save.h"

// Callers do not touch the decoder or the mixer queue for a play, stop or seek: they leave a
// command in a channel under the thread's lock. Once per pass the streaming thread copies the
// commands out under that lock, then opens, decodes and queues without holding it. Channels are
// dealt round-robin over the threads, and a thread starts only when one of its channels is first
// used. The end of a stream travels back through the active flag, which the per-frame step polls
// to retire the voice. Decoding a whole sound reuses the same opener on a temporary channel, with
// no thread involved.
COggAudio g_OggAudio;
bool g_bOggSuspendRequest = false;

namespace {

const ov_callbacks kMemoryCallbacks = {Ogg_MemoryRead, Ogg_MemorySeek, Ogg_MemoryClose, Ogg_MemoryTell};

// Adapts the plain callback Open takes to the thread's log. The text goes through "%s" so that a
// percent sign in a file path is not read as a format.
void LogToThread(void* user, const char* text) { static_cast<COggThread*>(user)->LogError("%s", text); }

ALenum FormatOf(const vorbis_info* info) { return info && info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

}  // namespace

// The source has to be stopped first, as the callers here do: AL gives back only processed
// buffers, and stopping marks the whole queue processed.
void Ogg_UnqueueAll(ALuint source) {
  ALint queued = 0;
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  for (ALint i = 0; i < queued; ++i) {
    ALuint b = 0;
    alSourceUnqueueBuffers(source, 1, &b);
  }
}

// ---- Memory callbacks.

size_t Ogg_MemoryRead(void* destination, size_t size, size_t count, void* channel) {
  // The decoder's data source is the channel itself, so the read position lives in the channel and
  // the bytes stay in the sound record. Ogg_MemorySeek keeps the position within 0 to the length,
  // so the subtraction below cannot wrap. With 1000 bytes, position 900 and a request for 256, the
  // read gives 100 and the next one gives 0.
  auto* c = static_cast<SOggChannel*>(channel);
  const cAudio_Sound* s = c->sound;
  if (!s || !s->oggData || size == 0) return 0;
  size_t left = static_cast<size_t>(s->oggDataLength) - static_cast<size_t>(c->readPosition);
  size_t n = size * count < left ? size * count : left;
  std::memcpy(destination, s->oggData + c->readPosition, n);
  c->readPosition += static_cast<int32_t>(n);
  return n;
}

// Origins 0, 1 and 2 are the C library's SEEK_SET, SEEK_CUR and SEEK_END. With a length of 1000,
// origin 2 and offset -100 give position 900. A target of exactly 1000 is accepted, while 1500
// parks the position at 1000 and still reports failure. A negative target leaves the position as
// it was.
int Ogg_MemorySeek(void* channel, ogg_int64_t offset, int origin) {
  auto* c = static_cast<SOggChannel*>(channel);
  const int64_t length = c->sound ? c->sound->oggDataLength : 0;
  int64_t position;
  switch (origin) {
    case 0: position = offset; break;
    case 1: position = c->readPosition + offset; break;
    case 2: position = length + offset; break;
    default: return -1;
  }
  if (position < 0) return -1;
  if (position > length) {
    c->readPosition = static_cast<int32_t>(length);
    return -1;
  }
  c->readPosition = static_cast<int32_t>(position);
  return 0;
}

// Nothing to release: the bytes belong to the sound record, not to the decoder.
int Ogg_MemoryClose(void*) { return 0; }

long Ogg_MemoryTell(void* channel) { return static_cast<SOggChannel*>(channel)->readPosition; }

// ---- Channels.

SOggChannel::~SOggChannel() {
  Close();
  // Buffers exist only after Init. The temporary channels in GetStreamInfo and DecompressOgg skip
  // it and use just the decoder half of the object. The buffers go before the decode memory
  // because the mixer reads that memory in place.
  if (buffersMade) alDeleteBuffers(2, buffers);
  MEM_FREE(decodeMemory);
}

void SOggChannel::Init(ALuint mixerSource) {
  source = mixerSource;
  checkAL("SOggChannel before alGenBuffers");
  alGenBuffers(2, buffers);
  checkAL("SOggChannel alGenBuffers");
  buffersMade = true;
  // One block holds both halves, and each AL buffer plays straight from its half, so the block
  // must live as long as the buffers do.
  decodeMemory = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(2 * kOggBufferBytes));
}

bool SOggChannel::Open(cAudio_Sound* s, void (*log)(void* user, const char* text), void* user) {
  // Closing first lets a channel be opened again without leaking the previous decoder or its file.
  Close();
  sound = s;
  // Stays -1 for failures that have no decoder code of their own, such as a missing file or an
  // unsupported channel count. It becomes the decoder's code when opening the stream fails, and 0
  // only once all checks have passed.
  openError = -1;
  char text[512];
  if (!s) return false;
  if (s->streamed) {
    FILE* f = s->filePath ? fopen(s->filePath, "rb") : nullptr;
    if (!f) {
      snprintf(text, sizeof text, "Could not open Ogg file %s\n", s->filePath ? s->filePath : "");
      log(user, text);
      return false;
    }
    int r = ov_open(f, &decoder, nullptr, 0);
    if (r < 0) {
      openError = r;
      // ov_open takes over the file only when it succeeds, so on failure it is closed here. After
      // a success ov_clear closes it.
      fclose(f);
      snprintf(text, sizeof text, "ov_open error %d\n", r);
      log(user, text);
      return false;
    }
  } else {
    readPosition = 0;
    int r = s->oggData ? ov_open_callbacks(this, &decoder, nullptr, 0, kMemoryCallbacks) : -1;
    if (r < 0) {
      openError = r;
      snprintf(text, sizeof text, "ov_open_callbacks error %d\n", r);
      log(user, text);
      return false;
    }
  }
  decoderOpen = true;
  info = ov_info(&decoder, -1);
  // A stream must say how to play it.
  if (!info || info->channels < 1 || info->rate < 1) {
    snprintf(text, sizeof text, "ov_open error %d\n", -1);
    log(user, text);
    Close();
    return false;
  }
  // The mixer takes one or two channels; more would be heard as a garbled
  // stereo stream.
  if (info->channels > 2) {
    snprintf(text, sizeof text, "Ogg stream of %d channels not supported\n", info->channels);
    log(user, text);
    Close();
    return false;
  }
  openError = 0;
  return true;
}

void SOggChannel::Close() {
  // Clearing is guarded because the decoder state is valid only after a successful open. For a
  // streamed sound this also closes the file.
  if (decoderOpen) ov_clear(&decoder);
  decoderOpen = false;
  // The info points into the decoder's own data and is dead once that is cleared.
  info = nullptr;
}

// ---- Streaming threads.

COggThread::COggThread() { m_termMutex = new Mutex("TermMutex"); }

COggThread::~COggThread() {
  Quit();
  delete m_termMutex;
}

bool COggThread::Create(int32_t first, int32_t stride, int32_t count) {
  // Checks the last channel this thread would serve, so that each index used below has a mixer
  // source. With first 2, stride 4 and count 2 the channels are 2 and 6, and more than 6 sources
  // are needed.
  if (count <= 0 || static_cast<size_t>(first + stride * (count - 1)) >= g_pAudioSources.size()) return false;
  firstChannel = first;
  for (int32_t i = 0; i < count; ++i) {
    auto* c = new SOggChannel();
    c->Init(g_pAudioSources[static_cast<size_t>(first + i * stride)]);
    c->channelNumber = first + i * stride;
    channels.push_back(c);
  }
  // Sized before the thread starts, since its loop indexes this array by slot from the first pass.
  m_commands.assign(static_cast<size_t>(count), 0);
  m_lock = new Mutex("OggMutex");
  m_quit = false;
  m_thread = new CThread();
  m_thread->m_pTermMutex = m_termMutex;
  created = true;
  if (!m_thread->Start(ThreadFunc, this, 2)) {
    dbg_csol->Output("Error %d creating ogg thread\n", m_thread->m_LastError);
    created = false;
    Quit();
    return false;
  }
  return true;
}

void COggThread::Quit() {
  if (m_thread) {
    if (m_lock) m_lock->Lock();
    // Set under the lock because the thread reads it there. The thread must have exited before the
    // channels are deleted: its last act is to stop the sources and unqueue their buffers, which
    // leaves the buffers free to be deleted.
    m_quit = true;
    if (m_lock) m_lock->Unlock();
    m_thread->WaitForExit();
    delete m_thread;
    m_thread = nullptr;
  }
  for (SOggChannel* c : channels) delete c;
  channels.clear();
  m_commands.clear();
  delete m_lock;
  m_lock = nullptr;
  created = false;
}

void COggThread::Play_Sound(int32_t slot, cAudio_Sound* sound, bool loop, float startSeconds, uint32_t listenerMask) {
  if (slot < 0 || static_cast<size_t>(slot) >= channels.size()) return;
  SOggChannel& c = *channels[static_cast<size_t>(slot)];
  m_lock->Lock();
  // Overwrites whatever command was waiting, so of two plays made before the next pass only the
  // later one is heard.
  c.command = loop ? (kOggPlay | kOggLoop) : kOggPlay;
  c.listenerMask = listenerMask;
  if (startSeconds > 0) {
    c.seekSeconds = startSeconds;
    c.command |= kOggSeek;
  } else {
    c.seekSeconds = 0;
  }
  c.pendingSound = sound;
  // Set by the caller rather than the thread, so IsActive answers true while the play is still
  // waiting for a pass.
  c.active = true;
  c.buffersPlayed = 0;
  m_lock->Unlock();
}

void COggThread::Stop_Sound(int32_t slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= channels.size()) return;
  m_lock->Lock();
  // Assigned, not or-ed in: a stop also drops a play the thread has not taken yet.
  channels[static_cast<size_t>(slot)]->command = kOggStop;
  m_lock->Unlock();
}

void COggThread::Seek_Sound(int32_t slot, float seconds) {
  if (slot < 0 || static_cast<size_t>(slot) >= channels.size()) return;
  m_lock->Lock();
  // Or-ed in, so a seek right after a play keeps the play. StartChannel then opens the new sound
  // and begins at this position; without a pending play, Pass seeks the running stream.
  channels[static_cast<size_t>(slot)]->command |= kOggSeek;
  channels[static_cast<size_t>(slot)]->seekSeconds = seconds;
  m_lock->Unlock();
}

void COggThread::PauseResume_Sound(int32_t slot, bool pause) {
  if (slot < 0 || static_cast<size_t>(slot) >= channels.size()) return;
  m_lock->Lock();
  uint8_t& command = channels[static_cast<size_t>(slot)]->command;
  if (command & kOggPlay) command = pause ? (command | kOggPaused) : (command & ~kOggPaused);
  m_lock->Unlock();
}

bool COggThread::IsActive(int32_t slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= channels.size() || !m_lock) return false;
  m_lock->Lock();
  bool active = channels[static_cast<size_t>(slot)]->active;
  m_lock->Unlock();
  return active;
}

// Collects text for Tick to print on the main thread. It takes m_lock itself, so call it with the
// lock released, as the decoding code does.
void COggThread::LogError(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n <= 0 || !m_lock) return;
  // vsnprintf answers the length the full text would have had: 300 means 255 characters are in the
  // line. Once the error store is full, further text is cut or dropped until Tick empties it.
  size_t len = static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1;
  m_lock->Lock();
  if (len > sizeof m_errors - 1 - m_errorLength) len = sizeof m_errors - 1 - m_errorLength;
  std::memcpy(m_errors + m_errorLength, line, len);
  m_errorLength += len;
  m_errors[m_errorLength] = '\0';
  m_lock->Unlock();
}

void COggThread::Tick() {
  if (!m_lock) return;
  m_lock->Lock();
  if (m_errorLength > 0) {
    dbg_csol->Output("(%d): %s", firstChannel, m_errors);
    m_errorLength = 0;
    m_errors[0] = '\0';
  }
  m_lock->Unlock();
}

void COggThread::WaitForPasses(uint64_t count) {
  std::unique_lock<std::mutex> hold(m_passLock);
  // The target counts from the moment of the call, so a pass already under way counts as the
  // first. That pass may have begun before a flag was set, which is why Suspend checks again after
  // each wait.
  const uint64_t target = m_passes + count;
  m_passDone.wait(hold, [&] { return m_passes >= target || !created; });
}

// Fills one half of the decode memory and hands it to the buffer. The result is the byte count, or
// 0 when nothing came or the decoder failed, and callers take 0 as the end of the stream. A
// looping stream wraps inside the buffer, so the samples after the loop point follow the last ones
// without a gap.
void COggThread::Decode(SOggChannel& c, ALuint buffer, bool loop, int* result) {
  // The mixer plays this memory in place, so only the half of a buffer that has left the queue may
  // be written. Buffers leave in the order they were queued and the halves alternate in step,
  // which is why the half flips on the error path too.
  uint8_t* half = c.decodeMemory + c.currentHalf * kOggBufferBytes;
  int got = 0;
  bool rewoundEmpty = false;
  *result = 0;
  while (got < kOggBufferBytes) {
    int bitstream = 0;
    long n = ov_read(&c.decoder, reinterpret_cast<char*>(half + got), kOggBufferBytes - got, &bitstream);
    if (n > 0) {
      got += static_cast<int>(n);
      rewoundEmpty = false;
      continue;
    }
    if (n < 0) {
      LogError("ov_read error: %d\n", static_cast<int>(n));
      c.currentHalf ^= 1;
      return;
    }
    // The end of the stream: a looping stream starts over, unless starting
    // over gave nothing either (a stream without samples would loop forever).
    if (!loop || rewoundEmpty) break;
    int r = ov_raw_seek(&c.decoder, 0);
    if (r != 0) {
      LogError("ov_raw_seek error %d\n", r);
      break;
    }
    rewoundEmpty = true;
  }
  if (got > 0) {
    alBufferData(buffer, FormatOf(c.info), half, got, static_cast<ALsizei>(c.info->rate));
    *result = got;
  }
  c.currentHalf ^= 1;
}

void COggThread::EndChannel(SOggChannel& c, bool clearActive) {
  // Stop before unqueueing, so that the buffers count as processed and can be taken off.
  alSourceStop(c.source);
  Ogg_UnqueueAll(c.source);
  c.Close();
  c.streamState = 0;
  c.buffersPlayed = 0;
  // Pass leaves the flag alone when a play replaces a running stream, because Play_Sound has
  // already set it for the new sound.
  if (clearActive) {
    m_lock->Lock();
    c.active = false;
    m_lock->Unlock();
  }
}

void COggThread::StartChannel(SOggChannel& c, uint8_t command) {
  const int32_t start = (command & kOggSeek) ? c.seekMilliseconds : 0;
  if (!c.Open(c.sound, LogToThread, this)) {
    m_lock->Lock();
    c.active = false;
    m_lock->Unlock();
    return;
  }
  // Stream states: 0 is idle, 1 plays once, 2 loops, and 3 has no more data but is still playing
  // what is queued.
  c.streamState = (command & kOggLoop) ? 2 : 1;
  c.buffersPlayed = 0;
  alSourcei(c.source, AL_BUFFER, 0);
  if (ALenum e = alGetError()) LogError("AL Error %x detaching buffer", e);
  // Looping is done in Decode. A source that looped its own queue would not mark buffers as
  // processed, and Stream would have nothing to refill.
  alSourcei(c.source, AL_LOOPING, AL_FALSE);
  if (ALenum e = alGetError()) LogError("AL Error %x set looping to false", e);
  if (start > 0) ov_time_seek(&c.decoder, start);
  if (!FillBoth(c)) return;
  alcSetListenerMask(c.listenerMask);
  alSourcePlay(c.source);
}

bool COggThread::FillBoth(SOggChannel& c) {
  // Starts from half 0 so that buffers[0] and buffers[1] pair with halves 0 and 1. The source must
  // hold no buffers at this point.
  c.currentHalf = 0;
  const bool loop = c.streamState == 2;
  int first = 0, second = 0;
  Decode(c, c.buffers[0], loop, &first);
  if (first == 0) {
    EndChannel(c, true);
    return false;
  }
  Decode(c, c.buffers[1], loop, &second);
  // A sound that fits in one buffer leaves the second empty, and only the first is queued.
  alSourceQueueBuffers(c.source, second > 0 ? 2 : 1, c.buffers);
  return true;
}

void COggThread::SeekChannel(SOggChannel& c) {
  ALint state = 0;
  // Read before the stop below changes it, so that a paused channel can be paused again at its new
  // position.
  alGetSourcei(c.source, AL_SOURCE_STATE, &state);
  alSourceStop(c.source);
  Ogg_UnqueueAll(c.source);
  c.buffersPlayed = 0;
  // The integer decoder seeks in whole milliseconds, not in seconds as the floating-point one
  // does.
  ov_time_seek(&c.decoder, c.seekMilliseconds);
  if (!FillBoth(c)) return;
  alSourcePlay(c.source);
  alSourcef(c.source, AL_SAMPLE_OFFSET, 0);
  if (state == AL_PAUSED) alSourcePause(c.source);
}

void COggThread::Stream(SOggChannel& c) {
  ALint processed = 0;
  alGetSourcei(c.source, AL_BUFFERS_PROCESSED, &processed);
  for (ALint i = 0; i < processed; ++i) {
    ALuint b = 0;
    alSourceUnqueueBuffers(c.source, 1, &b);
    ++c.buffersPlayed;
    int got = 0;
    Decode(c, b, c.streamState == 2, &got);
    if (got == 0) {
      // The unqueued buffer is not queued again. What is still in the queue plays out, and the
      // channel ends below once the source has stopped.
      c.streamState = 3;
    } else {
      alSourceQueueBuffers(c.source, 1, &b);
    }
  }
  ALint state = 0;
  alGetSourcei(c.source, AL_SOURCE_STATE, &state);
  if (state == AL_STOPPED) {
    if (c.streamState == 3) {
      EndChannel(c, true);
    } else {
      // Both buffers ran out before this pass came. They have been refilled above, so playback
      // only needs starting again.
      alSourcePlay(c.source);  // it ran dry
    }
  }
}

void COggThread::Pass() {
  for (size_t i = 0; i < channels.size(); ++i) {
    SOggChannel& c = *channels[i];
    // A private copy taken under the lock, so the caller may post a new command during this pass;
    // it is picked up by the next one.
    const uint8_t command = m_commands[i];
    if (command == 0 && c.streamState == 0) continue;
    if ((command == kOggStop || (command & kOggPlay)) && c.streamState != 0) EndChannel(c, false);
    if (command == kOggStop) {
      m_lock->Lock();
      c.active = false;
      m_lock->Unlock();
    }
    if (command & kOggPlay) {
      StartChannel(c, command);
    } else if ((command & kOggSeek) && c.streamState != 0) {
      SeekChannel(c);
    }
    if (c.streamState != 0) Stream(c);
  }
}

void* COggThread::ThreadFunc(CThread* thread) {
  auto* self = static_cast<COggThread*>(thread->m_pUserData);
  for (;;) {
    const int64_t started = Timing_Time();
    // Sampled once, before any work. When Suspend sees this flag true, the previous pass is over
    // and the current one will not touch decoders or sources.
    self->suspended = g_bOggSuspendRequest;
    bool quit = false;
    if (!self->suspended) {
      self->m_lock->Lock();
      quit = self->m_quit;
      for (size_t i = 0; i < self->channels.size(); ++i) {
        SOggChannel& c = *self->channels[i];
        self->m_commands[i] = c.command;
        // The caller writes pendingSound and the decoder's callbacks read sound, so a new play
        // does not swap the data under a stream that is still decoding. The switch comes together
        // with the play command that closes the old stream.
        c.sound = c.pendingSound;
        c.seekMilliseconds = static_cast<int32_t>(c.seekSeconds * 1000.0f);
        c.command = 0;
      }
      self->m_lock->Unlock();
      if (!quit) self->Pass();
    } else {
      self->m_lock->Lock();
      // Quit is still looked at while suspended; otherwise a suspended thread could not be joined.
      quit = self->m_quit;
      self->m_lock->Unlock();
    }
    {
      std::lock_guard<std::mutex> hold(self->m_passLock);
      // Suspended passes count as well, since Suspend waits on this counter.
      ++self->m_passes;
    }
    self->m_passDone.notify_all();
    if (quit) break;
    const int elapsed = static_cast<int>(static_cast<double>(Timing_Time() - started) * 0.001);
    // Paces passes to about 16 ms: one that took 5 sleeps 11, and one that took 16 or more goes
    // straight on.
    if (elapsed < 16) CThread::Sleep(16 - elapsed);
  }
  self->m_lock->Lock();
  for (SOggChannel* c : self->channels) {
    if (c->streamState == 0) continue;
    alSourceStop(c->source);
    Ogg_UnqueueAll(c->source);
    c->Close();
    c->streamState = 0;
    c->buffersPlayed = 0;
    c->active = false;
  }
  self->m_lock->Unlock();
  return nullptr;
}

// ---- The manager.

void COggAudio::Init(int32_t count, int32_t channels) {
  // Makes a second Init start clean. The new thread objects are idle until ThreadFor creates them.
  Quit();
  if (count <= 0) return;
  // Every mixer source gets a channel: the threads past channels mod count
  // serve one channel fewer.
  totalChannels = channels;
  for (int32_t i = 0; i < count; ++i) threads.push_back(new COggThread());
}

void COggAudio::Quit() {
  for (COggThread* t : threads) delete t;
  threads.clear();
  totalChannels = 0;
  Audio_FreeSyncGroups();
}

COggThread* COggAudio::ThreadFor(int32_t channel, int32_t* slot) {
  const int32_t n = static_cast<int32_t>(threads.size());
  if (n == 0 || channel < 0 || channel >= totalChannels) return nullptr;
  // With 10 channels on 4 threads, channel 6 belongs to thread 2 as slot 1. That thread serves (10
  // - 2 + 3) / 4 = 2 channels, 2 and 6, while thread 0 serves 0, 4 and 8.
  const int32_t first = channel % n;
  COggThread* t = threads[static_cast<size_t>(first)];
  // A failed creation leaves created false, so the next call for one of these channels tries
  // again.
  if (!t->created && !t->Create(first, n, (totalChannels - first + n - 1) / n)) return nullptr;
  *slot = channel / n;
  return t;
}

int32_t COggAudio::Play_Sound(int32_t channel, cAudio_Sound* sound, bool loop, float startSeconds,
                              uint32_t listenerMask, int32_t syncGroup) {
  if (!sound) return -1;
  if (sound->streamed && !sound->filePath) {
    dbg_csol->Output("COggAudio::PlaySound- could not find audio file for sound %s\n",
                     sound->fileName ? sound->fileName : "");
    return -1;
  }
  if (syncGroup != -1) {
    // A sound in a sync group is handed to the group and does not use the channel given here.
    CSyncGroup* g = Audio_GetSyncGroup(syncGroup);
    return g ? g->AddSound(sound) : 0;
  }
  int32_t slot = 0;
  COggThread* t = ThreadFor(channel, &slot);
  if (!t) return -1;
  t->Play_Sound(slot, sound, loop, startSeconds, listenerMask);
  // This is the slot within the thread, not the channel: channel 6 on 4 threads answers 1.
  return slot;
}

void COggAudio::Stop_Sound(int32_t channel) {
  int32_t slot = 0;
  if (COggThread* t = ThreadFor(channel, &slot)) t->Stop_Sound(slot);
}

void COggAudio::Seek_Sound(int32_t channel, float seconds) {
  int32_t slot = 0;
  if (COggThread* t = ThreadFor(channel, &slot)) t->Seek_Sound(slot, seconds);
}

// A playing source pauses (a paused one resumes) at once; a channel whose
// thread has not started it yet marks its pending play instead.
void COggAudio::PauseOrResume(int32_t channel, bool pause) {
  int32_t slot = 0;
  COggThread* t = ThreadFor(channel, &slot);
  if (!t) return;
  ALuint source = t->channels[static_cast<size_t>(slot)]->source;
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  const ALint already = pause ? AL_PAUSED : AL_PLAYING;
  const ALint acting = pause ? AL_PLAYING : AL_PAUSED;
  if (state == already) return;
  if (state != acting) {
    t->PauseResume_Sound(slot, pause);
  } else if (pause) {
    alSourcePause(source);
  } else {
    alSourcePlay(source);
  }
}

void COggAudio::Pause_Sound(int32_t channel) { PauseOrResume(channel, true); }
void COggAudio::Resume_Sound(int32_t channel) { PauseOrResume(channel, false); }

SOggChannel* COggAudio::GetOggChannel(int32_t channel, int32_t syncGroup) {
  if (syncGroup != -1) {
    CSyncGroup* g = Audio_GetSyncGroup(syncGroup);
    return g ? g->ChannelNumbered(channel) : nullptr;
  }
  // Only looks up. Unlike ThreadFor it does not start a thread, so a channel whose thread was
  // never needed answers null.
  const int32_t n = static_cast<int32_t>(threads.size());
  if (n == 0 || channel < 0 || channel >= totalChannels) return nullptr;
  COggThread* t = threads[static_cast<size_t>(channel % n)];
  return t->created ? t->channels[static_cast<size_t>(channel / n)] : nullptr;
}

void COggAudio::Tick(std::vector<CNoise*>& voices) {
  for (COggThread* t : threads) {
    if (!t->created) continue;
    t->Tick();
    for (size_t slot = 0; slot < t->channels.size(); ++slot) {
      const int32_t number = t->channels[slot]->channelNumber;
      // Channel numbers rise with the slot, so once one lies past the voices the rest do too.
      if (number < 0 || static_cast<size_t>(number) >= voices.size()) break;
      CNoise* v = voices[static_cast<size_t>(number)];
      if (v->active && v->oggVoice && !t->IsActive(static_cast<int32_t>(slot))) Audio_SetNoiseInactive(v);
    }
  }
}

bool COggAudio_StreamInUse(const cAudio_Sound* sound) {
  for (COggThread* t : g_OggAudio.threads) {
    if (!t->created) continue;
    for (size_t slot = 0; slot < t->channels.size(); ++slot) {
      // Compares pendingSound because it is set the moment a play is requested, which also covers
      // a sound its thread has not opened yet.
      if (t->channels[slot]->pendingSound == sound && t->IsActive(static_cast<int32_t>(slot))) return true;
    }
  }
  return false;
}

void COggAudio::Suspend() {
  // Raised before waiting, so that all the threads wind down at the same time.
  g_bOggSuspendRequest = true;
  for (size_t i = 0; i < threads.size(); ++i) {
    COggThread* t = threads[i];
    if (!t->created) continue;
    while (!t->suspended) t->WaitForPasses(1);
    dbg_csol->Output("Ogg thread %d suspended\n", static_cast<int>(i));
  }
  Audio_SuspendSyncGroups();
}

void COggAudio::Unsuspend() { g_bOggSuspendRequest = false; }

// ---- Stream information and whole decoding.

void Ogg_FindStreamPath(cAudio_Sound* sound) {
  // A path already found is kept, so calling this again for the same sound costs nothing.
  if (!sound || !sound->streamed || sound->filePath || !sound->fileName) return;
  char path[1024];
  LoadSave::_GetBundleFileName(path, sizeof path, sound->fileName);
  // The path is stored only when the file exists; a null filePath is how later code knows the
  // stream is missing. It is duplicated because the buffer is local.
  if (LoadSave::BundleFileExists(sound->fileName)) sound->filePath = QXStrDup(path);
}

void GetStreamInfo(cAudio_Sound* sound) {
  if (!sound) return;
  if (sound->streamed) {
    Ogg_FindStreamPath(sound);
    if (!sound->filePath) {
      char path[1024];
      LoadSave::_GetBundleFileName(path, sizeof path, sound->fileName ? sound->fileName : "");
      dbg_csol->Output("can't find file for %s at %s\n", sound->fileName ? sound->fileName : "", path);
      return;
    }
  }
  SOggChannel c;
  // A stream whose information cannot be read stores nothing and says nothing.
  if (!c.Open(sound, [](void*, const char*) {}, nullptr)) return;
  ogg_int64_t total = ov_pcm_total(&c.decoder, -1);
  sound->sampleRate = static_cast<int32_t>(c.info->rate);
  sound->channels = c.info->channels;
  sound->totalSamples = total > 0 ? total : 0;
  // The total counts samples per channel, so 88200 at a rate of 44100 is 2 seconds whether mono or
  // stereo. A failed total is negative and gives length 0.
  sound->length = total == -131 || total <= 0 ? 0.0f : static_cast<float>(total) / static_cast<float>(c.info->rate);
}

void COggAudio::CalcSoundInfo(cAudio_Sound* sound) {
  Ogg_FindStreamPath(sound);
  GetStreamInfo(sound);
}

ALuint COggAudio::DecompressOgg(cAudio_Sound* sound) {
  if (!sound || !sound->oggData || sound->oggDataLength <= 0) return 0;
  const char* name = sound->fileName ? sound->fileName : "";
  dbg_csol->Output("Decoding ogg %s ...\n", name);
  SOggChannel c;
  // The decoder's answer is told in this line, not the opener's own.
  if (!c.Open(sound, [](void*, const char*) {}, nullptr)) {
    dbg_csol->Output("Error %d opening ogg stream for %s\n", c.openError, name);
    return 0;
  }
  const ogg_int64_t total = ov_pcm_total(&c.decoder, -1);
  // 16-bit samples take 2 bytes per mono frame and 4 per stereo frame. A failed total makes the
  // size negative, which the check below turns away together with sizes that do not fit in 32
  // signed bits.
  const int64_t size = total * (c.info->channels == 1 ? 2 : 4);
  // The length comes from the stream's last page, which a small file may
  // set to anything: the buffer starts small and grows as the stream
  // really decodes, up to that length.
  constexpr int64_t kFirstBytes = int64_t{1} << 22;
  int64_t capacity = std::min(size, kFirstBytes);
  uint8_t* pcm = size > 0 && size < 0x7FFFFFFF ? static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(capacity))) : nullptr;
  if (!pcm) {
    dbg_csol->Output("ERROR: failed to allocate buffer of %d bytes for sound %s\n", static_cast<int>(size), name);
    return 0;
  }
  int64_t got = 0;
  while (got < size) {
    if (got == capacity) {
      // Doubles up to the expected size: for 12,000,000 bytes the capacity goes 4,194,304, then
      // 8,388,608, then 12,000,000.
      const int64_t more = std::min(size, capacity * 2);
      auto* grown = static_cast<uint8_t*>(MEM_REALLOC(pcm, static_cast<size_t>(more)));
      // A failed reallocation leaves the old block allocated, so it is freed here.
      if (!grown) {
        dbg_csol->Output("ERROR: failed to allocate buffer of %d bytes for sound %s\n", static_cast<int>(size), name);
        MEM_FREE(pcm);
        return 0;
      }
      pcm = grown;
      capacity = more;
    }
    int bitstream = 0;
    long n = ov_read(&c.decoder, reinterpret_cast<char*>(pcm + got), static_cast<int>(capacity - got), &bitstream);
    if (n < 0) dbg_csol->Output("ov_read error: %d\n", static_cast<int>(n));
    if (n <= 0) break;
    got += n;
  }
  // Only reported: a stream that ends early still gives a buffer with what was decoded.
  if (got != size) {
    dbg_csol->Output("Ogg unexpected decompressed size: %d (expected: %d)\n", static_cast<int>(got),
                     static_cast<int>(size));
  }
  // Whole frames only; nothing decoded gives no buffer.
  got -= got % (c.info->channels == 1 ? 2 : 4);
  if (got <= 0) {
    MEM_FREE(pcm);
    return 0;
  }
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, FormatOf(c.info), pcm, static_cast<ALsizei>(got), static_cast<ALsizei>(c.info->rate));
  ALenum error = alGetError();
  if (error != AL_NO_ERROR) {
    dbg_csol->Output("OpenAL error: %d (%s)\n", error, "DecompressOgg: alBufferData");
    // The buffer goes first because it may refer to the samples freed next.
    alDeleteBuffers(1, &buffer);
    MEM_FREE(pcm);
    return 0;
  }
  // The samples are not freed on success, as the buffer plays them from this memory.
  return buffer;
}
