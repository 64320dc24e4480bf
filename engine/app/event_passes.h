// event_passes.h -- the event passes of a step: alarms, the three step
// passes, the "other" conditions (room and view edges), asynchronous events
// with the async_load map, timelines, and the draw-event passes that stand
// in for the room drawing.
#pragma once

#include "engine/object/event.h"

struct CInstance;

void HandleAlarm();
void HandleStep(int subtype);  // 0 normal, 1 begin, 2 end
void HandleOther();
// The asynchronous pass (async_requests.h holds the list and its events).
void HandleAsyncEvents();
void HandleTimeLine();
// Raises asynchronous event subtype 60-75 (not 65, 66, 68) for every
// instance whose object has it.
void HandleWebEvent(int subtype);

// Drops every record of the asynchronous request list, freeing what queued
// events own (end of the program).
void AsyncEvents_Clear();

// The draw-event passes of one frame, in the room drawing's order, without
// drawing anything of the room: Pre-Draw, Draw Begin, Draw, Draw End,
// Post-Draw, Draw GUI Begin, Draw GUI, Draw GUI End. Each visits the active
// list from the deepest instance to the nearest, skipping instances that are
// marked, deactivated or invisible.
void DrawEventPasses();
