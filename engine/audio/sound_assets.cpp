// sound_assets.cpp -- the audio engine's sound records: reading the SOND and
// AUDO chunks with every offset checked against the file, resolving ids,
// answering name and length queries and preparing WAV sounds as mixer
// buffers that play straight from the data file.
#include "engine/audio/sound_assets.h"

#include <cstring>

#include "engine/audio/al.h"
#include "engine/audio/alc.h"
#include "engine/audio/alut.h"
#include "engine/audio/audio_groups.h"
#include "engine/audio/ogg_audio.h"
#include "engine/audio/voices.h"
#include "engine/core/console.h"
#include "engine/core/launch_options.h"
#include "engine/core/rvalue.h"
#include "engine/data/load_save.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"

// Reads sound records from the data file, ties them to their data and turns them into something
// the mixer can play. Audio_Load builds the table first, Audio_WAVs then points its sounds at
// their entries in the file image, and Audio_Prepare makes buffers from those entries or leaves
// them for the streaming code. Queries take one id space, divided by base values into file sounds,
// buffer sounds, queues, streams and, from this number upward, playing voices. A destroyed stream
// is only marked, and is deleted later when no streaming channel uses it.
int BASE_SOUND_INDEX = 400000;
AudioAssetTable g_AudioItems;
std::vector<cAudio_Sound*> g_AudioBufferSounds;
std::vector<cAudio_Sound*> g_AudioQueueSounds;
// A stream's id is kStreamSoundBase plus its index here, so freed entries become null instead of
// being erased and the other ids stay valid.
std::vector<cAudio_Sound*> g_AudioStreamSounds;
// While this is false, loading and preparation put the sounds they handle into group 0, whatever
// group their records name.
bool g_AudioGroupsExist = false;

namespace {

// Nine fields of four bytes each.
constexpr uint32_t kRecordSize = 36;

void FreeTable(std::vector<cAudio_Sound*>& table) {
  for (cAudio_Sound*& s : table) {
    delete s;
    s = nullptr;
  }
  table.clear();
}

cAudio_Sound* Slot(const std::vector<cAudio_Sound*>& table, int index) {
  if (index < 0 || static_cast<size_t>(index) >= table.size()) return nullptr;
  return table[static_cast<size_t>(index)];
}

bool ChunkReaderSond(DataChunk& chunk) { return Audio_Load(chunk); }
bool ChunkReaderAudo(DataChunk& chunk) { return Audio_WAVs(chunk, 0); }
bool ChunkReaderAgrp(DataChunk& chunk) { return AudioGroup_Load(chunk); }

}  // namespace

// ---- Records.

cAudio_Sound::~cAudio_Sound() {
  QXFree(fileName);
  QXFree(filePath);
  FreeALBuffer();
  queueVoice = nullptr;
}

// Kinds 1 to 100 are streamed and compressed, 102 is compressed but held in memory, and 103 is
// decoded whole at preparation. Other kinds, such as 0, set no flag and are treated as WAV data.
void cAudio_Sound::SetKind(int32_t kind) {
  streamed = kind >= 1 && kind <= 100;
  compressed = (kind >= 1 && kind <= 100) || kind == 102;
  decompressAtPreparation = kind == 103;
}

uint32_t cAudio_Sound::EntryLength() const {
  if (!data) return 0;
  // Built byte by byte, lowest first, so neither alignment nor the machine's byte order matters:
  // the bytes 16, 39, 0, 0 give 39 * 256 + 16 = 10000.
  return static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
         (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
}

void cAudio_Sound::FreeALBuffer() {
  // Both 0 and -1 mean that there is no buffer, so only positive values are looked at.
  if (mixerBuffer > 0 && alIsBuffer(static_cast<ALuint>(mixerBuffer))) {
    ALuint name = static_cast<ALuint>(mixerBuffer);
    alDeleteBuffers(1, &name);
    mixerBuffer = -1;
  }
}

// Does nothing for a sound without data, or for one of another group when groups exist.
void cAudio_Sound::Prepare(int group) {
  if (g_fNoAudio || !data) return;
  if (!g_AudioGroupsExist) {
    audioGroup = 0;
  } else if (audioGroup != group) {
    return;
  }
  if (streamed) {
    // Looked up again at the first play.
    QXFree(filePath);
    filePath = nullptr;
    return;
  }
  if (compressed || decompressAtPreparation) {
    // Set before decoding, which needs the bytes and their length. Kind 102 stops here and keeps
    // its data compressed.
    oggData = EntryBytes();
    oggDataLength = static_cast<int32_t>(EntryLength());
    if (decompressAtPreparation) {
      // Decoded whole into a buffer that owns the samples; played as WAV.
      ALuint buffer = g_OggAudio.DecompressOgg(this);
      if (buffer != 0) alBufferMarkNeedsFreed(buffer);
      mixerBuffer = static_cast<int32_t>(buffer);
    }
    return;
  }
  ALuint buffer = alutCreateBufferFromFileImage(EntryBytes(), static_cast<int32_t>(EntryLength()));
  if (buffer != 0 && alGetError() == AL_NO_ERROR) {
    mixerBuffer = static_cast<int32_t>(buffer);
  } else {
    // A buffer made along with a mixer error is given back, and 0 records that the sound has
    // nothing to play.
    if (buffer != 0) alDeleteBuffers(1, &buffer);
    mixerBuffer = 0;
  }
}

// ---- Chunks.

bool Audio_Load(DataChunk& chunk) {
  init_csol->Output("Audio_Load()\n");
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  if (!c.Ok()) return false;
  // The old table is emptied only once the new count has been read successfully, so an unreadable
  // count leaves it as it was.
  g_AudioItems.FreeAll();
  g_AudioItems.SetNumber(static_cast<int>(count));
  for (uint32_t i = 0; i < count && c.Ok(); ++i) {
    uint32_t offset = c.U32();
    // An empty slot still takes up its index, which keeps the ids of later sounds equal to their
    // positions in the chunk.
    if (offset == 0) continue;
    ChunkCursor r = c.At(offset, kRecordSize);
    const char* name = r.ReadString();
    int32_t kind = r.S32();
    // Unused fields are still read, since each read moves the cursor on to the next field.
    r.U32();  // extension
    const char* file = r.ReadString();
    r.U32();  // effects
    float volume = r.F32();
    r.F32();  // pan
    int32_t group = r.S32();
    int32_t audo = r.S32();
    // One check covers all the reads above, and it comes before anything is allocated, so a
    // failure has nothing to release.
    if (!r.Ok()) {
      c.Fail("sound record outside the file", offset);
      break;
    }
    auto* s = new cAudio_Sound();
    s->fileName = file ? QXStrDup(file) : nullptr;
    s->volume = volume;
    s->audoIndex = audo;
    s->mixerBuffer = 0;
    // A negative length means not measured yet; Audio_SoundLength works it out on demand.
    s->length = -1.0f;
    s->audioGroup = group;
    s->SetKind(kind);
    g_AudioItems.Put(static_cast<int>(i), s, name);
  }
  return c.Ok();
}

bool Audio_WAVs(DataChunk& chunk, int group) {
  init_csol->Output("Audio_WAVs()\n");
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  if (!c.Ok()) return false;
  const uint32_t table = c.Position();
  // Walks the sounds and not the entries, so several sounds may share one entry.
  for (cAudio_Sound* s : g_AudioItems) {
    if (!s) continue;
    if (!g_AudioGroupsExist) {
      s->audioGroup = 0;
      // Without groups only the chunk read for group 0 supplies data.
      if (group != 0) continue;
    } else if (s->audioGroup != group) {
      continue;
    }
    // A bad index fails the whole chunk here, and sounds handled earlier keep the data they were
    // given.
    if (s->audoIndex < 0 || static_cast<uint32_t>(s->audoIndex) >= count) {
      c.Fail("sound data index past the table", table);
      return false;
    }
    // Offsets are four bytes wide, so index 3 is read 12 bytes after the table's start.
    c.Seek(table + 4 * static_cast<uint32_t>(s->audoIndex));
    uint32_t offset = c.U32();
    if (offset == 0) {
      s->data = nullptr;
      continue;
    }
    // The entry's length word and all its bytes lie inside the image.
    ChunkCursor e = c.At(offset, 4);
    uint32_t length = e.U32();
    if (!e.Ok() || !e.Bytes(length)) {
      c.Fail("sound data outside the file", offset);
      return false;
    }
    // Points at the length word inside the image without copying, so the image must stay loaded as
    // long as the sound uses it.
    s->data = chunk.image + offset;
  }
  return c.Ok();
}

bool Audio_Prepare() {
  if (g_fNoAudio || !g_UseNewAudio) return true;
  g_AudioGroups.InitSoundLists({g_AudioItems.begin(), g_AudioItems.end()});
  for (cAudio_Sound* s : g_AudioItems) {
    // When groups exist, this prepares only the sounds of group 0.
    if (s) s->Prepare(0);
  }
  return true;
}

// Deletes streams at once, without the in-use test of Audio_FreeDestroyedStreams, so no streaming
// channel may still be using one.
void Audio_FreeSounds() {
  g_AudioItems.FreeAll();
  FreeTable(g_AudioBufferSounds);
  FreeTable(g_AudioQueueSounds);
  FreeTable(g_AudioStreamSounds);
}

// ---- Ids and queries.

cAudio_Sound* Audio_GetSound(int id) {
  if (id >= 0 && id <= g_AudioItems.Number()) return g_AudioItems.At(id);
  if (id - kBufferSoundBase >= 0 && id - kBufferSoundBase < static_cast<int>(g_AudioBufferSounds.size()))
    return Slot(g_AudioBufferSounds, id - kBufferSoundBase);
  if (id - kQueueSoundBase >= 0 && id - kQueueSoundBase < static_cast<int>(g_AudioQueueSounds.size()))
    return Slot(g_AudioQueueSounds, id - kQueueSoundBase);
  if (id - kStreamSoundBase >= 0 && id - kStreamSoundBase < static_cast<int>(g_AudioStreamSounds.size())) {
    cAudio_Sound* s = Slot(g_AudioStreamSounds, id - kStreamSoundBase);
    // A destroyed stream may still be in memory for a streaming thread, but lookups by id no
    // longer find it.
    return s && !s->destroyed ? s : nullptr;
  }
  return nullptr;
}

int Audio_Number() { return g_AudioItems.Number(); }

const char* Audio_Name(int index) { return g_AudioItems.NameOrNull(index); }

namespace {

// A voice id becomes the sound id of its active, not stopping voice (-1 when
// none carries it); any other id stays.
int SoundIdOf(int id) {
  if (id < BASE_SOUND_INDEX) return id;
  CNoise* v = Audio_GetNoiseFromID(id);
  return v ? v->soundId : -1;
}

}  // namespace

const char* Audio_GetName(int id) {
  if (!g_UseNewAudio) return "<undefined>";
  return g_AudioItems.Name(SoundIdOf(id));
}

int Audio_Find(const char* name) { return g_AudioItems.Find(name); }

bool Audio_Exists(int id) {
  if (g_fNoAudio) return false;
  if (id >= BASE_SOUND_INDEX && Audio_NoiseIsPlaying(Audio_GetNoiseFromID(id))) return true;
  if (id >= kQueueSoundBase && id < BASE_SOUND_INDEX) return true;
  return g_AudioItems.Exists(id);
}

int Audio_GetSoundType(int id) {
  if (g_fNoAudio) return -1;
  cAudio_Sound* s = Audio_GetSound(id);
  return s ? (s->streamed ? 1 : 0) : -1;
}

// Falls back to 1, which leaves a product of gains unchanged.
float Audio_GetGainFromSoundID(int id) {
  cAudio_Sound* s = g_fNoAudio ? nullptr : Audio_GetSound(id);
  return s ? s->volume : 1.0f;
}

float Audio_SoundLength(int id) {
  if (g_fNoAudio || !g_UseNewAudio) return -1.0f;
  cAudio_Sound* s = Audio_GetSound(SoundIdOf(id));
  if (!s) return -1.0f;
  // A length found earlier is reused; it is stored in seconds.
  if (s->length >= 0) return s->length;
  if (s->IsOgg()) {
    g_OggAudio.CalcSoundInfo(s);
    return s->length;
  }
  if (s->mixerBuffer <= 0) return s->length;
  ALint size = 0, bits = 0, channels = 0, frequency = 0;
  ALuint b = static_cast<ALuint>(s->mixerBuffer);
  alGetBufferi(b, AL_SIZE, &size);
  alGetBufferi(b, AL_BITS, &bits);
  alGetBufferi(b, AL_CHANNELS, &channels);
  alGetBufferi(b, AL_FREQUENCY, &frequency);
  // Also protects the division below, as fewer than 8 bits would make the bytes per sample 0.
  if (alGetError() != AL_NO_ERROR || channels <= 0 || bits < 8 || frequency <= 0) return -1.0f;
  // Bytes become sample frames, then seconds: 176400 bytes in 2 channels of 16 bits are 44100
  // frames, which at 44100 per second last 1 second.
  s->length = static_cast<float>(size / channels / (bits / 8)) / static_cast<float>(frequency);
  return s->length;
}

// ---- Streams.

int Audio_CreateStream(const char* fileName) {
  if (!fileName) return -1;
  char path[2048];
  // A file in the save area takes precedence over one of the same name in the bundle.
  if (LoadSave::SaveFileExists(fileName)) {
    LoadSave::_GetSaveFileName(path, sizeof path, fileName);
  } else if (LoadSave::BundleFileExists(fileName)) {
    LoadSave::_GetBundleFileName(path, sizeof path, fileName);
  } else {
    dbg_csol->Output("audio_create_stream : could not file file '%s'\n", fileName);
    return -1;
  }
  // Takes the first null entry, so the id of a freed stream can be given out again.
  size_t slot = 0;
  while (slot < g_AudioStreamSounds.size() && g_AudioStreamSounds[slot]) ++slot;
  if (slot == g_AudioStreamSounds.size()) g_AudioStreamSounds.push_back(nullptr);
  auto* s = new cAudio_Sound();
  s->mixerBuffer = 0;
  s->channels = 1;
  s->length = 0;
  s->streamed = true;
  s->compressed = true;
  s->fileName = QXStrDup(path);
  // A second copy, because the destructor frees both strings separately.
  s->filePath = QXStrDup(path);
  g_AudioStreamSounds[slot] = s;
  int id = kStreamSoundBase + static_cast<int>(slot);
  dbg_csol->Output("create stream %d\n", id);
  return id;
}

int Audio_DestroyStream(int id) {
  if (id < kStreamSoundBase || id >= BASE_SOUND_INDEX) {
    dbg_csol->Output("audio_destroy_stream : Invalid stream id: %d\n", id);
    return -1;
  }
  cAudio_Sound* s = Slot(g_AudioStreamSounds, id - kStreamSoundBase);
  if (!s) return -1;
  for (CNoise* v : playingsounds) {
    if (v->soundId == id) Audio_StopSoundNoise(v, true);
  }
  // The entry stays occupied until the stream is really deleted, so its id cannot pass to a new
  // stream while a thread still reads the old one.
  s->destroyed = true;
  return 1;
}

void Audio_FreeDestroyedStreams() {
  // Testing before the decrement lets the unsigned index count down to 0 and handles an empty
  // table.
  for (size_t i = g_AudioStreamSounds.size(); i-- > 0;) {
    cAudio_Sound*& s = g_AudioStreamSounds[i];
    if (s && s->destroyed && !COggAudio_StreamInUse(s)) {
      delete s;
      s = nullptr;
    }
  }
}

int Audio_Model() { return g_UseNewAudio ? 1 : 0; }

void Audio_Clean() {}

const char* Audio_GetDeviceName() {
  ALCcontext* ctx = alcGetCurrentContext();
  return ctx ? alcGetString(alcGetContextsDevice(ctx), ALC_DEVICE_SPECIFIER) : nullptr;
}

void checkAL(const char* text) {
  // Reading the error also clears it, so a later check reports only what happened after this call.
  ALenum error = alGetError();
  if (error == AL_NO_ERROR) return;
  if (text) {
    dbg_csol->Output("OpenAL error: %d (%s)\n", error, text);
  } else {
    dbg_csol->Output("OpenAL error: %d\n", error);
  }
}

// Must run before the data file's chunks are dispatched, as it registers their readers and the
// preparation step.
void Audio_InstallChunks() {
  ChunkDispatch_RegisterSound(ChunkTag("SOND"), ChunkReaderSond, nullptr);
  ChunkDispatch_RegisterSound(ChunkTag("AGRP"), ChunkReaderAgrp, nullptr);
  ChunkDispatch_RegisterSound(ChunkTag("AUDO"), ChunkReaderAudo, nullptr);
  PrepareGame_SetStep(kPrepareAudio, Audio_Prepare);
}
