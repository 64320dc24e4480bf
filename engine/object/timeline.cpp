// timeline.cpp -- timeline moments and their edits, the registry by index,
// the "TMLN" reader and running a moment through the event model.
#include "engine/object/timeline.h"

#include <cstdio>
#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/core/resource_table.h"
#include "engine/core/rvalue.h"
#include "engine/core/script.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/object/event.h"

// ---- moments: run outside the event nesting count

namespace {

// A null return is not dropped by CTimeLine::LoadFromChunk: it becomes entry 0, a moment that
// keeps its step but has no event. DeleteEntry, Compile and TimeLine_RunMoment all test for that.
CEvent* LoadMomentEvent(DataChunk& chunk, uint32_t eventOffset) {
  auto* e = new CEvent;
  if (!e->LoadFromChunk(chunk, eventOffset)) {
    delete e;
    return nullptr;
  }
  return e;
}
bool CompileMomentEvent(CEvent* e, int timeline, int step) {
  // These globals identify the moment being compiled, so they must be set before Compile runs;
  // they keep the values of the last moment afterwards.
  Current_Object = timeline;
  Current_Event_Type = EVENT_TYPE_TIMELINE;
  Current_Event_Number = step;
  return e->Compile();
}
// A moment is not an event dispatch: it leaves the nesting count alone, and
// the events it raises count from the level it runs at.
void RunMomentEvent(CEvent* e, CInstance* self, CInstance* other) {
  if (e->HasCode()) e->Execute(self, other);
}
void RunMomentScript(int script, CInstance* self, CInstance* other) {
  RValue result;
  // The result starts as undefined so that FREE_RValue has a valid value to release even if the
  // script writes none.
  RValue_SetUndefined(&result);
  Script_Perform(script, self, other, 0, &result, nullptr);
  FREE_RValue(&result);
}

}  // namespace

// ---- CTimeLine ----

CTimeLine::CTimeLine() : m_self(this) {}

CTimeLine::~CTimeLine() {
  // Clear reads m_events to find the events it deletes, so it has to run before the arrays are
  // freed.
  Clear();
  MEM_FREE(m_events);
  MEM_FREE(m_steps);
}

// A tagged entry is a number, not an address: script 3 is stored as 7. Pointers from new are even,
// so the low bit tells the two apart.
void CTimeLine::DeleteEntry(TimeLineEntry entry) {
  if (entry && !TimeLine_IsScript(entry)) CEvent_Free(TimeLine_Event(entry));
}

// The arrays and m_capacity stay allocated, so a later load or insert reuses them.
void CTimeLine::Clear() {
  for (int i = 0; i < m_count; ++i) DeleteEntry(m_events[i]);
  m_count = 0;
}

bool CTimeLine::LoadFromChunk(DataChunk& chunk, uint32_t recordOffset) {
  Clear();
  ChunkCursor record(chunk, recordOffset, chunk.imageLength);
  record.U32();  // the name, read by the registry
  // Each moment takes 8 bytes in the record: its step, then the offset of its event.
  uint32_t moments = record.Count(8);
  if (!record.Ok()) return false;
  for (uint32_t i = 0; i < moments; ++i) {
    int step = static_cast<int>(record.U32());
    uint32_t eventOffset = record.U32();
    CEvent* event = LoadMomentEvent(chunk, eventOffset);
    // Both arrays share m_capacity and must grow together. It goes 0, 8, 16, 32 and so on.
    if (m_count == m_capacity) {
      m_capacity = m_capacity ? m_capacity * 2 : 8;
      MemoryManager::SetLengthOrStop(&m_events, sizeof(TimeLineEntry) * static_cast<size_t>(m_capacity), __FILE__,
                                     __LINE__);
      MemoryManager::SetLengthOrStop(&m_steps, sizeof(int) * static_cast<size_t>(m_capacity), __FILE__, __LINE__);
    }
    // Moments are appended without sorting, so the binary searches in FindLarger and FindSmaller
    // depend on the record listing its steps in ascending order.
    m_events[m_count] = reinterpret_cast<TimeLineEntry>(event);
    m_steps[m_count] = step;
    ++m_count;
  }
  // Read errors inside the loop show up only here. The moments stored until then still belong to
  // the timeline and go with its next Clear or its destructor.
  return record.Ok() && !chunk.failed;
}

// Goes on after a failure so that each event gets compiled. Script moments and empty entries give
// a null event and are skipped.
bool CTimeLine::Compile(int index) {
  bool ok = true;
  for (int i = 0; i < m_count; ++i) {
    CEvent* event = TimeLine_Event(m_events[i]);
    if (event && !CompileMomentEvent(event, index, m_steps[i])) ok = false;
  }
  return ok;
}

int CTimeLine::Find(int step) const {
  int i = FindLarger(step);
  return i < m_count && m_steps[i] == step ? i : -1;
}

// With steps 10, 20, 30 and x = 20, hi drops to 1, then lo rises to 1, and index 1 is returned.
// Find relies on this landing on an equal step when there is one.
int CTimeLine::FindLarger(double x) const {
  int lo = 0, hi = m_count;  // first step >= x
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (m_steps[mid] < x) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// With steps 10, 20, 30 and x = 25, lo ends at 2 and the answer is 1; with x = 5, lo stays 0 and
// the answer is -1.
int CTimeLine::FindSmaller(double x) const {
  int lo = 0, hi = m_count;  // first step > x
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (m_steps[mid] <= x) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo - 1;
}

// Takes ownership of an event entry. Callers check Find first, which keeps steps unique; an equal
// step would land after the existing one.
int CTimeLine::Insert(int step, TimeLineEntry entry) {
  int place = m_count;
  while (place > 0 && m_steps[place - 1] > step) --place;
  if (m_count == m_capacity) {
    m_capacity = m_capacity ? m_capacity * 2 : 8;
    MemoryManager::SetLengthOrStop(&m_events, sizeof(TimeLineEntry) * static_cast<size_t>(m_capacity), __FILE__,
                                   __LINE__);
    MemoryManager::SetLengthOrStop(&m_steps, sizeof(int) * static_cast<size_t>(m_capacity), __FILE__, __LINE__);
  }
  // Source and destination overlap, hence memmove. Inserting 20 into 10, 30 gives place 1 and
  // shifts one element in both arrays, which must stay parallel.
  memmove(m_events + place + 1, m_events + place, sizeof(TimeLineEntry) * static_cast<size_t>(m_count - place));
  memmove(m_steps + place + 1, m_steps + place, sizeof(int) * static_cast<size_t>(m_count - place));
  m_events[place] = entry;
  m_steps[place] = step;
  ++m_count;
  return place;
}

void CTimeLine::AddMoment(int step) {
  if (Find(step) >= 0) return;
  Insert(step, reinterpret_cast<TimeLineEntry>(new CEvent));
}

int CTimeLine::AddMomentScript(int step, int script) {
  int existing = Find(step);
  if (existing >= 0) return existing;
  return Insert(step, TimeLine_TagScript(script));
}

int CTimeLine::MakeMomentScript(int step, int script) {
  int i = Find(step);
  if (i < 0) return -1;
  // The old event is freed before its entry is overwritten, as no other pointer to it is kept
  // here. The step stays, so the order is unaffected.
  DeleteEntry(m_events[i]);
  m_events[i] = TimeLine_TagScript(script);
  return i;
}

void CTimeLine::DeleteMoment(int step) {
  int i = Find(step);
  if (i < 0) return;
  DeleteEntry(m_events[i]);
  memmove(m_events + i, m_events + i + 1, sizeof(TimeLineEntry) * static_cast<size_t>(m_count - i - 1));
  memmove(m_steps + i, m_steps + i + 1, sizeof(int) * static_cast<size_t>(m_count - i - 1));
  --m_count;
}

// ---- registry ----

namespace {

ResourceTable<CTimeLine> g_timelines;

void FreeAll() { g_timelines.FreeAll(); }

bool ReadTimeLines(DataChunk& chunk) { return TimeLine_Load(chunk); }

}  // namespace

void TimeLine_Init() { FreeAll(); }

bool TimeLine_Load(DataChunk& chunk) {
  ChunkCursor c(chunk);
  uint32_t n = c.Count(4);
  if (!c.Ok()) return false;
  // The table is replaced only by a chunk read whole.
  ResourceTable<CTimeLine> loaded;
  loaded.SetNumber(static_cast<int>(n));
  bool ok = true;
  for (uint32_t i = 0; i < n && ok; ++i) {
    uint32_t offset = c.U32();
    // Offset 0 marks an empty slot. It is skipped but still uses up its index, so later timelines
    // keep their positions.
    if (offset == 0) continue;
    ChunkCursor record = c.At(offset, 8);
    const char* name = record.ReadString();
    if (!record.Ok() || !c.Ok()) {
      ok = false;
      break;
    }
    auto* timeline = new CTimeLine;
    // Stored in the table before its moments are read, so that loaded.FreeAll also releases a
    // timeline whose load fails.
    loaded.items[i] = timeline;
    loaded.names[i] = QXStrDup(name);
    ok = timeline->LoadFromChunk(chunk, offset);
  }
  if (!ok || !c.Ok()) {
    loaded.FreeAll();
    return false;
  }
  // The old timelines are freed first, because the assignment overwrites the table that refers to
  // them.
  FreeAll();
  g_timelines = loaded;
  return true;
}

// Stops at the first timeline that fails. The slot index passed to Compile becomes Current_Object
// for its moments.
bool TimeLine_Prepare() {
  for (int i = 0; i < g_timelines.Number(); ++i)
    if (g_timelines.items[i] && !g_timelines.items[i]->Compile(i)) return false;
  return true;
}

int TimeLine_Number() { return g_timelines.Number(); }

bool TimeLine_Exists(int index) { return g_timelines.Exists(index); }

CTimeLine* TimeLine_Data(int index) { return g_timelines.At(index); }

const char* TimeLine_Name(int index) { return g_timelines.Name(index); }

int TimeLine_Find(const char* name) { return g_timelines.Find(name); }

// A new timeline is named "__newtimeline<index>"; the slots grow eight at a
// time.
int TimeLine_Add() { return g_timelines.Append(new CTimeLine, "__newtimeline", 8); }

// The slots after a deleted timeline move down one: timeline indices past
// it change.
bool TimeLine_Delete(int index) {
  if (!g_timelines.Delete(index)) return false;
  // With 5 slots and index 1, after is 3: slots 2 to 4 move to 1 to 3.
  const size_t after = static_cast<size_t>(g_timelines.number - index - 1);
  memmove(g_timelines.items + index, g_timelines.items + index + 1, sizeof(CTimeLine*) * after);
  memmove(g_timelines.names + index, g_timelines.names + index + 1, sizeof(char*) * after);
  --g_timelines.number;
  // The last slot still holds the pointers just moved down, so it is cleared to leave one
  // reference to each.
  g_timelines.items[g_timelines.number] = nullptr;
  g_timelines.names[g_timelines.number] = nullptr;
  return true;
}

void TimeLine_Quit() { FreeAll(); }

void FINALIZE_Timeline_Main() { FreeAll(); }

void TimeLine_Register() {
  ChunkDispatch_Register(ChunkTag("TMLN"), nullptr, ReadTimeLines);
  PrepareGame_SetStep(kPrepareTimeLines, TimeLine_Prepare);
}

// The moment is a position in the sorted list, not a step. An existing moment with an empty entry
// runs nothing and still answers true.
bool TimeLine_RunMoment(int timeline, int moment, CInstance* self, CInstance* other) {
  CTimeLine* t = TimeLine_Data(timeline);
  if (!t || moment < 0 || moment >= t->GetCount()) return false;
  TimeLineEntry entry = t->GetEvent(moment);
  if (TimeLine_IsScript(entry)) {
    RunMomentScript(TimeLine_ScriptIndex(entry), self, other);
  } else if (CEvent* event = TimeLine_Event(entry)) {
    RunMomentEvent(event, self, other);
  }
  return true;
}
