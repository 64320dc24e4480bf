// event_passes.cpp -- the alarm, step, asynchronous-for-all and timeline
// passes of a step.
#include "engine/app/event_passes.h"

#include "engine/app/event_passes_walk.h"
#include "engine/core/profiler.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/timeline.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"

void HandleAlarm() {
  for (int alarm = 0; alarm < INSTANCE_ALARM_COUNT; ++alarm) {
    EventWalk(EVENT_ALARM, alarm, [alarm](CInstance* inst, int) {
      int timer = inst->m_alarm[alarm];
      if (timer >= 0) inst->m_alarm[alarm] = --timer;
      if (timer == 0) Perform_Event(inst, inst, EVENT_ALARM, alarm);
    });
  }
}

void HandleStep(int subtype) {
  ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_HANDLE_STEP);
  EventWalk(EVENT_STEP, subtype, [subtype](CInstance* inst, int) { Perform_Event(inst, inst, EVENT_STEP, subtype); });
}

void HandleWebEvent(int subtype) {
  if (subtype < 60 || subtype > 75 || subtype == 65 || subtype == 66 || subtype == 68) return;
  EventWalk(EVENT_OTHER, subtype, [subtype](CInstance* inst, int) {
    Perform_Event_Object_ASync(inst, inst, inst->m_objectIndex, EVENT_OTHER, subtype);
  });
}

void HandleTimeLine() {
  CRoom* room = Run_Room;
  if (!room) return;
  int64_t taken = CInstance::ms_CurrentCreateCounter++;
  for (CInstance* inst = room->m_Active.first; inst;) {
    CInstance* next = inst->m_pNext;
    if (inst->m_marked || inst->m_deactivated || inst->m_createCounter > taken || !inst->m_timelineRunning) {
      inst = next;
      continue;
    }
    int index = inst->m_timelineIndex;
    CTimeLine* timeline = index >= 0 ? TimeLine_Data(index) : nullptr;
    if (!timeline || timeline->GetCount() == 0) {
      inst = next;
      continue;
    }
    float p = inst->m_timelinePosition;
    float s = inst->m_timelineSpeed;
    if (s > 0) {
      int end = timeline->FindLarger(p + s);
      for (int m = timeline->FindLarger(p); m < end; ++m) Perform_Event_TimeLine(inst, inst, index, m);
    } else if (s == 0) {
      int end = timeline->FindLarger(p);
      for (int m = timeline->FindLarger(inst->m_timelinePositionPrevious); m < end; ++m)
        Perform_Event_TimeLine(inst, inst, index, m);
    } else {
      int end = timeline->FindLarger(p + s);
      for (int m = timeline->FindSmaller(p); m > end; --m) Perform_Event_TimeLine(inst, inst, index, m);
    }
    // A moment may have moved the position, deleted moments or deleted the
    // timeline itself: read them all again.
    if (inst->m_timelinePosition == p) inst->m_timelinePosition = p + s;
    inst->m_timelinePositionPrevious = p;
    timeline = TimeLine_Data(index);
    if (inst->m_timelineLoop && timeline && timeline->GetCount() > 0) {
      float last = static_cast<float>(timeline->GetStep(timeline->GetCount() - 1));
      if (s >= 0 && inst->m_timelinePosition > last) inst->m_timelinePosition = 0;
      else if (s < 0 && inst->m_timelinePosition < 0) inst->m_timelinePosition = last;
    }
    inst = next;
  }
}
