// mixer_state.cpp -- the mixer's object model behind the AL calls: the
// format table, contexts, the listener, buffers and sources with their
// states, queues and offsets, and error reporting, all under the context
// lock "ALC".
#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/audio/al.h"
#include "engine/audio/alc.h"
#include "engine/audio/mixer_context.h"
#include "engine/audio/mixer_types.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"

// The functions here that change this pointer do so under g_contextSwitch. alcGetCurrentContext
// reads it without a lock, so the pointer it returns is not kept alive by that call.
std::atomic<ALCcontext_struct*> g_pCurrentContext{nullptr};
std::atomic<int64_t> g_audioTimestamp{0};

namespace {

// The size of one frame is channels x bytes, so a stereo float format takes 2 x 4 = 8 bytes per
// frame.
struct FormatRow {
  ALenum format;
  int channels;
  int bytes;
  bool bufferFormat;  // accepted by alBufferData
};

// Rows marked false still answer channelsFromFormat and bytesFromFormat, but alBufferData refuses
// them with AL_INVALID_ENUM.
constexpr FormatRow kFormats[] = {
    {AL_FORMAT_MONO8, 1, 1, true},          {AL_FORMAT_MONO16, 1, 2, true},
    {AL_FORMAT_STEREO8, 2, 1, true},        {AL_FORMAT_STEREO16, 2, 2, true},
    {AL_FORMAT_QUAD8, 4, 1, false},         {AL_FORMAT_QUAD16, 4, 2, false},
    {AL_FORMAT_QUAD32, 4, 4, false},        {AL_FORMAT_51CHN8, 6, 1, false},
    {AL_FORMAT_51CHN16, 6, 2, false},       {AL_FORMAT_51CHN32, 6, 4, false},
    {AL_FORMAT_61CHN8, 7, 1, false},        {AL_FORMAT_61CHN16, 7, 2, false},
    {AL_FORMAT_61CHN32, 7, 4, false},       {AL_FORMAT_71CHN8, 8, 1, false},
    {AL_FORMAT_71CHN16, 8, 2, false},       {AL_FORMAT_71CHN32, 8, 4, false},
    {AL_FORMAT_QUAD8_LOKI, 4, 1, false},    {AL_FORMAT_QUAD16_LOKI, 4, 2, false},
    {AL_FORMAT_MONO_FLOAT32, 1, 4, true},   {AL_FORMAT_STEREO_FLOAT32, 2, 4, true},
    {AL_FORMAT_MONO_DOUBLE_EXT, 1, 8, true}, {AL_FORMAT_STEREO_DOUBLE_EXT, 2, 8, true},
};

const FormatRow* FindFormat(ALenum format) {
  for (const FormatRow& row : kFormats) {
    if (row.format == format) return &row;
  }
  return nullptr;
}

// Serialises changing and destroying the current context against taking its
// lock, so no thread locks a context that is being freed. Held only for the
// moment of taking the context lock.
std::mutex g_contextSwitch;
// How many context locks this thread holds through Mixer_LockCurrent. Above zero, a nested call
// must stay away from g_contextSwitch: alcDestroyContext holds that mutex while it waits for the
// context lock, so a thread holding the context lock and asking for the mutex would deadlock with
// it.
thread_local int t_contextDepth = 0;

bool Finite3(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// A float offset in frames as a play position, saturated to the 32-bit range.
uint32_t PositionFrom(double frames) {
  // Written as a negated comparison so that NaN gives 0 as well, along with zero and negative
  // offsets.
  if (!(frames > 0)) return 0;
  // Casting a double beyond the 32-bit range is undefined, so the limit is applied first. A double
  // holds 4294967295 exactly, which a float could not.
  if (frames >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(frames);
}

// The named source, or null after setting AL_INVALID_NAME.
ALsource* SourceOrError(ALCcontext_struct& ctx, ALuint name) {
  ALsource* s = ctx.FindSource(name);
  if (!s) ctx.SetError(AL_INVALID_NAME);
  return s;
}

// The current buffer is checked apart from the queue because AL_BUFFER attaches a buffer without
// queueing it. Pooled sources need no look: they were reset when deleted and hold no buffers.
bool BufferInUse(const ALCcontext_struct& ctx, const ALbuffer* buffer) {
  for (const ALsource* s : ctx.sources) {
    if (s->current == buffer) return true;
    if (std::find(s->queue.begin(), s->queue.end(), buffer) != s->queue.end()) return true;
  }
  return false;
}

// The sample memory goes only when alBufferMarkNeedsFreed has handed it over and the memory
// manager knows the pointer; otherwise it stays with whoever supplied it. The debug name and the
// object itself go in either case.
void FreeBuffer(ALbuffer* buffer) {
  if ((buffer->flags & kBufferOwnsData) && buffer->data && MemoryManager::IsAllocated(buffer->data)) {
    MEM_FREE(const_cast<void*>(buffer->data));
  }
  QXFree(buffer->debugName);
  delete buffer;
}

}  // namespace

// ---- Context lock.

ALCcontext_struct* Mixer_LockCurrent() {
  ALCcontext_struct* ctx;
  // This thread already holds a context lock, so it goes straight to the lock and takes it again.
  // That needs a lock its holder can take more than once.
  if (t_contextDepth > 0) {
    ctx = g_pCurrentContext.load();
    if (ctx) ctx->lock.Lock();
  } else {
    // Loading the pointer and locking it happen under one hold of the mutex; otherwise
    // alcDestroyContext could free the context between the two steps. The mutex is released at the
    // end of this branch while the context lock stays held.
    std::lock_guard<std::mutex> hold(g_contextSwitch);
    ctx = g_pCurrentContext.load();
    if (ctx) ctx->lock.Lock();
  }
  // With no current context nothing was locked and the depth stays put, which matches Mixer_Unlock
  // returning early on null.
  if (ctx) ++t_contextDepth;
  return ctx;
}

// Takes the pointer Mixer_LockCurrent returned, on the same thread, because the depth is counted
// per thread.
void Mixer_Unlock(ALCcontext_struct* ctx) {
  if (!ctx) return;
  --t_contextDepth;
  ctx->lock.Unlock();
}

// ---- Formats.

int channelsFromFormat(ALenum format) {
  // An unknown format answers 0, so a caller that divides by a frame size has to rule such formats
  // out first.
  const FormatRow* row = FindFormat(format);
  return row ? row->channels : 0;
}

int bytesFromFormat(ALenum format) {
  const FormatRow* row = FindFormat(format);
  return row ? row->bytes : 0;
}

bool formatAcceptedForBuffer(ALenum format) {
  const FormatRow* row = FindFormat(format);
  return row && row->bufferFormat;
}

// ---- Objects.

void ALsource::Reset() {
  // The assignment puts every member back to its default, the name included, so the name is
  // carried across it. A pooled source thereby keeps one name for life.
  ALuint keep = name;
  *this = ALsource();
  name = keep;
}

// Looks ahead without advancing. With three buffers queued and queueIndex 1 it answers queue[2];
// at index 2 it answers null. An index of -1 means the current buffer did not come from the queue,
// so nothing follows it.
ALbuffer* ALsource::NextQueued() const {
  if (queueIndex < 0 || queueIndex + 1 >= static_cast<int>(queue.size())) return nullptr;
  return queue[static_cast<size_t>(queueIndex) + 1];
}

ALCcontext_struct::~ALCcontext_struct() {
  // Nothing can name these once the context is gone.
  for (ALsource* s : sources) delete s;
  // A source is in either the live list or the pool, since alGenSources and alDeleteSources move
  // it between them, so no source is deleted twice.
  for (ALsource* s : freeSources) delete s;
  for (ALbuffer* b : buffers) FreeBuffer(b);
}

// The table is indexed directly by name. Storing name 5 in a table of 3 entries grows it to 6 and
// fills the gap with null, which stands for a name not in use.
void ALCcontext_struct::Name(ALsource* source) {
  if (sourceByName.size() <= source->name) sourceByName.resize(source->name + 1, nullptr);
  sourceByName[source->name] = source;
}

void ALCcontext_struct::Name(ALbuffer* buffer) {
  if (bufferByName.size() <= buffer->name) bufferByName.resize(buffer->name + 1, nullptr);
  bufferByName[buffer->name] = buffer;
}

// Serves both to record and to read: storing a code hands back the one it replaces. A later error
// overwrites an earlier one that nobody has read yet.
ALenum ALCcontext_struct::SetError(ALenum code) {
  ALenum old = lastError;
  lastError = code;
  return old;
}

// ---- Contexts.

ALCcontext* alcCreateContext(ALCdevice* device, const ALCint*) {
  if (!device) return nullptr;
  return new ALCcontext_struct(device);
}

ALCboolean alcMakeContextCurrent(ALCcontext* context) {
  std::lock_guard<std::mutex> hold(g_contextSwitch);
  // Null is accepted and leaves no context current. Only the pointer is swapped; a call that
  // already holds the previous context's lock carries on with that context.
  g_pCurrentContext.store(context);
  return ALC_TRUE;
}

ALCcontext* alcGetCurrentContext() { return g_pCurrentContext.load(); }

ALCdevice* alcGetContextsDevice(ALCcontext* context) { return context ? context->device : nullptr; }

void alcSuspendContext(ALCcontext* context) {
  // Suspensions are counted, so each one needs its own alcProcessContext to undo it.
  if (context) context->suspended.fetch_add(1);
}

void alcProcessContext(ALCcontext* context) {
  if (!context) return;
  int open = context->suspended.load();
  // Lowers the count by one but never below zero, even with several threads at it: a failed
  // exchange reloads open and the test runs again. Two suspends followed by three process calls
  // give 1, 0 and 0.
  while (open > 0 && !context->suspended.compare_exchange_weak(open, open - 1)) {
  }
}

void alcDestroyContext(ALCcontext* context) {
  if (!context) return;
  {
    std::lock_guard<std::mutex> hold(g_contextSwitch);
    // The pointer is cleared before the wait below, and the mutex is held throughout, so no new
    // call can pick this context up through Mixer_LockCurrent once the last holder has let go.
    if (g_pCurrentContext.load() == context) g_pCurrentContext.store(nullptr);
    // Waits for a block or call still using it.
    context->lock.Lock();
    context->lock.Unlock();
  }
  // Runs after the inner block has released g_contextSwitch, so other threads are not held up
  // while the sources and buffers are freed.
  delete context;
}

void alcSetListenerMask(ALCuint mask) {
  ContextLock ctx;
  // Play copies this mask into a source as it starts, so a change reaches sources started
  // afterwards and not those already playing.
  if (ctx) ctx->listenerMask = mask;
}

// ---- State.

void alDistanceModel(ALenum model) {
  ContextLock ctx;
  if (!ctx) return;
  // AL numbers its six distance models consecutively, from inverse to exponent clamped, which is
  // why a range test is enough. AL_NONE lies outside that range and is tested by itself.
  if (model == AL_NONE || (model >= AL_INVERSE_DISTANCE && model <= AL_EXPONENT_DISTANCE_CLAMPED)) {
    ctx->distanceModel = model;
  } else {
    ctx->SetError(AL_INVALID_VALUE);
  }
}

ALenum alGetError() {
  ContextLock ctx;
  if (!ctx) return AL_NO_ERROR;
  // Reads and clears in one step under the lock, so an error is reported once.
  return ctx->SetError(AL_NO_ERROR);
}

ALenum alSetError(ALCcontext_struct* context, ALenum code) {
  if (!context) return AL_NO_ERROR;
  // Locks the context it was given rather than the current one, and does not pass through
  // g_contextSwitch. The caller must see to it that the context is not destroyed meanwhile.
  context->lock.Lock();
  ALenum old = context->SetError(code);
  context->lock.Unlock();
  return old;
}

void ALCInit() {}

// ---- Listener.

void alListenerf(ALenum param, ALfloat value) {
  ContextLock ctx;
  if (!ctx) return;
  if (param != AL_GAIN) {
    ctx->SetError(AL_INVALID_ENUM);
  } else if (!std::isfinite(value) || value < 0) {
    ctx->SetError(AL_INVALID_VALUE);
  } else {
    ctx->listenerGain = value;
  }
}

void alListener3f(ALenum param, ALfloat x, ALfloat y, ALfloat z) {
  ContextLock ctx;
  if (!ctx) return;
  // Null stands for a parameter that is not a vector, which keeps the parameter check ahead of the
  // value check.
  float* target = param == AL_POSITION ? ctx->listenerPosition : param == AL_VELOCITY ? ctx->listenerVelocity : nullptr;
  if (!target) {
    ctx->SetError(AL_INVALID_ENUM);
  } else if (!Finite3(x, y, z)) {
    ctx->SetError(AL_INVALID_VALUE);
  } else {
    target[0] = x, target[1] = y, target[2] = z;
  }
}

void alListenerfv(ALenum param, const ALfloat* values) {
  ContextLock ctx;
  if (!ctx) return;
  // The parameter is settled before values is read, because it decides how many floats the caller
  // must have supplied.
  if (param != AL_POSITION && param != AL_VELOCITY && param != AL_GAIN && param != AL_ORIENTATION) {
    ctx->SetError(AL_INVALID_ENUM);
    return;
  }
  // An orientation is six floats, the "at" vector followed by the "up" vector.
  int count = param == AL_GAIN ? 1 : param == AL_ORIENTATION ? 6 : 3;
  bool valid = values != nullptr;
  // The loop does not start on a null pointer and stops at the first value that is not finite.
  // Everything is checked before anything is copied, so a bad array leaves the listener as it was.
  for (int i = 0; valid && i < count; ++i) valid = std::isfinite(values[i]);
  if (!valid || (param == AL_GAIN && values[0] < 0)) {
    ctx->SetError(AL_INVALID_VALUE);
    return;
  }
  switch (param) {
    case AL_POSITION: std::copy(values, values + 3, ctx->listenerPosition); break;
    case AL_VELOCITY: std::copy(values, values + 3, ctx->listenerVelocity); break;
    case AL_GAIN: ctx->listenerGain = values[0]; break;
    default:
      std::copy(values, values + 3, ctx->listenerAt);
      std::copy(values + 3, values + 6, ctx->listenerUp);
      break;
  }
}

// ---- Buffers.

void alGenBuffers(ALsizei n, ALuint* names) {
  ContextLock ctx;
  if (!ctx || n <= 0) return;
  if (!names) {
    ctx->SetError(AL_INVALID_VALUE);
    return;
  }
  for (ALsizei i = 0; i < n; ++i) {
    auto* b = new ALbuffer();
    // Buffer names come from a counter and are not handed out again after deletion, so an old name
    // does not reach a newer buffer. Source names, by contrast, are reused with their pooled
    // objects.
    b->name = ctx->nextBufferName++;
    ctx->buffers.push_back(b);
    ctx->Name(b);
    names[i] = b->name;
  }
}

void alDeleteBuffers(ALsizei n, const ALuint* names) {
  ContextLock ctx;
  if (!ctx || n <= 0 || !names) return;
  // A buffer a source plays or holds in its queue stays: the mixer would
  // read freed memory. Nothing is deleted when one of them is in use.
  for (ALsizei i = 0; i < n; ++i) {
    // This first pass only checks, which is what makes the deletion all or nothing. Names that
    // match no buffer are passed over without an error.
    ALbuffer* b = ctx->FindBuffer(names[i]);
    if (b && BufferInUse(*ctx, b)) {
      ctx->SetError(AL_INVALID_OPERATION);
      return;
    }
  }
  for (ALsizei i = 0; i < n; ++i) {
    ALbuffer* b = ctx->FindBuffer(names[i]);
    // Also covers a name listed twice: the first round empties its slot in bufferByName, so the
    // second finds nothing and the buffer is not freed again.
    if (!b) continue;
    ctx->buffers.erase(std::find(ctx->buffers.begin(), ctx->buffers.end(), b));
    ctx->bufferByName[b->name] = nullptr;
    FreeBuffer(b);
  }
}

ALboolean alIsBuffer(ALuint name) {
  ContextLock ctx;
  return ctx && ctx->FindBuffer(name) ? AL_TRUE : AL_FALSE;
}

void alBufferData(ALuint name, ALenum format, const ALvoid* data, ALsizei size, ALsizei frequency) {
  ContextLock ctx;
  if (!ctx) return;
  ALbuffer* b = ctx->FindBuffer(name);
  if (!b) {
    ctx->SetError(AL_INVALID_NAME);
    return;
  }
  if (size <= 0) {
    ctx->SetError(AL_INVALID_VALUE);
    return;
  }
  // Has to come before the frame size is used: an unknown format has 0 channels and 0 bytes, and
  // the remainder below would divide by zero.
  if (!formatAcceptedForBuffer(format)) {
    ctx->SetError(AL_INVALID_ENUM);
    return;
  }
  int frameSize = channelsFromFormat(format) * bytesFromFormat(format);
  // No memory or no rate cannot be played.
  if (size % frameSize != 0 || !data || frequency <= 0) {
    ctx->SetError(AL_INVALID_VALUE);
    return;
  }
  // The pointer is kept and the samples are not copied, so the memory must stay valid for as long
  // as the buffer uses it.
  b->data = data;
  b->size = size;
  b->format = format;
  b->givenFormat = format;
  b->givenSize = size;
  b->frequency = frequency;
  b->frameSize = frameSize;
  b->frameCount = static_cast<uint32_t>(size / frameSize);
  b->loopStart = 0;
}

void alGetBufferi(ALuint name, ALenum param, ALint* value) {
  ContextLock ctx;
  if (!ctx) return;
  if (!value) {
    ctx->SetError(AL_INVALID_VALUE);
    return;
  }
  ALbuffer* b = ctx->FindBuffer(name);
  if (!b) {
    ctx->SetError(AL_INVALID_NAME);
    return;
  }
  switch (param) {
    case AL_FREQUENCY: *value = b->frequency; break;
    case AL_BITS: *value = 8 * bytesFromFormat(b->format); break;
    case AL_CHANNELS: *value = channelsFromFormat(b->format); break;
    case AL_SIZE: *value = b->size; break;
    default: ctx->SetError(AL_INVALID_ENUM); break;
  }
}

void alBufferMarkNeedsFreed(ALuint name) {
  ContextLock ctx;
  if (!ctx) return;
  if (ALbuffer* b = ctx->FindBuffer(name)) {
    // From here on FreeBuffer releases the sample memory, so the caller must no longer free it.
    // The flag belongs to the buffer and may be set before or after alBufferData.
    b->flags |= kBufferOwnsData;
  } else {
    ctx->SetError(AL_INVALID_NAME);
  }
}

void alBufferDebugName(ALuint name, const char* text) {
  ContextLock ctx;
  if (!ctx) return;
  ALbuffer* b = ctx->FindBuffer(name);
  if (!b) return;
  // The old name is released before the new copy is made. Null text just removes the name, and an
  // unknown buffer is ignored without an error.
  QXFree(b->debugName);
  b->debugName = text ? QXStrDup(text) : nullptr;
}

// ---- Sources.

void alGenSources(ALsizei n, ALuint* names) {
  ContextLock ctx;
  if (!ctx || n <= 0) return;
  if (!names) {
    ctx->SetError(AL_INVALID_VALUE);
    return;
  }
  for (ALsizei i = 0; i < n; ++i) {
    ALsource* s;
    // Pooled sources are used before new ones are made, and they come back under their old names.
    // A name kept after alDeleteSources can therefore refer to a different sound later.
    if (!ctx->freeSources.empty()) {
      s = ctx->freeSources.back();
      ctx->freeSources.pop_back();
      s->Reset();
    } else {
      s = new ALsource();
      s->name = ctx->nextSourceName++;
    }
    ctx->sources.push_back(s);
    ctx->Name(s);
    names[i] = s->name;
  }
}

void alDeleteSources(ALsizei n, const ALuint* names) {
  ContextLock ctx;
  if (!ctx || n <= 0 || !names) return;
  for (ALsizei i = 0; i < n; ++i) {
    ALsource* s = ctx->FindSource(names[i]);
    if (!s) continue;
    ctx->sources.erase(std::find(ctx->sources.begin(), ctx->sources.end(), s));
    // Emptying the slot makes the name invalid while the source sits in the pool, and makes a
    // repeated name in the same call harmless. alGenSources fills the slot again on reuse.
    ctx->sourceByName[s->name] = nullptr;
    // A pooled source is never mixed and starts afresh when reused; letting
    // go of its buffers now lets them be deleted.
    s->Reset();
    ctx->freeSources.push_back(s);
  }
}

void alSourcef(ALuint name, ALenum param, ALfloat value) {
  ContextLock ctx;
  if (!ctx) return;
  ALsource* s = ctx->FindSource(name);
  // The setters ignore an unknown name silently, while the getters and the play, pause, stop and
  // queue calls record AL_INVALID_NAME through SourceOrError.
  if (!s) return;
  auto inRange = [&](float lo, float hi) { return std::isfinite(value) && value >= lo && value <= hi; };
  // The largest finite float, so a range of 0 to kAny means any finite value that is not negative.
  constexpr float kAny = 3.4028235e38f;
  bool ok = true;
  switch (param) {
    case AL_CONE_INNER_ANGLE:
    case AL_CONE_OUTER_ANGLE:
      // The assignment inside the condition is intended: it stores the value only when it is in
      // range and leaves ok for the single error report after the switch.
      if ((ok = inRange(0, 360))) (param == AL_CONE_INNER_ANGLE ? s->coneInnerAngle : s->coneOuterAngle) = value;
      break;
    case AL_PITCH:
      // A pitch of 0 is accepted but stored as 0.001, and alGetSourcef reads back the stored
      // value.
      if ((ok = inRange(0, kAny))) s->pitch = std::max(value, 0.001f);
      break;
    case AL_GAIN:
      if ((ok = inRange(0, kAny))) s->gain = value;
      break;
    case AL_MIN_GAIN:
      if ((ok = inRange(0, 1))) s->minGain = value;
      break;
    case AL_MAX_GAIN:
      if ((ok = inRange(0, 1))) s->maxGain = value;
      break;
    case AL_CONE_OUTER_GAIN:
      if ((ok = inRange(0, 1))) s->coneOuterGain = value;
      break;
    case AL_REFERENCE_DISTANCE:
      if ((ok = inRange(0, kAny))) s->referenceDistance = value;
      break;
    case AL_ROLLOFF_FACTOR:
      if ((ok = inRange(0, kAny))) s->rolloffFactor = value;
      break;
    case AL_MAX_DISTANCE:
      if ((ok = inRange(0, kAny))) s->maxDistance = value;
      break;
    case AL_SEC_OFFSET:
    case AL_SAMPLE_OFFSET:
      if (!(ok = inRange(0, kAny))) break;
      if (param == AL_SEC_OFFSET) {
        // Seconds become frames through the current buffer's rate, so without a buffer the offset
        // has no meaning. The early return keeps the shared report from replacing this error.
        if (!s->current) {
          ctx->SetError(AL_INVALID_OPERATION);
          return;
        }
        // Computed in double because a float holds whole frame counts exactly only up to 2^24.
        // Half a second at 44100 Hz gives frame 22050.
        s->playPosition = PositionFrom(static_cast<double>(s->current->frequency) * value);
      } else {
        s->playPosition = PositionFrom(value);
      }
      // Play normally starts a stopped or new source at frame 0; this flag tells it to keep the
      // position just set. A playing or paused source takes the new position directly and needs no
      // flag.
      if (s->state == AL_STOPPED || s->state == AL_INITIAL) s->offsetPending = true;
      break;
    case AL_BYTE_OFFSET:
      ok = inRange(0, kAny);
      break;
    case AL_DOPPLER_FACTOR:
      if ((ok = inRange(0, 1))) s->dopplerFactor = value;
      break;
    default:
      ctx->SetError(AL_INVALID_ENUM);
      return;
  }
  if (!ok) ctx->SetError(AL_INVALID_VALUE);
}

void alSource3f(ALuint name, ALenum param, ALfloat x, ALfloat y, ALfloat z) {
  ContextLock ctx;
  if (!ctx) return;
  ALsource* s = ctx->FindSource(name);
  if (!s) return;
  float* target = param == AL_POSITION    ? s->position
                  : param == AL_VELOCITY  ? s->velocity
                  : param == AL_DIRECTION ? s->direction
                                          : nullptr;
  if (!target) {
    ctx->SetError(AL_INVALID_ENUM);
  } else if (!Finite3(x, y, z)) {
    ctx->SetError(AL_INVALID_VALUE);
  } else {
    target[0] = x, target[1] = y, target[2] = z;
  }
}

void alSourcei(ALuint name, ALenum param, ALint value) {
  ContextLock ctx;
  if (!ctx) return;
  ALsource* s = ctx->FindSource(name);
  if (!s) return;
  switch (param) {
    case AL_SOURCE_RELATIVE:
    case AL_LOOPING:
      if (value != 0 && value != 1) {
        ctx->SetError(AL_INVALID_VALUE);
      } else {
        (param == AL_LOOPING ? s->looping : s->relative) = value != 0;
      }
      break;
    case AL_BUFFER: {
      // The buffer can be swapped only while the source is stopped or has not started; a playing
      // or paused source keeps the one it has.
      if (s->state != AL_STOPPED && s->state != AL_INITIAL) {
        ctx->SetError(AL_INVALID_VALUE);
        break;
      }
      // Zero detaches the buffer, and a name that matches no buffer does the same without an
      // error.
      ALbuffer* b = ctx->FindBuffer(static_cast<ALuint>(value));
      s->current = b;
      // Marks the buffer as attached directly, so NextQueued finds no successor. The queue itself
      // is left alone.
      s->queueIndex = -1;
      // An offset set for the earlier buffer does not carry over to the next play.
      s->offsetPending = false;
      if (b) {
        s->playPosition = b->loopStart;
      } else {
        // With nothing counted as processed and no current buffer, the next alSourceQueueBuffers
        // picks up at the front of the queue.
        s->buffersProcessed = 0;
        s->playPosition = 0;
      }
      break;
    }
    case AL_DISTANCE_MODEL:
      s->distanceModel = value;
      break;
    case AL_SOURCE_UNPANNED:
      s->unpanned = value != 0;
      break;
    default:
      ctx->SetError(AL_INVALID_ENUM);
      break;
  }
}

namespace {

// The position is reported only in these two states; in any other the offset queries answer 0,
// whatever playPosition still holds.
bool Positioned(const ALsource& s) { return s.state == AL_PLAYING || s.state == AL_PAUSED; }

double SecondsPlayed(const ALsource& s) {
  if (!Positioned(s) || !s.current || s.current->frequency <= 0) return 0;
  return static_cast<double>(s.playPosition) / s.current->frequency;
}

}  // namespace

void alGetSourcei(ALuint name, ALenum param, ALint* value) {
  ContextLock ctx;
  if (!ctx) return;
  if (!value) {
    ctx->SetError(AL_INVALID_VALUE);
    return;
  }
  ALsource* s = SourceOrError(*ctx, name);
  if (!s) return;
  // Converts with saturation, since casting a float outside the integer range is undefined. The
  // negated test sends NaN to the lowest value, and that value is written as a subtraction because
  // 2147483648 does not fit an int.
  auto whole = [](float f) {
    if (!(f > -2147483648.0f)) return static_cast<ALint>(-2147483647 - 1);
    if (f >= 2147483647.0f) return static_cast<ALint>(2147483647);
    return static_cast<ALint>(f);
  };
  switch (param) {
    case AL_SOURCE_RELATIVE: *value = s->relative; break;
    case AL_LOOPING: *value = s->looping; break;
    case AL_CONE_INNER_ANGLE: *value = whole(s->coneInnerAngle); break;
    case AL_CONE_OUTER_ANGLE: *value = whole(s->coneOuterAngle); break;
    case AL_REFERENCE_DISTANCE: *value = whole(s->referenceDistance); break;
    case AL_ROLLOFF_FACTOR: *value = whole(s->rolloffFactor); break;
    case AL_MAX_DISTANCE: *value = whole(s->maxDistance); break;
    case AL_DOPPLER_FACTOR: *value = whole(s->dopplerFactor); break;
    case AL_DISTANCE_MODEL: *value = s->distanceModel; break;
    case AL_SOURCE_STATE: *value = s->state; break;
    case AL_BUFFERS_QUEUED: *value = s->buffersQueued; break;
    case AL_BUFFERS_PROCESSED: *value = s->buffersProcessed; break;
    case AL_SOURCE_TYPE: *value = s->sourceType; break;
    case AL_BUFFER: *value = s->current ? static_cast<ALint>(s->current->name) : 0; break;
    case AL_SAMPLE_OFFSET: *value = Positioned(*s) ? static_cast<ALint>(s->playPosition) : 0; break;
    // The fraction is cut off, so 1.9 seconds reads as 1; alGetSourcef gives the fractional value.
    case AL_SEC_OFFSET: *value = static_cast<ALint>(SecondsPlayed(*s)); break;
    case AL_BYTE_OFFSET: *value = 0; break;
    default: ctx->SetError(AL_INVALID_ENUM); break;
  }
}

void alGetSourcef(ALuint name, ALenum param, ALfloat* value) {
  ContextLock ctx;
  if (!ctx) return;
  if (!value) {
    ctx->SetError(AL_INVALID_VALUE);
    return;
  }
  ALsource* s = SourceOrError(*ctx, name);
  if (!s) return;
  switch (param) {
    case AL_CONE_INNER_ANGLE: *value = s->coneInnerAngle; break;
    case AL_CONE_OUTER_ANGLE: *value = s->coneOuterAngle; break;
    case AL_PITCH: *value = s->pitch; break;
    case AL_MIN_GAIN: *value = s->minGain; break;
    case AL_MAX_GAIN: *value = s->maxGain; break;
    case AL_REFERENCE_DISTANCE: *value = s->referenceDistance; break;
    case AL_ROLLOFF_FACTOR: *value = s->rolloffFactor; break;
    case AL_CONE_OUTER_GAIN: *value = s->coneOuterGain; break;
    case AL_MAX_DISTANCE: *value = s->maxDistance; break;
    case AL_DOPPLER_FACTOR: *value = s->dopplerFactor; break;
    // Reads appliedGain, a separate field from the gain that alSourcef stores, so a gain just set
    // need not be what is read back here.
    case AL_GAIN: *value = s->appliedGain; break;
    case AL_SEC_OFFSET: *value = static_cast<float>(SecondsPlayed(*s)); break;
    case AL_SAMPLE_OFFSET: *value = Positioned(*s) ? static_cast<float>(s->playPosition) : 0.0f; break;
    case AL_BYTE_OFFSET: *value = 0; break;
    default: ctx->SetError(AL_INVALID_ENUM); break;
  }
}

namespace {

void Play(ALCcontext_struct& ctx, ALsource& s, int64_t now) {
  // Overwrites any mask the source had, so alSourceSetListenerMask must be called after play to
  // have an effect on that run.
  s.listenerMask = ctx.listenerMask;
  s.startTime = now;
  s.firstBlock = true;
  s.framesMixedThisBlock = 0;
  // A paused source keeps its position and fraction and resumes exactly where it stopped. A
  // stopped or new one starts at 0 unless an offset is pending: set to sample 1000 and then
  // played, it starts at frame 1000. Playing it again while it plays starts it over from 0.
  if (s.state != AL_PAUSED) {
    if (s.state == AL_PLAYING || !s.offsetPending) s.playPosition = 0;
    s.fraction = 0;
  }
  // An offset counts for one start only; after a stop, the next play begins at 0 again.
  s.offsetPending = false;
  s.state = AL_PLAYING;
}

}  // namespace

void alSourcePlay(ALuint name) { alSourcePlayv(1, &name); }

void alSourcePlayv(ALsizei n, const ALuint* names) {
  ContextLock ctx;
  if (!ctx || n <= 0 || !names) return;
  // Read once for the whole list, so sources started by one call share the same start time.
  int64_t now = g_audioTimestamp.load();
  for (ALsizei i = 0; i < n; ++i) {
    // An unknown name records an error and the remaining sources still start.
    if (ALsource* s = SourceOrError(*ctx, names[i])) Play(*ctx, *s, now);
  }
}

void alSourcePause(ALuint name) {
  ContextLock ctx;
  if (!ctx) return;
  if (ALsource* s = SourceOrError(*ctx, name)) s->state = AL_PAUSED;
}

void alSourceStop(ALuint name) {
  ContextLock ctx;
  if (!ctx) return;
  if (ALsource* s = SourceOrError(*ctx, name)) {
    s->state = AL_STOPPED;
    // Counts the whole queue as played, so alSourceUnqueueBuffers can then take back every buffer
    // in it.
    s->buffersProcessed = s->buffersQueued;
    s->offsetPending = false;
  }
}

void alSourceQueueBuffers(ALuint name, ALsizei n, const ALuint* buffers) {
  ContextLock ctx;
  if (!ctx) return;
  ALsource* s = SourceOrError(*ctx, name);
  if (!s || n <= 0 || !buffers) return;
  for (ALsizei i = 0; i < n; ++i) {
    ALbuffer* b = ctx->FindBuffer(buffers[i]);
    // Unknown names are left out and the rest are still queued. The same buffer may be queued more
    // than once.
    if (!b) continue;
    s->queue.push_back(b);
    ++s->buffersQueued;
  }
  // Playback picks up at the first buffer not yet played.
  if (!s->current && s->buffersProcessed >= 0 && static_cast<size_t>(s->buffersProcessed) < s->queue.size()) {
    // With two buffers queued and both played, adding a third selects index 2. A source that still
    // has a current buffer is not touched and reaches the new ones in turn.
    s->queueIndex = s->buffersProcessed;
    s->current = s->queue[static_cast<size_t>(s->queueIndex)];
  }
}

void alSourceUnqueueBuffers(ALuint name, ALsizei n, ALuint* buffers) {
  ContextLock ctx;
  if (!ctx) return;
  ALsource* s = SourceOrError(*ctx, name);
  if (!s || n <= 0) return;
  // Only buffers already played can be taken back, and the request is met in full or not at all:
  // asking for 3 with 2 processed removes none.
  if (s->buffersProcessed < n || static_cast<size_t>(n) > s->queue.size() || !buffers) {
    ctx->SetError(AL_INVALID_VALUE);
    return;
  }
  for (ALsizei i = 0; i < n; ++i) {
    ALbuffer* b = s->queue.front();
    s->queue.erase(s->queue.begin());
    buffers[i] = b->name;
    // Every removal shifts the queue down by one, and the index must follow to keep naming the
    // same buffer: at index 2, removing two leaves it at 0. If the entry removed is the current
    // one, the source lets go of it, so the buffer may then be deleted.
    if (s->queueIndex == 0) {
      s->current = nullptr;
      s->queueIndex = -1;
    } else if (s->queueIndex > 0) {
      --s->queueIndex;
    }
    --s->buffersQueued;
    --s->buffersProcessed;
  }
}

void alSourceSetListenerMask(ALuint name, ALuint mask) {
  ContextLock ctx;
  if (!ctx) return;
  // Lasts until the source is next played, when Play puts the context's mask back.
  if (ALsource* s = SourceOrError(*ctx, name)) s->listenerMask = mask;
}
