// event_passes_draw.cpp -- the draw-event passes of a frame in the room
// drawing's order; used while the room itself is not drawn.
#include "engine/app/event_passes.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"

namespace {

// One pass: the active list from the deepest instance to the nearest.
void DrawPass(CRoom* room, int subtype) {
  if (obj_numb_event[EVENT_DRAW][subtype] == 0) return;  // no object has this event
  for (CInstance* inst = room->m_Active.last; inst;) {
    CInstance* prev = inst->m_pPrev;
    if (!inst->m_marked && !inst->m_deactivated && inst->m_visible && inst->m_pObject &&
        inst->m_pObject->HasEventRecursive(EVENT_DRAW, subtype))
      Perform_Event(inst, inst, EVENT_DRAW, subtype);
    inst = prev;
  }
}

}  // namespace

void DrawEventPasses() {
  CRoom* room = Run_Room;
  if (!room) return;
  static const int kOrder[] = {DRAW_PRE, DRAW_BEGIN, DRAW_NORMAL, DRAW_END, DRAW_POST,
                               DRAW_GUI_BEGIN, DRAW_GUI, DRAW_GUI_END};
  for (int subtype : kOrder) {
    Current_View = 0;
    DrawPass(room, subtype);
  }
}
