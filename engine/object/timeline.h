// timeline.h -- timelines: moments sorted by step, each the event built from
// the data file or a script index, their edit operations, the registry of
// timelines by index with names, the "TMLN" reader and running one moment.
#pragma once

#include <cstdint>

struct CEvent;  // an event of the event model
struct CInstance;
struct DataChunk;

// A moment's entry: a CEvent pointer, or a script index tagged as
// 2 x index + 1 (low bit set). Only untagged entries are deleted.
using TimeLineEntry = uintptr_t;
inline bool TimeLine_IsScript(TimeLineEntry e) { return (e & 1) != 0; }
inline int TimeLine_ScriptIndex(TimeLineEntry e) { return static_cast<int>(e >> 1); }
inline TimeLineEntry TimeLine_TagScript(int script) { return (static_cast<TimeLineEntry>(script) << 1) | 1; }
inline CEvent* TimeLine_Event(TimeLineEntry e) { return TimeLine_IsScript(e) ? nullptr : reinterpret_cast<CEvent*>(e); }

// A moment's event is the event model's: read from its QXEvent record (the
// code entry its action names) and compiled with the moment as the current
// event; a script moment runs its script. A moment does not count towards
// the event nesting limit (the events it raises do).

class CTimeLine {
 public:
  CTimeLine();
  virtual ~CTimeLine();
  CTimeLine(const CTimeLine&) = delete;
  CTimeLine& operator=(const CTimeLine&) = delete;

  // Deletes the untagged entries and empties the moments.
  void Clear();
  // Clears, then reads the moments of the record at an image offset in
  // record order; false (and the chunk failed) when it lies outside the image.
  bool LoadFromChunk(DataChunk& chunk, uint32_t recordOffset);
  // Compiles every moment's event; false when one fails.
  bool Compile(int index);

  int GetCount() const { return m_count; }
  TimeLineEntry GetEvent(int i) const { return i >= 0 && i < m_count ? m_events[i] : 0; }
  int GetStep(int i) const { return i >= 0 && i < m_count ? m_steps[i] : 0; }
  // Index of the moment at exactly step, -1 when none.
  int Find(int step) const;
  // First moment whose step is at least x (the count when none); last moment
  // whose step is at most x (-1 when none).
  int FindLarger(double x) const;
  int FindSmaller(double x) const;

  // A new empty event moment at its sorted place; nothing when the step has one.
  void AddMoment(int step);
  // A script moment at its sorted place and its index; the index of the
  // existing moment, unchanged, when the step has one.
  int AddMomentScript(int step, int script);
  // The existing moment of step runs the script instead of its code; its
  // index, or -1 when no moment has that step.
  int MakeMomentScript(int step, int script);
  // Removes the moment of step (its event deleted); nothing when none.
  void DeleteMoment(int step);

  CTimeLine* m_self;

 private:
  int Insert(int step, TimeLineEntry entry);
  static void DeleteEntry(TimeLineEntry entry);

  TimeLineEntry* m_events = nullptr;
  int* m_steps = nullptr;
  int m_count = 0;
  int m_capacity = 0;
};

// Registry.
void TimeLine_Init();
// Reads "TMLN": the slot table and each timeline's record and name; the
// whole chunk is checked before the registry changes.
bool TimeLine_Load(DataChunk& chunk);
bool TimeLine_Prepare();
int TimeLine_Number();
bool TimeLine_Exists(int index);
CTimeLine* TimeLine_Data(int index);
// The name, or "<undefined>" for an index out of range or an empty slot.
const char* TimeLine_Name(int index);
// Lowest index of a timeline of exactly that name, -1 when none.
int TimeLine_Find(const char* name);
// Appends an empty timeline named "__newtimeline%d" (the slot count).
int TimeLine_Add();
// Deletes a timeline; later ones move down one index. False when none.
bool TimeLine_Delete(int index);
void TimeLine_Quit();
void FINALIZE_Timeline_Main();
// Registers the "TMLN" reader and the preparation step.
void TimeLine_Register();

// Runs moment of a timeline with self and other: its script or its event.
// False when the timeline or the moment does not exist.
bool TimeLine_RunMoment(int timeline, int moment, CInstance* self, CInstance* other);
