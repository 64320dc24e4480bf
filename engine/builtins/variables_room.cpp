// variables_room.cpp -- the room, background and view built-in variables.
// They act on the live room current at the access; without one, reads yield
// 0 (the caption "") and writes change nothing and report false.
#include "engine/builtins/variables_room.h"

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/timing.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/device.h"
#include "engine/object/instance.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/room/instance_commands.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"

#include <cstdio>

namespace {

constexpr int kRoomSlots = 8;

#define GUARD_ROOM                \
  CRoom* room = Run_Room;         \
  if (!room) return NoRoom(value)

bool NoRoom(RValue* value) {
  Variable_Number(value, 0);
  return false;
}

inline float RealF(RValue* value) { return static_cast<float>(Variable_Real(value)); }

// The room change request: switches at the end of the step; a room that
// does not exist is a fatal error and stops the game.
void RequestRoom(int index) { Command_GotoRoom(index); }

}  // namespace

BUILTIN_VARIABLE(GV_Room) {
  (void)self;
  (void)arrayIndex;
  return Variable_Number(value, Current_Room);
}
BUILTIN_VARIABLE(SV_Room) {
  (void)self;
  (void)arrayIndex;
  // The room number is taken from a value of kind number only.
  if (RValue_Kind(value) != VALUE_REAL) return false;
  RequestRoom(Variable_RoundInt(value->val));
  return true;
}
BUILTIN_VARIABLE(GV_RoomFirst) {
  (void)self;
  (void)arrayIndex;
  return Variable_Number(value, Room_First());
}
BUILTIN_VARIABLE(GV_RoomLast) {
  (void)self;
  (void)arrayIndex;
  return Variable_Number(value, Room_Last());
}

BUILTIN_VARIABLE(GV_TransitionKind) {
  (void)self;
  (void)arrayIndex;
  return Variable_Number(value, Transition_Kind);
}
BUILTIN_VARIABLE(SV_TransitionKind) {
  (void)self;
  (void)arrayIndex;
  Transition_Kind = Variable_RoundInt(Variable_Real(value));
  dbg_csol->Output(
      "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
  Transition_Kind = 0;
  return true;
}
BUILTIN_VARIABLE(GV_TransitionSteps) {
  (void)self;
  (void)arrayIndex;
  return Variable_Number(value, 0);
}
BUILTIN_VARIABLE(SV_TransitionSteps) {
  (void)self;
  (void)arrayIndex;
  (void)value;
  return true;
}

BUILTIN_VARIABLE(GV_InstanceCount) {
  (void)self;
  (void)arrayIndex;
  GUARD_ROOM;
  return Variable_Number(value, room->m_Active.count);
}
BUILTIN_VARIABLE(GV_InstanceId) {
  (void)self;
  GUARD_ROOM;
  if (arrayIndex < 0 || arrayIndex >= room->m_Active.count) return Variable_Number(value, -4);
  CInstance* inst = room->m_Active.first;
  for (int i = 0; i < arrayIndex && inst; ++i) inst = inst->m_pNext;
  return Variable_Number(value, inst ? inst->m_id : -4);
}

#define ROOM_INT(Name, field)                                      \
  BUILTIN_VARIABLE(GV_##Name) {                                    \
    (void)self;                                                    \
    (void)arrayIndex;                                              \
    GUARD_ROOM;                                                    \
    return Variable_Number(value, room->field);                   \
  }                                                                \
  BUILTIN_VARIABLE(SV_##Name) {                                    \
    (void)self;                                                    \
    (void)arrayIndex;                                              \
    GUARD_ROOM;                                                    \
    room->field = Variable_RoundInt(Variable_Real(value));         \
    return true;                                                   \
  }
#define ROOM_FLAG(Name, field)                                     \
  BUILTIN_VARIABLE(GV_##Name) {                                    \
    (void)self;                                                    \
    (void)arrayIndex;                                              \
    GUARD_ROOM;                                                    \
    return Variable_Number(value, room->field ? 1.0 : 0.0);       \
  }                                                                \
  BUILTIN_VARIABLE(SV_##Name) {                                    \
    (void)self;                                                    \
    (void)arrayIndex;                                              \
    GUARD_ROOM;                                                    \
    room->field = Variable_Flag(value);                            \
    return true;                                                   \
  }

ROOM_INT(RoomWidth, m_width)
ROOM_INT(RoomHeight, m_height)
ROOM_FLAG(RoomPersistent, m_persistent)
ROOM_FLAG(BackgroundShowColor, m_showColour)
ROOM_FLAG(ViewEnabled, m_enableViews)

BUILTIN_VARIABLE(GV_BackgroundColor) {
  (void)self;
  (void)arrayIndex;
  GUARD_ROOM;
  return Variable_Number(value, room->m_colour);
}
BUILTIN_VARIABLE(SV_BackgroundColor) {
  (void)self;
  (void)arrayIndex;
  GUARD_ROOM;
  room->m_colour = static_cast<uint32_t>(Variable_RoundInt(Variable_Real(value)));
  return true;
}

BUILTIN_VARIABLE(GV_RoomCaption) {
  (void)self;
  (void)arrayIndex;
  CRoom* room = Run_Room;
  QXCreateString(value, room && room->m_pCaption ? room->m_pCaption : "");
  return room != nullptr;
}
BUILTIN_VARIABLE(SV_RoomCaption) {
  (void)self;
  (void)arrayIndex;
  GUARD_ROOM;
  const char* text = RValue_Kind(value) == VALUE_STRING && value->pRefString ? value->pRefString->m_thing : nullptr;
  char* copy = text ? QXStrDup(text) : nullptr;
  MEM_FREE(room->m_pCaption);
  room->m_pCaption = copy;
  return true;
}

BUILTIN_VARIABLE(GV_RoomSpeed) {
  (void)self;
  (void)arrayIndex;
  if (g_isVireo) return Variable_Number(value, g_GameTimer.GetFPS());
  GUARD_ROOM;
  return Variable_Number(value, room->m_speed);
}
BUILTIN_VARIABLE(SV_RoomSpeed) {
  (void)self;
  (void)arrayIndex;
  double v = Variable_Real(value);
  if (!(Variable_Round(v) >= 1)) {
    Error_Show_Action("Trying to set the room speed to a value <= 0.", false);
    return false;
  }
  if (g_isVireo) {
    g_GameTimer.SetFrameRate(v);
    return true;
  }
  GUARD_ROOM;
  room->m_speed = Variable_TruncInt(v);
  return true;
}

// ---- backgrounds: index 0-7; any other index addresses background 0.

#define BACK_GET(Name, expr)                                       \
  BUILTIN_VARIABLE(GV_##Name) {                                    \
    (void)self;                                                    \
    GUARD_ROOM;                                                    \
    const CBackZU& b = room->m_backgrounds[Variable_Slot(arrayIndex, kRoomSlots)]; \
    return Variable_Number(value, expr);                          \
  }
#define BACK_SET(Name, stmt)                                       \
  BUILTIN_VARIABLE(SV_##Name) {                                    \
    (void)self;                                                    \
    GUARD_ROOM;                                                    \
    int slot = Variable_Slot(arrayIndex, kRoomSlots);              \
    CBackZU& b = room->m_backgrounds[slot];                        \
    stmt;                                                          \
    return true;                                                   \
  }
#define BACK_FLAG(Name, field) \
  BACK_GET(Name, b.field ? 1.0 : 0.0) BACK_SET(Name, b.field = Variable_Flag(value))
#define BACK_INT(Name, field) \
  BACK_GET(Name, b.field) BACK_SET(Name, b.field = Variable_RoundInt(Variable_Real(value)))
#define BACK_FLOAT(Name, field) BACK_GET(Name, b.field) BACK_SET(Name, b.field = RealF(value))

BACK_FLAG(BackgroundVisible, visible)
BACK_FLAG(BackgroundForeground, foreground)
BACK_FLAG(BackgroundHTiled, htiled)
BACK_FLAG(BackgroundVTiled, vtiled)
BACK_INT(BackgroundIndex, index)
BACK_GET(BackgroundBlend, b.blend)
BACK_SET(BackgroundBlend, b.blend = static_cast<uint32_t>(Variable_RoundInt(Variable_Real(value))))
BACK_FLOAT(BackgroundX, x)
BACK_FLOAT(BackgroundY, y)
BACK_FLOAT(BackgroundXScale, xscale)
BACK_FLOAT(BackgroundYScale, yscale)
BACK_FLOAT(BackgroundHSpeed, hspeed)
BACK_FLOAT(BackgroundVSpeed, vspeed)
BACK_FLOAT(BackgroundAlpha, alpha)

namespace {
const CBackground* SlotResource(const CBackZU& b) { return Background_Data(b.index); }
}  // namespace

BACK_GET(BackgroundWidth, SlotResource(b) ? SlotResource(b)->GetWidth() : 0)
BACK_GET(BackgroundHeight, SlotResource(b) ? SlotResource(b)->GetHeight() : 0)

// ---- views: index 0-7 as for the backgrounds. Changing the shown area or
// the port marks the room's transformed extents for recomputation.

BUILTIN_VARIABLE(GV_ViewCurrent) {
  (void)self;
  (void)arrayIndex;
  return Variable_Number(value, Current_View);
}

#define VIEW_GET(Name, expr)                                       \
  BUILTIN_VARIABLE(GV_##Name) {                                    \
    (void)self;                                                    \
    GUARD_ROOM;                                                    \
    const CViewZU& v = room->m_views[Variable_Slot(arrayIndex, kRoomSlots)]; \
    return Variable_Number(value, expr);                          \
  }
#define VIEW_SET(Name, stmt, dirty)                                \
  BUILTIN_VARIABLE(SV_##Name) {                                    \
    (void)self;                                                    \
    GUARD_ROOM;                                                    \
    int slot = Variable_Slot(arrayIndex, kRoomSlots);              \
    CViewZU& v = room->m_views[slot];                              \
    stmt;                                                          \
    if (dirty) DirtyRoomExtents();                                 \
    return true;                                                   \
  }
#define VIEW_FLOAT(Name, field) VIEW_GET(Name, v.field) VIEW_SET(Name, v.field = RealF(value), true)
#define VIEW_PORT(Name, field) \
  VIEW_GET(Name, v.field) VIEW_SET(Name, v.field = Variable_RoundInt(Variable_Real(value)), true)
#define VIEW_INT(Name, field) \
  VIEW_GET(Name, v.field) VIEW_SET(Name, v.field = Variable_RoundInt(Variable_Real(value)), false)

VIEW_GET(ViewVisible, v.visible ? 1.0 : 0.0)
VIEW_SET(ViewVisible, v.visible = Variable_Flag(value), false)
VIEW_FLOAT(ViewXview, xview)
VIEW_FLOAT(ViewYview, yview)
VIEW_FLOAT(ViewWview, wview)
VIEW_FLOAT(ViewHview, hview)
VIEW_FLOAT(ViewAngle, angle)
VIEW_PORT(ViewXport, xport)
VIEW_PORT(ViewYport, yport)
VIEW_PORT(ViewWport, wport)
VIEW_PORT(ViewHport, hport)
VIEW_INT(ViewHborder, hborder)
VIEW_INT(ViewVborder, vborder)
VIEW_INT(ViewHspeed, hspeed)
VIEW_INT(ViewVspeed, vspeed)
VIEW_INT(ViewObject, index)
VIEW_INT(ViewSurfaceId, surfaceId)
VIEW_INT(ViewCamera, cameraId)
