// sync_groups.cpp -- sync groups: the group table, which sounds may join,
// and each group's passes (on its own thread) that decode every layer at the
// master position, add the layers into one stream and keep two buffers of it
// queued on the group's source.
#include "engine/audio/sync_groups.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>

#include "engine/audio/audio_groups.h"
#include "engine/audio/ogg_audio.h"
#include "engine/audio/sound_assets.h"
#include "engine/core/console.h"
#include "engine/core/launch_options.h"
#include "engine/datafile/data_file.h"

// Callers mostly just set request flags in a group under its lock; the next Pass, normally on the
// group's own thread, takes them and does the decoding and the mixer calls. Pass hands trouble
// back as logged text and a failed flag, which Audio_TickSyncGroups collects, printing the text
// and deleting the group. Layers are added first and their streams are opened by the start
// request. A group's table index is its id, and deleting a group joins its thread before the slot
// is emptied.
bool g_SyncGroupThreads = true;

namespace {

// The index is the id that callers hold; a null slot is free for a later group.
std::vector<CSyncGroup*> g_SyncGroups;
int32_t g_SyncGroupShown = -1;
// Highest slot ever taken plus one; destroying a group does not lower it.
int32_t g_SyncGroupHighWater = 0;

bool Off() { return g_fNoAudio || !g_UseNewAudio; }

// A layer's stream that does not open is told by the group's own line
// alone, not the opener's.
void Silent(void*, const char*) {}

}  // namespace

// Defined here because the header only declares SOggChannel, and unique_ptr needs the complete
// type to delete it.
CSyncLayer::CSyncLayer() : channel(std::make_unique<SOggChannel>()) {}
CSyncLayer::~CSyncLayer() = default;

// ---- A group.

CSyncGroup::CSyncGroup(int32_t groupIndex, bool loops, int32_t channels)
    : index(groupIndex), loop(loops), capacity(channels) {
  // 16384 bytes are 8192 16-bit values: 8192 mono samples or 4096 stereo pairs.
  m_mix[0].assign(kSyncChunkBytes / 2, 0);
  m_mix[1].assign(kSyncChunkBytes / 2, 0);
  alGenSources(1, &source);
  // The source stays silent until StartStreams has queued its buffers and raises the gain to 1.
  alSourcef(source, AL_GAIN, 0);
  alSourcei(source, AL_DISTANCE_MODEL, AL_NONE);
  alSourcei(source, AL_SOURCE_UNPANNED, 1);  // the stream is not panned
  alGenBuffers(2, m_buffers);
}

// The thread has to be gone before the source, buffers and decoders it works with are released.
CSyncGroup::~CSyncGroup() {
  if (m_thread.joinable()) {
    {
      // The lock is let go before the join: the loop needs it to read m_quit, so joining while
      // holding it would deadlock.
      std::lock_guard<std::mutex> hold(m_lock);
      m_quit = true;
    }
    m_thread.join();
  }
  // Stopping marks the queued buffers as processed, which OpenAL wants before they are unqueued.
  // The source is deleted before the buffers, since a buffer still attached to a source cannot be
  // deleted.
  alSourceStop(source);
  Ogg_UnqueueAll(source);
  for (auto& layer : m_layers) CloseLayer(*layer);
  // Tick will not run for this group again, so the rest of the log is printed here.
  if (!m_errors.empty()) dbg_csol->Output("%s", m_errors.c_str());
  alDeleteSources(1, &source);
  alDeleteBuffers(2, m_buffers);
}

int CSyncGroup::StartThread() {
  // The system may have no thread to give (a std::thread then throws).
  try {
    m_thread = std::thread([this] {
      for (;;) {
        const auto began = std::chrono::steady_clock::now();
        {
          std::lock_guard<std::mutex> hold(m_lock);
          // A failed group ends its own loop, but the thread stays joinable until the destructor
          // joins it.
          if (m_quit || m_failed) break;
        }
        Pass();
        const auto spent = std::chrono::steady_clock::now() - began;
        // The pass's own time counts towards the 16 ms: after a pass of 5 ms it sleeps 11, after
        // one of 20 ms not at all.
        if (spent < std::chrono::milliseconds(16)) std::this_thread::sleep_for(std::chrono::milliseconds(16) - spent);
      }
    });
  } catch (const std::system_error& e) {
    // Zero means success to the caller, so an error without a code becomes -1.
    return e.code().value() != 0 ? e.code().value() : -1;
  }
  return 0;
}

// Takes m_lock itself, so it must not be called with the lock held. Once 2048 characters are
// waiting, further text is dropped until Tick empties the log, which bounds a layer that fails
// again and again.
void CSyncGroup::Log(const char* text) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_errors.size() < 2048) m_errors.append(text);
}

int32_t CSyncGroup::AddSound(cAudio_Sound* sound) {
  std::lock_guard<std::mutex> hold(m_lock);
  // Channels run from 0 to capacity - 1, so the capacity as an answer cannot be mistaken for a
  // real one.
  if (added >= capacity) {
    dbg_csol->Output("Too many sounds added to sync group, not adding this one.\n");
    return capacity;
  }
  auto layer = std::make_unique<CSyncLayer>();
  layer->channel->channelNumber = added;
  // The sound is borrowed, not owned: its volume is read again at each decoded chunk, which is how
  // gain changes reach a playing layer.
  layer->sound = sound;
  layer->active = true;
  m_layers.push_back(std::move(layer));
  return added++;
}

// The lock covers the search alone. The channel belongs to its layer, so the pointer is good for
// as long as the group lives.
SOggChannel* CSyncGroup::ChannelNumbered(int32_t number) {
  std::lock_guard<std::mutex> hold(m_lock);
  for (auto& layer : m_layers) {
    if (layer->channel->channelNumber == number) return layer->channel.get();
  }
  return nullptr;
}

bool CSyncGroup::Suspended() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_suspended;
}

void CSyncGroup::RequestStart() {
  std::lock_guard<std::mutex> hold(m_lock);
  // An empty group ignores the request and does not report itself as playing.
  if (added == 0) return;
  m_start = true;
  // Set at once, so a script sees the group playing before the thread has acted on the request.
  playing = true;
}

void CSyncGroup::RequestStop() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_stop = true;
  playing = false;
}

// playing is left as it was, so a paused group still counts as playing.
void CSyncGroup::RequestPause() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_pause = true;
}

void CSyncGroup::RequestResume() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_resume = true;
}

// Messages are printed here rather than in Log so that console output for the thread's errors
// comes from the caller's thread.
bool CSyncGroup::Tick() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!m_errors.empty()) {
    dbg_csol->Output("(%d): %s", index, m_errors.c_str());
    m_errors.clear();
  }
  return m_failed;
}

void CSyncGroup::CloseLayer(CSyncLayer& layer) {
  layer.channel->Close();
  layer.active = false;
}

// Samples per channel in one chunk, the unit of master: 16384 / 2 = 8192 for mono, 16384 / 4 =
// 4096 for stereo.
int32_t CSyncGroup::Step() const {
  const SOggChannel* first = m_layers.empty() ? nullptr : m_layers[0]->channel.get();
  const int channels = first && first->info && first->info->channels == 2 ? 2 : 1;
  return kSyncChunkBytes / (2 * channels);
}

// The first layer decides the format of the whole mix, with mono and 44100 Hz when it has no
// stream info. Layers are added value by value without conversion, so they need the first layer's
// channel count and rate to line up.
void CSyncGroup::Upload(ALuint buffer) {
  const SOggChannel* first = m_layers.empty() ? nullptr : m_layers[0]->channel.get();
  const bool stereo = first && first->info && first->info->channels == 2;
  const ALsizei rate = first && first->info ? static_cast<ALsizei>(first->info->rate) : 44100;
  alBufferData(buffer, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, m_mix[m_half].data(), kSyncChunkBytes, rate);
}

// Fills the layer's chunk first, going round the end of the stream if the group loops, and mixes
// it afterwards. A read error gives 0, on which the callers close the layer; a stream that merely
// ends early mixes what it gave.
int32_t CSyncGroup::DecodeInto(CSyncLayer& layer) {
  SOggChannel& c = *layer.channel;
  int got = 0;
  bool rewoundEmpty = false;
  while (got < kSyncChunkBytes) {
    int bitstream = 0;
    long n = ov_read(&c.decoder, reinterpret_cast<char*>(layer.chunk.data() + got), kSyncChunkBytes - got, &bitstream);
    if (n > 0) {
      got += static_cast<int>(n);
      // Data after a rewind shows the stream is not empty, so a stream shorter than a chunk may be
      // rewound several times.
      rewoundEmpty = false;
      continue;
    }
    if (n < 0) {
      char text[64];
      snprintf(text, sizeof text, "ov_read error: %d\n", static_cast<int>(n));
      Log(text);
      return 0;
    }
    // The end: a looping group starts the layer over, unless that gave
    // nothing either.
    if (!loop || rewoundEmpty) break;
    int r = ov_raw_seek(&c.decoder, 0);
    if (r != 0) {
      char text[64];
      snprintf(text, sizeof text, "ov_raw_seek error %d\n", r);
      Log(text);
      break;
    }
    // A second end with nothing read in between leaves the loop, which would otherwise never
    // finish on an empty stream.
    rewoundEmpty = true;
  }
  const int32_t count = got / 2;
  const float from = layer.mixGain, to = layer.sound ? layer.sound->volume : 0.0f;
  const auto* samples = reinterpret_cast<const int16_t*>(layer.chunk.data());
  std::vector<int16_t>& mix = m_mix[m_half];
  for (int32_t i = 0; i < count; ++i) {
    // The ramp runs from the last chunk's gain to the current volume, avoiding a click on a
    // change: from 0 to 1 over 8192 values, value 4096 is scaled by 0.5.
    const float gain = from + (to - from) * static_cast<float>(i) / static_cast<float>(count);
    const int32_t value = mix[static_cast<size_t>(i)] + static_cast<int32_t>(samples[i] * gain);
    // The sum is made in 32 bits and clamped, so 30000 + 10000 gives 32767 instead of wrapping to
    // a negative value.
    mix[static_cast<size_t>(i)] = static_cast<int16_t>(std::clamp(value, -32767, 32767));
  }
  if (got > 0) layer.mixGain = to;
  return got;
}

void CSyncGroup::UpdateStreams() {
  for (int32_t i = 0; i < m_inUse; ++i) {
    CSyncLayer& layer = *m_layers[static_cast<size_t>(i)];
    const float gain = layer.sound ? layer.sound->volume : 0.0f;
    // Both gains must be low: a layer fading out still needs its last ramp, and one fading in its
    // first. A skipped decoder falls behind and is brought back by the seek below.
    if (layer.mixGain < 0.01f && gain < 0.01f) continue;  // silent layers cost nothing
    if (!layer.active || !layer.channel->decoderOpen || layer.length <= 0) continue;
    // Every layer starts its chunk at the master position.
    const int64_t target = master % layer.length;
    // In a looping group a layer that kept up is already there and needs no seek. With a mono
    // length of 10000, the chunk from 8192 takes 1808 samples, rewinds and takes 6384 more, and
    // the next target is 16384 % 10000 = 6384.
    if (ov_pcm_tell(&layer.channel->decoder) != target) ov_pcm_seek(&layer.channel->decoder, target);
    if (DecodeInto(layer) == 0) CloseLayer(layer);
  }
}

// Opens the layers and fills both buffers before playing, so the source has a second chunk in hand
// while the first is refilled.
void CSyncGroup::StartStreams() {
  std::fill(m_mix[0].begin(), m_mix[0].end(), 0);
  std::fill(m_mix[1].begin(), m_mix[1].end(), 0);
  master = 0;
  m_half = 0;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // A snapshot: layers added while the stream plays are not mixed until the next start.
    m_inUse = added;
  }
  for (int32_t i = 0; i < m_inUse; ++i) {
    CSyncLayer& layer = *m_layers[static_cast<size_t>(i)];
    // Starting from the present volume keeps the first chunk's ramp flat.
    layer.mixGain = layer.sound ? layer.sound->volume : 0.0f;
    if (!layer.channel->Open(layer.sound, Silent, nullptr)) {
      // Logged before the lock is taken, because Log locks the same mutex.
      Log("failed to open stream file!");
      std::lock_guard<std::mutex> hold(m_lock);
      m_failed = true;
      return;
    }
    layer.active = true;
    layer.length = ov_pcm_total(&layer.channel->decoder, -1);
    // A silent layer is opened but not decoded; UpdateStreams seeks it into place once it becomes
    // audible.
    if (layer.mixGain >= 0.01f && DecodeInto(layer) == 0) CloseLayer(layer);
  }
  const int32_t step = Step();
  Upload(m_buffers[0]);
  master += step;
  m_half = 1;
  UpdateStreams();
  Upload(m_buffers[1]);
  master += step;
  alSourceQueueBuffers(source, 2, m_buffers);
  track = master;
  alSourcePlay(source);
  alSourcef(source, AL_GAIN, 1);
  m_half = 0;
}

void CSyncGroup::Pass() {
  bool start, stop, pause, resume;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // While the audio is suspended the group does nothing, requests wait.
    m_suspended = g_bOggSuspendRequest;
    // Returning before the flags are cleared is what keeps requests waiting during a suspend.
    if (m_failed || m_suspended) return;
    start = m_start, stop = m_stop, pause = m_pause, resume = m_resume;
    m_start = m_stop = m_pause = m_resume = false;
  }
  ALint state = AL_INITIAL;
  // Read once, before the requests are acted on; the later steps judge by this earlier state.
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  bool started = false;
  if (start) {
    if (state == AL_PLAYING) {
      Log("OggSyncThread already playing, ignoring new play request\n");
    } else {
      StartStreams();
      if (m_failed) return;
      started = true;
    }
  }
  if (stop) {
    alSourceStop(source);
    Ogg_UnqueueAll(source);
    // With no layers in use the refill below is skipped, so a stopped source is not taken for one
    // that ran dry.
    m_inUse = 0;
  }
  // The source stopped by itself because both buffers played out before a pass refilled them. It
  // is refilled below and has to be played again, which restarts counts.
  const bool ranDry = state == AL_STOPPED && m_inUse > 0 && !started;
  if ((state == AL_PLAYING || ranDry) && m_inUse > 0) {
    const int32_t step = Step();
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(source, 1, &buffer);
      // master must keep the chunk's start until UpdateStreams has used it, and moves on
      // afterwards.
      track = master + step;
      std::fill(m_mix[m_half].begin(), m_mix[m_half].end(), 0);
      UpdateStreams();
      Upload(buffer);
      m_half ^= 1;
      master = track;
      alSourceQueueBuffers(source, 1, &buffer);
    }
    if (ranDry) {
      alSourcePlay(source);
      ++restarts;
    }
  }
  if (pause && state == AL_PLAYING) alSourcePause(source);
  if (resume && state == AL_PAUSED) alSourcePlay(source);
}

double CSyncGroup::TrackPosition() {
  int32_t rate = 44100;
  if (!m_layers.empty() && m_layers[0]->sound) {
    cAudio_Sound* s = m_layers[0]->sound;
    if (s->sampleRate <= 0) {
      // A streamed sound needs its file path before its rate can be read; if the rate stays
      // unknown, 44100 is used.
      if (s->streamed) Ogg_FindStreamPath(s);
      GetStreamInfo(s);
    }
    if (s->sampleRate > 0) rate = s->sampleRate;
  }
  ALint offset = 0;
  alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
  return static_cast<float>(static_cast<double>(track + offset) / rate);
}

int64_t CSyncGroup::LayerPosition(int32_t layer) {
  if (layer < 0 || layer >= static_cast<int32_t>(m_layers.size())) return -1;
  SOggChannel& c = *m_layers[static_cast<size_t>(layer)]->channel;
  return c.decoderOpen ? ov_pcm_tell(&c.decoder) : -1;
}

// ---- The table.

CSyncGroup* Audio_GetSyncGroup(int32_t group) {
  if (group < 0 || group >= static_cast<int32_t>(g_SyncGroups.size())) return nullptr;
  return g_SyncGroups[static_cast<size_t>(group)];
}

int32_t Audio_CreateSyncGroup(bool loop) {
  size_t slot = 0;
  while (slot < g_SyncGroups.size() && g_SyncGroups[slot]) ++slot;
  if (slot == g_SyncGroups.size()) g_SyncGroups.resize(slot + 8, nullptr);
  // A group takes as many layers as one streaming thread has channels.
  const int32_t capacity = g_OggAudio.totalChannels >= 4 ? g_OggAudio.totalChannels / 4 : 32;
  auto* g = new CSyncGroup(static_cast<int32_t>(slot), loop, capacity);
  // Without its thread the group takes its slot all the same and never
  // plays.
  if (g_SyncGroupThreads) {
    if (int error = g->StartThread()) dbg_csol->Output("Error %d creating ogg thread\n", error);
  }
  g_SyncGroupHighWater = std::max(g_SyncGroupHighWater, static_cast<int32_t>(slot) + 1);
  g_SyncGroups[slot] = g;
  checkAL("Audio_CreateSyncGroup");
  return g->index;
}

void Audio_DestroySyncGroup(int32_t group) {
  CSyncGroup* g = Audio_GetSyncGroup(group);
  if (!g) return;
  // The destructor joins the thread, so this waits for a pass in progress to end.
  delete g;
  g_SyncGroups[static_cast<size_t>(group)] = nullptr;
}

int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId) {
  if (Off()) return -1;
  cAudio_Sound* sound = Audio_GetSound(soundId);
  if (!sound) {
    dbg_csol->Output("Error: no sound exists for soundid %d\n", soundId);
    return -1;
  }
  if (!sound->IsOgg()) {
    dbg_csol->Output("Error: cannot play uncompressed sounds in a sync group\n");
    return -1;
  }
  if (!g_AudioGroups.IsGroupLoaded(sound->audioGroup)) {
    dbg_csol->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(soundId), sound->audioGroup);
    return -1;
  }
  // The file path is looked up before the sound is handed on with its group.
  if (sound->streamed) Ogg_FindStreamPath(sound);
  return g_OggAudio.Play_Sound(-1, sound, false, 0, 1, group);
}

void Audio_StartSyncGroup(int32_t group) {
  if (CSyncGroup* g = Audio_GetSyncGroup(group)) g->RequestStart();
}
void Audio_StopSyncGroup(int32_t group) {
  if (CSyncGroup* g = Audio_GetSyncGroup(group)) g->RequestStop();
}
void Audio_PauseSyncGroup(int32_t group) {
  if (CSyncGroup* g = Audio_GetSyncGroup(group)) g->RequestPause();
}
void Audio_ResumeSyncGroup(int32_t group) {
  if (CSyncGroup* g = Audio_GetSyncGroup(group)) g->RequestResume();
}

bool Audio_SyncGroupIsPlaying(int32_t group) {
  if (Off()) return false;
  CSyncGroup* g = Audio_GetSyncGroup(group);
  return g && g->playing;
}

double Audio_SyncGroupGetTrackPos(int32_t group) {
  CSyncGroup* g = Audio_GetSyncGroup(group);
  return g ? g->TrackPosition() : -1.0;
}

void Audio_SyncGroupDebug(int32_t group) { g_SyncGroupShown = group; }
int32_t Audio_SyncGroupShown() { return g_SyncGroupShown; }
int32_t Audio_SyncGroupHighWater() { return g_SyncGroupHighWater; }

void Audio_SyncGroupPass(int32_t group) {
  if (CSyncGroup* g = Audio_GetSyncGroup(group)) g->Pass();
}

void Audio_TickSyncGroups() {
  for (size_t i = 0; i < g_SyncGroups.size(); ++i) {
    // Destroying a group only nulls its slot and leaves the table's size alone, so the loop can go
    // on.
    if (g_SyncGroups[i] && g_SyncGroups[i]->Tick()) Audio_DestroySyncGroup(static_cast<int32_t>(i));
  }
}

// The suspend request has to be set before this call, as Pass copies it into the flag waited for
// here. Groups without a thread are not waited for but still get their line.
void Audio_SuspendSyncGroups() {
  for (size_t i = 0; i < g_SyncGroups.size(); ++i) {
    CSyncGroup* g = g_SyncGroups[i];
    if (!g) continue;
    while (g->Threaded() && !g->Suspended()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    dbg_csol->Output("Ogg thread %d suspended\n", static_cast<int>(i));
  }
}

// Clearing the table makes ids start from 0 again.
void Audio_FreeSyncGroups() {
  for (CSyncGroup* g : g_SyncGroups) delete g;
  g_SyncGroups.clear();
  g_SyncGroupShown = -1;
  g_SyncGroupHighWater = 0;
}
