// event.h -- the event model: CEvent (the code of one object event or
// timeline moment), finding an event along the parent chain, and the
// dispatch every event pass uses (room-change filter, nesting limit,
// current-event globals).
#pragma once

#include <cstdint>

#include "engine/core/error.h"

struct CCode;
struct CInstance;
struct DataChunk;

// Event types.
enum : int {
  EVENT_CREATE = 0,
  EVENT_DESTROY = 1,
  EVENT_ALARM = 2,
  EVENT_STEP = 3,
  EVENT_COLLISION = 4,
  EVENT_KEYBOARD = 5,
  EVENT_MOUSE = 6,
  EVENT_OTHER = 7,
  EVENT_DRAW = 8,
  EVENT_KEYPRESS = 9,
  EVENT_KEYRELEASE = 10,
  EVENT_TRIGGER = 11,
  EVENT_CLEANUP = 12,
  EVENT_GESTURE = 13,
  EVENT_PRE_CREATE = 14,
};
// Subtypes of EVENT_STEP and a few of EVENT_OTHER the engine raises itself.
enum : int { STEP_NORMAL = 0, STEP_BEGIN = 1, STEP_END = 2 };
enum : int { OTHER_OUTSIDE_ROOM = 0, OTHER_ANIMATION_END = 7, OTHER_END_OF_PATH = 8 };
// Draw subtypes the frame and the room drawing raise.
enum : int {
  DRAW_NORMAL = 0,
  DRAW_GUI = 64,
  DRAW_RESIZE = 65,
  DRAW_BEGIN = 72,
  DRAW_END = 73,
  DRAW_GUI_BEGIN = 74,
  DRAW_GUI_END = 75,
  DRAW_PRE = 76,
  DRAW_POST = 77,
};
// Event type of a running timeline moment in the current-event globals.
constexpr int EVENT_TYPE_TIMELINE = ERROR_EVENT_TIMELINE;
// Dispatches nest at most this deep.
constexpr int EVENT_NESTING_LIMIT = 32;

struct CEvent {
  CEvent() = default;
  virtual ~CEvent();
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  // The event no longer counts as present; its code entry stays shared.
  void Clear() { m_hasCode = false; }
  bool Compile() { return true; }  // code is compiled ahead of time
  // Reads the event record at an image offset; makes the code entry when
  // game code is compiled. False (the chunk failed) when the record or its
  // action record lies outside the data file.
  bool LoadFromChunk(DataChunk& chunk, uint32_t recordOffset);
  // Runs the code with the relative flag cleared for the run.
  void Execute(CInstance* self, CInstance* other);
  bool HasCode() const { return m_hasCode && m_pCode != nullptr; }

  CCode* m_pCode = nullptr;
  bool m_hasCode = false;
};
void CEvent_Free(CEvent* event);
// An event that counts as present (test helpers and the resource built-ins).
CEvent* CEvent_WithCode(CCode* code);

// Current-event globals: the innermost running event.
extern int Current_Object;
extern int Current_Event_Type;
extern int Current_Event_Number;

// Depth of the running dispatches.
extern int g_EventNesting;
// Raises the nesting counter; false (after the fatal recursion error) when
// it stood at the limit. Every Event_Enter is paired with an Event_Leave.
bool Event_Enter();
void Event_Leave();

CEvent* Find_Event(int object, int type, int subtype, int& found);
void Perform_Event(CInstance* self, CInstance* other, int type, int subtype);
void Perform_Event_Object(CInstance* self, CInstance* other, int object, int type, int subtype);
void Perform_Event_Object_ASync(CInstance* self, CInstance* other, int object, int type, int subtype);
void Perform_Event_All(int type, int subtype);
void Perform_Event_TimeLine(CInstance* self, CInstance* other, int timeline, int moment);

// Event names, in one static buffer each call overwrites.
const char* Get_Event_Name(int type, int subtype);
const char* Get_Event_Name_Short(int type, int subtype);
const char* KeyToStr(int key);
const char* MouseToStr(int subtype);
const char* OtherToStr(int subtype);
const char* WebToStr(int subtype);
const char* StepToStr(int subtype);

void FINALIZE_Event_Action();
