// layer_query_builtins.cpp -- the layer built-ins tied to no element kind:
// the target room, activating a layer's instances, listing layers and
// elements, a layer's name and depth, an element's layer and kind, moving an
// element to another layer, the forced drawing depth, and the instance of
// an instance element.
#include <vector>

#include "engine/builtins/activation_builtins.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/object/instance.h"
#include "engine/draw/layer_builtins.h"
#include "engine/room/deferred_changes.h"
#include "engine/room/room.h"

using namespace layer_builtins;

namespace {

// The built-ins that need a room take it from this call, made afresh each time, and then look for
// a layer or an element inside it. F_LayerActivate, F_LayerDeactivate and
// F_LayerInstanceGetInstance hand the result straight to the argument helpers; the others test it
// for null first.
CRoom* Target() { return CLayerManager::GetTargetRoomObj(); }

// The text goes in as the argument of "%s", so a percent sign in it would be printed and not read
// as a format. No line break is added: the callers end their texts with one.
void Line(const char* text) { dbg_csol->Output("%s", text); }

// The kind is tested before the cast because static_cast checks nothing at run time. Null means
// either another kind of element or an instance element with no instance bound, and the callers
// skip both alike.
CInstance* BoundInstance(CLayerElementBase* e) {
  return e->m_type == eLayerElement_Instance ? static_cast<CLayerInstanceElement*>(e)->m_pInstance : nullptr;
}

}  // namespace

// Without an argument the target stays as it was and nothing is reported; the number is stored as
// read.
void F_LayerSetTargetRoom(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc >= 1) CLayerManager::m_nTargetRoom = QXGetInt32(args, 0);
}

// Gives the stored number itself, so a script sees -1 after layer_reset_target_room's handler has
// run.
void F_LayerGetTargetRoom(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, CLayerManager::m_nTargetRoom);
}

void F_LayerResetTargetRoom(RValue&, CInstance*, CInstance*, int, RValue*) { CLayerManager::m_nTargetRoom = -1; }

// Active instance elements stand at the front of a layer and deactivated
// ones at the back, so each walk stops where the other kind begins.
void F_LayerActivate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // The result stays 0 whether instances were queued, the layer was missing or the count was
  // wrong.
  RValue_SetReal(&result, 0);
  if (!ArgCount(argc, 1, "instance_activate_layer() - wrong number of arguments")) return;
  CLayer* layer = LayerArg(Target(), args, 0);
  if (!layer) return;
  // Starts at the back, where the deactivated ones stand. With A active and B, C deactivated in
  // the order A, B, C, the walk queues C, then B, and stops at A.
  for (CLayerElementBase* e = layer->m_elements.tail; e;) {
    CLayerElementBase* next = e->m_pPrev;  // taken before the element moves to the front
    // Elements of other kinds, or without an instance, are stepped over and do not end the walk.
    if (CInstance* i = BoundInstance(e)) {
      if (!i->m_deactivated) break;
      Activation_QueueActivate(i);
    }
    e = next;
  }
}

void F_LayerDeactivate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, 0);
  if (!ArgCount(argc, 1, "instance_deactivate_layer() - wrong number of arguments")) return;
  CLayer* layer = LayerArg(Target(), args, 0);
  if (!layer) return;
  // The mirror of F_LayerActivate: it starts at the front and ends at the first deactivated
  // instance, so with A, B active and C deactivated it queues A, then B, and stops at C.
  for (CLayerElementBase* e = layer->m_elements.head; e;) {
    CLayerElementBase* next = e->m_pNext;  // taken before the element moves to the back
    if (CInstance* i = BoundInstance(e)) {
      if (i->m_deactivated) break;
      Activation_QueueDeactivate(i);
    }
    e = next;
  }
}

// A missing room leaves -1, while a room with no layer to list gives an array of length 0, so a
// script can tell the two apart.
void F_LayerGetAll(RValue& result, CInstance*, CInstance*, int argc, RValue*) {
  RValue_SetReal(&result, -1);
  if (!ArgCount(argc, 0, "layer_get_all() - doesn't take any arguments")) return;
  CRoom* room = Target();
  if (!room) return;
  std::vector<int32_t> ids;
  // Layers marked dynamic are left out, so the array can be shorter than the room's chain of
  // layers.
  for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext)
    if (!l->m_dynamic) ids.push_back(l->m_id);
  SetIdArray(result, ids.data(), static_cast<int>(ids.size()));
}

void F_LayerGetAllElements(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCount(argc, 1, "layer_get_all_elements() - takes one argument")) return;
  CRoom* room = Target();
  if (!room) return;
  CLayer* layer = LayerArg(room, args, 0);
  if (!layer) {
    Line("layer_get_all_elements() - can't find specified layer\n");
    return;
  }
  std::vector<int32_t> ids;
  // Two limits end the walk, the end of the links and the list's own count, so with a count of 3
  // at most three ids are returned.
  for (CLayerElementBase* e = layer->m_elements.head; e && static_cast<int>(ids.size()) < layer->m_elements.count;
       e = e->m_pNext)
    ids.push_back(e->m_id);
  SetIdArray(result, ids.data(), static_cast<int>(ids.size()));
}

void F_LayerGetName(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCount(argc, 1, "layer_get_name() - takes a layer name or ID")) return;
  CRoom* room = Target();
  if (!room) return;
  CLayer* layer = LayerArg(room, args, 0);
  if (!layer) {
    Line("layer_get_name() - can't find specified layer\n");
    return;
  }
  // Replaces the -1 set above; a null name pointer is swapped for a literal before the string is
  // made.
  QXCreateString(&result, layer->m_pName ? layer->m_pName : "");
}

// The result is -1 after a successful change too, so it tells a script nothing about success.
void F_LayerDepth(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCount(argc, 2, "layer_depth() - wrong number of parameters")) return;
  CRoom* room = Target();
  if (!room) return;
  CLayer* layer = LayerArg(room, args, 0);
  if (!layer) {
    Line("layer_depth() - can't find specified layer\n");
    return;
  }
  const int depth = QXGetInt32(args, 1);
  // Leaving here also skips the loop below: instances that were given a depth of their own keep it
  // when the layer is set to the depth it already has.
  if (depth == layer->m_depth) return;
  CLayerManager::ChangeLayerDepth(room, layer, depth, false);
  // The instances on the layer take its depth; the step re-sorts them.
  for (CLayerElementBase* e = layer->m_elements.head; e; e = e->m_pNext)
    if (CInstance* i = BoundInstance(e)) {
      // The conversion to float is exact up to 16777216 in size; 16777217 would be stored as
      // 16777216.
      i->m_depth = static_cast<float>(depth);
      g_InstanceChangeDepth.AddUnique(i);
    }
}

// An element is looked up by its number alone, over the whole target room, since no layer is
// given. The three misses print different lines but share the result -1.
void F_LayerGetElementLayer(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCount(argc, 1, "layer_get_element_layer() - takes a single parameter")) return;
  CRoom* room = Target();
  if (!room) {
    Line("layer_get_element_layer() - room is invalid\n");
    return;
  }
  CLayerElementBase* e = CLayerManager::GetElementFromID(room, QXGetInt32(args, 0));
  if (!e) Line("layer_get_element_layer() - can't find specified element\n");
  else if (!e->m_pLayer) Line("layer_get_element_layer() - element is not on a valid layer\n");
  else RValue_SetReal(&result, e->m_pLayer->m_id);
}

// Gives the element's kind as the plain number held in m_type, so renumbering those kinds would
// change what scripts see.
void F_LayerGetElementType(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCount(argc, 1, "layer_get_element_type() - takes a single parameter")) return;
  CRoom* room = Target();
  if (!room) {
    Line("layer_get_element_type() - room is invalid\n");
    return;
  }
  CLayerElementBase* e = CLayerManager::GetElementFromID(room, QXGetInt32(args, 0));
  if (!e) Line("layer_get_element_type() - can't find specified element\n");
  else RValue_SetReal(&result, e->m_type);
}

// Both the element and the layer are looked up in the same target room, so the move stays within
// one room. The result is -1 even when the element was moved.
void F_LayerElementMove(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCount(argc, 2, "layer_element_move() - takes two parameters")) return;
  CRoom* room = Target();
  if (!room) {
    Line("layer_element_move() - room is invalid\n");
    return;
  }
  CLayerElementBase* e = CLayerManager::GetElementFromID(room, QXGetInt32(args, 0));
  if (!e) {
    Line("layer_element_move() - can't find specified element\n");
    return;
  }
  CLayer* layer = CLayerManager::GetLayerFromID(room, QXGetInt32(args, 1));  // an id only, never a name
  if (!layer) {
    Line("layer_element_move() - can't find target layer\n");
    return;
  }
  // Reached only when room, element and layer have all been found, so a failed lookup leaves the
  // element where it was.
  CLayerManager::MoveElement(room, e, layer);
}

// Both values are stored together, even when the flag is false, so switching the forcing off still
// replaces the remembered depth.
void F_LayerForceDrawDepth(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (!ArgCount(argc, 2, "layer_force_draw_depth() - takes two parameters")) return;
  CLayerManager::m_ForceDepth = QXGetBool(args, 0);
  CLayerManager::m_ForcedDepth = QXGetInt32(args, 1);
}

void F_LayerIsDrawDepthForced(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, CLayerManager::m_ForceDepth ? 1 : 0);
}

// Reads the stored depth without looking at the flag; a script must ask F_LayerIsDrawDepthForced
// whether it is in force.
void F_LayerGetForcedDepth(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, CLayerManager::m_ForcedDepth);
}

// The id comes from the element's own m_instanceID and not through m_pInstance, so no bound
// instance is needed for an answer. A wrong count or a failed lookup leaves -4.
void F_LayerInstanceGetInstance(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -4);
  if (!ArgCount(argc, 1, "layer_instance_get_instance() - wrong number of arguments")) return;
  if (auto* e = ElementArg<CLayerInstanceElement>(Target(), args, 0)) RValue_SetReal(&result, e->m_instanceID);
}
