// audio_groups.cpp -- the AGRP chunk, loading a group's file from the bundle
// (its AUDO body checked like the data file's), preparing its sounds on a
// loader thread, the load event, and unloading once its sounds are silent.
#include "engine/audio/audio_groups.h"

#include <cstdio>
#include <cstring>

#include "engine/audio/sound_assets.h"
#include "engine/audio/voices.h"
#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/mutex.h"
#include "engine/core/rvalue.h"
#include "engine/core/thread.h"
#include "engine/data/async_requests.h"
#include "engine/data/ds_native.h"
#include "engine/data/load_save.h"
#include "engine/datafile/chunk_cursor.h"

CAudioGroupMan g_AudioGroups;

namespace {

constexpr const char* kStateNames[] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};
constexpr int kAudioGroupLoadedEvent = 72;

void* LoaderThread(CThread* thread) {
  auto* group = static_cast<CAudioGroup*>(thread->m_pUserData);
  Audio_PrepareGroup(group->m_index);
  return nullptr;
}

}  // namespace

// ---- One group.

CAudioGroup::~CAudioGroup() {
  if (m_thread) m_thread->WaitForExit();
  delete m_thread;
  delete m_termMutex;
  MEM_FREE(m_fileData);
  QXFree(m_name);
}

void CAudioGroup::SetName(const char* text) {
  QXFree(m_name);
  m_name = text ? QXStrDup(text) : nullptr;
}

void CAudioGroup::AddSound(cAudio_Sound* sound) {
  if (m_soundsAdded >= m_soundCount) return;
  m_sounds.push_back(sound);
  ++m_soundsAdded;
}

void CAudioGroup::FreeBuffers() {
  for (cAudio_Sound* s : m_sounds) s->FreeALBuffer();
}

bool CAudioGroup::AsyncDecode() {
  if (!m_thread) {
    m_thread = new CThread();
    m_termMutex = new Mutex("TermMutex");
    m_thread->m_pTermMutex = m_termMutex;
  }
  // The thread of an earlier load has ended (the state was Loaded since).
  m_thread->WaitForExit();
  return m_thread->Start(LoaderThread, this, 0);
}

void CAudioGroup::SetLoadState(eLoadState state) {
  if (state == m_state) return;
  m_state = state;
  dbg_csol->Output("Audio group %d -> %s\n", m_index, kStateNames[state]);
}

int32_t CAudioGroup::GetLoadProgress() {
  if (m_state == Loaded) return 100;
  if (m_state != Loading || !m_termMutex) return 0;
  m_termMutex->Lock();
  int32_t progress = m_loadProgress;
  m_termMutex->Unlock();
  return progress;
}

void CAudioGroup::IncLoadCount() {
  ++m_soundsPrepared;
  if (m_termMutex) m_termMutex->Lock();
  m_loadProgress = m_soundCount > 0 ? m_soundsPrepared * 100 / m_soundCount : 100;
  if (m_termMutex) m_termMutex->Unlock();
}

// ---- The manager.

void CAudioGroupMan::CreateGroups(int32_t n) {
  Finalise();
  for (int32_t i = 0; i < n; ++i) m_groups.push_back(new CAudioGroup(i));
}

CAudioGroup* CAudioGroupMan::GetGroup(int32_t i) const {
  return i >= 0 && static_cast<size_t>(i) < m_groups.size() ? m_groups[static_cast<size_t>(i)] : nullptr;
}

const char* CAudioGroupMan::GetGroupName(int32_t i) const {
  CAudioGroup* g = GetGroup(i);
  return g ? g->m_name : "<undefined>";
}

void CAudioGroupMan::IncSoundCount(int32_t i) {
  if (CAudioGroup* g = GetGroup(i)) ++g->m_soundCount;
}

void CAudioGroupMan::InitSoundLists(std::span<cAudio_Sound* const> sounds) {
  if (m_groups.empty()) return;
  for (cAudio_Sound* s : sounds) {
    if (s) IncSoundCount(s->audioGroup);
  }
  for (cAudio_Sound* s : sounds) {
    if (!s) continue;
    if (CAudioGroup* g = GetGroup(s->audioGroup)) g->AddSound(s);
  }
}

bool CAudioGroupMan::LoadGroup(int32_t i) {
  CAudioGroup* g = i > 0 ? GetGroup(i) : nullptr;
  if (!g || g->m_soundCount == 0 || g->m_state != CAudioGroup::Unloaded) return false;
  char name[128];
  snprintf(name, sizeof name, "audiogroup%d.dat", i);
  int length = 0;
  uint8_t* file = LoadSave::ReadBundleFile(name, &length);
  if (!file) {
    dbg_csol->Output("Failed to load %s\n", name);
    return false;
  }
  uint32_t chunkLength = 0;
  if (length >= 16) std::memcpy(&chunkLength, file + 12, 4);
  if (length < 16 || std::memcmp(file + 8, "AUDO", 4) != 0 || chunkLength == 0 ||
      chunkLength > static_cast<uint32_t>(length) - 16) {
    dbg_csol->Output("Format error loading %s\n", name);
    MEM_FREE(file);
    return false;
  }
  MEM_FREE(g->m_fileData);
  g->m_fileData = file;
  g->m_fileLength = length;
  g->SetLoadState(CAudioGroup::Loading);
  g->m_soundsPrepared = 0;
  g->m_loadProgress = 0;
  // The AUDO body, every offset counting from the file's start and checked
  // against its end.
  DataChunk chunk;
  chunk.tag = 0x4F445541u;
  std::memcpy(chunk.name, "AUDO", 4);
  chunk.image = file;
  chunk.imageLength = static_cast<uint32_t>(length);
  chunk.offset = 16;
  chunk.length = chunkLength;
  // A file that cannot be read, or a loader that cannot start, leaves the
  // group as it was: unloaded, its file freed.
  auto abandon = [&](const char* format) {
    dbg_csol->Output(format, name);
    for (cAudio_Sound* s : g->m_sounds) s->data = nullptr;
    MEM_FREE(g->m_fileData);
    g->m_fileData = nullptr;
    g->SetLoadState(CAudioGroup::Unloaded);
    return false;
  };
  if (!Audio_WAVs(chunk, i)) return abandon("Format error loading %s\n");
  if (!g->AsyncDecode()) return abandon("Could not start the loader of %s\n");
  return true;
}

bool CAudioGroupMan::UnloadGroup(int32_t i) {
  CAudioGroup* g = i > 0 ? GetGroup(i) : nullptr;
  if (!g || g->m_state != CAudioGroup::Loaded) return false;
  g->SetLoadState(CAudioGroup::Unloading);
  Audio_StopAllGroup(i);
  return true;
}

bool CAudioGroupMan::IsGroupLoaded(int32_t i) const {
  if (i == 0) return true;
  CAudioGroup* g = GetGroup(i);
  return g && g->m_state == CAudioGroup::Loaded;
}

double CAudioGroupMan::GetLoadProgress(int32_t i) const {
  if (i == 0) return 100;
  CAudioGroup* g = GetGroup(i);
  return g ? g->GetLoadProgress() : 0;
}

void CAudioGroupMan::Update() {
  for (size_t i = 1; i < m_groups.size(); ++i) {
    CAudioGroup* g = m_groups[i];
    if (!g) continue;
    if (g->m_state == CAudioGroup::Loading && (!g->m_thread || !g->m_thread->m_bRunning)) {
      g->SetLoadState(CAudioGroup::Loaded);
      int map = CreateDsMap(2, "type", "audiogroup_load", 0.0, "group_id", nullptr, static_cast<double>(i));
      CreateAsynEventWithDSMap(map, kAudioGroupLoadedEvent);
    } else if (g->m_state == CAudioGroup::Unloading && Audio_AllGroupSoundsStopped(static_cast<int32_t>(i))) {
      g->FreeBuffers();
      for (cAudio_Sound* s : g->m_sounds) s->data = nullptr;
      MEM_FREE(g->m_fileData);
      g->m_fileData = nullptr;
      g->SetLoadState(CAudioGroup::Unloaded);
    }
  }
}

void CAudioGroupMan::Finalise() {
  for (CAudioGroup* g : m_groups) delete g;
  m_groups.clear();
}

// ---- Chunk and preparation.

bool AudioGroup_Load(DataChunk& chunk) {
  init_csol->Output("AudioGroup_Load()\n");
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  if (!c.Ok() || count == 0) return c.Ok();
  g_AudioGroups.CreateGroups(static_cast<int32_t>(count));
  g_AudioGroupsExist = true;
  for (uint32_t i = 0; i < count && c.Ok(); ++i) {
    uint32_t offset = c.U32();
    ChunkCursor r = c.At(offset, 4);
    const char* name = r.ReadString();
    if (!r.Ok()) {
      c.Fail("audio group record outside the file", offset);
      break;
    }
    g_AudioGroups.GetGroup(static_cast<int32_t>(i))->SetName(name);
  }
  return c.Ok();
}

void Audio_PrepareGroup(int32_t group) {
  CAudioGroup* g = g_AudioGroups.GetGroup(group);
  for (cAudio_Sound* s : g_AudioItems) {
    if (!s || s->audioGroup != group) continue;
    s->Prepare(group);
    if (g) g->IncLoadCount();
  }
}
