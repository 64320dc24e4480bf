// instance_commands.cpp -- counting and nearest queries, snapping, wrapping,
// heading for a point, creation, destruction and change of instances, and
// the room and game requests.
#include "engine/core/target_ids.h"
#include "engine/room/instance_commands.h"

#include <cmath>
#include <cstdio>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/target_walk.h"
#include "engine/object/with_obj_iterator.h"
#include "engine/room/deferred_changes.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"


namespace {

// Error texts of this module are composed here.
char tempString[1024];

// The text is built in the shared tempString, so each call overwrites the last one, and a text too
// long for the buffer is cut short.
void ShowError(const char* text, int number, bool fatal) {
  snprintf(tempString, sizeof tempString, "%s%d", text, number);
  Error_Show_Action(tempString, fatal);
}

// Calls visit(instance) for every live candidate of -3 or an object index;
// other targets walk nothing.
template <class Visit>
void ForEachLiveCandidate(int target, Visit visit) {
  // An instance id is no candidate list: the nearest and furthest searches
  // take all or an object.
  if (target < 0 ? target != TARGET_ALL : target >= INSTANCE_FIRST_ID) return;
  TargetWalk_Standing(target, [&](CInstance* i) {
    if (i->IsLive()) visit(i);
    return true;
  });
}

// The root is left out because squares sort in the same order as distances: offsets of 3 and 4
// give 25.
float SquaredDistance(const CInstance* i, float x, float y) {
  float dx = i->m_x - x, dy = i->m_y - y;
  return dx * dx + dy * dy;
}

// Pre-Create and Create of a new instance, then its created flag.
CInstance* RunCreation(CInstance* instance) {
  // Lets the creating commands pass on the result of AddInstance untested; a null comes back as
  // null and no event runs.
  if (!instance) return nullptr;
  Perform_Event(instance, instance, EVENT_PRE_CREATE, 0);
  Perform_Event(instance, instance, EVENT_CREATE, 0);
  // Set only after both events, so code running inside them can still tell that creation is under
  // way.
  instance->m_created = true;
  return instance;
}

// The creating commands call this before they dereference Run_Room. A missing object raises the
// error, while an existing object without a running room just gives false, with no message.
bool CheckCreatable(int object) {
  if (Object_Exists(object) && Run_Room) return true;
  if (!Object_Exists(object)) ShowError("Creating instance for non-existing object: ", object, false);
  return false;
}

}  // namespace

int Command_InstanceNumber(int target) {
  if (target >= INSTANCE_FIRST_ID) {
    // An instance id stands for at most one instance, so the answer is 1 or 0 and no walk is
    // needed.
    CInstance* i = Instance_Find(target);
    return i && i->IsLive() ? 1 : 0;
  }
  if (target != TARGET_ALL && !Object_Exists(target)) return 0;
  // The instances instance_exists and instance_find walk: an object's count
  // includes the instances changed into it or a descendant, or activated, in
  // this stage, which have not joined its lists yet.
  int count = 0;
  for (WithObjIterator it(target, nullptr, nullptr); *it; it.Next())
    if ((*it)->IsLive()) ++count;
  return count;
}

CInstance* Command_InstanceNearest(float x, float y, int target) {
  CInstance* best = nullptr;
  // The largest finite float. A squared distance that overflows to infinity, or is NaN, does not
  // compare below it, so that instance is passed over.
  float bestDistance = 3.4028235e38f;
  ForEachLiveCandidate(target, [&](CInstance* i) {
    float d = SquaredDistance(i, x, y);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  });
  return best;
}

CInstance* Command_InstanceFurthest(float x, float y, int target) {
  CInstance* best = nullptr;
  // Below every squared distance, so an instance exactly at the point, with distance 0, can still
  // be chosen.
  float bestDistance = -1;
  ForEachLiveCandidate(target, [&](CInstance* i) {
    float d = SquaredDistance(i, x, y);
    if (d > bestDistance) {
      bestDistance = d;
      best = i;
    }
  });
  return best;
}

void Command_Snap(CInstance* self, float hsnap, float vsnap) {
  float x = self->m_x, y = self->m_y;
  // A step of zero or less leaves its axis alone, which also avoids the division by zero. In the
  // default rounding mode lrintf takes halves to the even number, so with a step of 16 both 24
  // (1.5) and 40 (2.5) go to 32.
  if (hsnap > 0) x = static_cast<float>(lrintf(x / hsnap)) * hsnap;
  if (vsnap > 0) y = static_cast<float>(lrintf(y / vsnap)) * vsnap;
  self->SetPosition(x, y);
}

void Command_Wrap(CInstance* self, bool horizontal, bool vertical) {
  float w = 0, h = 0;
  // Without a sprite the size stays 0 and the instance is moved by the room size alone.
  if (CSprite* sprite = Sprite_Data(self->m_spriteIndex)) {
    w = static_cast<float>(sprite->m_width) * self->m_imageScaleX;
    h = static_cast<float>(sprite->m_height) * self->m_imageScaleY;
  }
  float roomW = Run_Room ? static_cast<float>(Run_Room->m_width) : 0;
  float roomH = Run_Room ? static_cast<float>(Run_Room->m_height) : 0;
  if (horizontal) {
    // Only an instance heading outwards is wrapped, so one entering from outside is left alone and
    // the move cannot be undone by the next test. With room width 640 and sprite width 32, moving
    // left at -1 lands at 671, and moving right at 640 lands at -32.
    if (self->m_hspeed < 0 && self->m_x < 0) self->SetPosition(self->m_x + w + roomW, self->m_y);
    if (self->m_hspeed > 0 && self->m_x >= roomW) self->SetPosition(self->m_x - w - roomW, self->m_y);
  }
  if (vertical) {
    // Reads m_x afresh, so a horizontal wrap made just above is kept when an instance leaves
    // through a corner.
    if (self->m_vspeed < 0 && self->m_y < 0) self->SetPosition(self->m_x, self->m_y + h + roomH);
    if (self->m_vspeed > 0 && self->m_y >= roomH) self->SetPosition(self->m_x, self->m_y - h - roomH);
  }
}

void Command_MoveTowards(CInstance* self, float x, float y, float speed) {
  // The differences serve only as a heading, so the real speed has to be set last: from (0, 0)
  // towards (30, 40) the components are 30 and 40, whatever speed was asked for.
  self->SetHspeed(x - self->m_x);
  self->SetVspeed(y - self->m_y);
  self->SetSpeed(speed);
}

CInstance* Command_Create(int object, float x, float y) {
  if (!CheckCreatable(object)) return nullptr;
  return RunCreation(Run_Room->AddInstance(x, y, object));
}

CInstance* Command_Create_Depth(int object, float x, float y, int depth) {
  if (!CheckCreatable(object)) return nullptr;
  return RunCreation(Run_Room->AddInstance(x, y, depth, object));
}

CInstance* Command_Create_Layer(int object, float x, float y, int layerId) {
  if (!CheckCreatable(object)) return nullptr;
  CLayer* layer = CLayerManager::GetLayerFromID(Run_Room, layerId);
  // An unknown layer id is only written to the console, whereas the overload taking a name reports
  // it through QXError.
  if (!layer) {
    dbg_csol->Output("Specified layer does not exist\n");
    return nullptr;
  }
  return RunCreation(Run_Room->AddInstance(x, y, layer, object));
}

CInstance* Command_Create_Layer(int object, float x, float y, const char* layerName) {
  if (!CheckCreatable(object)) return nullptr;
  // A null name skips the lookup and ends in the same error as an unknown one.
  CLayer* layer = layerName ? CLayerManager::GetLayerFromName(Run_Room, layerName) : nullptr;
  if (!layer) {
    QXError("instance_create_layer :: specified layer \"%s\" does not exist", layerName ? layerName : "");
    return nullptr;
  }
  return RunCreation(Run_Room->AddInstance(x, y, layer, object));
}

void Command_Destroy(CInstance* instance) {
  if (!instance || instance->m_destroyRun) return;
  // Set before the events run, so a destroy command for the same instance from inside its own
  // Destroy or Clean Up returns at once.
  instance->m_destroyRun = true;
  Perform_Event(instance, instance, EVENT_DESTROY, 0);
  Perform_Event(instance, instance, EVENT_CLEANUP, 0);
  // The instance is only marked here, not deleted, so callers may still use the pointer. The test
  // keeps ms_markedCount from counting one instance twice.
  if (!instance->m_marked) {
    instance->m_marked = true;
    ++CInstance::ms_markedCount;
  }
}

void Command_Change(CInstance* instance, int object, bool performEvents) {
  // Tested before the instance, so a call with a null instance still reports a bad object;
  // Command_ChangeAt relies on this to raise the error once.
  if (!Object_Exists(object)) {
    ShowError("Asking to change into non-existing object: ", object, false);
    return;
  }
  // Changing into the same object does nothing, not even when events are asked for.
  if (!instance || instance->m_objectIndex == object) return;
  if (!performEvents) {
    instance->ChangeObjectIndex(object);
    return;
  }
  // Destroy and Clean Up run while the instance still has its old object, the creation events
  // after it has the new one. They are skipped if a destroy command has already started them. The
  // flag is not set here, so the changed instance can still be destroyed with its events later.
  if (!instance->m_destroyRun) {
    Perform_Event(instance, instance, EVENT_DESTROY, 0);
    Perform_Event(instance, instance, EVENT_CLEANUP, 0);
  }
  instance->ChangeObjectIndex(object);
  Perform_Event(instance, instance, EVENT_PRE_CREATE, 0);
  Perform_Event(instance, instance, EVENT_CREATE, 0);
}

void Command_SetSprite(CInstance* instance, int sprite) {
  if (!Sprite_Exists(sprite)) {
    ShowError("Setting instance to non-existing sprite: ", sprite, false);
    return;
  }
  if (instance) instance->SetSpriteIndex(sprite);
}

void Command_GotoRoom(int room, int) {
  New_Room = room;
  Transition_Kind = 0;
  if (!Room_Exists(room)) {
    ShowError("Unexisting room number: ", room, true);
    // Replaces the number stored above, so an unknown room does not remain as the request.
    New_Room = ROOM_ABORT;
  }
}

void Command_PreviousRoom(int) {
  // Tested before Room_Previous is asked, so that function is not called for the first room;
  // Command_NextRoom does the same at the other end.
  if (Current_Room == Room_First()) {
    Error_Show_Action("Moving to previous room before the first room.", true);
    New_Room = ROOM_ABORT;
    return;
  }
  Command_GotoRoom(Room_Previous(Current_Room));
}

void Command_NextRoom(int) {
  if (Current_Room == Room_Last()) {
    Error_Show_Action("Moving to next room after the last room.", true);
    New_Room = ROOM_ABORT;
    return;
  }
  Command_GotoRoom(Room_Next(Current_Room));
}

void Command_CurrentRoom(int) { Command_GotoRoom(Current_Room); }

void Command_EndGame() { New_Room = ROOM_ENDGAME; }

void Command_RestartGame() {
  New_Room = ROOM_RESTART;
  // The debug hook is optional and may be null.
  if (g_pDebugAddTag) g_pDebugAddTag(eTagNameType_GameFlow, "Game restarted");
}
