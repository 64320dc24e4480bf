// old_sound.h -- the older sound system, used by data files that do not
// select the audio engine: its sound resources (one CSound per sound of the
// SOND chunk or added from a file), the sample layer with four mixer sources
// per sample, volume fades, MP3 music decoded and played through the mixer,
// and the CD entry points that have nothing to drive on this platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DataChunk;

// ---- Sound resources.

struct CSound {
  int32_t kind = -1;  // 1 music (and 3 handled as music), 0 or above a sample
  std::string extension;  // with the dot
  std::string fileName;   // without folders
  std::vector<uint8_t> stream;  // the file's bytes of a sound added from a file
  bool hasStream = false;
  bool preload = true;
  int32_t effects = 0;
  double volume = 1.0;
  double pan = 0.0;
  int32_t sampleId = -1;  // slot of the sample layer; -1 until restored
  const uint8_t* embedded = nullptr;  // the AUDO entry: length word, then bytes
  uint32_t audoIndex = 0;

  void Clear();
  // False when no file exists at the path; restores at once with preload.
  bool LoadFromFile(const char* path, int32_t kind, bool preload);
  void Prepare();
  // Hands the sound's data to the sample layer (see the .cpp).
  void Restore();
  void Discard() { sampleId = -1; }
  // The sample id, restoring a sound that has none first.
  int32_t GetSoundId();
};

// Reads the SOND chunk into the table (offsets count from the image). False
// with the chunk failed when a record, name or text lies outside the file.
bool Sound_Load(DataChunk& chunk);
// Points the sounds at their AUDO entries; false when an entry lies outside.
bool Sound_WAVs(DataChunk& chunk);
bool Sound_Prepare();
// Empties the table.
void Sound_Init();
int32_t Sound_Number();
bool Sound_Exists(int32_t index);
// "<undefined>" for an index outside the table or an empty slot.
const char* Sound_Name(int32_t index);
int32_t Sound_Find(const char* name);
CSound* Sound_Data(int32_t index);
// A new slot named by the whole path: its index, or -1 when the file does not
// load (the slot stays with an empty sound).
int32_t Sound_Add(const char* path, int32_t kind, bool preload);
bool Sound_Replace(int32_t index, const char* path, int32_t kind, bool preload);
bool Sound_Delete(int32_t index);

// ---- Sample layer.

// A new used slot of the kind (3 stored as 1) without a sample.
int32_t SND_AddEmpty(int32_t kind);
// A slot with the sample of an AUDO entry (not for music kinds).
int32_t SND_AddFromMemory(const uint8_t* entry, int32_t kind);
// A slot with the sample of a file's bytes, for every kind.
int32_t SND_AddFromStream(const std::vector<uint8_t>& bytes, int32_t kind);
// The debug name given to the mixer buffers of samples made next.
void SND_SetSoundName(const char* name);
void SND_Play(const char* name, int32_t index, bool loop);
void SND_Stop(const char* name, int32_t index);
bool SND_IsPlaying(const char* name, int32_t index);
void SND_StopAll();
// Fades the slot's sample (or the music, for a music slot) to the volume
// over the milliseconds, counted in frames at the next ticks.
void SND_Set_Volume(int32_t index, double volume, int32_t milliseconds);
void SND_Set_Global_Volume(float volume);
float SND_Get_Global_Volume();
// Once per frame from the sound tick: sample and music fades.
void SND_Tick();
// Frees every sample and the music (end of the audio system).
void SND_Free();

// What the tests look at: the four sources of a slot's sample (zeros when the
// slot has none), the sample's volume, and the music.
void SND_SampleSources(int32_t index, uint32_t out[4]);
float SND_SampleVolume(int32_t index);
const char* SND_MusicName();  // the file playing as music, "" when none
uint32_t SND_MusicSource();
float SND_MusicVolume();

// ---- CD audio: nothing to drive here.
void CD_Init();
bool CD_Present();
int32_t CD_Query();  // every query of the drive: 0

// ---- Start-up: the older system's chunk readers, its prepare step and its
// part of the per-frame sound tick.
void OldSound_Install();
void FINALIZE_Sound();
