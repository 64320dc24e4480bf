// sound_assets.h -- what the audio engine knows of its sounds before any of
// them plays: the sound record and its kinds of storage, the data file's
// SOND and AUDO chunks, the id spaces with their one lookup, the name
// queries and the preparation of sounds into mixer buffers.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/resource_table.h"

struct DataChunk;
struct CNoise;

// Id spaces: assets from 0, buffer sounds, play queues and streams from these
// bases; voices above BASE_SOUND_INDEX.
constexpr int kBufferSoundBase = 100000;
constexpr int kQueueSoundBase = 200000;
constexpr int kStreamSoundBase = 300000;
extern int BASE_SOUND_INDEX;  // 400000

struct cAudio_Sound {
  char* fileName = nullptr;
  float volume = 1.0f;
  float pitch = 1.0f;
  const uint8_t* data = nullptr;  // the AUDO entry: length word, then the bytes
  int32_t bufferId = 0;
  int32_t audoIndex = 0;
  int32_t mixerBuffer = -1;  // 0 or below: none
  float fadeStep = 0;
  int32_t fadeStepsLeft = 0;
  bool streamed = false;
  bool compressed = false;
  bool decompressAtPreparation = false;
  bool destroyed = false;
  const uint8_t* oggData = nullptr;
  int32_t oggDataLength = 0;
  char* filePath = nullptr;
  float length = 0;  // seconds; below 0 not yet known
  int32_t sampleRate = 0;
  int32_t channels = 1;
  int64_t totalSamples = 0;
  float startOffset = 0;
  int32_t audioGroup = 0;
  int32_t queueFormat = 0;
  int32_t queueChannels = 0;
  CNoise* queueVoice = nullptr;
  bool singleVoice = false;

  cAudio_Sound() = default;
  ~cAudio_Sound();
  cAudio_Sound(const cAudio_Sound&) = delete;
  cAudio_Sound& operator=(const cAudio_Sound&) = delete;

  // An Ogg sound plays through an Ogg channel, any other through a buffer.
  bool IsOgg() const { return streamed || compressed; }
  // Sets the storage flags from a SOND kind.
  void SetKind(int32_t kind);
  // Makes the sound ready to play if it belongs to group (see the .cpp).
  void Prepare(int group);
  // Deletes a valid mixer buffer (the field becomes -1).
  void FreeALBuffer();
  // Bytes of the AUDO entry and their count (0 without data).
  const uint8_t* EntryBytes() const { return data ? data + 4 : nullptr; }
  uint32_t EntryLength() const;
};

// The tables (an empty slot holds null). The assets carry their names;
// when several share a name the last one is the one found.
using AudioAssetTable = ResourceTable<cAudio_Sound, ResourceTable_Delete<cAudio_Sound>, ResourceFindOrder::Last>;
extern AudioAssetTable g_AudioItems;
extern std::vector<cAudio_Sound*> g_AudioBufferSounds;
extern std::vector<cAudio_Sound*> g_AudioQueueSounds;
extern std::vector<cAudio_Sound*> g_AudioStreamSounds;
// True once the data file declared audio groups (set by the group reader).
extern bool g_AudioGroupsExist;

// The SOND chunk: one record per asset slot. False (the chunk failed, with a
// message naming it) when a record, name or file name lies outside the file.
bool Audio_Load(DataChunk& chunk);
// Points the sounds of one group at their entries of an AUDO chunk whose
// offsets count from the chunk's image. False (failed, named) when a sound's
// index lies past the table or its entry outside the image.
bool Audio_WAVs(DataChunk& chunk, int group);
// Prepares the sounds of group 0 at start-up (always true).
bool Audio_Prepare();
// Empties every table, freeing the records, their buffers and the names.
void Audio_FreeSounds();

// The sound of an id, or null.
cAudio_Sound* Audio_GetSound(int id);
int Audio_Number();
const char* Audio_Name(int index);
// "<undefined>" unless the audio engine is in use or for an id that is not
// an asset.
const char* Audio_GetName(int id);
int Audio_Find(const char* name);
bool Audio_Exists(int id);
int Audio_GetSoundType(int id);
float Audio_GetGainFromSoundID(int id);
float Audio_SoundLength(int id);
// A stream of a file of the save area (preferred) or the bundle: its id, or
// -1 when neither holds the file.
int Audio_CreateStream(const char* fileName);
// Stops the stream's voices and marks it destroyed: 1, or -1.
int Audio_DestroyStream(int id);
// The tick's part: destroyed streams that nothing plays are freed.
void Audio_FreeDestroyedStreams();
int Audio_Model();
void Audio_Clean();
const char* Audio_GetDeviceName();
// Writes a pending mixer error as "OpenAL error: %d (%s)\n".
void checkAL(const char* text);

// Registers the SOND and AUDO readers and the preparation step.
void Audio_InstallChunks();
