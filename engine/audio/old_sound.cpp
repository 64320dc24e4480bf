// old_sound.cpp -- the older sound system's resources: the table of CSound
// objects with their names, read from the SOND and AUDO chunks or added from
// files, and the step that hands a sound's data to the sample layer.
#include "engine/audio/old_sound.h"

#include <cstring>

#include "engine/audio/buffer_sounds.h"
#include "engine/audio/sync_groups.h"
#include "engine/core/console.h"
#include "engine/core/rvalue.h"
#include "engine/data/file_names.h"
#include "engine/data/load_save.h"
#include "engine/datafile/chunk_cursor.h"

namespace {

constexpr uint32_t kRecordSize = 36;

struct SoundSlot {
  CSound* sound = nullptr;
  std::string name;
};
std::vector<SoundSlot> g_Sounds;

std::string Taken(char* text) {
  std::string s = text ? text : "";
  QXFree(text);
  return s;
}

bool ReadFileBytes(const char* path, std::vector<uint8_t>* out) {
  int length = 0;
  unsigned char* bytes = LoadSave::ReadSaveFile(path, &length);
  if (!bytes) bytes = LoadSave::ReadBundleFile(path, &length);
  if (!bytes) return false;
  out->assign(bytes, bytes + length);
  QXFree(bytes);
  return true;
}

}  // namespace

// ---- CSound.

void CSound::Clear() {
  kind = -1;
  extension.clear();
  fileName.clear();
  stream.clear();
  hasStream = false;
  preload = true;
  effects = 0;
  volume = 1.0;
  pan = 0.0;
  sampleId = -1;
  embedded = nullptr;
}

bool CSound::LoadFromFile(const char* path, int32_t newKind, bool newPreload) {
  Clear();
  if (!path || !FileExists(path)) return false;
  extension = Taken(ExtractFileExt(path));
  fileName = Taken(ExtractFileName(path));
  hasStream = ReadFileBytes(path, &stream);
  kind = newKind;
  preload = newPreload;
  if (preload) Restore();
  return true;
}

void CSound::Prepare() {
  if (preload) Restore();
}

void CSound::Restore() {
  SND_SetSoundName(fileName.c_str());
  if (kind != 0 && extension.compare(0, 4, ".mp3") == 0) {
    // MP3 music plays by file name through the music player.
    sampleId = SND_AddEmpty(kind);
  } else if (kind >= 0 && kind != 3) {
    if (embedded) {
      sampleId = SND_AddFromMemory(embedded, kind);
    } else if (hasStream) {
      sampleId = SND_AddFromStream(stream, kind);
    }
  } else if (kind == 3) {
    sampleId = SND_AddEmpty(kind);
  }
  if (sampleId >= 0) SND_Set_Volume(sampleId, volume, 0);
}

int32_t CSound::GetSoundId() {
  if (sampleId < 0) Restore();
  return sampleId;
}

// ---- The table.

void Sound_Init() {
  for (SoundSlot& s : g_Sounds) delete s.sound;
  g_Sounds.clear();
}

void FINALIZE_Sound() {
  Sound_Init();
  SND_Free();
  Audio_FreeSyncGroups();
  Audio_StopAllRecorders();
}

bool Sound_Load(DataChunk& chunk) {
  dbg_csol->Output("Sound_Init()\n");
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  if (!c.Ok()) return false;
  Sound_Init();
  g_Sounds.resize(count);
  for (uint32_t i = 0; i < count && c.Ok(); ++i) {
    uint32_t offset = c.U32();
    if (offset == 0) continue;
    ChunkCursor r = c.At(offset, kRecordSize);
    const char* name = r.ReadString();
    auto* s = new CSound();
    s->kind = r.S32();
    const char* ext = r.ReadString();
    const char* file = r.ReadString();
    s->effects = r.S32();
    s->volume = r.F32();
    s->pan = r.F32();
    s->preload = r.U32() != 0;
    s->audoIndex = r.U32();
    if (!r.Ok()) {
      delete s;
      c.Fail("sound record outside the file", offset);
      break;
    }
    s->extension = ext ? ext : "";
    s->fileName = file ? file : "";
    g_Sounds[i].sound = s;
    g_Sounds[i].name = name ? name : "";
  }
  return c.Ok();
}

bool Sound_WAVs(DataChunk& chunk) {
  dbg_csol->Output("Wave_Init()\n");
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  if (!c.Ok()) return false;
  const uint32_t table = c.Position();
  for (SoundSlot& slot : g_Sounds) {
    CSound* s = slot.sound;
    if (!s) continue;
    s->embedded = nullptr;
    // An index past the table leaves the sound without data.
    if (s->audoIndex >= count) continue;
    c.Seek(table + 4 * s->audoIndex);
    uint32_t offset = c.U32();
    if (offset == 0) continue;
    ChunkCursor e = c.At(offset, 4);
    uint32_t length = e.U32();
    if (!e.Ok() || !e.Bytes(length)) {
      c.Fail("sound data outside the file", offset);
      return false;
    }
    s->embedded = chunk.image + offset;
  }
  return c.Ok();
}

bool Sound_Prepare() {
  for (SoundSlot& s : g_Sounds) {
    if (s.sound) s.sound->Prepare();
  }
  return true;
}

int32_t Sound_Number() { return static_cast<int32_t>(g_Sounds.size()); }

bool Sound_Exists(int32_t index) { return Sound_Data(index) != nullptr; }

CSound* Sound_Data(int32_t index) {
  if (index < 0 || index >= Sound_Number()) return nullptr;
  return g_Sounds[static_cast<size_t>(index)].sound;
}

const char* Sound_Name(int32_t index) {
  if (!Sound_Exists(index)) return "<undefined>";
  return g_Sounds[static_cast<size_t>(index)].name.c_str();
}

int32_t Sound_Find(const char* name) {
  if (!name) return -1;
  for (size_t i = 0; i < g_Sounds.size(); ++i) {
    if (g_Sounds[i].sound && g_Sounds[i].name == name) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Sound_Add(const char* path, int32_t kind, bool preload) {
  SoundSlot slot;
  slot.sound = new CSound();
  slot.name = path ? path : "";
  g_Sounds.push_back(slot);
  const int32_t index = Sound_Number() - 1;
  return slot.sound->LoadFromFile(path, kind, preload) ? index : -1;
}

bool Sound_Replace(int32_t index, const char* path, int32_t kind, bool preload) {
  if (index < 0 || index >= Sound_Number()) return false;
  SoundSlot& slot = g_Sounds[static_cast<size_t>(index)];
  delete slot.sound;
  slot.sound = new CSound();
  return slot.sound->LoadFromFile(path, kind, preload);
}

bool Sound_Delete(int32_t index) {
  if (!Sound_Exists(index)) return false;
  SoundSlot& slot = g_Sounds[static_cast<size_t>(index)];
  delete slot.sound;
  slot.sound = nullptr;
  slot.name.clear();
  return true;
}
