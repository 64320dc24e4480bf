// instance_commands_place.cpp -- the commands that destroy or change the
// instances at a point (the room's instance commands); the queries they
// share with the motion planners are the world's (engine/object).
#include "engine/room/instance_commands_place.h"

#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/room/instance_commands.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"

void Command_DestroyAt(float x, float y) {
  if (!Run_Room) return;
  for (CInstance* i = Run_Room->m_Active.first; i;) {
    CInstance* next = i->m_pNext;
    if (i->Collision_Point(x, y, true) && !i->m_destroyRun) Command_Destroy(i);
    i = next;
  }
}

void Command_ChangeAt(float x, float y, int object, bool performEvents) {
  if (!Object_Exists(object)) {
    Command_Change(nullptr, object, performEvents);  // the error of the change command
    return;
  }
  if (!Run_Room) return;
  for (CInstance* i = Run_Room->m_Active.first; i;) {
    CInstance* next = i->m_pNext;
    if (i->Collision_Point(x, y, true)) Command_Change(i, object, performEvents);
    i = next;
  }
}
