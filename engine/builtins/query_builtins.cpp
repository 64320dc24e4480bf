// query_builtins.cpp -- instance_find/exists/number, creation on the room,
// at a depth or on a layer, copying, destroying, changing and the sprite of
// self, nearest and furthest, and the instance of a list position.
#include "engine/builtins/query_builtins.h"

#include "engine/builtins/query_builtins_collision.h"
#include "engine/core/collector.h"
#include "engine/core/function_table.h"
#include "engine/core/rvalue.h"
#include "engine/core/target_ids.h"
#include "engine/datafile/game_header.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/with_obj_iterator.h"
#include "engine/room/deferred_changes.h"
#include "engine/room/instance_commands.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"

namespace {

// Gives scripts their calls for finding, counting, creating, copying, changing and destroying
// instances, and gives other code direct forms of several of them. A handler unpacks its arguments
// from args, hands the work to a room command or walks the target with WithObjIterator, and writes
// any answer into result. Both destroy entry points end in DoInstanceDestroy, so the choice
// between full events and Clean Up alone is made in one place. Scripts reach the handlers through
// the rows that QueryBuiltins_Register adds.
constexpr int kNoone = -4;

// An instance answer: the instance as an object value while script objects
// are collected, else its id (noone for none).
void SetInstanceResult(RValue& result, CInstance* instance) {
  // While this flag is set, a missing instance becomes an object value with a null pointer rather
  // than -4, so "nothing found" has a different form in each mode.
  if (g_fJSGarbageCollection) {
    result.kind = VALUE_OBJECT;
    result.flags = 0;
    result.pObj = instance;
    return;
  }
  RValue_SetReal(&result, instance ? instance->m_id : kNoone);
}

// A created instance: as above, with failed for a failed creation.
void SetCreatedResult(RValue& result, CInstance* instance, int failed) {
  // The failed value is used in one case: no instance and the flag off. With the flag on, a failed
  // creation goes out as a null object and the caller's -1 or -4 is not seen.
  if (g_fJSGarbageCollection || instance) {
    SetInstanceResult(result, instance);
    return;
  }
  RValue_SetReal(&result, failed);
}

// Answers with a numeric id or -4 even while script objects are collected, because it bypasses
// SetInstanceResult.
void F_InstanceNearest(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  float x = QXGetFloat(args, 0);
  float y = QXGetFloat(args, 1);
  int target = QXGetInt32(args, 2);
  CInstance* i = Command_InstanceNearest(x, y, target);
  RValue_SetReal(&result, i ? i->m_id : kNoone);
}

void F_InstanceFurthest(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  float x = QXGetFloat(args, 0);
  float y = QXGetFloat(args, 1);
  int target = QXGetInt32(args, 2);
  CInstance* i = Command_InstanceFurthest(x, y, target);
  RValue_SetReal(&result, i ? i->m_id : kNoone);
}

// Finds the n-th live instance of the target, counted from 0 in iterator order. A negative n, or
// one past the last live instance, leaves found null.
void F_InstanceFind(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  int target = QXGetInt32(args, 0);
  int n = QXGetInt32(args, 1);
  CInstance* found = nullptr;
  if (n >= 0) {
    int count = 0;
    for (WithObjIterator it(target, self, other); *it; it.Next()) {
      // Instances that are not live use up no index: with one dead instance followed by live A and
      // B, n = 1 gives B.
      if (!(*it)->IsLive()) continue;
      if (count++ == n) {
        found = *it;
        break;
      }
    }
  }
  SetInstanceResult(result, found);
}

void F_InstanceExists(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  RValue_SetReal(&result, QXOSL_instance_exists(self, other, QXGetInt32(args, 0)) ? 1 : 0);
}

void F_InstanceNumber(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  RValue_SetReal(&result, QXOSL_instance_number(self, other, QXGetInt32(args, 0)));
}

void F_InstanceCreate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  float x = QXGetFloat(args, 0);
  float y = QXGetFloat(args, 1);
  int object = QXGetInt32(args, 2);
  SetCreatedResult(result, Command_Create(object, x, y), -1);
}

void F_InstanceCreateDepth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  float x = QXGetFloat(args, 0);
  float y = QXGetFloat(args, 1);
  int depth = QXGetInt32(args, 2);
  // The object follows the depth in the script's argument order, though the command takes it
  // first.
  int object = QXGetInt32(args, 3);
  SetCreatedResult(result, Command_Create_Depth(object, x, y, depth), -1);
}

void F_InstanceCreateLayer(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  float x = QXGetFloat(args, 0);
  float y = QXGetFloat(args, 1);
  int object = QXGetInt32(args, 3);
  // The third argument may be a layer name or a layer number; its kind picks the overload, so a
  // number held in a string is looked up as a name.
  CInstance* made = RValue_Kind(&args[2]) == VALUE_STRING
                        ? Command_Create_Layer(object, x, y, QXGetString(args, 2))
                        : Command_Create_Layer(object, x, y, QXGetInt32(args, 2));
  // A failed creation on a layer answers -4, where the room and depth forms answer -1.
  SetCreatedResult(result, made, kNoone);
}

// Duplicates self as a new room instance with its own id. Without a self or a room, or when the
// room gives no instance, it returns early and writes nothing to result.
void F_InstanceCopy(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  bool performEvents = QXGetBool(args, 0);
  if (!self || !Run_Room) return;
  CInstance* copy = Run_Room->AddInstance(self->m_x, self->m_y, self->m_objectIndex);
  if (!copy) return;
  // Kept before Assign so that SetID can put the copy's own id back afterwards; two instances must
  // not share the source's id.
  int id = copy->m_id;
  // The room put the new instance on a layer of its object's depth; the copy
  // takes its source's layer instead, so its element and its layer id agree.
  CLayerManager::RemoveInstance(Run_Room, copy);
  copy->Assign(self, true);
  copy->SetID(id, false);
  // Has to follow Assign, since the layer to join is the one taken from the source.
  CLayerManager::AddInstance(Run_Room, copy);
  g_InstanceChangeDepth.AddUnique(copy);
  // The events run last, so their code sees a copy that already has its final id, state and layer.
  // Without them m_created is not touched here.
  if (performEvents) {
    Perform_Event(copy, copy, EVENT_PRE_CREATE, 0);
    Perform_Event(copy, copy, EVENT_CREATE, 0);
    copy->m_created = true;
  }
  RValue_SetReal(&result, id);
}

// The row for this call holds -1 where the others hold an argument count, so argc is tested before
// either argument is read. No arguments means destroy self, and an omitted second argument means
// events are performed.
void F_InstanceDestroy(RValue&, CInstance* self, CInstance* other, int argc, RValue* args) {
  if (argc == 0) {
    if (self) DoInstanceDestroy(self, other, -1, true);
    return;
  }
  int target = QXGetInt32(args, 0);
  bool performEvents = argc >= 2 ? QXGetBool(args, 1) : true;
  DoInstanceDestroy(self, other, target, performEvents);
}

void F_InstanceChange(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  int object = QXGetInt32(args, 0);
  bool performEvents = QXGetBool(args, 1);
  if (self) Command_Change(self, object, performEvents);
}

void F_InstanceSprite(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  int sprite = QXGetInt32(args, 0);
  if (self) Command_SetSprite(self, sprite);
}

void F_InstanceIdGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue_SetReal(&result, Instance_IdAt(QXGetInt32(args, 0)));
}

}  // namespace

// Walks the target and handles each live instance; self and other let the iterator resolve targets
// that refer to them.
void DoInstanceDestroy(CInstance* self, CInstance* other, int target, bool performEvents) {
  for (WithObjIterator it(target, self, other); *it; it.Next()) {
    CInstance* i = *it;
    if (!i->IsLive()) continue;
    if (performEvents) {
      Command_Destroy(i);
    } else {
      Perform_Event(i, i, EVENT_CLEANUP, 0);
      // Tested again because the Clean Up event has just run script code that may have marked this
      // instance. Counting it a second time would put ms_markedCount out of step with the marks.
      if (!i->m_marked) {
        i->m_marked = true;
        ++CInstance::ms_markedCount;
      }
    }
  }
}

// Follows m_pNext n times from the head of the active list. It does not test IsLive, so the same n
// can give a different instance here than in F_InstanceFind.
int Instance_IdAt(int n) {
  if (n < 0 || !Run_Room || n >= Run_Room->m_Active.count) return kNoone;
  CInstance* i = Run_Room->m_Active.first;
  // The test of i ends the walk if the links run out before the count does, and the answer is then
  // -4.
  for (int k = 0; k < n && i; ++k) i = i->m_pNext;
  return i ? i->m_id : kNoone;
}

bool QXOSL_instance_exists(CInstance* self, CInstance* other, int target) {
  for (WithObjIterator it(target, self, other); *it; it.Next())
    if ((*it)->IsLive()) return true;
  return false;
}

// Self and other are answered here as 1 or 0, because Command_InstanceNumber receives only the
// target and could not tell which instances they are.
int QXOSL_instance_number(CInstance* self, CInstance* other, int target) {
  if (target == TARGET_SELF) return self && self->IsLive() ? 1 : 0;
  if (target == TARGET_OTHER) return other && other->IsLive() ? 1 : 0;
  return Command_InstanceNumber(target);
}

int QXOSL_instance_create(float x, float y, int object) {
  CInstance* i = Command_Create(object, x, y);
  return i ? i->m_id : -1;
}

// Mirrors F_InstanceDestroy for callers that pass an array of pointers to values, which is why the
// arguments are converted one by one. A null array counts as no arguments.
void QXOSL_instance_destroy(CInstance* self, CInstance* other, int argc, RValue** args) {
  if (argc <= 0 || !args) {
    if (self) DoInstanceDestroy(self, other, -1, true);
    return;
  }
  int target = INT32_RValue(args[0]);
  bool performEvents = argc >= 2 ? BOOL_RValue(args[1]) : true;
  DoInstanceDestroy(self, other, target, performEvents);
}

void QXOSL_instance_change(CInstance* self, int object, bool performEvents) {
  Command_Change(self, object, performEvents);
}

// Adds the rows in three steps so that instance_create can be left out without disturbing the
// order of the rest. Each count must cover the highest args index its handler reads:
// instance_create_layer reads up to args[3], so its row says 4.
void QueryBuiltins_Register() {
  static const FunctionRow kRows[] = {
      {"collision_point", F_CollisionPoint, 5, false},
      {"collision_point_list", F_CollisionPointList, 7, false},
      {"collision_rectangle", F_CollisionRectangle, 7, false},
      {"collision_rectangle_list", F_CollisionRectangleList, 9, false},
      {"collision_circle", F_CollisionCircle, 6, false},
      {"collision_circle_list", F_CollisionCircleList, 8, false},
      {"collision_ellipse", F_CollisionEllipse, 7, false},
      {"collision_ellipse_list", F_CollisionEllipseList, 9, false},
      {"collision_line", F_CollisionLine, 7, false},
      {"collision_line_list", F_CollisionLineList, 9, false},
      {"instance_find", F_InstanceFind, 2, false},
      {"instance_exists", F_InstanceExists, 1, false},
      {"instance_number", F_InstanceNumber, 1, false},
      {"instance_position", F_InstancePosition, 3, false},
      {"instance_position_list", F_InstancePositionList, 5, false},
      {"instance_nearest", F_InstanceNearest, 3, false},
      {"instance_furthest", F_InstanceFurthest, 3, false},
      {"instance_place", F_InstancePlace, 3, false},
      {"instance_place_list", F_InstancePlaceList, 5, false},
  };
  // Only with first-generation data.
  static const FunctionRow kCreateRows[] = {
      {"instance_create", F_InstanceCreate, 3, false},
  };
  static const FunctionRow kTailRows[] = {
      {"instance_create_depth", F_InstanceCreateDepth, 4, false},
      {"instance_create_layer", F_InstanceCreateLayer, 4, false},
      {"instance_copy", F_InstanceCopy, 1, false},
      {"instance_change", F_InstanceChange, 2, false},
      {"instance_destroy", F_InstanceDestroy, -1, false},
      {"instance_sprite", F_InstanceSprite, 1, false},
      {"position_empty", F_PositionEmpty, 2, false},
      {"position_meeting", F_PositionMeeting, 3, false},
      {"position_destroy", F_PositionDestroy, 2, false},
      {"position_change", F_PositionChange, 4, false},
      {"instance_id_get", F_InstanceIdGet, 1, false},
  };
  Function_AddRows(kRows);
  // The middle table goes in between the other two, so when it is present instance_create comes
  // directly before instance_create_depth.
  if (!g_isVireo) Function_AddRows(kCreateRows);
  Function_AddRows(kTailRows);
}
