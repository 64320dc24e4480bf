// old_sound_playback.cpp -- the older sound system's sample layer: slots that
// play a sample's WAVE data on four mixer sources in turn, frame-counted
// volume fades, MP3 music (".mid"/".midi" names play the MP3 of the same
// name) decoded whole and played through the mixer on a source of its own.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "engine/audio/al.h"
#include "engine/audio/alut.h"
#include "engine/audio/old_sound.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/voice_gain.h"
#include "engine/core/console.h"
#include "engine/core/launch_options.h"
#include "engine/core/rvalue.h"
#include "engine/data/file_names.h"
#include "engine/data/load_save.h"
#include "engine/data/save_paths.h"
#include "engine/platform/mp3_decoder.h"

namespace {

// Keeps numbered slots for sounds, each with one mixer buffer shared by four sources, beside a
// single music player fed by an MP3 decoded whole. Slots are made by the adding functions; playing
// looks at the name first, so an .mp3, .mid or .midi name goes to the music and the slot index
// counts only for other names. Stopping and the playing query compare the name with the music last
// started before they turn to the slot. A volume change stores just a step and a frame count, so
// it is heard only as SND_Tick runs once per frame.
struct Sample {
  ALuint buffer = 0;
  ALuint sources[4] = {};
  // Index of the source the next play takes, kept in 0 to 3.
  int32_t next = 0;
  float volume = 1.0f;
  float fadeStep = 0;
  int32_t fadeLeft = 0;
  // The bytes of a sound added from a file: the mixer plays them in place,
  // so the sample keeps its own copy that outlives the sound's.
  std::vector<uint8_t> bytes;
};

struct Slot {
  bool used = false;
  // Kind 1 marks a music slot: it holds no sample from memory, and its volume changes go to the
  // shared music player.
  int32_t kind = 0;
  std::unique_ptr<Sample> sample;
};

struct Music {
  std::string current;       // the name of the music started, "" when none
  std::string lastStarted;   // as the sample layer got it
  float volume = 1.0f;       // the running volume of its fade
  float fadeStep = 0;
  int32_t fadeLeft = 0;
  std::string path;          // the file the player holds
  Mp3Pcm pcm;
  ALuint buffer = 0;
  ALuint source = 0;
};

std::vector<Slot> g_Slots;
Music g_Music;
// Scales the samples only; the music's gain is set from its own volume alone.
float g_MasterVolume = 1.0f;
std::string g_SoundName;

bool Off() { return g_fNoAudio; }

// Passes the error code twice because the formats used here print it in hexadecimal and again in
// decimal.
void ReportAL(const char* format) {
  ALenum e = alGetError();
  if (e != AL_NO_ERROR) dbg_csol->Output(format, e, e);
}

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Null stands both for an index outside the slots and for a slot without a sample, so callers need
// a single test.
Sample* SampleOf(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(g_Slots.size())) return nullptr;
  return g_Slots[static_cast<size_t>(index)].sample.get();
}

std::unique_ptr<Sample> Load(const uint8_t* data, int32_t length) {
  if (Off()) return nullptr;
  ALuint buffer = alutCreateBufferFromFileImage(data, length);
  if (buffer == 0) {
    dbg_csol->Output("error on loading sfx\n");
    return nullptr;
  }
  ALenum e = alGetError();
  if (e != AL_NO_ERROR) {
    dbg_csol->Output("AL error on load %08x(%d)\n", e, e);
    // The buffer exists at this point although the mixer reported an error, so it has to be
    // deleted before giving up.
    alDeleteBuffers(1, &buffer);
    return nullptr;
  }
  auto s = std::make_unique<Sample>();
  s->buffer = buffer;
  alGenSources(4, s->sources);
  ReportAL("AL Error : %08x(%d)\n");
  // All four sources share the one buffer, which lets a sound overlap itself without a second copy
  // of its data.
  for (ALuint source : s->sources) alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  ReportAL("AL Error : %08x(%d)\n");
  alBufferDebugName(buffer, g_SoundName.c_str());
  return s;
}

void FreeSample(Sample* s) {
  if (!s) return;
  // OpenAL refuses to delete a buffer that a source still holds, so the sources are stopped and
  // deleted before it. The sample's own bytes are released later, with the Sample itself.
  for (ALuint source : s->sources) alSourceStop(source);
  alDeleteSources(4, s->sources);
  alDeleteBuffers(1, &s->buffer);
}

// ---- Music.

void StopMusic() {
  // Only the name is dropped here; source, buffer and path stay, so starting the same file again
  // needs no decoding.
  g_Music.current.clear();
  if (g_Music.source) alSourceStop(g_Music.source);
}

void FreeMusic() {
  // The source goes before the buffer attached to it, and the decoded samples go last, when no
  // mixer object refers to them.
  if (g_Music.source) alDeleteSources(1, &g_Music.source);
  if (g_Music.buffer) alDeleteBuffers(1, &g_Music.buffer);
  g_Music.source = g_Music.buffer = 0;
  // An empty path together with a zero source makes the next PlayMP3 open its file anew.
  g_Music.path.clear();
  g_Music.pcm = Mp3Pcm();
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// The bundle's file of the lower-cased name, else the one beside the game file.
std::string MusicPath(const std::string& name) {
  const std::string lower = Lower(name);
  char path[1024];
  LoadSave::_GetBundleFileName(path, sizeof path, lower.c_str());
  if (LoadSave::BundleFileExists(lower.c_str())) return path;
  char* folder = ExtractFilePath(g_pGameName ? g_pGameName : "");
  std::string beside = folder && folder[0] ? std::string(folder) + "/" + lower : lower;
  QXFree(folder);
  return beside;
}

// Decodes the file into a buffer on the music source; false when it fails.
bool OpenMusic(const std::string& path) {
  // The old music is freed before decoding, so a failed decode leaves no source and no path
  // behind.
  FreeMusic();
  std::string error;
  Mp3Pcm pcm;
  if (!Mp3_DecodeFile(path.c_str(), &pcm, &error)) {
    dbg_csol->Output("MP3 error - %s (%s)\n", path.c_str(), error.c_str());
    return false;
  }
  g_Music.pcm = std::move(pcm);
  alGenBuffers(1, &g_Music.buffer);
  const ALenum format = g_Music.pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(g_Music.buffer, format, g_Music.pcm.samples.data(),
               static_cast<ALsizei>(g_Music.pcm.samples.size() * sizeof(int16_t)), g_Music.pcm.rate);
  alBufferDebugName(g_Music.buffer, path.c_str());
  alGenSources(1, &g_Music.source);
  alSourcei(g_Music.source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcei(g_Music.source, AL_SOURCE_UNPANNED, 1);
  alSourcei(g_Music.source, AL_BUFFER, static_cast<ALint>(g_Music.buffer));
  checkAL("music player");
  g_Music.path = path;
  return true;
}

void PlayMP3(const std::string& name, bool loop) {
  if (!g_Music.current.empty()) StopMusic();
  // Names are cut to 255 characters, and the cut name is also the one looked up on disk.
  g_Music.current = name.substr(0, 255);
  const std::string path = MusicPath(g_Music.current);
  // The same file again rewinds the player instead of decoding anew.
  if (!g_Music.source || !SameIgnoringCase(path, g_Music.path)) {
    if (!OpenMusic(path)) {
      // No player to start: said once more, and the next start tries anew.
      dbg_csol->Output("MP3 error - %s\n", path.c_str());
      return;
    }
  }
  // Uses the running fade volume, so music started in the middle of a fade joins at the level
  // already reached.
  alSourcef(g_Music.source, AL_GAIN, g_Music.volume);
  alSourceStop(g_Music.source);  // a stopped source plays from its start
  alSourcei(g_Music.source, AL_LOOPING, loop ? 1 : 0);
  alSourcePlay(g_Music.source);
}

bool PlayingMP3() {
  if (!g_Music.source) return false;
  ALint state = 0;
  alGetSourcei(g_Music.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

}  // namespace

// ---- Slots.

int32_t SND_AddEmpty(int32_t kind) {
  size_t i = 0;
  while (i < g_Slots.size() && g_Slots[i].used) ++i;
  if (i == g_Slots.size()) g_Slots.emplace_back();
  g_Slots[i].used = true;
  // Kind 3 is folded into 1 so that later code tests a single music kind.
  g_Slots[i].kind = kind == 3 ? 1 : kind;
  g_Slots[i].sample.reset();
  return static_cast<int32_t>(i);
}

int32_t SND_AddFromMemory(const uint8_t* entry, int32_t kind) {
  int32_t index = SND_AddEmpty(kind);
  // Taken after SND_AddEmpty, which may grow the vector and move its slots; Load adds no slot, so
  // the reference stays valid.
  Slot& slot = g_Slots[static_cast<size_t>(index)];
  if (slot.kind != 1 && entry) {
    uint32_t length = 0;
    // The entry starts with a four-byte length word. It is copied out because the pointer need not
    // be aligned for a direct read.
    memcpy(&length, entry, 4);
    slot.sample = Load(entry + 4, static_cast<int32_t>(length));
  }
  return index;
}

int32_t SND_AddFromStream(const std::vector<uint8_t>& bytes, int32_t kind) {
  int32_t index = SND_AddEmpty(kind);
  if (bytes.empty()) return index;
  std::vector<uint8_t> copy = bytes;
  // A null result still leaves a used slot behind, so the caller gets a valid index whose plays do
  // nothing.
  std::unique_ptr<Sample> s = Load(copy.data(), static_cast<int32_t>(copy.size()));
  if (s) s->bytes = std::move(copy);  // moving keeps the storage the mixer points at
  g_Slots[static_cast<size_t>(index)].sample = std::move(s);
  return index;
}

void SND_SetSoundName(const char* name) { g_SoundName = name ? name : ""; }

// The endings are compared with case, so only lower-case ones select the music.
void SND_Play(const char* name, int32_t index, bool loop) {
  if (Off()) return;
  const std::string n = name ? name : "";
  if (EndsWith(n, ".mp3")) {
    g_Music.lastStarted = n;
    PlayMP3(n, loop);
    return;
  }
  if (EndsWith(n, ".mid") || EndsWith(n, ".midi")) {
    g_Music.lastStarted = n;
    // Everything from the last dot is replaced: "theme.midi" plays "theme.mp3", while lastStarted
    // keeps "theme.midi" so that SND_Stop can match the name the caller knows.
    PlayMP3(n.substr(0, n.rfind('.')) + ".mp3", loop);
    return;
  }
  Sample* s = SampleOf(index);
  if (!s) return;
  ALuint source = s->sources[s->next];
  // The mask wraps 3 back to 0. Four plays in a row overlap on four sources; the fifth takes the
  // first source again and restarts it if it is still playing.
  s->next = (s->next + 1) & 3;
  alSourcef(source, AL_GAIN, g_MasterVolume * s->volume);
  alSourcei(source, AL_LOOPING, loop ? 1 : 0);
  alSourcePlay(source);
}

void SND_Stop(const char* name, int32_t index) {
  if (Off()) return;
  // An empty lastStarted never matches, so an empty name falls through to the slot's sample.
  if (name && !g_Music.lastStarted.empty() && g_Music.lastStarted == name) {
    StopMusic();
    g_Music.lastStarted.clear();
    return;
  }
  if (Sample* s = SampleOf(index)) {
    for (ALuint source : s->sources) alSourceStop(source);
  }
}

bool SND_IsPlaying(const char* name, int32_t index) {
  if (Off()) return false;
  if (name && !g_Music.lastStarted.empty() && g_Music.lastStarted == name) return PlayingMP3();
  Sample* s = SampleOf(index);
  if (!s) return false;
  for (ALuint source : s->sources) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return true;
  }
  return false;
}

void SND_StopAll() {
  if (Off()) return;
  for (Slot& slot : g_Slots) {
    if (slot.sample) {
      for (ALuint source : slot.sample->sources) alSourceStop(source);
    }
  }
  StopMusic();
}

// Replaces a fade in progress, starting from the volume reached so far. With 3 steps from 1.0 to
// 0.4 the step is -0.2, and three ticks give 0.8, 0.6 and 0.4.
void SND_Set_Volume(int32_t index, double volume, int32_t milliseconds) {
  if (Off() || index < 0 || index >= static_cast<int32_t>(g_Slots.size())) return;
  const int32_t steps = Audio_FadeSteps(milliseconds);
  Slot& slot = g_Slots[static_cast<size_t>(index)];
  if (slot.kind == 1) {
    g_Music.fadeStep = static_cast<float>((volume - g_Music.volume) / steps);
    g_Music.fadeLeft = steps;
  } else if (slot.sample) {
    slot.sample->fadeStep = static_cast<float>((volume - slot.sample->volume) / steps);
    slot.sample->fadeLeft = steps;
  }
}

// Sources already playing keep their gain until a fade tick or a new play sets it again.
void SND_Set_Global_Volume(float volume) { g_MasterVolume = volume; }
float SND_Get_Global_Volume() { return g_MasterVolume; }

void SND_Tick() {
  if (Off()) return;
  checkAL("SoundHardware::Tick");
  for (Slot& slot : g_Slots) {
    Sample* s = slot.sample.get();
    if (!slot.used || !s || s->fadeLeft <= 0) continue;
    // Clamping keeps rounding in the repeated additions, or a target outside the range, from
    // leaving 0 to 1.
    s->volume = std::clamp(s->volume + s->fadeStep, 0.0f, 1.0f);
    --s->fadeLeft;
    for (ALuint source : s->sources) {
      ALint state = 0;
      alGetSourcei(source, AL_SOURCE_STATE, &state);
      // Idle sources are skipped because SND_Play sets the gain afresh before each start.
      if (state == AL_PLAYING) alSourcef(source, AL_GAIN, g_MasterVolume * s->volume);
    }
    ReportAL("AL Error : %08x(%d)\n");
  }
  if (g_Music.fadeLeft > 0) {
    g_Music.volume += g_Music.fadeStep;
    --g_Music.fadeLeft;
    // The running music volume itself is not clamped; only the gain handed to the mixer is kept
    // from going negative.
    if (g_Music.source) alSourcef(g_Music.source, AL_GAIN, std::max(0.0f, g_Music.volume));
  }
}

void SND_Free() {
  // Mixer objects are deleted before the slots are cleared, because destroying a Sample frees its
  // bytes but not its sources or buffer.
  for (Slot& slot : g_Slots) FreeSample(slot.sample.get());
  g_Slots.clear();
  FreeMusic();
  g_Music = Music();
  g_MasterVolume = 1.0f;
}

void SND_SampleSources(int32_t index, uint32_t out[4]) {
  Sample* s = SampleOf(index);
  for (int i = 0; i < 4; ++i) out[i] = s ? s->sources[i] : 0;
}

float SND_SampleVolume(int32_t index) {
  Sample* s = SampleOf(index);
  return s ? s->volume : 0.0f;
}

const char* SND_MusicName() { return g_Music.current.c_str(); }
uint32_t SND_MusicSource() { return g_Music.source; }
float SND_MusicVolume() { return g_Music.volume; }

// ---- CD audio.

void CD_Init() {}
bool CD_Present() { return true; }
int32_t CD_Query() { return 0; }
