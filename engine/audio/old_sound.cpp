// old_sound.cpp -- the older sound system's resources: the table of CSound
// objects with their names, read from the SOND and AUDO chunks or added from
// files, and the step that hands a sound's data to the sample layer.
#include "engine/audio/old_sound.h"

#include <cstring>
#include <new>

#include "engine/audio/buffer_sounds.h"
#include "engine/audio/sync_groups.h"
#include "engine/core/console.h"
#include "engine/core/resource_table.h"
#include "engine/core/rvalue.h"
#include "engine/data/file_names.h"
#include "engine/data/load_save.h"
#include "engine/datafile/chunk_cursor.h"

namespace {

constexpr uint32_t kRecordSize = 36;

// Every sound in use has a name, empty when its record gives none.
ResourceTable<CSound> g_sounds;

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
  try {
    out->assign(bytes, bytes + length);
  } catch (const std::bad_alloc&) {
    // Read as a file that cannot be read: the sound is added without data.
    dbg_csol->Output("Sound: out of memory for the %d bytes of %s; the sound has no data\n", length, path);
    out->clear();
    QXFree(bytes);
    return false;
  }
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

void Sound_Init() { g_sounds.FreeAll(); }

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
  g_sounds.SetNumber(static_cast<int>(count));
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
    g_sounds.items[i] = s;
    g_sounds.names[i] = QXStrDup(name ? name : "");
  }
  return c.Ok();
}

bool Sound_WAVs(DataChunk& chunk) {
  dbg_csol->Output("Wave_Init()\n");
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  if (!c.Ok()) return false;
  const uint32_t table = c.Position();
  for (int i = 0; i < g_sounds.Number(); ++i) {
    CSound* s = g_sounds.items[i];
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
  for (int i = 0; i < g_sounds.Number(); ++i)
    if (g_sounds.items[i]) g_sounds.items[i]->Prepare();
  return true;
}

int32_t Sound_Number() { return g_sounds.Number(); }

bool Sound_Exists(int32_t index) { return g_sounds.Exists(index); }

CSound* Sound_Data(int32_t index) { return g_sounds.At(index); }

const char* Sound_Name(int32_t index) { return g_sounds.Name(index); }

int32_t Sound_Find(const char* name) { return g_sounds.Find(name); }

// The slot stays, named by the path, when the file gives no sound.
int32_t Sound_Add(const char* path, int32_t kind, bool preload) {
  auto* sound = new CSound();
  const int32_t index = g_sounds.AppendNamed(sound, path ? path : "", 1);
  return sound->LoadFromFile(path, kind, preload) ? index : -1;
}

bool Sound_Replace(int32_t index, const char* path, int32_t kind, bool preload) {
  if (index < 0 || index >= Sound_Number()) return false;
  CSound*& slot = g_sounds.items[index];
  // A slot emptied by a delete or by its record takes the empty name.
  if (!g_sounds.names[index]) g_sounds.names[index] = QXStrDup("");
  delete slot;
  slot = new CSound();
  return slot->LoadFromFile(path, kind, preload);
}

bool Sound_Delete(int32_t index) { return g_sounds.Delete(index); }
